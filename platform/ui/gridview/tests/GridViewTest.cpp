#include "platform/ui/gridview/GridView.h"
#include "platform/ui/gridview/WindowsColour.h"

#include "core/NumberLocale.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using vn::grid::CellSetting;
using vn::grid::Grid;
using vn::grid::GridSetting;
using vn::ui::GridView;

namespace {

int argc = 1;
char programName[] = "vn_platform_gridview_tests";
char* argv[] = {programName, nullptr};

// Pixels of a rectangle that satisfy a test.
template <class Test> int CountPixels(const QImage& image, const QRect& rect, Test&& test) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (test(image.pixelColor(x, y))) ++count;
    return count;
}

class GridViewTest : public ::testing::Test {
protected:
    QApplication app{argc, argv};
    bool cNumbers_ = (vn::KeepNumbersInCForm(), true); // as the program does: numbers in the C form

    static void Show(GridView& view, int width = 600, int height = 300) {
        view.resize(width, height);
        view.show();
        QCoreApplication::processEvents();
    }
    static QImage Picture(GridView& view) { return view.viewport()->grab().toImage(); }
    static void Click(GridView& view, QPoint point, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, point);
    }
};

// Headers, a collapsed node, a red row, an italic row, two selected rows, a hidden
// column (its text green, so any trace of it shows) and a check box.
Grid ScreenshotFixture() {
    Grid grid(10, 5, 1, 0);
    const char* headers[] = {"Point", "Code", "Secret", "Easting", "Northing"};
    for (int c = 0; c < 5; ++c) {
        grid.SetTextMatrix(0, c, headers[c]);
        grid.Columns().SetWidth(c, 110);
    }
    struct Row {
        const char* name;
        bool node;
        int level;
    };
    const Row rows[] = {{"Station A", true, 1}, {"P1 red", false, 0},    {"P2 italic", false, 0},
                        {"Station B", true, 1}, {"P3 folded", false, 0}, {"P4 folded", false, 0},
                        {"Station C", true, 1}, {"P5", false, 0},        {"P6", false, 0}};
    for (int i = 0; i < 9; ++i) {
        const int r = i + 1;
        grid.SetTextMatrix(r, 0, rows[i].name);
        grid.Outline().SetIsSubTotal(r, rows[i].node);
        grid.Outline().SetLevel(r, rows[i].level);
        if (rows[i].node) continue;
        grid.SetTextMatrix(r, 1, "TREE");
        grid.SetTextMatrix(r, 2, "hidden text");
        grid.SetTextMatrix(r, 3, std::to_string(1000 + r) + ".250");
        grid.SetTextMatrix(r, 4, std::to_string(5000 + r) + ".750");
    }
    grid.SetCell(CellSetting::ForeColor, 1, 2, grid.Rows() - 1, 2, 0x00FF00);
    grid.Columns().SetHidden(2, true);
    grid.SetCell(CellSetting::ForeColor, 2, 0, 2, 4, 255);
    grid.SetCell(CellSetting::FontItalic, 3, 0, 3, 4, true);
    grid.SetCell(CellSetting::Checked, 3, 1, 3, 1, 1);
    grid.Outline().SetIsCollapsed(4, true);
    grid.SetSetting(GridSetting::OutlineBar, 1);
    grid.SetSetting(GridSetting::OutlineCol, 0);
    grid.SetSetting(GridSetting::SelectionMode, vn::grid::SelectionListBox);
    grid.Selection().SetIsSelected(8, true);
    grid.Selection().SetIsSelected(9, true);
    grid.Selection().SetRow(8);
    grid.SetSetting(GridSetting::ExtendLastCol, 1);
    return grid;
}

} // namespace

