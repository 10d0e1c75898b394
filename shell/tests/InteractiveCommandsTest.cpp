// The interactive survey commands end to end: a project of one set-up with two
// kerb strings and four trees is saved, then scripts of testdata/survey run
// headless over it with their picks and answers, and the saved result is read
// back. Also the click modes' pick routing, the find logic and the check-list
// logic on their own.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/CommandTable.h"
#include "core/ProjectArchive.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "shell/CompositionRoot.h"
#include "shell/SymbolColours.h"
#include "shell/frmFind.h"
#include "shell/frmMultiSelect.h"
#include "shell/frmSelect.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmFindView.h"
#include "shell/ui/frmMultiSelectView.h"
#include "shell/ui/frmSelectView.h"
#include "survey/CommandLineHistory.h"
#include "survey/FieldOrder.h"
#include "survey/SurveyPointEdits.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "survey/hosts/SurfaceTools.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "tools/roads/frmRoads.h"

#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <tuple>

using vn::test::ProgramRun;
using vn::test::StartedProgram;
using vn::test::TempAppFolder;

namespace {

// The site: set-up S1 at 1000,2000,50 (instrument 1.5 m), every shot level
// (zenith 90°) so that each z is 50 + 1.5 - the target height in force.
struct ShotRow {
    const char* id;
    const char* code;
    const char* ha;
    const char* sd;
    const char* height; // "" carries the height above down
};
constexpr ShotRow kShots[] = {
    {"101", "KB", "90.0000", "10.000", "1.500"},  // raw row 3: 1010,2000
    {"102", "KB", "90.0000", "20.000", ""},       // 1020,2000
    {"103", "KB", "90.0000", "30.000", ""},       // 1030,2000, the end of the first kerb
    {"104", "KB#2", "0.0000", "10.000", ""},      // 1000,2010, the start of the second kerb
    {"105", "KB#2", "0.0000", "20.000", ""},      // 1000,2020
    {"106", "KB#2", "0.0000", "30.000", ""},      // 1000,2030
    {"107", "TR", "45.0000", "14.142", ""},       // raw row 9
    {"108", "TR", "45.0000", "28.284", ""},       // raw row 10
    {"109", "TR", "135.0000", "14.142", ""},      // raw row 11
    {"110", "TR", "135.0000", "28.284", "2.000"}, // raw row 12
};

// The point ids of each string of a feature tree: "101,102,|104,|".
std::string StringsOf(const vn::grid::Grid& feat) {
    std::string out;
    for (int r = 1; r < feat.Rows(); ++r) {
        if (feat.Outline().Level(r) != 2) continue;
        for (int p = r + 1; p < feat.Rows() && feat.Outline().Level(p) == 3; ++p)
            out += feat.TextMatrix(p, 0) + ",";
        out += "|";
    }
    return out;
}
std::string StringsOf(const OrlithGrid& feat) {
    return StringsOf(feat.VSFlexgrid());
}

class Site {
public:
    explicit Site(StartedProgram& p) : grids_(p.program->Grids()) {}
    void Build() {
        frmLib& lib = grids_.Library();
        Feature(lib, "KERB", "1", "KB");
        Feature(lib, "TREE", "0", "TR");
        OrlithGrid& raw = grids_.gridRAW;
        Row(raw, "DATA", 1);
        const int setup = Row(raw, "SETUP", 2);
        Set(setup, "5", "S1");
        Set(setup, "6", "1.500");
        Set(setup, "373839", "1000.000,2000.000,50.000");
        for (const ShotRow& s : kShots) {
            const int r = Row(raw, "", 0);
            Set(r, "5", s.id);
            Set(r, "4", s.code);
            Set(r, "7", s.ha);
            Set(r, "8", "90.0000");
            Set(r, "9", s.sd);
            if (*s.height) Set(r, "6", s.height);
        }
        lib.SaveGridNow();
    }

private:
    static void Feature(frmLib& lib, const std::string& name, const std::string& type,
                        const std::string& code) {
        lib.gridLib.SetTextMatrix(lib.FindSection(name).Row(), 2, type);
        lib.AddToSection(lib.FindSection(name), code);
    }
    static int Row(OrlithGrid& raw, const std::string& kind, int level) {
        const int r = raw.Rows();
        raw.AddItem("");
        raw.SetTextMatrix(r, 0, kind);
        raw.SetRowOutlineLevel(r, std::int16_t(level));
        raw.SetIsSubTotal(r, level > 0);
        return r;
    }
    void Set(int r, const char* key, const std::string& value) {
        grids_.gridRAW.SetTextMatrix(r, grids_.rcol(key, true), value);
    }
    frmGrids& grids_;
};

class InteractiveScripts : public testing::Test {
protected:
    void SetUp() override {
        vn::test::WriteMasterLibrarySettings(folder);
        StartedProgram p;
        Site(p).Build();
        p.run("reprocess");
        p.run("saveas " + folder.root() + "/Site.VN5");
        ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    }
    ProgramRun Run(const std::string& scenario) {
        ProgramRun run = vn::test::RunScenario(folder, "survey/" + scenario, "Site.VN5");
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        return run;
    }
    // The grids of the project a script saved as Out.VN5.
    void LoadOut() { Load("Out"); }
    void LoadUndone() { Load("Undone"); }
    void Load(const std::string& name) {
        const std::string unpacked = folder.root() + "/" + name;
        VN5::RestoreFolder(folder.root() + "/" + name + ".VN5", unpacked);
        raw.LoadGrid(unpacked + "/RAW.GRD");
        feat.LoadGrid(unpacked + "/FEAT.GRD");
    }
    std::string RawCell(int row, const char* key) const {
        return raw.TextMatrix(row, raw.Columns().Index(key));
    }
    std::string Strings() const { return StringsOf(feat); }
    std::string CommandLog() {
        const std::string unpacked = folder.root() + "/Out";
        return TempAppFolder::read(unpacked + "/QivWSPH.BIN");
    }
    TempAppFolder folder;
    vn::grid::Grid raw, feat;
};

TEST_F(InteractiveScripts, JoinWithTwoPicksJoinsTheStrings) {
    Run("join");
    LoadOut();
    EXPECT_EQ(Strings(), "S1,|101,102,103,104,105,106,|107,108,109,110,|");
}

TEST_F(InteractiveScripts, SurveyPointFromAPickAddsARawRowAndLogsIt) {
    const ProgramRun run = Run("surveypt1");
    LoadOut();
    const int added = raw.Rows() - 1;
    EXPECT_EQ(RawCell(added, "373839"), "1050.000,2050.000,51.000");
    EXPECT_EQ(RawCell(added, "4"), "TR");
    EXPECT_NE(CommandLog().find("SURVEY PT Added (TR,1050.000,2050.000,51.000)"), std::string::npos)
        << CommandLog();
    EXPECT_NE(Strings().find(RawCell(added, "5") + ","), std::string::npos) << Strings();
    EXPECT_NE(run.output.find("SURVEY PT Added (TR,"), std::string::npos) << run.output;
}

// "Request Z When entering Survey points" ([General] RequestZ) asks for the
// active level before the code, and the picked point takes it.
TEST_F(InteractiveScripts, RequestZAsksForTheLevelThePickedPointTakes) {
    const std::string ini = folder.root() + "/config/varnel/varnel.ini";
    folder.write("config/varnel/varnel.ini", TempAppFolder::read(ini) + "[General]\r\nRequestZ=1\r\n");
    Run("surveypt1-requestz");
    LoadOut();
    const int added = raw.Rows() - 1;
    EXPECT_EQ(RawCell(added, "373839"), "1050.000,2050.000,48.250");
    EXPECT_EQ(RawCell(added, "4"), "TR");
}

// Row 10's target height changed alone: row 11 keeps the old height written
// into it; with "Change all subsequent records" row 11 stays blank and
// follows the new height down to row 12, which has its own.
TEST_F(InteractiveScripts, TargetHeightOfRowTenAloneOrWithTheRowsAfterIt) {
    struct Case {
        const char* scenario;
        const char* row11Height;
        const char* row11Z;
    };
    for (const Case& c :
         {Case{"target-height", "1.500", "50.000"}, Case{"target-height-all", "", "49.700"}}) {
        Run(c.scenario);
        LoadOut();
        EXPECT_EQ(RawCell(10, "6"), "1.800") << c.scenario;
        EXPECT_EQ(RawCell(10, "373839"), "1020.000,2020.000,49.700") << c.scenario;
        EXPECT_EQ(RawCell(11, "6"), c.row11Height) << c.scenario;
        EXPECT_EQ(RawCell(11, "373839").substr(18), c.row11Z) << c.scenario;
        EXPECT_EQ(RawCell(12, "373839").substr(18), "49.500") << c.scenario;
    }
}

// The raw grid's field-code editor from a script: typed in lower case, stored
// in upper case; the tree moves to the first kerb, row 10 keeps its own code.
TEST_F(InteractiveScripts, FieldCodeOfARawRowFromAScript) {
    Run("field-code");
    LoadOut();
    EXPECT_EQ(RawCell(9, "4"), "KB");
    EXPECT_EQ(RawCell(10, "4"), "TR");
    EXPECT_EQ(Strings(), "S1,|108,109,110,|101,102,103,107,|104,105,106,|");
}

TEST_F(InteractiveScripts, LevelAdjustTimesTwoDoublesTheSelectedPoints) {
    Run("double-z");
    LoadOut();
    for (int row = 9; row <= 12; ++row)
        EXPECT_EQ(RawCell(row, "373839").substr(18), row == 12 ? "99.000" : "100.000") << row;
    EXPECT_EQ(RawCell(3, "373839"), "1010.000,2000.000,50.000"); // not selected
}

// One "undo" after each edit gives back the raw and feature grids as saved.
TEST_F(InteractiveScripts, OneUndoTakesBackEachEdit) {
    Load("Site");
    const vn::grid::Grid siteRaw = raw;
    const std::string siteStrings = Strings();
    for (const char* scenario : {"surveypt1-undo", "target-height-undo", "double-z-undo", "join-undo"}) {
        Run(scenario);
        LoadUndone();
        ASSERT_EQ(raw.Rows(), siteRaw.Rows()) << scenario;
        for (int row = 1; row < raw.Rows(); ++row)
            for (const char* key : {"4", "5", "6", "373839"})
                EXPECT_EQ(RawCell(row, key), siteRaw.TextMatrix(row, siteRaw.Columns().Index(key)))
                    << scenario << " row " << row << " column " << key;
        EXPECT_EQ(Strings(), siteStrings) << scenario;
    }
}

// A code no shot has finds nothing, and its "find" fails saying so.
TEST_F(InteractiveScripts, FindGreaterThan25SelectsTheLongShots) {
    const ProgramRun run = vn::test::RunScenario(folder, "survey/find", "Site.VN5");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find("4 shots found for >25"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("zz9 not found"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("find zz9 failed: No shot was found for zz9"), std::string::npos) << run.output;
    LoadOut();
    std::string selected;
    for (int row = 1; row < raw.Rows(); ++row)
        if (raw.Selection().IsSelected(row)) selected += std::to_string(row) + ",";
    EXPECT_EQ(selected, "5,8,10,12,");
}

// A pick beside every entity, Esc between the two picks of a join, and a level
// typed as text: each ends its command with one line and the project unchanged.
TEST_F(InteractiveScripts, BadPicksAndBadNumbersChangeNothing) {
    const ProgramRun run = vn::test::RunScenario(folder, "survey/bad-input", "Site.VN5");
    EXPECT_EQ(run.status, 1) << "the target height typed as a word fails its command";
    EXPECT_NE(run.output.find("gridedit 6 failed: "), std::string::npos) << run.output;
    for (const char* line : {"Nothing to pick at 1500.000,2500.000,0.000; nothing changed",
                             "Join cancelled after the first string; nothing changed",
                             "The level adjustment is not a number: \"abc\"; nothing changed",
                             "The target height of point 108 (raw row 10) is not a number: \"high\"; "
                             "nothing changed"})
        EXPECT_EQ(vn::test::Occurrences(run.output, line), 1) << line << "\n" << run.output;
    LoadOut();
    EXPECT_EQ(Strings(), "S1,|101,102,103,|104,105,106,|107,108,109,110,|");
    for (int row = 3; row <= 11; ++row) EXPECT_EQ(RawCell(row, "373839").substr(18), "50.000") << row;
}

// ---- the logic on its own ----

TEST(FindLogic, AutoKindsWholeCodesAndDirections) {
    StartedProgram p;
    frmGrids& grids = p.program->Grids();
    Site(p).Build();
    p.run("reprocess");
    frmFind find(grids);
    std::string said;
    find.message = [&](const std::string& text) { said = text; };
    struct Case {
        const char* text;
        const char* kind;
        bool forward, fromCurrent;
        int startRow, found;
    };
    const Case cases[] = {
        {">25", "Auto", true, false, 0, 5},    {">25", "Auto", true, true, 5, 8},
        {"<11", "Auto", true, false, 0, 3},    {"108", "Auto", true, false, 0, 10},
        {"kb", "Auto", true, false, 0, 3},     {"\"KB\"", "Auto", false, false, 0, 5},
        {"\"K\"", "Auto", true, false, 0, -1}, {"TR", "Feature", false, true, 10, 9},
        {"1", "Handle", true, false, 0, -1},
    };
    for (const Case& c : cases) {
        find.txtFind = c.text;
        find.cboWhat = c.kind;
        find.forward = c.forward;
        find.fromCurrent = c.fromCurrent;
        if (c.startRow) grids.gridRAW.SetRow(c.startRow);
        EXPECT_EQ(find.btnGo_Click(), c.found) << c.text;
        EXPECT_EQ(find.fromCurrent, c.found > 0) << c.text;
    }
    EXPECT_EQ(said, "1 not found");
}

TEST(MultiSelectLogic, ListsAnswersAndEmptyFields) {
    frmMultiSelect form;
    form.layerNames = [] { return std::vector<std::string>{"0", "KERB"}; };
    form.LoadList("A,,B");
    ASSERT_EQ(form.lst.size(), 2u);
    EXPECT_EQ(form.lst[1].text, "B");
    form.lst[0].checked = form.lst[1].checked = true;
    form.btnOK_Click();
    EXPECT_EQ(form.strListResults, "A,B");
    form.LoadList("ENTTYPES");
    EXPECT_EQ(form.lst.size(), 7u);
    form.LoadList("LAYERS");
    form.CheckNamed("KERB");
    form.btnOK_Click();
    EXPECT_EQ(form.strListResults, "KERB");
    form.btnAdd_Click();
    EXPECT_EQ(form.strListResults, "+");
    form.btnCancel_Click();
    EXPECT_EQ(form.strListResults, "");
}

// The site in the program itself, headless, with its picks and answers set.
class InteractiveInProcess : public testing::Test {
protected:
    InteractiveInProcess() : grids(p.program->Grids()) {
        Site(p).Build();
        p.run("reprocess");
    }
    ~InteractiveInProcess() override {
        vn::ui::PickQueue::Instance().Clear();
        vn::ui::AnswerQueue::Instance().Clear();
    }
    void Picks(std::vector<vn::ui::Pick> picks) { vn::ui::PickQueue::Instance().Set(std::move(picks)); }
    void Answers(std::vector<std::string> answers) {
        vn::ui::AnswerQueue::Instance().Set(std::move(answers));
    }
    std::string Feedback() { return p.alpha().Status().FeedBack(); }
    // The kerbs drawn as solid lines, so that each kerb string has its polyline.
    void DrawKerbsAsLines() {
        frmLib& lib = grids.Library();
        lib.gridLib.SetTextMatrix(lib.Table().Find("KERB"), 5, "/\t1\tvnSolid\t\t\t\t\t");
        p.run("reprocess 14");
    }
    int SelectedPoints() {
        int n = 0;
        for (int row = 1; row < grids.gridFeat.Rows(); ++row)
            n += grids.gridFeat.IsSelected(row) && grids.gridFeat.RowOutlineLevel(row) == 3;
        return n;
    }
    struct Headless {
        Headless() { vn::ui::SetHeadless(true); }
        ~Headless() { vn::ui::SetHeadless(false); }
    } headless;
    StartedProgram p;
    frmGrids& grids;
};

// A selected polyline becomes a string of its own: its rows carry the code and
// "#" with the raw row count before them, and the polyline is gone.
TEST_F(InteractiveInProcess, PolylineBecomesASurveyString) {
    cad::CADctrlWidget& cad = p.program->CadWidget();
    bool closed = false;
    const std::string handle =
        cad.Control().CREATEpoly({{1100, 2100, 5}, {1110, 2100, 6}, {1110, 2110, 7}}, "0", 1, "", closed, "");
    cad.Control().Selection().doSelect("CLR", "");
    cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(handle));
    const int rowsBefore = grids.gridRAW.Rows();
    Answers({"KERB"});
    p.run("polytostring");
    ASSERT_EQ(grids.gridRAW.Rows(), rowsBefore + 3);
    for (int row = rowsBefore; row < rowsBefore + 3; ++row)
        EXPECT_EQ(grids.gridRAW.TextMatrix(row, FieldOrder.RawCode), "KB#" + std::to_string(rowsBefore));
    EXPECT_EQ(grids.gridRAW.TextMatrix(rowsBefore + 2, FieldOrder.RawXYZ), "1110.000,2110.000,7.000");
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(handle), nullptr);
}

