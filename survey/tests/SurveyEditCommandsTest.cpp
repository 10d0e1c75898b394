// The survey edit commands driven without a screen: new points of each kind
// from picks, the raw grid's cell edits with the value page's "all subsequent"
// tick, and the refusals (cancelled dialogs and picks, replies that are not
// numbers, a current row that is no shot) that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SurveyEditFixture.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/SelectionSet.h"
#include "survey/SurveyEditCommands.h"
#include "testsupport/RecordingSurveyEditDialogs.h"

namespace vn::test {
namespace {

class SurveyEditCommandsTest : public SurveyEditFixture {
protected:
    SurveyEditCommandsTest() { cad.utility = &picks; }

    survey::SurveyEditPorts Ports() {
        return {cad,
                cad,
                cad,
                dialogs,
                [this](const std::string& line) { feedback.push_back(line); },
                {},
                [this] { return selectingDrawing; }};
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
        const char* told;         // "" for nothing
        const char* refused = ""; // why the command was refused, "" when it was not
    } cases[] = {
        {"feature list dismissed",
         {},
         [&] {
             picks.prompts.clear();
             try {
                 features.AppendNewSurveyPoint(1);
             } catch (const vn::CommandRefused&) {
                 EXPECT_TRUE(picks.prompts.empty()) << "a pick asked for";
                 throw;
             }
         },
         "",
         "No field code was chosen; no point was added"},
        {"no pick",
         {"TREE"},
         [&] { features.AppendNewSurveyPoint(1); },
         "",
         "No point was picked; no point was added"},
        {"no offset pick",
         {"ST"},
         [&] {
             cad.linePicks = {{{0, 0, 0}, {0, 5, 0}}};
             features.AppendNewSurveyPoint(3);
         },
         "The offset point was not picked; nothing added",
         "No point was picked; no point was added"},
        {"string of one point",
         {"KERB"},
         [&] {
             picks.points = {{0, 0, 0}};
             features.AppendNewSurveyString();
         },
         "",
         "Fewer than two vertices were picked; no string was added"},
        // These fail (exit 1 headless), their message box naming why.
        {"no polylines selected",
         {"KERB"},
         [&] { EXPECT_THROW(features.PolyToString(), vn::CommandRefused); },
         ""},
        {"current row a set-up",
         {"1.5"},
         [&] {
             grids.gridRAW.SetRow(setup);
             EXPECT_THROW(rows.GridEdit("6"), vn::CommandRefused);
         },
         ""},
        {"target height not a number",
         {"1,5"},
         [&] {
             grids.gridRAW.SetRow(setup + 1);
             EXPECT_THROW(rows.GridEdit("6"), vn::CommandRefused);
             EXPECT_TRUE(Told("The target height of point 1 (raw row " + std::to_string(setup + 1) +
                              ") is not a number: \"1,5\"; nothing changed"));
             feedback.clear();
         },
         ""},
        // The command fails (exit 1 headless), naming the column.
        {"unknown column", {}, [&] { EXPECT_THROW(rows.GridEdit("9"), vn::CommandRefused); }, ""},
        {"batch height not a number",
         {"1,5"},
         [&] { rows.BatchTargetHeight(); },
         "",
         "The target height is not a number: \"1,5\"; nothing changed"},
        {"drawing level not a number",
         {"up 2"},
         [&] {
             selectingDrawing = true;
             const struct Back {
                 bool& flag;
                 ~Back() { flag = false; }
             } back{selectingDrawing};
             rows.LevelAdjust();
         },
         "",
         "The level adjustment is not a number: \"up 2\"; nothing changed"},
        {"survey level not a number",
         {"=x"},
         [&] { rows.LevelAdjust(); },
         "The level adjustment is not a number: \"=x\"; nothing changed",
         "the level adjustment changed nothing"},
        {"no level adjustment",
         {""},
         [&] { rows.LevelAdjust(); },
         "",
         "No level adjustment was given; nothing changed"},
    };
    const std::string rawBefore = RowsAfter(1), tree = Strings();
    for (const Case& c : cases) {
        feedback.clear(), cad.calls.clear();
        dialogs.replies.assign(c.replies.begin(), c.replies.end());
        std::string refused;
        try {
            c.run();
        } catch (const vn::CommandRefused& refusal) {
            refused = refusal.description();
        }
        EXPECT_EQ(refused, c.refused) << c.name;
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

// An edit that selects rows for its own work (the shots coordinated again, the
// strings drawn again) draws the strings through the edited shots again and
// leaves the selection the user had in both grids, the current row included:
// what follows (an export, the setting-out order) takes the rows the user chose.
TEST_F(SurveyEditCommandsTest, EditsDrawTheirStringsAgainAndLeaveTheUsersSelection) {
    Raw(kKindSetup, {{"5", "S1"}, {"373839", "0.000,0.000,10.000"}});
    auto shot = [&](const char* id, const char* code, const char* bearing) {
        return Raw("",
                   {{"5", id}, {"4", code}, {"6", "1.500"}, {"7", bearing}, {"8", "90.0000"}, {"9", "5"}});
    };
    const int kerb1 = shot("1", "KB1", "0.0000"), kerb2 = shot("2", "KB1", "10.0000");
    const int tree = shot("3", "TR", "20.0000");
    grids.Shots().DoCoordinateShotsNow(0, false);
    Build();
    OrlithGrid& raw = grids.gridRAW;
    struct Case {
        const char* name;
        const char* reply;
        std::function<void()> run;
        int changed; // the raw row whose level the edit changes
    } cases[] = {
        {"target height of the current row", "1.800", [&] { commands.RawRows().GridEdit("6"); }, tree},
        {"target height of the selected rows", "1.800", [&] { commands.RawRows().BatchTargetHeight(); },
         kerb1},
        {"level of the point the drawing shows selected", "+1",
         [&] {
             grids.gridFeat.SetTextMatrix(PointRow("2"), FieldOrder.FeatHandle, "2B");
             cad.selected = {"2B"};
             commands.RawRows().LevelAdjust();
         },
         kerb2},
    };
    for (const Case& c : cases) {
        SelectionSync::ClearSelection(raw);
        raw.SetIsSelected(kerb1, true), raw.SetIsSelected(kerb2, true);
        grids.Selection().MatchRawGridSelectionInFeatGrid();
        raw.SetRow(tree);
        const std::string rawBefore = Selected(raw), featBefore = Selected(grids.gridFeat);
        const std::string level = XYZ(c.changed);
        drawing.calls.clear();
        dialogs.replies = {c.reply};
        c.run();
        EXPECT_NE(XYZ(c.changed), level) << c.name;
        EXPECT_EQ(Selected(raw), rawBefore) << c.name;
        EXPECT_EQ(Selected(grids.gridFeat), featBefore) << c.name;
        EXPECT_EQ(raw.Row(), tree) << c.name;
        EXPECT_NE(std::find(drawing.calls.begin(), drawing.calls.end(), "FullReprocessSelected"),
                  drawing.calls.end())
            << c.name;
    }
}

// In survey selection the level adjustment takes the points the drawing shows
// selected (their point entities), as the drawing's erase does, whatever rows
// an earlier command left selected in the grids; a drawing selection without a
// survey point changes nothing and says so.
TEST_F(SurveyEditCommandsTest, LevelAdjustTakesTheDrawingsSelectedPoints) {
    const int kerb = Raw("", {{"5", "1"}, {"4", "KB1"}, {"373839", "0.000,0.000,10.000"}});
    const int tree = Raw("", {{"5", "2"}, {"4", "TR"}, {"373839", "5.000,0.000,11.000"}});
    Build();
    cadengine::Document engine;
    cad.document.engine = &engine;
    auto entity = [&](int row) {
        cadengine::Entity* point = engine.Add(engine.NewEntity<cadengine::PointEntity>());
        grids.gridFeat.SetTextMatrix(PointRow(grids.gridRAW.TextMatrix(row, grids.rcol("5", false))),
                                     FieldOrder.FeatHandle, point->HandleString());
        return point;
    };
    cadengine::Entity* treePoint = entity(tree);
    cadengine::Entity* kerbPoint = entity(kerb);
    cadengine::Entity* line = engine.Add(engine.NewEntity<cadengine::LineEntity>());
    // A command left the kerb selected in the grids; the drawing shows the tree selected.
    grids.gridRAW.SetIsSelected(kerb, true);
    grids.Selection().MatchRawGridSelectionInFeatGrid();
    const std::string rawBefore = Selected(grids.gridRAW), featBefore = Selected(grids.gridFeat);
    cad.selected = {treePoint->HandleString()};
    dialogs.replies = {"+1"};
    commands.RawRows().LevelAdjust();
    EXPECT_EQ(XYZ(tree), "5.000,0.000,12.000");
    EXPECT_EQ(XYZ(kerb), "0.000,0.000,10.000");
    EXPECT_EQ(Selected(grids.gridRAW), rawBefore);
    EXPECT_EQ(Selected(grids.gridFeat), featBefore);

    cad.selected = {line->HandleString()};
    dialogs.replies = {"+1"};
    EXPECT_THROW(commands.RawRows().LevelAdjust(), vn::CommandRefused);
    EXPECT_EQ(XYZ(tree), "5.000,0.000,12.000");
    EXPECT_EQ(XYZ(kerb), "0.000,0.000,10.000");
    EXPECT_TRUE(Told("The drawing's selection holds no survey point; nothing changed"));

    // Several points, with an entity that is none, in one go.
    cad.selected.push_back(treePoint->HandleString());
    cad.selected.push_back(kerbPoint->HandleString());
    dialogs.replies = {"=20"};
    commands.RawRows().LevelAdjust();
    EXPECT_EQ(XYZ(tree), "5.000,0.000,20.000");
    EXPECT_EQ(XYZ(kerb), "0.000,0.000,20.000");
    cad.document.engine = nullptr;
}

// A shot without a level (the survey's -999, or none at all) has none to
// raise, scale or shift: "+1", "*2" and a batch target-height change leave it
// without one (never -998 or 0) and say so; a level set gives it one.
TEST_F(SurveyEditCommandsTest, AShotWithoutALevelKeepsNoneUntilOneIsSet) {
    const int marked = Raw("", {{"5", "P91"}, {"4", "GS"}, {"373839", "5050.000,8050.000,-999.000"}});
    const int empty = Raw("", {{"5", "P92"}, {"4", "GS"}, {"373839", "5060.000,8050.000,"}});
    Build();
    cadengine::Document engine;
    cad.document.engine = &engine;
    for (int row : {marked, empty}) {
        cadengine::Entity* point = engine.Add(engine.NewEntity<cadengine::PointEntity>());
        grids.gridFeat.SetTextMatrix(PointRow(grids.gridRAW.TextMatrix(row, grids.rcol("5", false))),
                                     FieldOrder.FeatHandle, point->HandleString());
        cad.selected.push_back(point->HandleString());
    }
    for (const char* reply : {"+1", "*2"}) {
        dialogs.replies = {reply};
        commands.RawRows().LevelAdjust();
        EXPECT_EQ(XYZ(marked), "5050.000,8050.000,-999.000") << reply;
        EXPECT_EQ(XYZ(empty), "5060.000,8050.000,") << reply;
        EXPECT_TRUE(Told("2 points without a level were left without one")) << reply;
    }
    SelectionSync::ClearSelection(grids.gridRAW);
    grids.gridRAW.SetIsSelected(marked, true);
    dialogs.replies = {"1.800"};
    commands.RawRows().BatchTargetHeight();
    EXPECT_EQ(XYZ(marked), "5050.000,8050.000,-999.000") << "a coordinate row keeps its missing level";
    dialogs.replies = {"=44"};
    commands.RawRows().LevelAdjust();
    EXPECT_EQ(XYZ(marked), "5050.000,8050.000,44.000");
    EXPECT_EQ(XYZ(empty), "5060.000,8050.000,44.000");
    cad.document.engine = nullptr;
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
