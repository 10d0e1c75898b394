#include <gtest/gtest.h>

#include <algorithm>

#include "QueryFixture.h"
#include "tessel/ModelBoundary.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"

using namespace TESSELLib;
using tessel_test::FixtureModel;
using tessel_test::GridModel;
using tessel_test::ReadRecords;

namespace {

double Flat(double, double) {
    return 10.0;
}

// A 10 by 10 square of four points inside a frame of four frame points: two
// visible triangles and eight hidden frame triangles round them.
FixtureModel FramedSquare() {
    FixtureModel m;
    int32_t p1 = m.AddPoint(0, 0, 1), p2 = m.AddPoint(10, 0, 2), p3 = m.AddPoint(10, 10, 3),
            p4 = m.AddPoint(0, 10, 4);
    const double corners[4][2] = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
    for (const auto& c : corners) {
        PointRecord f;
        f.x = c[0];
        f.y = c[1];
        f.z = kNoLevel;
        f.Set(kNonc, true);
        m.frame.push_back(f);
    }
    const int32_t f1 = kFirstFramePent, f2 = f1 - 1, f3 = f1 - 2, f4 = f1 - 3;
    m.AddTriangle(p1, p2, p3);
    m.AddTriangle(p1, p3, p4);
    const int32_t ring[8][3] = {{p1, f1, f2}, {p1, f2, p2}, {p2, f2, f3}, {p2, f3, p3},
                                {p3, f3, f4}, {p3, f4, p4}, {p4, f4, f1}, {p4, f1, p1}};
    for (const auto& t : ring) m.AddTriangle(t[0], t[1], t[2], kFlax);
    return m;
}

class BoundaryTest : public tessel_test::QueryTest {
protected:
    std::string Open(const std::string& name, const FixtureModel& model) {
        std::string tri = Write(name, model);
        EXPECT_TRUE(OpenModel(Model(), ModelFileSet(tri)));
        return tri;
    }
    std::vector<bool> HiddenTriangles(const std::string& name) {
        std::vector<bool> hidden;
        for (const auto& t : ReadRecords<TriangleRecord>(PathOf(name) + ".TRI"))
            hidden.push_back(t.Has(kFlax));
        return hidden;
    }
    std::vector<PointRecord> Points(const std::string& name) {
        return ReadRecords<PointRecord>(PathOf(name) + ".BXY");
    }
};

TEST_F(BoundaryTest, NoHiddenTriangleMarksNothing) {
    std::string tri = Open("OPEN", GridModel(4, 4, 0, 0, 1, Flat));
    std::string before = tessel_test::ReadBytes(tri) + tessel_test::ReadBytes(PathOf("OPEN.BXY"));
    ASSERT_TRUE(MarkModelBoundary(Model()));
    ASSERT_TRUE(CloseModelFiles(Model()));
    EXPECT_EQ(tessel_test::ReadBytes(tri) + tessel_test::ReadBytes(PathOf("OPEN.BXY")), before);
    for (const std::string& line : Report("OPEN")) EXPECT_EQ(line.find("boundary edge"), std::string::npos);
}

// An edge on no string gets a new point: a copy of the edge's first end, in that
// end's duplicate ring, starting a breakline to the other end with the outside on
// its left; both triangles flag the edge.
TEST_F(BoundaryTest, EdgeOnNoStringGetsABoundaryPoint) {
    Open("FRAME", FramedSquare());
    ASSERT_TRUE(MarkModelBoundary(Model()));
    ASSERT_TRUE(CloseModelFiles(Model()));
    std::vector<PointRecord> points = Points("FRAME");
    ASSERT_EQ(points.size(), 8u); // one per side of the square
    for (size_t i = 4; i < points.size(); ++i) {
        const PointRecord& added = points[i];
        const PointRecord& original = points[static_cast<size_t>(added.agent - 1)];
        EXPECT_EQ(original.agent, static_cast<int32_t>(i + 1)) << i; // a ring of two
        EXPECT_EQ(added.x, original.x);
        EXPECT_EQ(added.find, 0);
        EXPECT_TRUE(added.Has(kFag) && added.Has(kStr) && added.Has(kBseg) && added.Has(kLex) &&
                    !added.Has(kRex));
        // The hidden frame lies left of the segment, looking along it.
        const PointRecord& to = points[static_cast<size_t>(added.scent - 1)];
        double centre = (to.x - added.x) * (5.0 - added.y) - (to.y - added.y) * (5.0 - added.x);
        EXPECT_LT(centre, 0.0) << "the square's centre lies right of segment " << i;
    }
    std::vector<TriangleRecord> triangles = ReadRecords<TriangleRecord>(PathOf("FRAME.TRI"));
    int flagged = 0;
    for (const auto& t : triangles) flagged += t.Has(kBrk1) + t.Has(kBrk2) + t.Has(kBrk3);
    EXPECT_EQ(flagged, 8); // four edges, each flagged on both sides
    std::vector<std::string> report = Report("FRAME");
    EXPECT_EQ(
        std::count_if(report.begin(), report.end(), [](auto& l) { return l.starts_with("boundary edge "); }),
        4);
}

// A breakline string along the border: its segments are marked, no point is added.
TEST_F(BoundaryTest, SurveyBreaklineAlongTheBorderIsMarked) {
    FixtureModel m = FramedSquare();
    m.AddString("EDGE", {1, 2, 3, 4}, true);
    m.points[3].scent = 1; // closed
    m.points[3].Set(kBseg, true);
    Open("KERB", m);
    ASSERT_TRUE(MarkModelBoundary(Model()));
    ASSERT_TRUE(CloseModelFiles(Model()));
    std::vector<PointRecord> points = Points("KERB");
    ASSERT_EQ(points.size(), 4u);
    for (const PointRecord& p : points) { // the square runs anticlockwise: the outside is right
        EXPECT_TRUE(p.Has(kRex) && !p.Has(kLex) && p.Has(kBseg)) << p.pt;
    }
}

// After a re-triangulation (here: every triangle shown again, the breakline edges
// kept) the clean hides what lay outside the boundary strings and nothing else.
TEST_F(BoundaryTest, CleanHidesAgainWhatTheBoundaryEnclosed) {
    FixtureModel m = GridModel(7, 7, 0, 0, 1, Flat); // 6 by 6 cells
    auto cellOf = [](size_t t) {
        return std::pair{static_cast<int>(t / 2) % 6, static_cast<int>(t / 2) / 6};
    };
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        auto [i, j] = cellOf(t);
        bool ring = i == 0 || j == 0 || i == 5 || j == 5;
        bool hole = i == 2 && j == 3;
        if (ring || hole) m.triangles[t].Set(kFlax, true);
    }
    std::string tri = Open("CLEAN", m);
    std::vector<bool> expected = HiddenTriangles("CLEAN");
    ASSERT_TRUE(MarkModelBoundary(Model()));
    for (int32_t mut = 1; mut <= Model().ntri; ++mut) {
        ASSERT_TRUE(ReadTriangle(Model(), mut));
        Model().triangle.Set(kFlax, false);
        ASSERT_TRUE(WriteTriangle(Model(), mut));
    }
    ASSERT_TRUE(CleanModel(Model()));
    ASSERT_TRUE(ClearExteriorFlags(Model()));
    ASSERT_TRUE(CloseModelFiles(Model()));
    EXPECT_EQ(HiddenTriangles("CLEAN"), expected);
    for (const PointRecord& p : Points("CLEAN")) EXPECT_FALSE(p.Has(kLex) || p.Has(kRex));
}

