// Edit > Keep Window, Erase the Rest on the day's project on screen
// (offscreen), with a point the user clicked in the drawing: the points
// outside the view are erased; Undo from the Edit menu, twice, gives them
// back with the selection the user had, the clicked point alone, so the
// points the keep erased are no selection that limits a later export. A
// window selection kept by the right-click Keep and undone: the drawing
// shows selected what the program holds selected, which the next erase takes.
#include "SelectionShown.h"
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "shell/ClickModes.h"
#include "shell/CompositionRoot.h"
#include "shell/frmStatus.h"
#include "shell/ui/frmAlphaView.h"
#include "survey/FieldOrder.h"
#include "survey/SelectedShots.h"
#include "survey/SelectionSync.h"
#include "survey/frmGrids.h"
#include "testsupport/HeadlessRun.h"

#include <QAction>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

using vn::test::StartedProgram;

int ErasedRows(const OrlithGrid& raw) {
    int erased = 0;
    for (int row = 1; row < raw.Rows(); ++row)
        erased += raw.Cell(vn::grid::CellSetting::FontItalic, row, 0).AsBoolean();
    return erased;
}

// The day's project opened on screen, zoomed in, TREE 1039 clicked in the
// drawing: the shots the click selected.
std::vector<survey::SelectedShot> OpenTheDayAndClickTheTree(StartedProgram& p) {
    const vn::test::ProgramRun run = vn::test::MakeTheDaysProject(p.folder, {"day/import", "day/reprocess"});
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    p.run("open " + p.folder.root() + "/Day.VN5");
    frmAlphaView* window = p.program->Window();
    window->resize(1000, 800);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    p.run("ze");
    p.run("zi");
    QTest::qWait(100);
    cad::CADctrlWidget& cad = p.program->CadWidget();
    const cadengine::PixelPoint tree = cad.View().WorldToPixel({5055.0, 8035.0, 0});
    QTest::mouseClick(&cad.View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(std::lround(tree.x)), int(std::lround(tree.y))));
    QTest::qWait(50);
    frmGrids& grids = p.program->Grids();
    return survey::SelectedShots(grids.gridRAW, grids.gridFeat, cad.Control().Selection());
}

TEST(KeepOnScreen, KeepWindowUndoneGivesBackTheUsersSelection) {
    StartedProgram p(true);
    const std::vector<survey::SelectedShot> shots = OpenTheDayAndClickTheTree(p);
    ASSERT_EQ(shots.size(), 1u) << "the click selected the tree";
    frmAlphaView* window = p.program->Window();
    cad::CADctrlWidget& cad = p.program->CadWidget();
    frmGrids& grids = p.program->Grids();
    const std::vector<std::string> clicked = cad.Control().Selection().SelectedHandles();

    // The Edit menu's entries, as the menu bar holds them now.
    const auto entry = [&](const char* name) {
        QMenu* edit = window->Menu("mnuEdit");
        return edit ? edit->findChild<QAction*>(name) : nullptr;
    };
    ASSERT_NE(entry("keep"), nullptr);
    entry("keep")->trigger();
    QTest::qWait(50);
    ASSERT_GT(ErasedRows(grids.gridRAW), 10)
        << "the points outside the view are erased" << p.alpha().Status().FeedBack();
    cad.View().grab().toImage().save(VN_TEST_OUTPUT_DIR "/VN51-keep-window.png");
    for (int undo = 0; undo < 2; ++undo) {
        QAction* action = entry("undo");
        ASSERT_NE(action, nullptr);
        action->trigger();
        QTest::qWait(50);
    }
    cad.View().grab().toImage().save(VN_TEST_OUTPUT_DIR "/VN51-keep-window-undone.png");
    EXPECT_EQ(ErasedRows(grids.gridRAW), 0) << "every point is back";
    EXPECT_EQ(cad.Control().Selection().SelectedHandles(), clicked) << "the drawing selects the tree again";
    EXPECT_EQ(SelectionSync::SaveGridSelection(grids.gridRAW), std::to_string(shots.front().rawRow) + ",")
        << "the grids select the tree alone";
    p.run("exportxyz " + p.folder.root() + "/all.xyz");
    const std::string& feedback = p.alpha().Status().FeedBack();
    EXPECT_NE(feedback.rfind("69 points written"), std::string::npos)
        << "every point, no selection left by the keep: "
        << feedback.substr(feedback.rfind('\n', feedback.size() - 2));
}

