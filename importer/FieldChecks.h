#pragma once
// The number fields of a record, checked as a reader takes them. A field that
// should hold a number but holds other text is never written as it stands (the
// main program would read it as 0): the reader warns, naming the file, the line
// and the field (ReaderWarnings.h), and leaves the field or the line out.
#include <string>
#include <string_view>

#include "ImportContext.h"

namespace importer {

// A whole number text: blanks around it, an optional sign, digits with at most one
// decimal point and an optional exponent.
bool IsNumberText(std::string_view text);

// A field the record cannot do without: true when it is a number. Otherwise a
// warning that the line is left out ("no <name>" when it is empty, as on a line
// cut short), and false.
bool RequireNumber(ImportContext& ctx, int row, std::string_view name, std::string_view text);

// A field that may be empty: a text that is not a number is warned about and
// emptied, so the rest of the line is still written.
void OptionalNumber(ImportContext& ctx, int row, std::string_view name, std::string& text);

// A name the record cannot do without (a point or station): false, with a warning,
// when it is empty; the line is left out.
bool RequireName(ImportContext& ctx, int row, std::string_view name, std::string_view text);

// The tail of a file, at most `most` bytes; empty when it cannot be read.
std::string FileTail(const std::string& path, std::size_t most);

// Whether the file ends inside its last line (no line end after it): a file cut short.
bool EndsInsideALine(const std::string& path);

// The number of fields a row of the input grid holds: up to its last cell with text.
int FieldCount(const vn::grid::Grid& grid, int row);

// A file that ends inside its last line ("P4,5017.250,8038.1" after lines of five
// fields): the row of that line and why it is taken as cut, or row -1. A last
// line without its line end is cut when it holds fewer fields than the last
// number field of the line before it, or its last value is not wholly a number
// where the line before holds one there; with a kind column, the line before is
// the last one of the same record kind. A last line that reads whole is kept.
// Read, a cut line's missing height would come in as a level of 0: the reader
// leaves the line out, warning with `why`.
struct CutLine {
    int row = -1;
    std::string why;
};
CutLine CutLastLine(const ImportContext& ctx, int startRow, int kindColumn = -1);
// The cut last line warned about and emptied in the input grid, so that every
// pass of a reader passes it over as an empty line.
void LeaveOutCutLastLine(ImportContext& ctx, int startRow, int kindColumn = -1);

// A line split at every comma holds more fields than its record when a number
// was written with a decimal comma ("MP,S1,CP,2000,000,1000,000,50,000"): read,
// its point would stand at 0, 2000. Each line of more fields than fieldsOf gives
// for its kind (the text of kindColumn; 0: any number) is named and emptied, so
// no pass of the reader reads it.
using FieldsOfKind = int (*)(std::string_view kind);
void LeaveOutOverfullLines(ImportContext& ctx, int kindColumn, FieldsOfKind fieldsOf);

// Each line longer than kLongestRecordLine (its cells and separators) named and
// emptied: a reader that passes over lines of unknown kinds would say nothing.
void LeaveOutOverlongLines(ImportContext& ctx);

// The longest line a record of the line-based survey formats has. A reader
// passing over a longer line (junk, 1 MB of it) names it with NameOverlongLine.
inline constexpr std::size_t kLongestRecordLine = 1024;
void NameOverlongLine(ImportContext& ctx, int row, std::string_view line);

} // namespace importer
