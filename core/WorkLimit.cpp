#include "WorkLimit.h"

#include <charconv>
#include <cmath>

namespace vn {

namespace {

// Below this every whole number is held exactly by a double.
constexpr double kExactWhole = 9007199254740992.0; // 2^53

std::string Grouped(double whole) {
    std::string digits = std::to_string(static_cast<long long>(whole));
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

} // namespace

std::string CountText(double count) {
    if (!std::isfinite(count)) return "no end of";
    const double whole = std::ceil(count);
    if (whole < kExactWhole) return Grouped(whole);
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, count, std::chars_format::scientific, 1).ptr;
    return "about " + std::string(text, static_cast<std::size_t>(end - text));
}

std::string OverLimit(const std::string& subject, double count, double limit, const std::string& items) {
    if (count <= limit) return {};
    return subject + " would make " + CountText(count) + " " + items + ", more than the " + CountText(limit) +
           " allowed";
}

} // namespace vn
