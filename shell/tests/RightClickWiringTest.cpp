// The ways in that start-up wires: a right click on a survey grid row opens
// the drawing's right-click menu, the menu's paper-space, layout, text-loop
// and property-pane entries, and the find window's switch to the raw tab and
// its scroll to the row found.
#include "LargeSurveyFiles.h"
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "shell/ClickModes.h"
#include "shell/CompositionRoot.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmFindView.h"
#include "survey/FeatureGridScreen.h"
#include "survey/RawGridScreen.h"
#include "survey/frmGrids.h"
#include "survey/ui/OrlithGridView.h"
#include "survey/ui/frmGridsView.h"
#include "survey/ui/usrTab.h"
#include "testsupport/ModalAnswers.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using vn::test::StartedProgram;

std::string Shot(const std::string& name) {
    return std::string(VN_TEST_OUTPUT_DIR) + "/" + name;
}

// The entries of the pop-up menu that `click` opens (closed again at once),
// with a screenshot of it.
QStringList PopUpEntries(const std::function<void()>& click, const std::string& screenshot) {
    QStringList entries;
    const vn::test::ModalAnswer answer = vn::test::AnswerNext<QMenu>([&](QMenu& menu) {
        for (QAction* action : menu.actions()) entries << action->text();
        menu.grab().save(QString::fromStdString(Shot(screenshot)));
        menu.close();
    });
    click();
    EXPECT_TRUE(answer.Answered()) << "no menu was shown";
    return entries;
}

// A right click on a row of the raw or the feature grid opens the drawing's
// menu; on the raw grid's kind column it is the kind menu instead.
TEST(RightClickWiring, GridRowsOpenTheDrawingsMenu) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmGridsView& view = *p.program->GridsView();
    frmGrids& grids = p.program->Grids();
    grids.gridRAW.SetRows(3);
    grids.gridFeat.SetRows(2);
    struct Case {
        const char* name;
        std::function<void()> click;
    };
    const Case cases[] = {
        {"raw-grid-right-click.png",
         [&] {
             grids.gridRAW.Screen().SetMousePosition(1, 2);
             view.RawScreen().gridRAW_MouseDown(RawGridScreen::kRightButton, 0);
         }},
        {"feature-grid-right-click.png",
         [&] {
             grids.gridFeat.Screen().SetMousePosition(1, 1);
             view.FeatureScreen().gridFeat_MouseDown(FeatureGridScreen::kRightButton, 0);
         }},
    };
    for (const Case& c : cases) {
        const QStringList entries = PopUpEntries(c.click, c.name);
        EXPECT_TRUE(entries.contains("&Move")) << c.name << ": " << entries.join("|").toStdString();
        EXPECT_TRUE(entries.contains("CAD P&roperties")) << c.name;
    }
}

// "CAD Properties" shows the property pane's band, which start-up hides, and
// the entry is ticked from then on.
TEST(RightClickWiring, CadPropertiesShowsThePropertyPane) {
    StartedProgram p(true);
    frmAlphaView& window = *p.program->Window();
    window.resize(1000, 700);
    window.show();
    QDockWidget* pane = window.Pane("barProp");
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->isVisible());
    cad::CADctrlWidget& cad = p.program->CadWidget();
    const std::string line = cad.Control().CREATEline({0, 0, 0}, {10, 5, 0}, "0", 3);
    cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(line));
    p.run("rclick CAD Properties");
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(p.alpha().Layout.GetBarVis("barProp"));
    QTest::qWait(50);
    window.grab().save(QString::fromStdString(Shot("property-pane-from-right-click.png")));
    const QStringList entries =
        PopUpEntries([&] { cad.Control().Rclick(); }, "right-click-properties-ticked.png");
    EXPECT_TRUE(entries.contains("CAD P&roperties"));
}

