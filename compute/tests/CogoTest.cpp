// The COGO entries, the connection report and the radius analysis.
#include "compute/CogoGeometry.h"
#include "compute/frmCoGo.h"
#include "core/QivAngles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vn::compute {
namespace {

// F goes on past Ref 2 along the line from Ref 1, and R and L step off that line at Ref 2, so with
// the line running north F10 gives 2100 + 10 and R5 gives 1000 + 5. C50,2 measures from Ref 1: 50
// along, 2 to the right. @ and > start at Ref 1, the first with differences, the second with a
// bearing and a distance.
TEST(CogoEntry, FormsFromTheReferences) {
    struct Case {
        const char* entry;
        pt3d ref1, ref2;
        const char* sent; // "" when nothing is sent
    };
    const pt3d a{1000, 2000, 0}, b{1000, 2100, 0}, p{100, 100, 0};
    const Case cases[] = {
        {"F10", a, b, "1000.000,2110.000,0.000"},
        {"R5", a, b, "1005.000,2100.000,0.000"},
        {"L5", a, b, "995.000,2100.000,0.000"},
        {"C50,2", a, b, "1002.000,2050.000,0.000"},
        {"1234.5,678", a, b, "1234.500,678.000,0.000"},
        {"@10,-5", p, {}, "110.000,95.000,0.000"},
        {">90.0000,25", p, {}, "125.000,100.000,0.000"},
        {"F10", p, p, "100.000,110.000,0.000"}, // coincident references: north
        {"1,2,3", a, b, ""},
        {"f10", a, b, ""}, // letters in upper case only
        {"", a, b, ""},
        {"T1,1", {0, 0, 0}, {10, 0, 0}, ""}, // circles that do not meet
    };
    for (const Case& c : cases) {
        pt3d result;
        const bool sent = EvaluateCogoEntry(c.entry, c.ref1, c.ref2, result);
        // A false return becomes empty text, so one comparison covers both whether a point is sent
        // and which one.
        EXPECT_EQ(sent ? PointText(result) : "", c.sent) << c.entry;
    }
}

// A typed entry whose field is not wholly a number, or whose point lies beyond
// what the program holds (1e8 m), is refused naming it: nothing is sent, never
// "1x,2y" as 1, 2 or a point 309 digits east.
TEST(CogoEntry, AFieldThatIsNoCoordinateIsRefusedNamedAndNothingIsSent) {
    // Where two fields are bad the first is named: 1e308,NaN reports the easting. In the last
    // entry the field 99999999 is under the limit, but 1000 + 99999999 = 100000999 is over it, so
    // the result needs its own check.
    const struct {
        std::string entry, fault;
    } cases[] = {
        {"1x,2y", "the easting \"1x\" is not a number"},
        {"1e308,NaN", "the easting \"1e308\" is out of range (coordinates reach 100000000 m)"},
        {"5010,nan", "the northing \"nan\" is not a number"},
        {"5010,inf", "the northing \"inf\" is not a number"},
        {"1e15,8000", "the easting \"1e15\" is out of range (coordinates reach 100000000 m)"},
        {"5010,8000,5", ""}, // no two-field entry: sent as nothing, but not refused
        {"@10,1,5", "the entry \"@10,1,5\" holds 3 values where it takes 2 (a decimal comma?)"},
        {"F1e12", "the distance \"1e12\" is out of range (coordinates reach 100000000 m)"},
        {"C50,2x", "the offset \"2x\" is not a number"},
        // Fields whole, the point beyond the reach: refused by its result.
        {"@99999999,0", "the easting 100000999 is out of range (coordinates reach 100000000 m)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new window for each entry keeps an earlier fault out of lastFault; the entry
        // 5010,8000,5 expects it empty.
        frmCoGo cogo;
        cogo.txtRef1 = "1000.000,2000.000,0.000";
        cogo.txtRef2 = "1000.000,2100.000,0.000";
        std::vector<std::string> sent;
        cogo.sendCommand = [&sent](const std::string& line) { sent.push_back(line); };
        EXPECT_FALSE(cogo.cogofunc(c.entry));
        EXPECT_EQ(cogo.lastFault, c.fault);
        EXPECT_TRUE(sent.empty());
    }
    // The window's boxes as typed, the same rule.
    frmCoGo cogo;
    cogo.txtRef1 = "1000.000,2000.000,0.000";
    std::vector<std::string> sent;
    cogo.sendCommand = [&sent](const std::string& line) { sent.push_back(line); };
    // Method 2 takes differences in easting and northing. txtY holds a good number, so the fault
    // can come only from the X box.
    cogo.DoitFunc(2);
    cogo.TxtX = "10x", cogo.txtY = "5";
    cogo.btnDoit_Click();
    EXPECT_EQ(cogo.lastFault, "the easting difference \"10x\" is not a number");
    EXPECT_TRUE(sent.empty());
}

TEST(CogoEntry, TwoDistanceIntersectionInterpolatesTheHeight) {
    pt3d result;
    ASSERT_TRUE(EvaluateCogoEntry("T5,5", {0, 0, 10}, {8, 0, 20}, result));
    EXPECT_NEAR(result.x, 4, 1e-9);
    // Circles of radius 5 about points 8 apart meet at x = 4 and at y = 3 or -3, since 25 - 16 =
    // 9. Either side is accepted, hence the absolute value.
    EXPECT_NEAR(std::abs(result.y), 3, 1e-9);
}

TEST(ConnectionReport, ValuesAndEdits) {
    const pt3d ref1{0, 0, 100}, ref2{30, 40, 102};
    ConnectionReport r;
    ASSERT_TRUE(ComputeConnectionReport(ref1, ref2, r));
    EXPECT_EQ(r.plan, "50.000");
    EXPECT_EQ(r.vertical, "2.000");
    // A rise of 2 over a plan distance of 50 is 1 in 25, or 4 percent.
    EXPECT_EQ(r.ratio, "1:25.000");
    EXPECT_EQ(r.percentage, "4.000%");
    EXPECT_EQ(r.deltaE, "30.000");

    struct Edit {
        ReportBox box;
        const char* value;
        pt3d expected;
    };
    const pt3d flat1{1000, 2000, 50}, flat2{1000, 2040, 50}; // plan 40
    ConnectionReport flat;
    ComputeConnectionReport(flat1, flat2, flat);
    for (const Edit& e :
         {Edit{ReportBox::Ratio, "1:20", {1000, 2040, 52}}, Edit{ReportBox::Ratio, "-1:20", {1000, 2040, 48}},
          Edit{ReportBox::Percentage, "5", {1000, 2040, 52}}, Edit{ReportBox::Plan, "10", {1000, 2010, 50}},
          Edit{ReportBox::DeltaE, "3", {1003, 2040, 50}},
          Edit{ReportBox::Bearing, "90.0000", {1040, 2000, 50}}}) {
        // An edit holds Ref 1 and returns a moved Ref 2. Over a plan distance of 40, 1:20 and 5
        // percent both raise it by 2 to 52, and -1:20 lowers it to 48; a new plan distance keeps
        // the bearing, and a new bearing keeps the plan distance. Each edit starts from the same
        // two points, so none builds on another.
        const pt3d moved = EditConnection(e.box, e.value, flat1, flat2, flat);
        EXPECT_NEAR(moved.x, e.expected.x, 1e-6) << e.value;
        EXPECT_NEAR(moved.y, e.expected.y, 1e-6) << e.value;
        EXPECT_NEAR(moved.z, e.expected.z, 1e-6) << e.value;
    }
    // A typed percentage shows again as typed.
    ConnectionReport again;
    ComputeConnectionReport(flat1, EditConnection(ReportBox::Percentage, "5", flat1, flat2, flat), again);
    EXPECT_EQ(again.percentage, "5.000%");
}

// Every quadrant and the four axes: bearing from Ref 1 to Ref 2, the deltas with
// their signs, the slope distance and the vertical angle from the zenith.
TEST(ConnectionReport, BearingDeltasSlopeAndVerticalAngleInEveryQuadrant) {
    struct Case {
        double dE, dN, dZ;
        double bearing, zenith; // degrees
        const char *deltaE, *deltaN, *slope;
    };
    // half is about 36.87 degrees, the bearing of 30 east and 40 north; the other quadrants follow
    // as 180 - half, 180 + half and 360 - half. steep, about 2.29, comes off 90 when Ref 2 is
    // higher, because a zenith angle shrinks as the line rises.
    const double steep = std::atan(2.0 / 50.0) * 180 / std::numbers::pi,
                 half = std::atan(30.0 / 40.0) * 180 / std::numbers::pi;
    const Case cases[] = {
        {30, 40, 2, half, 90 - steep, "30.000", "40.000", "50.040"},
        {30, -40, -2, 180 - half, 90 + steep, "30.000", "-40.000", "50.040"},
        {-30, -40, 2, 180 + half, 90 - steep, "-30.000", "-40.000", "50.040"},
        {-30, 40, -2, 360 - half, 90 + steep, "-30.000", "40.000", "50.040"},
        {50, 0, 0, 90, 90, "50.000", "0.000", "50.000"},
        {0, -50, 0, 180, 90, "0.000", "-50.000", "50.000"},
        {-50, 0, 0, 270, 90, "-50.000", "0.000", "50.000"},
        {0, 50, 2, 0, 90 - steep, "0.000", "50.000", "50.040"},
    };
    const pt3d ref1{1000, 2000, 100};
    // The expected angles go through RadToDMS, so both sides are compared as text, to the
    // precision it prints.
    auto dms = [](double degrees) { return Qivutils::RadToDMS(degrees * std::numbers::pi / 180); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dE) + ", " + std::to_string(c.dN));
        ConnectionReport r;
        ASSERT_TRUE(ComputeConnectionReport(ref1, {ref1.x + c.dE, ref1.y + c.dN, ref1.z + c.dZ}, r));
        EXPECT_EQ(r.bearing, dms(c.bearing));
        EXPECT_EQ(r.va, dms(c.zenith));
        EXPECT_EQ(r.deltaE, c.deltaE);
        EXPECT_EQ(r.deltaN, c.deltaN);
        EXPECT_EQ(r.slope, c.slope);
        // Each case has a plan distance of 50, so a dZ of 2 either way gives a slope of sqrt(2504)
        // = 50.040.
        EXPECT_EQ(r.plan, "50.000");
    }
}

