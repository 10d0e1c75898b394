// The alignment queries over a recording stand-in of the road control: which
// control calls each query makes, what it does with "no answer", and the
// answers read from the horizontal grid itself.
#include "tools/roads/RoadQueries.h"
#include "RoadFixture.h"

#include <gtest/gtest.h>

namespace vn::roads {
namespace {

// Answers fixed values, or leaves its outputs untouched (no element files) when silent.
class RecordingRoads final : public ROADSLib::_DRoads {
public:
    void ReadFRG(const std::string&, const std::string&) override { calls.push_back("ReadFRG"); }
    void convertToChOff(const std::string&, double&, double&, double& ch, double& off) override {
        calls.push_back("convertToChOff");
        if (!silent) ch = 12.5, off = -3;
    }
    void GenerateXsec(const std::string&, double&) override {}
    void convertToXY(const std::string&, double&, double&, double& x, double& y) override {
        calls.push_back("convertToXY");
        if (!silent) x = 10, y = 20;
    }
    void GetCodesOffdz(const std::string&, const std::string&, double&, double&, double&) override {}
    void convertToBrg(const std::string&, double&, double& b) override {
        calls.push_back("convertToBrg"), b = 1.5;
    }
    void convertToLEV(const std::string&, double&, double& z) override {
        calls.push_back("convertToLEV");
        if (!silent) z = level;
    }
    void convertToGrad(const std::string&, double&, double& g) override {
        calls.push_back("convertToGrad"), g = 0.02;
    }
    void GeometryDetails(const std::string&, double&, double&) override {}
    void convertChOffToZ(const std::string&, double&, double&, double&, std::string&) override {}
    void SetTempFolder(const std::string&) override {}
    void SetInfoBox(ROADSLib::InfoBoxCallback) override {}

    std::vector<std::string> calls;
    bool silent = false;
    double level = 55.5;
};

struct Queries : ::testing::Test {
    Queries() { queries.SetControl(&control); }
    RoadGrids grids;
    RecordingRoads control;
    RoadQueries queries{grids.gridHRZ, [] { return std::string("/w/ROADS.$$$/MANUAL.FRG"); }};
};

TEST_F(Queries, QuickGetXYAsksOnlyForWhatIsWanted) {
    double x = 0, y = 0, z = kNotWanted, b = kNotWanted;
    EXPECT_TRUE(queries.QuickGetXY(5, 0, x, y, z, b));
    EXPECT_EQ(control.calls, std::vector<std::string>{"convertToXY"});
    EXPECT_EQ(z, kNotWanted);
    z = 0, b = 0;
    control.calls.clear();
    EXPECT_TRUE(queries.QuickGetXY(5, 0, x, y, z, b));
    EXPECT_EQ(control.calls, (std::vector<std::string>{"convertToXY", "convertToBrg", "convertToLEV"}));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(b, 1.5);
    EXPECT_EQ(z, 55.5);
    // No answer: nothing is set.
    control.silent = true;
    x = y = 7;
    EXPECT_FALSE(queries.QuickGetXY(5, 0, x, y, z, b));
    EXPECT_EQ(x, 7);
}

TEST_F(Queries, QuickGetVRTFailsOnlyWhereTheLevelIsMinusOne) {
    double z = 3, gradient = kNotWanted;
    EXPECT_TRUE(queries.QuickGetVRT(5, z, gradient));
    EXPECT_EQ(control.calls, std::vector<std::string>{"convertToLEV"});
    gradient = 0;
    EXPECT_TRUE(queries.QuickGetVRT(5, z, gradient));
    EXPECT_EQ(gradient, 0.02);
    control.level = -1; // past the end of a vertical alignment closed by the writer
    z = 3;
    EXPECT_FALSE(queries.QuickGetVRT(5, z, gradient));
    EXPECT_EQ(z, 3);
}

TEST_F(Queries, QuickGetChnOffGivesTheLevelWhenWantedAndProjectsBeyondTheEndsOnlyWhenAsked) {
    double c = 0, o = 0, z = 0;
    EXPECT_TRUE(queries.QuickGetChnOff(1, 2, c, o, z, false));
    EXPECT_EQ(c, 12.5);
    EXPECT_EQ(o, -3);
    EXPECT_EQ(z, 55.5);

    test::HorizontalBuilder(grids.gridHRZ, 100, 1000, 2000, test::Degrees(90)).Straight(50).End();
    control.silent = true;
    c = o = z = 9;
    EXPECT_FALSE(queries.QuickGetChnOff(1060, 2003, c, o, z, false));
    EXPECT_EQ(c, 9);
    // Nearer the end (1050, 2000): 10 m on along its bearing, 3 m off.
    EXPECT_FALSE(queries.QuickGetChnOff(1060, 2003, c, o, z, true));
    EXPECT_NEAR(c, 160, 1e-9);
    EXPECT_NEAR(o, 3, 1e-9);
    EXPECT_EQ(z, 9);
    // Nearer the start: a point 4 m before it gets a chainage 4 m before the start.
    EXPECT_FALSE(queries.QuickGetChnOff(996, 1997, c, o, z, true));
    EXPECT_NEAR(c, 96, 1e-9);
    EXPECT_NEAR(o, 3, 1e-9);
}

TEST_F(Queries, LoadedTestAndTotalLengthReadTheGrid) {
    EXPECT_FALSE(queries.IsHzLoaded()); // only the fresh empty row
    test::HorizontalBuilder(grids.gridHRZ, 100, 0, 0, 0).Straight(30).Straight(20).End();
    EXPECT_TRUE(queries.IsHzLoaded());
    EXPECT_EQ(queries.QuickGetTotalLen(), 50);
}

TEST_F(Queries, CurrentRadiusByRowType) {
    grids.gridHRZ.SetRows(1);
    AppendGridRow(grids.gridHRZ, {"1", "Straight", "0"});
    AppendGridRow(grids.gridHRZ, {"2", "Transition", "100", "", "", "", "2000", "100"});
    AppendGridRow(grids.gridHRZ, {"3", "Arc", "150", "", "", "", "-200"});
    AppendGridRow(grids.gridHRZ, {"4", "Straight", "250"});
    AppendGridRow(grids.gridHRZ, {"5", "End", "300"});
    struct Case {
        double chainage;
        bool found;
        double radius;
    } const cases[] = {
        {50, true, kStraightRadius},   // row 1 is not looked back from
        {110, true, 200},              // 10 m past the origin, RL 2000
        {100, true, kStraightRadius},  // at the origin itself
        {200, true, -200},             // the left-hand arc
        {260, true, -kStraightRadius}, // a straight after a left-hand arc
        {-1, false, 7},                // before the first row
        {300, false, 7},               // at the last row's start
    };
    for (const Case& c : cases) {
        double radius = 7;
        EXPECT_EQ(queries.CurrentRadius(c.chainage, radius), c.found) << c.chainage;
        EXPECT_EQ(radius, c.radius) << c.chainage;
    }
}

TEST_F(Queries, WithoutTheControlNothingAnswers) {
    queries.SetControl(nullptr);
    double x = 0, y = 0, z = 0, b = 0, c = 0;
    EXPECT_FALSE(queries.QuickGetXY(1, 0, x, y, z, b));
    EXPECT_FALSE(queries.QuickGetVRT(1, z, c));
}

} // namespace
} // namespace vn::roads
