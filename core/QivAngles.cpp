#include "QivAngles.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "VbNumber.h"
#include "VnError.h"

namespace Qivutils {
namespace {

constexpr long kOverflow = 6;
constexpr char kDegreeSign = '\xB0'; // "°" in the 8-bit text of the program
constexpr char kDel = '\x7F';

// Turns are removed one at a time, as the old routines did, so results match them
// to the last bit; angles of a million turns or more (or infinite ones, which
// never stop) are reduced in one step instead of looping.
constexpr double kLoopLimit = 1e6 * kTwoPi;

double DropTurnsAbove(double a, double limit) {
    if (!std::isfinite(a)) return a;
    if (a > kLoopLimit) a = std::fmod(a, kTwoPi);
    while (a > limit) a -= kTwoPi;
    return a;
}

double AddTurnsBelow(double a, double limit) {
    if (!std::isfinite(a)) return a;
    if (a < -kLoopLimit) a = std::fmod(a, kTwoPi);
    while (a < limit) a += kTwoPi;
    return a;
}

// A piece of angle text read as a 16-bit whole number (halves to the even one).
std::optional<int16_t> ReadInt16(std::string_view piece) {
    auto value = vb::ParseNumber(piece);
    if (!value) return std::nullopt;
    double whole = vb::RoundHalfEven(*value);
    if (whole < -32768 || whole > 32767) return std::nullopt;
    return static_cast<int16_t>(whole);
}

size_t FindDegreeMark(const std::string& text) {
    for (char mark : {kDegreeSign, 'o', '.', kDel}) {
        size_t at = text.find(mark);
        if (at != std::string::npos) return at;
    }
    return std::string::npos;
}

void EraseFirst(std::string& text, char c) {
    size_t at = text.find(c);
    if (at != std::string::npos) text.erase(at, 1);
}

std::string ZeroFilled(long value, int digits) {
    std::string magnitude = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(magnitude.size()) < digits) magnitude.insert(0, digits - magnitude.size(), '0');
    return value < 0 ? "-" + magnitude : magnitude;
}

std::string DMSText(const std::string& sign, long d, long m, long s) {
    return sign + ZeroFilled(d, 3) + "." + ZeroFilled(m, 2) + "'" + ZeroFilled(s, 2) + "\"";
}

} // namespace

bool ParseDMS(std::string& text, std::string& sign, int16_t& degrees, int16_t& minutes, int16_t& seconds,
              int16_t& fraction) {
    sign.clear();
    if (text.empty()) return false;
    if (text[0] == '-') {
        text.erase(0, 1);
        sign = "-";
    }
    size_t mark = FindDegreeMark(text);
    if (mark == 0) {
        text.insert(0, "0");
        mark = 1;
    } else if (mark == std::string::npos) {
        mark = text.size();
        text += '.';
    }
    EraseFirst(text, '\'');
    EraseFirst(text, '"');
    text += "00000000";
    auto d = ReadInt16(std::string_view(text).substr(0, mark));
    auto m = ReadInt16(std::string_view(text).substr(mark + 1, 2));
    auto s = ReadInt16(std::string_view(text).substr(mark + 3, 2));
    auto f = ReadInt16(std::string_view(text).substr(mark + 5, 4));
    if (!d || !m || !s || !f) return false;
    degrees = *d;
    minutes = *m;
    seconds = *s;
    fraction = *f;
    return true;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

double RadiansOfParts(bool negative, int d, int m, int s, int f) {
    double value = d + m / 60.0 + (s + f / 10000.0) / 3600.0;
    if (negative) value = -value;
    return value / kDegreesPerRadian;
}

// The plain forms grids hold, "-ddd.mm'ss\"ffff" or "ddd.mmssffff" or whole
// degrees, read in place: at most four digits of degrees (within the 16 bits of the
// general reader), then after the point minutes, seconds and four places of the
// fraction by position, the marks (once each) left out and zeros added. False for
// any other text, which the general reader sees.
bool ReadPlainDMS(std::string_view text, double& radians) {
    std::size_t i = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    int degrees = 0;
    std::size_t start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        if (i - start < 4) degrees = degrees * 10 + (text[i] - '0');
    std::size_t degreeDigits = i - start;
    if (degreeDigits > 4) return false;
    if (i == text.size()) {
        if (degreeDigits == 0) return false;
        radians = RadiansOfParts(negative, degrees, 0, 0, 0);
        return true;
    }
    if (text[i] != '.') return false;
    int parts[8] = {};
    std::size_t count = 0;
    bool minuteMark = false, secondMark = false;
    for (++i; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            if (count < 8) parts[count] = c - '0';
            ++count;
        } else if (c == '\'' && !minuteMark) {
            minuteMark = true;
        } else if (c == '"' && !secondMark) {
            secondMark = true;
        } else {
            return false;
        }
    }
    radians = RadiansOfParts(negative, degrees, parts[0] * 10 + parts[1], parts[2] * 10 + parts[3],
                             ((parts[4] * 10 + parts[5]) * 10 + parts[6]) * 10 + parts[7]);
    return true;
}

} // namespace