TEST_F(GridViewTest, TheScreenshotShowsWhatTheGridsPropertiesSay) {
    Grid grid = ScreenshotFixture();
    GridView view(grid);
    Show(view, 560, 220);
    view.grab().save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/grid-view.png"));
    const QImage image = Picture(view);

    const QRect header = view.CellRect(0, 3), cell = view.CellRect(2, 3);
    ASSERT_FALSE(header.isEmpty());
    EXPECT_EQ(image.pixelColor(header.left() + 2, header.top() + 2),
              vn::ui::WindowsColour(vn::ui::kFixedBackColor));
    EXPECT_EQ(image.pixelColor(cell.left() + 2, cell.top() + 2), vn::ui::WindowsColour(0xFFFFFF));

    const QRect redRow = view.CellRect(2, 3).united(view.CellRect(2, 4));
    EXPECT_GT(
        CountPixels(image, redRow, [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }),
        10);
    EXPECT_EQ(CountPixels(image, redRow, [](QColor c) { return c.blue() > 150 && c.red() < 90; }), 0)
        << "colour 255 is red, not blue";

    for (int row : {8, 9}) {
        const QRect selected = view.CellRect(row, 3);
        EXPECT_EQ(image.pixelColor(selected.left() + 2, selected.top() + 2),
                  vn::ui::WindowsColour(vn::ui::kSelectionBackColor));
    }
    EXPECT_EQ(image.pixelColor(view.CellRect(7, 3).topLeft() + QPoint(2, 2)),
              vn::ui::WindowsColour(0xFFFFFF));

    EXPECT_TRUE(view.CellRect(1, 2).isEmpty());
    EXPECT_EQ(CountPixels(image, image.rect(),
                          [](QColor c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; }),
              0)
        << "nothing of the hidden column is drawn";
    EXPECT_TRUE(view.CellRect(5, 0).isEmpty()) << "rows of a collapsed node are not shown";

    const QRect box = view.OutlineBoxRect(4);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(image.pixelColor(box.topLeft()), vn::ui::WindowsColour(vn::ui::kOutlineColor));
    EXPECT_EQ(image.pixelColor(box.center().x(), box.top() + 2), QColor(Qt::black))
        << "a plus: the node is collapsed";
    EXPECT_EQ(image.pixelColor(view.OutlineBoxRect(1).center().x(), view.OutlineBoxRect(1).top() + 2),
              QColor(Qt::white))
        << "a minus: the node is open";
    const QRect check = view.CellRect(3, 1);
    EXPECT_GT(CountPixels(image, check.adjusted(3, 2, -check.width() + 18, -2),
                          [](QColor c) { return c.value() < 80; }),
              10)
        << "the ticked check box";
    const QRect last = view.CellRect(1, 4);
    EXPECT_EQ(last.right(), view.viewport()->width() - 1) << "the last column extends to the edge";
}

TEST_F(GridViewTest, ClickingABoxFoldsTheSubtreeAndOutlineFoldsLevels) {
    Grid grid(8, 2, 1, 0);
    const int levels[] = {0, 1, 2, 3, 0, 2, 0, 1};
    for (int r = 1; r < 8; ++r) {
        grid.SetTextMatrix(r, 0, "row " + std::to_string(r));
        grid.Outline().SetIsSubTotal(r, levels[r] > 0);
        grid.Outline().SetLevel(r, levels[r]);
    }
    grid.SetSetting(GridSetting::OutlineBar, 1);
    GridView view(grid);
    Show(view, 300, 200);
    view.grab().save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/grid-outline.png"));
    ASSERT_FALSE(view.OutlineBoxRect(1).isEmpty());
    Click(view, view.OutlineBoxRect(1).center());
    EXPECT_TRUE(grid.Outline().IsCollapsed(1));
    EXPECT_EQ(view.RowMap().Count(), 2) << "only rows 1 and 7 stay";
    EXPECT_TRUE(view.CellRect(2, 0).isEmpty());
    Click(view, view.OutlineBoxRect(1).center());
    EXPECT_EQ(view.RowMap().Count(), 7);

    grid.Outline().CollapseToLevel(1);
    view.Refresh();
    for (int r = 2; r <= 6; ++r) EXPECT_TRUE(view.CellRect(r, 0).isEmpty()) << "row " << r;
    EXPECT_FALSE(view.CellRect(7, 0).isEmpty());
    EXPECT_TRUE(view.OutlineBoxRect(7).isEmpty()) << "a node without children has no box";
}

