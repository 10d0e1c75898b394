#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>

#include "SurfaceSets.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/FailureCodes.h"
#include "tessel/TextFormat.h"
#include "tessel/TriangleEdits.h"

using namespace TESSELLib;
using namespace tessel_test;

namespace {

class TriangulationTest : public TesselTest {
protected:
    void SetUp() override {
        TesselTest::SetUp();
        Model().host = nullptr;
        control.Advise(&events);
        control.SetMessageBox([this](const std::string& text) {
            messages.push_back(text);
            return true;
        });
    }
    // Indexes and triangulates the dump text as model S.
    int32_t Triangulate(const std::string& dumpText, int32_t mode = 1) {
        WriteBytes(PathOf("S.SRT"), dumpText);
        Variant v(mode);
        return control.BatchTriangulate(PathOf("S.SRT"), v);
    }
    int32_t Triangulate(const std::vector<std::string>& lines) {
        std::string text = "T\r\n";
        for (const auto& l : lines) text += l + "\r\n";
        return Triangulate(text);
    }
    SurfaceModel Load() { return SurfaceModel::Load(PathOf("S")); }
    std::string Report() { return ReadBytes(PathOf("S.RPT")); }
    // The triangle holding the edge a-b, with the edge's breakline bit.
    bool EdgeIsBreakline(const SurfaceModel& m, int32_t a, int32_t b, int& found) {
        found = 0;
        bool all = true;
        for (const auto& t : m.triangles) {
            int32_t v[3] = {t.pent1, t.pent2, t.pent3};
            const TriangleFlag brk[3] = {kBrk1, kBrk2, kBrk3};
            for (int i = 0; i < 3; ++i) {
                int32_t p = v[(i + 1) % 3], q = v[(i + 2) % 3];
                if ((p == a && q == b) || (p == b && q == a)) {
                    ++found;
                    all = all && t.Has(brk[i]);
                }
            }
        }
        return found == 2 && all;
    }

