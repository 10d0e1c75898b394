// The model following a few points in place against the whole triangulation of
// the same points: the same files, and the same mesh up to the diagonal taken
// between points on one circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include "SurfaceSets.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/LocalRetriangulation.h"
#include "tessel/TriangleEdits.h"

using namespace TESSELLib;
using namespace tessel_test;

namespace {

constexpr int32_t kSilent = 2;
constexpr int32_t kAgain = 0;

// A jittered lattice of points with levels, a string of breaklines across its
// middle (points 1001..1008), a duplicate of point 200 (point 2000) and a point
// on the lattice's corner.
std::string SurveyDump() {
    std::mt19937 random(169);
    std::uniform_real_distribution<double> jitter(-0.7, 0.7);
    std::string text = "VN5 Mass Triangulation Dump\r\n";
    char line[128];
    auto add = [&](const char* code, double x, double y, int pt, char type, int bseg) {
        std::snprintf(line, sizeof line, "\"%s\",%.3f,%.3f,%.3f,%d,%c,0,%d\r\n", code, x, y,
                      40 + std::sin(x / 7) + std::cos(y / 5), pt, type, bseg);
        text += line;
    };
    int pt = 1;
    double x200 = 0, y200 = 0;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i, ++pt) {
            const double x = 5.0 * i + jitter(random), y = 5.0 * j + jitter(random);
            add("P", x, y, pt, 'P', 0);
            if (pt == 200) x200 = x, y200 = y;
        }
    for (int k = 0; k < 8; ++k) add("KB", 20.3 + 8.0 * k, 47.6 + 0.9 * k, 1001 + k, 'S', k < 7 ? 1 : 0);
    add("P", x200, y200, 2000, 'P', 0);
    return text;
}

// The survey with a patch of lattice points 1 m apart (3001..3036, six by
// six): many sets of four on one circle. Points 3101 and 3102, not modelled,
// lie a few centimetres off lattice points 3015 and 3022: one comes in as the
// other goes out, and the frame, which follows how many points each part of
// the survey holds, stays where it is.
std::string LatticeDump() {
    std::string text = SurveyDump();
    char line[128];
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            std::snprintf(line, sizeof line, "\"P\",%.3f,%.3f,%.3f,%d,P,0,0\r\n", 61.5 + i, 71.5 + j,
                          10 + 0.1 * i - 0.05 * j, 3001 + 6 * j + i);
            text += line;
        }
    text += "\"P\",63.540,73.530,10.1,3101,P,1,0\r\n\"P\",62.470,74.520,10.1,3102,P,1,0\r\n";
    return text;
}

// A point set in or out of the model, or moved in plan by (dx, dy).
struct PointChange {
    int32_t pt;
    bool in = true;
    double dx = 0, dy = 0;
};

