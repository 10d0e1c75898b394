// The pole-and-line export: the record class's columns, the table of poles and
// their spans' details, and the whole file compared with one written by hand.
#include "ExportFixture.h"
#include "exchange/clsOptimal.h"
#include "exchange/frmOptimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using vn::exchange::clsOptimal;
using vn::exchange::frmOptimal;
using vn::exchange::OptimalRoad;

std::string ReadData(const std::string& name) {
    std::ifstream in(vn::test::ExchangeData(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A straight road due east from (0, 0), 100 m long: chainage is x, the offset
// -y (positive to the right); beyond the ends the tangent is extended.
OptimalRoad StraightRoad(bool* generated = nullptr, bool loaded = true) {
    OptimalRoad road;
    road.isHzLoaded = [loaded, generated] { return loaded || (generated && *generated); };
    road.chainageOffset = [](double x, double y, double& c, double& o, bool extendEnds) {
        if ((x < 0 || x > 100) && !extendEnds) return false;
        c = x;
        o = -y;
        return x >= 0 && x <= 100;
    };
    road.generateFromPolyline = [generated](const std::string& handle) {
        if (generated) *generated = handle == "1F";
        return handle == "1F";
    };
    return road;
}

class OptimalExportTest : public vn::test::ExportFixture {
protected:
    // Poles P1, P2, P3 at chainages 0, 50 and 100; details in both spans, one
    // before the first pole and one beyond the last.
    void LineSurvey(const std::string& thirdPole = "100,0,12") {
        const int p1 = AddRaw("", {{"5", "P1"}, {"4", "LINE"}, {"373839", "0,0,10"}, {"51", "05-Mar-2009"}});
        const int p2 = AddRaw("", {{"5", "P2"}, {"4", "LINE"}, {"373839", "50,0,11"}});
        const int p3 = AddRaw("", {{"5", "P3"}, {"4", "LINE"}, {"373839", thirdPole}});
        const int hedge5 = AddRaw("", {{"5", "5"}, {"4", "HEDGE"}, {"373839", "20,0.8,10.2"}});
        const int hedge6 = AddRaw("", {{"5", "6"}, {"4", "HEDGE"}, {"373839", "30,1.5,10.5"}});
        const int tree = AddRaw("", {{"5", "7"}, {"4", "TREE"}, {"373839", "60,-0.8,10.000"}});
        const int before = AddRaw("", {{"5", "8"}, {"4", "TREE"}, {"373839", "-5,0,10"}});
        const int beyond = AddRaw("", {{"5", "9"}, {"4", "TREE"}, {"373839", "120,0,10"}});
        const int gate = AddRaw("", {{"5", "10"}, {"4", "GATE"}, {"373839", "80,0,9"}});
        AddString("LINE", "1", true);
        grids.gridFeat.VSFlexgrid().SetTextMatrix(grids.gridFeat.Rows() - 1,
                                                  grids.gridFeat.Columns().Index("Handle"), "1F");
        for (int row : {p1, p2, p3}) AddPoint(grids.gridRAW.TextMatrix(row, grids.rcol("5", false)), row);
        AddString("HEDGE", "1", true);
        AddPoint("5", hedge5);
        AddPoint("6", hedge6);
        AddString("TREE", "P", true);
        AddPoint("7", tree);
        grids.gridFeat.VSFlexgrid().SetTextMatrix(grids.gridFeat.Rows() - 1,
                                                  grids.gridFeat.Columns().Index("Attribute"), "Height:4.5");
        AddPoint("8", before);
        AddPoint("9", beyond);
        AddString("GATE", "P", true);
        AddPoint("10", gate);
    }
};

TEST_F(OptimalExportTest, FileMatchesTheOneWrittenByHand) {
    LineSurvey();
    frmOptimal exported(grids, StraightRoad());
    exported.Form_Load();
    ASSERT_TRUE(exported.btnSave_Click(Out("line.dat")));
    EXPECT_EQ(vn::test::TempAppFolder::read(Out("line.dat")), ReadData("optimal-line.dat"));

    // The table: poles with their spans' details in chainage order; the details
    // before the first pole and beyond the last left out.
    std::vector<std::string> ids;
    for (const auto& row : exported.grd) ids.push_back(std::to_string(row.level) + row.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"0P1", "15", "16", "0P2", "17", "110", "0P3"}));
    EXPECT_EQ(exported.grd[2].offset, "1.500");
}

TEST_F(OptimalExportTest, TheAlignmentIsBuiltFromTheFirstLineStringWhenNoneIsLoaded) {
    LineSurvey();
    bool generated = false;
    frmOptimal exported(grids, StraightRoad(&generated, false));
    exported.Form_Load();
    EXPECT_TRUE(generated);
    EXPECT_EQ(exported.grd.size(), 7u);

    // Without an alignment nothing is loaded or created.
    frmOptimal none(grids, StraightRoad(nullptr, false));
    none.Form_Load();
    EXPECT_TRUE(none.grd.empty());
    EXPECT_EQ(none.txt, "");
}

TEST_F(OptimalExportTest, UntickedPolesKeepTheirLineButLoseTheirDetails) {
    LineSurvey();
    frmOptimal exported(grids, StraightRoad());
    exported.Form_Load();
    exported.SetUse(0, false); // P1
    exported.SetUse(5, false); // detail 10 of P2
    EXPECT_TRUE(exported.IsItalic(1));
    EXPECT_FALSE(exported.IsItalic(4));
    exported.btnCreateOptimal_Click();
    EXPECT_EQ(exported.txt.find("HEDGE"), std::string::npos);
    EXPECT_EQ(exported.txt.find("GATE"), std::string::npos);
    EXPECT_NE(exported.txt.find("   1POLE      1 111"), std::string::npos);
    EXPECT_NE(exported.txt.find("   7TREE"), std::string::npos);
}

TEST_F(OptimalExportTest, SpanLineGivesTheDeflectionAtABend) {
    LineSurvey("100,10,12");
    frmOptimal exported(grids, StraightRoad());
    exported.Form_Load();
    const double deflection = M_PI / 2 - std::atan2(50.0, 10.0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "2       P2 TO P3   2%10.7f\r\n", deflection);
    EXPECT_NE(exported.txt.find(expected), std::string::npos) << exported.txt;
}

TEST_F(OptimalExportTest, OnePoleIsWrittenTwiceWithItsDetails) {
    const int pole = AddRaw("", {{"5", "1234"}, {"4", "LINE"}, {"373839", "10,0,5"}});
    const int gate = AddRaw("", {{"5", "1235"}, {"4", "GATE"}, {"373839", "50,2,6"}});
    AddString("LINE", "1", true);
    AddPoint("1234", pole);
    AddString("GATE", "P", true);
    AddPoint("1235", gate);
    frmOptimal exported(grids, StraightRoad());
    exported.Form_Load();
    // A detail at or beyond the last row's chainage is left out.
    ASSERT_EQ(exported.grd.size(), 1u);
    const std::string body = exported.txt.substr(exported.txt.find("*03"));
    EXPECT_EQ(body.substr(0, 5 + 2 * 78),
              "*03\r\n" + std::string("1234POLE      1 111    10.000   0.000   5.000LINE") +
                  std::string(27, ' ') + "\r\n" + "1234POLE      1 711    10.000   0.000   5.000" +
                  std::string(31, ' ') + "\r\n");
    EXPECT_EQ(body.substr(5 + 2 * 78), "*05\r\n*99\r\n");
}

// An erased pole and an erased detail (their raw rows in italics) are in no
// record: the line's second pole is P3.
TEST_F(OptimalExportTest, ErasedShotsAreLeftOut) {
    LineSurvey();
    for (int raw = 1; raw < grids.gridRAW.Rows(); ++raw)
        if (const std::string id = grids.gridRAW.TextMatrix(raw, grids.rcol("5", false));
            id == "P2" || id == "7")
            GridRows::SetItalic(grids.gridRAW, raw, true);
    frmOptimal exported(grids, StraightRoad());
    exported.Form_Load();
    for (const auto& row : exported.grd)
        EXPECT_TRUE(row.id != "P2" && row.id != "7") << row.id << " was erased";
    EXPECT_EQ(exported.txt.find("   7TREE"), std::string::npos) << exported.txt;
    EXPECT_NE(exported.txt.find("   3POLE      2 111   100.000"), std::string::npos) << exported.txt;
}

// A shot without a level (none, or the survey's mark -999) has its level
// field blank, in its record and in the top-level record of its height.
TEST_F(OptimalExportTest, AShotWithoutALevelIsWrittenWithoutOne) {
    LineSurvey();
    for (int raw = 1; raw < grids.gridRAW.Rows(); ++raw) {
        const std::string id = grids.gridRAW.TextMatrix(raw, grids.rcol("5", false));
        const int xyz = grids.rcol("373839", false);
        if (id == "6") grids.gridRAW.SetTextMatrix(raw, xyz, "30,1.5,");
        if (id == "7") grids.gridRAW.SetTextMatrix(raw, xyz, "60,-0.8,-999.000");
    }
    frmOptimal exported(grids, StraightRoad());
    exported.Form_Load();
    ASSERT_TRUE(exported.btnSave_Click(Out("line.dat")));
    const std::string text = vn::test::TempAppFolder::read(Out("line.dat"));
    EXPECT_EQ(text.find("-999"), std::string::npos) << text;
    for (const char* record : {"   6HEDGE", "   7TREE"}) {
        std::size_t at = text.find(record);
        ASSERT_NE(at, std::string::npos) << record << text;
        for (; at != std::string::npos && at + 45 <= text.size(); at = text.find(record, at + 1))
            EXPECT_EQ(text.substr(at + 37, 8), std::string(8, ' ')) << text.substr(at, 76);
    }
}

TEST(OptimalRecord, FieldsAreCutToTheirColumns) {
    clsOptimal record;
    record.Reset();
    record.PointNum("P12");
    record.FeatureName("POLE");
    EXPECT_EQ(record.pointNum, 12);
    EXPECT_EQ(record.featureName, "POLE");
    EXPECT_EQ(record.remarks, "P");

    record.Reset();
    EXPECT_EQ(record.pointNum, 13); // counts on from the last number
    record.FeatureName("fencepost,12,a remark longer than twenty,55.5,pasture and more");
    record.chainage = 1234567.891;
    record.Offset(-1.5);
    const std::string line = record.DwyLine();
    EXPECT_EQ(line, "  13FENCEPOS 12 112234567.891  -1.500  55.500a remark longer thanpasture and");
    EXPECT_EQ(line.size(), 76u);

    // An empty name is a pole on the line.
    record.Reset();
    record.Offset(3);
    EXPECT_EQ(record.DwyLine().substr(4, 16), "POL       0 111 ");
}

TEST(OptimalRecord, UnreadableNumbersStopTheRecord) {
    for (const char* id : {"P1-2", "99999", "1.2.3"}) {
        clsOptimal record;
        EXPECT_THROW(record.PointNum(id), std::invalid_argument) << id;
    }
    clsOptimal record;
    EXPECT_THROW(record.FeatureName("TREE,two"), std::invalid_argument);
    EXPECT_THROW(record.FeatureName("TREE,2,,high"), std::invalid_argument);
    EXPECT_THROW(record.ProcessAttributeString("Height:tall"), std::invalid_argument);
}

} // namespace
