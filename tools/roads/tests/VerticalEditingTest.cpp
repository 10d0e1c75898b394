// The vertical tab's commands and the conversion of intersection points.
#include "tools/roads/VerticalEditing.h"
#include "RoadFixture.h"
#include "core/VnError.h"
#include "testsupport/RecordingFakes.h"
#include "tools/roads/GridChecks.h"
#include "tools/roads/GridGeometry.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace vn::roads {
namespace {

// The level of a constant grade from chainage 0, level 100, at 2 %.
class GradeQueries final : public AlignmentQueries {
public:
    // Past chainage 1000 this answers false before writing x, y or z, so the caller keeps its own
    // values. Up to there the level comes through QuickGetVRT, so these calls are recorded in
    // asked too. Here x only receives the gradient, as a place to put it.
    bool QuickGetXY(double c, double, double& x, double& y, double& z, double&) override {
        if (c > 1000) return false;
        x = y = 0;
        return QuickGetVRT(c, z, x);
    }
    bool QuickGetChnOff(double, double, double&, double&, double&, bool) override { return false; }
    bool QuickGetVRT(double c, double& z, double& gradient) override {
        // Recorded before answering, so a test can check both the exact chainage asked for and
        // that nothing was asked.
        asked.push_back(c);
        z = 100 + 0.02 * c;
        gradient = 0.02;
        return true;
    }
    double QuickGetTotalLen() override { return 0; }
    bool IsHzLoaded() override { return true; }
    bool CurrentRadius(double, double&) override { return false; }
    std::vector<double> asked;
};

// Joins a row's cells with bars and leaves empty cells in place, so one comparison covers the
// whole row, including cells that must stay empty.
std::string VerticalRow(const vn::grid::Grid& grid, int row) {
    std::string text;
    for (int col = 0; col < grid.Cols(); ++col) text += (col ? "|" : "") + grid.TextMatrix(row, col);
    return text;
}

struct Vertical : ::testing::Test {
    // Row 0 holds the headings. Cutting the grid to that one row makes the first row a test
    // appends row 1.
    Vertical() { grid.SetRows(1); }
    RoadGrids grids;
    // Refers into grids, so grids has to be declared first.
    vn::grid::Grid& grid = grids.gridVRT;
    GradeQueries queries;
    vn::test::RecordingMessageRoutine messages;
    int applied = 0;
    // The comma expression counts the call and then reports success.
    std::function<bool()> apply = [this] { return ++applied, true; };
};

TEST_F(Vertical, CalcNextStartAddsTheEndRowAMillimetreBeforeTheEnd) {
    AppendGridRow(grid, {"1", "Straight", "0", "100", "2", "", "", "50"});
    ASSERT_TRUE(VrtNextStart(grid, 1, apply, queries));
    EXPECT_EQ(applied, 1);
    // The start 0 plus the length 50, less 0.001. The level there is 100 + 0.02 * 49.999 =
    // 100.99998, written as 101.000, and the gradient 0.02 is written as the percentage 2.000000.
    EXPECT_EQ(queries.asked, std::vector<double>{49.999});
    EXPECT_EQ(VerticalRow(grid, 2), "2|End|49.999|101.000|2.000000|||");
    // On a row with one after it, only that row's level and gradient change.
    grid.SetTextMatrix(2, kVrtStartChain, "50");
    // A plainly wrong level, to show that it is replaced while the chainage typed as 50 keeps its
    // text.
    grid.SetTextMatrix(2, kVrtLevel, "0");
    ASSERT_TRUE(VrtNextStart(grid, 1, apply, queries));
    EXPECT_EQ(VerticalRow(grid, 2), "2|End|50|101.000|2.000000|||");
}

TEST_F(Vertical, CalcNextStartRefusesAnIncompleteRow) {
    AppendGridRow(grid, {"1", "Arc", "0", "100", "2", "", "", "50"}); // an arc without its radius
    AppendGridRow(grid, {"2", "End", "50", "101"});
    for (int row : {1, 2}) {
        EXPECT_FALSE(VrtNextStart(grid, row, apply, queries));
        EXPECT_EQ(messages.messages.back().prompt, "Line Incomplete");
    }
    // Both rows are refused before the alignment is applied.
    EXPECT_EQ(applied, 0);
}

TEST_F(Vertical, RecalcLevelsAndChainagesShiftTheRowsFromTheSelectedOne) {
    AppendGridRow(grid, {"1", "Straight", "0", "100", "2"});
    AppendGridRow(grid, {"2", "Straight", "50", "101", "-1"});
    AppendGridRow(grid, {"3", "End", "120", "100.3", "-1"});
    std::string asked;
    // One reply function serves both commands: a prompt naming a level gets 106, any other gets
    // 1050.
    AskFunction ask = [&](const std::string& prompt, const std::string& defaultText) {
        asked = prompt + " [" + defaultText + "]";
        return prompt.find("Level") != std::string::npos ? "106" : "1050";
    };
    ASSERT_TRUE(VrtLevs(grid, 2, ask));
    EXPECT_EQ(asked, "New Start Level for Element 2 [101]");
    EXPECT_EQ(grid.TextMatrix(1, kVrtLevel), "100");
    // The reply 106 against the old 101 is a shift of +5, so the row below goes from 100.3 to
    // 105.300. Row 1 lies above the selection and keeps its text.
    EXPECT_EQ(grid.TextMatrix(2, kVrtLevel), "106.000");
    EXPECT_EQ(grid.TextMatrix(3, kVrtLevel), "105.300");
    ASSERT_TRUE(VrtChains(grid, 2, ask));
    // Here the shift is 1050 - 50 = 1000, which takes 120 to 1120.
    EXPECT_EQ(grid.TextMatrix(2, kVrtStartChain), "1050.000");
    EXPECT_EQ(grid.TextMatrix(3, kVrtStartChain), "1120.000");
    // An empty reply cancels.
    EXPECT_FALSE(VrtLevs(grid, 1, [](const std::string&, const std::string&) { return std::string(); }));
    EXPECT_EQ(grid.TextMatrix(1, kVrtLevel), "100");
}

// A reply that is not wholly a number is refused naming the prompt, never
// half-read ("43,5" is not 43), and the grid keeps every row as it was.
TEST_F(Vertical, ANumberReplyThatIsNotWhollyANumberIsRefused) {
    AppendGridRow(grid, {"1", "Straight", "0", "100", "2"});
    AppendGridRow(grid, {"2", "End", "50", "101", "2"});
    const struct {
        // Both edits share this signature, so one loop can run them.
        bool (*edit)(vn::grid::Grid&, int, const AskFunction&);
        const char* reply;
        const char* message;
    } cases[] = {
        {VrtLevs, "43,5", "New Start Level for Element 2: \"43,5\" is not a number"},
        {VrtChains, "12m", "New Start Chainage for Element 2: \"12m\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const AskFunction ask = [&](const std::string&, const std::string&) { return std::string(c.reply); };
        EXPECT_THROW(c.edit(grid, 2, ask), vn::CommandRefused);
        EXPECT_EQ(messages.messages.back().prompt, c.message);
        // Whole rows are compared, so a cell changed before the refusal would show.
        EXPECT_EQ(VerticalRow(grid, 1), "1|Straight|0|100|2|||");
        EXPECT_EQ(VerticalRow(grid, 2), "2|End|50|101|2|||");
    }
    const AskFunction ask = [](const std::string&, const std::string&) { return std::string("50m"); };
    EXPECT_THROW(LevChk(queries, ask), vn::CommandRefused);
    EXPECT_EQ(messages.messages.back().prompt, "Enter Chainage: \"50m\" is not a number");
    // The reply is checked before any level is asked for.
    EXPECT_TRUE(queries.asked.empty());
}

TEST_F(Vertical, CheckLevelShowsTheLevelAtTheChainage) {
    // In this command the text after a comma is dropped, leaving 50: 100 + 0.02 * 50 = 101.
    AskFunction ask = [](const std::string&, const std::string&) { return std::string("50,ignored"); };
    EXPECT_EQ(LevChk(queries, ask), "Chn:\t50\nZ:\t101.000");
    EXPECT_EQ(messages.messages.back().title, "Orlith Varnel");
    ask = [](const std::string&, const std::string&) { return std::string("2000"); };
    // 2000 is beyond the 1000 that QuickGetXY accepts, so the level shows as zero. QuickGetVRT
    // alone would have given 140.
    EXPECT_EQ(LevChk(queries, ask), "Chn:\t2000\nZ:\t0.000");
}

TEST_F(Vertical, IntersectionPointsBecomeStraightsAndCurves) {
    AppendGridRow(grid, {"1", "Straight", "0", "100"});
    AppendGridRow(grid, {"2", "Parabolic", "200", "104", "", "", "", "100"});
    AppendGridRow(grid, {"3", "Straight", "400", "100"});
    ConvertVipsToElements(grid);
    // The headings, two straights, the curve between them and the end row.
    ASSERT_EQ(grid.Rows(), 5);
    EXPECT_EQ(VerticalRow(grid, 1), "1|Straight|0|100|2.000000|||150.000");
    // The grades are +2 % and -2 %. The curve of 100 is centred on 200, so it starts at 150, at
    // level 104 - 0.02 * 50 = 103. Its coefficient is the change of grade over twice the length:
    // -0.04 / 200 = -0.0002.
    EXPECT_EQ(VerticalRow(grid, 2), "2|Parabolic|150.000|103.000|2.000000|1|-0.000200|100.000");
    EXPECT_EQ(VerticalRow(grid, 3), "3|Straight|250.000|103.000|-2.000000|||150.000");
    EXPECT_EQ(VerticalRow(grid, 4), "4|End|400|100||||");
}

// The converted elements pass through every intersection point: the design
// level at a point without a curve, and at the ends, is the point's level; at a
// curve's point both grades meet at its level.
TEST_F(Vertical, ConvertedElementsPassThroughTheIntersectionPoints) {
    // The curves run from 90 to 150 and from 380 to 460, so a straight remains before, between and
    // after them.
    struct Vip {
        double chainage, level;
        const char* type;
        double curve;
    } const vips[] = {{0, 50, "Straight", 0},
                      {120, 53, "Parabolic", 60},
                      {300, 49.4, "Straight", 0},
                      {420, 51, "Arc", 80},
                      {600, 50, "Straight", 0}};
    // The arc's radius turns the grade in to the grade out over its length.
    const double arcRadius = 80 / std::fabs((50 - 51) / 180.0 - (51 - 49.4) / 120.0);
    // A point without a curve gets an empty length cell, not a zero.
    for (const Vip& v : vips)
        AppendGridRow(grid, {"", v.type, std::to_string(v.chainage), std::to_string(v.level), "",
                             std::to_string(arcRadius), "", v.curve ? std::to_string(v.curve) : ""});
    ConvertVipsToElements(grid);
    const auto elements = VerticalElements(grid);
    // Searches from the last element back, so where two elements meet the later one gives the
    // level. A chainage before the first element gives -1.
    auto levelAt = [&](double c) {
        for (size_t i = elements.size(); i-- > 0;)
            if (elements[i].start <= c) return LevelOnElement(elements[i], c)->level;
        return -1.0;
    };
    for (const Vip& v : vips) {
        if (v.curve) {
            // The grades in and out of the curve meet at the point.
            const auto& curve =
                *std::find_if(elements.begin(), elements.end(), [&](const VerticalElement& e) {
                    return std::abs(e.start - (v.chainage - v.curve / 2)) < 1e-6;
                });
            // The curve itself does not pass through its point, so the grade in is extended from
            // the curve's start by half its length. At 120: 52.25 + 0.025 * 30 = 53.
            EXPECT_NEAR(curve.level + curve.gradient * v.curve / 2, v.level, 1e-3) << v.chainage;
        } else {
            // The tolerance is a millimetre because the converted levels are written to three
            // decimals.
            EXPECT_NEAR(levelAt(v.chainage), v.level, 1e-3) << v.chainage;
        }
    }
    // The converted grid must also pass the vertical tab's own check. The message is read only
    // when the expectation fails, which is when there is a problem to read.
    EXPECT_FALSE(CheckVerticalGrid(grid).has_value()) << CheckVerticalGrid(grid)->Message();
}

} // namespace
} // namespace vn::roads
