// The surface model follows the survey, whatever changes a shot: the program
// itself, headless, on two projects: the surveyor's day (testdata/day) with its
// surface, and a bank (testdata/surface/follow/bank.csv). A bank top, four
// shots T1-T4 coded BK1 every 8 m at level 12 along y = 0, lies between two
// rows of ground shots (GS) at level 11 at y = +3 and -3, staggered at x = 4,
// 12, 20, so that no segment of the string is a Delaunay edge.
//
// Expected values come from elsewhere than the program: the volumes from
// CGAL's constrained Delaunay triangulation of the shots (and, for the whole
// bank, by hand), the places from the program's own coordinate export, the
// edges and vertices from the model files saved with the project.
#include "core/ProjectArchive.h"
#include "tessel/ModelRecords.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/TempFolder.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using TESSELLib::PointRecord;
using TESSELLib::TriangleRecord;

struct Shot {
    double x, y, z;
};

// ---- the independent volume ----

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<double, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>, CGAL::Exact_predicates_tag>;

// The volume to the datum of the constrained Delaunay triangulation of the
// shots, the segments (index pairs) forced: over its triangles, the plan area
// times the mean height above the datum (above less below, as the program
// reports its total).
double CgalVolume(const std::vector<Shot>& shots, const std::vector<std::pair<int, int>>& segments,
                  double datum) {
    Cdt cdt;
    std::vector<Cdt::Vertex_handle> vertices;
    for (const Shot& s : shots) {
        vertices.push_back(cdt.insert({s.x, s.y}));
        vertices.back()->info() = s.z;
    }
    for (auto [a, b] : segments) cdt.insert_constraint(vertices[size_t(a)], vertices[size_t(b)]);
    double volume = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        const auto &p = f->vertex(0)->point(), &q = f->vertex(1)->point(), &r = f->vertex(2)->point();
        const double area = std::fabs(CGAL::area(p, q, r));
        volume += area * (f->vertex(0)->info() + f->vertex(1)->info() + f->vertex(2)->info() - 3 * datum) / 3;
    }
    return volume;
}

// ---- the model saved with a project ----

template <class Record> std::vector<Record> Records(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<Record> records;
    for (Record r; in.read(reinterpret_cast<char*>(&r), sizeof r);) records.push_back(r);
    return records;
}

class SavedModel {
public:
    SavedModel(const std::string& archive, const fs::path& members) {
        fs::remove_all(members);
        fs::create_directories(members);
        VN5::RestoreFolder(archive, members.string());
        points_ = Records<PointRecord>(members / "SURFACE1.BXY");
        for (const TriangleRecord& t : Records<TriangleRecord>(members / "SURFACE1.TRI"))
            if (!t.Has(TESSELLib::kFreed) && InModel(t.pent1) && InModel(t.pent2) && InModel(t.pent3))
                triangles_.push_back(t);
    }
    bool Empty() const { return triangles_.empty(); }
    // The shots the triangles stand on.
    std::vector<Shot> Vertices() const {
        std::map<int32_t, Shot> used;
        for (const TriangleRecord& t : triangles_)
            for (int32_t p : {t.pent1, t.pent2, t.pent3}) used.emplace(p, At(p));
        std::vector<Shot> shots;
        for (const auto& [pent, shot] : used) shots.push_back(shot);
        return shots;
    }
    // Whether a triangle's side joins the points at a and b (in plan, to the millimetre).
    bool HasEdge(const Shot& a, const Shot& b) const {
        for (const TriangleRecord& t : triangles_) {
            const int32_t v[3] = {t.pent1, t.pent2, t.pent3};
            for (int i = 0; i < 3; ++i) {
                const Shot p = At(v[i]), q = At(v[(i + 1) % 3]);
                if ((Near(p, a) && Near(q, b)) || (Near(p, b) && Near(q, a))) return true;
            }
        }
        return false;
    }
    static bool Near(const Shot& p, const Shot& q) {
        return std::fabs(p.x - q.x) < 0.0005 && std::fabs(p.y - q.y) < 0.0005;
    }

private:
    bool InModel(int32_t pent) const { return pent >= 1 && size_t(pent) <= points_.size(); }
    Shot At(int32_t pent) const {
        const PointRecord& p = points_[size_t(pent - 1)];
        return {p.x, p.y, p.z};
    }
    std::vector<PointRecord> points_;
    std::vector<TriangleRecord> triangles_;
};

// ---- runs ----

// The volumes the output reports ("Volume to D: Nm³"), in order.
std::vector<double> Volumes(const std::string& output) {
    std::vector<double> volumes;
    const std::regex volume(R"(Volume to [-\d.]+m: (-?\d+)m)");
    for (std::sregex_iterator m(output.begin(), output.end(), volume), end; m != end; ++m)
        volumes.push_back(std::stod((*m)[1].str()));
    return volumes;
}

