// Whether a converted job holds anything: a file in another format than the one
// its reader expects converts to nothing, or to a job of "label=" lines with no
// value. Shared by the library's chooser path and the qplconv driver.
#pragma once

#include <string>

namespace rawconv {

// A line that carries a value: anything but blanks or a "key=" with nothing after it.
bool CarriesValue(const std::string& line);
// A line that describes and places nothing: label 0 (a note), 50 to 59 (job
// name, date, time, operator, project, instrument, ...), 99 (a remark, as a
// file's header converts to) or 4 (a code, into which the format chooser's
// post-processing folds the remarks).
bool IsJobInformation(const std::string& line);
// True when the file has at least one line of the survey that carries a value
// (a job with only its name, remarks and codes, as a file holding only its
// header, or one whose every record was left out, converts to, holds none);
// false also when it cannot be read.
bool JobHoldsAnObservation(const std::string& path);

} // namespace rawconv
