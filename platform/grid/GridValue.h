#pragma once
// The value kept as cell data and row data: empty, text, whole number, number or
// flag. Grids show and store text; this keeps what a caller put in so that the
// version stamp stays a number and a file path stays text across a save and load.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vn::grid {

class GridValue {
public:
    enum class Kind : std::uint8_t { Empty = 0, Text = 1, Integer = 2, Number = 3, Boolean = 4 };

    GridValue() = default;
    GridValue(std::string text) : value_(std::move(text)) {}
    GridValue(std::string_view text) : value_(std::string(text)) {}
    GridValue(const char* text) : value_(std::string(text)) {}
    GridValue(int number) : value_(std::int64_t{number}) {}
    GridValue(std::int64_t number) : value_(number) {}
    GridValue(double number) : value_(number) {}
    GridValue(bool flag) : value_(flag) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool IsEmpty() const { return kind() == Kind::Empty; }

    // The value as text: whole numbers in decimal, numbers in general number
    // text, flags as "True" and "False", empty as "".
    std::string Text() const;
    // The value as a whole number (text read by the leading-number rule, halves to even).
    std::int64_t AsInteger() const;
    double AsNumber() const;
    // Flags: "True" (any case) or a non-zero number.
    bool AsBoolean() const;

    const std::string* TextPtr() const { return std::get_if<std::string>(&value_); }

    bool operator==(const GridValue&) const = default;

private:
    std::variant<std::monostate, std::string, std::int64_t, double, bool> value_;
};

} // namespace vn::grid
