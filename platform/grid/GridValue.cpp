#include "GridValue.h"

#include "VbNumber.h"

namespace vn::grid {

std::string GridValue::Text() const {
    switch (kind()) {
    case Kind::Empty:
        return {};
    case Kind::Text:
        return *text_;
    case Kind::Integer:
        return std::to_string(integer_);
    case Kind::Number:
        return vb::NumberText(number_);
    case Kind::Boolean:
        return flag_ ? "True" : "False";
    }
    return {};
}

double GridValue::AsNumber() const {
    switch (kind()) {
    case Kind::Empty:
        return 0.0;
    case Kind::Text:
        return vb::Val(*text_);
    case Kind::Integer:
        return static_cast<double>(integer_);
    case Kind::Number:
        return number_;
    case Kind::Boolean:
        return flag_ ? -1.0 : 0.0;
    }
    return 0.0;
}

std::int64_t GridValue::AsInteger() const {
    if (kind() == Kind::Integer) return integer_;
    return static_cast<std::int64_t>(vb::RoundHalfEven(AsNumber()));
}

bool GridValue::operator==(const GridValue& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
    case Kind::Empty:
        return true;
    case Kind::Text:
        return *text_ == *other.text_;
    case Kind::Integer:
        return integer_ == other.integer_;
    case Kind::Number:
        return number_ == other.number_; // NaN differs from itself
    case Kind::Boolean:
        return flag_ == other.flag_;
    }
    return false;
}

bool GridValue::AsBoolean() const {
    if (const auto* text = TextPtr())
        return vb::EqualsNoCase(vb::Trim(*text), "True") || vb::Val(*text) != 0.0;
    return AsNumber() != 0.0;
}

} // namespace vn::grid
