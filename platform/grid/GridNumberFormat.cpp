/*
 * Turns a cell's text into what a column's format shows: the text is parsed, written with the most
 * decimals the format allows, then stripped of optional zeros and of an unwanted leading zero.
 */
#include "GridNumberFormat.h"

#include "core/VbNumber.h"

#include <algorithm>
#include <optional>

namespace vn::grid {

std::string FormatNumberText(std::string_view text, std::string_view format) {
    if (format.empty()) return std::string(text);
    const std::optional<double> value = vb::ParseNumber(text);
    if (!value) return std::string(text);
    const std::size_t point = format.find('.');
    const std::string_view whole = format.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : format.substr(point + 1);
    const auto count = [](std::string_view part, char digit) {
        return static_cast<int>(std::count(part.begin(), part.end(), digit));
    };
    // Under "0.0##" fewest is 1 and most is 3, so "2.500" may lose two zeros and ends as "2.5".
    const int fewest = count(fraction, '0');
    const int most = fewest + count(fraction, '#');
    std::string shown = vb::FormatFixed(*value, most);
    // Optional decimals: trailing zeros go, down to the fixed ones.
    if (most > fewest) {
        std::size_t end = shown.size();
        while (end > shown.size() - static_cast<std::size_t>(most - fewest) && shown[end - 1] == '0') --end;
        shown.erase(end);
        // With no decimal left the point goes too: "3." becomes "3".
        if (shown.back() == '.') shown.pop_back();
    }
    // Without a "0" before the point a number below one shows none there.
    const std::size_t zero = shown[0] == '-' ? 1 : 0;
    // The sign stays in front: "-0.25" becomes "-.25".
    if (count(whole, '0') == 0 && shown.size() > zero + 2 && shown.compare(zero, 2, "0.") == 0)
        shown.erase(zero, 1);
    return shown;
}

} // namespace vn::grid
