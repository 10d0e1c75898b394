// The feature tree built from coded shots: strings, their marks and points, the
// closing rules, stations, and the attribute lines written for the points.
#include <gtest/gtest.h>

#include "RawGridFixture.h"

namespace vn::test {
namespace {

class FeatureTreeTest : public RawGridFixture {
protected:
    FeatureTreeTest() {
        Feature("CL", "1", {{3, "1"}});
        Code("CL", "CL");
        Code("CL", "CLG", {{2, "2"}});
        Code("CL", "CLW", {{5, "2"}});
        Feature("TREE", "0", {{3, "1"}});
        Code("TREE", "TREE");
        Feature("FRAME", "1");
        Code("FRAME", "FR", {{5, "19"}});
        Feature("SIGN", "0");
        Code("SIGN", "SG", {{5, "10"}});
        Feature("RAIL", "1");
        Code("RAIL", "GT", {{5, "18"}});
        lib.gridLib.SetTextMatrix(lib.Table().Find("STATION"), 2, "0");
        grids.rcol("6", true);
    }
    int Shot(const std::string& id, const std::string& code, const std::string& height = "") {
        return Raw("", {{"5", id}, {"4", code}, {"6", height}});
    }
    // "<text>|<mark>|<points>" for every string row, in tree order.
    std::string Strings() {
        std::string out;
        const OrlithGrid& f = grids.gridFeat;
        for (int row = 1; row < f.Rows(); ++row) {
            if (f.RowOutlineLevel(row) != 2) continue;
            out += f.TextMatrix(row, 0) + "|" + f.TextMatrix(row, FieldOrder.FeatModel2) + "|";
            for (int p = row + 1; p < f.Rows() && f.RowOutlineLevel(p) == 3; ++p)
                out += f.TextMatrix(p, 0) + ",";
            out += " ";
        }
        return out;
    }
    int PointRow(const std::string& id) {
        for (int row = 1; row < grids.gridFeat.Rows(); ++row)
            if (grids.gridFeat.RowOutlineLevel(row) == 3 && grids.gridFeat.TextMatrix(row, 0) == id)
                return row;
        return -1;
    }
    std::string Attr(const std::string& id) {
        return grids.gridFeat.TextMatrix(PointRow(id), FieldOrder.FeatAttribute);
    }
};

TEST_F(FeatureTreeTest, StartContinueEnd) {
    Shot("1", "CL1+"), Shot("2", "CL1"), Shot("3", "CL1-");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Strings(), "CL|1!|1,2,3, ");
    EXPECT_EQ(grids.gridFeat.TextMatrix(1, 0), "CL Features");
    EXPECT_EQ(grids.mkStringId(PointRow("2"), false), "CL#1");
    EXPECT_EQ(grids.mkStringId(2, true), "CL#2");
    EXPECT_EQ(shell.undoSwitches, (std::vector<bool>{false, true}));
}

TEST_F(FeatureTreeTest, LeadingSeparatorEndsTheStringAndUncodedShotsJoin) {
    Shot("1", "CL1"), Shot("2", ""), Shot("3", ",TREE");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Strings(), "CL|1!|1,2,3, TREE|P|3, ");
}

TEST_F(FeatureTreeTest, AStartOnAnOpenNumberBeginsANewString) {
    Shot("1", "CL1"), Shot("2", "CL1"), Shot("3", "CL1+"), Shot("4", "CL1");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Strings(), "CL|1!|1,2, CL|1*|3,4, ");
}

TEST_F(FeatureTreeTest, ClosingRules) {
    Shot("1", "CLG1"), Shot("2", "CL1");
    for (int i = 0; i < 5; ++i) Shot("F" + std::to_string(i), "FR1 side " + std::to_string(i));
    for (int i = 0; i < 4; ++i) Shot("S" + std::to_string(i), "SG");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Strings(), "CL|1!|1, CL|1*|2, FRAME|1}|F0,F1,F2,F3, FRAME|1*|F4, SIGN|P|S0,S1, SIGN|P|S2,S3, ");
}

TEST_F(FeatureTreeTest, StationsOnceAndTheirShots) {
    Raw("SETUP", {{"5", "A"}});
    Raw("CONTROL", {{"5", "A"}});
    Raw("CONTROL", {{"5", "B"}});
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Strings(), "STATION|P|A,B, ");
}

TEST_F(FeatureTreeTest, HighTargetHeightsLeaveTheSurfaceModel) {
    Shot("1", "CL1", "1.5"), Shot("2", "CL1", "99"), Shot("3", "CL1"), Shot("4", "CL1", "2");
    grids.CreateFeatureGrid(true);
    std::string models;
    for (const char* id : {"1", "2", "3", "4"})
        models += grids.gridFeat.TextMatrix(PointRow(id), FieldOrder.FeatModel);
    EXPECT_EQ(models, "1001");
}

TEST_F(FeatureTreeTest, NoLiveShotsGiveTheHeaderOnly) {
    Raw("DATA", {});
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(grids.gridFeat.Rows(), 1);
}

TEST_F(FeatureTreeTest, AttributeLines) {
    Shot("1", "CL1 L0.5"), Shot("2", "CLW2 2 0.5"), Shot("3", "CL3");
    grids.rcol("91", true);
    grids.gridRAW.SetTextMatrix(3, grids.rcol("91", false), "a b");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Attr("1"), "ADJLR:-0.5");
    EXPECT_EQ(Attr("2"), "GIR:0.5 SPR:2");
    EXPECT_EQ(Attr("3"), "DIM1:'a b'");
}

// The rail rows of a method-18 shot are removed after the walk, and every raw
// reference still names its own shot.
TEST_F(FeatureTreeTest, RailRowsAreRemovedWithTheReferencesShifted) {
    Shot("1", "CL1"), Shot("7", "GT1"), Shot("7LRAIL", "CL1"), Shot("7RRAIL", "CL1"), Shot("9", "CL1");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(grids.gridRAW.Rows(), 4);
    for (int row = 1; row < grids.gridFeat.Rows(); ++row) {
        if (grids.gridFeat.RowOutlineLevel(row) != 3) continue;
        int raw = std::stoi(grids.gridFeat.TextMatrix(row, FieldOrder.FeatRaw));
        EXPECT_EQ(RawCell(raw, "5"), grids.gridFeat.TextMatrix(row, 0));
    }
}

} // namespace
} // namespace vn::test
