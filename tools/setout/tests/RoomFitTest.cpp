// The room fits: the rigid corner fit against an independent closed-form
// least-squares fit, the transformation both ways and as the pane's matrices,
// the floor fit, the corner survey loop and the step checks with red rows.
#include "tools/setout/RoomFit.h"
#include "RoomFixture.h"

#include <cmath>

using namespace vn::setout;
using cadengine::Point3;

namespace {

// Drawing corners of a 4.2 m by 3.1 m room (metres) and the instrument's view
// of them: turned 37 degrees, shifted, with planted noise of a few millimetres.
const Point3 kCorners[] = {{0, 0, 0}, {4.2, 0, 0}, {4.2, 3.1, 0}, {0, 3.1, 0}};
const double kNoise[][2] = {{0.003, -0.002}, {-0.001, 0.004}, {0.002, 0.001}, {-0.004, -0.003}};
constexpr double kTurn = 37.0 * M_PI / 180.0;

Point3 InstrumentView(const Point3& p, int i) {
    const double c = std::cos(kTurn), s = std::sin(kTurn);
    return {c * p.x - s * p.y + 103.5 + kNoise[i][0], s * p.x + c * p.y + 250.25 + kNoise[i][1], 0};
}

std::vector<CornerRow> Rows(int count) {
    std::vector<CornerRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({true,
                        std::to_string(i + 1),
                        CellText(InstrumentView(kCorners[i], i)),
                        {},
                        CellText(kCorners[i]),
                        {},
                        false});
    return rows;
}

// The rigid plan fit in closed form (Procrustes): the turn from the sums of
// the centred coordinates, the shift through the centroids.
struct ClosedFormFit {
    double theta = 0, cx = 0, cy = 0, tx = 0, ty = 0;
    explicit ClosedFormFit(const std::vector<CornerRow>& rows) {
        std::vector<Point3> a, b;
        for (const CornerRow& r : rows)
            if (r.use) a.push_back(CellPoint(r.raw)), b.push_back(CellPoint(r.computed));
        for (size_t i = 0; i < a.size(); ++i) cx += a[i].x, cy += a[i].y, tx += b[i].x, ty += b[i].y;
        cx /= a.size(), cy /= a.size(), tx /= a.size(), ty /= a.size();
        double sc = 0, ss = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const double u = a[i].x - cx, v = a[i].y - cy, p = b[i].x - tx, q = b[i].y - ty;
            sc += p * u + q * v;
            ss += p * v - q * u;
        }
        theta = std::atan2(ss, sc);
    }
    Point3 Map(Point3 e) const {
        const double u = e.x - cx, v = e.y - cy, c = std::cos(theta), s = std::sin(theta);
        return {u * c + v * s + tx, v * c - u * s + ty, 0};
    }
};

} // namespace

TEST(RoomFit, RigidCornerFitAgreesWithAnIndependentLeastSquaresFit) {
    for (int count : {2, 3, 4}) {
        std::vector<CornerRow> rows = Rows(4);
        for (int i = count; i < 4; ++i) rows[i].use = false; // unticked rows still get their errors
        const RoomTransform fit = FitCornerRows(rows);
        const ClosedFormFit independent(rows);
        EXPECT_EQ(fit.dScale, 1.0);
        EXPECT_NEAR(fit.dTheta, independent.theta, 1e-11) << count;
        for (const CornerRow& row : rows) {
            const Point3 ours = fit.ToDrawing(CellPoint(row.raw)),
                         theirs = independent.Map(CellPoint(row.raw));
            EXPECT_NEAR(ours.x, theirs.x, 1e-9) << count;
            EXPECT_NEAR(ours.y, theirs.y, 1e-9) << count;
        }
    }
}

