// Rail points of trolley readings: the cross-section, the track bearing, the
// rows of the trolley grid and the rail points against a fixture track.
#include "TrackFixture.h"
#include "core/AppGlobals.h"
#include "core/VbNumber.h"
#include "survey/FieldOrder.h"
#include "survey/frmLib.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "tools/rail/RailConstants.h"
#include "tools/rail/RailGeometry.h"
#include "tools/rail/TrolleyRecord.h"
#include "tools/rail/frmDiamond.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vn::rail {
namespace {

using test::PlantedPoint;
using test::TestTrack;

TEST(TrolleyCrossSection, LevelTrackAndCantedTrack) {
    const CrossSection level = TrolleyCrossSection(1.435, 0, 0);
    EXPECT_NEAR(level.offsetFirst, 0.08058328, 1e-12);
    EXPECT_NEAR(level.offsetSecond, 1.51558328, 1e-12);
    EXPECT_NEAR(level.depthFirst, 0.3135498, 1e-12);
    EXPECT_NEAR(level.depthSecond, 0.3135498, 1e-12);
    // With cant the trolley frame turns: the rail heads stay a gauge apart and
    // the second lies lower by the gauge times the cant over the hypotenuse.
    const double g = 1.44, c = 0.12;
    const CrossSection canted = TrolleyCrossSection(g, c, 0.004);
    EXPECT_NEAR(std::hypot(canted.offsetSecond - canted.offsetFirst, canted.depthSecond - canted.depthFirst),
                g, 1e-12);
    EXPECT_NEAR(canted.depthSecond - canted.depthFirst, g * c / std::hypot(1.5, c), 1e-12);
    // The prism's own lever (0.08058328 - paddle, 0.3135498) keeps its length.
    EXPECT_NEAR(std::hypot(canted.offsetFirst, canted.depthFirst), std::hypot(0.08058328 - 0.004, 0.3135498),
                1e-12);
}

TEST(TrolleyRecordTest, FieldsAndTolerances) {
    const TrolleyReading reading = ReadTrolleyRecord("DIM1:X " + test::TrolleyAttribute(1.475, 0.1, 0.045));
    EXPECT_DOUBLE_EQ(reading.gauge, 1.475);
    EXPECT_DOUBLE_EQ(reading.cant, 0.1);
    EXPECT_DOUBLE_EQ(reading.paddle, 0.045);
    struct Case {
        double gauge, paddle;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {1.475, 0.045, {}},
        {1.425, 0, {}},
        {1.476, 0, {"Gauge Tolerance Failure (1.476) at point P"}},
        {1.424,
         0.046,
         {"Gauge Tolerance Failure (1.424) at point P", "Left Paddle Tolerance Failure (0.046) at point P"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ToleranceFailures({c.gauge, 0, c.paddle}, "P"), c.lines) << c.gauge;
}

std::vector<Qivutils::pt3d> AlongBearing(double bearing, const std::vector<double>& distances) {
    std::vector<Qivutils::pt3d> points;
    for (double d : distances)
        points.push_back({100 + d * std::sin(bearing), 200 + d * std::cos(bearing), 0});
    return points;
}

TEST(TrackBearing, EndsCloseNeighboursAndNorth) {
    const std::vector<Qivutils::pt3d> line = AlongBearing(1.0, {0, 1, 2, 3});
    EXPECT_EQ(TrackBearingAt(line, 0), kNoBearing);
    EXPECT_EQ(TrackBearingAt(line, 3), kNoBearing);
    EXPECT_NEAR(TrackBearingAt(line, 1), 1.0, 1e-12);
    // Neighbours within 0.2 m are passed over to the first one beyond.
    EXPECT_NEAR(TrackBearingAt(AlongBearing(1.0, {0, 0.9, 1, 1.1, 2}), 2), 1.0, 1e-12);
    EXPECT_EQ(TrackBearingAt(AlongBearing(1.0, {0.9, 1, 1.1}), 1), kNoBearing);
    // Either side of north the two means differ by about 2 pi.
    std::vector<Qivutils::pt3d> north = {{100 + 0.0132, 199, 0}, {100, 200, 0}, {100 + 0.01, 201, 0}};
    EXPECT_EQ(TrackBearingAt(north, 1), kNoBearing);
    // A northward track whose neighbours on each side lie either side of north
    // never reads as heading south: that would put the rails on the wrong sides.
    const std::vector<Qivutils::pt3d> zigzag = {
        {99.999, 199.7, 0}, {100.001, 199.9, 0}, {100, 200, 0}, {100.001, 200.1, 0}, {99.999, 200.3, 0}};
    const double bearing = TrackBearingAt(zigzag, 2);
    if (bearing != kNoBearing) EXPECT_LT(std::fabs(std::remainder(bearing, 2 * std::numbers::pi)), 0.022);
}

// The fixture track surveyed from one set-up beside the arc's start.
class RailPointsOnTrack : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { vn::App().pGrids = &grids; }
    void TearDown() override { vn::App().pGrids = nullptr; }
    frmLib library;
    frmGrids grids{library};
    TestTrack track;
    vn::test::RecordingCADctrl cad;
};

// Where the planted centre line lies given the prism as the survey holds it
// (coordinates to the millimetre): the prism's own offset and level moved by
// the cross-section, worked from the track's geometry.
struct Expected {
    double chainage, clOffset, lift;
};
Expected ExpectedFromSurvey(TestTrack& track, const PlantedPoint& p, const Qivutils::pt3d& prism) {
    const CrossSection s = TrolleyCrossSection(p.gauge, p.cant, p.paddle);
    double c = 0, o = 0, z = -1;
    track.QuickGetChnOff(prism.x, prism.y, c, o, z, false);
    const double middle = (s.offsetFirst + s.offsetSecond) / 2;
    const double right = prism.z - (p.prismRight ? s.depthFirst : s.depthSecond);
    return {c, p.prismRight ? o - middle : o + middle, TestTrack::DesignLevel(c) - right};
}

TEST_P(RailPointsOnTrack, OffsetsAndLiftsEqualThePlantedOnes) {
    const bool prismRight = GetParam();
    const std::vector<PlantedPoint> points = test::PlantedTrack(2, 148, 1.7, prismRight);
    test::BuildTrackGrids(grids, track, {{75, -30, points, 0}});
    frmDiamond window({&grids, &cad, &track, {}, {}, {}});
    window.Form_Load();
    ASSERT_EQ(window.DataRows(), static_cast<int>(points.size()));
    EXPECT_EQ(window.rowsWithoutRailPoints, 2);
    EXPECT_NE(window.txtStatus.find("Bearing Tolerance Failure at point T1\r\n"), std::string::npos);
    EXPECT_TRUE(
        window.txtStatus.ends_with("Bearing Tolerance Failure at point T" + std::to_string(points.size())));
    for (int row = 2; row < window.DataRows(); ++row) {
        const PlantedPoint& p = points[static_cast<std::size_t>(row - 1)];
        const Expected expected = ExpectedFromSurvey(track, p, window.PointAt(row, ColSurvey));
        const RailPoints rails = window.ComputeRailPoints(row, true);
        double c = 0, o = 0, z = -1;
        ASSERT_TRUE(track.QuickGetChnOff(rails.centre.x, rails.centre.y, c, o, z, false));
        EXPECT_NEAR(o, expected.clOffset, 1e-4) << p.id;
        EXPECT_NEAR(TestTrack::DesignLevel(c) - rails.right.z, expected.lift, 1e-4) << p.id;
        // And the planted whole millimetres, to the survey's own rounding.
        EXPECT_NEAR(o, p.clOffset, 1.5e-3) << p.id;
        EXPECT_NEAR(TestTrack::DesignLevel(c) - rails.right.z, p.lift, 1e-3) << p.id;
        // The left rail lies left of the right one, a gauge apart in the canted plane.
        double cl = 0, ol = 0, cr = 0, orr = 0;
        track.QuickGetChnOff(rails.left.x, rails.left.y, cl, ol, z, false);
        track.QuickGetChnOff(rails.right.x, rails.right.y, cr, orr, z, false);
        EXPECT_LT(ol, orr) << p.id;
        EXPECT_NEAR(std::hypot(orr - ol, rails.right.z - rails.left.z), p.gauge, 1e-6) << p.id;
        EXPECT_EQ(window.grdDiamond.TextMatrix(row, ColOffset), vb::FormatFixed(o, 3)) << p.id;
        EXPECT_EQ(window.grdDiamond.TextMatrix(row, ColChainage), vb::FormatFixed(expected.chainage, 3))
            << p.id;
    }
}

INSTANTIATE_TEST_SUITE_P(PrismSide, RailPointsOnTrack, testing::Values(false, true));

TEST_F(RailPointsOnTrack, WithoutAlignmentTheRailsLieSquareToTheTrack) {
    const std::vector<PlantedPoint> points = test::PlantedTrack(2, 40, 1.7, false);
    test::BuildTrackGrids(grids, track, {{20, -30, points, 0}});
    track.loaded = false;
    frmDiamond window({&grids, &cad, &track, {}, {}, {}});
    window.Form_Load();
    for (int row = 2; row < window.DataRows(); ++row) {
        const PlantedPoint& p = points[static_cast<std::size_t>(row - 1)];
        const RailPoints rails = window.ComputeRailPoints(row, false);
        track.loaded = true;
        const Expected expected = ExpectedFromSurvey(track, p, window.PointAt(row, ColSurvey));
        double c = 0, o = 0, z = -1;
        track.QuickGetChnOff(rails.centre.x, rails.centre.y, c, o, z, false);
        track.loaded = false;
        // On the straight the track bearing from the surveyed neighbours is off
        // by their millimetre roundings over 1.7 m: within a millimetre.
        EXPECT_NEAR(o, expected.clOffset, 1e-3) << p.id;
        EXPECT_TRUE(window.grdDiamond.TextMatrix(row, ColChainage).empty());
        EXPECT_TRUE(window.grdDiamond.TextMatrix(row, ColOffset).empty());
    }
}

TEST_F(RailPointsOnTrack, DeletedRowsAndRecordlessPointsGetNoRowAndPointsReachTheSurveyAndDrawing) {
    const std::vector<PlantedPoint> points = test::PlantedTrack(2, 12, 1.7, false);
    test::BuildTrackGrids(grids, track, {{20, -30, points, 0}});
    // The second point's raw row deleted, the third's attribute without a record.
    const int secondRaw = static_cast<int>(vb::Val(grids.gridFeat.TextMatrix(5, FieldOrder.FeatRaw)));
    GridRows::SetItalic(grids.gridRAW, secondRaw, true);
    grids.gridFeat.SetTextMatrix(6, FieldOrder.FeatAttribute, "DIM1:2");
    frmDiamond window({&grids, &cad, &track, {}, {}, {}});
    window.Form_Load();
    ASSERT_EQ(window.DataRows(), static_cast<int>(points.size()) - 2);
    EXPECT_EQ(window.grdDiamond.TextMatrix(3, ColID), "T5");
    EXPECT_EQ(window.grdDiamond.TextMatrix(1, ColControlRow), "2");
    const int rawRows = grids.gridRAW.Rows();
    EXPECT_EQ(window.btnAddPoints_Click(), 3 * (window.DataRows() - 2));
    EXPECT_EQ(grids.gridRAW.TextMatrix(rawRows, std::string_view("4")), "LRAIL");
    EXPECT_EQ(grids.gridRAW.TextMatrix(rawRows, std::string_view("373839")),
              window.grdDiamond.TextMatrix(2, ColLeft));
    window.btnCopyToCad_Click();
    EXPECT_EQ(std::count(cad.calls.begin(), cad.calls.end(), "CREATEpoly CAD"), 3);
}

// A 100 m straight running north along x = 1000, exact in every query.
class NorthStraight final : public vn::roads::AlignmentQueries {
public:
    bool QuickGetXY(double c, double o, double& x, double& y, double&, double&) override {
        if (c < 0 || c >= 100) return false;
        return x = 1000 + o, y = c, true;
    }
    bool QuickGetChnOff(double x, double y, double& c, double& o, double&, bool) override {
        if (y < 0 || y >= 100) return false;
        return c = y, o = x - 1000, true;
    }
    bool QuickGetVRT(double, double& z, double&) override { return z = 0, true; }
    double QuickGetTotalLen() override { return 100; }
    bool IsHzLoaded() override { return true; }
    bool CurrentRadius(double, double& radius) override { return radius = vn::roads::kStraightRadius, true; }
};

// Rows typed into the trolley grid: survey points on the centre line (offset
// exactly 0: the rails are not swapped and both lie right of it), and past the
// alignment's end (no rail points, a status line).
TEST(RailPointsEdges, OnTheAlignmentAndOffIt) {
    NorthStraight road;
    frmDiamond window({nullptr, nullptr, &road, {}, {}, {}});
    for (double y : {10.0, 12.0, 14.0, 99.5, 102.0, 104.0}) {
        const int row = window.grdDiamond.Rows();
        window.grdDiamond.SetRows(row + 1);
        window.grdDiamond.SetTextMatrix(row, ColID, "P" + std::to_string(row));
        window.grdDiamond.SetTextMatrix(row, ColSurvey, Qivutils::Pt3DToCSV({1000, y, 50}));
        window.grdDiamond.SetTextMatrix(row, ColGauge, "1.435");
    }
    window.CreateGeismarFeatures();
    EXPECT_EQ(window.grdDiamond.TextMatrix(2, ColLeft), "1000.081,12.000,49.686");
    EXPECT_EQ(window.grdDiamond.TextMatrix(2, ColRight), "1001.516,12.000,49.686");
    EXPECT_EQ(window.grdDiamond.TextMatrix(2, ColOffset), "0.798");
    EXPECT_EQ(window.grdDiamond.TextMatrix(2, ColChainage), "12.000");
    EXPECT_EQ(window.ComputeRailPoints(5, true).status, RailPoints::OffAlignment);
    EXPECT_NE(window.txtStatus.find("Off the alignment at point P5"), std::string::npos) << window.txtStatus;
    EXPECT_TRUE(window.grdDiamond.TextMatrix(5, ColLeft).empty());
}

TEST(DiamondLayoutTest, GridStatusAndButtons) {
    const DiamondLayout layout = LayoutDiamond(15000, 9400, 2000, 400);
    EXPECT_EQ(layout.gridWidth, 15000 - 2300);
    EXPECT_EQ(layout.gridHeight, 4500);
    EXPECT_EQ(layout.statusTop, 4700);
    EXPECT_EQ(layout.buttonsLeft, 100 + 12700 + 100);
    EXPECT_EQ(layout.buttonTop[4], 100 + 4 * 500);
}

} // namespace
} // namespace vn::rail
