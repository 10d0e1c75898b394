// Whether a converted job holds anything: a file in another format than the one
// its reader expects converts to nothing, or to a job of "label=" lines with no
// value. Shared by the library's chooser path and the qplconv driver.
#pragma once

#include <string>

namespace rawconv {

// A line that carries a value: anything but blanks or a "key=" with nothing after it.
bool CarriesValue(const std::string& line);
// A line of the job's information rather than of the survey: label 0 (a note),
// 50 to 59 (job name, date, time, operator, project, instrument, ...) or 99 (a
// remark, as a file's header converts to).
bool IsJobInformation(const std::string& line);
// True when the file has at least one line of the survey that carries a value
// (a job with only its name and remarks, as a file holding only its header, or
// one whose every record was left out, converts to, holds none); false also when it cannot be read.
bool JobHoldsAnObservation(const std::string& path);

} // namespace rawconv
