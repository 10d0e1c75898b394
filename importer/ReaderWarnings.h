#pragma once
// Bad input met by a reader: a line in the control's warnings (which the import
// window shows after the file) and the same line in the importer's log, each
// naming the file and the line, "<file> line <n>: <reason>". A reader that warns
// goes on with the next line, so every sound line of the file is still read.
//
// A file full of bad lines would flood the window and the log: after
// kMostWarningsPerFile lines of one file the rest are only counted, and
// FinishWarnings adds one line saying how many more there were.
#include <string_view>

#include "ImportContext.h"

namespace importer {

inline constexpr int kMostWarningsPerFile = 100;

// The warning for the input line of grid row `row` (rows count from 0, lines from 1).
void WarnAtRow(ImportContext& ctx, int row, std::string_view reason);
// A warning about the whole file.
void WarnAboutFile(ImportContext& ctx, std::string_view reason);
// The count of warnings left out, when there were any; LoadFile calls it after the reader.
void FinishWarnings(ImportContext& ctx);

// Text of a field for a reason: the field in double quotes.
std::string Quoted(std::string_view text);

} // namespace importer
