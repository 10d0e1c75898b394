#pragma once
// Number and text rules shared by every reader and writer of the program.
//
// Files, grids, settings and command text always use the C locale: "." is the
// decimal mark, "-" the sign, no thousands separators. Nothing here consults the
// process locale (Qt sets it from the environment), so parsing and formatting are
// the same on every machine.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

// Result of reading the leading number of a text.
struct LeadingNumber {
    double value = 0.0;
    bool hasDigits = false; // false: the text did not start with a number (value 0)
};

// The leading-number rule: blanks, tabs and line feeds anywhere are ignored; then
// an optional sign, digits with at most one "." and an optional exponent (E or D
// followed by an optional sign and digits) are read; reading stops at the first
// other character. "&H" and "&O" read hexadecimal and octal whole numbers (16-bit
// signed up to 4 hex digits or 6 octal digits, 32-bit signed above, as the old
// files expect: &HFFFF reads -1). "12.5m" reads 12.5, "1 234" reads 1234.
LeadingNumber ReadLeadingNumber(std::string_view text);

// Val: the leading-number rule, 0 when there are no digits.
double Val(std::string_view text);

// Strict number parse of a whole field (blanks around it allowed): nullopt when
// anything but one number is present. For readers that must report bad input.
std::optional<double> ParseNumber(std::string_view text);

// General number text of a double: up to 15 significant digits, no trailing zeros,
// exponent form ("1E-05", "1.5E+20") below 1E-04 and from 1E+15 on, "0" for zero.
std::string NumberText(double value);

// Fixed decimals, as the format "0.000" writes them: at least one digit before the
// point, halves rounded away from zero on the value's 15-significant-digit decimal
// form (so 2.675 gives 2.68 and 1.0005 gives 1.001), and no "-" on a result that
// is all zeros.
std::string FormatFixed(double value, int decimals);

// FormatFixed, appended to out (no string of its own for the common sizes).
void AppendFixed(std::string& out, double value, int decimals);

// The value rounded to 15 significant digits (the bearing rounding).
double RoundSignificant(double value, int digits = 15);

// The whole part of a number read from outside (a file, a setting, an answer) as
// an int: cut towards zero, held to the int range, 0 for NaN. A plain cast of an
// out-of-range double is undefined.
int ClampedInt(double value);

// Round to a whole number, halves to the even number (the conversion to a whole
// number used for 16- and 32-bit fields).
double RoundHalfEven(double value);

// Round to n decimals, halves to the even number.
double RoundHalfEven(double value, int decimals);

// Round to n decimals, halves away from zero, on the 15-digit decimal form.
double RoundHalfAway(double value, int decimals);

// ASCII-only case helpers (text is 8-bit; bytes above 127 are left alone).
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Trim blanks (only " ", as the old Trim did) from both ends.
std::string Trim(std::string_view text);

// The general routines behind Val, NumberText, FormatFixed and RoundHalfAway. The
// public ones read and write the plain forms directly and hand anything else to
// these; they are here so tests can hold the two to the same results.
namespace detail {
double GeneralVal(std::string_view text);
std::string GeneralNumberText(double value);
std::string GeneralFormatFixed(double value, int decimals);
double GeneralRoundHalfAway(double value, int decimals);
} // namespace detail

} // namespace vb
