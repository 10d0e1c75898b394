// The two windows offscreen: driven by their buttons, their pictures written
// beside the test output.
#include "SetoutFixture.h"
#include "testsupport/RecordingCADctrl.h"
#include "tools/setout/frmAsBuilt.h"
#include "tools/setout/frmSetoutOrder.h"
#include "tools/setout/ui/SetoutWindowsQt.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <filesystem>

using namespace vn::setout;

// Drives the setting-out order and as-built windows through real Qt dialogs. Each test fills a
// plain window object first, then builds a view over it, acts by button clicks or direct handler
// calls, and checks the widgets or the object's own fields. The as-built tests share one set of
// survey and design rows, so their expected offsets and document name come from that helper.
// Pictures and a PDF go to the test output folder.
class WindowsScreenshotTest : public vn::test::SetoutFixture {};

TEST_F(WindowsScreenshotTest, SetoutOrderWindowReordersByItsButtonsAndShowsTheRoute) {
    frmSetoutOrder window;
    const double points[][2] = {{0, 0}, {40, 10}, {10, 2}, {30, 8}, {20, 5}, {5, 30}, {15, 32}};
    int id = 1;
    // The comma keeps both steps in one loop body: id goes up after the row has used it, so 1 to 5
    // are KERB and 6 and 7 WALL.
    for (const auto& p : points)
        window.list.AddSurveyRow(id <= 5 ? "KERB" : "WALL", std::to_string(id), p[0], p[1], 10), ++id;
    window.CalcRoute();
    vn::setout::bSetoutOrderOpen = true;
    // Without a parent the dialog is owned here. It is declared after the window it shows, so it
    // is destroyed first.
    std::unique_ptr<QDialog> view(MakeSetoutOrderView(window, nullptr));
    view->show();
    // From point 1 the nearest is 3 (10.2 away), then 5, 4 and 2 along the kerb, each about 10
    // further on, with the two wall points last. Table rows count from 0, so row 1 holds id 3 and
    // row 4 holds id 2.
    QTest::mouseClick(view->findChild<QPushButton*>("btnClosest"), Qt::LeftButton);
    auto* table = view->findChild<QTableWidget*>("grid");
    ASSERT_EQ(table->rowCount(), 7);
    EXPECT_EQ(table->item(1, 1)->text(), "3");
    EXPECT_EQ(table->item(4, 1)->text(), "2");
    EXPECT_EQ(view->findChild<QLabel*>("lblWalk")->text().toStdString(), window.lblWalk);
    view->findChild<QCheckBox*>("Check1")->setChecked(true);
    EXPECT_EQ(table->item(0, 0)->text(), "KERB");
    EXPECT_EQ(view->windowTitle(), "Setout Order");
    view->grab().save(VN_TEST_OUTPUT_DIR "/setout-order-window.png");
    QTest::mouseClick(view->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(vn::setout::bSetoutOrderOpen);
}

// Three as-built shots against their design points, the second 50 mm out.
static void FillSources(frmAsBuilt& window, const std::string& designPath) {
    SetUpCompareTable(window.gridCompare);
    vn::grid::Grid raw(1, 4, 1, 0);
    const char* keys[] = {"0", "5", "4", "373839"};
    for (int c = 0; c < 4; ++c) raw.Columns().SetKey(c, keys[c]);
    const char* rows[][3] = {{"1", "PEG", "100.012,99.995,10.020"},
                             {"2", "PEG", "200.050,100,10"},
                             {"3", "K#1", "300,100.004,9.998"}};
    // The leading tab leaves the first column empty, putting id, code and coordinates under the
    // keys "5", "4" and "373839".
    for (const auto& r : rows) raw.AddItem(std::string("\t") + r[0] + "\t" + r[1] + "\t" + r[2]);
    window.gridAsBuilt.TakeContentsOf(std::move(raw));
    vn::grid::Grid design(1, 4, 1, 0);
    for (int c = 0; c < 4; ++c) design.Columns().SetKey(c, keys[c]);
    for (const char* d : {"\t1\tPEG\t100,100,10", "\t2\tPEG\t200,100,10", "\t3\tK#1\t300,100,10"})
        design.AddItem(d);
    window.gridDesign.TakeContentsOf(std::move(design));
    window.txtAsBuilt = "Survey";
    window.lblAsBuiltSummary = "3 Records Loaded";
    window.lblDesignSummary = "3 Records Loaded";
    // The print title uses this path without its folder and extension: "Design".
    window.txtDesign = designPath;
}

TEST_F(WindowsScreenshotTest, AsBuiltWindowComparesAndFlagsRowsInRed) {
    frmAsBuilt window;
    FillSources(window, folder.root() + "/Design.VN5");
    vn::test::RecordingCADctrl cad;
    std::unique_ptr<QDialog> view(MakeAsBuiltView(window, nullptr, &cad));
    view->show();
    QTest::mouseClick(view->findChild<QPushButton*>("btnCompare"), Qt::LeftButton);
    auto* table = view->findChild<QTableWidget*>("gridCompare");
    ASSERT_EQ(table->rowCount(), 3);
    // As-built minus design: 200.050 - 200 = 0.050, enough to flag the row. The third shot, at
    // most 0.004 out on an axis, stays plain.
    EXPECT_EQ(table->item(1, CmpDX)->text(), "0.050");
    EXPECT_TRUE(table->item(1, 0)->font().bold());
    EXPECT_FALSE(table->item(2, 0)->font().bold());
    EXPECT_EQ(view->windowTitle(), "As Built Comparison");
    view->grab().save(VN_TEST_OUTPUT_DIR "/as-built-window.png");
    // A click on a result centres the view given to the window on the shot.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(1, 0)).center());
    // The centre is the measured easting 200.05, not the design's 200.
    EXPECT_EQ(cad.calls, std::vector<std::string>{"ZoomCentre 200.05 100 0"});
}

// "&Print": the document name from the two titles, and the table as printed:
// a PDF (its first page looked at as a PNG), the hidden column left out.
TEST_F(WindowsScreenshotTest, AsBuiltTablePrintsUnderItsDocumentName) {
    frmAsBuilt window;
    FillSources(window, folder.root() + "/Design.VN5");
    std::unique_ptr<QDialog> view(MakeAsBuiltView(window, nullptr));
    window.btnCompare_Click();
    window.ToggleColumn(CmpCode);
    std::string printed;
    // Set after the view is built, so this recorder is the one in place when the menu runs; it
    // keeps the name and prints nothing.
    window.printTable = [&](const std::string& name) { printed = name; };
    window.mnuPrint_Click();
    EXPECT_EQ(printed, "As Built Comparison between Survey and Design");

    const std::string pdf = VN_TEST_OUTPUT_DIR "/as-built-print.pdf";
    // A PDF left by an earlier run would satisfy the size check below.
    std::filesystem::remove(pdf);
    ASSERT_TRUE(vn::exchange::PrintGridTableToPdf(AsBuiltPrintJob(window, printed), pdf));
    ASSERT_GT(std::filesystem::file_size(pdf), 0u);
    const std::string png = VN_TEST_OUTPUT_DIR "/as-built-print";
    // With -singlefile the tool adds ".png" and no page number, so the output name is given
    // without an extension.
    const std::string command = "pdftoppm -png -r 60 -singlefile '" + pdf + "' '" + png + "'";
    // GTEST_SKIP returns from the test, so the checks below run only once the picture was made.
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "pdftoppm is not installed";
    EXPECT_TRUE(std::filesystem::exists(png + ".png"));
    const vn::exchange::GridPrintJob job = AsBuiltPrintJob(window, printed);
    EXPECT_EQ(job.headerRows, 2);
    EXPECT_TRUE(job.hidden(CmpCode));
    EXPECT_FALSE(job.hidden(CmpDX));
}