TEST(ConnectionReport, NoSecondPointOrNoHeight) {
    ConnectionReport r;
    // A Ref 2 with all coordinates zero counts as not set, and the report is refused.
    EXPECT_FALSE(ComputeConnectionReport({1, 2, 3}, {0, 0, 0}, r));
    // A height of -999 stands for no height. Values that need both heights read N/A, while the
    // plan distance, 5 from 3 and 4, is still given.
    ASSERT_TRUE(ComputeConnectionReport({0, 0, -999}, {3, 4, 10}, r));
    EXPECT_EQ(r.slope, "N/A");
    EXPECT_EQ(r.ratio, "N/A");
    EXPECT_EQ(r.plan, "5.000");
}

TEST(RadiusAnalysis, CirclesThroughConsecutivePoints) {
    std::vector<pt2d> arc;
    // Points 0.2 radians apart on a circle of radius 50 about the origin. Each three in a row
    // define a circle, so six points give four circles, and two points give none.
    for (int i = 0; i < 6; ++i) arc.push_back({50 * std::sin(i * 0.2), 50 * std::cos(i * 0.2)});
    const RadiusAnalysis a = AnalyseRadius(arc);
    EXPECT_EQ(a.circles, 4);
    EXPECT_NEAR(a.best, 50, 1e-6);
    EXPECT_NEAR(a.minimum, 50, 1e-6);
    EXPECT_NEAR(a.centre.x, 0, 1e-6);
    EXPECT_EQ(AnalyseRadius({{0, 0}, {1, 1}}).circles, 0);
}