double DMSToRad(std::string_view text) {
    double radians = 0;
    return ReadPlainDMS(text, radians) ? radians : detail::GeneralDMSToRad(text);
}

namespace detail {

double GeneralDMSToRad(std::string_view text) {
    std::string copy(text), sign;
    int16_t d = 0, m = 0, s = 0, f = 0;
    if (!ParseDMS(copy, sign, d, m, s, f)) return 0.0;
    return RadiansOfParts(sign == "-", d, m, s, f);
}

} // namespace detail

std::string RadToDMS(double radians, bool decimals, int n) {
    double a = DropTurnsAbove(radians, kTwoPi);
    std::string sign;
    if (a < 0) {
        sign = "-";
        a = -a;
    }
    if (!std::isfinite(a)) a = 0;                 // nothing sensible to write
    if (a > kLoopLimit) a = std::fmod(a, kTwoPi); // keeps the whole degrees countable
    n = std::clamp(n, 0, 9);
    double degreeValue = a * kDegreesPerRadian;
    long d = static_cast<long>(std::floor(degreeValue));
    double minuteValue = (degreeValue - d) * 60.0;
    long m = static_cast<long>(std::floor(minuteValue));
    double secondValue = (minuteValue - m) * 60.0;
    long s = 0;
    long f = 0;
    const double scale = std::pow(10.0, n);
    if (decimals) {
        s = static_cast<long>(std::floor(secondValue));
        f = static_cast<long>(vb::RoundHalfEven((secondValue - s) * scale));
        if (f >= scale) {
            f = 0;
            ++s;
        }
    } else {
        s = static_cast<long>(std::floor(secondValue + 0.5));
    }
    if (s == 60) {
        s = 0;
        ++m;
    }
    if (m == 60) {
        m = 0;
        ++d;
    }
    if (d == 360) d = 0;
    std::string text = DMSText(sign, d % 1000, m, s);
    if (decimals) text += ZeroFilled(f, n > 0 ? n : 1);
    return text;
}

std::string RadToGon(double radians) {
    double a = DropTurnsAbove(radians, kTwoPi);
    std::string gon = vb::NumberText(std::fabs(a) * kDegreesPerRadian / 0.9);
    return a < 0 ? "-" + gon : gon;
}

double RadToSec(double radians, int count) {
    double seconds = radians * 180.0 * 3600.0 / kPi;
    return vb::RoundHalfAway(seconds, count > 0 ? count : 1);
}

double NormaliseAngle(double radians) {
    return AddTurnsBelow(DropTurnsAbove(radians, kTwoPi), 0.0);
}

double AngleDifference(double first, double second) {
    return AddTurnsBelow(DropTurnsAbove(second - first, kPi), -kPi);
}

double MeanBearing(double first, double second) {
    double d = second - first;
    if (d > kPi) d -= kTwoPi;
    if (d < -kPi) d += kTwoPi;
    return NormaliseAngle(second - d / 2.0);
}

} // namespace Qivutils

namespace VN5 {

std::string enteredAsDMS(std::string_view typed) {
    return vn::Guarded("enteredAsDMS", 1443, [&] {
        std::string text(typed);
        if (text.find('.') == std::string::npos) text += '.';
        text += "00000000";
        const size_t p = text.find('.');
        const size_t apostrophe = text.find('\'');
        const size_t q = apostrophe == std::string::npos ? p + 2 : apostrophe;
        const size_t r = text.find('"');
        auto piece = [&](size_t from, size_t count) {
            return from < text.size() ? std::string_view(text).substr(from, count) : std::string_view();
        };
        double degrees = vb::RoundHalfEven(vb::Val(piece(0, p)));
        if (std::fabs(degrees) > 32767) vn::Raise(Qivutils::kOverflow);
        long d = static_cast<long>(degrees);
        // Two-character pieces hold numbers like "9E" or "-5"; every piece goes
        // through the clamped conversion, as text such as "9E99" reads beyond a long.
        long m = vb::ClampedInt(vb::RoundHalfEven(vb::Val(piece(p + 1, 2))));
        long s = vb::ClampedInt(vb::RoundHalfEven(vb::Val(piece(q + 1, 2))));
        for (; s >= 60; s -= 60) ++m;
        for (; m >= 60; m -= 60) ++d;
        for (; d >= 360;) d -= 360;
        std::string result = Qivutils::DMSText("", d, m, s);
        double decimals = vb::RoundHalfEven(vb::Val(piece(r == std::string::npos ? q + 3 : r + 1, 4)));
        // The decimals of a second are four digits at most.
        if (decimals > 0) result += Qivutils::ZeroFilled(std::min(vb::ClampedInt(decimals), 9999), 4);
        return result;
    });
}

double arccos(double x) {
    return vn::Guarded("arccos", 1790, [&] {
        double rest = 1.0 - x * x;
        if (rest < 0) vn::Raise(5);
        if (rest == 0) vn::Raise(11);
        return std::atan(-x / std::sqrt(rest)) + 2.0 * std::atan(1.0);
    });
}

} // namespace VN5