TEST_F(GridViewTest, SelectionFollowsItsModeWithCtrlAndShift) {
    Grid grid(12, 3, 1, 1);
    grid.SetSetting(GridSetting::SelectionMode, vn::grid::SelectionListBox);
    GridView view(grid);
    Show(view);
    Click(view, view.CellRect(2, 1).center());
    Click(view, view.CellRect(5, 2).center(), Qt::ControlModifier);
    EXPECT_EQ(grid.Selection().SelectedRows(), 2);
    EXPECT_TRUE(grid.Selection().IsSelected(2) && grid.Selection().IsSelected(5));
    Click(view, view.CellRect(5, 2).center(), Qt::ControlModifier);
    EXPECT_FALSE(grid.Selection().IsSelected(5)) << "Ctrl takes a row out again";
    Click(view, view.CellRect(6, 1).center(), Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection().SelectedRows(), 2) << "Shift selects from the current row (5) to 6";
    EXPECT_EQ(grid.Selection().Col(), 1);
    EXPECT_EQ(grid.Selection().ColSel(), 2) << "row-wise modes take whole rows";

    grid.SetSetting(GridSetting::SelectionMode, vn::grid::SelectionFree);
    Click(view, view.CellRect(3, 1).center());
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection().Row(), 3);
    EXPECT_EQ(grid.Selection().RowSel(), 4);
    EXPECT_EQ(grid.Selection().ColSel(), 2);
}

TEST_F(GridViewTest, ScrollingKeepsTheTopRowInTheGridAndShowCellFindsShownRows) {
    Grid grid(500, 3, 1, 0);
    for (int r = 1; r < 500; ++r) grid.SetTextMatrix(r, 0, std::to_string(r));
    grid.SetRowHidden(300, true);
    GridView view(grid);
    Show(view);
    view.ShowCell(300, 0);
    EXPECT_FALSE(view.CellRect(301, 0).isEmpty()) << "a hidden row scrolls to the next shown one";
    const int top = grid.Setting(GridSetting::TopRow);
    EXPECT_GT(top, 200);
    QTest::keyClick(&view, Qt::Key_PageDown);
    view.ShowCell(1, 0);
    EXPECT_EQ(grid.Setting(GridSetting::TopRow), 1);
    grid.SetSetting(GridSetting::TopRow, 250);
    view.Refresh();
    EXPECT_EQ(view.CellRect(250, 0).top(), view.RowHeight()) << "the first row below the header";
}

TEST_F(GridViewTest, RedrawOffKeepsThePictureUntilItIsOnAgain) {
    Grid grid(5, 2, 1, 0);
    grid.SetTextMatrix(1, 0, "before");
    GridView view(grid);
    Show(view);
    const QImage before = Picture(view);
    grid.SetSetting(GridSetting::Redraw, 0);
    grid.SetCell(CellSetting::BackColor, 1, 0, 4, 1, 255);
    view.Refresh();
    EXPECT_EQ(Picture(view), before);
    grid.SetSetting(GridSetting::Redraw, 1);
    view.Refresh();
    EXPECT_NE(Picture(view), before);
}

TEST_F(GridViewTest, AutoSearchFindsTheRowTypedAndDisabledGridsIgnoreInput) {
    Grid grid(6, 1, 1, 0);
    const char* names[] = {"", "alpha", "beta", "bravo", "charlie", "delta"};
    for (int r = 1; r < 6; ++r) grid.SetTextMatrix(r, 0, names[r]);
    grid.SetSetting(GridSetting::AutoSearch, 1);
    GridView view(grid);
    Show(view);
    QTest::keyClicks(&view, "br");
    EXPECT_EQ(grid.Selection().Row(), 3);
    grid.SetSetting(GridSetting::Enabled, 0);
    Click(view, view.CellRect(5, 0).center());
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(grid.Selection().Row(), 3);
}

