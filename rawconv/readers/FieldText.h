// Small text treatments the fixed-column and comma readers and the job writers share:
// implied decimal points, strips by character set, fixed-point numbers, and values
// held back for a later record.
#pragma once

#include <string>
#include <string_view>

#include "rawconv/CNumbers.h"
#include "rawconv/RawHelpers.h"

namespace rawconv::fieldtext {

inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

inline bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Characters [start, start + count) of a text; fewer, or none, when it is shorter.
inline std::string_view Chars(std::string_view text, std::size_t start, std::size_t count) {
    return start < text.size() ? text.substr(start, count) : std::string_view();
}

// Whether a field holds nothing but blanks: it has no value, and a point put
// in it would make a lone "." that no reader of the job takes for a number.
inline bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A "." after the first k characters (at the end when the text is shorter):
// PointAt("1234530", 3) == "123.4530"; a blank field stays empty.
inline std::string PointAt(std::string text, std::size_t k) {
    if (IsBlank(text)) return {};
    text.insert(std::min(k, text.size()), 1, '.');
    return text;
}

// A "." before the last k characters (at the start when the text is shorter):
// PointFromEnd("1234530", 4) == "123.4530"; a blank field stays empty.
inline std::string PointFromEnd(std::string text, std::size_t k) {
    if (IsBlank(text)) return {};
    text.insert(text.size() >= k ? text.size() - k : 0, 1, '.');
    return text;
}

// The text without its leading (or trailing) characters of a set.
inline std::string StripLeading(std::string_view text, std::string_view set) {
    const std::size_t first = text.find_first_not_of(set);
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}
inline std::string StripTrailing(std::string_view text, std::string_view set) {
    return std::string(text.substr(0, text.find_last_not_of(set) + 1)); // npos + 1 == 0
}

// The number as "%<width>.<precision>lf" writes it (C locale), without the cost of
// printf on every value of a long file.
inline std::string FixedPoint(double value, int precision, int width = 0) {
    std::string digits = FormatFixed(value, precision);
    if (digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    return digits;
}

// A value held back until the record it belongs to is written.
struct HeldValue {
    std::string value;
    bool set = false;

    void Hold(std::string v) {
        value = std::move(v);
        set = true;
    }
    // Writes prefix + value when one is held, and lets it go.
    void WriteOnce(RawOutput& output, std::string_view prefix) {
        if (!set) return;
        WriteJobLabel(output, prefix, value);
        set = false;
    }
};

} // namespace rawconv::fieldtext
