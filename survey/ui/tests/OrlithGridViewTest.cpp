#include "survey/ui/OrlithGridView.h"

#include "core/NumberLocale.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using vn::grid::GridSetting;

namespace {

int argc = 1;
char programName[] = "vn_survey_ui_tests";
char* argv[] = {programName, nullptr};

// A 6 by 4 grid with a header row, texts "r,c", editable, on screen.
class OrlithGridViewTest : public ::testing::Test {
protected:
    QApplication app{argc, argv};
    bool cNumbers_ = (vn::KeepNumbersInCForm(), true); // as the program does: numbers in the C form
    OrlithGrid grid;
    std::unique_ptr<OrlithGridView> view;
    std::vector<std::string> log;

    void SetUp() override {
        grid.SetRows(6);
        grid.SetCols(4);
        grid.SetFixedRows(1);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 4; ++c) grid.SetTextMatrix(r, c, std::to_string(r) + "," + std::to_string(c));
        view = std::make_unique<OrlithGridView>(grid);
        view->resize(400, 200);
        view->show();
        QCoreApplication::processEvents();
        auto& events = view->events();
        events.Click = [this] { log.push_back("Click"); };
        events.DblClick = [this] { log.push_back("DblClick"); };
        events.SelChange = [this] { log.push_back("SelChange " + std::to_string(grid.Row())); };
        events.KeyDown = [this](std::int16_t& key, std::int16_t& shift) {
            log.push_back("KeyDown " + std::to_string(key) + " " + std::to_string(shift));
        };
        events.MouseDown = [this](std::int16_t& button, std::int16_t& shift, float& x, float& y) {
            log.push_back("MouseDown " + std::to_string(button) + " " + std::to_string(shift) + " " +
                          std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) +
                          " row " + std::to_string(grid.Screen().MouseRow()));
        };
    }
    QWidget* viewport() { return view->view().viewport(); }
    QPoint Centre(int row, int col) { return view->view().CellRect(row, col).center(); }
    void Type(const char* keys) { QTest::keyClicks(view->view().Editor(), keys); }
    void PressInEditor(Qt::Key key) { QTest::keyClick(view->view().Editor(), key); }
};

} // namespace

TEST_F(OrlithGridViewTest, AClickAndTheDownKeyRaiseTheirEventsInOrder) {
    const QPoint point = Centre(2, 1);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    const std::string twips = std::to_string(point.x() * 15) + " " + std::to_string(point.y() * 15);
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 1 2 " + twips + " row 2", "SelChange 2", "Click"}));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Screen().MouseCol(), 1);

    log.clear();
    QTest::keyClick(&view->view(), Qt::Key_Down);
    EXPECT_EQ(log, (std::vector<std::string>{"KeyDown 40 0", "SelChange 3"}));

    view->events().KeyDown = [](std::int16_t& key, std::int16_t&) { key = 0; };
    QTest::keyClick(&view->view(), Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 3) << "a key code set to 0 is swallowed";
}

TEST_F(OrlithGridViewTest, ARightClickGivesButtonTwoInTwipsAndDoesNotSelect) {
    const QPoint point = Centre(4, 2);
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, point);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "MouseDown 2 0 " + std::to_string(point.x() * 15) + " " +
                          std::to_string(point.y() * 15) + " row 4");
    EXPECT_EQ(grid.Row(), 0);
}