TEST_F(InteractiveInProcess, CloseOptionsMarkTheCurrentString) {
    OrlithGrid& feat = grids.gridFeat;
    int point = 1;
    while (feat.TextMatrix(point, 0) != "101") ++point;
    const int string = feat.GetNodeRow(point, vn::grid::NodeParent);
    for (const auto& [entry, mark] : {std::pair{"Close", "}"}, {"Square Close", "]"}, {"Open", "!"}}) {
        feat.SetRow(point);
        p.run(std::string("rclick ") + entry);
        const std::string model = feat.TextMatrix(string, FieldOrder.FeatModel);
        EXPECT_EQ(model.substr(model.size() - 1), mark) << entry << " " << model;
    }
    // Rows that are no string, where the entries are not offered: none, a
    // tree (a point feature), the tree's point, the heading of its code.
    int treePoint = 1;
    while (treePoint < feat.Rows() && feat.TextMatrix(treePoint, 0) != "108") ++treePoint;
    ASSERT_EQ(feat.RowOutlineLevel(treePoint), 3);
    const int tree = feat.GetNodeRow(treePoint, vn::grid::NodeParent);
    ASSERT_EQ(feat.RowOutlineLevel(tree), 2);
    const int heading = feat.GetNodeRow(tree, vn::grid::NodeParent);
    ASSERT_GT(heading, 0);
    for (const auto& [what, row] : {std::pair{"no row", 0}, std::pair{"the tree's point", treePoint},
                                    std::pair{"the tree", tree}, std::pair{"its code's heading", heading}}) {
        SCOPED_TRACE(what);
        const std::string model = feat.TextMatrix(tree, FieldOrder.FeatModel);
        const int refusals =
            vn::test::Occurrences(Feedback(), "\"Close\" is not in the right-click menu now");
        feat.SetRow(row);
        p.run("rclick Close");
        EXPECT_EQ(vn::test::Occurrences(Feedback(), "\"Close\" is not in the right-click menu now"),
                  refusals + 1);
        EXPECT_EQ(feat.TextMatrix(tree, FieldOrder.FeatModel), model);
    }
}

