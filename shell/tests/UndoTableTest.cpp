// Every undoable command of the command table on the day's project (the
// survey reprocessed, the bank's breakline and the surface made): run alone,
// then undone, redone, undone again with a view command before the redo; and,
// when it changed nothing, between an undo and its redo. After each step the
// project as a save would keep it (the drawing's entities and layers, the four
// survey grids, the files of the work folder: the surface models, their
// reports and scripts) is compared with the straight run's: an undo gives back
// the project before the command, a redo the one after it, and a command that
// changed nothing leaves a waiting redo to redo.
#include "ShellFixture.h"
#include "SurveyPaneEdits.h"
#include "cad/CADcontrol.h"
#include "core/AppGlobals.h"
#include "core/CommandKeywordTable.h"
#include "core/ProgramSettings.h"
#include "core/ProjectFileNames.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "platform/profile/FileContents.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "shell/CompositionRoot.h"
#include "shell/ui/VN51Program.h"
#include "shell/undo/SettingsUndo.h"
#include "survey/FieldOrder.h"
#include "survey/LibraryAdditions.h"
#include "survey/OrlithGrid.h"
#include "survey/SelectionSync.h"
#include "survey/frmGrids.h"
#include "survey/frmSurveyProp.h"
#include "survey/ui/SurveyWindows.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using vn::test::StartedProgram;

// One command line with the answers to its questions and its picks.
struct Step {
    std::string line;
    std::vector<std::string> answers = {};
    std::vector<vn::ui::Pick> picks = {};
};

// A row of the table: the steps that set the scene (not compared), the
// command, or an edit made outside any command (a pane's commit), and the
// files it writes as its output (an export, a report: no change of the survey).
struct Recipe {
    std::vector<Step> prepare;
    Step step;
    std::function<void(StartedProgram&)> edit = {};
    std::set<std::string> outputs = {};
};

// The project as a save keeps it.
struct Project {
    std::string drawing;                      // entities and layers, as DXF text
    std::map<std::string, std::string> grids; // grid name -> its rows
    std::map<std::string, std::string> files; // work-folder file -> bytes
    vn::ProjectSettings settings;             // those a save writes, and those of the display

    bool operator==(const Project&) const = default;
    // The project but for the surface models' reports, which each query of a
    // model writes afresh: one written alone is no change of the project.
    Project WithoutReports() const {
        Project project = *this;
        std::erase_if(project.files,
                      [](const auto& file) { return vb::UCase(file.first).ends_with(".RPT"); });
        return project;
    }
    // The project but for what the display shows (which surface, its
    // triangles, contours and bands): a change of that alone is no change of
    // the project, as the display switches make none.
    Project WithoutDisplay() const {
        Project project = *this;
        project.settings = WithoutWhatIsShown(settings);
        if (auto ini = project.files.find("varnel.ini"); ini != project.files.end()) {
            std::string kept;
            for (const std::string& line : vn::files::SplitLines(ini->second))
                if (!ShownKey(line)) kept += line + "\n";
            ini->second = kept;
        }
        return project;
    }
    static bool ShownKey(const std::string& line) {
        for (const char* key : {"bTRI=", "bTRIhidden=", "bCont=", "bContAnno=", "bBanding=", "bSingleDatum=",
                                "dSingleDatum=", "bMaterialView=", "iFlow=", "iSurface=", "iIsoEdges="})
            if (line.rfind(key, 0) == 0) return true;
        return false;
    }
};

// The lines of a and b that differ, a few of them, to name what a step left.
std::string Difference(const std::string& a, const std::string& b) {
    std::vector<std::string> la = vn::files::SplitLines(a), lb = vn::files::SplitLines(b);
    std::size_t first = 0;
    while (first < la.size() && first < lb.size() && la[first] == lb[first]) ++first;
    std::multiset<std::string> onlyA(la.begin(), la.end()), onlyB(lb.begin(), lb.end());
    for (const std::string& line : lb)
        if (auto it = onlyA.find(line); it != onlyA.end()) onlyA.erase(it);
    for (const std::string& line : la)
        if (auto it = onlyB.find(line); it != onlyB.end()) onlyB.erase(it);
    std::string text;
    if (onlyA.empty() && onlyB.empty()) text += "(the same lines in another order) ";
    for (const std::string& line : onlyA) text += "\n    only got:    " + line.substr(0, 160);
    for (const std::string& line : onlyB) text += "\n    only wanted: " + line.substr(0, 160);
    text += "\n    from line " + std::to_string(first + 1) + ":";
    for (std::size_t i = first; i < first + 6 && (i < la.size() || i < lb.size()); ++i)
        text += "\n    " + (i < la.size() ? la[i] : std::string("<none>")).substr(0, 100) + "  |  " +
                (i < lb.size() ? lb[i] : std::string("<none>")).substr(0, 100);
    return text;
}

void PrintTo(const Project& project, std::ostream* out) {
    *out << "a project of " << project.files.size() << " work files";
}

std::string Differences(const Project& got, const Project& wanted) {
    std::string text;
    if (got.drawing != wanted.drawing) text += "\n  drawing " + Difference(got.drawing, wanted.drawing);
    if (!(got.settings == wanted.settings)) text += "\n  the project's settings";
    for (const auto& [name, rows] : wanted.grids)
        if (got.grids.at(name) != rows)
            text += "\n  grid " + name + " " + Difference(got.grids.at(name), rows);
    std::set<std::string> names;
    for (const auto& [name, bytes] : got.files) names.insert(name);
    for (const auto& [name, bytes] : wanted.files) names.insert(name);
    for (const std::string& name : names) {
        const auto g = got.files.find(name), w = wanted.files.find(name);
        if (g == got.files.end())
            text += "\n  file " + name + " missing";
        else if (w == wanted.files.end())
            text += "\n  file " + name + " left behind";
        else if (g->second != w->second)
            text += "\n  file " + name + " " + Difference(g->second, w->second);
    }
    return text;
}

