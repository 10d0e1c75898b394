#include "CellValues.h"

#include "QivAngles.h"
#include "VbNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vn::compute {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips digits from i; returns how many.
std::size_t SkipDigits(std::string_view t, std::size_t& i) {
    std::size_t start = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    return i - start;
}

// 10 to the power 0..22, each exact as a double.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// digits times 10 to the power, correctly rounded: exact when digits has 15 places
// or fewer and the power is within 22 of 0.
double Scaled(std::uint64_t digits, int power) {
    double magnitude = static_cast<double>(digits);
    return power < 0 ? magnitude / kPowers[-power] : magnitude * kPowers[power];
}

// A plain number -?d+(.d+)?([eE][-+]?d+)? with at most 15 significant digits and a
// small power of ten, as vb::NumberText writes: its digits and the power are exact
// doubles, so one multiplication or division gives the correctly rounded value
// (the value std::from_chars gives). False for anything else.
bool ReadPlainNumber(std::string_view t, double& value) {
    std::size_t i = 0;
    bool negative = i < t.size() && t[i] == '-';
    if (negative) ++i;
    std::uint64_t digits = 0;
    int significant = 0, power = 0;
    auto take = [&](char ch) {
        if (digits == 0 && ch == '0') return;
        digits = digits * 10 + static_cast<std::uint64_t>(ch - '0');
        ++significant;
    };
    std::size_t start = i;
    for (; i < t.size() && IsDigit(t[i]); ++i)
        if (significant <= 15) take(t[i]);
    if (i == start || significant > 15) return false;
    if (i < t.size() && t[i] == '.') {
        std::size_t fraction = ++i;
        for (; i < t.size() && IsDigit(t[i]) && significant <= 15; ++i, --power) take(t[i]);
        if (i == fraction || significant > 15 || (i < t.size() && IsDigit(t[i]))) return false;
    }
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool down = i < t.size() && t[i] == '-';
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        std::size_t expStart = i;
        int exponent = 0;
        for (; i < t.size() && IsDigit(t[i]) && exponent < 1000; ++i) exponent = exponent * 10 + (t[i] - '0');
        if (i == expStart || exponent >= 1000) return false;
        power += down ? -exponent : exponent;
    }
    if (i != t.size() || power < -22 || power > 22) return false;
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
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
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
    for (int i = 0; i < 15; ++i) head = head * 10 + static_cast<std::uint64_t>(i < count ? digits[i] - '0' : 0);
    if (count > 15) {
        char next = digits[15];
        if (count == 16 && next == '5') return false;
        if (next >= '5') ++head;
        if (head == kTen15) head /= 10, ++exponent;
    }
    out = {head, exponent};
    return true;
}

} // namespace

std::string TextOfNumber(double value, double* readBack) {
    Decimal15 d;
    if (!ToDecimal15(value, d) || std::abs(d.exponent - 14) > 22) {
        std::string text = vb::NumberText(value);
        if (readBack) *readBack = NumberOf(text);
        return text;
    }
    // The text holds exactly the 15 digits at that power: read back in one step.
    if (readBack) *readBack = value < 0 ? -Scaled(d.digits, d.exponent - 14) : Scaled(d.digits, d.exponent - 14);
    // As printf's "%.15g": plain notation for powers -4 to 14, else d.ddddE+XX;
    // trailing zeros of the fraction dropped.
    char digits[16];
    for (int i = 14; i >= 0; --i, d.digits /= 10) digits[i] = static_cast<char>('0' + d.digits % 10);
    int last = 14;
    while (last > 0 && digits[last] == '0') --last;
    std::string text;
    text.reserve(24);
    if (value < 0) text += '-';
    if (d.exponent >= -4 && d.exponent < 15) {
        if (d.exponent < 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            text.append(digits, last + 1);
        } else {
            text.append(digits, d.exponent + 1);
            if (last > d.exponent) {
                text += '.';
                text.append(digits + d.exponent + 1, last - d.exponent);
            }
        }
        return text;
    }
    text += digits[0];
    if (last > 0) {
        text += '.';
        text.append(digits + 1, last);
    }
    text += d.exponent < 0 ? "E-" : "E+";
    int magnitude = std::abs(d.exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

double SecondsOf(double radians) {
    double seconds = radians * 180.0 * 3600.0 / Qivutils::kPi;
    // Half away from zero at 0.1 of the 15-digit value, as vb::RoundHalfAway.
    Decimal15 d;
    if (!ToDecimal15(seconds, d)) return Qivutils::RadToSec(radians, 0);
    int tenthsPower = d.exponent - 13; // digits times 10 to this are tenths
    double magnitude;
    if (tenthsPower >= 0) {
        if (d.exponent - 14 > 22) return Qivutils::RadToSec(radians, 0);
        magnitude = Scaled(d.digits, d.exponent - 14);
    } else if (tenthsPower <= -16) {
        magnitude = 0;
    } else {
        auto divisor = static_cast<std::uint64_t>(kPowers[-tenthsPower]);
        std::uint64_t tenths = d.digits / divisor;
        if ((d.digits % divisor) * 2 >= divisor) ++tenths;
        magnitude = Scaled(tenths, -1);
    }
    return seconds < 0 ? -magnitude : magnitude;
}

double NumberOf(std::string_view text) {
    double value = 0;
    return ReadPlainNumber(text, value) ? value : vb::Val(text);
}

double RadiansOf(std::string_view text) {
    // The plain form: -?D+.MM'SS"F* with degrees that fit the reader's 16 bits. Read
    // as the general reader does: minutes, seconds and four places of the fraction
    // are the digits after the point, the marks left out and zeros added.
    std::size_t i = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    std::size_t degreeDigits = SkipDigits(text, i);
    if (degreeDigits == 0 || degreeDigits > 4 || i >= text.size() || text[i] != '.') return Qivutils::DMSToRad(text);
    int degrees = 0;
    for (std::size_t k = i - degreeDigits; k < i; ++k) degrees = degrees * 10 + (text[k] - '0');
    char digits[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    std::size_t count = 0;
    bool minuteMark = false, secondMark = false;
    for (++i; i < text.size(); ++i) {
        char ch = text[i];
        if (IsDigit(ch)) {
            if (count < sizeof digits) digits[count] = ch;
            ++count;
        } else if (ch == '\'' && !minuteMark) {
            minuteMark = true;
        } else if (ch == '"' && !secondMark) {
            secondMark = true;
        } else {
            return Qivutils::DMSToRad(text);
        }
    }
    auto piece = [&](int from, int length) {
        int value = 0;
        for (int k = from; k < from + length; ++k) value = value * 10 + (digits[k] - '0');
        return value;
    };
    int minutes = piece(0, 2), seconds = piece(2, 2), fraction = piece(4, 4);
    double value = degrees + minutes / 60.0 + (seconds + fraction / 10000.0) / 3600.0;
    if (negative) value = -value;
    return value / Qivutils::kDegreesPerRadian;
}

} // namespace vn::compute