TEST(RoomFit, OneCornerIsAShiftAndNoneTheIdentity) {
    std::vector<CornerRow> rows = Rows(2);
    rows[1].use = false;
    RoomTransform fit = FitCornerRows(rows);
    EXPECT_EQ(fit.dTheta, 0.0);
    const Point3 moved = fit.ToDrawing(CellPoint(rows[0].raw));
    EXPECT_NEAR(moved.x, 0.0, 1e-9);
    EXPECT_NEAR(moved.y, 0.0, 1e-9);
    rows[0].use = false;
    fit = FitCornerRows(rows);
    const Point3 same = fit.ToDrawing({5, 6, 7});
    EXPECT_EQ(same.x, 5.0);
    EXPECT_EQ(same.y, 6.0);
    EXPECT_EQ(same.z, 7.0);
}

TEST(RoomFit, TransformationInvertsAndMatchesThePaneMatrices) {
    RoomTransform fit;
    fit.dX = 1.25, fit.dY = -3.5, fit.dZ = -10.0, fit.dScale = 1.0002, fit.dTheta = 0.61;
    fit.dAvgX = 103.0, fit.dAvgY = 251.0;
    vn::test::ScriptedInstrument pane;
    pane.SetTransformationMatrices(fit.dAvgX, fit.dAvgY, 0, fit.dX, fit.dY, fit.dZ, fit.dScale, fit.dTheta);
    pane.positions.push_back({104.5, 249.0, 10.2});
    pane.GetReceivedPosition();
    const std::array<double, 3> byPane = pane.GetTransformedPosition();
    const Point3 drawing = fit.ToDrawing({104.5, 249.0, 10.2});
    EXPECT_NEAR(byPane[0], drawing.x, 1e-9);
    EXPECT_NEAR(byPane[1], drawing.y, 1e-9);
    EXPECT_NEAR(byPane[2], drawing.z, 1e-9);
    const Point3 back = fit.ToInstrument(drawing), byMatrix = fit.InverseMatrix().Transform(drawing);
    for (const Point3& p : {back, byMatrix}) {
        EXPECT_NEAR(p.x, 104.5, 1e-9);
        EXPECT_NEAR(p.y, 249.0, 1e-9);
        EXPECT_NEAR(p.z, 10.2, 1e-9);
    }
}

TEST(RoomFit, FloorMeanIsLevelZeroAndRowsBeyondTheToleranceAreRed) {
    std::vector<FloorRow> rows;
    for (const char* level : {"10.000", "10.004", "9.996", "10.100"})
        rows.push_back({true, "", level, {}, {}, false});
    rows[3].use = false; // unticked: no part of the mean, still shown against it
    EXPECT_NEAR(FitFloorRows(rows, 0.004), 10.0, 1e-12);
    const char* errors[] = {"0.000", "0.004", "-0.004", "0.100"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].error, errors[i]);
        EXPECT_EQ(rows[i].measured, errors[i]);
        EXPECT_EQ(rows[i].red, i == 3) << i; // exactly the tolerance is not red
    }
}

class RoomWizard : public vn::test::RoomFixture {};

TEST_F(RoomWizard, CornerSurveyAsksTwoCornersAtLeastAndFlagsTheOneOutOfTolerance) {
    VN5::VN5SetINI("Rovask", "MinNoOfCorners", "0", VN5::ProjectLevel);
    VN5::VN5SetINI("Rovask", "CAD_SurveyTolerance", "5", VN5::ProjectLevel);
    for (int i = 0; i < 3; ++i)
        instrument.positions.push_back(
            {InstrumentView(kCorners[i], i).x, InstrumentView(kCorners[i], i).y, 1.5});
    picks = {kCorners[0], kCorners[1], {4.2, 3.15, 0}}; // the third click misses its corner by 50 mm
    pane->btnAddCorner_Click();
    ASSERT_EQ(pane->grdCorners.size(), 2u);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Corner Point 1", "Corner Point 2"}));
    EXPECT_FALSE(pane->grdCorners[0].red);
    pane->btnAddCorner_Click(); // at least one more per press
    ASSERT_EQ(pane->grdCorners.size(), 3u);
    EXPECT_EQ(prompts.back(), "Corner Point 3");
    EXPECT_TRUE(pane->grdCorners[2].red);
    EXPECT_TRUE(instrument.Pane().bTransform);

    // The step check: the failed tolerance is asked about; No stays in step 2.
    pane->SetSetting("CAD_SurveyTolerance", "5");
    pane->iStep = 2;
    messages.answers = {vb::No};
    pane->btnNext_Click();
    EXPECT_EQ(pane->iStep, 2);
    EXPECT_EQ(messages.messages.back().prompt,
              "The corner survey has failed tolerance settings.  Do you really want to continue?");
    // Unticked, the bad corner leaves two good ones: fewer than the minimum of 3 asks.
    pane->CornerTicked(2, false);
    EXPECT_FALSE(pane->grdCorners[0].red);
    EXPECT_TRUE(pane->grdCorners[2].red);
    messages.answers = {vb::Yes};
    pane->btnNext_Click();
    EXPECT_EQ(messages.messages.back().prompt,
              "You have not surveyed (and selected) enough corners.  Do you really want to continue?");
    EXPECT_EQ(pane->iStep, 3);
}

