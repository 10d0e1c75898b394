// The line, field and angle helpers every converter reads and writes through.
//
// Lines end at CR LF, LF or a lone CR; a line may be of any length. Lines are written
// with CR LF. Numbers are read and written in the C locale (CNumbers.h).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "RawFiles.h"

namespace rawconv {

// Returned by ReadRawLine when no byte is left. A file line whose text is exactly this
// also ends a conversion, as every converter stops at it.
inline constexpr std::string_view kEndOfInputMark = "BrelsEOFMarker";

// The next line of the input, without its line end; the text stops at its first zero
// byte. Without keepEmptyLines the empty lines that follow a line are skipped (an
// empty first line is still returned). At the end of the input: kEndOfInputMark.
std::string ReadRawLine(RawInput& input, bool keepEmptyLines = false);
// The same into a reused string; false (and line = the mark) when the line is the mark.
bool ReadRawLine(RawInput& input, std::string& line, bool keepEmptyLines = false);

// Whether the file ends inside the line ReadRawLine returned last: nothing
// follows it, not even its line end (a file cut short).
bool EndsInsideLastLine(RawInput& input, std::string_view line);

// Whether the input, read to its end, ends without a line end: its last line
// is cut short. False before the end (the position is kept).
bool EndsWithoutLineEnd(RawInput& input);

// Whether a record stops inside one of its fixed columns, whose ends are
// given: past the start of the first and short of the end of one. A record may
// stop at a column's end (what follows is blank) or run past the last.
bool StopsInsideAColumn(std::string_view line, std::initializer_list<std::size_t> ends);

// Writes the text as a line: each LF as CR LF, then CR LF. Returns the text's length.
std::size_t WriteRawLine(RawOutput& output, std::string_view text);
// Writes prefix + value as a line (prefix is a label and "=", such as "5=").
void WriteJobLabel(RawOutput& output, std::string_view prefix, std::string_view value);

// The n-th field (from 1) of text split at any character of delimiters; empty when
// there are fewer. collapse counts a run of delimiters as one (not at the very start);
// trim removes white space at both ends of the field.
std::string GetDelimitedField(std::string_view text, std::string_view delimiters, int n, bool trim = false,
                              bool collapse = false);

// length characters from column start (from 0), white space removed at the right and, with
// trimLeft, at the left. Fewer when the text is shorter; empty past its end.
std::string GetColumnField(std::string_view text, std::size_t start, std::size_t length, bool trimLeft);
// The same field as a view into text.
std::string_view ColumnFieldView(std::string_view text, std::size_t start, std::size_t length, bool trimLeft);
// The same columns as they stand, nothing trimmed.
std::string GetColumnField(std::string_view text, std::size_t start, std::size_t length);

// Angles as DDD.MMSS text (degrees, two-digit minutes, two-digit whole seconds).
// Rounded seconds carry into minutes and degrees; a negative angle is "-" followed by
// the text of its size. The argument is read as ParseLeadingNumber reads it.
std::string DegreesToDms(std::string_view decimalDegrees);
std::string GonToDms(std::string_view gon);
std::string RadiansToDms(std::string_view radians);

// True when the text is not empty and made only of "0" to "9" and ".".
bool IsNumericText(std::string_view text);

// A word of a Leica GSI line (GSI-8 or GSI-16: width 8 or 16): its sign and data, a
// decimal point placed by the unit digit for words 21, 22, 31 and 81 to 88, leading
// characters of trimSet removed. Empty when the word is absent.
std::string GetGsiWord(std::string_view line, int wordIndex, std::string_view trimSet, int width);

} // namespace rawconv