// A sheet outline (layer "$TBOUTLINE-<layout>", the layout in its tag) offers
// "Paper Space", which opens its layout, and "Delete Layout", which removes
// the layout and the outline; a text offers "Text Move Loop", which runs
// "textloop"; "User Variables" shows only in paper space.
TEST(RightClickWiring, SheetOutlineAndTextEntries) {
    vn::ui::SetHeadless(true);
    StartedProgram p;
    cad::CADctrlWidget& cad = p.program->CadWidget();
    cadengine::Document& drawing = cad.Control().Drawing();
    drawing.Tables().AddLayout("Sheet1");
    bool closed = true;
    const std::string outline = cad.Control().CREATEpoly({{0, 0, 0}, {100, 0, 0}, {100, 70, 0}, {0, 70, 0}},
                                                         "$TBOUTLINE-Sheet1", 7, "", closed, "");
    drawing.Edit(*drawing.FindByHandle(outline), [](cadengine::Entity& e) { e.tag = "Sheet1"; });
    p.run("cadselect");
    auto select = [&](const std::string& handle) {
        cad.Control().Selection().doSelectionFunction(11, "");
        cad.Control().Click().Add(drawing.FindByHandle(handle));
    };
    auto told = [&](const std::string& text) {
        return p.alpha().Status().FeedBack().find(text) != std::string::npos;
    };
    select(outline);
    p.run("rclick User Variables");
    EXPECT_TRUE(told("\"User Variables\" is not in the right-click menu now")) << "model space";
    p.run("rclick Paper Space");
    EXPECT_EQ(drawing.ActiveLayout().name, "Sheet1");
    drawing.Tables().SetActiveLayout("Model");
    select(outline);
    p.run("rclick Delete Layout");
    EXPECT_EQ(drawing.FindByHandle(outline), nullptr);
    bool sheetLeft = false;
    for (size_t i = 0; i < drawing.Tables().Layouts().Count(); ++i)
        sheetLeft |= drawing.Tables().Layouts().Item(i).name == "Sheet1";
    EXPECT_FALSE(sheetLeft);

    double height = 2.0;
    std::string position = "1";
    const std::string text =
        cad.Control().CREATEtext({5, 5, 0}, "LABEL", height, 0.0, position, "", "0", 7, "", false, "");
    select(text);
    // The entry moves the selected text at once, to the next pick, in an undo
    // entry "Move Text"; the next click on a text goes on with the loop.
    // (Run as the pop-up menu runs it, outside any command.)
    vn::ui::PickQueue::Instance().Set({{20, 30, 0}});
    vn::shell::ClickModes& clicks = p.program->Root().Clicks();
    bool ran = false;
    for (const vn::shell::MenuEntry& entry : clicks.editMenuEntries())
        if (entry.caption == "Text Mo&ve Loop" && entry.shown) entry.run(), ran = true;
    ASSERT_TRUE(ran);
    auto at = [&] {
        const auto* moved = cadengine::As<cadengine::TextEntity>(drawing.FindByHandle(text));
        return moved ? std::to_string(int(moved->insertion.x)) + "," + std::to_string(int(moved->insertion.y))
                     : std::string("gone");
    };
    EXPECT_EQ(at(), "20,30");
    ASSERT_FALSE(p.alpha().Undo().Entries().empty());
    EXPECT_EQ(p.alpha().Undo().Entries().front().caption, "Undo Move Text");
    EXPECT_EQ(clicks.ClickMode, 26);
    p.run("undo");
    EXPECT_EQ(at(), "5,5");
    clicks.SetClickMode(1);
    const int failedBefore = p.alpha().CommandsFailed;
    select(text);
    p.run("rclick Text Move Loop"); // from a script: the move has no pick left, nothing fails
    EXPECT_EQ(p.alpha().CommandsFailed, failedBefore) << p.alpha().Status().FeedBack();
    // The polyline editor is offered for a polyline only; the fancy style always.
    auto refusals = [&](const std::string& caption) {
        const std::string told = p.alpha().Status().FeedBack();
        const std::string refusal = "\"" + caption + "\" is not in the right-click menu now";
        int n = 0;
        for (size_t at = told.find(refusal); at != std::string::npos; at = told.find(refusal, at + 1)) ++n;
        return n;
    };
    p.run("rclick CAD Polyedit");
    EXPECT_EQ(refusals("CAD Polyedit"), 1) << "a text selected";
    p.run("rclick Test Fancy Style");
    EXPECT_EQ(refusals("Test Fancy Style"), 0) << p.alpha().Status().FeedBack();
    const std::string line = cad.Control().CREATEpoly({{0, 0, 0}, {10, 0, 0}}, "0", 7, "", closed, "");
    select(line);
    p.run("rclick CAD Polyedit");
    EXPECT_EQ(refusals("CAD Polyedit"), 1) << p.alpha().Status().FeedBack();
    vn::ui::SetHeadless(false);
    vn::ui::PickQueue::Instance().Clear();
    vn::ui::AnswerQueue::Instance().Clear();
}

// The find window's search, when it finds a shot while another tab shows,
// turns the grid window to its raw tab (and the grids know the tab shown).
TEST(RightClickWiring, FindTurnsTheGridWindowToTheRawTab) {
    StartedProgram p(true);
    frmGridsView& view = *p.program->GridsView();
    view.Tabs().setITab(1);
    EXPECT_EQ(p.program->Grids().currentTab, 1);
    p.run("find 1");
    frmFindView* find = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = dynamic_cast<frmFindView*>(widget)) find = candidate;
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->Logic().showRawTab);
    find->Logic().showRawTab(); // what a search does when it finds a shot
    EXPECT_EQ(view.CurrentTab(), 0);
    EXPECT_EQ(p.program->Grids().currentTab, 0);
}

// The find window's Go, finding a shot far down the raw grid, brings its row
// into the grid's sight, not only makes it the current row.
TEST(RightClickWiring, FindScrollsTheRawGridToTheRowFound) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* window = p.ShowWindow(1024, 768);
    ASSERT_NE(window, nullptr);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    p.messages.answers = {vb::Yes, vb::Yes, vb::Yes};
    p.run("import " + vn::test::WriteCodedShots(p, 600, "data/coded.csv"));
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    frmGridsView& view = *p.program->GridsView();
    view.Tabs().setITab(0);
    vn::ui::GridView& raw = view.RawView().view();
    raw.ShowCell(1, 0);
    QApplication::processEvents();
    p.run("find 590");
    frmFindView* find = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = dynamic_cast<frmFindView*>(widget)) find = candidate;
    ASSERT_NE(find, nullptr);
    QTest::qWait(50); // the window laid out with the find window open
    find->Logic().txtFind = "590";
    find->Logic().fromCurrent = false;
    const int found = find->Logic().btnGo_Click();
    ASSERT_GT(found, 500);
    QApplication::processEvents();
    EXPECT_EQ(p.program->Grids().gridRAW.Row(), found);
    const QRect row = raw.CellRect(found, 1);
    EXPECT_TRUE(!row.isEmpty() && raw.viewport()->rect().contains(row))
        << "the row found is wholly in the grid's sight: " << row.y() << "+" << row.height() << " of "
        << raw.viewport()->height();
    window->grab().save(QString::fromStdString(Shot("VN51-find-scrolls-raw-grid.png")));
}

} // namespace
