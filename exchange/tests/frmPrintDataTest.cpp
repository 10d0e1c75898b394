// The printed data report: its coordinate and raw tables, the send-to files,
// the HTML page (checked by tidy), the window and the report printed as PDF.
#include "exchange/frmPrintData.h"
#include "ExportFixture.h"
#include "exchange/ui/frmPrintDataView.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using vn::exchange::frmPrintData;
using vn::test::TempAppFolder;

std::vector<std::string> RowOf(const vn::grid::Grid& grid, int row) {
    std::vector<std::string> cells;
    for (int col = 0; col < grid.Cols(); ++col) cells.push_back(grid.TextMatrix(row, col));
    return cells;
}

class PrintDataTest : public vn::test::ExportFixture {
protected:
    void MakeFeatures() {
        const int r1 = AddShot("1", "10,20,30"), r2 = AddShot("2", "11,21,31"), r3 = AddShot("3", "12,22,32");
        AddString("KERB", "1", true);
        AddPoint("1", r1);
        AddPoint("2", r2);
        AddString("KERB", "2", false);
        AddPoint("3", r3);
        grids.gridFeat.VSFlexgrid().SetTextMatrix(3, grids.gridFeat.Columns().Index("Attribute"),
                                                  "Width=0.3");
    }
    frmPrintData Report() {
        vn::exchange::PrintDataServices services;
        services.openFile = [this](const std::string& path) { opened.push_back(path); };
        services.setClipboard = [this](const std::string& text) { clipboard = text; };
        return frmPrintData(grids, services);
    }
    std::vector<std::string> opened;
    std::string clipboard;
};

TEST_F(PrintDataTest, CoordinatesUnderEachStringsOwnIdAndTheSelectionRule) {
    MakeFeatures();
    frmPrintData report = Report();
    grids.gridFeat.VSFlexgrid().Selection().SetIsSelected(3, true); // one row: every point
    report.LoadXYZ();
    ASSERT_EQ(report.gridPrint.Rows(), 4);
    EXPECT_EQ(RowOf(report.gridPrint, 0),
              (std::vector<std::string>{"Point Num", "Feature", "X", "Y", "Z", "Other"}));
    EXPECT_EQ(RowOf(report.gridPrint, 1),
              (std::vector<std::string>{"1", "KERB#1", "10", "20", "30", "Width=0.3"}));
    EXPECT_EQ(RowOf(report.gridPrint, 3), (std::vector<std::string>{"3", "KERB#2", "12", "22", "32", ""}));
    grids.gridFeat.VSFlexgrid().Selection().SetIsSelected(6, true); // two rows: only those
    report.LoadXYZ();
    ASSERT_EQ(report.gridPrint.Rows(), 3);
    EXPECT_EQ(report.gridPrint.TextMatrix(1, 0), "1");
    EXPECT_EQ(report.gridPrint.TextMatrix(2, 0), "3");
}

// An erased point (its tree row or its raw row in italics) is not printed; a
// shot without a level is printed without one, never at the survey's -999.
TEST_F(PrintDataTest, ErasedPointsAreLeftOutAndAMissingLevelIsBlank) {
    MakeFeatures();
    GridRows::SetItalic(grids.gridRAW, 2, true); // point 2's raw row
    grids.gridRAW.VSFlexgrid().SetTextMatrix(3, grids.rcol("373839", false), "12,22,-999.000");
    frmPrintData report = Report();
    report.LoadXYZ();
    ASSERT_EQ(report.gridPrint.Rows(), 3);
    EXPECT_EQ(RowOf(report.gridPrint, 1)[0], "1");
    EXPECT_EQ(RowOf(report.gridPrint, 2), (std::vector<std::string>{"3", "KERB#2", "12", "22", "", ""}));
    GridRows::SetItalic(grids.gridFeat, 1 + 1 + 1, true); // point 1's tree row
    report.LoadXYZ();
    EXPECT_EQ(report.gridPrint.Rows(), 2);
}