TEST(frmCoGo, DoButtonsRollTheReferencesAndSendTypedCoordinates) {
    frmCoGo w;
    std::vector<std::string> sent;
    w.sendCommand = [&](const std::string& line) { sent.push_back(line); };
    w.tabMethod_Click(4); // Left/Right: Ref 2 shown, Roll Ref ticked
    // The first pick fills Ref 1, the second Ref 2. The 10 forward then starts at Ref 2: 2100 + 10
    // = 2110.
    w.NewPick(1000, 2000, 0);
    w.NewPick(1000, 2100, 0);
    EXPECT_EQ(w.txtRef1, "1000.000,2000.000,0.000");
    w.txtFor = "10";
    w.DoitFunc(6);
    w.btnDoit_Click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "XYZ:1000.000,2110.000,0.000");
    EXPECT_EQ(w.txtRef1, "1000.000,2100.000,0.000"); // rolled on
    EXPECT_EQ(w.txtRef2, "1000.000,2110.000,0.000");

    // Relative bearings chain: two legs of 90 degrees go east, then south.
    frmCoGo legs;
    legs.sendCommand = [&](const std::string& line) { sent.push_back(line); };
    legs.NewPick(0, 0, 0);
    // With no earlier leg the first bearing counts from north and ends at 10,0; the second adds to
    // it, 90 + 90 = 180, and ends at 10,-10.
    legs.chkRelative = true;
    for (int i = 0; i < 2; ++i) {
        legs.txtBrg = "90.0000";
        legs.txtDist = "10";
        legs.btnDoit_Click();
    }
    // sent still holds the line from the first window, so the last entry is read.
    EXPECT_EQ(sent.back(), "XYZ:10.000,-10.000,0.000");
}