// The flood runs down from the outer loop's position: a chain of more than 300
// triangles below it makes the clean fail; the triangles hidden so far stay hidden.
TEST_F(BoundaryTest, FloodDeeperThan300Fails) {
    struct Case {
        int cells;
        bool cleaned;
    };
    for (Case c : {Case{100, true}, Case{200, false}}) {
        FixtureModel m = GridModel(c.cells + 1, 2, 0, 0, 1, Flat);
        m.triangles.back().Set(kFlax, true);
        std::string name = "CHAIN" + std::to_string(c.cells);
        Open(name, m);
        EXPECT_EQ(CleanModel(Model()), c.cleaned) << c.cells;
        ASSERT_TRUE(CloseModelFiles(Model()));
        std::vector<bool> hidden = HiddenTriangles(name);
        EXPECT_EQ(std::count(hidden.begin(), hidden.end(), true) == static_cast<long>(hidden.size()),
                  c.cleaned);
        EXPECT_GT(std::count(hidden.begin(), hidden.end(), true), 1) << c.cells;
    }
}

TEST_F(BoundaryTest, ExtractBoundaryWritesThePointsAlongTheFrame) {
    FixtureModel m = FramedSquare();
    m.points[1].Set(kNonc, true);
    m.AddString("TOP", {3, 4}, false);
    std::string tri = Write("SQUARE", m);
    control.ExtractBoundary(tri, PathOf("OUTER"), 0);
    std::string dump = tessel_test::ReadBytes(PathOf("OUTER.SRT"));
    ASSERT_EQ(dump.rfind("VN5 Secondary Surface\r\n", 0), 0u);
    EXPECT_NE(dump.find("\"!!!!\",0.000,0.000,1.000,0,P,0,0\r\n"), std::string::npos);
    EXPECT_NE(dump.find("\"!!!!\",10.000,0.000,2.000,2,P,1,0\r\n"), std::string::npos); // nonc carried
    EXPECT_NE(dump.find("\"TOP\",10.000,10.000,3.000,"), std::string::npos);
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'),
              13); // title and 12 lines: 1 or 2 per frame triangle
    // A model that cannot be opened writes no dump.
    control.ExtractBoundary(PathOf("NONE.TRI"), PathOf("NOTHING"), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("NOTHING.SRT")));
}

TEST_F(BoundaryTest, CleanIsoModel) {
    FixtureModel m = GridModel(3, 3, 0, 0, 1, Flat);
    m.triangles[0].Set(kFlax, true);
    std::string tri = Write("ISO", m);
    EXPECT_EQ(control.CleanISOModel(tri), 1);
    std::vector<bool> hidden = HiddenTriangles("ISO");
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), true), 8); // no breakline holds the flood
    EXPECT_EQ(control.CleanISOModel(PathOf("NONE.TRI")), -1);
    EXPECT_EQ(messages.back(), "#Exile err");
}

} // namespace
