// A code change that moves one shot between two point features, made point
// by point, set against the two features' whole rebuild on the day's
// project: the same raw rows, the same feature rows (each feature's rows, the
// features in any order, the entity handles aside), the same drawing
// entities, the same depends rows (each handle read as the entity it names)
// and the same surface model. The undo gives the project before back, the
// redo the one after, and a save and a reopen keep it. A point going into a
// string or out of one moves point by point on its point feature's side, the
// string's feature built again whole; between two strings the whole rebuild runs.
#include "ShellFixture.h"
#include "cad/CADcontrol.h"
#include "core/AppGlobals.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "drawing/ShotFeatureMove.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "platform/profile/FileContents.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "shell/ui/VN51Program.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using vn::test::StartedProgram;

// The survey as the comparison reads it.
struct Survey {
    std::string raw;
    std::map<std::string, std::string> features; // "<feature> Features" -> its rows
    std::multiset<std::string> entities;
    std::multiset<std::string> depends;
    std::string surface;                                    // the surface model's file
    std::set<std::string> pointHandles;                     // the feature grid's handles
    std::map<std::string, std::set<std::string>> handlesOf; // by "<feature> Features"
    bool operator==(const Survey& other) const {
        return raw == other.raw && features == other.features && entities == other.entities &&
               depends == other.depends && surface == other.surface;
    }
};

std::string FirstDifference(const Survey& got, const Survey& wanted) {
    if (got.raw != wanted.raw) return "the raw rows";
    if (got.surface != wanted.surface) return "the surface model";
    for (const auto& [name, rows] : wanted.features) {
        const auto found = got.features.find(name);
        if (found == got.features.end()) return "feature " + name + " missing";
        if (found->second != rows) return "feature " + name + ":\n" + found->second + "\nwanted:\n" + rows;
    }
    if (got.features.size() != wanted.features.size()) return "a feature left over";
    auto missing = [](const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
        std::vector<std::string> out;
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(out));
        return out.empty() ? std::string() : out.front() + " (" + std::to_string(out.size()) + ")";
    };
    if (got.entities != wanted.entities)
        return "entities: missing " + missing(got.entities, wanted.entities) + ", extra " +
               missing(wanted.entities, got.entities);
    if (got.depends != wanted.depends)
        return "depends rows: missing " + missing(got.depends, wanted.depends) + ", extra " +
               missing(wanted.depends, got.depends);
    return "";
}

class ShotCodeMove : public testing::Test {
protected:
    static void SetUpTestSuite() {
        vn::ui::SetHeadless(true);
        day_ = std::make_unique<StartedProgram>();
        vn::ui::InstallMessageRoutine();
        const vn::test::ProgramRun run =
            vn::test::MakeTheDaysProject(day_->folder, {"day/import", "day/reprocess", "day/surface"});
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
    }
    static void TearDownTestSuite() {
        drawing::ShotFeatureMove::SetEnabled(true);
        day_.reset();
        vn::ui::SetHeadless(false);
    }
    void SetUp() override { ASSERT_TRUE(day_) << "the day's project was not made"; }
    void TearDown() override {
        drawing::ShotFeatureMove::SetEnabled(true);
        vn::ui::AnswerQueue::Instance().Clear();
        vn::ui::PickQueue::Instance().Clear();
    }
    StartedProgram& p() { return *day_; }
    bool Run(const std::string& line, std::vector<std::string> answers = {}) {
        vn::ui::AnswerQueue::Instance().Set(std::move(answers));
        const int failed = p().alpha().CommandsFailed;
        p().run(line);
        return p().alpha().CommandsFailed == failed;
    }
    bool Open(const std::string& name = "Day.VN5") {
        return Run("open " + p().folder.root() + "/" + name, {"No"});
    }

    // The code change of the point, point by point or by the whole rebuild.
    bool ChangeCode(const std::string& point, const std::vector<std::string>& answers, bool pointByPoint) {
        drawing::ShotFeatureMove::SetEnabled(pointByPoint);
        const bool changed = Run("find " + point) && Run("gridedit 4", answers);
        drawing::ShotFeatureMove::SetEnabled(true);
        return changed;
    }