TEST_F(PrintDataTest, RawRowsByKindWithOtherColumns) {
    AddRaw("DATA", {{"5", "job"}});
    AddRaw("SETUP", {{"5", "ST1"}, {"6", "1.5"}, {"373839", "100,200,50"}});
    AddRaw("CONTROL", {{"5", "RO1"}, {"4", "STN"}, {"373839", "150,250,51"}});
    const int shot = AddRaw("", {{"5", "7"}, {"4", "KB"}, {"6", "0"}, {"7", "10.0000"}, {"373839", "1,2,3"}});
    grids.gridRAW.VSFlexgrid().SetTextMatrix(shot, grids.rcol("51", true), "note");
    grids.gridRAW.VSFlexgrid().SetTextMatrix(0, grids.rcol("51", true), "Remark");
    frmPrintData report = Report();
    report.LoadRAW();
    ASSERT_EQ(report.gridPrint.Rows(), 4);
    EXPECT_EQ(RowOf(report.gridPrint, 1), (std::vector<std::string>{"SETUP", "Occ:ST1", "", "Ih:1.5", "", "",
                                                                    "", "100", "200", "50", ""}));
    EXPECT_EQ(report.gridPrint.TextMatrix(2, 0), "    CONTROL");
    EXPECT_EQ(report.gridPrint.TextMatrix(2, 1), "RO1");
    // No slope-distance column: height and angles empty, coordinates still there.
    EXPECT_EQ(RowOf(report.gridPrint, 3),
              (std::vector<std::string>{"", "7", "KB", "", "", "", "", "1", "2", "3", "Remark:'note' "}));
    EXPECT_TRUE(report.Landscape());
    EXPECT_EQ(report.OrientationCaption(), "Portrait");
    EXPECT_EQ(report.WindowWidth(), 14300);
}

TEST_F(PrintDataTest, SendToFilesAndClipboard) {
    MakeFeatures();
    frmPrintData report = Report();
    report.LoadXYZ();
    EXPECT_TRUE(report.GenericGridSendTo(vn::exchange::SendToClipboard));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(std::filesystem::exists(frmPrintData::ExportPath(".TAB")));
    EXPECT_NE(clipboard.find("1\tKERB#1\t10\t20\t30\tWidth=0.3"), std::string::npos) << clipboard;
    EXPECT_TRUE(report.GenericGridSendTo(vn::exchange::SendToCSV));
    EXPECT_EQ(opened, std::vector<std::string>{frmPrintData::ExportPath(".CSV")});
    EXPECT_FALSE(report.GenericGridSendTo(3));
}

TEST_F(PrintDataTest, HtmlPageLeavesHiddenColumnsOutAndPassesTidy) {
    MakeFeatures();
    grids.gridFeat.VSFlexgrid().SetTextMatrix(3, grids.gridFeat.Columns().Index("Attribute"), "a<b & \"c\"");
    frmPrintData report = Report();
    report.LoadXYZ();
    report.gridPrint.Columns().SetHidden(4, true);
    ASSERT_TRUE(report.GenericGridSendTo(vn::exchange::SendToHTML));
    const std::string path = frmPrintData::ExportPath(".HTM");
    const std::string page = TempAppFolder::read(path);
    EXPECT_EQ(page.find("<td>30</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td>a&lt;b &amp; &quot;c&quot;</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td>&nbsp;</td>"), std::string::npos) << page;
    // tidy: 0 clean, 1 warnings only, 2 errors.
    const int status = std::system(("tidy -q -e '" + path + "' > /dev/null 2>&1").c_str());
    EXPECT_LT(WEXITSTATUS(status), 2) << page;
}

TEST_F(PrintDataTest, WindowAndReportPrintedAsPdf) {
    MakeFeatures();
    auto report = std::make_unique<frmPrintData>(Report());
    report->LoadXYZ();
    vn::exchange::frmPrintDataView view(std::move(report));
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "Printing Data Report");
    EXPECT_EQ(view.gridPrint()->rowCount(), 3);
    EXPECT_EQ(view.btnOrientation()->text(), "Landscape");
    view.btnOrientation()->click();
    EXPECT_EQ(view.btnOrientation()->text(), "Portrait");
    EXPECT_EQ(view.width(), 14300 / 15);
    view.grab().save(VN_TEST_OUTPUT_DIR "/print-data-window.png");

    const std::string pdf = Out("report.pdf");
    ASSERT_TRUE(vn::exchange::PrintReportToPdf(view.Report(), pdf));
    EXPECT_EQ(TempAppFolder::read(pdf).substr(0, 5), "%PDF-");
    // The printed page as a picture beside the test output.
    EXPECT_EQ(std::system(
                  ("pdftoppm -png -r 60 -singlefile '" + pdf + "' '" VN_TEST_OUTPUT_DIR "/print-data-report'")
                      .c_str()),
              0);
    EXPECT_TRUE(std::filesystem::exists(VN_TEST_OUTPUT_DIR "/print-data-report.png"));
}

} // namespace
