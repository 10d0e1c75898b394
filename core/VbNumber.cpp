#include "VbNumber.h"
#include "VbNumberFields.h"
#include "rawwords/FieldNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

// Whether a number that does not fit a double ("d.ddd" with an optional "e+-nnn")
// is out of range because it is too close to zero (rather than too large): the
// power of ten of its first significant digit, with the exponent, is below 0.
bool TooSmallToHold(const std::string& number) {
    const std::size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return true;
    long long power =
        first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    if (e != std::string::npos) {
        long long exponent = 0;
        std::size_t k = e + 1;
        const bool down = k < number.size() && number[k] == '-';
        if (k < number.size() && (number[k] == '-' || number[k] == '+')) ++k;
        for (; k < number.size() && exponent < 100000000; ++k) exponent = exponent * 10 + (number[k] - '0');
        power += down ? -exponent : exponent;
    }
    return power < 0;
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
    if (res.ec == std::errc::result_out_of_range) value = TooSmallToHold(number) ? 0.0 : HUGE_VAL;
    return {negative ? -value : value, true};
}

namespace {

// 10 to the power 0..22, each exact as a double.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr int kMaxExactDigits = 15; // 10^15 < 2^53: every such whole number is an exact double

// digits times 10 to the power, correctly rounded: digits and the power of ten are
// exact doubles (15 places or fewer, power within 22 of 0), so one multiplication
// or division rounds once, to the value a full decimal reader gives.
double Scaled(std::uint64_t digits, int power) {
    double magnitude = static_cast<double>(digits);
    return power < 0 ? magnitude / kPowers[-power] : magnitude * kPowers[power];
}

// The plain leading numbers that fill grids and files ("1.500", "-12", "1.5E-05",
// "12.5m"), read without building strings: an optional sign, digits with at most
// one point and an optional exponent, 15 significant digits or fewer and a small
// power of ten. False for anything the general reader must see: blanks (which it
// ignores anywhere), radix prefixes, longer digit runs, large powers.
bool ReadPlainLeadingNumber(std::string_view t, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    std::uint64_t digits = 0;
    int significant = 0, power = 0;
    bool anyDigit = false, point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (IsDigit(c)) {
            anyDigit = true;
            if (point) --power;
            if (digits == 0 && c == '0') continue;
            if (++significant > kMaxExactDigits) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (i < t.size() && (IsIgnoredBlank(t[i]) || t[i] == '&')) return false;
    if (!anyDigit) {
        value = 0.0;
        return true;
    }
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        std::size_t j = i + 1;
        bool down = j < t.size() && t[j] == '-';
        if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
        int exponent = 0;
        std::size_t expStart = j;
        for (; j < t.size() && IsDigit(t[j]); ++j) {
            exponent = exponent * 10 + (t[j] - '0');
            if (exponent > 1000) return false;
        }
        if (j < t.size() && IsIgnoredBlank(t[j])) return false;
        if (j > expStart) power += down ? -exponent : exponent;
    }
    if (power < -kMaxExactPower || power > kMaxExactPower) return false;
    double magnitude = Scaled(digits, power);
    value = negative ? -magnitude : magnitude;
    return true;
}

constexpr std::uint64_t kTen15 = 1000000000000000ull;

// |value| rounded to 15 significant digits, as "%.14e" gives it: 15 digits (the
// first not zero) and the power of ten of the first. Found from the shortest form
// that reads back as the value: with 15 digits or fewer it is the rounded value
// itself; with 16 or 17 no 15-digit rounding boundary lies between it and the value,
// so rounding it gives the same digits, except when its 16th digit is the last and
// a 5 (a tie it cannot decide). False then, and for 0, subnormal numbers (whose
// shortest form is too short to hold 15 digits), infinities and NaN.
struct Decimal15 {
    std::uint64_t digits = 0;
    int exponent = 0;
};

bool ToDecimal15(double value, Decimal15& out) {
    if (!std::isnormal(value)) return false;
    char buffer[40];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    if (result.ec != std::errc()) return false;
    std::string_view text(buffer, result.ptr - buffer);
    std::size_t e = text.find('e');
    if (e == std::string_view::npos) return false;
    char digits[20];
    int count = 0;
    for (char ch : text.substr(0, e))
        if (IsDigit(ch) && count < 20) digits[count++] = ch;
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    if (count == 0 || count > 17) return false;
    std::uint64_t head = 0;
    for (int i = 0; i < 15; ++i)
        head = head * 10 + static_cast<std::uint64_t>(i < count ? digits[i] - '0' : 0);
    if (count > 15) {
        char next = digits[15];
        if (count == 16 && next == '5') return false;
        if (next >= '5') ++head;
        if (head == kTen15) head /= 10, ++exponent;
    }
    out = {head, exponent};
    return true;
}

// NumberText from the 15 digits: as printf's "%.15g", plain notation for powers
// -4 to 14, else d.ddddE+XX; trailing zeros of the fraction dropped.
std::string NumberTextOf(Decimal15 d, bool negative) {
    char digits[16];
    for (int i = 14; i >= 0; --i, d.digits /= 10) digits[i] = static_cast<char>('0' + d.digits % 10);
    int last = 14;
    while (last > 0 && digits[last] == '0') --last;
    // Written into a buffer first: the text then takes its memory once, and none
    // at all when it is short.
    char text[32];
    char* out = text;
    auto append = [&out](const char* from, int count) {
        std::memcpy(out, from, static_cast<std::size_t>(count));
        out += count;
    };
    if (negative) *out++ = '-';
    if (d.exponent >= -4 && d.exponent < 15) {
        if (d.exponent < 0) {
            append("0.", 2);
            append("0000", -d.exponent - 1);
            append(digits, last + 1);
        } else {
            append(digits, d.exponent + 1);
            if (last > d.exponent) {
                *out++ = '.';
                append(digits + d.exponent + 1, last - d.exponent);
            }
        }
        return std::string(text, out);
    }
    *out++ = digits[0];
    if (last > 0) {
        *out++ = '.';
        append(digits + 1, last);
    }
    append(d.exponent < 0 ? "E-" : "E+", 2);
    int magnitude = std::abs(d.exponent);
    if (magnitude < 10) *out++ = '0';
    out = std::to_chars(out, text + sizeof text, magnitude).ptr;
    return std::string(text, out);
}

// FormatFixed in a stack buffer, for values whose 15 digits and the decimals fit
// it; the same steps as RoundDecimal with halves away from zero. False otherwise.
constexpr int kFixedMaxExponent = 20, kFixedMaxDecimals = 20;

bool AppendFixedPlain(std::string& out, double value, int decimals) {
    if (!std::isfinite(value) || decimals < 0 || decimals > kFixedMaxDecimals) return false;
    char text[32];
    auto res = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view sci(text, res.ptr - text);
    std::size_t e = sci.find('e');
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    if (exponent > kFixedMaxExponent || exponent < -kFixedMaxExponent) return false;
    char digits[80];
    int count = 0;
    int pointPos = exponent + 1;
    if (pointPos < 1) {
        for (int k = 0; k < 1 - pointPos; ++k) digits[count++] = '0';
        pointPos = 1;
    }
    for (std::size_t k = 0; k < e; ++k)
        if (IsDigit(sci[k])) digits[count++] = sci[k];
    int keep = pointPos + decimals;
    while (count < keep + 1) digits[count++] = '0';
    bool roundUp = digits[keep] >= '5';
    count = keep;
    char carried[81];
    const char* d = digits;
    if (roundUp) {
        int k = keep - 1;
        for (; k >= 0 && digits[k] == '9'; --k) digits[k] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            carried[0] = '1';
            std::copy(digits, digits + count, carried + 1);
            ++count, ++pointPos, d = carried;
        }
    }
    // Leading zeros of the whole part go, keeping one digit before the point.
    int strip = 0;
    while (strip < pointPos - 1 && d[strip] == '0') ++strip;
    bool allZero = std::all_of(d + strip, d + count, [](char c) { return c == '0'; });
    if (value < 0 && !allZero) out += '-';
    out.append(d + strip, pointPos - strip);
    if (count > pointPos) {
        out += '.';
        out.append(d + pointPos, count - pointPos);
    }
    return true;
}

} // namespace

