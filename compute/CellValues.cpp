#include "CellValues.h"

#include "QivAngles.h"
#include "VbNumber.h"

#include <charconv>
#include <system_error>

namespace vn::compute {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips digits from i; returns how many.
std::size_t SkipDigits(std::string_view t, std::size_t& i) {
    std::size_t start = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    return i - start;
}

// Whether the text is a plain number: -?d+(.d+)?([eE][-+]?d+)?
bool IsPlainNumber(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    if (SkipDigits(t, i) == 0) return false;
    if (i < t.size() && t[i] == '.' && (++i, SkipDigits(t, i) == 0)) return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        if (SkipDigits(t, i) == 0) return false;
    }
    return i == t.size();
}

} // namespace

double NumberOf(std::string_view text) {
    if (IsPlainNumber(text)) {
        double value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size()) return value;
    }
    return vb::Val(text);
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
