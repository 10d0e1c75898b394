#include "LsqText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Netadj {

namespace {

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '+';
}

// Parses a leading decimal number with from_chars (which takes no "+").
bool ParseLeading(std::string_view text, double& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc()) return false;
    if (negative) value = -value;
    return true;
}

std::string PadLeft(std::string s, int width) {
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
    return s;
}

} // namespace

FieldNumber ReadFieldNumber(std::string_view field) {
    size_t i = field.find_first_not_of(' ');
    if (i == std::string_view::npos) return {};
    if (field[0] == '*') return {};
    size_t end = i;
    while (end < field.size() && IsNumberChar(field[end])) ++end;
    if (end == i || (end < field.size() && field[end] != ' ')) {
        return {FieldState::Invalid, kMissing};
    }
    std::string run(field.substr(i, end - i));
    if (size_t comma = run.find(','); comma != std::string::npos) run[comma] = '.';
    double value = 0;
    if (!ParseLeading(run, value) || !std::isfinite(value)) return {FieldState::Invalid, kMissing};
    return {FieldState::Present, value};
}

double LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    size_t end = i;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    bool digits = false, point = false;
    while (end < text.size()) {
        char c = text[end];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    if (!digits) return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
            while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
            end = e;
        }
    }
    double value = 0;
    if (!ParseLeading(text.substr(i, end - i), value) || !std::isfinite(value)) return 0.0;
    return value;
}

std::string Fixed(double value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) return PadLeft(std::isnan(value) ? "nan" : "inf", width);
    std::array<char, 400> buf; // written by to_chars up to end
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return PadLeft("*", width);
    return PadLeft(std::string(buf.data(), end), width);
}

std::string Int(long long value, int width) {
    std::array<char, 32> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    (void)ec;
    return PadLeft(std::string(buf.data(), end), width);
}

std::string Text(std::string_view text, int width, int precision, bool leftAlign) {
    std::string s(text.substr(0, static_cast<size_t>(precision)));
    if (static_cast<int>(s.size()) >= width) return s;
    if (leftAlign) return s + std::string(width - s.size(), ' ');
    return PadLeft(std::move(s), width);
}

std::string GonAsAngleText(double gon) {
    // Whole seconds, carried into the minutes and degrees (never 60").
    double degrees = std::fmod(gon * 0.9, 360.0);
    if (degrees < 0) degrees += 360.0;
    long long seconds = std::llround(degrees * 3600.0) % (360LL * 3600);
    auto padded = [](long long v, size_t digits) {
        std::string s = Int(v, 0);
        return s.size() < digits ? std::string(digits - s.size(), '0') + s : s;
    };
    return padded(seconds / 3600, 3) + "." + padded(seconds / 60 % 60, 2) + "'" + padded(seconds % 60, 2) +
           "\"";
}

} // namespace Netadj