    CTesselCtrl control;
    _DTesselEvents events;
    std::vector<std::string> messages;
};

TEST_F(TriangulationTest, GeneratedSetsGiveSoundMeshes) {
    for (SetShape shape : {SetShape::Uniform, SetShape::Clustered, SetShape::Grid, SetShape::Corridor,
                           SetShape::Parabola, SetShape::NearCollinearRows}) {
        SCOPED_TRACE(ShapeName(shape));
        ASSERT_EQ(Triangulate(DumpOf(MakeSet(shape, 1500))), 1) << (messages.empty() ? "" : messages.back());
        SurfaceModel m = Load();
        EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
        std::string first = ReadBytes(PathOf("S.TRI"));
        ASSERT_EQ(Triangulate(DumpOf(MakeSet(shape, 1500))), 1);
        EXPECT_EQ(ReadBytes(PathOf("S.TRI")), first) << "two runs give the same triangles";
    }
}

TEST_F(TriangulationTest, ThreePointsGiveOneVisibleTriangle) {
    ASSERT_EQ(Triangulate({"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,2,2,P,0,0", "\"A\",5,8,3,3,P,0,0"}), 1);
    SurfaceModel m = Load();
    EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
    EXPECT_EQ(m.frame.size(), 5u);
    int visible = 0;
    for (const auto& t : m.triangles) {
        bool frame = m.IsFrame(t.pent1) || m.IsFrame(t.pent2) || m.IsFrame(t.pent3);
        EXPECT_EQ(t.Has(kFlax), frame);
        EXPECT_EQ(t.Shade(), 13u);
        visible += !t.Has(kFlax);
    }
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(m.frame[0].x, -1.1) << "frame margin (max range + 1) x 0.1 left of the data";
    EXPECT_EQ(m.frame[0].z, kNoLevel);
    EXPECT_TRUE(m.frame[0].Has(kNonc));
    Variant extents("");
    EXPECT_EQ(control.GetTriangleInfo(PathOf("S.TRI"), "ZEXTENTS", extents), 1);
    EXPECT_EQ(extents.AsString(), "1.000,3.000");
}

TEST_F(TriangulationTest, FrameFactorWidensTheFrame) {
    Variant factor(0.25);
    control.SetSetting(2, factor);
    ASSERT_EQ(Triangulate({"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,2,2,P,0,0", "\"A\",5,8,3,3,P,0,0"}), 1);
    EXPECT_EQ(Load().frame[0].x, -2.75);
}

TEST_F(TriangulationTest, DegenerateExtentsFailWithCode112) {
    const std::vector<std::string> cases[] = {
        {"\"A\",0,5,1,1,P,0,0", "\"A\",10,5,2,2,P,0,0", "\"A\",5,5,3,3,P,0,0"}, // one y
        {"\"A\",3,0,1,1,P,0,0", "\"A\",3,10,2,2,P,0,0"},                        // one x
        {"\"A\",3,0,1,1,P,0,0"},                                                // one point
        {},                                                                     // no points
    };
    for (const auto& lines : cases) {
        messages.clear();
        EXPECT_EQ(Triangulate(lines), 0) << lines.size();
        EXPECT_EQ(messages, std::vector<std::string>{FailureText(kDegenerateExtents)}) << lines.size();
    }
    // A point file edited to hold a coordinate that is no number.
    ASSERT_EQ(Triangulate({"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,2,2,P,0,0", "\"A\",5,8,3,3,P,0,0"}), 1);
    std::string points = ReadBytes(PathOf("S.BXY"));
    double nan = std::nan("");
    std::memcpy(points.data() + 56 + 8, &nan, sizeof nan);
    WriteBytes(PathOf("S.BXY"), points);
    messages.clear();
    Variant mode(int32_t{3});
    EXPECT_EQ(control.BatchTriangulate(PathOf("S.TRI"), mode), 0);
    EXPECT_EQ(messages, std::vector<std::string>{FailureText(kDegenerateExtents)});
    // ... or a tall thin spread far beyond any survey: 1e-9 wide and 1e300 high.
    const PointRecord thin[] = {{1, 0, 0.0, 0.0, 1.0}, {2, 0, 1e-9, 1e300, 2.0}, {3, 0, 0.0, 5.0, 3.0}};
    WriteBytes(PathOf("S.BXY"), std::string(reinterpret_cast<const char*>(thin), sizeof thin));
    messages.clear();
    EXPECT_EQ(control.BatchTriangulate(PathOf("S.TRI"), mode), 0);
    EXPECT_EQ(messages, std::vector<std::string>{FailureText(kDegenerateExtents)});
}

TEST_F(TriangulationTest, CloseDuplicatesFormARingAndAreReported) {
    ASSERT_EQ(Triangulate({"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,2,2,P,0,0", "\"A\",5,8,3,3,P,0,0",
                           "\"B\",5.0004,8.0004,3,4,P,0,0", "\"C\",10.0006,0.0006,3,5,P,0,0"}),
              1);
    SurfaceModel m = Load();
    EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
    EXPECT_TRUE(m.points[2].Has(kFag)) << "the lower point number follows";
    EXPECT_EQ(m.points[2].agent, 4);
    EXPECT_EQ(m.points[3].agent, 3);
    EXPECT_FALSE(m.points[4].Has(kFag)) << "0.0006 apart stays a point of its own";
    EXPECT_NE(Report().find("4 is used as agent for duplicate points in the triangulation:\r\n"
                            "    4 <B> 5.000 8.000 3.000\r\n    3 <A> 5.000 8.000 3.000\r\n\r\n"),
              std::string::npos)
        << Report();
    for (const auto& t : m.triangles) EXPECT_TRUE(t.pent1 != 3 && t.pent2 != 3 && t.pent3 != 3);
}

// In a block of more than 32 points duplicates are found by quantum-sized cells: a
// pair 0.0004 apart on either side of a cell boundary (x 9.9999 and 10.0003, cells
// 19,999 and 20,000) is still one ring.
TEST_F(TriangulationTest, DuplicatesAcrossACellBoundaryFormOneRing) {
    std::vector<std::string> lines;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
            lines.push_back(Text() << "\"G\"," << 4 * i << ',' << 4 * j << ",1,"
                                   << static_cast<long>(lines.size()) + 1 << ",P,0,0");
    for (const char* extra : {"9.9999,10.0001", "10.0003,10.0003", "2,15", "17,3"})
        lines.push_back(Text() << "\"G\"," << extra << ",2," << static_cast<long>(lines.size()) + 1
                               << ",P,0,0");
    ASSERT_EQ(lines.size(), 40u) << "one block, searched by cells";
    ASSERT_EQ(Triangulate(lines), 1);
    SurfaceModel m = Load();
    EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
    const PointRecord &low = m.points[36], &high = m.points[37];
    EXPECT_TRUE(low.Has(kFag) != high.Has(kFag)) << "one of the pair stands in the mesh";
    EXPECT_EQ(low.agent, 38);
    EXPECT_EQ(high.agent, 37);
    int rings = 0;
    for (const PointRecord& p : m.points) rings += p.agent != 0 && !p.Has(kFag);
    EXPECT_EQ(rings, 1);
}

// Ties: four points on one circle, where either diagonal is Delaunay. Each case
// names the diagonals the build must take and the rule that picks them.
TEST_F(TriangulationTest, TiesTakeTheDiagonalsTheirRulePicks) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::pair<int32_t, int32_t>> diagonals, notDiagonals;
    };
    const Case cases[] = {
        // A 3 x 3 grid, points 1..9 row by row from the bottom left. The mesh is built
        // by insertion (frame corners, then the points from 9 down to 1) with flips,
        // and a tie keeps the edge that is there (TesselTolerances.h). A square's
        // lowest-numbered corner enters last, when the edge between its two
        // neighbours already closes the square: every diagonal runs from the upper
        // left to the lower right corner.
        {"3 x 3 grid",
         {"\"G\",0,0,1,1,P,0,0", "\"G\",10,0,1,2,P,0,0", "\"G\",20,0,1,3,P,0,0", "\"G\",0,10,1,4,P,0,0",
          "\"G\",10,10,1,5,P,0,0", "\"G\",20,10,1,6,P,0,0", "\"G\",0,20,1,7,P,0,0", "\"G\",10,20,1,8,P,0,0",
          "\"G\",20,20,1,9,P,0,0"},
         {{2, 4}, {3, 5}, {5, 7}, {6, 8}},
         {{1, 5}, {2, 6}, {4, 8}, {5, 9}}},
        // The breakline 1 (0,0) -> 2 (10,0) crosses the edges from 5 (5,-0.5) to 3
        // (2.5,1) and 4 (7.5,1); the cavity above it is the trapezoid 2, 1, 3, 4, whose
        // corners lie on one circle. Knitting it by the best point: for the first
        // edge 2 -> 1, the candidates 3 and 4 tie, and the best so far (3) is the
        // polygon's third vertex, which a tie never replaces: triangle 2, 1, 3, then
        // 2, 3, 4. The diagonal is 2-3.
        {"breakline cavity",
         {"\"B\",0,0,1,1,S,0,1", "\"B\",10,0,1,2,S,0,0", "\"P\",2.5,1,1,3,P,0,0", "\"P\",7.5,1,1,4,P,0,0",
          "\"P\",5,-0.5,1,5,P,0,0"},
         {{2, 3}, {1, 2}},
         {{1, 4}, {3, 5}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Triangulate(c.lines), 1);
        SurfaceModel m = Load();
        EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
        int found = 0;
        for (auto [a, b] : c.diagonals) {
            EdgeIsBreakline(m, a, b, found);
            EXPECT_EQ(found, 2) << a << "-" << b;
        }
        for (auto [a, b] : c.notDiagonals) {
            EdgeIsBreakline(m, a, b, found);
            EXPECT_EQ(found, 0) << a << "-" << b;
        }
    }
}

