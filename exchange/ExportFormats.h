#pragma once
// The text forms of the exports: the coordinate line of the coordinate export
// (field tokens, widths, separator codes), the Geodimeter job of the raw grid,
// and the GENIO records (string labels in base 36, fixed-point and
// double-precision coordinate layouts, text strings). Pure functions, no files.
#include <string>
#include <string_view>
#include <vector>

class OrlithGrid;

namespace vn::exchange {

// ---- coordinate export ----

// The separator that a "XYZSep" value stands for: "0" comma, "1" tab, "2" one
// space, "3" none; any other text is itself the separator.
std::string XYZSeparator(std::string_view setting);
// A number with d decimals, without a leading zero before the point when its
// magnitude is below 1 (.250, -.250); with 0 decimals rounded to a whole number.
std::string XYZNumber(double value, int decimals);
// The same appended to a line (the coordinate export's per-point path).
void AppendXYZNumber(std::string& out, double value, int decimals);
// One output line of a record "id,X,Y,Z,code" by the order's tokens ("P,E,N,Z,C";
// a letter, then an optional width: above 0 left-justified, below 0
// right-justified). An empty value (no level, no code) keeps its place: its
// separator, or its width in blanks, is written, so later fields stay in their
// columns; the line ends after its last non-empty field. A level of -999 (the
// survey's "no level") is an empty value. A token of an unknown letter is
// skipped. separator is the "XYZSep" setting.
std::string FormatXYZLine(std::string_view record, std::string_view order, std::string_view separator,
                          int decimals);

// The same settings read once, for writing many lines.
struct XYZLayout {
    std::vector<std::pair<char, int>> tokens; // letter and width
    std::string separator;
    int decimals = 0;
};
XYZLayout ParseXYZLayout(std::string_view order, std::string_view separator, int decimals);
// Whether an "X,Y,Z" text holds an easting and a northing (a point without
// them has no place in a coordinate file).
bool HasPlanPosition(std::string_view xyz);
// An "X,Y,Z" text as a text export writes it: a level of -999, the survey's
// mark of a shot without a usable level, left empty; any other text as it is.
std::string ExportedXYZText(std::string_view xyz);
// Appends one line (no line end) of a point: its id, its "X,Y,Z" text and code.
void AppendXYZLine(std::string& out, const XYZLayout& layout, std::string_view id, std::string_view xyz,
                   std::string_view code);
// Appends one record (no line end) in the field order the importer's coordinate
// writers read, whatever the user's order: code, id, E, N, Z, comma-separated,
// every field in its place (an empty one stays empty), numbers with the decimals.
// withStringId adds the code again as a sixth field, the string id the record
// writer groups its points by.
void AppendImporterXYZRecord(std::string& out, int decimals, std::string_view id, std::string_view xyz,
                             std::string_view code, bool withStringId = false);

// ---- Geodimeter job ----

// The job text of a raw grid: each non-empty cell of each written row gives
// "key=value" CR LF, by the row kind (SETUP rows name the station "2=" and its
// height "3=", CONTROL rows "62=", DATA rows are not written).
std::string GeodimeterJobText(const OrlithGrid& raw);

// ---- GENIO ----

inline constexpr int kGenioFixed = 1;  // "3F15.3"
inline constexpr int kGenioDouble = 2; // "3D23.17"

// Base 36 ("0".."9", "A".."Z"), no leading zeros; 0 is "0".
std::string ToBase36(long value);
// The prefix, then the string number in base 36 zero-filled to four characters
// (a 4-character prefix leaves no room: the prefix alone). Throws for a prefix
// longer than 4 characters.
std::string MakeGenioStringLabel(std::string_view prefix, long number);
// 15 characters, right-justified, 3 decimals, no leading zero; a negative value
// is "-" and its magnitude in 14; a longer text loses its leading characters.
inline constexpr std::size_t kGenioFixedWidth = 15;
std::string GenioFixed(double value);
// value / divisor in the pattern "0.00000000000000000" and the exponent text,
// kGenioDoubleWidth characters in all: a value whose sign or whole part needs
// more places keeps fewer decimals ("-0.5000000000000000D+02",
// "20.0899999990000000D+06"), so every field fits the declared width.
inline constexpr std::size_t kGenioDoubleWidth = 23;
std::string GenioDouble(double value, double divisor, std::string_view exponent);
// One coordinate line (without its line end) of a record "id,X,Y,Z"; the label,
// when not empty, follows the Z value directly. A point without a level (an
// empty Z, or the survey's -999) has its level field blank.
std::string GenioXYZLine(std::string_view record, std::string_view label, int layout);
// The same appended to a text, from the point's "X,Y,Z" text (the export's per-point path).
void AppendGenioXYZ(std::string& out, std::string_view xyz, std::string_view label, int layout);
// The format line before the first text, and the lines of one drawing text.
std::string GenioTextFormatLine(int layout);
std::vector<std::string> GenioTextLines(std::string_view text, double x, double y, double height,
                                        double rotation, int layout);

} // namespace vn::exchange
