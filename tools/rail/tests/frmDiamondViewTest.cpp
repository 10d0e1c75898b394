// The trolley window on screen (offscreen platform): it shows the grid and the
// status box, its buttons run the window's actions, the right click offers
// its three items, and it leaves a screenshot of itself beside the test output.
#include "tools/rail/ui/frmDiamondView.h"
#include "TrackFixture.h"
#include "core/AppGlobals.h"
#include "survey/FieldOrder.h"
#include "survey/frmLib.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "tools/rail/frmDiamond.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace vn::rail {
namespace {

TEST(frmDiamondViewTest, ShowsTheTrolleyGridAndRunsItsButtons) {
    frmLib library;
    frmGrids grids{library};
    test::TestTrack track;
    vn::test::RecordingCADctrl cad;
    test::BuildTrackGrids(grids, track, {{75, -30, test::PlantedTrack(40, 100, 1.7, false), 0}});
    // One reading out of tolerance, for the status box.
    grids.gridFeat.SetTextMatrix(5, FieldOrder.FeatAttribute, test::TrolleyAttribute(1.48, 0.02, 0.05));
    frmDiamond window({&grids, &cad, &track, {}, {}, {}});
    window.Form_Load();

    frmDiamondView view(window, nullptr);
    view.resize(1100, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.windowTitle(), "Geismar Diamond Tools");
    EXPECT_EQ(view.Grid().rowCount(), window.DataRows());
    EXPECT_EQ(view.Grid().horizontalHeaderItem(ColOffset)->text(), "CL Offset");
    EXPECT_EQ(view.Grid().item(1, ColOffset)->text().toStdString(),
              window.grdDiamond.TextMatrix(2, ColOffset));
    const QString status = view.findChild<QPlainTextEdit*>("txtStatus")->toPlainText();
    EXPECT_TRUE(status.contains("Gauge Tolerance Failure (1.48) at point T3")) << status.toStdString();
    EXPECT_TRUE(status.contains("Left Paddle Tolerance Failure (0.05) at point T3"));

    // The buttons stand right of the grid, 100 twips apart; the status box below it.
    QPushButton* railPoints = view.Button("Generate Rail Points");
    QPushButton* shuffle = view.Button("Shuffle");
    ASSERT_TRUE(railPoints && shuffle);
    EXPECT_GT(railPoints->x(), view.Grid().geometry().right());
    EXPECT_GT(shuffle->y(), railPoints->y());
    EXPECT_GT(view.findChild<QPlainTextEdit*>("txtStatus")->y(), view.Grid().geometry().bottom());

    QTest::mouseClick(view.Button("Add To CAD"), Qt::LeftButton);
    EXPECT_EQ(std::count(cad.calls.begin(), cad.calls.end(), "CREATEpoly CAD"), 3);
    window.grdDiamond.SetTextMatrix(2, ColLeft, "");
    QTest::mouseClick(railPoints, Qt::LeftButton);
    EXPECT_FALSE(window.grdDiamond.TextMatrix(2, ColLeft).empty());

    QStringList items;
    for (QAction* action : view.RightClickMenu().actions()) items << action->text();
    EXPECT_EQ(items, (QStringList{"Set Offset", "Smooth In", "Smooth Out"}));
    view.grab().save(VN_TEST_OUTPUT_DIR "/rail-trolley-window.png");
}

} // namespace
} // namespace vn::rail
