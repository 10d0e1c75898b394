#pragma once
// The by-reference VARIANT arguments of the surface control. The control reads
// each one in the form its method states (a whole number, a double, a string),
// whatever the value it holds; string answers are written back in place.
// Header-only so that the host and the library share one definition.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

namespace TESSELLib {

class Variant {
public:
    Variant() = default;
    Variant(int32_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(bool v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}

    // As a 32-bit whole number: doubles and number texts are rounded half to even;
    // true is -1; a text that is no number, an empty value or one out of range is 0.
    int32_t AsLong() const {
        double d = AsDouble();
        if (!std::isfinite(d)) return 0;
        d = std::nearbyint(d); // the default rounding mode rounds halves to even
        if (d < -2147483648.0 || d > 2147483647.0) return 0;
        return static_cast<int32_t>(d);
    }

    // As a double; a text is read as a C-locale number (blanks around it allowed).
    double AsDouble() const {
        if (auto p = std::get_if<int32_t>(&value_)) return *p;
        if (auto p = std::get_if<double>(&value_)) return *p;
        if (auto p = std::get_if<bool>(&value_)) return *p ? -1.0 : 0.0;
        if (auto p = std::get_if<std::string>(&value_)) return TextNumber(*p);
        return 0.0;
    }

    // As text: the string held, or the shortest text of a number.
    std::string AsString() const {
        if (auto p = std::get_if<std::string>(&value_)) return *p;
        if (auto p = std::get_if<bool>(&value_)) return *p ? "True" : "False";
        if (std::holds_alternative<std::monostate>(value_)) return {};
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, AsDouble());
        return std::string(buf, r.ptr);
    }

    // Writes a string answer into the value, replacing what it held.
    void SetString(std::string text) { value_ = std::move(text); }

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool HoldsString() const { return std::holds_alternative<std::string>(value_); }

private:
    static double TextNumber(const std::string& s) {
        const char* p = s.data();
        const char* end = p + s.size();
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p < end && *p == '+') ++p;
        double d = 0.0;
        auto r = std::from_chars(p, end, d);
        if (r.ec != std::errc()) return 0.0;
        return d;
    }

    std::variant<std::monostate, int32_t, double, bool, std::string> value_;
};

} // namespace TESSELLib
