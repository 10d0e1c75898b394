// The road editor's pane offscreen, driven by synthetic clicks, over the real
// road alignment control: each tab leaves a screenshot beside the test output.
#include "tools/roads/ui/frmRoadsView.h"
#include "core/AppGlobals.h"
#include "platform/ui/gridview/GridView.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"
#include "tools/roads/RoadCommands.h"
#include "tools/roads/frmRoads.h"
#include "tools/roads/tests/RoadFixture.h"
#include "tools/roads/ui/RoadEditor.h"

#include "core/CommandKeywordTable.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vn::roads {
namespace {

std::string Shot(const std::string& name) {
    return std::string(VN_TEST_OUTPUT_DIR) + "/" + name;
}

struct RoadPane : ::testing::Test {
    void SetUp() override {
        vn::App().strWorkFolder = folder.path().string();
        editor = std::make_unique<RoadEditor>(cad);
        RegisterRoadCommands(table, editor->Logic());
        editor->Dock([this](QWidget& pane) {
            auto* dock = new QDockWidget("Roads", &window);
            dock->setObjectName("bandRoads");
            dock->setWidget(&pane);
            window.addDockWidget(Qt::BottomDockWidgetArea, dock);
            return dock;
        });
        window.resize(1100, 420);
        window.show();
    }
    void TearDown() override { vn::App().strWorkFolder.clear(); }
    void Click(const QString& caption) {
        QPushButton* button = editor->View()->Button(caption);
        ASSERT_NE(button, nullptr) << caption.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Save(int tab, const std::string& name) {
        editor->View()->Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        editor->View()->grab().save(QString::fromStdString(Shot(name)));
    }

    vn::test::TempFolder folder;
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    vn::CommandKeywordTable table;
    QMainWindow window;
    std::unique_ptr<RoadEditor> editor;
};

TEST_F(RoadPane, ShownByItsCommandAndDrivenByItsButtons) {
    auto* dock = window.findChild<QDockWidget*>("bandRoads");
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());
    table.Find("roads")->run("");
    EXPECT_TRUE(dock->isVisible());

    frmRoads& roads = editor->Logic();
    test::HorizontalBuilder(roads.grids.gridHRZ, 0, 512000, 6123000, test::Degrees(60))
        .Straight(120)
        .EntryTransition(40 * 300, 40)
        .Arc(300, 90)
        .ExitTransition(40 * 300, 40)
        .Straight(60)
        .End();
    editor->View()->Refresh();
    Click("Reload Display");
    EXPECT_EQ(std::count(cad.calls.begin(), cad.calls.end(), "CREATEpoly CL-ROAD"), 1);
    EXPECT_TRUE(roads.IsHzLoaded());

    // The vertical tab: its default rows over the alignment, then "Calc Next Start"
    // on a straight row the user typed.
    editor->View()->Tabs()->setCurrentIndex(kTabVertical);
    ASSERT_EQ(roads.grids.gridVRT.Rows(), 3);
    roads.grids.gridVRT.SetTextMatrix(1, kVrtGradient, "2");
    roads.grids.gridVRT.SetTextMatrix(1, kVrtLength, "150");
    roads.grids.gridVRT.RemoveItem(2);
    roads.grids.gridVRT.Selection().Select(1, 1);
    Click("Calc Next Start");
    ASSERT_EQ(roads.grids.gridVRT.Rows(), 3);
    EXPECT_EQ(roads.grids.gridVRT.TextMatrix(2, kVrtLevel), "103.000");
    // A right click over a vertical row asks before deleting it; No keeps it.
    messages.answers = {vb::No};
    vn::ui::GridView* vrt = editor->View()->ViewOf(roads.grids.gridVRT);
    const QRect cell = vrt->CellRect(2, 1);
    QTest::mouseClick(vrt->viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_EQ(messages.messages.back().prompt, "Delete Row 2");
    EXPECT_EQ(roads.grids.gridVRT.Rows(), 3);

    // A bearing typed into the horizontal grid becomes degrees, minutes and seconds.
    editor->View()->Tabs()->setCurrentIndex(kTabHorizontal);
    vn::ui::GridView* hrz = editor->View()->ViewOf(roads.grids.gridHRZ);
    roads.grids.gridHRZ.Selection().Select(5, kHrzStartBrg);
    const QString typed("84.4942");
    ASSERT_TRUE(hrz->StartEditing(&typed));
    ASSERT_TRUE(hrz->CommitEdit());
    QApplication::processEvents();
    EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(5, kHrzStartBrg), "084.49'42\"");

