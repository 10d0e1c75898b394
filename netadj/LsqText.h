// Number reading and fixed-column formatting of the adjustment library, always in
// the C locale (a point as the decimal mark), independent of the user's locale.
#pragma once

#include <string>
#include <string_view>

namespace Netadj {

// Stored for a number the file leaves out.
inline constexpr double kMissing = -999999999.0;
// A number counts as present above this value.
inline constexpr bool IsPresent(double v) {
    return v > -999999989.0;
}

enum class FieldState { Present, Missing, Invalid };

struct FieldNumber {
    FieldState state = FieldState::Missing;
    double value = kMissing;
};

// Reads one fixed-column numeric field: leading spaces, then a run of digits, ".",
// ",", "-" and "+" up to a space or the end; the first "," is the decimal point.
// A field of spaces or one starting with "*" is missing; anything else is invalid.
FieldNumber ReadFieldNumber(std::string_view field);

// Leading-number rule for setting values: blanks skipped, sign, digits, one ".",
// optional exponent; stops at the first other character; no digits give 0.
double LeadingNumber(std::string_view text);

// "%*.*f": right-aligned in width with the given decimals.
std::string Fixed(double value, int width, int decimals);
// "%*d".
std::string Int(long long value, int width);
// "%W.Ps" (right-aligned) or "%-W.Ps" (left-aligned): at most precision characters.
std::string Text(std::string_view text, int width, int precision, bool leftAlign = false);
// Gon as degrees, minutes and seconds: "%03i.%02i'%02.0f" and a double-quote mark.
std::string GonAsAngleText(double gon);

} // namespace Netadj
