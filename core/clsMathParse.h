#pragma once
// Arithmetic inside user texts: every math(...) in a text is replaced by its value
// ("Z=math(2*3)m" becomes "Z=6m"). Expressions have the four operators, "*" and "/"
// before "+" and "-", left to right, with parentheses anywhere and a leading "-"
// negating an operand.
//
// An evaluation that fails (division by zero, an operand starting with "+", a "-"
// with nothing after it) removes its call from the text. A fault (an operator with
// no operand after it, text that is not a number, a value out of range, a call whose
// parentheses never close) ends the whole call with false and the text as it stood.
#include <string>
#include <string_view>

class clsMathParse {
public:
    // True when the text was processed; Result then holds the text without blanks
    // and with every math(...) replaced. An empty text gives false and leaves Result.
    bool Expression(std::string_view sExpression);

    const std::string& Result() const { return result_; }

private:
    // Success flag; the value as general number text (empty for an empty text).
    bool Evaluate(std::string_view text, std::string& value);

    std::string result_;
};