// The coordinate export's shots ("id,x,y,z,code").
std::vector<Shot> Exported(const std::string& path) {
    std::vector<Shot> shots;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::stringstream fields(line);
        std::string id, x, y, z;
        if (std::getline(fields, id, ',') && std::getline(fields, x, ',') && std::getline(fields, y, ',') &&
            std::getline(fields, z, ',') && !z.empty())
            shots.push_back({std::stod(x), std::stod(y), std::stod(z)});
    }
    return shots;
}

class SurveyFollowTest : public ::testing::Test {
protected:
    // Runs the lines as a script on the project, with the answers and picks
    // given; the run is expected to succeed.
    vn::test::ProgramRun Run(const std::string& project, const std::vector<std::string>& lines,
                             const std::vector<std::string>& answers = {},
                             const std::vector<std::string>& picks = {}) {
        const std::string name = "step" + std::to_string(++steps_);
        std::string arguments = "--headless --script " + name + ".scr";
        auto write = [&](const char* kind, const std::vector<std::string>& text) {
            std::string all;
            for (const std::string& line : text) all += line + "\n";
            folder.write(name + "." + kind, all);
        };
        write("scr", lines);
        if (!answers.empty()) write("answers", answers), arguments += " --answers " + name + ".answers";
        if (!picks.empty()) write("picks", picks), arguments += " --picks " + name + ".picks";
        vn::test::ProgramRun run = vn::test::RunProgram(folder, arguments + " " + project);
        EXPECT_EQ(run.status, 0) << name << ":\n" << run.output << run.errors;
        return run;
    }
    std::string Path(const std::string& name) const { return folder.root() + "/" + name; }
    SavedModel Model(const std::string& project) { return SavedModel(Path(project), saved.path() / "model"); }

    // The day's project with its surface: the morning's import, then the
    // bank top a breakline, the model and its volume, saved as Day.VN5.
    std::string DayWithSurface() {
        for (const char* name : {"control.stn", "site.gsi"})
            fs::copy_file(vn::test::TestDataPath(std::string("day/") + name), Path(name));
        folder.write("config/varnel/varnel.ini", "[ImportSettings]\r\nHideDialog=1\r\nAdjustLSQ=1\r\n");
        for (const char* step : {"day/import", "day/surface"}) {
            const vn::test::ProgramRun run =
                vn::test::RunScenario(folder, step, step == std::string("day/import") ? "" : "Day.VN5");
            EXPECT_EQ(run.status, 0) << step << run.output << run.errors;
        }
        return "Day.VN5";
    }
    // The bank as a project, its frame far off (no triangle along the edge of
    // the shots hidden), not yet modelled: Bank.VN5.
    // With `bent`, T2 stands 1 m off the line, at (8, 1).
    std::string Bank(bool bent = false) {
        std::string shots = folder.read(vn::test::TestDataPath("surface/follow/bank.csv"));
        if (bent) shots.replace(shots.find("2,8.000,0.000"), 13, "2,8.000,1.000");
        folder.write("bank.csv", shots);
        Run("", {"new", "import bank.csv", "triopts frame=10000", "saveas Bank.VN5"}, {"Yes"});
        return "Bank.VN5";
    }

    vn::test::TempAppFolder folder;
    vn::test::TempFolder saved;

private:
    int steps_ = 0;
};

// ---- re-coordination ----