// The references marked over the drawing: by the function tab shown, the
// Create tab's Ref 2 only while its method shows it, empty boxes unmarked.
TEST(frmCoGo, ReferenceMarksFollowTheTabAndTheBoxesShown) {
    struct Case {
        int funcTab, methodTab;
        const char *ref1, *ref2, *ref1b, *ref2b;
        const char* marks; // "label x y;" each
    };
    const Case cases[] = {
        {0, 0, "1,2,3", "4,5,6", "7,8,9", "10,11,12", "Pt1 1 2;"},
        {0, 4, "1,2,3", "4,5,6", "7,8,9", "10,11,12", "Pt1 1 2;Pt2 4 5;"},
        {0, 4, "", "4,5,6", "", "", "Pt2 4 5;"},
        {1, 0, "1,2,3", "4,5,6", "7,8,9", "10,11,12", "Pt1 7 8;Pt2 10 11;"},
        {1, 0, "1,2,3", "", "7,8,9", "", "Pt1 7 8;"},
        {2, 4, "1,2,3", "4,5,6", "7,8,9", "10,11,12", ""},
    };
    for (const Case& c : cases) {
        frmCoGo cogo;
        cogo.tabMethod_Click(c.methodTab);
        cogo.tabFunc_Click(c.funcTab);
        // The boxes are filled after the tab clicks, so nothing a click writes to them can reach
        // the marks.
        cogo.txtRef1 = c.ref1, cogo.txtRef2 = c.ref2, cogo.txtRef1b = c.ref1b, cogo.txtRef2b = c.ref2b;
        std::string marks;
        for (const ReferenceMark& m : cogo.ReferenceMarks())
            marks += m.label + " " + std::to_string(int(m.x)) + " " + std::to_string(int(m.y)) + ";";
        EXPECT_EQ(marks, c.marks) << "tab " << c.funcTab << ", method " << c.methodTab;
    }
}

TEST(frmCoGo, ReportPicksRollAndRadiusResets) {
    frmCoGo w;
    w.tabFunc_Click(1);
    w.NewPick(0, 0, 10);
    w.NewPick(0, 40, 10);
    EXPECT_EQ(w.report.plan, "40.000");
    // Plan 40 at 1:20 is a rise of 2, so the height goes from 10 to 12; the next pick must carry
    // this edited point over to Ref 1.
    w.EditReport(ReportBox::Ratio, "1:20");
    EXPECT_EQ(w.txtRef2b, "0.000,40.000,12.000");
    w.NewPick(30, 40, 12); // Ref 1 takes Ref 2, Ref 2 the pick
    EXPECT_EQ(w.txtRef1b, "0.000,40.000,12.000");
    EXPECT_EQ(w.report.plan, "30.000");

    w.tabFunc_Click(2);
    for (const pt2d& p : {pt2d{0, 50}, pt2d{50 * std::sin(0.4), 50 * std::cos(0.4)},
                          pt2d{50 * std::sin(0.8), 50 * std::cos(0.8)}})
        w.NewPick(p.x, p.y, 0);
    // This counts picks, not circles: three picks make one circle.
    EXPECT_EQ(w.lblNum, "3");
    EXPECT_EQ(w.lblRad, "50.000");
    w.btnReset_Click();
    EXPECT_EQ(w.lblNum, "0");
    EXPECT_EQ(w.lblMin, "");
}

} // namespace
} // namespace vn::compute
