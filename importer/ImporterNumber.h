#pragma once
// The importer's number rule: blanks are skipped wherever they stand, then an
// optional sign, digits with at most one decimal point and an optional exponent
// (E or D, either case) are read up to the first other character; a text without
// a leading number reads as 0. Unlike the program's general rule it reads no
// "&H" or "&O" whole numbers: "&H10" is 0.
#include <string_view>

namespace importer {

double ImporterVal(std::string_view text);

} // namespace importer