TEST_F(TriangulationTest, ExcludedPointsStayOutOfTheMesh) {
    ASSERT_EQ(Triangulate({"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,2,2,P,0,0", "\"A\",5,8,3,3,P,0,0",
                           "\"A\",5,2,-10000,4,P,0,0", "\"A\",4,3,7,5,P,1,0"}),
              1);
    SurfaceModel m = Load();
    EXPECT_TRUE(m.points[3].Has(kExcl));
    EXPECT_TRUE(m.points[4].Has(kExcl));
    for (const auto& t : m.triangles)
        for (int32_t v : {t.pent1, t.pent2, t.pent3}) EXPECT_TRUE(v != 4 && v != 5);
}

// A string of four points at level 12 every 8 m between two rows of ground
// points at level 11, staggered so that no segment of the string is a Delaunay
// edge. A point of the string left out of the mesh (not modelled, or without a
// level) is passed over: its neighbours are joined, as a string dumped without
// it would be.
TEST_F(TriangulationTest, ABreaklinePassesOverItsPointsLeftOut) {
    // Each point of the string: "12" in the model, "out" not modelled, "-10000" without a level.
    auto dump = [](const std::array<const char*, 4>& string, bool breakline = true) {
        std::vector<std::string> lines;
        for (int i = 0; i < 4; ++i) {
            const std::string state = string[size_t(i)];
            lines.push_back("\"BK1\"," + std::to_string(8 * i) + ",0," + (state == "out" ? "12" : state) +
                            "," + std::to_string(i + 1) + ",S," + (state == "out" ? "1," : "0,") +
                            (breakline ? "1" : "0"));
        }
        for (int i = 0; i < 3; ++i)
            for (const char* y : {"3", "-3"})
                lines.push_back("\"GS\"," + std::to_string(4 + 8 * i) + "," + y + ",11," +
                                std::to_string(10 + 2 * i + (y[0] == '-')) + ",P,0,0");
        return lines;
    };
    struct Case {
        const char* what;
        std::array<const char*, 4> string;
        std::vector<std::pair<int32_t, int32_t>> edges;
    };
    const Case cases[] = {
        {"all in", {"12", "12", "12", "12"}, {{1, 2}, {2, 3}, {3, 4}}},
        {"the second not modelled", {"12", "out", "12", "12"}, {{1, 3}, {3, 4}}},
        {"the second without a level", {"12", "-10000", "12", "12"}, {{1, 3}, {3, 4}}},
        {"both middle points left out", {"12", "out", "-10000", "12"}, {{1, 4}}},
        {"the last left out", {"12", "12", "12", "out"}, {{1, 2}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Triangulate(dump(c.string)), 1);
        SurfaceModel m = Load();
        EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
        int found = 0;
        for (auto [a, b] : c.edges) EXPECT_TRUE(EdgeIsBreakline(m, a, b, found)) << a << "-" << b;
    }
    // Without the breakline flags the ground's Delaunay edges cross the string:
    // the cases above show segments forced, not found.
    ASSERT_EQ(Triangulate(dump({"12", "12", "12", "12"}, false)), 1);
    int found = 0;
    EXPECT_FALSE(EdgeIsBreakline(Load(), 1, 2, found));
    EXPECT_EQ(found, 0);
}

TEST_F(TriangulationTest, BreaklinesBecomeEdges) {
    std::string text = DumpOf(MakeSet(SetShape::Uniform, 800));
    // Two strings across the set: a straight one and a zigzag, neither crossing.
    const double x0 = 512000, y0 = 204000;
    char line[128];
    for (int i = 0; i < 12; ++i) {
        std::snprintf(line, sizeof line, "\"KERB\",%.3f,%.3f,10,%d,S,0,1\r\n", x0 + 50 + 80 * i,
                      y0 + 123.4 + 7 * i, i);
        text += line;
        std::snprintf(line, sizeof line, "\"DITCH\",%.3f,%.3f,9,%d,S,0,1\r\n", x0 + 60 + 75 * i,
                      y0 + 700 + (i % 2 ? 90 : -90), i);
        text += line;
    }
    ASSERT_EQ(Triangulate(text), 1);
    SurfaceModel m = Load();
    EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
    int found = 0;
    for (int32_t p = 801; p < 824; p += 2) {
        if (m.points[size_t(p - 1)].scent == 0) continue;
        EXPECT_TRUE(EdgeIsBreakline(m, p, m.points[size_t(p - 1)].scent, found)) << p << " found " << found;
        EXPECT_TRUE(EdgeIsBreakline(m, p + 1, m.points[size_t(p)].scent, found))
            << p + 1 << " found " << found;
    }
    EXPECT_EQ(Report().find("crossing"), std::string::npos);
    int rebuilt = 0;
    for (const auto& t : m.triangles) rebuilt += t.Origin() == 2 && t.Shade() == 15;
    EXPECT_GT(rebuilt, 0) << "some segments were forced through the mesh";
}

TEST_F(TriangulationTest, BreaklineThroughAThirdPointAndAlongAnEdge) {
    ASSERT_EQ(Triangulate({"\"E\",0,0,1,1,S,0,1", "\"P\",10,10,1,2,P,0,0", "\"P\",0,10,1,3,P,0,0",
                           "\"P\",10,0,1,4,P,0,0", "\"E\",5,5,1,2,S,0,1", "\"L\",1,5,1,1,S,0,1",
                           "\"L\",9,5,1,2,S,0,1"}),
              1);
    SurfaceModel m = Load();
    EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
    int found = 0;
    EXPECT_TRUE(EdgeIsBreakline(m, 6, 5, found)) << "through the point at 5,5: first half";
    EXPECT_TRUE(EdgeIsBreakline(m, 5, 7, found)) << "second half";
    EXPECT_TRUE(EdgeIsBreakline(m, 1, 5, found)) << "along the existing edge";
    for (const auto& t : m.triangles) EXPECT_NE(t.Origin(), 2u) << "no triangle was rebuilt";
}

TEST_F(TriangulationTest, CrossingBreaklinesAreReportedAndTheLaterOneIsNotForced) {
    ASSERT_EQ(Triangulate({"\"P\",0,0,1,1,P,0,0", "\"P\",10,10,1,2,P,0,0", "\"P\",0,10,1,3,P,0,0",
                           "\"P\",10,0,1,4,P,0,0", "\"A\",1,5,2,1,S,0,1", "\"A\",9,5.5,4,2,S,0,1",
                           "\"B\",5,1,6,1,S,0,1", "\"B\",5.5,9,8,2,S,0,1"}),
              1);
    SurfaceModel m = Load();
    EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
    int found = 0;
    EXPECT_TRUE(EdgeIsBreakline(m, 5, 6, found));
    EXPECT_FALSE(EdgeIsBreakline(m, 7, 8, found));
    std::string report = Report();
    EXPECT_NE(report.find("break line <B> 7 8 crosses break line <A> 5 6\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("segment 7 8 crosses segment "), std::string::npos) << report;
    EXPECT_NE(report.find("crossing 5.267 5.267 at levels 7.067 and 3.067\r\n"), std::string::npos) << report;
}

// A breakline over two earlier parallel ones: each crossing has its own lines (the
// host draws one mark per "crossing" line), in the order the walk meets them.
TEST_F(TriangulationTest, EveryCrossingOfABreaklineIsReported) {
    ASSERT_EQ(Triangulate({"\"P\",0,0,1,1,P,0,0", "\"P\",10,10,1,2,P,0,0", "\"P\",0,10,1,3,P,0,0",
                           "\"P\",10,0,1,4,P,0,0", "\"A\",1,3,2,1,S,0,1", "\"A\",9,3,2,2,S,0,1",
                           "\"B\",1,7,3,1,S,0,1", "\"B\",9,7,3,2,S,0,1", "\"C\",5,1,4,1,S,0,1",
                           "\"C\",5,9,4,2,S,0,1"}),
              1);
    SurfaceModel m = Load();
    EXPECT_EQ(CheckMesh(m), std::vector<std::string>{});
    int found = 0;
    EXPECT_TRUE(EdgeIsBreakline(m, 5, 6, found));
    EXPECT_TRUE(EdgeIsBreakline(m, 7, 8, found));
    EXPECT_FALSE(EdgeIsBreakline(m, 9, 10, found));
    std::string report = Report();
    size_t first = report.find("break line <C> 9 10 crosses break line <A> 5 6\r\n");
    size_t second = report.find("break line <C> 9 10 crosses break line <B> 7 8\r\n");
    ASSERT_NE(first, std::string::npos) << report;
    ASSERT_NE(second, std::string::npos) << report;
    EXPECT_LT(first, second);
    EXPECT_NE(report.find("crossing 5.000 3.000 at levels 4.000 and 2.000\r\n", first), std::string::npos)
        << report;
    EXPECT_NE(report.find("crossing 5.000 7.000 at levels 4.000 and 3.000\r\n", second), std::string::npos)
        << report;
}

TEST_F(TriangulationTest, MoreThan4000FeaturesFailWithCode121) {
    std::string text = "T\r\n";
    for (int i = 0; i < 4001; ++i)
        text += "\"F" + std::to_string(i) + "\"," + std::to_string(i % 67) + "." + std::to_string(i % 10) +
                "," + std::to_string(i / 67) + ",1,1,P,0,0\r\n";
    EXPECT_EQ(Triangulate(text), 0);
    EXPECT_EQ(messages, std::vector<std::string>{FailureText(kBreaklinesFailed)});
}

// A breakline along a strip of two rows of points crosses about two triangles per
// column: 100 columns are forced, 140 cross more than the 250 triangles one segment
// may cross and fail the breakline phase with a line naming the segment.
TEST_F(TriangulationTest, ABreaklineCrossesAtMost250Triangles) {
    struct Case {
        int columns;
        int32_t result;
    };
    for (const Case c : {Case{100, 1}, Case{140, 0}}) {
        SCOPED_TRACE(c.columns);
        messages.clear();
        std::vector<std::string> lines;
        for (int i = 0; i <= c.columns; ++i)
            for (int row : {0, 1})
                lines.push_back("\"P\"," + std::to_string(i) + "," + std::to_string(row) + ",1," +
                                std::to_string(lines.size() + 1) + ",P,0,0");
        const int32_t from = static_cast<int32_t>(lines.size()) + 1;
        lines.push_back("\"E\",-1,0.5,1,1,S,0,1");
        lines.push_back("\"E\"," + std::to_string(c.columns + 1) + ",0.5,1,2,S,0,1");
        EXPECT_EQ(Triangulate(lines), c.result);
        if (c.result == 1) {
            int found = 0;
            EXPECT_TRUE(EdgeIsBreakline(Load(), from, from + 1, found));
            EXPECT_EQ(messages, std::vector<std::string>{});
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{FailureText(kBreaklinesFailed)});
            EXPECT_NE(Report().find("error. breakline segment " + std::to_string(from) + ' ' +
                                    std::to_string(from + 1) + " crosses more than 250 triangles\r\n"),
                      std::string::npos)
                << Report();
        }
    }
}

TEST_F(TriangulationTest, DifferenceModeTriangulatesWithoutIndexing) {
    ASSERT_EQ(Triangulate({"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,2,2,P,0,0", "\"A\",5,8,3,3,P,0,0"}), 1);
    std::filesystem::remove(PathOf("S.SRT"));
    Variant mode(int32_t{3});
    EXPECT_EQ(control.BatchTriangulate(PathOf("S.TRI"), mode), 1);
    EXPECT_EQ(Load().triangles.size(), 9u);
}

// A point file whose string link names no point of the model (a damaged file) fails
// the breakline phase with a line naming the point, instead of reading beyond the points.
TEST_F(TriangulationTest, StringLinkBeyondThePointsFailsWithCode121) {
    ASSERT_EQ(Triangulate({"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,2,2,P,0,0", "\"A\",5,8,3,3,P,0,0",
                           "\"E\",2,2,1,1,S,0,1", "\"E\",6,3,1,2,S,0,1"}),
              1);
    auto points = ReadRecords<PointRecord>(PathOf("S.BXY"));
    for (int32_t link : {-3, 6, 1000000}) {
        SCOPED_TRACE(link);
        points[3].scent = link; // the first point of string E
        WriteBytes(PathOf("S.BXY"), std::string(reinterpret_cast<const char*>(points.data()),
                                                points.size() * sizeof(PointRecord)));
        messages.clear();
        Variant mode(int32_t{3});
        EXPECT_EQ(control.BatchTriangulate(PathOf("S.TRI"), mode), 0);
        EXPECT_EQ(messages, std::vector<std::string>{FailureText(kBreaklinesFailed)});
        EXPECT_NE(
            Report().find("error. point 4 links to " + std::to_string(link) + ", no point of the model\r\n"),
            std::string::npos);
    }
}

} // namespace

namespace {

TEST_F(TriangulationTest, CrossingALinkForcedThroughAPointIsReported) {
    ASSERT_EQ(Triangulate({"\"P\",0,0,1,1,P,0,0", "\"P\",10,10,1,2,P,0,0", "\"P\",0,10,1,3,P,0,0",
                           "\"P\",10,0,1,4,P,0,0", "\"P\",5,5,1,5,P,0,0", "\"L\",1,5,1,1,S,0,1",
                           "\"L\",9,5,1,2,S,0,1", "\"B\",3,1,1,1,S,0,1", "\"B\",3.5,9,1,2,S,0,1"}),
              1)
        << (messages.empty() ? "" : messages.back());
    std::string report = Report();
    EXPECT_NE(report.find("break line <B> 8 9 crosses break line <L> 6 7\r\n"), std::string::npos) << report;
}

// Strings of random points, on a grid (with coincident points) or scattered, most
// of their links breaklines that cross each other: the run never fails and the
// mesh stays sound.
TEST_F(TriangulationTest, TangledBreaklinesKeepTheMeshSound) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        std::mt19937 random(static_cast<unsigned>(round));
        std::uniform_int_distribution<int> grid(0, 30);
        std::uniform_real_distribution<double> scatter(0, 30);
        std::string text = "T\r\n";
        for (int i = 0; i < 300; ++i) {
            double x = round % 2 ? scatter(random) : grid(random),
                   y = round % 2 ? scatter(random) : grid(random);
            int feature = i % 9;
            char line[128];
            std::snprintf(line, sizeof line, "\"F%d\",%.4f,%.4f,%d,%d,%c,%d,%d\r\n", feature, x, y, i % 7, i,
                          feature == 0   ? 'P'
                          : feature == 3 ? 'A'
                                         : 'S',
                          random() % 20 == 0, feature != 0 && random() % 4 != 0);
            text += line;
        }
        messages.clear();
        ASSERT_EQ(Triangulate(text, 2), 1) << (messages.empty() ? "" : messages.back());
        EXPECT_EQ(CheckMesh(Load()), std::vector<std::string>{});
        EXPECT_NE(Report().find("crossing "), std::string::npos);
    }
}

} // namespace