// The drawing as the kind, layer and shape of each model-space entity, sorted
// (handles aside): polylines by their vertices, other kinds by their bounds.
std::vector<std::string> DrawingOf(const cadengine::Document& doc) {
    std::vector<std::string> entities;
    for (const auto& e : doc.Model().entities) {
        if (!e) continue;
        std::string text = std::string(e->TypeName()) + " " + e->layer + ":";
        char xyz[100];
        const auto add = [&](const cadengine::Point3& p) {
            std::snprintf(xyz, sizeof xyz, " %.3f,%.3f,%.3f", p.x, p.y, p.z);
            text += xyz;
        };
        if (const auto* polyline = cadengine::As<cadengine::PolylineEntity>(e.get())) {
            for (const cadengine::Vertex& v : polyline->vertices) add(v.point);
            text += polyline->IsClosed() ? " closed" : "";
        } else {
            const cadengine::Box box = e->Bounds(&doc);
            add(box.lo), add(box.hi);
        }
        entities.push_back(text);
    }
    std::sort(entities.begin(), entities.end());
    return entities;
}

// String edits move rows of the feature tree and redraw their strings through
// a reprocess: one undo takes back tree and drawing, redo makes both again.
TEST_F(InteractiveInProcess, EachStringEditIsOneUndoStep) {
    struct Case {
        const char* keyword;
        std::vector<vn::ui::Pick> picks;
        const char* edited;
    };
    const Case cases[] = {
        {"join", {{1030, 2000, 0}, {1000, 2010, 0}}, "S1,|101,102,103,104,105,106,|107,108,109,110,|"},
        {"reverse", {{1020, 2000, 0}}, "S1,|103,102,101,|104,105,106,|107,108,109,110,|"},
        {"break", {{1012, 2000, 0}}, "S1,|101,|104,105,106,|102,103,|107,108,109,110,|"},
    };
    DrawKerbsAsLines();
    OrlithGrid& feat = grids.gridFeat;
    const cadengine::Document& drawing = p.program->CAD().Drawing();
    const std::string site = StringsOf(feat);
    const std::vector<std::string> siteDrawing = DrawingOf(drawing);
    ASSERT_EQ(std::count_if(siteDrawing.begin(), siteDrawing.end(),
                            [](const std::string& e) { return e.starts_with("VDPOLYLINE KERB:"); }),
              2);
    for (const Case& c : cases) {
        Picks(c.picks);
        p.run(c.keyword);
        EXPECT_EQ(StringsOf(feat), c.edited) << c.keyword;
        const std::vector<std::string> edited = DrawingOf(drawing);
        EXPECT_NE(edited, siteDrawing) << c.keyword;
        p.run("undo");
        EXPECT_EQ(StringsOf(feat), site) << c.keyword;
        EXPECT_EQ(DrawingOf(drawing), siteDrawing) << c.keyword;
        p.run("redo");
        EXPECT_EQ(StringsOf(feat), c.edited) << c.keyword;
        EXPECT_EQ(DrawingOf(drawing), edited) << c.keyword;
        p.run("undo");
        EXPECT_EQ(p.alpha().CommandsFailed, 0) << c.keyword << " " << Feedback();
    }
}

// The raw grid's field-code editor on the first tree (raw row 9; row 10's code
// is blank and follows it): alone, row 10 keeps the old code; with "Change all
// subsequent records" it follows the new one. The point moves between features
// in tree and drawing (the features rebuilt come last in the tree), and one
// undo takes the edit back whole.
TEST_F(InteractiveInProcess, FieldCodeOfARawRowMovesItsPointsToTheNewFeature) {
    OrlithGrid& raw = grids.gridRAW;
    const int codeCol = grids.rcol("4", true);
    raw.SetTextMatrix(10, codeCol, "");
    DrawKerbsAsLines();
    const cadengine::Document& drawing = p.program->CAD().Drawing();
    const std::string site = StringsOf(grids.gridFeat);
    const std::vector<std::string> siteDrawing = DrawingOf(drawing);
    struct Case {
        const char* reply;
        const char* row10Code;
        const char* strings;
    } const cases[] = {
        {"kb", "TR", "S1,|108,109,110,|101,102,103,107,|104,105,106,|"},
        {"kb|1", "", "S1,|109,110,|101,102,103,107,108,|104,105,106,|"},
    };
    for (const Case& c : cases) {
        raw.SetRow(9);
        Answers({c.reply});
        p.run("gridedit 4");
        EXPECT_EQ(raw.TextMatrix(9, codeCol), "KB") << c.reply;
        EXPECT_EQ(raw.TextMatrix(10, codeCol), c.row10Code) << c.reply;
        EXPECT_EQ(StringsOf(grids.gridFeat), c.strings) << c.reply;
        const std::vector<std::string> edited = DrawingOf(drawing);
        EXPECT_NE(edited, siteDrawing) << c.reply;
        p.run("undo");
        EXPECT_EQ(raw.TextMatrix(9, codeCol), "TR") << c.reply;
        EXPECT_EQ(raw.TextMatrix(10, codeCol), "") << c.reply;
        EXPECT_EQ(StringsOf(grids.gridFeat), site) << c.reply;
        EXPECT_EQ(DrawingOf(drawing), siteDrawing) << c.reply;
    }
    // A code the library does not know is asked about; No changes nothing.
    raw.SetRow(9);
    Answers({"ZZ"});
    p.messages.answers.push_back(vb::No);
    p.run("gridedit 4");
    ASSERT_FALSE(p.messages.messages.empty());
    EXPECT_EQ(p.messages.messages.back().prompt, "The Field Code 'ZZ' is unknown! \r\nReally Continue?");
    EXPECT_EQ(raw.TextMatrix(9, codeCol), "TR");
    EXPECT_EQ(DrawingOf(drawing), siteDrawing);
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << Feedback();
}

// The batch change: the two selected trees become kerb points of the first
// kerb; one undo gives them back.
TEST_F(InteractiveInProcess, BatchFieldCodeChangeMovesTheSelectedPoints) {
    DrawKerbsAsLines();
    OrlithGrid& raw = grids.gridRAW;
    const cadengine::Document& drawing = p.program->CAD().Drawing();
    const std::string site = StringsOf(grids.gridFeat);
    const std::vector<std::string> siteDrawing = DrawingOf(drawing);
    grids.currentTab = 0;
    for (int row = 1; row < raw.Rows(); ++row) raw.SetIsSelected(row, row == 9 || row == 10);
    Answers({"KB"});
    p.run("rclick (batch) Field Code Change");
    EXPECT_EQ(raw.TextMatrix(9, grids.rcol("4", true)), "KB");
    EXPECT_EQ(StringsOf(grids.gridFeat), "S1,|101,102,103,107,108,|104,105,106,|109,110,|") << Feedback();
    const std::vector<std::string> edited = DrawingOf(drawing);
    EXPECT_NE(std::find(edited.begin(), edited.end(),
                        "VDPOLYLINE KERB: 1010.000,2000.000,50.000 1020.000,2000.000,50.000 "
                        "1030.000,2000.000,50.000 1010.000,2010.000,50.000 1020.000,2020.000,50.000"),
              edited.end());
    p.run("undo");
    EXPECT_EQ(StringsOf(grids.gridFeat), site);
    EXPECT_EQ(DrawingOf(drawing), siteDrawing);
    Answers({"QQ"}); // not offered, not in the library
    p.run("rclick (batch) Field Code Change");
    EXPECT_EQ(StringsOf(grids.gridFeat), site);
}

// A reprocess asked for keeps every point in the drawing: after a field-code
// edit (whose rebuild selected the whole feature in the tree), and with a tree
// selection the raw rows do not share (as a project saved after such an edit
// holds it), the drawing after "reprocess" is the one before it.
TEST_F(InteractiveInProcess, ReprocessAfterAFieldCodeEditKeepsEveryPoint) {
    DrawKerbsAsLines();
    OrlithGrid& raw = grids.gridRAW;
    OrlithGrid& feat = grids.gridFeat;
    const cadengine::Document& drawing = p.program->CAD().Drawing();
    raw.SetRow(9);
    Answers({"kb"});
    p.run("gridedit 4");
    const std::vector<std::string> edited = DrawingOf(drawing);
    EXPECT_LE(SelectedPoints(), 1); // the tree's selection is the raw row's again
    p.run("reprocess");
    EXPECT_EQ(DrawingOf(drawing), edited);

    // Every point of the kerbs selected in the tree alone: a run of the
    // selection, which draws again all it removed.
    for (int row = 1; row < raw.Rows(); ++row) raw.SetIsSelected(row, false);
    int kerbPoints = 0;
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.RowOutlineLevel(row) == 3 &&
            raw.TextMatrix(std::stoi(feat.TextMatrix(row, FieldOrder.FeatRaw)), FieldOrder.RawCode) == "KB")
            feat.SetIsSelected(row, true), ++kerbPoints;
    ASSERT_GT(kerbPoints, 1);
    p.run("reprocess");
    EXPECT_EQ(DrawingOf(drawing), edited);
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << Feedback();
}

// "steps" takes the user's SQUARE symbol without asking, spans it over the
// rectangle of its three picks and draws one line fewer than the steps asked
// across it; a count that is not a whole number takes that flight back.
TEST_F(InteractiveInProcess, StepsPlaceAFlightWithItsStepLines) {
    cadengine::Document square;
    auto outline = square.NewEntity<cadengine::PolylineEntity>();
    outline->vertices = {{{-0.5, -0.5, 0}}, {{0.5, -0.5, 0}}, {{0.5, 0.5, 0}}, {{-0.5, 0.5, 0}}};
    outline->flags = cadengine::kPolylineClosed;
    square.Add(std::move(outline));
    std::filesystem::create_directories(vn::App().UserSettings.strSymbolsFolder);
    cadengine::SaveDrawing(square, vn::App().UserSettings.strSymbolsFolder + "/SQUARE.VDF");
    const cadengine::Document& drawing = p.program->CAD().Drawing();
    const auto added = [&, before = DrawingOf(drawing)] {
        std::vector<std::string> now = DrawingOf(drawing), out;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(out));
        return out;
    };
    // A flight 4 m long northwards from 1200,2000 and 2 m wide to the east.
    Picks({{1200, 2000, 0}, {1200, 2004, 0}, {1202, 2002, 0}});
    Answers({"4"});
    p.run("steps");
    const std::vector<std::string> flight = {"VDINSERT 0: 1200.000,2000.000,0.000 1202.000,2004.000,0.000",
                                             "VDPOLYLINE 0: 1200.000,2001.000,0.000 1202.000,2001.000,0.000",
                                             "VDPOLYLINE 0: 1200.000,2002.000,0.000 1202.000,2002.000,0.000",
                                             "VDPOLYLINE 0: 1200.000,2003.000,0.000 1202.000,2003.000,0.000"};
    EXPECT_EQ(added(), flight) << Feedback();
    const auto* insert = cadengine::As<cadengine::InsertEntity>(
        drawing.Model().entities.Item(drawing.Model().entities.Count() - 4));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->blockName, "SQUARE");
    p.run("undo");
    EXPECT_TRUE(added().empty());

    Picks({{1200, 2000, 0}, {1200, 2004, 0}, {1202, 2002, 0}});
    Answers({"three"});
    p.run("steps");
    EXPECT_TRUE(added().empty());
    EXPECT_EQ(vn::test::Occurrences(Feedback(), "not a whole number from 1 to 1000: \"three\""), 1)
        << Feedback();
}

