#pragma once
// The work a command will do, counted from its data before it starts. A typed
// value inside its allowed range (a tile size of 0.01, a chainage interval of 1,
// a pick a thousand kilometres away) can still ask for more than any machine
// holds; the command counts what it would make from the data (the drawing's
// extent, the part of a line over a surface) and, past its stated limit, is
// refused before anything changes, saying how much it would have made.
#include <string>

namespace vn {

// A count as the user reads it: whole and grouped by thousands ("1,234,567"),
// "about 1.2e+300" past what a whole number holds exactly, "no end of" for
// one that is not finite (a step that never advances).
std::string CountText(double count);

// "" when the count is within the limit; otherwise the refusal: "<subject>
// would make 1,234,567,890 <items>, more than the 1,000,000 allowed".
std::string OverLimit(const std::string& subject, double count, double limit, const std::string& items);

} // namespace vn