// The stations of the control moved (S1 and S2 by 0.1 m in height, or 0.5 m
// east) and the shots coordinated again by a step: the computations accepted
// ("comps", "trav"), a reprocess, an import whose computations adjust the
// network again. The model in use takes every shot's new place and level, and
// gives the volume a model made afresh from the survey gives.
TEST_F(SurveyFollowTest, TheModelTakesTheShotsNewPlacesWheneverTheyAreCoordinatedAgain) {
    const std::string day = DayWithSurface();
    const std::string before = folder.read(Path(day));
    struct Case {
        const char* what;
        const char* stations;
        std::vector<std::string> step;
        std::vector<std::string> answers;
    };
    const std::string raised = "S1,5014.895,8035.583,43.080\r\nS2,5030.872,8086.992,42.270\r\n";
    const std::string moved = "S1,5015.395,8035.583,42.980\r\nS2,5031.372,8086.992,42.170\r\n";
    const Case cases[] = {
        {"raised, comps", "raised.stn", {"comps"}, {"Accept All"}},
        {"moved east, comps", "moved.stn", {"comps"}, {"Accept All"}},
        {"raised, trav", "raised.stn", {"trav"}, {"Accept All"}},
        {"raised, reprocess", "raised.stn", {"reprocess"}, {}},
        {"moved east, an import adjusting again", "moved.stn", {"import site.gsi"}, {"Yes", "Accept All"}},
    };
    folder.write("raised.stn", raised);
    folder.write("moved.stn", moved);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(Path(day), std::ios::binary) << before;
        std::vector<std::string> lines{"importstn"};
        lines.insert(lines.end(), c.step.begin(), c.step.end());
        for (const char* line : {"exportxyz after.xyz", "vol 43.5", "save", "toolfulltri", "vol 43.5"})
            lines.push_back(line);
        std::vector<std::string> answers{c.stations, "Yes"};
        answers.insert(answers.end(), c.answers.begin(), c.answers.end());
        const std::vector<double> volumes = Volumes(Run(day, lines, answers).output);
        ASSERT_EQ(volumes.size(), 2u);
        EXPECT_EQ(volumes[0], volumes[1]) << "the model in use against one made afresh";
        const std::vector<Shot> shots = Exported(Path("after.xyz"));
        const SavedModel model = Model(day);
        ASSERT_FALSE(model.Empty());
        int off = 0, vertices = 0;
        for (const Shot& v : model.Vertices()) {
            ++vertices;
            bool found = false;
            for (const Shot& s : shots)
                found = found || (SavedModel::Near(v, s) && std::fabs(v.z - s.z) < 0.0005);
            off += !found;
        }
        EXPECT_GT(vertices, 60);
        EXPECT_EQ(off, 0) << "of " << vertices << " vertices, off their shots' places";
    }
}

// The survey moved by "transform" (+100 m, +100 m: an old point picked, then
// its new place): the model goes with it, at once and after "tri".
TEST_F(SurveyFollowTest, TheModelGoesWithTheSurveyATransformMoves) {
    const std::string day = DayWithSurface();
    const std::vector<double> volumes =
        Volumes(Run(day,
                    {"vol 43.5", "transform", "exportxyz after.xyz", "vol 43.5", "tri", "vol 43.5", "save",
                     "toolfulltri", "vol 43.5"},
                    {}, {"5014.895,8035.583", "5114.895,8135.583"})
                    .output);
    ASSERT_EQ(volumes.size(), 4u);
    EXPECT_EQ(volumes, std::vector<double>(4, volumes[0]));
    const std::vector<Shot> shots = Exported(Path("after.xyz"));
    ASSERT_GT(shots.size(), 60u);
    EXPECT_GT(shots[0].x, 5100) << "the survey moved";
    int off = 0;
    const std::vector<Shot> vertices = Model(day).Vertices();
    for (const Shot& v : vertices) {
        bool found = false;
        for (const Shot& s : shots) found = found || SavedModel::Near(v, s);
        off += !found;
    }
    EXPECT_GT(vertices.size(), 60u);
    EXPECT_EQ(off, 0) << "of " << vertices.size() << " vertices, off the survey's new places";
}

// ---- a shot without a level ----

// Kerb shot 1010's target height made 99 after the surface ("gridedit 6"): the
// shot has no level now and leaves the model, never in it at -999, also after
// "tri", saved and opened again; the model then gives the volume of one made
// afresh.
TEST_F(SurveyFollowTest, AShotGivenATargetHeightOf99LeavesTheModel) {
    const std::string day = DayWithSurface();
    const vn::test::ProgramRun edited =
        Run(day, {"find 1010", "gridedit 6", "vol 43.5", "tri", "vol 43.5", "save"}, {"99"});
    const vn::test::ProgramRun reopened = Run(day, {"vol 43.5", "toolfulltri", "vol 43.5"});
    std::vector<double> volumes = Volumes(edited.output);
    for (double v : Volumes(reopened.output)) volumes.push_back(v);
    ASSERT_EQ(volumes.size(), 4u);
    EXPECT_EQ(volumes, std::vector<double>(4, volumes.back()))
        << "the model in use, after tri, reopened, afresh";
    for (const vn::test::ProgramRun* run : {&edited, &reopened})
        EXPECT_EQ(run->output.find("-999"), std::string::npos) << run->output;
    for (const Shot& v : Model(day).Vertices()) EXPECT_GT(v.z, 0) << v.x << "," << v.y;
}

// ---- breakline flags ----

const std::vector<Shot> kBank = {{0, 0, 12},  {8, 0, 12},  {16, 0, 12},  {24, 0, 12}, {4, 3, 11},
                                 {4, -3, 11}, {12, 3, 11}, {12, -3, 11}, {20, 3, 11}, {20, -3, 11}};