// The drawing's right-click Keep, run as the pop-up menu runs it (outside
// any command; its warning answered by its default, Yes): one undo step,
// whose undo gives every shot back.
TEST(KeepOnScreen, TheRightClickKeepIsUndone) {
    StartedProgram p(true);
    ASSERT_EQ(OpenTheDayAndClickTheTree(p).size(), 1u) << "the click selected the tree";
    frmGrids& grids = p.program->Grids();
    const auto shots = [&] {
        int live = 0;
        for (int row = 1; row < grids.gridRAW.Rows(); ++row) live += grids.isRAWaXYZrow(row);
        return live;
    };
    const int before = shots();
    bool ran = false;
    for (const vn::shell::MenuEntry& entry : p.program->Root().Clicks().editMenuEntries())
        if (entry.caption == "&Keep" && entry.shown) entry.run(), ran = true;
    ASSERT_TRUE(ran) << "Keep is in the menu with a point selected";
    ASSERT_EQ(shots(), 1) << p.alpha().Status().FeedBack();
    ASSERT_FALSE(p.alpha().Undo().Entries().empty()) << "the keep is an undo step";
    EXPECT_EQ(p.alpha().Undo().Entries().front().caption, "Undo Keep") << "listed as the entry chosen";
    p.run("undo");
    const std::string& feedback = p.alpha().Status().FeedBack();
    EXPECT_EQ(feedback.substr(feedback.rfind("Undo: ")).substr(0, 10), "Undo: Keep") << feedback;
    EXPECT_EQ(shots(), before) << "every shot is back: " << p.alpha().Status().FeedBack();
}

using vn::test::SelectionShown;
using vn::test::Shown;

TEST(KeepOnScreen, AKeptWindowUndoneShowsSelectedWhatTheProgramHoldsAndTheEraseTakes) {
    StartedProgram p(true);
    ASSERT_EQ(OpenTheDayAndClickTheTree(p).size(), 1u);
    frmGrids& grids = p.program->Grids();
    cad::CADctrlWidget& cad = p.program->CadWidget();
    p.run("select JUSTWINDOW 5000,8000,-1000,5060,8050,1000");
    const Shown window = SelectionShown(p);
    ASSERT_GT(window.grids.size(), 10u);
    ASSERT_EQ(window.drawn, window.grids);
    bool kept = false;
    for (const vn::shell::MenuEntry& entry : p.program->Root().Clicks().editMenuEntries())
        if (entry.caption == "&Keep" && entry.shown) entry.run(), kept = true;
    ASSERT_TRUE(kept) << "Keep is in the menu with points selected";
    p.run("undo");
    p.run("redraw");
    QTest::qWait(50);
    cad.View().grab().toImage().save(VN_TEST_OUTPUT_DIR "/VN51-keep-selection-undone.png");
    const Shown undone = SelectionShown(p);
    EXPECT_EQ(undone.grids, window.grids) << "the undo gives back the window's selection";
    EXPECT_EQ(undone.click, undone.grids);
    EXPECT_EQ(undone.drawn, undone.grids) << "what the drawing shows selected is what the program holds";
    p.run("rclick Erase");
    EXPECT_EQ(ErasedRows(grids.gridRAW), static_cast<int>(window.grids.size()))
        << "the erase takes what is shown selected: " << p.alpha().Status().FeedBack();
}

// Keep Window twice, each undone, then Clear Selection: every export writes
// every point, and what is shown selected is what is held.
TEST(KeepOnScreen, KeepWindowTwiceUndoneLeavesNoSelectionOfTheKeeps) {
    StartedProgram p(true);
    ASSERT_EQ(OpenTheDayAndClickTheTree(p).size(), 1u);
    frmAlphaView* window = p.program->Window();
    const auto trigger = [&](const char* name) {
        QMenu* edit = window->Menu("mnuEdit");
        QAction* action = edit ? edit->findChild<QAction*>(name) : nullptr;
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QTest::qWait(50);
    };
    for (const char* name : {"keep", "undo", "keep", "undo"}) ASSERT_NO_FATAL_FAILURE(trigger(name));
    const Shown shown = SelectionShown(p);
    EXPECT_EQ(shown.drawn, shown.grids);
    EXPECT_LE(shown.grids.size(), 1u) << "the clicked tree at most, none of the points the keeps erased";
    p.run("exportxyz " + p.folder.root() + "/after-keeps.xyz");
    EXPECT_NE(p.alpha().Status().FeedBack().rfind("69 points written"), std::string::npos)
        << p.alpha().Status().FeedBack();
    p.run("cadselectclr");
    EXPECT_EQ(SelectionShown(p).grids, std::set<int>{}) << "Clear Selection clears what the exports read";
}

} // namespace