class UndoTable : public testing::Test {
protected:
    static void SetUpTestSuite() {
        vn::ui::SetHeadless(true);
        day_ = std::make_unique<StartedProgram>();
        // Messages are answered from the answers, as a script's are.
        vn::ui::InstallMessageRoutine();
        const vn::test::ProgramRun run =
            vn::test::MakeTheDaysProject(day_->folder, {"day/import", "day/reprocess", "day/surface"});
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
    }
    static void TearDownTestSuite() {
        day_.reset();
        vn::ui::SetHeadless(false);
    }
    void SetUp() override { ASSERT_TRUE(day_) << "the day's project was not made"; }
    void TearDown() override {
        vn::ui::PickQueue::Instance().Clear();
        vn::ui::AnswerQueue::Instance().Clear();
    }

    StartedProgram& p() { return *day_; }
    bool Open() {
        // The changes of the row before are not saved.
        const bool opened = Run(Step{"open " + p().folder.root() + "/Day.VN5", {"No"}});
        EXPECT_TRUE(opened) << "the day's project was not opened";
        return opened;
    }
    // Runs a line with its answers and picks; false when the command failed.
    bool Run(const Step& step) {
        vn::ui::AnswerQueue::Instance().Set(step.answers);
        vn::ui::PickQueue::Instance().Set(step.picks);
        const int failed = p().alpha().CommandsFailed;
        p().run(step.line);
        return p().alpha().CommandsFailed == failed;
    }
    bool Run(const std::string& line) { return Run(Step{line}); }
    bool Run(const Recipe& row) {
        if (!row.edit) return Run(row.step);
        row.edit(p());
        return true;
    }
    void CheckRow(const Recipe& recipe);
    std::string path_; // what the row found: a change or none
    // The last lines of the command feedback.
    std::string Tail() {
        const std::string all = p().alpha().Status().FeedBack();
        return all.substr(all.size() > 600 ? all.size() - 600 : 0);
    }

    Project Snapshot(const std::set<std::string>& outputs = {}) {
        Project project;
        const std::string dxf = p().folder.root() + "/snapshot.dxf";
        cadengine::SaveDrawing(p().program->CAD().Drawing(), dxf);
        project.drawing = Sections(vn::files::ReadWholeFile(dxf).value());
        fs::remove(dxf);
        frmGrids& grids = p().program->Grids();
        const std::pair<const char*, OrlithGrid*> named[] = {{"RAW", &grids.gridRAW},
                                                             {"FEAT", &grids.gridFeat},
                                                             {"DEPENDS", &grids.gridDepends},
                                                             {"FEATDEPENDS", &grids.gridFeatDepends}};
        for (const auto& [name, grid] : named)
            // The depends table's own three columns: "dh" shows the entities beside them.
            project.grids[name] = Rows(grid->VSFlexgrid(), std::string(name) == "DEPENDS" ? 3 : 1000);
        project.settings = vn::App().ProjectSettings;
        vn::settings::SaveSettings(); // the project's settings file, as a save writes it
        const std::string work = vn::App().strWorkFolder;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = fs::relative(entry.path(), work).string();
            if (SavedApart(name) || outputs.count(name)) continue;
            project.files[name] = vn::files::ReadWholeFile(entry.path().string()).value();
        }
        return project;
    }

private:
    // The files a save writes from the grids and the drawing (compared as
    // such), and the command log, which grows with every command.
    static bool SavedApart(const std::string& name) { return vn::project::WrittenByTheSave(name); }
    // The drawing's layer table and entities: the header's view and the
    // viewports are the view, which no undo takes back.
    static std::string Sections(const std::string& dxf) {
        const std::vector<std::string> lines = vn::files::SplitLines(dxf);
        std::string kept;
        bool inEntities = false, inLayer = false, written = false;
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
            const std::string code = vb::Trim(lines[i]), value = lines[i + 1];
            if (code == "2" && value == "ENTITIES") inEntities = true;
            if (code == "0" && value == "ENDSEC") inEntities = false;
            if (code == "0") inLayer = value == "LAYER";
            if (code == "0") written = value == "VERTEX" || value == "SEQEND";
            // A layer by its name, colour, flags and line type, an entity whole
            // but for the handles the writer gives (owners, vertices): those are
            // the session's.
            // One line an entity, a vertex or a layer.
            if (code == "0" && (inEntities || inLayer) && !kept.empty()) kept += "\n";
            if ((inEntities && code != "330" && !(written && code == "5")) ||
                (inLayer && (code == "0" || code == "2" || code == "62" || code == "70" || code == "6")))
                kept += code + " " + value + ";";
        }
        return kept;
    }
    static std::string Rows(const vn::grid::Grid& grid, int columns) {
        std::string text;
        for (int row = 0; row < grid.Rows(); ++row) {
            const vn::grid::CellProps* first = grid.CellPropsAt(row, 0);
            text +=
                std::to_string(grid.Outline().Level(row)) + (first && first->italic ? " deleted" : "") + ":";
            for (int col = 0; col < std::min(grid.Cols(), columns); ++col)
                text += std::string(grid.TextView(row, col)) + "|";
            text += "\n";
        }
        return text;
    }

    static std::unique_ptr<StartedProgram> day_;
};

std::unique_ptr<StartedProgram> UndoTable::day_;

// The tree 1039 erased: the undoable change a command between its undo and
// its redo must leave to redo.
const std::vector<Step> kEraseTree = {{"select JUSTWINDOW 5054.9,8034.9,-1000,5055.1,8035.1,1000"},
                                      {"rclick Erase"}};