// "DTM" levels come from the surface tools the grids hold: the trees take the
// model's level there, plus the expression's part; off the model a tree keeps
// its level (not the model's -9999.9), and the feedback says how many did.
TEST_F(InteractiveInProcess, DtmLevelAdjustTakesTheModelLevel) {
    struct Slope final : SurfaceTools {
        void redoContourLabels() override {}
        double CalcModelZ(double x, double y) override { return x < 1015 ? -9999.9 : (x + y) / 100; }
    } surface;
    SurfaceTools* before = grids.GetSurfaceTools();
    grids.SetSurfaceTools(&surface);
    p.run("select FEAT TREE");
    Answers({"DTM+0.5"});
    p.run("rclick Adjust Level");
    grids.SetSurfaceTools(before);
    EXPECT_NE(Feedback().find("2 points off the model kept their levels"), std::string::npos) << Feedback();
    const std::map<int, std::string> levels = {{9, "50.000"}, {10, "30.900"}, {11, "50.000"}, {12, "30.500"}};
    for (const auto& [row, z] : levels)
        EXPECT_EQ(grids.gridRAW.TextMatrix(row, FieldOrder.RawXYZ).substr(18), z) << row;
}

// "roads select" runs a pick of the horizontal centre line: the picked
// polyline's vertices become the road's horizontal grid and the mode goes back
// to survey selection.
TEST_F(InteractiveInProcess, RoadSelectTakesThePickedPolyline) {
    cad::CADctrlWidget& cad = p.program->CadWidget();
    bool closed = false;
    const std::string handle =
        cad.Control().CREATEpoly({{1100, 2100, 0}, {1200, 2100, 0}, {1300, 2200, 0}}, "0", 1, "", closed, "");
    Picks({{1150, 2100, 0}});
    p.run("roads select");
    const vn::roads::frmRoads& roads = p.program->Root().Roads().Logic();
    EXPECT_EQ(roads.RoadName, handle);
    EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(1, vn::roads::kHrzEasting), "1100.000");
    EXPECT_EQ(cad.clickMode(), 99);
}

// A fence round the first kerb's three points adds them to what was selected.
TEST_F(InteractiveInProcess, FenceAddsThePointsInsideIt) {
    p.run("select FEAT TREE");
    Picks({{1005, 1995, 0}, {1035, 1995, 0}, {1035, 2005, 0}, {1005, 2005, 0}});
    p.run("rclick Fence");
    EXPECT_NE(Feedback().find("3 points added to the selection"), std::string::npos) << Feedback();
    EXPECT_EQ(SelectedPoints(), 7);
}

TEST_F(InteractiveInProcess, RightClickEntriesFollowTheModeAndTheSelection) {
    p.run("rclick Adjust Level"); // nothing selected: not offered
    EXPECT_NE(Feedback().find("\"Adjust Level\" is not in the right-click menu now; nothing changed"),
              std::string::npos);
    p.run("cadselect");
    p.run("rclick All CAD");
    EXPECT_NE(Feedback().find(" entities selected"), std::string::npos);
    p.run("rclick Fence"); // survey selection only
    EXPECT_NE(Feedback().find("\"Fence\" is not in the right-click menu now"), std::string::npos);
}

// ---- move, erase, unerase and keep of survey points ----

int PointRow(OrlithGrid& feat, const std::string& id) {
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.RowOutlineLevel(row) == 3 && feat.TextMatrix(row, 0) == id) return row;
    return -1;
}

bool ItalicRow(OrlithGrid& grid, int row) {
    const vn::grid::CellProps* props = grid.VSFlexgrid().CellPropsAt(row, 0);
    return props && props->italic;
}

// The survey point moves through its raw row, and its string follows; undo
// puts both back.
TEST_F(InteractiveInProcess, SurveyMoveGoesThroughTheRawRowAndItsString) {
    OrlithGrid& feat = grids.gridFeat;
    const int row = PointRow(feat, "102");
    ASSERT_GT(row, 0);
    const int rawRow = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
    const std::string before = grids.gridRAW.TextMatrix(rawRow, FieldOrder.RawXYZ);
    grids.currentTab = 1;
    p.run("select PNTBYHANDLE " + feat.TextMatrix(row, FieldOrder.FeatHandle)); // as a click on its row
    Picks({{1020, 2005, 99}});
    p.run("rclick Move");
    EXPECT_EQ(grids.gridRAW.TextMatrix(rawRow, FieldOrder.RawXYZ),
              "1020.000,2005.000," + Qivutils::GetCommaField(2, before));
    // The point's entity, drawn again, stands at the new position.
    cad::CADctrlWidget& cad = p.program->CadWidget();
    const std::string xyz = cad.Control().GetXYZbyhandle(feat.TextMatrix(row, FieldOrder.FeatHandle));
    EXPECT_EQ(xyz.substr(0, xyz.find(',', xyz.find(',') + 1)), "1020.000,2005.000") << xyz;
    p.run("undo");
    EXPECT_EQ(grids.gridRAW.TextMatrix(rawRow, FieldOrder.RawXYZ), before);
}

// In survey selection the point the drawing shows selected is the one moved,
// as the erase takes it, whatever row the grids highlight: a point of no
// string (a tree) moves through its raw row and is drawn again at its new
// place, and the grids keep the selection they had.
TEST_F(InteractiveInProcess, SurveyMoveTakesThePointTheDrawingShowsSelected) {
    OrlithGrid& feat = grids.gridFeat;
    const int row = PointRow(feat, "108"), other = PointRow(feat, "102");
    ASSERT_GT(row, 0);
    ASSERT_GT(other, 0);
    const int rawRow = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
    const std::string before = grids.gridRAW.TextMatrix(rawRow, FieldOrder.RawXYZ);
    const double x = vb::Val(Qivutils::GetCommaField(0, before)),
                 y = vb::Val(Qivutils::GetCommaField(1, before));
    p.run("select JUSTWINDOW " + vb::FormatFixed(x - 0.1, 3) + "," + vb::FormatFixed(y - 0.1, 3) + ",-1000," +
          vb::FormatFixed(x + 0.1, 3) + "," + vb::FormatFixed(y + 0.1, 3) + ",1000");
    grids.currentTab = 1;
    feat.SetRow(other); // a row an earlier command left highlighted
    const std::string rawSelection = SelectionSync::SaveGridSelection(grids.gridRAW);
    Picks({{x + 5, y + 3, 0}});
    p.run("rclick Move");
    EXPECT_EQ(grids.gridRAW.TextMatrix(rawRow, FieldOrder.RawXYZ), vb::FormatFixed(x + 5, 3) + "," +
                                                                       vb::FormatFixed(y + 3, 3) + "," +
                                                                       Qivutils::GetCommaField(2, before));
    const std::string xyz =
        p.program->CadWidget().Control().GetXYZbyhandle(feat.TextMatrix(row, FieldOrder.FeatHandle));
    EXPECT_EQ(vb::Val(Qivutils::GetCommaField(0, xyz)), x + 5) << xyz;
    EXPECT_EQ(SelectionSync::SaveGridSelection(grids.gridRAW), rawSelection);
}

TEST_F(InteractiveInProcess, EraseMarksTheSelectedPointsAndUneraseClearsTheMark) {
    OrlithGrid& feat = grids.gridFeat;
    const int row = PointRow(feat, "108");
    const int rawRow = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
    p.run("select FEAT TREE");
    const int selected = SelectedPoints();
    ASSERT_EQ(selected, 4);
    p.run("rclick Erase");
    EXPECT_TRUE(ItalicRow(feat, row));
    EXPECT_TRUE(ItalicRow(grids.gridRAW, rawRow));
    EXPECT_EQ(SelectedPoints(), 0) << "the selection is cleared";
    EXPECT_FALSE(grids.isRAWaXYZrow(rawRow));
    feat.SetRow(row);
    p.run("rclick Unerase"); // nothing selected: every row loses the mark
    EXPECT_FALSE(ItalicRow(feat, row));
    EXPECT_TRUE(grids.isRAWaXYZrow(rawRow));
}

// The last volume to a datum the feedback reports ("Volume to 43.500m: -780m³").
std::optional<double> LastVolume(const std::string& feedback) {
    const std::regex volume(R"(Volume to [-\d.]+m: (-?\d+)m)");
    std::optional<double> last;
    for (std::sregex_iterator m(feedback.begin(), feedback.end(), volume), end; m != end; ++m)
        last = std::stod((*m)[1].str());
    return last;
}