const std::vector<std::string> kBankTop = {"0,0", "8,0", "16,0", "24,0"};

// The bank top made a breakline ("brk") or a plain ground string again
// ("nobrk") after the surface was made: the model's constraints follow at
// once, and "tri" keeps them. With the breakline each half of the bank is five
// triangles, three of two bank shots and one ground shot (12 m², 2/3 m above
// level 11 on average) and two of one bank shot and two ground shots (12 m²,
// 1/3 m): 2 x (3 x 8 + 2 x 4) = 64 m³, by hand.
TEST_F(SurveyFollowTest, BreaklineFlagsSetOrClearedAfterTheSurfaceAreTheModelsConstraints) {
    const std::string bank = Bank();
    Run(bank, {"tri", "save"});
    const double breakline = CgalVolume(kBank, {{0, 1}, {1, 2}, {2, 3}}, 11);
    const double plain = CgalVolume(kBank, {}, 11);
    ASSERT_NEAR(breakline, 64, 1e-9) << "the independent triangulation against the hand's";
    ASSERT_GT(std::fabs(plain - breakline), 1) << "the fixture's string is no Delaunay edge";
    struct Case {
        const char* keyword;
        double volume;
        bool edges;
    };
    for (const Case& c : {Case{"brk", breakline, true}, Case{"nobrk", plain, false}}) {
        SCOPED_TRACE(c.keyword);
        Run(bank, {c.keyword, "vol 11", "save"}, {}, kBankTop);
        const std::vector<double> volumes = Volumes(Run(bank, {"vol 11", "tri", "vol 11"}).output);
        ASSERT_EQ(volumes.size(), 2u);
        EXPECT_EQ(volumes[0], std::round(c.volume)) << "at once";
        EXPECT_EQ(volumes[1], std::round(c.volume)) << "after tri";
        const SavedModel model = Model(bank);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(model.HasEdge(kBank[size_t(i)], kBank[size_t(i + 1)]), c.edges) << "T" << i + 1;
    }
}

// A breakline shot erased (T2): the string closes up over it, T1-T3 a
// breakline as a model made afresh without T2 has it, at once and after "tri".
TEST_F(SurveyFollowTest, ErasingABreaklineShotClosesTheBreaklineOverIt) {
    const std::string bank = Bank();
    Run(bank, {"brk", "save"}, {}, kBankTop);
    Run(bank, {"tri", "save"});
    const std::vector<Shot> left = {kBank[0], kBank[2], kBank[3], kBank[4], kBank[5],
                                    kBank[6], kBank[7], kBank[8], kBank[9]};
    const double expected = std::round(CgalVolume(left, {{0, 1}, {1, 2}}, 11));
    const std::vector<double> volumes =
        Volumes(Run(bank, {"select JUSTWINDOW 7.9,-0.1,-1000,8.1,0.1,1000", "rclick Erase", "vol 11", "tri",
                           "vol 11", "saveas Erased.VN5", "toolfulltri", "vol 11"})
                    .output);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes, std::vector<double>(3, expected)) << "at once, after tri, made afresh";
    EXPECT_TRUE(Model("Erased.VN5").HasEdge(kBank[0], kBank[2])) << "T1-T3";
}

// T2, 1 m off the line, given the ground's code (GS) after the surface: the
// bank top runs T1-T3-T4 now, as in a model made afresh; a triangle the user
// hid (T3, T4 and the ground shot at (20, -3): 12 m², 2/3 m above level 11 on
// average, 8 m³) stays hidden.
TEST_F(SurveyFollowTest, AShotRecodedOffABreaklineLeavesItAndTheTriangleEditsStay) {
    const std::string bank = Bank(true);
    std::vector<Shot> shots = kBank;
    shots[1].y = 1;
    Run(bank, {"brk", "save"}, {}, {"0,0", "8,1", "16,0", "24,0"});
    Run(bank, {"tri", "trieach", "save"}, {}, {"21,-1.5"});
    Run(bank, {"trihide", "save"});
    const double afresh = CgalVolume(shots, {{0, 2}, {2, 3}}, 11);
    ASSERT_GT(std::fabs(afresh - CgalVolume(shots, {{0, 1}, {1, 2}, {2, 3}}, 11)), 1) << "T2 bends the top";
    const std::vector<double> volumes =
        Volumes(Run(bank, {"find 2", "gridedit 4", "vol 11", "tri", "vol 11", "save"}, {"GS"}).output);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes, std::vector<double>(2, std::round(afresh) - 8)) << "at once, after tri";
    EXPECT_TRUE(Model(bank).HasEdge(shots[0], shots[2])) << "T1-T3";
}

} // namespace