TEST_F(RoomWizard, StepChecksOfSettingsFloorAndSiteController) {
    struct Case {
        const char* key;
        const char* value;
        std::deque<int> answers;
        int step;
        const char* lastMessage; // "" when none is shown
    };
    const Case cases[] = {
        {"MinNoOfCorners", "1", {}, 0, "The system requires that a minimum of 2 corners are surveyed"},
        {"MinNoOfCorners",
         "2",
         {vb::No},
         0,
         "3 corners is the reccommended minimum number.  Do you want to continue?"},
        {"CAD_SurveyTolerance", "300", {}, 1, ""},
        {"CAD_SurveyTolerance",
         "300.5",
         {vb::No},
         0,
         "300.5mm seems a high survey tolerance.  Do you want to continue?"},
        {"FloorLevelTolerance", "50", {}, 1, ""},
        {"SettingOutTolerance", "100", {}, 1, ""},
        {"SettingOutTolerance",
         "101",
         {vb::Yes},
         1,
         "101mm seems a high setting out tolerance.  Do you want to continue?"},
    };
    for (const Case& c : cases) {
        vn::setout::frmRovask fresh({}, instrument);
        fresh.btnSettings_Click();
        fresh.SetSetting(c.key, c.value);
        messages.messages.clear();
        messages.answers = c.answers;
        fresh.btnNext_Click();
        EXPECT_EQ(fresh.iStep, c.step) << c.key << "=" << c.value;
        EXPECT_EQ(messages.messages.empty() ? "" : messages.messages.back().prompt, c.lastMessage) << c.value;
    }

    // Floor: three levels, mean 10.000; with no ticked point the step fails.
    pane->SetSetting("FloorLevelTolerance", "5");
    instrument.positions = {{0, 0, 10.0}, {0, 0, 10.004}, {0, 0, 9.996}};
    pane->btnFloor_Click();
    EXPECT_DOUBLE_EQ(pane->fit.dZ, -10.0);
    pane->iStep = 3;
    for (int row = 0; row < 3; ++row) pane->FloorTicked(row, false);
    pane->btnNext_Click();
    EXPECT_EQ(messages.messages.back().prompt,
              "The system requires a minimum of 1 floor point to be surveyed (and Selected).");
    EXPECT_EQ(pane->iStep, 3);

    // "rovask" while the site controller runs warns until it is closed.
    instrument.runningChecks = 2;
    messages.messages.clear();
    pane->Form_Start();
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].prompt,
              "Trimble SCS900 is already running\r\nPlease close it now, then click OK");
    EXPECT_EQ(pane->iStep, 1);

    // Step 1 with the site controller stopped: Yes starts it, the step stays.
    pane->iStep = 1;
    messages.answers = {vb::Yes};
    pane->btnNext_Click();
    EXPECT_EQ(instrument.starts, 1);
    EXPECT_EQ(pane->iStep, 1);
    instrument.running = true;
    pane->btnNext_Click();
    EXPECT_EQ(pane->iStep, 2);
    pane->iStep = 5;
    pane->btnNext_Click();
    EXPECT_EQ(pane->iStep, 1); // after step 5 back to 1, never 0
}
