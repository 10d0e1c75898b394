#pragma once
// The number rule of every reader of a user's file, one for the importer, the
// converter and the program (core/VbNumberFields.h reads through it): a field is
// a number when it is one number in the C form, whole, blanks around it
// allowed. A decimal comma, trailing characters, "NaN", "inf", values whose
// magnitude passes kLargestFieldNumber and values that underflow are refused;
// FieldNumberFault says which, for a reader's message ("line 12: the angle
// \"1,5\" has a decimal comma").
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace rawwords {

// The largest magnitude a number read from a user's file may have: beyond it a
// value cannot be written back in the 15 significant digits the program keeps
// (1e308 is no survey value).
inline constexpr double kLargestFieldNumber = 1e15;

namespace fieldnumber_detail {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline std::string_view Trimmed(std::string_view text) {
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}

} // namespace fieldnumber_detail

// The whole field as a number, or nothing.
inline std::optional<double> ParseFieldNumber(std::string_view text) {
    using namespace fieldnumber_detail;
    std::string_view t = Trimmed(text);
    if (t.empty()) return std::nullopt;
    bool negative = false;
    if (t.front() == '-' || t.front() == '+') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // Only digits or a point may start the number: "inf" and "nan" are words, not numbers.
    if (t.empty() || !(IsDigit(t.front()) || t.front() == '.')) return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    if (!std::isfinite(value) || std::fabs(value) > kLargestFieldNumber) return std::nullopt;
    return negative ? -value : value;
}

// Why a field is refused, "" when it is not: "is empty", "has a decimal comma",
// "is out of range", "is not a number".
inline std::string FieldNumberFault(std::string_view text) {
    using namespace fieldnumber_detail;
    if (ParseFieldNumber(text)) return {};
    const std::string_view t = Trimmed(text);
    if (t.empty()) return "is empty";
    // A comma between digits, the rest a number with the comma as its point.
    if (const std::size_t comma = t.find(','); comma != std::string_view::npos && comma > 0 &&
                                               t.find(',', comma + 1) == std::string_view::npos &&
                                               t.find('.') == std::string_view::npos) {
        std::string pointed(t);
        pointed[comma] = '.';
        if (ParseFieldNumber(pointed)) return "has a decimal comma";
    }
    // Digits throughout, too large or too small for a survey value.
    const std::size_t first = t.find_first_not_of("+-");
    if (first != std::string_view::npos && (IsDigit(t[first]) || t[first] == '.')) {
        double value = 0;
        const char* end = t.data() + t.size();
        const auto res = std::from_chars(t.data() + first, end, value, std::chars_format::general);
        if (res.ptr == end &&
            (res.ec == std::errc::result_out_of_range || std::fabs(value) > kLargestFieldNumber))
            return "is out of range";
    }
    return "is not a number";
}

// A number field of a record as a reader takes it, and whether the record can
// do without it (an empty target height keeps the last one, an empty height
// makes a point without a level; an empty angle or distance places nothing).
struct NumberField {
    std::string_view name;
    std::string_view text;
    bool required = true;
};

// Why a record's number fields may not be written, "" when they may: each
// required one must be wholly a number, each other one empty or wholly a
// number. The first fault: "no slope distance", "the slope distance \"25,340\"
// has a decimal comma". A record written without one of its values would stand
// at a place the file does not give, so the reader leaves the record out.
template <class Fields> std::string NumberFieldsFault(const Fields& fields) {
    for (const NumberField& field : fields) {
        const bool empty = fieldnumber_detail::Trimmed(field.text).empty();
        if ((empty && !field.required) || ParseFieldNumber(field.text)) continue;
        const std::string name(field.name);
        if (empty) return "no " + name;
        return "the " + name + " \"" + std::string(field.text) + "\" " + FieldNumberFault(field.text);
    }
    return {};
}
inline std::string NumberFieldsFault(std::initializer_list<NumberField> fields) {
    return NumberFieldsFault<std::initializer_list<NumberField>>(fields);
}

// What an observation places: a shot needs its horizontal angle, vertical angle
// and slope distance; a control observation (or any the format lets stand with
// angles alone) its horizontal angle, and its vertical angle when it has a
// distance. A target height may be empty.
enum class Sighting { Shot, Control };
inline std::string ObservationFault(Sighting sighting, std::string_view horizontal, std::string_view vertical,
                                    std::string_view slope, std::string_view target) {
    const bool shot = sighting == Sighting::Shot;
    const bool distance = !fieldnumber_detail::Trimmed(slope).empty();
    return NumberFieldsFault({{"horizontal angle", horizontal},
                              {"vertical angle", vertical, shot || distance},
                              {"slope distance", slope, shot},
                              {"target height", target, false}});
}

// In a record of comma-separated fields a decimal comma splits a number in two
// ("SS,101,1,300,25,340" reads as a target height of 1 and a distance of 300),
// and where the record's fields vary in number the count does not show it. It
// shows where one number stands: a whole number followed by a field of digits
// alone. The fault for the first such pair among the fields first to last
// (field(n) gives the text of field n, "" past the record's end), "" when there
// is none. Where a sound record holds text after its numbers (a time, a code),
// the pair is taken as split only when a number stands there: the numbers were
// pushed on by one.
template <class FieldOf>
std::string SplitNumberFault(const FieldOf& field, int first, int last, bool textAfter = false) {
    using namespace fieldnumber_detail;
    auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    auto whole = [&](std::string_view text) {
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
        return digits(text);
    };
    if (textAfter && !ParseFieldNumber(field(last + 1))) return {};
    for (int n = first; n <= last; ++n) {
        const std::string number(field(n)), after(field(n + 1));
        if (!whole(number) || !digits(after)) continue;
        return "the values \"" + number + "\" and \"" + after + "\" stand where one number stands (\"" +
               number + "," + after + "\": a decimal comma?); numbers are read with a decimal point";
    }
    return {};
}

} // namespace rawwords
