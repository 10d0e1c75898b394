#include "clsMathParse.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "QivText.h"
#include "VbNumber.h"
#include "VnError.h"

namespace {

// A fault ends the whole Expression call with false.
struct ExpressionFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Repeats the sign folding until none is left: "+-" and "-+" become "-", "--" becomes "+".
std::string FoldSigns(std::string text) {
    while (text.find("--") != std::string::npos || text.find("+-") != std::string::npos ||
           text.find("-+") != std::string::npos) {
        text = Qivutils::ReplaceAll(text, "+-", "-");
        text = Qivutils::ReplaceAll(text, "-+", "-");
        text = Qivutils::ReplaceAll(text, "--", "+");
    }
    return text;
}

// Recursive descent over the call's blank-free, sign-folded text. nullopt is an evaluation
// that fails (the call is removed); a fault throws ExpressionFault.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<double> Whole() {
        auto value = Sum();
        if (value && pos_ != text_.size()) throw ExpressionFault("unexpected text in expression");
        return value;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    static double Checked(double value) {
        if (!std::isfinite(value)) throw ExpressionFault("value out of range");
        return value;
    }

    std::optional<double> Sum() {
        auto left = Product();
        while (left && (Peek() == '+' || Peek() == '-')) {
            char op = text_[pos_++];
            if (op == '-' && AtEnd()) return std::nullopt; // a trailing "-" only fails
            auto right = Product();
            if (!right) return std::nullopt;
            left = Checked(op == '+' ? *left + *right : *left - *right);
        }
        return left;
    }

    std::optional<double> Product() {
        auto left = Operand();
        while (left && (Peek() == '*' || Peek() == '/')) {
            char op = text_[pos_++];
            auto right = Operand();
            if (!right) return std::nullopt;
            if (op == '/' && *right == 0) return std::nullopt;
            left = Checked(op == '*' ? *left * *right : *left / *right);
        }
        return left;
    }

    std::optional<double> Operand() {
        switch (Peek()) {
        case '\0':
            throw ExpressionFault("operand missing");
        case '+':
        case '*':
        case '/':
            return std::nullopt; // an operand cannot start with these
        case '-': {
            ++pos_;
            if (AtEnd()) return std::nullopt;
            if (++depth_ > kMaxDepth) throw ExpressionFault("signs nested too deeply");
            auto value = Operand();
            --depth_;
            if (value) *value = -*value;
            return value;
        }
        case '(': {
            ++pos_;
            if (++depth_ > kMaxDepth) throw ExpressionFault("parentheses nested too deeply");
            auto value = Sum();
            --depth_;
            if (!value) return value;
            if (Peek() != ')') throw ExpressionFault("parenthesis not closed");
            ++pos_;
            return value;
        }
        default:
            return Number();
        }
    }

    // Digits with at most one ".", and an optional exponent ("E", a sign, digits).
    double Number() {
        size_t start = pos_;
        auto digits = [&] {
            while (!AtEnd() && ((Peek() >= '0' && Peek() <= '9') || Peek() == '.')) ++pos_;
        };
        digits();
        if ((Peek() == 'E' || Peek() == 'e') && pos_ > start) {
            size_t mark = pos_++;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            size_t exponentDigits = pos_;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++pos_;
            if (pos_ == exponentDigits) pos_ = mark; // not an exponent after all
        }
        auto value = vb::ParseNumber(text_.substr(start, pos_ - start));
        if (!value) throw ExpressionFault("not a number");
        return Checked(*value);
    }

    static constexpr int kMaxDepth = 200; // deeper nesting is refused rather than exhausting the stack

    std::string_view text_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// Index of the ")" matching an opening parenthesis, scanning from `from` at depth 1.
std::optional<size_t> MatchingParenthesis(std::string_view text, size_t from) {
    int depth = 1;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i;
    }
    return std::nullopt;
}

std::string WithoutBlanks(std::string_view text) {
    std::string result;
    for (char c : text)
        if (c != ' ') result += c;
    return result;
}

} // namespace

bool clsMathParse::Evaluate(std::string_view text, std::string& value) {
    value.clear();
    if (text.empty()) return true;
    std::string folded = FoldSigns(std::string(text));
    auto number = Parser(folded).Whole();
    if (!number) return false;
    value = vb::NumberText(*number);
    return true;
}

// Blanks are removed inside each call only: the text around the calls (a label's
// words and spacing) is kept as written.
bool clsMathParse::Expression(std::string_view sExpression) {
    if (WithoutBlanks(sExpression).empty()) return false;
    std::string text(sExpression);
    static constexpr std::string_view kCall = "math(";
    auto fail = [&] {
        result_ = text;
        return false;
    };
    auto run = [&] {
        for (size_t p = text.find(kCall); p != std::string::npos; p = text.find(kCall)) {
            const size_t inner = p + kCall.size();
            auto close = MatchingParenthesis(text, inner);
            if (!close) return fail();
            std::string value;
            if (Evaluate(WithoutBlanks(std::string_view(text).substr(inner, *close - inner)), value))
                text.replace(p, *close + 1 - p, value);
            else
                text.erase(p, *close + 1 - p);
        }
        result_ = text;
        return true;
    };
    if (vn::DebugFlag()) return run();
    try {
        return run();
    } catch (const ExpressionFault&) {
        return fail();
    }
}
