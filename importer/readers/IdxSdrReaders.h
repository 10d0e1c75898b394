#pragma once
// Two collector files of fixed structure, one line a row of the input grid split at
// tabs:
//   LeicaIDXtoVN5 (mode 114): the THEODOLITE section of a Leica IDX file. A SETUP
//     block gives the station (STN_ID) and instrument height (INST_HT, its ";"
//     removed), both carried to the next block; a SLOPE block gives observations,
//     cell 2 the database key, cell 3 the target ("," removed), cells 5 to 8 the
//     angles, slope distance and target height. A target beginning "STN" (any
//     case) is a control shot with the database coordinates, any other a shot; both
//     take their code from the database (GetIDXDB).
//   SDRCoordinatesToVN5 (mode 121): the "08" coordinate records of an SDR file.
//
// Bad lines are warned about, naming the file and line: an observation or
// coordinate record without its point, or an SDR record whose easting or northing
// is not a number, is left out; a section or block without its end line ends at the
// end of the file, keeping what was read.
#include <string>
#include <string_view>
#include <unordered_map>

#include "importer/ImportContext.h"

namespace importer {

void LeicaIDXtoVN5(ImportContext& ctx);
void SDRCoordinatesToVN5(ImportContext& ctx);

// The IDX database: the first row from row 1 whose cell 2 is the key, and of it cell
// 4 (item "E"), 5 ("N"), 6 ("Z") or 7 ("C") without its last character (the field
// separator). "" for a key not found or another item.
class IDXDatabase {
public:
    explicit IDXDatabase(const vn::grid::Grid& grid);
    std::string GetIDXDB(std::string_view key, std::string_view item) const;

private:
    const vn::grid::Grid& grid_;
    std::unordered_map<std::string_view, int> rowOfKey_;
};

} // namespace importer