TEST_F(OrlithGridViewTest, EditingAsksTheHostBeforeOpeningAndBeforeCommitting) {
    grid.Settings().SetEditable(1);
    grid.Select_(2, 1);
    bool cancelStart = true, cancelCommit = true;
    std::vector<std::string> validated;
    view->events().StartEdit = [&](int row, int col, bool& cancel) {
        log.push_back("StartEdit " + std::to_string(row) + "," + std::to_string(col));
        cancel = cancelStart;
    };
    view->events().ValidateEdit = [&](int, int, bool& cancel) {
        validated.push_back(grid.Screen().EditText() + " over " + grid.TextMatrix(2, 1));
        cancel = cancelCommit;
    };
    QTest::keyClick(&view->view(), Qt::Key_Return);
    EXPECT_FALSE(view->view().IsEditing()) << "StartEdit cancelled: no editor";
    cancelStart = false;
    QTest::keyClick(&view->view(), Qt::Key_Return);
    ASSERT_TRUE(view->view().IsEditing());
    static_cast<QLineEdit*>(view->view().Editor())->clear();
    Type("1.700");
    PressInEditor(Qt::Key_Return);
    EXPECT_EQ(grid.TextMatrix(2, 1), "2,1") << "ValidateEdit cancelled: the old text stays";
    EXPECT_TRUE(view->view().IsEditing());
    cancelCommit = false;
    PressInEditor(Qt::Key_Return);
    EXPECT_EQ(validated, (std::vector<std::string>{"1.700 over 2,1", "1.700 over 2,1"}));
    EXPECT_EQ(grid.TextMatrix(2, 1), "1.700");
    EXPECT_FALSE(view->view().IsEditing());
    EXPECT_EQ(grid.Screen().EditText(), "");
    EXPECT_EQ(grid.History().UndoTable().TextMatrix(1, 0), "") << "a commit records no undo row";

    QTest::keyClicks(&view->view(), "9");
    PressInEditor(Qt::Key_Escape);
    EXPECT_EQ(grid.TextMatrix(2, 1), "1.700") << "Escape cancels";
}

TEST_F(OrlithGridViewTest, AComboListStoresTheCodeAndShowsTheText) {
    grid.Settings().SetEditable(1);
    grid.Columns().SetComboList(3, "#0;None|#1;Curve|");
    grid.SetTextMatrix(1, 3, "0");
    grid.Select_(1, 3);
    std::vector<std::string> changes;
    view->events().ChangeEdit = [&] { changes.push_back(grid.Screen().EditText()); };
    QTest::keyClick(&view->view(), Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(view->view().Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "None");
    combo->setCurrentIndex(1);
    EXPECT_EQ(changes, (std::vector<std::string>{"Curve"}));
    PressInEditor(Qt::Key_Return);
    EXPECT_EQ(grid.TextMatrix(1, 3), "1");

    // The cell shows "Curve": it paints as a plain cell holding that text does.
    auto cellPicture = [&] {
        view->view().Refresh();
        return view->view().viewport()->grab().toImage().copy(view->view().CellRect(1, 3));
    };
    const QImage shown = cellPicture();
    grid.Columns().SetComboList(3, "");
    grid.SetTextMatrix(1, 3, "Curve");
    EXPECT_EQ(cellPicture(), shown);
    grid.SetTextMatrix(1, 3, "1");
    EXPECT_NE(cellPicture(), shown);
}

TEST_F(OrlithGridViewTest, CopyAndShowCellGoThroughTheScreen) {
    grid.SetTextMatrix(1, 0, "a");
    grid.SetTextMatrix(1, 1, "b");
    grid.SetTextMatrix(1, 2, "c");
    grid.SetTextMatrix(2, 0, "d");
    grid.SetTextMatrix(2, 1, "e");
    grid.SetTextMatrix(2, 2, "f");
    grid.Select_(1, 0, 2, 2);
    grid.Screen().Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\tc\rd\te\tf");
    QApplication::clipboard()->clear();
    QTest::keyClick(&view->view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\tc\rd\te\tf");

    grid.SetRows(400);
    grid.Screen().ShowCell(350, 0);
    EXPECT_FALSE(view->view().CellRect(350, 0).isEmpty());
    EXPECT_THROW(grid.Screen().ShowCell(400, 0), std::out_of_range);
}

TEST_F(OrlithGridViewTest, ClickingAMinusBoxHidesTheSubtree) {
    grid.SetIsSubTotal(1, true);
    grid.SetRowOutlineLevel(1, 1);
    grid.SetIsSubTotal(2, true);
    grid.SetRowOutlineLevel(2, 2);
    grid.Settings().SetOutlineBar(1);
    grid.Screen().Refresh();
    const QRect box = view->view().OutlineBoxRect(1);
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_FALSE(grid.RowIsVisible(3));
    for (int r = 2; r < 6; ++r) EXPECT_TRUE(view->view().CellRect(r, 0).isEmpty()) << r;
    grid.Outline(-1);
    grid.Outline(2);
    grid.Screen().Refresh();
    EXPECT_FALSE(view->view().CellRect(2, 0).isEmpty());
    EXPECT_TRUE(view->view().CellRect(3, 0).isEmpty()) << "Outline(2) folds the level-2 node";
}
