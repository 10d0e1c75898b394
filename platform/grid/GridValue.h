#pragma once
// The value kept as cell data and row data: empty, text, whole number, number or
// flag. Grids show and store text; this keeps what a caller put in so that the
// version stamp stays a number and a file path stays text across a save and load.
//
// A value is two words: its text, the rarest kind, is held on the heap, so that
// every row and every cell with properties (a million of each in a large import)
// carries a small value rather than a whole string.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace vn::grid {

class GridValue {
public:
    enum class Kind : std::uint8_t { Empty = 0, Text = 1, Integer = 2, Number = 3, Boolean = 4 };

    GridValue() = default;
    GridValue(std::string text) : value_(HeldText(std::move(text))) {}
    GridValue(std::string_view text) : value_(HeldText(std::string(text))) {}
    GridValue(const char* text) : value_(HeldText(std::string(text))) {}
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

    const std::string* TextPtr() const {
        const HeldText* held = std::get_if<HeldText>(&value_);
        return held ? &held->get() : nullptr;
    }

    bool operator==(const GridValue&) const = default;

private:
    // Text on the heap, copied deep and compared by its characters. A value
    // moved from reads as empty text, as a moved-from string does.
    struct HeldText {
        std::unique_ptr<std::string> text;
        explicit HeldText(std::string t) : text(std::make_unique<std::string>(std::move(t))) {}
        HeldText(const HeldText& other) : text(std::make_unique<std::string>(other.get())) {}
        HeldText(HeldText&&) noexcept = default;
        HeldText& operator=(const HeldText& other) {
            if (this != &other) text = std::make_unique<std::string>(other.get());
            return *this;
        }
        HeldText& operator=(HeldText&&) noexcept = default;
        const std::string& get() const {
            static const std::string empty;
            return text ? *text : empty;
        }
        bool operator==(const HeldText& other) const { return get() == other.get(); }
    };
    std::variant<std::monostate, HeldText, std::int64_t, double, bool> value_;
};

} // namespace vn::grid