    // The point's row in the tree given its Raw cell in the form (none: kept).
    bool RewriteRawCell(const std::string& point, const char* form) {
        if (!form) return true;
        OrlithGrid& feat = p().program->Grids().gridFeat;
        for (int row = 1; row < feat.Rows(); ++row) {
            if (feat.RowOutlineLevel(row) != 3 || feat.TextMatrix(row, 0) != point) continue;
            char text[32];
            std::snprintf(text, sizeof text, form,
                          vb::ClampedInt(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw))));
            feat.SetTextMatrix(row, FieldOrder.FeatRaw, text);
            return true;
        }
        return false;
    }

    // Each entity of the drawing as one line without its handles, by handle.
    std::map<std::string, std::string> Entities() {
        const std::string dxf = p().folder.root() + "/compare.dxf";
        cadengine::SaveDrawing(p().program->CAD().Drawing(), dxf);
        const std::vector<std::string> lines = vn::files::SplitLines(vn::files::ReadWholeFile(dxf).value());
        fs::remove(dxf);
        std::map<std::string, std::string> byHandle;
        std::string handle, entity;
        bool inEntities = false, vertex = false;
        auto keep = [&] {
            if (!entity.empty())
                byHandle[handle.empty() ? "#" + std::to_string(byHandle.size()) : handle] += entity;
            entity.clear();
        };
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
            const std::string code = vb::Trim(lines[i]), value = lines[i + 1];
            if (code == "2" && value == "ENTITIES") inEntities = true;
            if (code == "0" && value == "ENDSEC") keep(), inEntities = false;
            if (!inEntities) continue;
            if (code == "0") {
                vertex = value == "VERTEX" || value == "SEQEND";
                if (!vertex) keep(), handle.clear();
            }
            if (code == "5" && !vertex)
                handle = value;
            else if (code != "5" && code != "330" && code != "1005")
                entity += code + " " + value + ";";
        }
        keep();
        return byHandle;
    }

    Survey Snapshot() {
        Survey survey;
        frmGrids& grids = p().program->Grids();
        const vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
        for (int row = 0; row < raw.Rows(); ++row) {
            for (int col = 0; col < raw.Cols(); ++col)
                survey.raw += std::string(raw.TextView(row, col)) + "|";
            survey.raw += "\n";
        }
        const vn::grid::Grid& feat = grids.gridFeat.VSFlexgrid();
        std::string group;
        for (int row = 1; row < feat.Rows(); ++row) {
            const int level = feat.Outline().Level(row);
            if (level <= 1) group = std::string(feat.TextView(row, 0));
            std::string text = std::to_string(level) + ":";
            for (int col = 0; col < feat.Cols(); ++col)
                if (col != FieldOrder.FeatHandle) text += std::string(feat.TextView(row, col)) + "|";
            survey.features[group] += text + "\n";
            if (const std::string_view handle = feat.TextView(row, FieldOrder.FeatHandle); !handle.empty()) {
                survey.pointHandles.emplace(handle);
                survey.handlesOf[group].emplace(handle);
            }
        }
        if (fs::exists(vn::App().strSurfaceFile))
            survey.surface = vn::files::ReadWholeFile(vn::App().strSurfaceFile).value();
        const std::map<std::string, std::string> entities = Entities();
        for (const auto& [handle, entity] : entities) survey.entities.insert(entity);
        auto named = [&entities](std::string_view handle) {
            const auto found = entities.find(std::string(handle));
            return found == entities.end() ? "<" + std::string(handle.empty() ? "" : "gone") + ">"
                                           : found->second;
        };
        const vn::grid::Grid& depends = grids.gridDepends.VSFlexgrid();
        for (int row = 0; row < depends.Rows(); ++row)
            if (!depends.TextView(row, 0).empty())
                survey.depends.insert(named(depends.TextView(row, 0)) + " -> " +
                                      named(depends.TextView(row, 1)) + " " +
                                      std::string(depends.TextView(row, 2)));
        return survey;
    }

    static std::unique_ptr<StartedProgram> day_;
};

std::unique_ptr<StartedProgram> ShotCodeMove::day_;