// A window round a point, as "select JUSTWINDOW" takes it.
std::string Around(double x, double y) {
    char text[128];
    std::snprintf(text, sizeof text, "select JUSTWINDOW %.3f,%.3f,-1000,%.3f,%.3f,1000", x - 0.1, y - 0.1,
                  x + 0.1, y + 0.1);
    return text;
}

// A point placed as a spot level GS between two kerb shots: survey point 83.
const Step kPlacePoint = {"surveypt", {"GS"}, {{5092.0, 8019.7, 43.78}}};

// The survey properties pane's Point ID box of the current point, typed and left.
void RenamePoint(StartedProgram& p, const std::string& point, const std::string& id) {
    vn::test::TypePointIdInSurveyProperties(p, point, id);
}

// What each undoable keyword needs on the day's project (picks east of the
// survey, clear of it, unless they are on it): its scene, line, answers and
// picks. A keyword not named runs alone, with nothing to answer or pick.
const std::map<std::string, std::vector<Recipe>>& Recipes() {
    static const std::map<std::string, std::vector<Recipe>> recipes = {
        {"rclick",
         {{.prepare = {{Around(5055.0, 8035.0)}}, .step = {"rclick Erase"}},       // TREE 1039, inside
          {.prepare = {{Around(5007.398, 8005.812)}}, .step = {"rclick Erase"}},   // GS 1052, on the edge
          {.prepare = {{Around(5076.001, 8029.395)}}, .step = {"rclick Erase"}}}}, // KB2 1014, in a string
        {"surveypt", {{.step = kPlacePoint}}},
        {"surveystr",
         {{.step = {"surveystr", {"KB"}, {{5130, 8010, 43}, {5140, 8015, 43.2}, {5150, 8012, 43.4}}}}}},
        {"gridedit",
         {{.prepare = {kPlacePoint, {"find 83"}}, .step = {"gridedit 4", {"KB1"}}}, // the point just placed
          {.prepare = {{"find 1039"}}, .step = {"gridedit 4", {"KB1"}}}}},
        {"drawbnd",
         {{.step = {"drawbnd", {"43.6"}, {{5030, 8015}, {5090, 8015}, {5090, 8045}, {5030, 8045}}}}}},
        {"xsect", {{.step = {"xsect", {}, {{5010, 8015}, {5110, 8095}}}, .outputs = {"Datum.rpt"}}}},
        {"triopts", {{.step = {"triopts cont=on major=1 minor=0.5"}}, {.step = {"triopts major=0"}}}},
        {"select", {{.step = {"select JUSTWINDOW 5000,8000,-1000,5010,8010,1000"}}}},
        {"text", {{.step = {"text", {"Hello"}, {{5130, 8010}}}}}},
        {"mtext", {{.step = {"mtext", {"Line one", "Line two", ""}, {{5130, 8010}, {5150, 8030}}}}}},
        {"line", {{.step = {"line", {}, {{5130, 8010}, {5140, 8020}}}}}},
        {"rect", {{.step = {"rect", {}, {{5130, 8010}, {5140, 8015}}}}}},
        {"3cir", {{.step = {"3cir", {}, {{5130, 8010}, {5140, 8010}, {5135, 8015}}}}}},
        {"arc", {{.step = {"arc", {}, {{5130, 8010}, {5140, 8010}, {5135, 7910}}}}}},
        {"polygon", {{.step = {"polygon", {}, {{5130, 8010}, {5140, 8010}, {5140, 8020}}}}}},
        // TREE 1039 kept alone: the shots removed come back with the undo.
        {"qkeep", {{.prepare = {{Around(5055.0, 8035.0)}}, .step = {"qkeep", {"Yes"}}}}},
        // Commands that write their output into the work folder.
        {"vrml", {{.step = {"vrml"}, .outputs = {"vrml/vrml.wrl"}}}},
        {"viewelev", {{.step = {"viewelev"}, .outputs = {"Elvation.ELD"}}}},
        {"savecompare", {{.step = {"savecompare"}, .outputs = {"FEATbase.GRD", "RAWbase.GRD"}}}},
    };
    return recipes;
}

// The survey properties pane's feature box of the current point, chosen and left.
void SwitchFeature(StartedProgram& p, const std::string& point, const std::string& feature) {
    OrlithGrid& feat = p.program->Grids().gridFeat;
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.RowOutlineLevel(row) == 3 && feat.TextMatrix(row, 0) == point) feat.SetRow(row);
    SurveyWindows& panes = p.program->Root().SurveyPanes();
    panes.ShowSurveyProperties();
    frmSurveyProp& pane = panes.Properties();
    const auto chosen = std::find(pane.cboFeats.items.begin(), pane.cboFeats.items.end(), feature);
    ASSERT_NE(chosen, pane.cboFeats.items.end()) << feature << " is not in the pane's feature box";
    pane.cboFeats.index = static_cast<int>(chosen - pane.cboFeats.items.begin());
    pane.cboFeats.tag = "*";
    pane.cboFeats_LostFocus();
}

// Edits outside any command, each an undo entry of its own.
std::vector<Recipe> PaneEdits() {
    return {
        // The kerb point 1014 renamed in the survey properties pane.
        {.step = {"Survey Properties: Point ID 1014A"},
         .edit = [](StartedProgram& p) { RenamePoint(p, "1014", "1014A"); }},
        // TREE 1039 made a spot level in the pane's feature box.
        {.step = {"Survey Properties: Feature GS of 1039"},
         .edit = [](StartedProgram& p) { SwitchFeature(p, "1039", "GS"); }},
    };
}

