#pragma once
// The value kept as cell data and row data: empty, text, whole number, number or
// flag. Grids show and store text; this keeps what a caller put in so that the
// version stamp stays a number and a file path stays text across a save and load.
#include <cstdint>
#include <string>
#include <string_view>

namespace vn::grid {

class GridValue {
public:
    enum class Kind : std::uint8_t { Empty = 0, Text = 1, Integer = 2, Number = 3, Boolean = 4 };

    GridValue() = default;
    GridValue(std::string text) : kind_(Kind::Text) { text_ = new std::string(std::move(text)); }
    GridValue(std::string_view text) : GridValue(std::string(text)) {}
    GridValue(const char* text) : GridValue(std::string(text)) {}
    GridValue(int number) : GridValue(std::int64_t{number}) {}
    GridValue(std::int64_t number) : kind_(Kind::Integer) { integer_ = number; }
    GridValue(double number) : kind_(Kind::Number) { number_ = number; }
    GridValue(bool flag) : kind_(Kind::Boolean) { flag_ = flag; }
    GridValue(const GridValue& other) : kind_(other.kind_) { copyPayload(other); }
    GridValue(GridValue&& other) noexcept : kind_(other.kind_), bits_(other.bits_) {
        other.kind_ = Kind::Empty;
    }
    GridValue& operator=(const GridValue& other) {
        if (this != &other) *this = GridValue(other);
        return *this;
    }
    GridValue& operator=(GridValue&& other) noexcept {
        if (this == &other) return *this;
        release();
        kind_ = other.kind_;
        bits_ = other.bits_;
        other.kind_ = Kind::Empty;
        return *this;
    }
    ~GridValue() { release(); }

    Kind kind() const { return kind_; }
    bool IsEmpty() const { return kind() == Kind::Empty; }

    // The value as text: whole numbers in decimal, numbers in general number
    // text, flags as "True" and "False", empty as "".
    std::string Text() const;
    // The value as a whole number (text read by the leading-number rule, halves to even).
    std::int64_t AsInteger() const;
    double AsNumber() const;
    // Flags: "True" (any case) or a non-zero number.
    bool AsBoolean() const;

    const std::string* TextPtr() const { return kind_ == Kind::Text ? text_ : nullptr; }

    bool operator==(const GridValue& other) const;

private:
    void copyPayload(const GridValue& other) {
        if (kind_ == Kind::Text)
            text_ = new std::string(*other.text_);
        else
            bits_ = other.bits_;
    }
    void release() {
        if (kind_ == Kind::Text) delete text_;
    }

    // Sixteen bytes: every row and every cell with properties holds one, and a
    // text value (rare in bulk) lives on the heap rather than widening them all.
    Kind kind_ = Kind::Empty;
    union {
        std::string* text_;
        std::int64_t integer_;
        double number_;
        bool flag_;
        std::uint64_t bits_ = 0;
    };
};

} // namespace vn::grid