    Save(kTabHorizontal, "road_editor_horizontal.png");
    Save(kTabVertical, "road_editor_vertical.png");
    Save(kTabTemplates, "road_editor_templates.png");
    Save(kTabExport, "road_editor_export.png");
    // Opening the template tab put in the default template rows.
    EXPECT_EQ(roads.grids.gridTMP.TextMatrix(2, kTmpLeft), "TEMPLATE1");
}

// The pane after edits the road cannot take: the grid on screen is the grid
// as it was, whichever way the edit came (a button's question, a length typed
// into the grid with "Auto Calc Next Element"); and a commit with nothing
// built is refused before its question.
TEST_F(RoadPane, RefusedEditsAndAnEmptyCommitLeaveTheRoadAsItWas) {
    table.Find("roads")->run("");
    frmRoads& roads = editor->Logic();
    std::ofstream(folder.path() / "road.xgd", std::ios::binary)
        << "Seg,Type,StartChain,Easting,Northing,StartBrg,Radius,Origin,Length\r\n"
           "1,Straight,0.000,5012.000,8040.000,082.03'24\",,,43.417\r\n"
           "2,Straight,43.417,5055.000,8046.000,071.55'00\",,,51.546\r\n,,,,,,,,\r\n";
    ASSERT_TRUE(roads.ImportAlignmentFile((folder.path() / "road.xgd").string())) << roads.LastProblem;
    vn::ui::GridView* hrz = editor->View()->ViewOf(roads.grids.gridHRZ);
    const auto endRow = [&] {
        return hrz->grid().TextMatrix(3, kHrzStartChain) + " " + hrz->grid().TextMatrix(3, kHrzEasting);
    };
    ASSERT_EQ(endRow(), "94.963 5104.000");

    roads.hosts.ask = [](const std::string&, const std::string&) { return std::string("-20"); };
    roads.grids.gridHRZ.Selection().Select(2, 1);
    std::string behindTheRefusal; // the grid on screen while the refusal is up
    messages.onShow = [&](const auto&) {
        QApplication::processEvents();
        behindTheRefusal = endRow() + " " + hrz->grid().TextMatrix(2, kHrzLength);
    };
    Click("Edit Segment Length");
    messages.onShow = nullptr;
    EXPECT_NE(messages.messages.back().prompt.find("a negative length"), std::string::npos)
        << messages.messages.back().prompt;
    EXPECT_EQ(behindTheRefusal, "94.963 5104.000 51.546");
    EXPECT_EQ(endRow(), "94.963 5104.000");

    roads.chkAutoCalc = true;
    roads.grids.gridHRZ.Selection().Select(1, kHrzLength);
    const QString typed("-20");
    ASSERT_TRUE(hrz->StartEditing(&typed));
    ASSERT_TRUE(hrz->CommitEdit());
    QApplication::processEvents();
    EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(1, kHrzLength), "43.417");
    EXPECT_EQ(endRow(), "94.963 5104.000");
    roads.chkAutoCalc = false;
    Save(kTabHorizontal, "road_editor_refused_edit.png");

    int converted = 0;
    roads.hosts.turnDrawingIntoFeatures = [&] { return ++converted > 0; };
    messages.answers = {vb::Yes};
    const size_t asked = messages.messages.size();
    editor->View()->Tabs()->setCurrentIndex(kTabTemplates);
    Click("Commit Road For Modelling");
    ASSERT_EQ(messages.messages.size(), asked + 1);
    EXPECT_EQ(messages.messages.back().prompt.rfind("There is no road to commit", 0), 0u);
    EXPECT_EQ(converted, 0);
}

} // namespace
} // namespace vn::roads
