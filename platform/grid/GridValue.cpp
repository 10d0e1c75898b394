/*
 * Reads a stored grid value as text, a number, a whole number or a flag, whatever kind it was put
 * in as. Text and AsNumber branch on the kind; AsInteger and AsBoolean handle one kind themselves
 * and leave the others to AsNumber.
 */
#include "GridValue.h"

#include "core/VbNumber.h"

namespace vn::grid {

// Every row and every cell with properties holds one: a large grid's memory
// grows with this size.
static_assert(sizeof(GridValue) <= 16, "a grid value is two words");

std::string GridValue::Text() const {
    switch (kind()) {
    case Kind::Empty:
        return {};
    case Kind::Text:
        return *TextPtr();
    case Kind::Integer:
        return std::to_string(std::get<std::int64_t>(value_));
    case Kind::Number:
        return vb::NumberText(std::get<double>(value_));
    case Kind::Boolean:
        return std::get<bool>(value_) ? "True" : "False";
    }
    return {};
}

double GridValue::AsNumber() const {
    switch (kind()) {
    case Kind::Empty:
        return 0.0;
    case Kind::Text:
        return vb::Val(*TextPtr());
    case Kind::Integer:
        return static_cast<double>(std::get<std::int64_t>(value_));
    case Kind::Number:
        return std::get<double>(value_);
    case Kind::Boolean:
        // True counts as -1, as in Visual Basic, so AsInteger gives -1 for it too.
        return std::get<bool>(value_) ? -1.0 : 0.0;
    }
    return 0.0;
}

std::int64_t GridValue::AsInteger() const {
    // Returned directly because a double cannot hold every whole number beyond 2^53.
    if (kind() == Kind::Integer) return std::get<std::int64_t>(value_);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(vb::RoundHalfEven(AsNumber()));
}

bool GridValue::AsBoolean() const {
    // Text comes first because AsNumber would miss the word: " true " and "-1" are true, "0" is
    // false.
    if (const auto* text = TextPtr())
        return vb::EqualsNoCase(vb::Trim(*text), "True") || vb::Val(*text) != 0.0;
    return AsNumber() != 0.0;
}

} // namespace vn::grid