double Val(std::string_view text) {
    double value = 0;
    return ReadPlainLeadingNumber(text, value) ? value : detail::GeneralVal(text);
}

namespace detail {

double GeneralVal(std::string_view text) {
    return ReadLeadingNumber(text).value;
}

std::string GeneralNumberText(double value) {
    if (value == 0.0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string out(buf, res.ptr);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

std::string GeneralFormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return GeneralNumberText(value);
    return DigitsToText(RoundDecimal(value, decimals, false), value < 0);
}

} // namespace detail

std::optional<double> ParseNumber(std::string_view text) {
    return rawwords::ParseFieldNumber(text);
}

std::string NumberFault(std::string_view text) {
    return rawwords::FieldNumberFault(text);
}

namespace {

// "is out of range (coordinates reach 100000000 m)", "is not a number", ...
std::string CoordinateValueFault(std::optional<double> value, std::string_view text) {
    const std::string fault = value ? std::string() : NumberFault(text);
    if (!fault.empty() && fault != "is out of range") return fault;
    if (fault.empty() && std::fabs(*value) <= kLargestCoordinate) return {};
    return "is out of range (coordinates reach " + NumberText(kLargestCoordinate) + " m)";
}

} // namespace

std::string CoordinateFault(std::string_view name, double value) {
    const std::string what = "the " + std::string(name) + " " + NumberText(value) + " ";
    if (!std::isfinite(value)) return what + "is not a number";
    const std::string fault = CoordinateValueFault(value, {});
    return fault.empty() ? fault : what + fault;
}

std::string CoordinateTextFault(std::string_view name, std::string_view text) {
    const std::string fault = CoordinateValueFault(ParseNumber(text), text);
    return fault.empty() ? fault : "the " + std::string(name) + " \"" + Trim(text) + "\" " + fault;
}

namespace {
// The digits after the point of a number text (0 without a point).
std::size_t DecimalsOf(std::string_view text) {
    const std::string trimmed = Trim(text);
    const std::size_t point = trimmed.find('.');
    if (point == std::string::npos) return 0;
    std::size_t n = 0;
    for (std::size_t i = point + 1; i < trimmed.size() && IsDigit(trimmed[i]); ++i) ++n;
    return n;
}
} // namespace

bool MayBeCut(std::string_view last, std::string_view model) {
    return ParseNumber(model) && DecimalsOf(last) < DecimalsOf(model);
}

bool EndsWithLineEnd(std::string_view bytes) {
    return !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
}

std::string NumberText(double value) {
    Decimal15 d;
    return ToDecimal15(value, d) ? NumberTextOf(d, value < 0) : detail::GeneralNumberText(value);
}

std::string FormatFixed(double value, int decimals) {
    std::string out;
    AppendFixed(out, value, decimals);
    return out;
}

void AppendFixed(std::string& out, double value, int decimals) {
    if (!AppendFixedPlain(out, value, decimals)) out += detail::GeneralFormatFixed(value, decimals);
}

double RoundHalfAway(double value, int decimals) {
    // The 15 digits times 10 to (exponent - 14) is the value; counted in units of
    // 10^-decimals that is digits times 10 to `units`.
    Decimal15 d;
    if (decimals < 1 || decimals > kMaxExactPower || !ToDecimal15(value, d))
        return detail::GeneralRoundHalfAway(value, decimals);
    int units = d.exponent - 14 + decimals;
    double magnitude;
    if (units >= 0) {
        if (d.exponent - 14 > kMaxExactPower) return detail::GeneralRoundHalfAway(value, decimals);
        magnitude = Scaled(d.digits, d.exponent - 14); // no digit below the last decimal
    } else if (units <= -16) {
        magnitude = 0; // below a tenth of the last decimal
    } else {
        auto divisor = static_cast<std::uint64_t>(kPowers[-units]);
        std::uint64_t whole = d.digits / divisor;
        if ((d.digits % divisor) * 2 >= divisor) ++whole;
        magnitude = Scaled(whole, -decimals);
    }
    return value < 0 ? -magnitude : magnitude;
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

namespace detail {

double GeneralRoundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    double v = TextToDouble(DigitsToText(RoundDecimal(value, decimals, false), false));
    return value < 0 ? -v : v;
}

} // namespace detail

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