namespace {

// A model triangulated again after points changed keeps what the user hid and
// is otherwise the model of the points that stay: a point that leaves, on the
// edge of the survey or inside it, erased or its level taken away, leaves the
// surface, as a new triangulation of the others would have it.
class RetriangulationTest : public TriangulationTest {
protected:
    using Face = std::array<std::pair<long, long>, 3>; // corners in millimetres, sorted

    // A 7 by 6 grid of points 10 m apart, shaken a little; point n at index n - 1.
    static std::vector<std::array<double, 3>> Site() {
        std::vector<std::array<double, 3>> points;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> shake(-2.0, 2.0);
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 7; ++i) {
                const double x = 1000 + 10 * i + shake(random), y = 2000 + 10 * j + shake(random);
                points.push_back({x, y, 40 + 0.1 * (x - 1000) + 0.05 * (y - 2000)});
            }
        return points;
    }
    static std::string Dump(const std::vector<std::array<double, 3>>& points, int32_t without) {
        std::string text = "T\r\n";
        for (size_t k = 0; k < points.size(); ++k) {
            if (static_cast<int32_t>(k + 1) == without) continue;
            char line[128];
            std::snprintf(line, sizeof line, "\"G\",%.3f,%.3f,%.3f,%zu,P,0,0\r\n", points[k][0], points[k][1],
                          points[k][2], k + 1);
            text += line;
        }
        return text;
    }
    static Face FaceOf(const SurfaceModel& model, const TriangleRecord& t) {
        Face face;
        const int32_t corners[3] = {t.pent1, t.pent2, t.pent3};
        for (int i = 0; i < 3; ++i) {
            const PointRecord& p = model.Point(corners[i]);
            face[size_t(i)] = {std::lround(p.x * 1000), std::lround(p.y * 1000)};
        }
        std::sort(face.begin(), face.end());
        return face;
    }
    static std::set<Face> Faces(const SurfaceModel& model, bool hidden) {
        std::set<Face> faces;
        for (const TriangleRecord& t : model.triangles)
            if (t.Has(kFlax) == hidden) faces.insert(FaceOf(model, t));
        return faces;
    }
    static bool Touches(const Face& face, const std::array<double, 3>& p) {
        const std::pair<long, long> at{std::lround(p[0] * 1000), std::lround(p[1] * 1000)};
        return std::find(face.begin(), face.end(), at) != face.end();
    }
    // The number of a visible triangle of model S with point `pent` as a corner.
    int32_t TriangleAt(int32_t pent) {
        const SurfaceModel model = Load();
        for (size_t k = 0; k < model.triangles.size(); ++k) {
            const TriangleRecord& t = model.triangles[k];
            if ((t.pent1 == pent || t.pent2 == pent || t.pent3 == pent) && !t.Has(kFlax))
                return static_cast<int32_t>(k + 1);
        }
        return 0;
    }
};