TEST_F(GridViewTest, DraggingAHeaderEdgeResizesItsColumnWhenAllowed) {
    Grid grid(4, 3, 1, 0);
    GridView view(grid);
    Show(view);
    const QRect header = view.CellRect(0, 0);
    const QPoint edge(header.right() + 1, header.center().y());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(view.viewport(), edge + QPoint(40, 0));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    EXPECT_EQ(grid.Columns().Width(0), -1) << "resizing is off";
    grid.SetSetting(GridSetting::AllowUserResizing, 1);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, edge);
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + QPoint(40, 0)),
                     QPointF(view.viewport()->mapToGlobal(edge + QPoint(40, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    EXPECT_EQ(grid.Columns().Width(0), GridView::kDefaultColWidth + 40);
}

TEST_F(GridViewTest, HugeTextsBadComboListsAndEmptyGridsDoNotBreakIt) {
    Grid grid(4, 3, 1, 0);
    grid.SetTextMatrix(1, 0, std::string(1 << 20, 'x'));
    grid.SetTextMatrix(2, 0, std::string(1 << 20, '\xe9') + "\r\nsecond line");
    grid.Columns().SetComboList(1, "None;0|#|#;|");
    grid.Columns().SetComboList(2, "#0None");
    grid.SetTextMatrix(1, 1, "#");
    grid.SetSetting(GridSetting::Ellipsis, 1);
    grid.SetSetting(GridSetting::Editable, 1);
    GridView view(grid);
    Show(view);
    EXPECT_FALSE(Picture(view).isNull());
    grid.Selection().Select(1, 1);
    EXPECT_TRUE(view.StartEditing());
    EXPECT_TRUE(view.CommitEdit());
    grid.Selection().Select(1, 0);
    EXPECT_TRUE(view.StartEditing());
    EXPECT_EQ(view.EditText().size(), std::size_t{1} << 20) << "the editor holds the whole text";
    view.CancelEdit();
    EXPECT_EQ(grid.TextMatrix(1, 0).size(), std::size_t{1} << 20);

    for (auto [rows, cols] : {std::pair{0, 0}, {0, 3}, {3, 0}, {1, 1}}) {
        Grid empty(rows, cols, std::min(rows, 1), 0);
        GridView emptyView(empty);
        Show(emptyView);
        Click(emptyView, QPoint(10, 10));
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_C})
            QTest::keyClick(&emptyView, key);
        emptyView.ShowCell(5, 5);
        emptyView.Copy();
        EXPECT_FALSE(Picture(emptyView).isNull());
    }
}

TEST_F(GridViewTest, ChangesMadeElsewhereReachTheScreenWithoutARefresh) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    Grid grid(5, 2, 1, 0);
    GridView view(grid);
    Show(view);
    QTest::qWait(250);
    view.viewport()->installEventFilter(&counter);
    QTest::qWait(250);
    EXPECT_EQ(counter.paints, 0) << "nothing changed, nothing painted";
    // A cell's colour, and a row's selection mark set and cleared by code (a
    // pick in the drawing that selects or clears survey rows): no change of
    // the grid's contents, but a change of what the screen shows.
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    for (const Change& change :
         {Change{"a colour", [&] { grid.SetCell(CellSetting::BackColor, 1, 0, 4, 1, 255); }},
          Change{"a row marked", [&] { grid.Selection().SetIsSelected(3, true); }},
          Change{"the mark cleared", [&] { grid.Selection().SetIsSelected(3, false); }}}) {
        SCOPED_TRACE(change.what);
        counter.paints = 0;
        change.make();
        QTest::qWait(300);
        EXPECT_GE(counter.paints, 1);
    }
}