// One row: the command alone; undone, redone, undone, a zoom, redone; or,
// when it changed nothing, between an undo and its redo.
void UndoTable::CheckRow(const Recipe& recipe) {
    const auto prepared = [&] {
        if (!Open()) return false;
        for (const Step& step : recipe.prepare)
            if (!Run(step)) {
                ADD_FAILURE() << "the scene was not set: " << step.line << Tail();
                return false;
            }
        return true;
    };
    const auto snapshot = [&] { return Snapshot(recipe.outputs); };
    if (!prepared()) return;
    const Project before = snapshot();
    Run(recipe);
    const Project after = snapshot();
    const bool listed = p().alpha().Undo().NewestUndoableId() != 0;
    if (after.WithoutReports().WithoutDisplay() == before.WithoutReports().WithoutDisplay()) {
        path_ = listed ? "a selection" : "no change";
        if (!prepared()) return; // whatever the command left waiting (a pick, a click mode) goes
        for (const Step& step : kEraseTree)
            if (!Run(step)) return ADD_FAILURE() << "the tree was not erased";
        const Project erased = snapshot();
        if (!Run("undo")) return ADD_FAILURE() << "the erase was not undone: " << Tail();
        // The undo gave the tree's selection back: the command runs as it ran
        // alone, with nothing selected.
        if (!Run("select CLR")) return ADD_FAILURE() << "the selection was not cleared: " << Tail();
        Run(recipe);
        // A change (the redo may go); a change of what the display shows
        // alone is none, and stays through the redo.
        if (snapshot().WithoutReports().WithoutDisplay() != before.WithoutReports().WithoutDisplay()) return;
        EXPECT_TRUE(Run("redo")) << "the waiting redo went";
        const Project redone = snapshot().WithoutDisplay(), wanted = erased.WithoutDisplay();
        EXPECT_EQ(redone, wanted) << Differences(redone, wanted);
        return;
    }
    path_ = "changed";
    if (!listed) return ADD_FAILURE() << "a change without an undo entry:" << Differences(after, before);
    EXPECT_TRUE(Run("undo"));
    const Project undone = snapshot();
    EXPECT_EQ(undone, before) << "undo" << Differences(undone, before);
    EXPECT_TRUE(Run("redo"));
    const Project redone = snapshot();
    EXPECT_EQ(redone, after) << "redo" << Differences(redone, after);
    EXPECT_TRUE(Run("undo"));
    EXPECT_TRUE(Run("ze"));
    EXPECT_TRUE(Run("redo"));
    const Project zoomed = snapshot();
    EXPECT_EQ(zoomed, after) << "redo after ze" << Differences(zoomed, after);
}