// A ground shot (GS 1054) erased from the day's surface, the model made afresh
// without it ("toolfulltri"), then the shot unerased: it is back in the
// surface at once and after "tri", as a model made afresh with it gives.
TEST(UneraseDayTest, AShotUnerasedAfterTheModelWasMadeAgainIsBackInTheSurface) {
    StartedProgram p;
    for (const char* name : {"control.stn", "site.gsi"})
        std::filesystem::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/day/" + name,
                                   p.folder.root() + "/" + name);
    for (const char* step : {"day/import", "day/surface"}) {
        const vn::test::ProgramRun run =
            vn::test::RunScenario(p.folder, step, step == std::string("day/import") ? "" : "Day.VN5");
        ASSERT_EQ(run.status, 0) << step << run.output << run.errors;
    }
    p.run("open " + p.folder.root() + "/Day.VN5");
    OrlithGrid& feat = p.program->Grids().gridFeat;
    const int row = PointRow(feat, "1054");
    ASSERT_GT(row, 0);
    auto volume = [&](const std::string& command) {
        p.run(command);
        p.run("vol 43.5");
        return LastVolume(p.alpha().Status().FeedBack());
    };
    const std::optional<double> whole = volume("toolfulltri");
    ASSERT_TRUE(whole);
    p.run("select JUSTWINDOW 5033.13,8048.53,-1000,5033.33,8048.73,1000");
    p.run("rclick Erase");
    ASSERT_TRUE(ItalicRow(feat, row));
    const std::optional<double> without = volume("toolfulltri");
    ASSERT_NE(without, whole) << "the shot counts in the surface";
    feat.SetRow(row);
    p.run("rclick Unerase");
    ASSERT_FALSE(ItalicRow(feat, row));
    EXPECT_EQ(volume("ze"), whole) << "at once";
    EXPECT_EQ(volume("tri"), whole) << "after tri";
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

// The point rows not marked erased, in tree order.
std::vector<std::string> LivePointIds(OrlithGrid& feat) {
    std::vector<std::string> ids;
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.RowOutlineLevel(row) == 3 && !ItalicRow(feat, row)) ids.push_back(feat.TextMatrix(row, 0));
    return ids;
}

// Every command that takes picks refuses a pick that is not a number or lies
// beyond what the program holds (1e8 m), naming it, with no program-error box:
// nothing is added, never a point 309 digits east, a chainage out of range in a
// box or a boundary whose volume is -999. The pick waits on; with none left it
// is cancelled. Typed coordinates (cogo) the same.
TEST_F(InteractiveInProcess, ACommandRefusesAPickBeyondWhatTheProgramHoldsNamingIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* told;
    } picks[] = {
        {nan, "Pick refused: the easting nan is not a number"},
        {inf, "Pick refused: the easting inf is not a number"},
        {1e15, "Pick refused: the easting 1E+15 is out of range (coordinates reach 100000000 m)"},
        {1e308, "Pick refused: the easting 1E+308 is out of range (coordinates reach 100000000 m)"},
    };
    p.run("tri");
    cad::CADctrlWidget& cad = p.program->CadWidget();
    std::string fed;
    cad.Control().feedback = [&fed](const std::string& line) { fed += line + "\n"; };
    for (const char* command : {"surveypt1", "xsect", "drawbnd"})
        for (const auto& pick : picks) {
            SCOPED_TRACE(testing::Message() << command << " " << pick.value);
            const int rows = grids.gridRAW.Rows();
            const std::size_t entities = cad.Control().Drawing().Model().entities.Count();
            p.log.errorBoxes.clear();
            fed.clear();
            Answers({"TREE"});
            Picks({{pick.value, 2000, 50}});
            p.run(command);
            EXPECT_TRUE(p.log.errorBoxes.empty()) << p.log.errorBoxes.front();
            EXPECT_NE(fed.find(pick.told), std::string::npos) << fed;
            EXPECT_EQ(grids.gridRAW.Rows(), rows);
            EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), entities);
            vn::ui::AnswerQueue::Instance().Clear();
        }
    cad.Control().feedback = nullptr;
    // Typed coordinates of a command: the same rule, refused with a plain message.
    for (const char* typed : {"nan,2000", "inf,2000", "1e15,2000", "1e308,2000", "1x,2y"}) {
        SCOPED_TRACE(typed);
        p.log.errorBoxes.clear();
        p.messages.messages.clear();
        const int failed = p.alpha().CommandsFailed;
        p.run(std::string("cogo ") + typed);
        EXPECT_TRUE(p.log.errorBoxes.empty()) << p.log.errorBoxes.front();
        ASSERT_EQ(p.messages.messages.size(), 1u);
        EXPECT_EQ(p.messages.messages[0].prompt.rfind(
                      "COGO \"" + std::string(typed) + "\" refused: the easting", 0),
                  0u)
            << p.messages.messages[0].prompt;
        EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
    }
}

// Every tool of the command table that takes a pick, given one beyond what the
// program holds: the pick is refused naming it, with no program-error box, and
// neither the survey nor the drawing changes. The list is the command table's,
// so a tool added later is covered; a tool that takes no pick leaves the pick
// waiting and is not judged. Tools that end or replace the session are passed over.
TEST_F(InteractiveInProcess, EveryToolThatTakesAPickRefusesOneBeyondWhatTheProgramHolds) {
    const std::set<std::string_view> sessionTools = {"exit", "new", "open", "close", "revert", "rescue"};
    const struct {
        double value;
        const char* told;
    } picks[] = {
        {std::numeric_limits<double>::quiet_NaN(), "Pick refused: the easting nan is not a number"},
        {1e15, "Pick refused: the easting 1E+15 is out of range"},
    };
    p.run("tri");
    cad::CADctrlWidget& cad = p.program->CadWidget();
    std::string fed;
    cad.Control().feedback = [&fed](const std::string& line) { fed += line + "\n"; };
    int judged = 0;
    for (const vn::CommandRow& row : vn::CommandRows()) {
        if (row.kind != vn::CommandKind::Tool || row.owner == vn::CommandOwner::Unbuilt ||
            sessionTools.count(row.keyword))
            continue;
        for (const auto& pick : picks) {
            const std::string keyword(row.keyword);
            SCOPED_TRACE(testing::Message() << keyword << " " << pick.value);
            const int rows = grids.gridRAW.Rows();
            const std::size_t entities = cad.Control().Drawing().Model().entities.Count();
            p.log.errorBoxes.clear();
            fed.clear();
            vn::ui::AnswerQueue::Instance().Clear();
            Picks({{pick.value, 2000, 50}});
            p.run(keyword);
            const bool taken = vn::ui::PickQueue::Instance().Remaining() == 0;
            vn::ui::PickQueue::Instance().Clear();
            if (!taken) continue;
            ++judged;
            EXPECT_TRUE(p.log.errorBoxes.empty()) << p.log.errorBoxes.front();
            EXPECT_NE(fed.find(pick.told), std::string::npos) << fed;
            EXPECT_EQ(grids.gridRAW.Rows(), rows);
            EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), entities);
        }
    }
    cad.Control().feedback = nullptr;
    EXPECT_GT(judged, 40) << "few tools took the pick";
}

// Earlier commands (a breakline pick, a placement) leave nothing selected that
// the user did not select: an erase takes what is picked in the drawing alone.
TEST_F(InteractiveInProcess, EraseTakesOnlyThePickedPointAfterABreaklineAndAPlacement) {
    OrlithGrid& feat = grids.gridFeat;
    p.messages.answers = {vb::OK}; // "No Selection" of the breakline pick
    Picks({{1010, 2000, 50}});
    p.run("brk");
    Answers({"TREE"});
    Picks({{1050, 2050, 51}});
    p.run("surveypt1");
    EXPECT_EQ(SelectedPoints(), 0) << "a breakline pick and a placement leave no selection behind";
    std::vector<std::string> expected = LivePointIds(feat);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), "108"), 1);
    expected.erase(std::find(expected.begin(), expected.end(), "108"));
    p.run("select JUSTWINDOW 1019.9,2019.9,-1000,1020.1,2020.1,1000");
    p.run("rclick Erase");
    EXPECT_EQ(LivePointIds(feat), expected);
}

// Triangles picked with "trieach" (headless: a queued pick) bring "Triangle
// Properties", whose "Adjust Smoothness" runs; cleared, they take it away.
TEST_F(InteractiveInProcess, TrianglesPickedBringTheTrianglePropertiesMenu) {
    cad::CADctrlWidget& cad = p.program->CadWidget();
    p.run("triopts hidden=on"); // the small site's triangles reach the frame: shown hidden
    p.run("tri");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HASSELTRIS"), "False");
    Picks({{1013, 2004, 50}});
    p.run("trieach");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HASSELTRIS"), "True");
    const int failed = p.alpha().CommandsFailed;
    Answers({"2", ""});
    p.run("rclick Adjust Smoothness");
    EXPECT_EQ(vn::ui::AnswerQueue::Instance().Remaining(), 0u) << "both answers taken";
    for (const char* entry : {"Straight Contours", "Smooth Contours", "Show"})
        p.run(std::string("rclick ") + entry);
    EXPECT_EQ(Feedback().find("is not in the right-click menu now"), std::string::npos) << Feedback();
    EXPECT_EQ(p.alpha().CommandsFailed, failed) << Feedback();
    p.run("rclick Clear Selection");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HASSELTRIS"), "False");
    p.run("rclick Hide");
    EXPECT_NE(Feedback().find("\"Hide\" is not in the right-click menu now"), std::string::npos);
}

// The surface control's calls counted on their way to it.
class CountedSurfaceSource final : public cad::SurfaceModelSource {
public:
    explicit CountedSurfaceSource(cad::SurfaceModelSource& inner) : inner_(inner) {}
    std::int32_t ExportTriangles(const std::string& model, std::int16_t mode,
                                 const std::string& window) override {
        ++exports;
        return inner_.ExportTriangles(model, mode, window);
    }
    void DisplayFlag(std::int16_t param, bool on) override { inner_.DisplayFlag(param, on); }
    void DisplayValue(std::int16_t param, double value) override { inner_.DisplayValue(param, value); }
    std::int32_t SelectTriangle(const std::string& model, std::int32_t function,
                                const std::string& xy) override {
        return inner_.SelectTriangle(model, function, xy);
    }
    std::int32_t PickedTriangles(const std::string& model) override { return inner_.PickedTriangles(model); }
    int exports = 0;

private:
    cad::SurfaceModelSource& inner_;
};

