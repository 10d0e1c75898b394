// The DTM grid window on screen (offscreen): typing into a box and leaving it
// brings the others in line, "&Go" writes the grid of the triangulated model
// and asks about a second instance. Leaves a screenshot of itself.
#include "SurfaceFixture.h"
#include "testsupport/FileSizeLimit.h"
#include "tools/surface/frmDTMgrid.h"
#include "tools/surface/ui/frmDTMgridView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace vn::surface::test {
namespace {

using DTMGridWindowTest = SurfaceTest;

TEST_F(DTMGridWindowTest, TypingLinksTheBoxesAndGoWritesTheGrid) {
    Triangulate(GridPoints(21, 11, 10.0, [](double x, double y) { return 10 + 0.05 * x + 0.02 * y; }));
    cad.Control().CREATEline({0, 0, 0}, {200, 100, 0}, "0", 256); // the drawing's extents: 200 m by 100 m
    auto grid = std::make_shared<frmDTMgrid>();
    grid->Load(cad.Control().Views().GetExtentsString(), Work("Site.VN5"));
    frmDTMgridView view(grid, *tools, nullptr);
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_EQ(view.lblShape->text(), "200m x 100m");
    EXPECT_EQ(view.txtNumPoints->text(), "20x10");
    EXPECT_EQ(view.txtTotPoints->text(), "200");
    EXPECT_EQ(view.txtFileSaveAs->text().toStdString(), Work("Site-grid.XYZ"));

    view.txtInterval->setFocus();
    view.txtInterval->selectAll();
    QTest::keyClicks(view.txtInterval, "20");
    view.txtTotPoints->setFocus(); // leaving the marked box
    QApplication::processEvents();
    EXPECT_EQ(view.txtInterval->text(), "20x20");
    EXPECT_EQ(view.txtNumPoints->text(), "10x5");
    EXPECT_EQ(view.txtTotPoints->text(), "50");
    view.grab().save(VN_TEST_OUTPUT_DIR "/dtm-grid-window.png");

    std::vector<std::string> opened;
    view.openInNewInstance = [&](const std::string& file) { opened.push_back(file); };
    messages.answers = {vb::Yes};
    QTest::mouseClick(view.btnGo, Qt::LeftButton);
    // Nodes 20..180 by 20..80: 9 by 4.
    ASSERT_EQ(messages.shown,
              std::vector<std::string>{"36 exported - Open Grid File in new Varnel instance?"});
    EXPECT_EQ(opened, std::vector<std::string>{Work("Site-grid.XYZ")});
    EXPECT_EQ(view.btnGo->text(), "&Go");
    std::ifstream in(Work("Site-grid.XYZ"), std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "1,20.000,20.000,11.400,SP\r");
}

// A write that fails part way (a full disk) leaves the button with its own
// caption, not the count it showed while the grid was written; the user hears
// which file could not be written.
TEST_F(DTMGridWindowTest, AFailedWriteGivesTheButtonItsCaptionBack) {
    Triangulate(GridPoints(21, 11, 10.0, [](double x, double y) { return 10 + 0.05 * x + 0.02 * y; }));
    cad.Control().CREATEline({0, 0, 0}, {200, 100, 0}, "0", 256);
    auto grid = std::make_shared<frmDTMgrid>();
    grid->Load(cad.Control().Views().GetExtentsString(), Work("Site.VN5"));
    frmDTMgridView view(grid, *tools, nullptr);
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    view.show();
    view.txtInterval->setText("1x1"); // some 20,000 points: the count is shown on the way
    {
        vn::test::FileSizeLimit full(4096);
        QTest::mouseClick(view.btnGo, Qt::LeftButton);
    }
    EXPECT_EQ(view.btnGo->text(), "&Go");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].rfind("Cannot write " + Work("Site-grid.XYZ"), 0), 0u) << messages.shown[0];
    EXPECT_FALSE(std::filesystem::exists(Work("Site-grid.XYZ")));
}

} // namespace
} // namespace vn::surface::test