TEST_F(UndoTable, EveryUndoableCommandUndoesRedoesAndLeavesAWaitingRedo) {
    const vn::CommandKeywordTable& table = p().alpha().Keywords();
    std::vector<Recipe> rows;
    for (const std::string& keyword : table.Keywords()) {
        if (table.Find(keyword)->undo != vn::UndoClass::Undoable) continue;
        const auto named = Recipes().find(keyword);
        if (named == Recipes().end())
            rows.push_back({.step = {keyword}});
        else
            rows.insert(rows.end(), named->second.begin(), named->second.end());
    }
    for (const Recipe& edit : PaneEdits()) rows.push_back(edit);
    for (const Recipe& row : rows) {
        SCOPED_TRACE(row.step.line);
        const auto started = std::chrono::steady_clock::now();
        path_ = "-";
        CheckRow(row);
        std::printf("row %s: %s %.2f s\n", row.step.line.c_str(), path_.c_str(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    EXPECT_GT(rows.size(), 150u);
}

} // namespace

namespace {

// The kerb strings' polylines of the drawing, each as its vertices.
std::vector<std::vector<std::pair<long, long>>> KerbPolylines(const cadengine::Document& drawing) {
    std::vector<std::vector<std::pair<long, long>>> kerbs;
    for (const auto& e : drawing.Model().entities)
        if (const auto* polyline = cadengine::As<cadengine::PolylineEntity>(e.get());
            polyline && vb::UCase(polyline->layer) == "KB") {
            kerbs.emplace_back();
            for (const auto& v : polyline->vertices)
                kerbs.back().emplace_back(std::lround(v.point.x * 1000), std::lround(v.point.y * 1000));
        }
    std::sort(kerbs.begin(), kerbs.end());
    return kerbs;
}

// A kerb point renamed in the survey properties pane, the rename undone (the
// pane shows the point's own name again) and the point renamed once more:
// each kerb string is drawn once, through the same points as before.
TEST_F(UndoTable, APointRenamedUndoneAndRenamedAgainDrawsEachStringOnce) {
    ASSERT_TRUE(Open());
    const auto kerbs = KerbPolylines(p().program->CAD().Drawing());
    ASSERT_EQ(kerbs.size(), 2u) << "KB1 and KB2";
    frmSurveyProp& pane = p().program->Root().SurveyPanes().Properties();
    RenamePoint(p(), "1014", "1014A");
    EXPECT_EQ(pane.txtID.text, "1014A");
    ASSERT_TRUE(Run("undo"));
    EXPECT_EQ(pane.txtID.text, "1014") << "the pane shows the point as the undo left it";
    RenamePoint(p(), "1014", "1014B");
    EXPECT_EQ(KerbPolylines(p().program->CAD().Drawing()), kerbs);
}

// The rows of a coordinate export, each a line of the file.
std::vector<std::string> ExportedLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(vn::files::ReadWholeFile(path).value());
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// A point renamed in the survey properties pane: its string is drawn again,
// and the selection is the user's as before (no string's rows left selected),
// so that the pane stays open to the next edit and a coordinate export
// writes every point, the renamed one under its new name.
TEST_F(UndoTable, APointRenamedInThePaneLeavesTheUserSelection) {
    ASSERT_TRUE(Open());
    const std::string before = p().folder.root() + "/before.xyz", after = p().folder.root() + "/after.xyz";
    ASSERT_TRUE(Run("exportxyz " + before));
    OrlithGrid& raw = p().program->Grids().gridRAW;
    const int selected = raw.SelectedRows();
    RenamePoint(p(), "1014", "1014A");
    EXPECT_EQ(raw.SelectedRows(), selected) << "the rename left rows of its string selected";
    const frmSurveyProp& pane = p().program->Root().SurveyPanes().Properties();
    EXPECT_EQ(pane.txtID.text, "1014A");
    EXPECT_TRUE(pane.controlsEnabled) << "the pane is shut to the next edit";
    ASSERT_TRUE(Run("exportxyz " + after));
    std::vector<std::string> expected = ExportedLines(before);
    for (std::string& line : expected)
        if (line.starts_with("1014,")) line.replace(0, 4, "1014A");
    EXPECT_EQ(ExportedLines(after), expected) << Tail();
}

// How many corners of the surface's faces, in a DXF the program wrote, lie on
// a point (to the centimetre).
int FaceCornersAt(const std::string& dxf, double x, double y) {
    std::istringstream in(vn::files::ReadWholeFile(dxf).value());
    std::map<int, double> corner;
    int found = 0;
    bool face = false;
    auto ended = [&] {
        for (int i = 0; face && i < 3; ++i)
            if (std::abs(corner[10 + i] - x) < 0.01 && std::abs(corner[20 + i] - y) < 0.01) ++found;
        corner.clear();
    };
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        code = vb::Trim(Qivutils::ReplaceAll(code, "\r", ""));
        value = vb::Trim(Qivutils::ReplaceAll(value, "\r", ""));
        if (code == "0") {
            ended();
            face = value == "3DFACE";
        } else if (const int c = std::atoi(code.c_str());
                   face && ((c >= 10 && c <= 12) || (c >= 20 && c <= 22))) {
            corner[c] = std::atof(value.c_str());
        }
    }
    ended();
    return found;
}

// TREE 1039 taken out of the surface in the survey properties pane (DTM "NO")
// while TREE 1038 is still selected from earlier (a find): 1039 leaves the surface, and
// 1038 keeps its state, its place in the surface and its selection; the undo
// puts 1039 back.
TEST_F(UndoTable, ThePanesModelChangeIsThePointsItShows) {
    OrlithGrid& feat = p().program->Grids().gridFeat;
    auto rowOf = [&feat](const char* id) {
        for (int row = 1; row < feat.Rows(); ++row)
            if (feat.RowOutlineLevel(row) == 3 && feat.TextMatrix(row, 0) == id) return row;
        return -1;
    };
    auto treeOutOfTheModel = [&] {
        ASSERT_TRUE(Run("find 1038")); // selected earlier, in the grids and the drawing
        feat.SetRow(rowOf("1039"));
        SurveyWindows& panes = p().program->Root().SurveyPanes();
        panes.ShowSurveyProperties();
        frmSurveyProp& pane = panes.Properties();
        ASSERT_EQ(pane.txtID.text, "1039");
        pane.cboDTM.index = 0; // "NO"
        pane.cboDTM_Click();
    };
    const std::string root = p().folder.root();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Run("saveas " + root + "/model-before.dxf"));
    const int treeCorners = FaceCornersAt(root + "/model-before.dxf", 5055.0, 8035.0);
    const int otherCorners = FaceCornersAt(root + "/model-before.dxf", 5030.0, 8040.0);
    ASSERT_GT(treeCorners, 0);
    ASSERT_GT(otherCorners, 0);

    ASSERT_TRUE(Open());
    ASSERT_NO_FATAL_FAILURE(treeOutOfTheModel());
    ASSERT_TRUE(Run("saveas " + root + "/model-after.dxf"));
    EXPECT_EQ(FaceCornersAt(root + "/model-after.dxf", 5055.0, 8035.0), 0) << "1039 is still in the surface";
    EXPECT_EQ(FaceCornersAt(root + "/model-after.dxf", 5030.0, 8040.0), otherCorners);
    EXPECT_EQ(feat.TextMatrix(rowOf("1039"), FieldOrder.FeatModel), "0");
    EXPECT_EQ(feat.TextMatrix(rowOf("1038"), FieldOrder.FeatModel), "1")
        << "1038 was changed in 1039's place";
    EXPECT_EQ(SelectionSync::SelectedRows(feat), std::vector<int>{rowOf("1038")});

    ASSERT_TRUE(Open());
    ASSERT_NO_FATAL_FAILURE(treeOutOfTheModel());
    ASSERT_TRUE(Run("undo")) << Tail();
    ASSERT_TRUE(Run("saveas " + root + "/model-undone.dxf"));
    EXPECT_EQ(FaceCornersAt(root + "/model-undone.dxf", 5055.0, 8035.0), treeCorners);
    EXPECT_EQ(feat.TextMatrix(rowOf("1039"), FieldOrder.FeatModel), "1");
}
} // namespace

namespace {

// A feature changed in the survey properties pane is an undo step of its own:
// the erase before it stays in the list, and two undos give back the project
// before both.
TEST_F(UndoTable, AFeatureChangedInThePaneIsAStepOfItsOwn) {
    ASSERT_TRUE(Open());
    const Project before = Snapshot();
    for (const Step& step : kEraseTree) ASSERT_TRUE(Run(step));
    ASSERT_NO_FATAL_FAILURE(SwitchFeature(p(), "1038", "GS"));
    ASSERT_EQ(p().alpha().Undo().Entries().size(), 3u)
        << "the window's selection, the erase and the feature change";
    EXPECT_EQ(p().alpha().Undo().Entries().front().caption, "Undo Feature Change");
    ASSERT_TRUE(Run("undo"));
    ASSERT_TRUE(Run("undo")) << Tail();
    const Project undone = Snapshot();
    EXPECT_EQ(undone, before) << Differences(undone, before);
}

// Show Triangles only switches the display once the model exists: the undo
// list stays, and an erase made before it is still undone.
TEST_F(UndoTable, ShowTrianglesKeepsTheUndoList) {
    ASSERT_TRUE(Open());
    const Project before = Snapshot();
    for (const Step& step : kEraseTree) ASSERT_TRUE(Run(step));
    ASSERT_TRUE(Run("tooltri"));
    EXPECT_TRUE(p().alpha().Undo().UndoToolEnabled());
    ASSERT_TRUE(Run("undo"));
    ASSERT_TRUE(Run("tooltri")); // shown again, as before
    const Project undone = Snapshot();
    EXPECT_EQ(undone, before) << Differences(undone, before);
}

} // namespace

