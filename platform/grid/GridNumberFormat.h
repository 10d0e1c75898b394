#pragma once
// The number formats a grid column shows its numbers with: "0.000" (always
// three decimals), ".###" or "#.###" (up to three, trailing zeros dropped, no
// "0" before the point of a number below one), ".#", "0" and the like. Only
// the shown text changes: the cell keeps its text at full precision.
#include <string>
#include <string_view>

namespace vn::grid {

// The text as the format shows it; a text that is not one number, or an empty
// format, comes back as it is.
std::string FormatNumberText(std::string_view text, std::string_view format);

} // namespace vn::grid
