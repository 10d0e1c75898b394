// The survey edit commands driven without a screen: new points of each kind
// from picks, the raw grid's cell edits with the value page's "all subsequent"
// tick, and the refusals (cancelled dialogs and picks, replies that are not
// numbers, a current row that is no shot) that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SurveyEditFixture.h"
#include "core/SettingsStore.h"
#include "survey/SurveyEditCommands.h"
#include "testsupport/RecordingSurveyEditDialogs.h"

namespace vn::test {
namespace {

class SurveyEditCommandsTest : public SurveyEditFixture {
protected:
    SurveyEditCommandsTest() { cad.utility = &picks; }

    survey::SurveyEditPorts Ports() {
        return {cad,     cad,
                dialogs, [this](const std::string& line) { feedback.push_back(line); },
                {},      [this] { return selectingDrawing; }};
    }
    // The raw rows after the first n as "code@x,y,z;".
    std::string RowsAfter(int n) {
        std::string out;
        for (int row = n; row < grids.gridRAW.Rows(); ++row)
            if (grids.isRAWaXYZrow(row)) out += RawCell(row, "4") + "@" + XYZ(row) + ";";
        return out;
    }
    // The drawing calls other than the symbols loaded for a chosen feature.
    std::string DrawingEdits() const {
        std::string out;
        for (const std::string& call : cad.calls)
            if (call.rfind("LoadSymbol", 0) != 0) out += call + ";";
        return out;
    }
    bool Told(const std::string& line) const {
        return std::find(feedback.begin(), feedback.end(), line) != feedback.end();
    }

