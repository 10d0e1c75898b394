// The survey properties pane on the day's project on screen (offscreen), as a
// surveyor uses it: a point picked by its raw-grid row or in the drawing,
// changed in the pane (its Feature, its Point ID), the change undone and
// redone. After each step the point the user picked is what the drawing shows
// selected, what the grids select and what the pane shows; no string the
// change drew again is left selected.
#include "SelectionShown.h"
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "shell/ui/frmAlphaView.h"
#include "survey/frmGrids.h"
#include "survey/ui/OrlithGridView.h"
#include "survey/ui/frmGridsView.h"
#include "survey/ui/frmSurveyPropView.h"
#include "testsupport/HeadlessRun.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace {

using vn::test::SelectionShown;
using vn::test::Shown;
using vn::test::StartedProgram;

class SurveyPropertiesOnScreen : public testing::Test {
protected:
    SurveyPropertiesOnScreen() : p(true), cad(p.program->CadWidget()), grids(p.program->Grids()) {
        const vn::test::ProgramRun run =
            vn::test::MakeTheDaysProject(p.folder, {"day/import", "day/reprocess"});
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        p.run("open " + p.folder.root() + "/Day.VN5");
        window = p.ShowWindow(1200, 800);
        EXPECT_NE(window, nullptr);
        p.run("ze");
        QTest::qWait(100);
    }
    int RawRowOf(const std::string& id) {
        const int point = grids.gridRAW.Columns().Index("5");
        for (int row = 1; row < grids.gridRAW.Rows(); ++row)
            if (grids.gridRAW.TextMatrix(row, point) == id) return row;
        ADD_FAILURE() << "no raw row of " << id;
        return -1;
    }
    // A click on the point's row of the raw grid.
    void ClickRawRow(const std::string& id) {
        frmGridsView& view = *p.program->GridsView();
        view.usrTab_Click(0);
        QApplication::processEvents();
        const int row = RawRowOf(id), point = grids.gridRAW.Columns().Index("5");
        view.RawView().ShowCell(row, point);
        QApplication::processEvents();
        vn::ui::GridView& raw = view.RawView().view();
        QTest::mouseClick(raw.viewport(), Qt::LeftButton, Qt::NoModifier, raw.CellRect(row, point).center());
        QTest::qWait(50);
    }
    // A click on the point in the drawing.
    void ClickInDrawing(const cadengine::Point3& at) {
        const cadengine::PixelPoint px = cad.View().WorldToPixel(at);
        QTest::mouseClick(&cad.View(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(int(std::lround(px.x)), int(std::lround(px.y))));
        QTest::qWait(50);
    }
    frmSurveyPropView& Pane() {
        window->Menu("mnuView")->findChild<QAction*>("toolsurveyprop")->trigger();
        QTest::qWait(50);
        QDockWidget* band = window->Pane("barSurveyProp");
        EXPECT_TRUE(band && band->isVisible());
        return *window->findChild<frmSurveyPropView*>("frmSurveyProp");
    }
    void ChooseFeature(const char* name) {
        QComboBox& feature = Pane().cboFeats();
        const int at = feature.findText(name);
        ASSERT_GE(at, 0) << name;
        feature.setCurrentIndex(at);
        emit feature.activated(at); // as a choice from the list
        QTest::qWait(50);
    }
    void Trigger(const char* action) {
        window->findChild<QAction*>(action)->trigger();
        QTest::qWait(50);
    }
    // The one shot shown selected everywhere, and the pane shows the point.
    void ExpectShownAlone(const std::string& id, const std::string& when) {
        SCOPED_TRACE(when);
        const Shown shown = SelectionShown(p);
        const std::set<int> alone{RawRowOf(id)};
        EXPECT_EQ(shown.grids, alone) << "the grids select the point the user picked";
        EXPECT_EQ(shown.click, alone) << "the drawing's selection holds it";
        EXPECT_EQ(shown.drawn, alone) << "the drawing shows it selected";
        EXPECT_EQ(Pane().txtID().text().toStdString(), id) << "the pane shows it";
    }

    StartedProgram p;
    cad::CADctrlWidget& cad;
    frmGrids& grids;
    frmAlphaView* window = nullptr;
};

// A tree (no string) made a ground shot, and a ground shot made a bank point
// (it joins the bank string, which is drawn again): picked by its row or in
// the drawing, the point stays the selection through the change, its undo and
// its redo.
TEST_F(SurveyPropertiesOnScreen, AFeatureChangeKeepsThePointPickedThroughItsUndoAndRedo) {
    struct Case {
        const char* id;
        const char* feature;
        bool inDrawing;
        cadengine::Point3 at;
    };
    for (const Case& c : {Case{"1038", "GS", false, {}}, Case{"1050", "BK", false, {}},
                          Case{"1014", "FN", true, {5076.001, 8029.394, 0}}}) {
        SCOPED_TRACE(std::string(c.id) + " to " + c.feature);
        if (c.inDrawing) {
            cad.View().ZoomWindow({c.at.x - 10, c.at.y - 10, 0}, {c.at.x + 10, c.at.y + 10, 0});
            QTest::qWait(50);
            ClickInDrawing(c.at);
        } else {
            ClickRawRow(c.id);
        }
        ExpectShownAlone(c.id, "picked");
        ChooseFeature(c.feature);
        EXPECT_EQ(Pane().cboFeats().currentText().toStdString(), c.feature);
        ExpectShownAlone(c.id, "changed");
        Trigger("undo");
        ExpectShownAlone(c.id, "undone");
        Trigger("redo");
        ExpectShownAlone(c.id, "redone");
        EXPECT_EQ(Pane().cboFeats().currentText().toStdString(), c.feature);
        p.run("ze");
    }
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

// A bank point renamed in the pane: the pane shows it under its new name, and
// it alone stays selected (not the bank string drawn again).
TEST_F(SurveyPropertiesOnScreen, ARenameKeepsThePointPicked) {
    ClickRawRow("1034");
    QLineEdit& id = Pane().txtID();
    id.setFocus();
    id.selectAll();
    QTest::keyClicks(&id, "B1034");
    QTest::keyClick(&id, Qt::Key_Tab);
    QTest::qWait(50);
    ExpectShownAlone("B1034", "renamed");
    Trigger("undo");
    ExpectShownAlone("1034", "undone");
    Trigger("redo");
    ExpectShownAlone("B1034", "redone");
}

} // namespace
namespace {

// Select by Window, typed or from the Edit menu, then a click on empty
// ground: nothing is selected, in the drawing and in the grids alike, and
// the next export writes every point.
TEST_F(SurveyPropertiesOnScreen, AClickOnNothingAfterAWindowSelectsNothing) {
    p.run("zi");
    QTest::qWait(50);
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "from the menu" : "typed");
        if (fromMenu)
            window->Menu("mnuEdit")->findChild<QAction*>("sels")->trigger();
        else
            p.run("sels");
        QTest::qWait(50);
        ASSERT_GT(SelectionShown(p).grids.size(), 10u) << p.alpha().Status().FeedBack();
        EXPECT_EQ(SelectionShown(p).drawn, SelectionShown(p).grids);
        ClickInDrawing({5040, 8044, 0});
        const Shown shown = SelectionShown(p);
        EXPECT_EQ(shown.drawn, std::set<int>{});
        EXPECT_EQ(shown.grids, std::set<int>{});
        p.run("exportxyz " + p.folder.root() + "/all.xyz");
        const std::string& feedback = p.alpha().Status().FeedBack();
        EXPECT_NE(feedback.rfind("69 points written"), std::string::npos)
            << feedback.substr(feedback.rfind('\n', feedback.size() - 2));
    }
}

} // namespace