// Headless, "HASSELTRIS" makes a pass over the whole model only when the
// surface control has triangles picked (every right-click asks): with none
// picked it answers at once; with some, the pass tells.
TEST_F(InteractiveInProcess, TheSelectedTrianglesQuestionMakesAPassOnlyWhenTrianglesArePicked) {
    cad::CADctrlWidget& cad = p.program->CadWidget();
    p.run("triopts hidden=on");
    p.run("tri");
    cad::SurfaceDisplay& surface = cad.Control().Surface();
    ASSERT_NE(surface.source, nullptr);
    CountedSurfaceSource counted(*surface.source);
    cad::SurfaceModelSource* const real = surface.source;
    surface.source = &counted;
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HASSELTRIS"), "False");
    EXPECT_EQ(counted.exports, 0) << "a pass made with no triangle picked";
    Picks({{1013, 2004, 50}});
    p.run("trieach");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HASSELTRIS"), "True");
    EXPECT_GT(counted.exports, 0);
    p.run("rclick Clear Selection");
    counted.exports = 0;
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HASSELTRIS"), "False");
    EXPECT_EQ(counted.exports, 0) << "a pass made once the picks were cleared";
    surface.source = real;
}

TEST_F(InteractiveInProcess, QuickKeepRemovesTheUnselectedShots) {
    p.run("select FEAT TREE");
    grids.MatchFeatGridSelectionInRawGrid();
    p.messages.answers = {vb::No};
    p.run("qkeep");
    EXPECT_EQ(grids.gridRAW.Rows(), 13) << "No keeps everything";
    p.messages.answers = {vb::Yes};
    p.run("qkeep");
    std::string ids;
    for (int r = 1; r < grids.gridRAW.Rows(); ++r)
        ids += grids.gridRAW.TextMatrix(r, FieldOrder.RawPtID) + ",";
    EXPECT_EQ(ids, ",S1,107,108,109,110,");
    EXPECT_NE(Feedback().find("6 shots removed"), std::string::npos);
}

// Two kerbs drawn as polylines: KERB#5 along y 2013 (3 from tree 107 at
// 1010,2010, bearing east) and KERB#2 along x 1012 (2 from it, bearing north).
TEST_F(InteractiveInProcess, PointsTurnToTheNearestSegmentOfTheMatchingStrings) {
    OrlithGrid& feat = grids.gridFeat;
    cad::CADctrlWidget& cad = p.program->CadWidget();
    bool closed = false;
    auto string = [&](const std::string& id, std::vector<std::vector<double>> vertices) {
        for (int r = 1; r < feat.Rows(); ++r)
            if (feat.RowOutlineLevel(r) == 2 && grids.mkStringId(r, false) == id)
                feat.SetTextMatrix(r, FieldOrder.FeatHandle,
                                   cad.Control().CREATEpoly(vertices, "0", 7, "", closed, ""));
    };
    string("KERB#5", {{990, 2013, 0}, {1030, 2013, 0}});
    string("KERB#2", {{1012, 1990, 0}, {1012, 2030, 0}});
    struct Case {
        const char* code;
        const char* point;
        const char* bearing; // "" when the point keeps its orientation
    };
    const Case cases[] = {
        {"kerb", "107", "0.000000"},   // 2 from KERB#2 beats 3 from KERB#5
        {"KERB#5", "107", "1.570796"}, // only KERB#5 matches
        {"KERB#5", "110", ""},         // 1020,1980: 33 from the only matching string
        {"TREE", "107", ""},           // no string matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.point);
        for (int r = 1; r < feat.Rows(); ++r) feat.SetIsSelected(r, r == PointRow(feat, c.point));
        std::vector<std::string> turned;
        const survey::PointsAligned aligned = survey::AlignSelectedpointsToString(
            grids, cad.Control(), c.code, [&](const std::string& handle, const std::string& bearing) {
                turned.push_back(handle + " " + bearing);
                return true;
            });
        EXPECT_EQ(aligned.selected, 1);
        EXPECT_EQ(aligned.turned, *c.bearing ? 1 : 0);
        if (*c.bearing) {
            EXPECT_EQ(turned.back(),
                      feat.TextMatrix(PointRow(feat, c.point), FieldOrder.FeatHandle) + " " + c.bearing);
        }
    }
}

// "ptalign" turns the selected points drawn as symbols and says how many; a
// tree drawn without a symbol has nothing to turn, and the command is refused
// saying so (it claims no point aligned).
TEST_F(InteractiveInProcess, PtalignTurnsSymbolsOnlyAndSaysWhyWhenNothingTurns) {
    OrlithGrid& feat = grids.gridFeat;
    auto& cad = p.program->CadWidget().Control();
    bool closed = false;
    for (int r = 1; r < feat.Rows(); ++r)
        if (feat.RowOutlineLevel(r) == 2 && grids.mkStringId(r, false) == "KERB#2")
            feat.SetTextMatrix(r, FieldOrder.FeatHandle,
                               cad.CREATEpoly({{990, 2013, 0}, {1030, 2013, 0}}, "0", 7, "", closed, ""));
    const int tree = PointRow(feat, "107"); // 1010,2010: 3 from the kerb, which runs east
    ASSERT_GT(tree, 0);
    p.run("select JUSTWINDOW 1009.9,2009.9,-1000,1010.1,2010.1,1000"); // the tree alone
    const auto align = [&] {
        Picks({{1000, 2013, 0}});
        Answers({"KERB"});
        const int failed = p.alpha().CommandsFailed;
        p.run("ptalign");
        return p.alpha().CommandsFailed == failed;
    };
    EXPECT_FALSE(align());
    EXPECT_NE(Feedback().find("drawn without a symbol; nothing was turned"), std::string::npos) << Feedback();
    EXPECT_EQ(Feedback().find("points aligned"), std::string::npos) << Feedback();

    cadengine::Document square;
    auto outline = square.NewEntity<cadengine::PolylineEntity>();
    outline->vertices = {{{-0.5, -0.5, 0}}, {{0.5, -0.5, 0}}, {{0.5, 0.5, 0}}};
    square.Add(std::move(outline));
    std::filesystem::create_directories(vn::App().UserSettings.strSymbolsFolder);
    cadengine::SaveDrawing(square, vn::App().UserSettings.strSymbolsFolder + "/SQUARE.VDF");
    const std::string symbol = cad.CREATEsymbol({1010, 2010, 0}, "SQUARE", 1, 0, 1, "0", 0, false);
    ASSERT_FALSE(symbol.empty());
    feat.SetTextMatrix(tree, FieldOrder.FeatHandle, symbol);
    EXPECT_TRUE(align()) << Feedback();
    EXPECT_NE(Feedback().find("1 points aligned to KERB"), std::string::npos) << Feedback();
    const auto* insert = cadengine::As<cadengine::InsertEntity>(cad.Drawing().FindByHandle(symbol));
    ASSERT_NE(insert, nullptr);
    EXPECT_NEAR(insert->rotation, 1.570796, 1e-6);

    p.run("cadselectclr");
    EXPECT_FALSE(align());
    EXPECT_NE(Feedback().find("No point is selected; nothing was turned"), std::string::npos) << Feedback();
}

// A 2-corner rectangle picked at heights 10 and 12 lies flat at 11; a 3-point
// rectangle stands off its base line by the third pick's offset.
TEST_F(InteractiveInProcess, RectanglesFromPicks) {
    cad::CADctrlWidget& cad = p.program->CadWidget();
    struct Case {
        const char* command;
        std::vector<vn::ui::Pick> picks;
        const char* corners;
    };
    const Case cases[] = {
        {"rect", {{0, 0, 10}, {10, 5, 12}}, "0,0,11 0,5,11 10,5,11 10,0,11 0,0,11 "},
        {"3rect", {{0, 0, 0}, {10, 0, 0}, {4, -3, 3}}, "0,0,1 10,0,1 10,-3,1 0,-3,1 0,0,1 "},
    };
    for (const Case& c : cases) {
        Picks(c.picks);
        p.run(c.command);
        std::vector<std::vector<double>> nodes;
        const cadengine::EntityList& entities = cad.Control().Drawing().Model().entities;
        const int count =
            cad.Control().GetPolyListByHandle(entities.Item(entities.Count() - 1)->HandleString(), nodes);
        std::string corners;
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k)
                corners += vb::NumberText(std::round(nodes[size_t(i)][size_t(k)] * 1000) / 1000) +
                           (k < 2 ? "," : " ");
        EXPECT_EQ(corners, c.corners) << c.command;
    }
}

// The selection window's operations: "+" adds a crossing box, "-" takes a
// layer off, "*" with a layer keeps only the main set's entities on it.
// ---- on screen: clicks on the drawing view ----

