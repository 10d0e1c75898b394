// Triangle selection and properties, point settings and the edit script.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "QueryFixture.h"
#include "SurfaceSets.h"
#include "tessel/FailureCodes.h"
#include "tessel/TextFormat.h"

using namespace TESSELLib;
using tessel_test::FixtureModel;
using tessel_test::GridModel;
using tessel_test::ReadBytes;
using tessel_test::ReadRecords;
using tessel_test::WriteBytes;

namespace {

double FlatGround(double, double) {
    return 5.0;
}

// A 4 x 2 grid of unit squares' points from (0, 0): triangle 2i + 1 lies below the
// rising diagonal of square i, triangle 2i + 2 above it.
class EditTest : public tessel_test::QueryTest {
protected:
    void SetUp() override {
        QueryTest::SetUp();
        model = Write("E", GridModel(4, 2, 0.0, 0.0, 1.0, FlatGround));
    }
    std::vector<TriangleRecord> Triangles() const { return ReadRecords<TriangleRecord>(PathOf("E.TRI")); }
    std::vector<PointRecord> Points() const { return ReadRecords<PointRecord>(PathOf("E.BXY")); }
    std::vector<int32_t> Picked() const {
        std::vector<int32_t> picked;
        auto t = Triangles();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].Has(kPicked)) picked.push_back(static_cast<int32_t>(i + 1));
        return picked;
    }
    std::string Script() const { return ReadBytes(PathOf("E.SCR")); }

    std::string model;
};