    RecordingCADUtility picks;
    RecordingSurveyEditDialogs dialogs;
    std::vector<std::string> feedback, logged;
    bool selectingDrawing = false;
    survey::SurveyEditCommands commands{grids, Ports(),
                                        [this](const std::string& line) { logged.push_back(line); }};
};

// Kind 1 takes the feature's code and one pick a point until the picking ends;
// kind 0 takes its kind from the generation method named after "->".
TEST_F(SurveyEditCommandsTest, NewPointsTakeTheirKindFromTheCommandOrTheCode) {
    struct Case {
        const char* name;
        int kind;
        const char* reply;
        std::vector<std::vector<double>> points; // the utility's picks
        std::vector<std::pair<std::vector<double>, std::vector<double>>> lines;
        const char* rows;
    } cases[] = {
        {"a point each pick",
         1,
         "TREE",
         {{10, 20, 1}, {30, 40, 2}},
         {},
         "TR@10.000,20.000,1.000;TR@30.000,40.000,2.000;"},
        {"two-point symbol",
         0,
         "GT->Symbol (2pt)",
         {},
         {{{1, 2, 0}, {3, 4, 0}}},
         "GT@1.000,2.000,0.000;GT@3.000,4.000,0.000;"},
        {"steps: two picks and the offset",
         0,
         "ST->Steps (3pt and Dim)",
         {{5, 5, 0}},
         {{{1, 1, 0}, {1, 9, 0}}},
         "ST@1.000,1.000,0.000;ST@1.000,9.000,0.000;ST@5.000,5.000,0.000;"},
        {"a plain code is a point", 0, "MH", {{7, 8, 9}}, {}, "MH@7.000,8.000,9.000;"},
    };
    for (const Case& c : cases) {
        const int before = grids.gridRAW.Rows();
        dialogs.replies = {c.reply};
        picks.points.assign(c.points.begin(), c.points.end());
        cad.linePicks.assign(c.lines.begin(), c.lines.end());
        commands.Features().AppendNewSurveyPoint(c.kind);
        EXPECT_EQ(RowsAfter(before), c.rows) << c.name;
    }
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.front(), "SURVEY PT Added (TR,10.000,20.000,1.000)");
}

// With [General] RequestZ "1" the point and string commands ask for the
// active level before the picks (the drawing's picks then take it); without it
// they do not ask. Typed input starts from the raw grid's current row.
TEST_F(SurveyEditCommandsTest, RequestZAsksForTheLevelAndTheCurrentRowIsTheReference) {
    Raw("", {{"5", "1"}, {"4", "KB1"}, {"373839", "5,6,7"}});
    Build();
    grids.gridRAW.SetRow(grids.gridRAW.Rows() - 1);
    for (const char* setting : {"1", "0"}) {
        VN5::VN5SetINI("General", "RequestZ", setting, VN5::SystemLevel);
        cad.inputCalls.clear();
        dialogs.replies = {"TREE"};
        picks.points = {{10, 20, 12.5}};
        commands.Features().AppendNewSurveyPoint(1);
        const std::vector<std::string> asked =
            *setting == '1' ? std::vector<std::string>{"ShowActiveZDialog", "SetInitialReferencePoint 5,6,7"}
                            : std::vector<std::string>{"SetInitialReferencePoint 5,6,7"};
        EXPECT_EQ(cad.inputCalls, asked) << setting;
        cad.inputCalls.clear();
        dialogs.replies = {"KERB"};
        picks.points = {{0, 0, 12.5}, {5, 0, 12.5}};
        commands.Features().AppendNewSurveyString();
        EXPECT_EQ(cad.inputCalls.size(), *setting == '1' ? 1u : 0u) << setting;
    }
    VN5::VN5SetINI("General", "RequestZ", "", VN5::SystemLevel);
}

TEST_F(SurveyEditCommandsTest, RawCellEditsKeepOrPassOnTheOldValue) {
    Raw("", {{"5", "1"}, {"4", "KB1"}, {"6", "1.000"}, {"373839", "0,0,0"}});
    const int second = Shot("2", "KB1", 1, 0);
    const int third = Shot("3", "KB1", 2, 0);
    Build();
    struct Case {
        const char* reply;
        const char *second, *third; // their target heights after the edit
    } cases[] = {{"2.000", "2.000", "1.000"}, {"2.000|1", "2.000", ""}};
    for (const Case& c : cases) {
        grids.gridRAW.SetTextMatrix(second, grids.rcol("6", false), "");
        grids.gridRAW.SetTextMatrix(third, grids.rcol("6", false), "");
        grids.gridRAW.SetRow(second);
        dialogs.replies = {c.reply};
        commands.RawRows().GridEdit("6");
        EXPECT_EQ(RawCell(second, "6"), c.second) << c.reply;
        EXPECT_EQ(RawCell(third, "6"), c.third) << c.reply;
    }
    EXPECT_EQ(dialogs.questions.back(), "Enter New Target Height [1.000]");

    grids.gridRAW.SetRow(third);
    dialogs.replies = {"CL1"};
    commands.RawRows().GridEdit("4");
    EXPECT_EQ(RawCell(third, "4"), "CL1");
}

// Each refusal leaves the grids as they were and says why in one line (a
// cancelled dialog or pick says nothing).
TEST_F(SurveyEditCommandsTest, CancelledOrBadInputChangesNothing) {
    const int setup = Raw(kKindSetup, {{"5", "STN1"}});
    Shot("1", "KB1", 0, 0), Shot("2", "KB1", 1, 0);
    Build();
    survey::NewSurveyFeatures& features = commands.Features();
    survey::RawRowEdits& rows = commands.RawRows();
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        std::function<void()> run;
        const char* told; // "" for nothing
    } cases[] = {
        {"feature list dismissed",
         {},
         [&] {
             features.AppendNewSurveyPoint(1);
             EXPECT_TRUE(picks.prompts.empty()) << "a pick asked for";
         },
         ""},
        {"no pick", {"TREE"}, [&] { features.AppendNewSurveyPoint(1); }, ""},
        {"no offset pick",
         {"ST"},
         [&] {
             cad.linePicks = {{{0, 0, 0}, {0, 5, 0}}};
             features.AppendNewSurveyPoint(3);
         },
         "The offset point was not picked; nothing added"},
        {"string of one point",
         {"KERB"},
         [&] {
             picks.points = {{0, 0, 0}};
             features.AppendNewSurveyString();
         },
         ""},
        {"no polylines selected",
         {"KERB"},
         [&] { features.PolyToString(); },
         "Select the polylines first; nothing changed"},
        {"current row a set-up",
         {"1.5"},
         [&] {
             grids.gridRAW.SetRow(setup);
             rows.GridEdit("6");
         },
         "The current raw row is not a shot; nothing changed"},
        // The command fails (exit 1 headless), naming the column.
        {"unknown column", {}, [&] { EXPECT_THROW(rows.GridEdit("9"), vn::CommandRefused); }, ""},
        {"batch height not a number",
         {"1,5"},
         [&] { rows.BatchTargetHeight(); },
         "The target height is not a number: \"1,5\"; nothing changed"},
        {"drawing level not a number",
         {"up 2"},
         [&] {
             selectingDrawing = true;
             rows.LevelAdjust();
             selectingDrawing = false;
         },
         "The level adjustment is not a number: \"up 2\"; nothing changed"},
        {"survey level not a number",
         {"=x"},
         [&] { rows.LevelAdjust(); },
         "The level adjustment is not a number: \"=x\"; nothing changed"},
    };
    const std::string rawBefore = RowsAfter(1), tree = Strings();
    for (const Case& c : cases) {
        feedback.clear(), cad.calls.clear();
        dialogs.replies.assign(c.replies.begin(), c.replies.end());
        c.run();
        EXPECT_EQ(RowsAfter(1), rawBefore) << c.name;
        EXPECT_EQ(Strings(), tree) << c.name;
        EXPECT_EQ(RawCell(setup + 1, "6"), "") << c.name;
        if (*c.told)
            EXPECT_TRUE(Told(c.told)) << c.name;
        else
            EXPECT_TRUE(feedback.empty()) << c.name << ": " << feedback.front();
        EXPECT_EQ(DrawingEdits(), "") << c.name;
    }
}

// While drawing entities are selected, the level adjustment changes them.
TEST_F(SurveyEditCommandsTest, LevelAdjustOfSelectedDrawingEntities) {
    selectingDrawing = true;
    for (const auto& [reply, call] : {std::pair{"+1.5", "ChangeProperty SELSET ADDZ +1.5"},
                                      std::pair{"=12.3", "ChangeProperty SELSET SETZ 12.3"}}) {
        cad.calls.clear();
        dialogs.replies = {reply};
        commands.RawRows().LevelAdjust();
        EXPECT_EQ(cad.calls, (std::vector<std::string>{call, "Redraw"})) << reply;
    }
}

} // namespace
} // namespace vn::test
