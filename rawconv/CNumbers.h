// Numbers as the converter's files hold them: always with a point as the decimal mark,
// whatever the user's locale. Every converter formats and reads numbers through these.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace rawconv {

// printf-style formatting in the C locale ("%9.4lf" always writes a point).
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// The number as "%.<precision>f" writes it in the C locale, without the cost of
// printf on every value of a long file.
std::string FormatFixed(double value, int precision);

// White space as isspace has it in the C locale: a blank, tab, line end, vertical
// tab or form feed.
inline bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The number at the start of a text, as C's atof reads it in the C locale: leading
// white space skipped, an optional sign, digits with at most one point, an optional
// exponent; reading stops at the first other character. No leading number reads 0;
// a value too large for a double also reads 0.
double ParseLeadingNumber(std::string_view text);

// A whole field as one number, the program's number rule for users' files
// (rawwords/FieldNumber.h): blanks around it allowed; a decimal comma, trailing
// characters, NaN, inf and values beyond 1e15 in magnitude are refused (false).
bool IsFieldNumber(std::string_view text);

// The whole number at the start of a text, as C's atoi reads it: leading white space,
// an optional sign, digits; 0 when there are none. Saturates at the int range.
int ParseLeadingInt(std::string_view text);

} // namespace rawconv
