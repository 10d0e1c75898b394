// Whether a converted job holds anything: a file in another format than the one
// its reader expects converts to nothing, or to a job of "label=" lines with no
// value. Shared by the library's chooser path and the qplconv driver.
#pragma once

#include <string>

namespace rawconv {

// A line that carries a value: anything but blanks or a "key=" with nothing after it.
bool CarriesValue(const std::string& line);
// True when the file has at least one such line; false also when it cannot be read.
bool JobHoldsAnObservation(const std::string& path);

} // namespace rawconv
