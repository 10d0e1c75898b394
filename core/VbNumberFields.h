#pragma once
// The number rule of every reader of a user's file, and what a reader says
// when a field breaks it. vb::ParseNumber (VbNumber.h) is the rule: a whole
// field (blanks around it allowed) that is one number in the C form. It refuses
// a decimal comma, trailing characters, "NaN", "inf", values whose magnitude
// passes kLargestFieldNumber and values that underflow.
#include <string>
#include <string_view>

#include "VbNumber.h"
#include "rawwords/FieldNumber.h"

namespace vb {

// The largest magnitude a number read from a user's file may have (the rule
// itself is rawwords/FieldNumber.h, shared with the libraries).
inline constexpr double kLargestFieldNumber = rawwords::kLargestFieldNumber;

// Why a field is refused by ParseNumber, "" when it is not: "is empty", "has a
// decimal comma", "is out of range", "is not a number". For a reader's message
// ("line 12: the angle \"1,5\" has a decimal comma").
std::string NumberFault(std::string_view text);

// The largest coordinate of a pick or a typed point, in metres from the origin:
// past any survey grid (the earth is 40,000 km round; a grid in feet stays
// below a tenth of this), well inside what the drawing, the sections and the
// surface tools compute in: a line to a point farther (a typed 999,000,000)
// makes a section of a million kilometres and a view of the drawing at
// 1:3,000,000,000.
inline constexpr double kLargestCoordinate = 1e8;

// Why a coordinate of a pick or typed point is refused, "" when it is not: "the
// easting 1E+15 is out of range (coordinates reach 100000000 m)", "the
// northing nan is not a number". One rule for every pick and typed coordinate.
std::string CoordinateFault(std::string_view name, double value);
// The same for a typed coordinate, the number rule first ("the easting \"1x\"
// is not a number", "... has a decimal comma").
std::string CoordinateTextFault(std::string_view name, std::string_view text);

// Whether the last value of a file that ends without a line end may have been
// cut off: it has fewer decimals than `model`, the same field of the line
// before ("42" or "42.1" after "40.125").
bool MayBeCut(std::string_view last, std::string_view model);

// Whether the bytes end with a line end (CR or LF); a file cut short does not.
bool EndsWithLineEnd(std::string_view bytes);

} // namespace vb
