#include "CellValues.h"

#include "QivAngles.h"
#include "VbNumber.h"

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

// A plain number -?d+(.d+)?([eE][-+]?d+)? with at most 15 significant digits and a
// small power of ten, as vb::NumberText writes: its digits and the power are exact
// doubles, so one multiplication or division gives the correctly rounded value
// (the value std::from_chars gives). False for anything else.
bool ReadPlainNumber(std::string_view t, double& value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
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
    double magnitude = static_cast<double>(digits);
    magnitude = power < 0 ? magnitude / kPowers[-power] : magnitude * kPowers[power];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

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