class LocalRetriangulationTest : public TesselTest {
protected:
    void SetUp() override {
        TesselTest::SetUp();
        control.SetMessageBox([](const std::string&) { return true; });
    }
    std::string Model(const std::string& name) const { return PathOf(name + ".TRI"); }
    void Build(const std::string& name, const std::string& dump) {
        WriteBytes(PathOf(name + ".SRT"), dump);
        ASSERT_EQ(control.BatchTriangulate(PathOf(name + ".SRT"), kSilent), 1);
    }
    // Sets point `pt` (or each of `points`) in or out of model `name` and
    // triangulates it again, in place when `inPlace` allows; true when it was
    // followed in place.
    bool InOrOut(const std::string& name, int32_t pt, bool in, bool inPlace) {
        return InOrOut(name, {{pt, in}}, inPlace);
    }
    bool InOrOut(const std::string& name, const std::vector<PointChange>& points, bool inPlace) {
        const long before = TESSELLib::Model().localUpdates;
        for (const PointChange& c : points) {
            if (c.dx == 0 && c.dy == 0) {
                EXPECT_GE(control.SetPointSetting2(Model(name), c.pt, kPointModelled, c.in ? "1" : "0"), 0);
                continue;
            }
            const SurfaceModel model = SurfaceModel::Load(PathOf(name));
            const auto p = std::find_if(model.points.begin(), model.points.end(),
                                        [&](const PointRecord& r) { return r.pt == c.pt; });
            EXPECT_NE(p, model.points.end()) << c.pt;
            if (p == model.points.end()) return false;
            char place[96];
            std::snprintf(place, sizeof place, "%.3f,%.3f,%.3f", p->x + c.dx, p->y + c.dy, p->z);
            EXPECT_GE(control.SetPointSetting2(Model(name), c.pt, kPointPosition, place), 0);
        }
        if (!inPlace) ForgetPointChanges(TESSELLib::Model());
        EXPECT_EQ(control.BatchTriangulate(Model(name), kAgain), 1);
        return TESSELLib::Model().localUpdates > before;
    }
    void CopyModel(const std::string& from, const std::string& to) {
        for (const char* ext : {"BXY", "FTR", "TRI", "FRA", "RPT"})
            std::filesystem::copy_file(PathOf(from + "." + ext), PathOf(to + "." + ext),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    CTesselCtrl control;
};

using Edge = std::pair<int32_t, int32_t>;

std::set<Edge> EdgesWhere(const SurfaceModel& m, bool (*keep)(const TriangleRecord&, int)) {
    std::set<Edge> edges;
    for (const TriangleRecord& t : m.triangles) {
        const int32_t v[3] = {t.pent1, t.pent2, t.pent3};
        for (int i = 0; i < 3; ++i)
            if (keep(t, i))
                edges.insert(
                    {std::min(v[(i + 1) % 3], v[(i + 2) % 3]), std::max(v[(i + 1) % 3], v[(i + 2) % 3])});
    }
    return edges;
}

// Model `local` against model `whole`: the same points, frame and report, the
// same vertices, breaklines and border, a sound Delaunay mesh; `exact`: the
// same triangles too (no four points on one circle).
void ExpectSameModel(const std::string& local, const std::string& whole, bool exact) {
    for (const char* ext : {"BXY", "FRA", "RPT"})
        EXPECT_EQ(ReadBytes(local + "." + ext), ReadBytes(whole + "." + ext)) << ext;
    const SurfaceModel l = SurfaceModel::Load(local), w = SurfaceModel::Load(whole);
    EXPECT_EQ(CheckMesh(l), std::vector<std::string>{});
    ASSERT_EQ(l.triangles.size(), w.triangles.size());
    auto vertices = [](const SurfaceModel& m) {
        std::set<int32_t> v;
        for (const TriangleRecord& t : m.triangles) v.insert({t.pent1, t.pent2, t.pent3});
        return v;
    };
    EXPECT_EQ(vertices(l), vertices(w));
    auto breakline = [](const TriangleRecord& t, int i) {
        return t.Has(static_cast<TriangleFlag>(kBrk1 << i));
    };
    auto border = [](const TriangleRecord& t, int i) {
        return (i == 0 ? t.opp1 : i == 1 ? t.opp2 : t.opp3) == 0;
    };
    EXPECT_EQ(EdgesWhere(l, breakline), EdgesWhere(w, breakline));
    EXPECT_EQ(EdgesWhere(l, border), EdgesWhere(w, border));
    for (const TriangleRecord& t : l.triangles)
        EXPECT_EQ(t.Has(kFlax), t.pent1 > int32_t(l.points.size()) || t.pent2 > int32_t(l.points.size()) ||
                                    t.pent3 > int32_t(l.points.size()));
    if (!exact) return;
    EXPECT_EQ(SortedTriangles(l), SortedTriangles(w));
    // Each triangle starts at the same corner (drawings list their corners so).
    auto turned = [](const SurfaceModel& m) {
        std::multiset<std::array<int32_t, 3>> t;
        for (const TriangleRecord& r : m.triangles) t.insert({r.pent1, r.pent2, r.pent3});
        return t;
    };
    EXPECT_EQ(turned(l), turned(w));
}

struct Case {
    const char* name;
    bool lattice;
    // Points in, out or moved, each group triangulated again.
    std::vector<std::vector<PointChange>> edits;
    bool inPlace; // every edit followed in place
};

TEST_F(LocalRetriangulationTest, FollowsPointsAsTheWholeTriangulation) {
    const std::vector<Case> cases = {
        {"an inner point out", false, {{{150, false}}}, true},
        {"a point beside the breakline out and back", false, {{{171, false}}, {{171, true}}}, true},
        {"two points out, then one back", false, {{{150, false}, {152, false}}, {{150, true}}}, true},
        {"a point next to the frame", false, {{{1, false}}}, false},
        {"a duplicate", false, {{{200, false}}}, false},
        {"a breakline's point", false, {{{1003, false}}}, false},
        {"lattice points on circles",
         true,
         {{{3015, false}, {3101, true}}, {{3022, false}, {3102, true}}, {{3015, true}, {3101, false}}},
         true},
        {"an inner point moved, then back",
         false,
         {{{150, true, 1.3, -0.9}}, {{150, true, -1.3, 0.9}}},
         true},
        {"a point moved past its neighbours", false, {{{150, true, 6.1, 4.2}}}, true},
        {"a point moved across the breakline", false, {{{172, true, 0.4, 13.6}}}, false},
        {"a point moved as another goes out", false, {{{150, true, 1.3, -0.9}, {152, false}}}, true},
        {"a point moved out of the survey", false, {{{150, true, 80.0, 0}}}, false},
        {"a breakline's point moved", false, {{{1003, true, 0.5, 0.5}}}, false},
        {"a duplicate moved", false, {{{2000, true, 0.5, 0.5}}}, false},
        {"a point out of the model moved", true, {{{3101, true, 0.46, 0.47}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dump = c.lattice ? LatticeDump() : SurveyDump();
        Build("L", dump);
        Build("W", dump);
        for (const auto& points : c.edits) {
            EXPECT_EQ(InOrOut("L", points, true), c.inPlace) << TESSELLib::Model().wholeBecause;
            InOrOut("W", points, false);
            ExpectSameModel(PathOf("L"), PathOf("W"), !c.lattice);
        }
    }
}

// The host's undo puts the model's files back as they were; the next edit is
// followed in place from them.
TEST_F(LocalRetriangulationTest, FollowsEditsAfterTheFilesComeBack) {
    Build("L", SurveyDump());
    CopyModel("L", "Before");
    ASSERT_TRUE(InOrOut("L", 150, false, true)) << TESSELLib::Model().wholeBecause;
    CopyModel("L", "After");
    CopyModel("Before", "L"); // undo
    CopyModel("After", "L");  // redo
    CopyModel("Before", "L"); // undo
    ASSERT_TRUE(InOrOut("L", 171, false, true)) << TESSELLib::Model().wholeBecause;
    Build("W", SurveyDump());
    InOrOut("W", 171, false, false);
    ExpectSameModel(PathOf("L"), PathOf("W"), true);
}

} // namespace