TEST_F(EditTest, SelectionAtAPointAlongALineAndInverted) {
    EXPECT_EQ(control.SelectTriangle(model, 1, "0.8,0.2"), 1);
    EXPECT_EQ(Picked(), std::vector<int32_t>{1});
    // y = 0.25 from x 0.5 to 1.1: below the diagonal of the first square, above the
    // diagonal of the second.
    EXPECT_EQ(control.SelectTriangle(model, 3, ""), 1);
    EXPECT_EQ(control.SelectTriangle(model, 2, "0.5,0.25,1.1,0.25"), 1);
    EXPECT_EQ(Picked(), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(Triangles()[3].Shade(), 5u) << "picked by a line";
    EXPECT_EQ(control.SelectTriangle(model, 4, ""), 1);
    EXPECT_EQ(Picked(), (std::vector<int32_t>{2, 3, 5, 6}));
    EXPECT_EQ(control.SelectTriangle(model, 4, ""), 1);
    EXPECT_EQ(Picked(), (std::vector<int32_t>{1, 4})) << "inverting twice restores the selection";
    EXPECT_EQ(Script(), "SELECT,1,0,0.8,0.2\r\nSELECT,3,0,\r\nSELECT,2,0,0.5,0.25,1.1,0.25\r\n"
                        "SELECT,4,0,\r\nSELECT,4,0,\r\n");
}

TEST_F(EditTest, SelectionFailuresShowTheirCodeAndWriteNoScriptLine) {
    struct Case {
        int32_t mode;
        const char* arg;
        FailureCode code;
    };
    const Case cases[] = {
        {1, "9,9", kPointNotInATriangle},
        {2, "10,10,20,20", kLineNotClipped},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_EQ(control.SelectTriangle(model, c.mode, c.arg), 0) << c.arg;
        EXPECT_EQ(messages, std::vector<std::string>{FailureText(c.code)}) << c.arg;
    }
    EXPECT_EQ(control.SelectTriangle(PathOf("NONE.TRI"), 3, ""), 0);
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
    EXPECT_FALSE(std::filesystem::exists(PathOf("E.SCR")));
}

TEST_F(EditTest, PropertiesOfPickedOrNumberedTriangles) {
    EXPECT_EQ(control.SetTriangleProperty(model, 1, -1, ""), 1) << "nothing picked: nothing changes";
    for (const TriangleRecord& t : Triangles()) EXPECT_FALSE(t.Has(kFlax));
    ASSERT_EQ(control.SelectTriangle(model, 1, "0.8,0.2"), 1);
    ASSERT_EQ(control.SelectTriangle(model, 1, "2.2,0.8"), 1);
    struct Case {
        int32_t change, triangle;
        const char* value;
        std::function<bool(const TriangleRecord&)> holds;
    };
    const Case cases[] = {
        {1, -1, "", [](const TriangleRecord& t) { return t.Has(kFlax); }},
        {2, -1, "", [](const TriangleRecord& t) { return !t.Has(kFlax); }},
        {3, -1, "", [](const TriangleRecord& t) { return t.Straight(); }},
        {4, -1, "", [](const TriangleRecord& t) { return !t.Straight(); }},
        // Materials keep the low 7 bits, read as signed: 100 is stored as 100 and
        // reads -28; 200 is stored as 72 and reads -56.
        {5, -1, "100",
         [](const TriangleRecord& t) { return (t.look & 0x7Fu) == 100u && t.Material() == -28; }},
        {5, -1, "200",
         [](const TriangleRecord& t) { return (t.look & 0x7Fu) == 72u && t.Material() == -56; }},
        {6, -1, "11", [](const TriangleRecord& t) { return t.Smoothing() == 3u; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(control.SetTriangleProperty(model, c.change, c.triangle, c.value), 1) << c.change;
        auto t = Triangles();
        EXPECT_TRUE(c.holds(t[0]) && c.holds(t[5])) << c.change << " " << c.value;
    }
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(Triangles()[size_t(i)].look, 0u) << "triangle " << i + 1 << " is not picked";
        EXPECT_FALSE(Triangles()[size_t(i)].Has(kFlax)) << "triangle " << i + 1 << " is not picked";
    }
    EXPECT_EQ(control.SetTriangleProperty(model, 1, 3, ""), 1);
    EXPECT_TRUE(Triangles()[2].Has(kFlax)) << "a triangle by number, picked or not";
    EXPECT_EQ(control.SetTriangleProperty(model, 1, 99, ""), 1) << "beyond the last: nothing";
    EXPECT_EQ(control.SetTriangleProperty(PathOf("NONE.TRI"), 1, -1, ""), 0);
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
}

// A replay in mode 0 takes the selections and the materials only; an empty line in
// the script is skipped, not the end of it.
TEST_F(EditTest, ReplayModesAndEmptyLines) {
    const std::string script = "SELECT,1,0,0.8,0.2\r\nDO,1,-1,\r\n\r\nDO,5,-1,7\r\nFLIP,0,0,1.500,0.010\r\n"
                               "DO,3,2,\r\nSELECT,1,0,2.2,0.8\r\n";
    WriteBytes(PathOf("E.SCR"), script);
    control.ReplayScript3(model, 0);
    auto t = Triangles();
    EXPECT_EQ(Picked(), (std::vector<int32_t>{1, 6}));
    EXPECT_EQ(t[0].Material(), 7);
    EXPECT_FALSE(t[0].Has(kFlax)) << "hiding is replayed in mode 1 only";
    EXPECT_FALSE(t[1].Straight());
    control.ReplayScript3(model, 1);
    t = Triangles();
    EXPECT_TRUE(t[0].Has(kFlax));
    EXPECT_TRUE(t[1].Straight());
    EXPECT_FALSE(control.Replaying());
    EXPECT_EQ(ReadBytes(PathOf("E.SCR")), script) << "replayed edits are not recorded again";
    control.ReplayScript3(PathOf("NOSCRIPT.TRI"), 1);
    EXPECT_EQ(messages.back(), "No Script (1)");
}

// A triangle named by number is recorded with its first edge: replayed on a model
// whose triangles are numbered otherwise, the edit reaches the same triangle.
TEST_F(EditTest, NumberedTriangleEditsFollowTheirEdge) {
    ASSERT_EQ(control.SetTriangleProperty(model, 5, 2, "9"), 1);
    const TriangleRecord second = Triangles()[1];
    EXPECT_EQ(Script(), (Text() << "DO,5,2@" << second.pent1 << '-' << second.pent2 << ",9\r\n").str());
    FixtureModel again = GridModel(4, 2, 0.0, 0.0, 1.0, FlatGround);
    std::reverse(again.triangles.begin(), again.triangles.end()); // triangle 2 is now 5
    const std::string other = Write("F", again);
    std::filesystem::copy_file(PathOf("E.SCR"), PathOf("F.SCR"));
    control.ReplayScript3(other, 0);
    auto t = ReadRecords<TriangleRecord>(PathOf("F.TRI"));
    EXPECT_EQ(t[4].Material(), 9);
    EXPECT_EQ(t[1].Material(), 0);
    // The old form, a number alone, still reads.
    WriteBytes(PathOf("F.SCR"), "DO,5,1,4\r\n");
    control.ReplayScript3(other, 0);
    EXPECT_EQ(ReadRecords<TriangleRecord>(PathOf("F.TRI"))[0].Material(), 4);
}

TEST_F(EditTest, PointSettings) {
    struct Case {
        int32_t id;
        int16_t setting;
        Variant value;
        int32_t result;
    };
    // Three calls with -1 from a fresh control walk points 1, 2 and 3.
    for (int32_t expected : {1, 2, 3}) {
        Variant on(int32_t{1});
        EXPECT_EQ(control.SetPointSetting2(model, -1, 2, on), expected);
    }
    EXPECT_TRUE(Points()[2].Has(kBseg));
    const Case cases[] = {
        {2, 1, Variant(int32_t{0}), 2}, // point numbered 2 leaves the model
        {2, 3, Variant("1,0,9.5"), 0},  // a new level only
        {2, 3, Variant("1.0005,0.0005,9.5"), 0},
        {2, 3, Variant("1.5,0,9.5"), 1},  // moved: triangulate again
        {2, 3, Variant("1e12,0,0"), -1},  // no position
        {77, 1, Variant(int32_t{1}), -1}, // no such point
        // Losing or gaining its level takes a point out of the mesh or back.
        {3, 3, Variant("2,0,-10000"), 1},
        {3, 3, Variant("2,0,-10000"), 0},
        {3, 3, Variant("2,0,7"), 1},
    };
    for (const Case& c : cases) {
        Variant value = c.value;
        EXPECT_EQ(control.SetPointSetting2(model, c.id, c.setting, value), c.result) << value.AsString();
    }
    const PointRecord p = Points()[1];
    EXPECT_TRUE(p.Has(kNonc));
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.z, 9.5);
    // A point left out for want of a level comes back with one; one not to be
    // modelled does not, though its level changes the mesh's answer.
    PointRecord excluded = Points()[3];
    excluded.Set(kExcl, true);
    {
        std::fstream points(PathOf("E.BXY"), std::ios::in | std::ios::out | std::ios::binary);
        points.seekp(3 * sizeof excluded);
        points.write(reinterpret_cast<const char*>(&excluded), sizeof excluded);
    }
    Variant level("3,0,8");
    EXPECT_EQ(control.SetPointSetting2(model, 4, 3, level), 1);
    EXPECT_FALSE(Points()[3].Has(kExcl));
    EXPECT_EQ(control.SetPointSetting2(model, 2, 3, level), 1) << "moved";
    EXPECT_EQ(control.SetPointSetting2(model, 2, 3, level), 0) << "out of the model, level as it was";
    Variant off(int32_t{0});
    EXPECT_EQ(control.SetPointSetting2(PathOf("NONE.TRI"), 1, 1, off), -1);
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
}

// Settings of many points sent at once answer and change the model as the
// same settings sent one call at a time, in one opening of the model: its
// summary is written once. Enough of them are numbered for the run to find
// its points through the index of their numbers; the table holds the rules
// of the numbers (the cursor, a link copy, a number two features carry, a
// point not there) and of the places.
TEST_F(EditTest, PointSettingsAtOnceAsOneByOne) {
    constexpr int32_t kIn = TesselHost::kPointDTM, kBreak = TesselHost::kPointBreakline,
                      kAt = TesselHost::kPointPosition;
    FixtureModel survey = GridModel(6, 4, 0.0, 0.0, 1.0, FlatGround);
    survey.AddString("WALL", {1, 2, 3}, true);
    survey.AddString("KERB", {7, 8}, false);
    survey.points[7].pt = 3; // KERB's second point carries WALL's third point's number
    const PointRecord two = survey.points[1];
    const int32_t copy = survey.AddPoint(two.x, two.y, two.z, two.pt); // point 2's link copy
    survey.points[static_cast<size_t>(copy - 1)].find = 0;
    const std::string one = Write("One", survey), all = Write("All", survey);
    const std::vector<TesselHost::PointEdit> edits = {
        {10, kIn, "1"},          {-1, kBreak, "1"}, // the point after the last: 11
        {2, kAt, "1.5,0,9"},                        // moved, its copy with it
        {2, kIn, "0"},                              // out, its copy with it
        {3, kIn, "0"},                              // two features: neither
        {-1, kBreak, "1"},                          // after a point not found: none
        {77, kIn, "1"},                             // no such point
        {5, kAt, "1e12,0,0"},                       // no position
        {12, kAt, "5,1,7"},                         // a new level only
        {13, kAt, "0,2,-10000"},                    // loses its level
        {13, kAt, "0,2,6"},                         // has it again
        {14, kAt, "1.0004,2,5"}, {15, kAt, "2.2,2,5"}, {16, kIn, "0"},     {16, kIn, "1"}, {17, kBreak, "0"},
        {18, kAt, "5,2.5,5"},    {20, kAt, "1.5,3,5"}, {-1, kAt, "2,3,5"}, // 21 by the cursor
        {24, kIn, "0"},
    };
    std::vector<int32_t> oneByOne;
    for (const TesselHost::PointEdit& e : edits)
        oneByOne.push_back(control.SetPointSetting2(one, e.point, e.setting, e.value));
    const std::vector<int32_t> atOnce = control.SetPointSettings(all, edits);
    EXPECT_EQ(atOnce, oneByOne);
    EXPECT_EQ(oneByOne,
              (std::vector<int32_t>{10, 11, 1, 2, -1, -1, -1, -1, 0, 1, 1, 0, 1, 16, 16, 17, 1, 1, 0, 24}));
    EXPECT_EQ(ReadBytes(PathOf("All.BXY")), ReadBytes(PathOf("One.BXY")));
    const std::vector<PointRecord> points = ReadRecords<PointRecord>(PathOf("All.BXY"));
    EXPECT_EQ(points[static_cast<size_t>(copy - 1)].x, 1.5) << "the link copy moved with its point";
    EXPECT_TRUE(points[static_cast<size_t>(copy - 1)].Has(kNonc));
    auto count = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    EXPECT_EQ(count(Report("All"), "Model Summary"), 1);
    EXPECT_EQ(count(Report("One"), "Model Summary"), static_cast<long>(edits.size()));
    for (const char* model : {"All", "One"})
        EXPECT_EQ(count(Report(model), "point number 3 belongs to more than one feature"), 1) << model;
    // A model that is not there answers each setting as a call would.
    EXPECT_EQ(control.SetPointSettings(PathOf("NONE.TRI"), {edits[0], edits[1]}),
              (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
}

// Points of two features may carry the same number: such a call cannot tell which
// is meant and edits neither.
TEST_F(EditTest, ANumberOfTwoFeaturesEditsNoPoint) {
    FixtureModel twice = GridModel(4, 2, 0.0, 0.0, 1.0, FlatGround);
    twice.AddString("WALL", {1, 2}, false);
    twice.AddString("KERB", {5, 6}, false);
    twice.points[4].pt = 1;
    const std::string other = Write("T", twice);
    Variant off(int32_t{0});
    EXPECT_EQ(control.SetPointSetting2(other, 1, 1, off), -1);
    for (const PointRecord& p : ReadRecords<PointRecord>(PathOf("T.BXY"))) EXPECT_FALSE(p.Has(kNonc));
    EXPECT_NE(ReadBytes(PathOf("T.RPT")).find("point number 1 belongs to more than one feature\r\n"),
              std::string::npos);
}

// Whether some triangle holds the edge a-b, and whether it is a breakline there.
struct EdgeState {
    int holders = 0;
    bool breakline = false;
};
EdgeState EdgeOf(const std::vector<TriangleRecord>& triangles, int32_t a, int32_t b) {
    EdgeState e;
    for (const TriangleRecord& t : triangles) {
        const int32_t v[3] = {t.pent1, t.pent2, t.pent3};
        const TriangleFlag brk[3] = {kBrk1, kBrk2, kBrk3};
        for (int i = 0; i < 3; ++i)
            if ((v[(i + 1) % 3] == a && v[(i + 2) % 3] == b) ||
                (v[(i + 1) % 3] == b && v[(i + 2) % 3] == a)) {
                ++e.holders;
                e.breakline = e.breakline || t.Has(brk[i]);
            }
    }
    return e;
}

// Flipping the diagonal of the first square (1-6) forces the other one (5-2) as a
// breakline, stored as a link from a copy of 5 to 2; flipping it again asks whether
// to remove the breakline.
TEST_F(EditTest, FlippingAnEdgeAndRemovingItsBreakline) {
    EXPECT_EQ(control.FlipTriangle(model, 0.52, 0.5, Variant()), 1);
    auto t = Triangles();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(EdgeOf(t, 1, 6).holders, 0);
    EXPECT_EQ(EdgeOf(t, 2, 5).holders, 2);
    EXPECT_TRUE(EdgeOf(t, 2, 5).breakline);
    auto p = Points();
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p[8].scent, 2);
    EXPECT_TRUE(p[8].Has(kBseg) && p[8].Has(kFag));
    EXPECT_EQ(p[4].agent, 9) << "the link point joins the ring of point 5";
    EXPECT_EQ(p[8].agent, 5);
    // A breakline edge: answered No, nothing changes; Yes removes it, and the square,
    // whose corners lie on one circle, keeps its diagonal.
    control.SetMessageBox([this](const std::string& text) {
        messages.push_back(text);
        return false;
    });
    EXPECT_EQ(control.FlipTriangle(model, 0.52, 0.5, Variant()), 1);
    EXPECT_EQ(messages.back(), "Already a BreakLine! Remove ?");
    EXPECT_TRUE(EdgeOf(Triangles(), 2, 5).breakline);
    control.SetMessageBox([](const std::string&) { return true; });
    EXPECT_EQ(control.FlipTriangle(model, 0.52, 0.5, Variant()), 1);
    EXPECT_EQ(EdgeOf(Triangles(), 2, 5).holders, 2);
    EXPECT_FALSE(EdgeOf(Triangles(), 2, 5).breakline);
    EXPECT_FALSE(Points()[8].Has(kBseg));
    // An edge of the hull has no other diagonal: nothing changes, and the edit is
    // still recorded.
    const auto before = tessel_test::ReadBytes(PathOf("E.TRI"));
    EXPECT_EQ(control.FlipTriangle(model, 1.5, 0.01, Variant()), 1);
    EXPECT_EQ(tessel_test::ReadBytes(PathOf("E.TRI")), before);
    EXPECT_EQ(Script(), "FLIP,0,0,0.520,0.500\r\nFLIP,0,0,0.520,0.500\r\nFLIP,0,0,0.520,0.500\r\n"
                        "FLIP,0,0,1.500,0.010\r\n");
}

TEST_F(EditTest, EdgesWithAFramePointCannotBePicked) {
    tessel_test::WriteBytes(PathOf("S.SRT"), "T\r\n\"P\",0,0,1,1,P,0,0\r\n\"P\",10,0,1,2,P,0,0\r\n"
                                             "\"P\",10,10,1,3,P,0,0\r\n\"P\",0,10,1,4,P,0,0\r\n");
    Variant silent(int32_t{2});
    ASSERT_EQ(control.BatchTriangulate(PathOf("S.SRT"), silent), 1);
    messages.clear();
    EXPECT_EQ(control.FlipTriangle(PathOf("S.TRI"), 5.0, -1.9, Variant()), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"#Illegal Edge Pick"});
    EXPECT_EQ(control.FlipTriangle(PathOf("S.TRI"), 5.0, -0.1, Variant()), 1)
        << "the hull edge: nothing to do";
    EXPECT_EQ(control.FlipTriangle(PathOf("NONE.TRI"), 5.0, 5.0, Variant()), 0);
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
}

} // namespace