TEST_F(RetriangulationTest, APointThatLeavesLeavesTheSurfaceOfThePointsThatStay) {
    const auto site = Site();
    const int32_t corner = 1, edge = 4, inside = 17; // bottom-left corner, bottom edge, inside
    struct Case {
        const char* what;
        int32_t erased;
        int32_t userHidden;      // a point whose triangle the user hides first (0: none)
        int runsBefore;          // triangulations again before the erase
        bool levelTaken = false; // it leaves with no level, not erased
    };
    const Case cases[] = {
        {"a corner shot", corner, 0, 0},
        {"an edge shot", edge, 0, 0},
        {"an edge shot, the model triangulated again before", edge, 0, 1},
        {"a shot inside", inside, 0, 0},
        {"an edge shot, a triangle hidden far from it", edge, 40, 1},
        {"an inside shot on a hidden triangle", inside, inside, 1},
        {"an edge shot on a hidden triangle", edge, edge, 1},
        {"a corner shot without its level", corner, 0, 0, true},
        {"an inside shot on a hidden triangle, without its level", inside, inside, 1, true},
        {"an edge shot on a hidden triangle, without its level", edge, edge, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(PathOf("F.SRT"), Dump(site, c.erased));
        Variant full(int32_t{1});
        ASSERT_EQ(control.BatchTriangulate(PathOf("F.SRT"), full), 1);
        const std::set<Face> fresh = Faces(SurfaceModel::Load(PathOf("F")), false);

        ASSERT_EQ(Triangulate(Dump(site, 0)), 1);
        const std::string model = PathOf("S.TRI");
        Face hiddenFace{};
        if (c.userHidden != 0) {
            const int32_t t = TriangleAt(c.userHidden);
            ASSERT_GT(t, 0);
            const SurfaceModel before = Load();
            hiddenFace = FaceOf(before, before.triangles[size_t(t - 1)]);
            ASSERT_EQ(control.SetTriangleProperty(model, 1, t, ""), 1);
        }
        Variant again(int32_t{0});
        for (int run = 0; run < c.runsBefore; ++run) ASSERT_EQ(control.BatchTriangulate(model, again), 1);
        if (c.levelTaken) {
            const auto& p = site[size_t(c.erased - 1)];
            char position[96];
            std::snprintf(position, sizeof position, "%.3f,%.3f,%.1f", p[0], p[1], kNoLevel);
            Variant noLevel{std::string(position)};
            ASSERT_GE(control.SetPointSetting2(model, c.erased, kPointPosition, noLevel), 0);
        } else {
            Variant out(int32_t{0});
            ASSERT_GT(control.SetPointSetting2(model, c.erased, kPointModelled, out), 0);
        }
        ASSERT_EQ(control.BatchTriangulate(model, again), 1) << (messages.empty() ? "" : messages.back());
        const SurfaceModel after = Load();
        EXPECT_EQ(CheckMesh(after), std::vector<std::string>{});
        const std::set<Face> visible = Faces(after, false);
        for (const Face& f : visible)
            EXPECT_FALSE(Touches(f, site[size_t(c.erased - 1)])) << "the erased point stays in the surface";
        if (c.userHidden == 0) {
            EXPECT_EQ(visible, fresh);
        } else if (c.userHidden != c.erased) {
            std::set<Face> expected = fresh;
            expected.erase(hiddenFace);
            EXPECT_EQ(visible, expected) << "the hidden triangle stays hidden, the rest as new";
        } else {
            // The hidden region takes in where the erased point stood, and no more.
            EXPECT_GT(visible.size(), fresh.size() - 8) << visible.size() << " of " << fresh.size();
            EXPECT_LT(visible.size(), fresh.size());
        }
    }
}

} // namespace