namespace {

// An erase undone, a view command, the erase redone: the drawing and the
// survey redo it together, whatever the view command (every look around the
// program knows, a zoom to a scale included, and the display modes).
// The view that goes into 3D, capturing the surface into the drawing.
bool InThreeD(const std::string& view) {
    return view == "go3d";
}

TEST_F(UndoTable, ViewCommandsLeaveTheRedoToTheDrawingAndTheSurvey) {
    std::vector<std::string> views{"go2d", "gowire", "go3d", "goshade"};
    for (const std::string_view look : vn::test::kLookAroundLines) views.emplace_back(look);
    for (const std::string& view : views) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(Open());
        for (const Step& step : kEraseTree) ASSERT_TRUE(Run(step));
        const Project erased = Snapshot();
        ASSERT_TRUE(Run("undo"));
        Run(view);
        EXPECT_TRUE(Run("redo"));
        // A 3D view draws its own capture of the surface into the drawing; it
        // goes when the view is back in plan.
        if (InThreeD(view)) Run("go2d");
        const Project redone = Snapshot();
        EXPECT_EQ(redone, erased) << Differences(redone, erased);
        Run("go2d");
    }
}

// The project with the drawing's handles numbered in their order (in the
// drawing, the feature grid and the depends tables): two runs in one session
// give new entities other handles, the program's handle counter running on
// across projects opened, in the same order.
Project HandlesInOrder(Project project) {
    std::map<unsigned long, std::string> handles;
    for (std::size_t at = project.drawing.find(";5 "); at != std::string::npos;
         at = project.drawing.find(";5 ", at + 1)) {
        const std::size_t end = project.drawing.find(';', at + 3);
        handles.emplace(std::stoul(project.drawing.substr(at + 3, end - at - 3), nullptr, 16), "");
    }
    std::map<std::string, std::string> renamed;
    for (auto& [value, name] : handles) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%lX", value);
        renamed[hex] = "H" + std::to_string(renamed.size());
    }
    std::string drawing;
    for (std::size_t at = 0; at < project.drawing.size();) {
        const std::size_t mark = project.drawing.find(";5 ", at);
        if (mark == std::string::npos) {
            drawing += project.drawing.substr(at);
            break;
        }
        const std::size_t end = project.drawing.find(';', mark + 3);
        drawing += project.drawing.substr(at, mark + 3 - at) +
                   renamed[project.drawing.substr(mark + 3, end - mark - 3)];
        at = end;
    }
    project.drawing = drawing;
    for (auto& [name, rows] : project.grids) {
        std::string text, cell;
        for (char c : rows) {
            if (c == '|' || c == '\n' || c == ':') {
                const auto found = renamed.find(cell);
                text += (found == renamed.end() ? cell : found->second) + c;
                cell.clear();
            } else {
                cell += c;
            }
        }
        rows = text + cell;
    }
    return project;
}

// An edit undone, then a look around and a display switch, then the edit
// redone: the project is the one the edit, the look and the switch give run
// straight (the drawing redone with the survey, the switch's own display kept).
// Every view command of the program's list and a few more that change the
// view are tried, each with a display switch of the list written here (so that a switch
// left out of the program's lists is still tried), by turns after the tree
// erased (the survey, its surface and the drawing) and a text placed (the
// drawing alone).
TEST_F(UndoTable, ViewCommandsAndDisplaySwitchesLeaveTheRedoWhole) {
    std::vector<std::string> views{"go2d", "gowire", "go3d",     "goshade",
                                   "list", "dh",     "triclear", Around(5030.0, 8040.0)};
    for (const std::string_view look : vn::test::kLookAroundLines) views.emplace_back(look);
    const std::vector<std::string> switches{
        "ids",         "levels",      "codes",        "points",
        "arrows",      "remarks",     "shots",        "togglecontrolshots",
        "togglegrid",  "toolcont",    "toolcontanno", "toolshowdtm",
        "toolshow2nd", "toolshowiso", "toolshowall",  "toolshading"};
    const std::vector<Step> text = {{"text", {"HELLO"}, {{5130, 8010}}}};
    const std::size_t cases = std::max(views.size(), switches.size());
    for (std::size_t i = 0; i < cases; ++i) {
        const std::string& view = views[i % views.size()];
        const std::string& display = switches[i % switches.size()];
        const std::vector<Step>& edit = i % 2 == 0 ? kEraseTree : text;
        SCOPED_TRACE((i % 2 == 0 ? "erase, " : "text, ") + view + ", " + display);
        auto run = [&](bool undone) {
            if (!Open()) return Project{};
            for (const Step& step : edit)
                if (!Run(step)) ADD_FAILURE() << "the edit failed: " << step.line << Tail();
            // The undo gives the tree's selection back: the look runs with
            // none, as it does straight after the edit.
            if (undone) EXPECT_TRUE(Run("undo") && Run("select CLR"));
            Run(view);
            Run(display);
            if (undone) EXPECT_TRUE(Run("redo")) << Tail();
            if (InThreeD(view)) Run("go2d"); // the 3D view's capture of the surface goes
            const Project project = Snapshot();
            Run(display); // back as the program starts
            Run("go2d");
            return project;
        };
        // The surface model's report is the log of the queries made of it: a
        // redo gives back the one its command left, not one a query wrote since.
        const Project straight = HandlesInOrder(run(false)).WithoutReports();
        const Project redone = HandlesInOrder(run(true)).WithoutReports();
        EXPECT_EQ(redone, straight) << Differences(redone, straight);
    }
}

} // namespace

