#pragma once
// A GPS survey along pole lines, recorded as a DC file (importer mode 106 and
// export mode -105), turned into the Dwy line file: fixed 76-character records of
// the poles and detail points of each line section, with chainage, offset and
// level, between marker lines. The Dwy file (the source's extension changed to
// "dat") and a log (extension "log") of notes, attributes, deleted points and
// doubled readings are written beside the source. The raw grid is left as it was.
//
// Bad input fails the whole conversion before anything is written, naming the
// file and line: a "D6" coordinate or "A7" height difference that is not a
// number, a "String" attribute that is not a whole number, a section of no length.
#include <string>

#include "importer/ImportContext.h"

namespace importer {

// What the conversions of one control carry from one to the next.
struct DwyState {
    std::string lastPointNumber; // the last point number field (4 characters)
    std::string lastFeature;     // the last feature field (8 characters)
};

inline constexpr std::size_t kDwyRecordLength = 76;

// Converts the input grid (the DC file, one line a row in cell 0).
void GPS2Dwy(ImportContext& ctx, const std::string& source, DwyState& state);

// The record of the point record at `row`: the record, a tab, the height record
// (when the point has a height), and a tab and its log text when there is one;
// "deleted", two tabs and the log text for a deleted point. An empty code becomes
// the point record's code.
std::string DwyLine(ImportContext& ctx, int row, double chainage, double offset, double level,
                    std::string& code, DwyState& state);

} // namespace importer
