// Text formulas of point texts: each token's value, decimals, attributes,
// math(...), and the tokens that name nothing (kept, with a log line).
#include "DrawingFixture.h"

#include <gtest/gtest.h>

namespace {

class TextFormulaTest : public vn::test::DrawingFixture {
protected:
    // One KERB point with the level and remark given; the formula evaluated at it.
    std::string Evaluate(const std::string& formula, double z = 12.3456, const std::string& attributes = "") {
        Kerb();
        const int raw = Shot("101", "KERB", 1000.25, 2000.5, z, "kerb top");
        Build();
        const int row = FeatRow("101");
        if (!attributes.empty()) grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatAttribute, attributes);
        (void)raw;
        std::string label;
        const std::string text = drawing.Walk().Texts().ProcessTextFormula(row, formula, label);
        EXPECT_EQ(label, formula);
        return text;
    }
};

struct FormulaCase {
    const char* formula;
    double z;
    const char* attributes;
    const char* expected;
};

class FormulaValues : public TextFormulaTest, public testing::WithParamInterface<FormulaCase> {};

TEST_P(FormulaValues, EachTokenGivesItsValue) {
    const FormulaCase& c = GetParam();
    EXPECT_EQ(Evaluate(c.formula, c.z, c.attributes), c.expected) << c.formula;
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, FormulaValues,
    testing::Values(FormulaCase{"$P$ $Z,2$", 12.3456, "", "101 12.35"},
                    FormulaCase{"$Z$", 12.3456, "", "12.346"}, // the library's default decimals (3)
                    FormulaCase{"$Z,0$", 12.25, "", "12.25"}, FormulaCase{"$P,0$", 12.3456, "", "101"},
                    FormulaCase{"L$Z,2$", -999, "", "L"}, // no level: empty
                    FormulaCase{"$ZI$.$ZD$", 12.345, "", "12.345"},
                    FormulaCase{"$ZI$.$ZD$", 12.005, "", "12.5"}, // no leading zeros
                    FormulaCase{"$ZP,1$", 7.25, "", "7.3"},
                    FormulaCase{"$E,1$/$N,1$", 0, "", "1000.3/2000.5"},
                    FormulaCase{"$C$ $Code$ $Rem$", 0, "", "KERB KERB kerb top"},
                    FormulaCase{"G=$GIR,1$", 0, "GIR:0.75 SPR:2", "G=0.8"},
                    FormulaCase{"$NAME$", 0, "NAME:'Oak tree'", "Oak tree"},
                    FormulaCase{"math($E,0$+10)", 0, "", "1010.25"},
                    FormulaCase{"$E,2$ and $E,2$", 0, "", "1000.25 and 1000.25"},
                    FormulaCase{"cost $5", 0, "", "cost $5"})); // no closing "$": left

// A token that names nothing or is malformed keeps its text, and the log says so.
TEST_F(TextFormulaTest, TokensThatNameNothingKeepTheirTextWithALogLine) {
    struct Case {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"$GIR,1$ $P$", "$GIR,1$ 101"}, {"$Z,x$|$P$", "$Z,x$|101"}, {"$$P$", "$$P$"}, {"$LOOP$", "$LOOP$"}};
    for (const Case& c : cases) {
        StartOver();
        log.entries.clear();
        EXPECT_EQ(Evaluate(c.formula, 1, "LOOP:$LOOP$"), c.expected) << c.formula;
        EXPECT_EQ(log.entries.size(), c.expected == std::string("$LOOP$") ? 0u : 1u) << c.formula;
    }
}

TEST_F(TextFormulaTest, AnAttributeValueHoldingDollarsIsNotReadAgain) {
    EXPECT_EQ(Evaluate("[$TAG$]", 1, "TAG:$P$"), "[$P$]");
}

TEST(Dequote, RemovesOnePairOfApostrophes) {
    EXPECT_EQ(drawing::dequote("'ab'"), "ab");
    EXPECT_EQ(drawing::dequote("''"), "");
    EXPECT_EQ(drawing::dequote("'"), "'");
    EXPECT_EQ(drawing::dequote("'ab"), "'ab");
}

} // namespace
