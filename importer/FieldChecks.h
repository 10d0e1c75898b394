#pragma once
// The number fields of a record, checked as a reader takes them. A field that
// should hold a number but holds other text is never written as it stands (the
// main program would read it as 0): the reader warns, naming the file, the line
// and the field (ReaderWarnings.h), and leaves the field or the line out.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ImportContext.h"
#include "rawwords/FieldNumber.h"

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

// Whether a line's number fields may be written (the rule and its fields are
// rawwords/FieldNumber.h): otherwise the first fault is warned about ("the slope
// distance \"25,340\" has a decimal comma; the line is left out"), and false:
// nothing of the line is to be written, for a line written without one of its
// values would stand at a place the file does not give.
using rawwords::NumberField;
using rawwords::Sighting;
bool SoundNumbers(ImportContext& ctx, int row, std::initializer_list<NumberField> fields);
bool SoundObservation(ImportContext& ctx, int row, Sighting sighting, std::string_view horizontal,
                      std::string_view vertical, std::string_view slope, std::string_view target);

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
// A line named by a check before the reader's passes, emptied in the input
// grid so that every pass passes it over, and kept in ctx.linesLeftOut with the
// text of its kind column (the record kind where the format has one).
void LeaveOutLine(ImportContext& ctx, int row, int kindColumn = 0);

// A set-up the reader leaves out (its line named already): the observations
// after it, up to the next set-up, cannot be placed. ObservationUnderLeftOutSetup
// names an observation's line so left out and says true; false when its set-up
// was read.
void LeaveOutSetupAt(ImportContext& ctx, int row);
bool ObservationUnderLeftOutSetup(ImportContext& ctx, int row);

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

// In a record whose fields vary in number (codes of any count follow its
// numbers) a decimal comma does not show in the count: "SS,101,1,300,25,340,..."
// reads as a target height of 1 and a distance of 300. It shows where one number
// stands: a whole number followed by a field of digits alone ("1" and "300").
// Each line whose number cells (first to last, as cellsOf gives for its kind;
// an empty range for kinds without numbers) hold such a pair is named and
// emptied, so no pass of the reader reads it. Where the cell after the numbers
// holds text in a sound record (a time, a code), the line is taken as split
// only when a number stands there too: the numbers were pushed on by one.
struct NumberCells {
    int first = 0, last = -1;
    bool textAfter = false;
};
using NumberCellsOfKind = NumberCells (*)(std::string_view kind);
void LeaveOutSplitNumbers(ImportContext& ctx, int kindColumn, NumberCellsOfKind cellsOf);
// The warning for a record whose number cells hold such a pair ("" when they
// do not); cell(c) gives the text of cell c, "" past the record's end.
std::string SplitNumberFault(const std::function<std::string_view(int)>& cell, NumberCells cells);

// Each line longer than kLongestRecordLine (its cells and separators) named and
// emptied: a reader that passes over lines of unknown kinds would say nothing.
void LeaveOutOverlongLines(ImportContext& ctx);

// The longest line a record of the line-based survey formats has. A reader
// passing over a longer line (junk, 1 MB of it) names it with NameOverlongLine.
inline constexpr std::size_t kLongestRecordLine = 1024;
void NameOverlongLine(ImportContext& ctx, int row, std::string_view line);

} // namespace importer
