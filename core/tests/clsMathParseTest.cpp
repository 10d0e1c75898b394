/*
 * Feeds texts to clsMathParse and compares both the returned flag and the text left in Result.
 * Most tests are tables run through one checking loop that builds a new parser for each row, so
 * nothing carries over between rows. The tests on deep nesting, blank text and the debug flag
 * drive a parser themselves, because they need a generated text, two calls on one object or a
 * switch that outlives the parser.
 */
#include "core/clsMathParse.h"

#include <gtest/gtest.h>

#include "core/VnError.h"

namespace {

struct Case {
    const char* text;
    // The expected return of Expression. A false row still has a result to compare, since a fault
    // leaves text in Result too.
    bool ok;
    const char* result;
};

// Takes a half-open range. The checks are EXPECT, so one bad row does not hide the rows after it,
// and the row's text labels the failure.
void Check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        clsMathParse parser;
        EXPECT_EQ(parser.Expression(c->text), c->ok) << c->text;
        EXPECT_EQ(parser.Result(), c->result) << c->text;
    }
}

// Operators of equal rank group from the left: 10-4-3 is (10-4)-3 = 3, where grouping from the
// right would give 9. Likewise 8/4/2 is 1, not 4.
TEST(clsMathParse, OrdinaryPrecedenceAndLeftToRightGrouping) {
    const Case cases[] = {
        {"math(10-4-3)", true, "3"},
        {"math(8/4/2)", true, "1"},
        {"math(2*3+4)", true, "10"},
        {"math(1+2/4)", true, "1.5"},
        {"math(-5+3)", true, "-2"},
        {"math(2+3*4-6/2)", true, "11"},
        {"math(100-10*2-5)", true, "75"},
        {"math(2*(3+4))", true, "14"},
        {"math((1+2)*(3+4))", true, "21"},
        {"math((1+2)*(3/4))", true, "2.25"},
        {"math(-(2+3)*2)", true, "-10"},
        {"math(2*-3)", true, "-6"},
        {"math(2--3)", true, "5"},
        {"math(2+-3)", true, "-1"},
        {"math(1/3)", true, "0.333333333333333"},
        {"math(0.00001*2)", true, "2E-05"},
        {"math(2E-05*2)", true, "4E-05"},
        {"math(((7)))", true, "7"},
    };
    Check(std::begin(cases), std::end(cases));
}

TEST(clsMathParse, CallsAreReplacedAndTheTextAroundThemKeepsItsBlanks) {
    const Case cases[] = {
        {"Z = math(2*3) m", true, "Z = 6 m"},
        {"a math(1+1) b math(2*2)", true, "a 2 b 4"},
        {"no call here", true, "no call here"},
        {"  lead and trail  ", true, "  lead and trail  "},
        {"math(math(1+1)*3)", false, "math(math(1+1)*3)"}, // an inner call is not a number
        {"L=math( 12.5 * 2 )", true, "L=25"},              // blanks inside a call do not matter
        {"math( - 5 + 3 )", true, "-2"},
        {"math()x", true, "x"},
    };
    Check(std::begin(cases), std::end(cases));
}

// Here the call vanishes but Expression still returns true. The blanks on both sides of it stay,
// so "a math(1/0) b" ends with two blanks between a and b.
TEST(clsMathParse, FailedEvaluationRemovesTheCall) {
    const Case cases[] = {
        {"a math(1/0) b", true, "a  b"}, {"math(+5)", true, ""},   {"math(5-)", true, ""},
        {"x math(2*+3)", true, "x "},    {"math(-5)", true, "-5"}, {"math(1/(2-2))+1", true, "+1"},
    };
    Check(std::begin(cases), std::end(cases));
}

// On a fault the failing call stays as it was written and the return is false.
TEST(clsMathParse, FaultsEndTheCallWithFalse) {
    const Case cases[] = {
        {"math(5+)", false, "math(5+)"},
        {"math(5*)", false, "math(5*)"},
        {"math(5/)", false, "math(5/)"},
        {"math(abc)", false, "math(abc)"},
        {"math(1.2.3)", false, "math(1.2.3)"},
        {"math(2(3))", false, "math(2(3))"},
        {"math(1E308*10)", false, "math(1E308*10)"},
        {"math(2)math(1+", false, "2math(1+"},   // no ")" at all: earlier calls stay replaced
        {"math((1+2) x", false, "math((1+2) x"}, // parentheses never close
        {"math(()+1)", false, "math(()+1)"},
    };
    Check(std::begin(cases), std::end(cases));
}

// The two depths bracket the nesting limit: 50 levels must still evaluate, while 100000 must come
// back as false instead of exhausting the stack.
TEST(clsMathParse, DeepNestingIsAFaultNotACrash) {
    clsMathParse parser;
    const std::string deep = "math(" + std::string(100000, '(') + "1" + std::string(100000, ')') + ")";
    EXPECT_FALSE(parser.Expression(deep));
    const std::string fine = "math(" + std::string(50, '(') + "1" + std::string(50, ')') + ")";
    EXPECT_TRUE(parser.Expression(fine));
    EXPECT_EQ(parser.Result(), "1");
}

TEST(clsMathParse, EmptyTextKeepsThePreviousResult) {
    clsMathParse parser;
    EXPECT_EQ(parser.Result(), "");
    ASSERT_TRUE(parser.Expression("math(1+1)"));
    EXPECT_FALSE(parser.Expression("   "));
    EXPECT_EQ(parser.Result(), "2");
}

// With the flag on, the fault is thrown instead of becoming a false return. The flag must be reset
// at the end, or later tests that expect false would get an exception.
TEST(clsMathParse, DebugFlagLetsTheFaultThrough) {
    vn::SetDebugFlag(true);
    clsMathParse parser;
    EXPECT_ANY_THROW(parser.Expression("math(5+)"));
    vn::SetDebugFlag(false);
}

} // namespace
