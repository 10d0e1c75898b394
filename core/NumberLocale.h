#pragma once
// Numbers in files, commands and scripts are written and read in the C form
// ("." as the decimal mark) whatever the user's locale. Qt's application object
// takes the user's locale for the whole process when it is made
// (setlocale(LC_ALL, "")), and with a decimal-comma locale printf, strtod and
// atof would then write and read "2,5". Every program and test program calls
// this right after making its application object: the numeric category goes
// back to "C"; the others (text, dates shown in windows) stay the user's.
#include <clocale>

namespace vn {

inline void KeepNumbersInCForm() {
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace vn
