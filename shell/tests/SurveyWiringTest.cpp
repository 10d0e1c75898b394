// The program and the survey data model put together: the shell's services
// reach the survey side, the survey grids undo with the commands, and the grid
// window is docked in band "barGrids".
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "core/hosts/ShellServices.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/frmStatus.h"
#include "shell/ui/frmAlphaView.h"
#include "survey/frmGrids.h"
#include "survey/ui/OrlithGridView.h"
#include "survey/ui/frmGridsView.h"
#include "survey/ui/usrTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <gtest/gtest.h>

#include <filesystem>

using vn::UndoClass;
using vn::test::StartedProgram;

namespace {

TEST(SurveyWiringTest, ShellServicesReachTheCommandLinePaneAndTheGridsRecording) {
    StartedProgram p;
    ShellServices* shell = vn::App().pShell;
    ASSERT_NE(shell, nullptr);
    shell->AddFeedBack("built 3 strings");
    EXPECT_NE(p.alpha().Status().FeedBack().find("built 3 strings"), std::string::npos);
    frmGrids& grids = p.program->Grids();
    shell->DisableAllUndo();
    EXPECT_FALSE(grids.gridRAW.History().IsUndoEnabled());
    EXPECT_FALSE(grids.gridFeatDepends.History().IsUndoEnabled());
    shell->EnableAllUndo();
    EXPECT_TRUE(grids.gridDepends.History().IsUndoEnabled());
}

// Undoing a command puts the survey grids back with the drawing; an older
// entry takes every newer command's grid edits back too, newest first.
TEST(SurveyWiringTest, SurveyGridEditsAreUndoneAndRedoneWithTheirCommand) {
    StartedProgram p;
    OrlithGrid& raw = p.program->Grids().gridRAW;
    raw.SetRows(3);
    p.alpha().Undo().ResetAllUndo();
    int value = 0;
    p.alpha().Keywords().Register("rawedit", [&](const std::string& argument) {
        raw.SetTextMatrix(1, 1, argument + std::to_string(++value));
    });
    p.run("rawedit a");
    p.run("rawedit b");
    EXPECT_EQ(raw.TextMatrix(1, 1), "b2");
    p.run("undo");
    EXPECT_EQ(raw.TextMatrix(1, 1), "a1");
    p.run("redo");
    EXPECT_EQ(raw.TextMatrix(1, 1), "b2");
    const std::int32_t first = p.alpha().Undo().Entries().back().id;
    p.alpha().Undo().PerformUndo(first);
    EXPECT_EQ(raw.TextMatrix(1, 1), "");
}

TEST(SurveyWiringTest, HeadlessCopyCommandCopiesTheRawGrid) {
    StartedProgram p;
    OrlithGrid& raw = p.program->Grids().gridRAW;
    raw.SetRows(2);
    raw.SetTextMatrix(1, 1, "STN1");
    raw.VSFlexgrid().Selection().Select(1, 1);
    p.run("dcopy");
    EXPECT_EQ(raw.Screen().LastCopy(), "STN1");
}

// "printscale" asks without an argument (headless: the answers), takes a
// given scale at once, and leaves the drawing alone for a refused answer.
TEST(SurveyWiringTest, PrintScaleCommandSetsTheDrawingsScale) {
    StartedProgram p;
    cad::CADctrlWidget& cad = p.program->CadWidget();
    vn::ui::SetHeadless(true);
    p.run("printscale 500");
    EXPECT_EQ(cad.Control().PaperSpace().SetPrintingScale(-1), 500);
    vn::ui::AnswerQueue::Instance().Set({"0", "250"});
    p.run("printscale");
    EXPECT_EQ(cad.Control().PaperSpace().SetPrintingScale(-1), 500);
    p.run("printscale");
    EXPECT_EQ(cad.Control().PaperSpace().SetPrintingScale(-1), 250);
    EXPECT_EQ(VN5::VN5GetINI("GENERAL", "PRINTSCALE"), "250");
    // A scale that is not wholly a number, typed or given, is refused, not half-read as 2.
    vn::ui::AnswerQueue::Instance().Set({"2,5"});
    p.run("printscale");
    p.run("printscale 2,5");
    EXPECT_EQ(cad.Control().PaperSpace().SetPrintingScale(-1), 250);
    vn::ui::SetHeadless(false);
}

// On screen: the grid window sits in the band "barGrids" with its tabs; the
// screenshot shows the main window with it.
TEST(SurveyWiringTest, GridWindowIsDockedInTheMainWindowWithItsTabs) {
    StartedProgram p(true);
    frmAlphaView* window = p.program->Window();
    frmGridsView* view = p.program->GridsView();
    ASSERT_NE(view, nullptr);
    QDockWidget* dock = window->Pane("barGrids");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->widget(), view);
    frmGrids& grids = p.program->Grids();
    grids.gridRAW.SetRows(4);
    for (int row = 1; row < 4; ++row) grids.gridRAW.SetTextMatrix(row, 1, "P" + std::to_string(row));
    window->resize(1100, 700);
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(view->Tabs().lblTab(0)->text().toStdString(), "Raw");
    EXPECT_TRUE(view->RawView().isVisible());
    EXPECT_FALSE(view->FeatureView().isVisible());
    EXPECT_TRUE(view->Grouped().isVisible());
    window->grab().save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/grid-window.png"));

    view->Tabs().setITab(1);
    EXPECT_TRUE(view->FeatureView().isVisible());
    EXPECT_FALSE(view->RawView().isVisible());
    EXPECT_FALSE(view->Grouped().isVisible());
    // Only ID, Model, Curve, Method and Attribute of the feature grid show.
    const vn::grid::Grid& feat = grids.gridFeat.VSFlexgrid();
    std::string shown;
    for (int col = 0; col < feat.Cols(); ++col)
        if (!feat.Columns().Hidden(col)) shown += feat.TextMatrix(0, col) + " ";
    EXPECT_EQ(shown, "ID Model Curve Method Attribute ");
    view->Tabs().setITab(2);
    EXPECT_TRUE(view->DependsView().isVisible());
    EXPECT_TRUE(view->FeatDependsView().isVisible());
    window->close();
}

} // namespace
