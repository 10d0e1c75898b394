#include "CellText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "QivAngles.h"
#include "VbNumber.h"

namespace celltext {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whole number of a run of at most four digits (an empty run reads 0).
int Digits(std::string_view run) {
    int value = 0;
    for (char c : run) value = value * 10 + (c - '0');
    return value;
}

// Values whose fifteen significant digits all fit in a small buffer with three
// decimals; larger or smaller magnitudes go to the general routine.
constexpr int kMaxExponent = 20, kMinExponent = -20;

} // namespace

double Val(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::size_t start = i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i]))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (i < text.size()) {
        // Blanks inside the number, an exponent or a radix prefix: the general rule.
        char stop = text[i];
        if (stop == ' ' || stop == '\t' || stop == '\n' || stop == 'E' || stop == 'e' || stop == 'D' ||
            stop == 'd' || stop == '&')
            return vb::Val(text);
    }
    if (!digits) return 0.0;
    double value = 0;
    auto res = std::from_chars(text.data() + start, text.data() + i, value);
    if (res.ec == std::errc::result_out_of_range) value = HUGE_VAL;
    return negative ? -value : value;
}

double DMSToRad(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    std::string_view body = text.substr(negative ? 1 : 0);
    std::size_t mark = body.find('.');
    std::string_view degrees = body.substr(0, mark);
    std::string_view rest = mark == std::string_view::npos ? std::string_view() : body.substr(mark + 1);
    bool plain = !body.empty() && degrees.size() <= 4 && rest.find('.') == std::string_view::npos;
    for (char c : body)
        if (!IsDigit(c) && c != '.') plain = false;
    if (!plain) return Qivutils::DMSToRad(text);
    // Two digits of minutes, two of seconds and four of their fraction, by position.
    char padded[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    for (std::size_t k = 0; k < rest.size() && k < sizeof padded; ++k) padded[k] = rest[k];
    std::string_view parts(padded, sizeof padded);
    int d = Digits(degrees), m = Digits(parts.substr(0, 2)), s = Digits(parts.substr(2, 2)),
        f = Digits(parts.substr(4, 4));
    double value = d + m / 60.0 + (s + f / 10000.0) / 3600.0;
    if (negative) value = -value;
    return value / Qivutils::kDegreesPerRadian;
}

void AppendFixed3(std::string& out, double value) {
    constexpr int kDecimals = 3;
    if (!std::isfinite(value)) {
        out += vb::FormatFixed(value, kDecimals);
        return;
    }
    // Fifteen significant digits, then rounded half away from zero at the third
    // decimal, as the general routine does.
    char text[32];
    auto res = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view sci(text, res.ptr - text);
    std::size_t e = sci.find('e');
    int exponent = std::atoi(sci.data() + e + 1);
    if (exponent > kMaxExponent || exponent < kMinExponent) {
        out += vb::FormatFixed(value, kDecimals);
        return;
    }
    char digits[64];
    int count = 0;
    int pointPos = exponent + 1;
    if (pointPos < 1) {
        for (int k = 0; k < 1 - pointPos; ++k) digits[count++] = '0';
        pointPos = 1;
    }
    for (std::size_t k = 0; k < e; ++k)
        if (IsDigit(sci[k])) digits[count++] = sci[k];
    int keep = pointPos + kDecimals;
    while (count < keep + 1) digits[count++] = '0';
    bool roundUp = digits[keep] >= '5';
    count = keep;
    int first = 0; // a carry out of the first digit writes a '1' before it
    char carried[65];
    if (roundUp) {
        int k = keep - 1;
        for (; k >= 0 && digits[k] == '9'; --k) digits[k] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            carried[0] = '1';
            std::copy(digits, digits + count, carried + 1);
            ++count, ++pointPos, first = 1;
        }
    }
    const char* d = first ? carried : digits;
    // Leading zeros of the whole part go, keeping one digit before the point.
    int strip = 0;
    while (strip < pointPos - 1 && d[strip] == '0') ++strip;
    bool allZero = true;
    for (int k = strip; k < count; ++k) allZero = allZero && d[k] == '0';
    if (value < 0 && !allZero) out += '-';
    out.append(d + strip, pointPos - strip);
    out += '.';
    out.append(d + pointPos, count - pointPos);
}

void Pt3DToCSV(const Qivutils::pt3d& p, std::string& out) {
    out.clear();
    AppendFixed3(out, p.x);
    out += ',';
    AppendFixed3(out, p.y);
    out += ',';
    AppendFixed3(out, p.z);
}

} // namespace celltext