TEST_F(GridViewTest, MergedRowsJoinEqualNeighboursAndEllipsisShortensLongTexts) {
    Grid grid(4, 3, 1, 0);
    for (int c = 0; c < 3; ++c) grid.SetTextMatrix(1, c, c < 2 ? "same" : "other");
    for (int c = 0; c < 3; ++c) grid.SetTextMatrix(2, c, c < 2 ? "same" : "other");
    grid.SetMergeRow(1, true);
    grid.SetSetting(GridSetting::MergeCells, 1);
    grid.SetTextMatrix(3, 0, "a text much longer than its column is wide");
    GridView view(grid);
    Show(view);
    QImage image = Picture(view);
    const int boundary = view.CellRect(1, 0).right();
    EXPECT_EQ(image.pixelColor(boundary, view.CellRect(1, 0).top() + 2), vn::ui::WindowsColour(0xFFFFFF))
        << "no line inside the merged cell";
    EXPECT_EQ(image.pixelColor(boundary, view.CellRect(2, 0).top() + 2),
              vn::ui::WindowsColour(vn::ui::kGridLineColor));

    const QRect longCell = view.CellRect(3, 0);
    const QImage cut = image.copy(longCell);
    grid.SetSetting(GridSetting::Ellipsis, 1);
    EXPECT_NE(Picture(view).copy(longCell), cut);
}

TEST_F(GridViewTest, CheckBoxesTickAsAnEditThatTheHostMayRefuse) {
    Grid grid(3, 2, 1, 0);
    grid.SetCell(CellSetting::Checked, 1, 1, 1, 1, 2);
    GridView view(grid);
    Show(view);
    const QPoint box = view.CellRect(1, 1).topLeft() + QPoint(8, view.RowHeight() / 2);
    Click(view, box);
    EXPECT_EQ(grid.Cell(CellSetting::Checked, 1, 1).AsInteger(), 2) << "not editable";
    grid.SetSetting(GridSetting::Editable, 1);
    bool refuse = true;
    view.events.ValidateEdit = [&](int, int, bool& cancel) { cancel = refuse; };
    Click(view, box);
    EXPECT_EQ(grid.Cell(CellSetting::Checked, 1, 1).AsInteger(), 2);
    refuse = false;
    Click(view, box);
    EXPECT_EQ(grid.Cell(CellSetting::Checked, 1, 1).AsInteger(), 1);
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(grid.Cell(CellSetting::Checked, 1, 1).AsInteger(), 2);
}

// A number in a column with a number format paints as the formatted text
// would; the header and a text that is not a number paint as they are.
TEST_F(GridViewTest, AColumnsNumberFormatGivesTheDecimalsShown) {
    Grid grid(3, 2, 1, 0);
    for (int c = 0; c < 2; ++c) {
        grid.Columns().SetWidth(c, 150);
        grid.SetTextMatrix(0, c, "1000.5");
        grid.SetTextMatrix(2, c, "S1");
    }
    grid.SetTextMatrix(1, 0, "2099.99999953838");
    grid.SetTextMatrix(1, 1, "2100.000");
    grid.Columns().SetFormat(0, "0.000");
    GridView view(grid);
    Show(view);
    const QImage image = Picture(view);
    const auto inside = [&](int row, int col) {
        return image.copy(view.CellRect(row, col).adjusted(2, 2, -2, -2));
    };
    for (int row = 0; row < 3; ++row) EXPECT_EQ(inside(row, 0), inside(row, 1)) << "row " << row;
    grid.Columns().SetFormat(0, "");
    view.Refresh();
    EXPECT_NE(Picture(view).copy(view.CellRect(1, 0).adjusted(2, 2, -2, -2)), inside(1, 1))
        << "full precision";
}
