#include "VbNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vb {
namespace {

bool IsIgnoredBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "&H" / "&O" whole numbers. Width follows the old rule: up to 16 bits when the
// digits fit in four hex (six octal) places, 32 bits otherwise.
LeadingNumber ReadRadixNumber(const std::string& s, std::size_t pos, int radix) {
    std::uint64_t v = 0;
    std::size_t digits = 0;
    for (; pos < s.size(); ++pos) {
        char c = s[pos];
        int d;
        if (IsDigit(c))
            d = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        if (d >= radix) break;
        v = (v * radix + d) & 0xFFFFFFFFull;
        ++digits;
    }
    if (digits == 0) return {};
    bool small = radix == 16 ? digits <= 4 : digits <= 6 && v <= 0xFFFF;
    double value = small ? static_cast<double>(static_cast<std::int16_t>(v & 0xFFFF))
                         : static_cast<double>(static_cast<std::int32_t>(v));
    return {value, true};
}

// Decimal digits of |value| rounded at `decimals` places after the point, working on
// the 15-significant-digit form. Returns digits with the point after `intDigits`.
struct DecimalDigits {
    std::string digits; // no point, no sign
    int intDigits = 1;  // digits before the point
};

DecimalDigits RoundDecimal(double value, int decimals, bool halfEven) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view text(buf, res.ptr - buf);
    auto e = text.find('e');
    std::string digits;
    digits.reserve(32);
    for (char c : text.substr(0, e))
        if (IsDigit(c)) digits += c;
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    int pointPos = exponent + 1;
    if (pointPos < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - pointPos), '0');
        pointPos = 1;
    }
    std::size_t keep = static_cast<std::size_t>(pointPos + (decimals > 0 ? decimals : 0));
    if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');

    bool roundUp = digits[keep] > '5';
    if (digits[keep] == '5') {
        bool exactHalf = digits.find_first_not_of('0', keep + 1) == std::string::npos;
        roundUp = !halfEven || !exactHalf || (keep > 0 && (digits[keep - 1] - '0') % 2 == 1);
    }
    digits.resize(keep);
    if (roundUp) {
        int i = static_cast<int>(keep) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    // Leading zeros of the whole part go, keeping one digit before the point.
    std::size_t maxStrip = static_cast<std::size_t>(pointPos - 1);
    std::size_t strip = std::min(digits.find_first_not_of('0'), maxStrip);
    digits.erase(0, strip);
    return {digits, pointPos - static_cast<int>(strip)};
}

std::string DigitsToText(const DecimalDigits& d, bool negative) {
    std::string out;
    bool allZero = d.digits.find_first_not_of('0') == std::string::npos;
    if (negative && !allZero) out += '-';
    out.append(d.digits, 0, d.intDigits);
    if (d.digits.size() > static_cast<std::size_t>(d.intDigits)) {
        out += '.';
        out.append(d.digits, d.intDigits);
    }
    return out;
}

double TextToDouble(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace

LeadingNumber ReadLeadingNumber(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (!IsIgnoredBlank(c)) s += c;

    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h') return ReadRadixNumber(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o') return ReadRadixNumber(s, 2, 8);
        return {};
    }

    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::size_t start = i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i]))
            digits = true;
        else if (s[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits) return {};
    std::string number = s.substr(start, i - start);
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) exponent += s[j++];
        std::size_t expDigits = j;
        while (j < s.size() && IsDigit(s[j])) exponent += s[j++];
        if (j > expDigits) number += exponent;
    }
    double value = 0;
    auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range)
        value = number.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
    return {negative ? -value : value, true};
}

double Val(std::string_view text) {
    return ReadLeadingNumber(text).value;
}

std::optional<double> ParseNumber(std::string_view text) {
    std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return std::nullopt;
    std::size_t e = text.find_last_not_of(" \t\r\n");
    std::string_view t = text.substr(b, e - b + 1);
    bool negative = false;
    if (t.front() == '-' || t.front() == '+') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // Only digits or a point may start the number: "inf" and "nan" are words, not numbers.
    if (t.empty() || !(IsDigit(t.front()) || t.front() == '.')) return std::nullopt;
    double value = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return negative ? -value : value;
}

std::string NumberText(double value) {
    if (value == 0.0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string out(buf, res.ptr);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return NumberText(value);
    return DigitsToText(RoundDecimal(value, decimals, false), value < 0);
}

double RoundSignificant(double value, int digits) {
    if (value == 0.0 || !std::isfinite(value)) return value;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    double out = 0;
    std::from_chars(buf, res.ptr, out);
    return out;
}

int ClampedInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), lowest, highest));
}

double RoundHalfEven(double value) {
    return std::nearbyint(value);
}

double RoundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    double v = TextToDouble(DigitsToText(RoundDecimal(value, decimals, true), false));
    return value < 0 ? -v : v;
}

double RoundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    double v = TextToDouble(DigitsToText(RoundDecimal(value, decimals, false), false));
    return value < 0 ? -v : v;
}

std::string UCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string LCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string Trim(std::string_view text) {
    auto b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    auto e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

} // namespace vb
