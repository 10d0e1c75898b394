// Locale-independent number reading and formatting.
#include "CNumbers.h"

#include "rawwords/FieldNumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <locale.h>

namespace rawconv {

namespace {

// Switches this thread to the C locale for the lifetime of the object.
class CLocaleScope {
public:
    // uselocale installs the new locale and returns the old one in a single call, which the
    // destructor needs.
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        // Built on first use and kept for the life of the process, so a scope costs only two
        // switches.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};

// Unlike isdigit, this takes negative char values without undefined behaviour.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    return i;
}

} // namespace

std::string FormatCV(const char* format, va_list args) {
    CLocaleScope cLocale;
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    // Up to 255 characters fit beside the terminator. At 256 or more, n gives the exact length for
    // the second pass; a negative n leaves the text empty.
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        text.assign(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    return text;
}

std::string FormatC(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatCV(format, args);
    va_end(args);
    return text;
}

std::string FormatFixed(double value, int precision) {
    // The largest double has 309 digits before the point, so with sign and point at least 89
    // decimals fit. Beyond the buffer, to_chars reports an error and printf takes over.
    char digits[400];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    if (error != std::errc()) return FormatC("%.*f", precision, value);
    return std::string(digits, end);
}

double ParseLeadingNumber(std::string_view text) {
    std::size_t i = SkipSpace(text);
    bool negative = false;
    // from_chars accepts no plus sign, so the sign is taken off here and applied at the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted: ".5" is a number, "-." is not.
    if (digits == 0) return 0.0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // "2e+" reads as 2, because i moves past the exponent only once a digit is found.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    (void)end;
    if (ec != std::errc() || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

bool IsFieldNumber(std::string_view text) {
    return rawwords::ParseFieldNumber(text).has_value();
}

int ParseLeadingInt(std::string_view text) {
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        value = value * 10 + (text[i++] - '0');
        // Capped after every digit so that long input cannot overflow. The cap is one above
        // INT_MAX because its negative is exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace rawconv