namespace {

// Undo gives back everything its command changed, and nothing else: the parts
// of the project no grid or drawing row holds (the library, the linked files,
// the display's switches, the current layer, the sections open) included.

int EntitiesOn(const cadengine::Document& drawing, const std::string& layer) {
    int count = 0;
    for (const auto& e : drawing.Model().entities)
        if (e && vb::UCase(e->layer) == vb::UCase(layer)) ++count;
    return count;
}

// A field code kept though the library did not know it is added to the
// library as a feature: the undo of the edit takes the feature back, so the
// next edit to that code warns again; the redo brings it back.
TEST_F(UndoTable, AnEditsNewLibraryFeatureGoesBackWithItsUndo) {
    ASSERT_TRUE(Open());
    const frmLib& library = p().program->Library();
    ASSERT_FALSE(survey::IsKnownFieldCode(library, "ZZ"));
    ASSERT_TRUE(Run("find 1039"));
    ASSERT_TRUE(Run(Step{"gridedit 4", {"ZZ", "Yes"}})) << Tail();
    ASSERT_TRUE(survey::IsKnownFieldCode(library, "ZZ"));
    ASSERT_TRUE(Run("undo")) << Tail();
    EXPECT_FALSE(survey::IsKnownFieldCode(library, "ZZ"))
        << "the library kept the feature of the undone edit";
    ASSERT_TRUE(Run("redo")) << Tail();
    EXPECT_TRUE(survey::IsKnownFieldCode(library, "ZZ"));
}

// The linked files are no step of the undo: the undo of the erase before
// them leaves their list and their drawing, which a save then packs.
TEST_F(UndoTable, TheLinkedFilesStayThroughTheUndoOfTheEditBeforeThem) {
    ASSERT_TRUE(Open());
    const std::string other = p().folder.root() + "/Other.VN5";
    fs::copy_file(p().folder.root() + "/Day.VN5", other, fs::copy_options::overwrite_existing);
    for (const Step& step : kEraseTree) ASSERT_TRUE(Run(step));
    ASSERT_TRUE(Run("links " + other)) << Tail();
    const cadengine::Document& drawing = p().program->CAD().Drawing();
    const int linked = EntitiesOn(drawing, "$LINK");
    ASSERT_GT(linked, 0);
    ASSERT_TRUE(Run("undo")) << Tail();
    EXPECT_TRUE(fs::exists(vn::App().strWorkFolder + "/LINKFILES.GRD")) << "the list of linked files went";
    EXPECT_EQ(EntitiesOn(drawing, "$LINK"), linked) << "the linked drawing went";
}

// A switch of the construction display after an erase: the undo of the erase
// takes back the erase, and the switch and the layer it shows or hides stay.
TEST_F(UndoTable, TheDisplaySwitchesStayThroughTheUndoOfTheEditBeforeThem) {
    const cadengine::Document& drawing = p().program->CAD().Drawing();
    auto shown = [&drawing] {
        const cadengine::Layer* layer = drawing.Layers().Find("$Computations");
        return layer ? std::string(layer->on ? "on" : "off") : std::string("none");
    };
    for (const char* display : {"ids", "levels", "codes", "points", "arrows", "remarks", "shots"}) {
        SCOPED_TRACE(display);
        ASSERT_TRUE(Open());
        for (const Step& step : kEraseTree) ASSERT_TRUE(Run(step));
        ASSERT_TRUE(Run(display));
        const std::int16_t flags = p().program->CAD().Construction().ConstructionFlags;
        const std::string layer = shown();
        ASSERT_TRUE(Run("undo")) << Tail();
        EXPECT_EQ(p().program->CAD().Construction().ConstructionFlags, flags);
        EXPECT_EQ(shown(), layer) << "the layer went back while the switch stayed";
        Run(display); // back as it was
    }
}

// A layer made current by "clayer" goes with its undo: it is neither in the
// drawing nor current afterwards (the current layer is the one before it, not
// the layer the drawing drew on last), and a text placed next is not drawn on
// it; its redo makes it current again.
TEST_F(UndoTable, AnUndoneCurrentLayerIsNoLongerCurrent) {
    ASSERT_TRUE(Open());
    const cadengine::Document& drawing = p().program->CAD().Drawing();
    const auto current = [&] {
        Run("clayer");
        const std::string said = Tail();
        const std::size_t at = said.rfind("Current layer: ");
        return at == std::string::npos ? said
                                       : said.substr(at + 15, said.find_first_of("\r\n", at) - at - 15);
    };
    const std::string before = current();
    ASSERT_TRUE(Run(Step{"clayer NEWL", {"No"}})) << Tail();
    ASSERT_NE(drawing.Layers().Find("NEWL"), nullptr);
    ASSERT_TRUE(Run("undo")) << Tail();
    EXPECT_EQ(drawing.Layers().Find("NEWL"), nullptr);
    EXPECT_EQ(current(), before);
    ASSERT_TRUE(Run("redo")) << Tail();
    EXPECT_EQ(current(), "NEWL");
    ASSERT_TRUE(Run("undo")) << Tail();
    ASSERT_TRUE(Run(Step{"text", {"HELLO"}, {{5130, 8010}}})) << Tail();
    EXPECT_EQ(drawing.Layers().Find("NEWL"), nullptr) << "the text brought the undone layer back";
    int onBefore = 0;
    for (const auto& e : drawing.Model().entities)
        onBefore += e->layer == before && e->Kind() == cadengine::EntityKind::Text;
    EXPECT_GT(onBefore, 0) << "the text is on the current layer, " << before;
}

// Every undo and redo names what it took back or did again: two windows and
// two edits undone one by one take back the Adjust Level, then the window
// (a scripted window is a step of its own, listed under its tool's caption),
// each said; the redo then does the window again (the Adjust Level went with
// the second undo).
TEST_F(UndoTable, EveryUndoAndRedoNamesWhatItTookBackOrDidAgain) {
    ASSERT_TRUE(Open());
    for (const Step& step :
         {Step{"select JUSTWINDOW 5054.9,8034.9,-1000,5055.1,8035.1,1000"}, Step{"rclick Erase"},
          Step{"select JUSTWINDOW 5014.9,8019.9,-1000,5015.1,8020.1,1000"},
          Step{"rclick Adjust Level", {"+0.5"}}})
        ASSERT_TRUE(Run(step)) << Tail();
    const std::vector<std::pair<const char*, const char*>> told = {
        {"undo", "Undo: Adjust Level"}, {"undo", "Undo: Select Features"}, {"redo", "Redo: Select Features"}};
    for (const auto& [line, said] : told) {
        ASSERT_TRUE(Run(line)) << Tail();
        EXPECT_NE(Tail().find(said), std::string::npos) << line << ": " << Tail();
    }
}

// "saveas" of a drawing empties the undo list as every save does, saying
// what it wrote: the drawing, no project.
TEST_F(UndoTable, ASaveAsOfTheDrawingSaysWhyTheUndoListWent) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Run(Step{"text", {"HELLO"}, {{5130, 8010}}})) << Tail();
    const std::string dxf = p().folder.root() + "/A.dxf";
    ASSERT_TRUE(Run("saveas " + dxf)) << Tail();
    EXPECT_NE(Tail().find("\"saveas\" emptied the undo list: it wrote the drawing to " + dxf +
                          " (no project was saved)"),
              std::string::npos)
        << Tail();
    EXPECT_EQ(Tail().find("the saved project starts a new history"), std::string::npos) << Tail();
}