// How the move runs: point by point on both sides (every other point keeps
// its entities), on one side (the points of that feature keep theirs, the
// other feature is built again), or the whole rebuild of both features.
enum class Moves { PointByPoint, OneSide, Whole };

struct Case {
    const char* what;
    const char* point;
    std::vector<std::string> answers;
    Moves moves;
    const char* keeps = nullptr; // with OneSide: the feature whose other points keep their entities
    // The point row's Raw cell written over in another form of its number
    // ("%d" the raw row's number), or none.
    const char* rawCell = nullptr;
};

TEST_F(ShotCodeMove, TheMoveLeavesWhatTheWholeRebuildLeaves) {
    const Case cases[] = {
        {"a tree among the ground shots, its place by raw row", "1039", {"GS"}, Moves::PointByPoint},
        {"a ground shot to the trees", "1050", {"TREE"}, Moves::PointByPoint},
        {"a tree to a code new to the library", "1041", {"ZQ", "Yes"}, Moves::PointByPoint},
        {"a ground shot into a kerb string", "1043", {"KB1"}, Moves::OneSide, "GS Features"},
        {"a tree into a kerb string", "1041", {"KB2"}, Moves::OneSide, "TREE Features"},
        {"a kerb string's shot to the ground shots", "1002", {"GS"}, Moves::OneSide, "GS Features"},
        {"a kerb string's last shot to the trees", "1003", {"TREE"}, Moves::OneSide, "TREE Features"},
        {"a kerb string's shot into a fence: the whole rebuild", "1005", {"FN1"}, Moves::Whole},
        // The tree's rows of a shot are those whose Raw cell leads with its
        // number: "n.0e1" names the shot (the move runs), "+n" none (the
        // whole rebuild runs).
        {"a tree whose Raw cell reads n.0e1", "1039", {"GS"}, Moves::PointByPoint, nullptr, "%d.0e1"},
        {"a tree whose Raw cell reads +n", "1039", {"GS"}, Moves::Whole, nullptr, "+%d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open());
        ASSERT_TRUE(RewriteRawCell(c.point, c.rawCell));
        ASSERT_TRUE(ChangeCode(c.point, c.answers, false));
        const Survey whole = Snapshot();

        ASSERT_TRUE(Open());
        ASSERT_TRUE(RewriteRawCell(c.point, c.rawCell));
        const Survey before = Snapshot();
        ASSERT_TRUE(ChangeCode(c.point, c.answers, true));
        const Survey moved = Snapshot();
        EXPECT_TRUE(moved == whole) << FirstDifference(moved, whole);
        auto keptOf = [](const std::set<std::string>& a, const std::set<std::string>& b) {
            std::vector<std::string> kept;
            std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(kept));
            return kept.size();
        };
        // The moved shot's entity is drawn again; the others stay when the move is point by point.
        const std::size_t kept = keptOf(before.pointHandles, moved.pointHandles);
        EXPECT_EQ(kept + 1 >= before.pointHandles.size(), c.moves == Moves::PointByPoint)
            << kept << " of " << before.pointHandles.size() << " handles kept";
        if (c.keeps) { // the plain side's other points keep theirs
            const std::set<std::string>& side = before.handlesOf.at(c.keeps);
            const std::size_t keptOnSide = keptOf(side, moved.pointHandles);
            EXPECT_GE(keptOnSide + 1, side.size())
                << keptOnSide << " of " << side.size() << " kept in " << c.keeps;
        }

        ASSERT_TRUE(Run("undo"));
        const Survey undone = Snapshot();
        EXPECT_TRUE(undone == before) << "undo: " << FirstDifference(undone, before);
        ASSERT_TRUE(Run("redo"));
        const Survey redone = Snapshot();
        EXPECT_TRUE(redone == moved) << "redo: " << FirstDifference(redone, moved);

        ASSERT_TRUE(Run("saveas " + p().folder.root() + "/Moved.VN5"));
        ASSERT_TRUE(Open("Moved.VN5"));
        const Survey reopened = Snapshot();
        EXPECT_TRUE(reopened == moved) << "reopened: " << FirstDifference(reopened, moved);
    }
}

} // namespace