void MouseAt(QWidget* view, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// The site in the program on screen (offscreen), its drawing zoomed to fit;
// clicks are synthetic mouse events on the drawing view at drawing points.
class ClickModesOnScreen : public testing::Test {
protected:
    ClickModesOnScreen() : p(true), grids(p.program->Grids()), cad(p.program->CadWidget()) {
        Site(p).Build();
        p.run("reprocess 14"); // on screen the bare word opens the wizard
        p.program->Window()->resize(1000, 800);
        p.program->Window()->show();
        QApplication::processEvents();
        p.run("ze");
    }
    QPointF PixelOf(double x, double y) {
        const cadengine::PixelPoint px = cad.View().WorldToPixel({x, y, 0});
        return {px.x, px.y};
    }
    void ClickAt(double x, double y) {
        const QPointF at = PixelOf(x, y);
        MouseAt(&cad.View(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        MouseAt(&cad.View(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Runs a command whose picks wait on the view: each click is made once a
    // pick waits; a pick after the last is ended.
    void RunClicking(const std::string& command, const std::vector<cadengine::Point3>& clicks) {
        vn::test::PickAnswers picks(cad.View().Input(), [this] { cad.View().Input().EndInput(); });
        for (const cadengine::Point3& click : clicks)
            picks.Then([this, click] { ClickAt(click.x, click.y); });
        p.run(command);
        EXPECT_TRUE(picks.Done()) << command;
    }
    StartedProgram p;
    frmGrids& grids;
    cad::CADctrlWidget& cad;
};

TEST_F(ClickModesOnScreen, ClicksOnTheDrawingRunTheClickModes) {
    RunClicking("reverse", {{1020, 2000, 0}});
    EXPECT_EQ(StringsOf(grids.gridFeat), "S1,|103,102,101,|104,105,106,|107,108,109,110,|");
    bool closed = false;
    const std::string handle =
        cad.Control().CREATEpoly({{1005, 2025, 0}, {1025, 2025, 0}, {1030, 2028, 0}}, "0", 1, "", closed, "");
    RunClicking("roads select", {{1012, 2025, 0}});
    EXPECT_EQ(p.program->Root().Roads().Logic().RoadName, handle);
    EXPECT_EQ(cad.clickMode(), 99);
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

// A double click on a survey point shows its survey properties; one that
// selects nothing does not.
TEST_F(ClickModesOnScreen, DoubleClickOnASurveyPointShowsItsProperties) {
    auto* pane = p.program->Window()->findChild<QDockWidget*>("barSurveyProp");
    ASSERT_NE(pane, nullptr);
    auto doubleClick = [&](QPointF at) {
        MouseAt(&cad.View(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        MouseAt(&cad.View(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        MouseAt(&cad.View(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        MouseAt(&cad.View(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    };
    doubleClick(PixelOf(1025, 1995));
    EXPECT_FALSE(pane->isVisible());
    doubleClick(PixelOf(1010, 2000));
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(grids.gridFeat.TextMatrix(grids.gridFeat.Row(), 0), "101");
}

// ---- the drawing's right-click menu on screen ----

// The entries of the menu a right click on the view pops up, sub-menu
// entries as "Sub/Entry" (captions as shown, "&" included), with a screenshot.
QStringList MenuPaths(QMenu& menu, const QString& prefix = "") {
    QStringList paths;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        paths << prefix + action->text();
        if (action->menu()) paths << MenuPaths(*action->menu(), prefix + action->text() + "/");
    }
    return paths;
}

class RightClickOnScreen : public ClickModesOnScreen {
protected:
    // Once the menu pops up: its entries into `entries`, a screenshot when
    // named, then the entry `choose` triggered (when given) or the menu closed.
    vn::test::ModalAnswer WhenTheMenuShows(QStringList& entries, const std::string& screenshot = "",
                                           const QString& choose = "") {
        return vn::test::AnswerNext<QMenu>([&entries, screenshot, choose](QMenu& menu) {
            entries = MenuPaths(menu);
            if (!screenshot.empty())
                menu.grab().save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/" + screenshot));
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions())
                if (!choose.isEmpty() && action->text() == choose) chosen = action;
            menu.close();
            if (chosen) chosen->trigger();
        });
    }
    // A right click (press and release) on the view at a drawing point.
    void RightClick(double x, double y) {
        const QPointF at = PixelOf(x, y);
        MouseAt(&cad.View(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        MouseAt(&cad.View(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    // The menu a right click on the view pops up.
    QStringList PopUpMenu(const std::string& screenshot = "") {
        QStringList entries;
        const vn::test::ModalAnswer menu = WhenTheMenuShows(entries, screenshot);
        RightClick(1025, 2008); // inside the view, on no entity
        EXPECT_TRUE(menu.Answered()) << "the menu popped up";
        return entries;
    }
};

// Each condition of the menu, one after the other: the entries it brings and
// those still hidden.
TEST_F(RightClickOnScreen, EntriesFollowTheirConditions) {
    struct Case {
        const char* condition;
        std::function<void()> set;
        QStringList shown, hidden;
    };
    const QString survey = "Select (SURVEY)/";
    const int point = PointRow(grids.gridFeat, "102");
    const Case cases[] = {
        {"nothing selected",
         [] {},
         {"Select (SURVEY)", survey + "&All Survey", survey + "&Fence", survey + "&Clear Selection",
          "Survey &Properties", "&Move", "&Erase", "CAD P&roperties"},
         {"&Close Poly", "Triangle &Properties", survey + "&Triangles", survey + "&All CAD", "&Adjust Level",
          "Reprocess Parallel", "&Keep"}},
        {"a survey point clicked",
         [&] { ClickAt(1020, 2000); },
         {"&Adjust Level", "&Keep", "&Close options"},
         {"Reprocess Parallel", "&Close Poly"}},
        {"a point of the string asks for a parallel string",
         [&] { grids.gridFeat.SetTextMatrix(point, FieldOrder.FeatMethod, "1"); },
         {"Reprocess Parallel"},
         {}},
        {"a surface model",
         [&] { vn::App().strSurfaceFile = p.write("work/SURFACE1.TRI", "model"); },
         {survey + "&Triangles", survey + "&Triangles/&Each", survey + "&Triangles/&Within Closed String"},
         {"Triangle &Properties"}},
        {"a polyline being drawn", [&] { cad.Control().PolylineInProgress = true; }, {"&Close Poly"}, {}},
        {"recent commands",
         [&] {
             ShiftLastCommandMenu(p.alpha().LastCommands, "ze");
             ShiftLastCommandMenu(p.alpha().LastCommands, "regen");
         },
         {"regen", "ze"},
         {}},
        {"CAD selection",
         [&] {
             cad.Control().PolylineInProgress = false;
             p.run("cadselect");
         },
         {"Select (CAD)", "Select (CAD)/&All CAD", "Select (CAD)/&Layer", "Select (CAD)/&Clear Selection"},
         {"&Close Poly", "Select (CAD)/&Fence", "Select (CAD)/&All Survey"}},
    };
    for (const Case& c : cases) {
        c.set();
        const QStringList entries =
            PopUpMenu(c.shown.contains("&Adjust Level") ? "right-click-menu-survey.png" : "");
        for (const QString& entry : c.shown)
            EXPECT_TRUE(entries.contains(entry)) << c.condition << ": " << entry.toStdString()
                                                 << " missing from " << entries.join("|").toStdString();
        for (const QString& entry : c.hidden)
            EXPECT_FALSE(entries.contains(entry)) << c.condition << ": " << entry.toStdString() << " shown";
    }
    // The order of the menu: the survey's entries around the drawing edits'.
    const QStringList all = PopUpMenu();
    const QStringList order = {"Triangle &Properties",
                               "Survey &Properties",
                               "&Move",
                               "CAD P&olyedit",
                               "Reprocess Parallel",
                               "&Adjust Level",
                               "CAD P&roperties",
                               "regen",
                               "ze"};
    int last = -1;
    for (const QString& entry : order) {
        const int at = int(all.indexOf(entry));
        if (at < 0) continue; // not shown for this selection
        EXPECT_GT(at, last) << entry.toStdString() << " out of order in " << all.join("|").toStdString();
        last = at;
    }
    vn::App().strSurfaceFile.clear();
}

// Triangles clicked on screen with "trieach" are drawn selected: the right-click
// menu then offers "Triangle Properties" with its entries.
TEST_F(RightClickOnScreen, TrianglesClickedBringTheTrianglePropertiesMenu) {
    p.run("triopts hidden=on"); // the small site's triangles reach the frame: shown hidden
    p.run("tri");
    EXPECT_FALSE(PopUpMenu().contains("Triangle &Properties")) << "no triangle selected yet";
    RunClicking("trieach", {{1013, 2004, 0}});
    QApplication::processEvents(); // the view paints the selected triangle
    const QStringList entries = PopUpMenu("right-click-menu-triangles.png");
    for (const char* entry :
         {"Triangle &Properties", "Triangle &Properties/&Hide", "Triangle &Properties/A&djust Smoothness",
          "Triangle &Properties/&Assign Material"})
        EXPECT_TRUE(entries.contains(entry)) << entry << " missing from " << entries.join("|").toStdString();
}

// "Close Poly" while "poly" draws: a right click ends the pick, the menu offers
// the entry, and the polyline is closed when the command ends.
TEST_F(RightClickOnScreen, ClosePolyClosesThePolylineBeingDrawn) {
    const std::vector<cadengine::Point3> corners = {{1005, 2005, 0}, {1025, 2005, 0}, {1025, 2025, 0}};
    QStringList entries;
    const vn::test::ModalAnswer menu = WhenTheMenuShows(entries, "right-click-close-poly.png", "&Close Poly");
    vn::test::PickAnswers picks(cad.View().Input());
    for (const cadengine::Point3& corner : corners) picks.Then([&, corner] { ClickAt(corner.x, corner.y); });
    picks.Then([&] { RightClick(1025, 2008); });
    const std::size_t before = cad.Control().Drawing().Model().entities.Count();
    p.run("poly");
    EXPECT_TRUE(picks.Done());
    EXPECT_TRUE(menu.Answered()) << "the menu popped up";
    EXPECT_TRUE(entries.contains("&Close Poly")) << entries.join("|").toStdString();
    ASSERT_EQ(cad.Control().Drawing().Model().entities.Count(), before + 1);
    const cadengine::EntityList& list = cad.Control().Drawing().Model().entities;
    auto* pl = cadengine::As<cadengine::PolylineEntity>(list.Item(list.Count() - 1));
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->vertices.size(), 3u);
    EXPECT_TRUE(pl->IsClosed());
    EXPECT_FALSE(cad.Control().PolylineInProgress);
}

TEST(SelectWindowLogic, AddRemoveAndIntersect) {
    cadengine::Document drawing;
    auto line = [&](double x, const char* layer) {
        auto e = drawing.NewEntity<cadengine::LineEntity>();
        e->start = {x, 0, 0};
        e->end = {x, 10, 0};
        e->layer = layer;
        return drawing.Add(std::move(e))->HandleString();
    };
    const std::string a = line(0, "KERB"), b = line(5, "KERB"), c = line(20, "TREE"), d = line(30, "KERB");
    frmSelect form(drawing);
    std::vector<std::pair<cadengine::Point3, cadengine::Point3>> boxes = {{{-1, -1, 0}, {21, 5, 0}}};
    std::vector<std::string> entities;
    form.pickBox = [&](cadengine::Point3& p, cadengine::Point3& q) {
        if (boxes.empty()) return false;
        std::tie(p, q) = boxes.back();
        boxes.pop_back();
        return true;
    };
    form.pickEntity = [&](std::string& handle) {
        if (entities.empty()) return false;
        handle = entities.back();
        entities.pop_back();
        return true;
    };
    form.cmbMethod = "Crossing";
    form.Operate('+');
    EXPECT_EQ(form.txtResults, a + "," + b + "," + c);
    form.cmbMethod = "Layer";
    entities = {d};
    form.Operate('*');
    EXPECT_EQ(form.txtResults, a + "," + b);
    entities = {a};
    form.Operate('-');
    EXPECT_EQ(form.txtResults, "");
}

TEST(SymbolColours, EveryDrawingOfTheFolderTreeIsRecoloured) {
    TempAppFolder folder;
    for (const char* name : {"sym/A.VDF", "sym/sub/B.vdf"}) {
        cadengine::Document symbol;
        for (int colour : {1, 2, 1}) {
            auto ring = symbol.NewEntity<cadengine::CircleEntity>();
            ring->colour = colour;
            symbol.Add(std::move(ring));
        }
        std::filesystem::create_directories(std::filesystem::path(folder.root() + "/" + name).parent_path());
        cadengine::SaveDrawing(symbol, folder.root() + "/" + name);
    }
    std::vector<std::string> said;
    auto feedback = [&](const std::string& line) { said.push_back(line); };
    vn::shell::ChangeSymbolColours(folder.root() + "/sym,1,5", feedback);
    EXPECT_EQ(said.back(), "4 entities recoloured in 2 symbol drawings");
    cadengine::Document b;
    cadengine::OpenDrawing(b, folder.root() + "/sym/sub/B.vdf");
    std::string colours;
    for (const auto& e : b.Model().entities) colours += std::to_string(e->colour) + ",";
    EXPECT_EQ(colours, "5,2,5,");
    const std::size_t told = said.size();
    EXPECT_THROW(vn::shell::ChangeSymbolColours(folder.root() + "/sym,red,5", feedback), vn::CommandRefused);
    EXPECT_EQ(said.size(), told);
}

// The station list, and a schedule of the selected trees whose definition has a
// header, fields with widths and decimals, and "P4", which is an attribute name
// (absent, as SPR is on most trees: blanks in its width).
TEST(Listings, StationListAndScheduleOfTheSelectedTrees) {
    struct Headless {
        Headless() { vn::ui::SetHeadless(true); }
        ~Headless() { vn::ui::SetHeadless(false); }
    } headless;
    StartedProgram p;
    frmGrids& grids = p.program->Grids();
    Site(p).Build();
    p.run("reprocess");
    for (int row = 1; row < grids.gridFeat.Rows(); ++row)
        if (grids.gridFeat.TextMatrix(row, 0) == "107")
            grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatAttribute, "GIR:1.25 SPR:4");
    p.run("textfile 1");
    const std::string folder = vn::App().strWorkFolder + "/";
    EXPECT_EQ(TempAppFolder::read(folder + "StationList.TXT"), "S1       1000.000   2000.000   50.000  \r\n");
    p.run("select FEAT TREE");
    vn::ui::AnswerQueue::Instance().Set({"Trees\\n$P$ $E(10.2)$ $N$ $GIR(5.2)$ $SPR$ $P4$|$C(6)$|"});
    p.run("addsched");
    EXPECT_EQ(TempAppFolder::read(folder + "SchedList.TXT"), "Trees\r\n"
                                                             "107    1010.00 2010.000  1.25 4 |TREE  |\r\n"
                                                             "108    1020.00 2020.000        |TREE  |\r\n"
                                                             "109    1010.00 1990.000        |TREE  |\r\n"
                                                             "110    1020.00 1980.000        |TREE  |\r\n");
    EXPECT_EQ(VN5::VN5GetINI("TEXT", "SCHED"), "Trees\\n$P$ $E(10.2)$ $N$ $GIR(5.2)$ $SPR$ $P4$|$C(6)$|");
}

// ---- the windows, offscreen ----

void ScreenshotOf(QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    w.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/" + name);
}

TEST(FindWindow, GoFindsTheNextLongShotAndGoesOnFromThere) {
    StartedProgram p;
    frmGrids& grids = p.program->Grids();
    Site(p).Build();
    p.run("reprocess");
    frmFindView window(grids);
    window.SetText(">25");
    window.Go();
    EXPECT_EQ(grids.gridRAW.Row(), 5);
    EXPECT_TRUE(window.findChildren<QRadioButton*>()[3]->isChecked()); // "&Current Record"
    window.Go();
    EXPECT_EQ(grids.gridRAW.Row(), 8);
    ScreenshotOf(window, "frmFind.png");
    window.SetText("zz9"); // a new text starts from the first record again
    EXPECT_TRUE(window.findChildren<QRadioButton*>()[2]->isChecked());
}

TEST(SelectWindow, ShowsTheMainSetsHandles) {
    cadengine::Document drawing;
    auto e = drawing.NewEntity<cadengine::LineEntity>();
    e->end = {10, 10, 0};
    const std::string handle = drawing.Add(std::move(e))->HandleString();
    drawing.SelectionSets().Add("Click").Add(drawing.FindByHandle(handle));
    frmSelectView window(drawing);
    EXPECT_EQ(window.Logic().txtResults, handle);
    ScreenshotOf(window, "frmSelect.png");
}

TEST(PickListWindow, CheckedItemsComeBackInListOrder) {
    frmMultiSelect logic;
    logic.LoadList("KERB,,TREE,WALL,0");
    frmMultiSelectView window(logic);
    window.List()->item(3)->setCheckState(Qt::Checked);
    window.List()->item(1)->setCheckState(Qt::Checked);
    ScreenshotOf(window, "frmMultiSelect.png");
    window.Accept();
    EXPECT_EQ(logic.strListResults, "TREE,0");
}

} // namespace

// A point deleted in the drawing (selected, Delete) and undone: the drawing,
// the raw and feature rows and the depends table come back together; redo
// deletes it again in all of them, and a second undo restores it again.
TEST_F(InteractiveInProcess, UndoAndRedoOfAPointDeleteKeepDrawingGridsAndDependsInStep) {
    OrlithGrid& feat = grids.gridFeat;
    cad::CADctrlWidget& cad = p.program->CadWidget();
    const int row = PointRow(feat, "108");
    ASSERT_GT(row, 0);
    const int rawRow = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
    const std::string handle = feat.TextMatrix(row, FieldOrder.FeatHandle);
    ASSERT_NE(cad.Control().Drawing().FindByHandle(handle), nullptr);
    const int dependsRows = grids.gridDepends.Rows();
    auto live = [&] {
        return !ItalicRow(feat, row) && !ItalicRow(grids.gridRAW, rawRow) && grids.isRAWaXYZrow(rawRow) &&
               !grids.gridRAW.RowHidden(rawRow) &&
               cad.Control().Drawing().FindByHandle(feat.TextMatrix(row, FieldOrder.FeatHandle)) != nullptr;
    };
    auto deleted = [&] {
        return ItalicRow(feat, row) && ItalicRow(grids.gridRAW, rawRow) && !grids.isRAWaXYZrow(rawRow) &&
               cad.Control().Drawing().FindByHandle(handle) == nullptr;
    };
    cad.Control().Selection().doSelect("CLR", "");
    cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(handle));
    ASSERT_TRUE(p.alpha().Form_KeyDown(46, 0)); // Delete
    EXPECT_TRUE(deleted());
    for (int round = 0; round < 2; ++round) {
        p.run("undo");
        EXPECT_TRUE(live()) << "round " << round;
        EXPECT_EQ(grids.gridDepends.Rows(), dependsRows) << "round " << round;
        grids.currentTab = 0;
        p.run("export close"); // changes the grids' selection while the redo waits
        p.run("redo");
        EXPECT_TRUE(deleted()) << "round " << round;
    }
    p.run("undo");
    EXPECT_TRUE(live());
}

// A project triangulated and closed (not saved) leaves no model behind: a point
// deleted in the next project retriangulates nothing and shows no error.
TEST_F(InteractiveInProcess, APointDeleteAfterAClosedTriangulatedProjectShowsNoError) {
    p.run("tri");
    ASSERT_FALSE(vn::App().ProjectSettings.ModelSettings.strModelFile.empty());
    cad::CADctrlWidget& closing = p.program->CadWidget();
    const int picked = PointRow(grids.gridFeat, "108");
    ASSERT_GT(picked, 0);
    closing.Control().Selection().doSelect("CLR", "");
    closing.Control().Click().Add(
        closing.Control().Drawing().FindByHandle(grids.gridFeat.TextMatrix(picked, FieldOrder.FeatHandle)));
    closing.Control().Selection().ShowSelection();
    ASSERT_FALSE(closing.Control().Screen().Transient().grips.empty());
    p.messages.answers = {vb::No};
    p.run("new");
    p.messages.answers.clear();
    EXPECT_TRUE(vn::App().ProjectSettings.ModelSettings.strModelFile.empty());
    EXPECT_TRUE(closing.Control().Screen().Transient().grips.empty()) << "the closed project's grip";
    Site(p).Build();
    p.run("reprocess");
    OrlithGrid& feat = grids.gridFeat;
    cad::CADctrlWidget& cad = p.program->CadWidget();
    const int row = PointRow(feat, "108");
    ASSERT_GT(row, 0);
    cad.Control().Selection().doSelect("CLR", "");
    cad.Control().Click().Add(
        cad.Control().Drawing().FindByHandle(feat.TextMatrix(row, FieldOrder.FeatHandle)));
    p.messages.messages.clear();
    ASSERT_TRUE(p.alpha().Form_KeyDown(46, 0)); // Delete
    EXPECT_TRUE(ItalicRow(feat, row));
    for (const auto& message : p.messages.messages) ADD_FAILURE() << message.prompt;
}