// After an edit of the surface, the Fly shows every listed section again (a
// fly-through that ended at the last one starts again from the first), and
// the volumes count every listed section of the surface as it is: those of a
// new set of the same sections.
TEST_F(UndoTable, TheSectionsVolumesAndFlyFollowAnEditOfTheSurface) {
    const Step sections{"xsect2", {}, {{5010, 8015}, {5110, 8095}}};
    const auto volumes = [&] {
        EXPECT_TRUE(Run("xsectvolumes")) << Tail();
        std::ifstream in(vn::App().strWorkFolder + "/volume.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Run(sections)) << Tail();
    ASSERT_TRUE(Run("xsectfly")) << Tail();
    ASSERT_TRUE(Run("select JUSTWINDOW 5054.9,8034.9,-1000,5055.1,8035.1,1000"));
    ASSERT_TRUE(Run(Step{"rclick Adjust Level", {"+5"}})) << Tail();
    ASSERT_TRUE(Run("xsectfly")) << Tail();
    EXPECT_NE(Tail().find("sections shown from CH 0.000 to CH 128.000"), std::string::npos) << Tail();
    const std::string edited = volumes();
    ASSERT_TRUE(Run("xsectclose")) << Tail();
    ASSERT_TRUE(Run(sections)) << Tail();
    EXPECT_EQ(edited, volumes()) << "the volumes of the sections made again over the edited surface";
}

// The sections follow the undo of the command that set them up, and of the
// one that closed them: an undone "xsect" leaves no sections to export; an
// undone "xsectplan" leaves them open, and closing them then leaves the plan
// as it was before them.
TEST_F(UndoTable, TheSectionsFollowTheUndoOfTheCommandsThatOpenAndCloseThem) {
    const Step xsect{"xsect", {}, {{5010, 8015}, {5110, 8095}}};
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Run(xsect)) << Tail();
    ASSERT_TRUE(Run("undo")) << Tail();
    EXPECT_FALSE(Run(Step{"xsectexport 2", {p().folder.root() + "/undone.txt"}}))
        << "the undone sections were exported";

    ASSERT_TRUE(Open());
    const cadengine::Document& drawing = p().program->CAD().Drawing();
    const int before = EntitiesOn(drawing, "$XSECT");
    ASSERT_TRUE(Run(xsect)) << Tail();
    ASSERT_TRUE(Run(Step{"xsectplan", {}, {{5130, 8010}}})) << Tail();
    ASSERT_TRUE(Run("undo")) << Tail();
    EXPECT_TRUE(Run("xsectclose")) << "the sections did not open again: " << Tail();
    EXPECT_EQ(EntitiesOn(drawing, "$XSECT"), before);
}

} // namespace

namespace {

// The Survey Properties pane shows the point the user is on, found by its
// shot: after the undo and the redo of a feature change in the pane (the
// point's row of the tree moved, another point now at its old row), and
// after a rename; a rename leaves no selection behind.
TEST_F(UndoTable, TheSurveyPropertiesPaneShowsThePointTheUserIsOn) {
    frmSurveyProp& pane = p().program->Root().SurveyPanes().Properties();
    OrlithGrid& feat = p().program->Grids().gridFeat;
    ASSERT_TRUE(Open());
    ASSERT_NO_FATAL_FAILURE(SwitchFeature(p(), "1060", "TREE"));
    ASSERT_EQ(pane.txtID.text, "1060");
    for (const char* line : {"undo", "redo", "undo"}) {
        ASSERT_TRUE(Run(line)) << Tail();
        EXPECT_EQ(pane.txtID.text, "1060") << "after the " << line;
    }
    ASSERT_TRUE(Open());
    RenamePoint(p(), "1034", "B1034");
    EXPECT_EQ(pane.txtID.text, "B1034");
    EXPECT_EQ(SelectionSync::SelectedRows(feat), std::vector<int>{});
}

} // namespace
