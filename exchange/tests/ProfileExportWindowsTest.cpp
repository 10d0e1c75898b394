// The two profile export windows offscreen: the table and the text shown, a
// tick cleared by a synthetic click making its rows italic, "Create" writing
// the text anew; each window leaves a screenshot beside the test output.
#include "ExportFixture.h"
#include "exchange/ui/ProfileExportViews.h"

#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace vn::exchange;

// Clicks the check box of an item's column.
void ClickTick(QTreeWidget& table, QTreeWidgetItem& item, int column) {
    // The click goes to a viewport position, so the row has to be scrolled into view before its
    // rectangle is taken; a row out of sight would give a point outside the viewport and the tick
    // would stay as it was.
    table.scrollToItem(&item);
    const QRect cell = table.visualItemRect(&item);
    // Ten pixels in from the column's left edge falls on the check box rather than on the text
    // after it. The header supplies x and the row's rectangle only the height, as that rectangle
    // isn't tied to one column.
    const int x = table.header()->sectionViewportPosition(column) + 10;
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
}

class ProfileExportWindowsTest : public vn::test::ExportFixture {};

TEST_F(ProfileExportWindowsTest, SandsWindowShowsStationsAndTheirPoints) {
    AddRaw("", {{"5", "STN1"}, {"4", "STN"}, {"373839", "1000,2000,5"}});
    AddRaw("DATA", {{"51", "05-Mar-2009"}});
    AddRaw("SETUP", {{"5", "STN1"}});
    AddRaw("", {{"5", "1"}, {"4", "GL"}, {"373839", "1003,1996,4"}});
    AddRaw("", {{"5", "3"}, {"4", "GL"}, {"373839", "1006,1992,3"}});
    // The form is loaded before the view takes ownership of it; after the move the test reaches it
    // only through view.Logic().
    auto logic = std::make_unique<frmSANDSProfileExport>(grids);
    logic->Form_Load();
    frmSANDSProfileExportView view(std::move(logic));
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "SAND Profile Export");
    ASSERT_EQ(view.grd()->topLevelItemCount(), 1);
    QTreeWidgetItem* station = view.grd()->topLevelItem(0);
    EXPECT_EQ(station->childCount(), 3);
    // The shots run 3 east and 4 south, a bearing of 143.130 degrees; the fraction 0.130 is 7.8
    // minutes, hence 07'48". The text below gives the same bearing in decimals.
    EXPECT_EQ(station->text(3), "143.07'48\"");
    EXPECT_TRUE(
        view.txtOutput()->toPlainText().startsWith("STN1\n05/03/2009\nNational Grid\nNewlyn\n143.130\n3\n"));

    // Child rows follow the order of the points: the station at 0, shot 1 at 5 m, shot 3 at 10 m.
    // Index 2 is therefore the last shot in both the table and the logic.
    ClickTick(*view.grd(), *station->child(2), 1);
    EXPECT_FALSE(view.Logic().grd[0].points[2].selected);
    EXPECT_TRUE(station->child(2)->font(0).italic());
    // The count line drops from 3 to 2, while the bearing stays at 143.130 without the farthest
    // shot.
    view.btnCreate()->click();
    EXPECT_TRUE(view.txtOutput()->toPlainText().contains("143.130\n2\n"))
        << view.txtOutput()->toPlainText().toStdString();
    view.grab().save("sands-window.png");
}

TEST_F(ProfileExportWindowsTest, OptimalWindowShowsPolesWithTheirSpansDetails) {
    const int p1 = AddRaw("", {{"5", "P1"}, {"4", "LINE"}, {"373839", "0,0,10"}});
    const int p2 = AddRaw("", {{"5", "P2"}, {"4", "LINE"}, {"373839", "50,0,11"}});
    const int tree = AddRaw("", {{"5", "7"}, {"4", "TREE"}, {"373839", "20,1.5,10"}});
    AddString("LINE", "1", true);
    AddPoint("P1", p1);
    AddPoint("P2", p2);
    AddString("TREE", "P", true);
    AddPoint("7", tree);
    OptimalRoad road;
    road.isHzLoaded = [] { return true; };
    // A straight road along the x axis: the tree at (20, 1.5) gets chainage 20 and offset -1.5,
    // while the table and the text are expected to show 1.500.
    road.chainageOffset = [](double x, double y, double& c, double& o, bool) {
        c = x;
        o = -y;
        return true;
    };
    auto logic = std::make_unique<frmOptimal>(grids, road);
    logic->Form_Load();
    frmOptimalView view(std::move(logic));
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "Optimal Export");
    ASSERT_EQ(view.grd()->topLevelItemCount(), 2);
    QTreeWidgetItem* first = view.grd()->topLevelItem(0);
    // The tree's chainage of 20 lies between the poles at 0 and 50, so it is listed under the
    // first.
    ASSERT_EQ(first->childCount(), 1);
    EXPECT_EQ(first->child(0)->text(5), "1.500");
    EXPECT_TRUE(view.txt()->toPlainText().contains("   7TREE      0 112    20.000   1.500  10.000"));

    // Here the pole itself is unticked, not its detail: the tree's row must follow it into italics
    // and its line must leave the text.
    ClickTick(*view.grd(), *first, 1);
    EXPECT_TRUE(first->child(0)->font(0).italic());
    view.btnCreateOptimal()->click();
    EXPECT_FALSE(view.txt()->toPlainText().contains("TREE"));
    view.grab().save("optimal-window.png");
}

} // namespace
