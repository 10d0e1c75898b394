// Windows that show the project's data follow it: the setting-out order window
// closes when the project closes, and the road editor shows no road of a
// closed project.
#include "ShellFixture.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "shell/CompositionRoot.h"
#include "shell/ui/frmAlphaView.h"
#include "tools/roads/frmRoads.h"
#include "tools/setout/frmSetoutOrder.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using vn::test::StartedProgram;

namespace {

namespace fs = std::filesystem;

// The day's field file and its road's alignment files in the program's folder.
std::string ProgramDayFile(StartedProgram& p, const std::string& name) {
    const std::string target = p.folder.root() + "/" + name;
    fs::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/day/" + name, target,
                  fs::copy_options::overwrite_existing);
    return target;
}

QDialog* SetoutOrderWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->windowTitle() == "Setout Order")
            return dialog;
    return nullptr;
}

TEST(ProjectWindows, SetoutOrderWindowClosesWithTheProject) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = *p.program->Window();
    window.resize(1024, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::SystemLevel);
    p.run("import " + ProgramDayFile(p, "site.gsi"));
    p.run("export");
    QDialog* order = SetoutOrderWindow();
    ASSERT_NE(order, nullptr);
    ASSERT_TRUE(order->isVisible());
    EXPECT_TRUE(vn::setout::bSetoutOrderOpen);
    EXPECT_TRUE(order->grab().save(VN_TEST_OUTPUT_DIR "/VN51-setout-order-open.png"));

    p.messages.answers = {vb::No}; // not saved
    p.run("close");
    QApplication::processEvents();
    EXPECT_FALSE(order->isVisible()) << "the closed project's points are no longer offered";
    EXPECT_FALSE(vn::setout::bSetoutOrderOpen);
    EXPECT_TRUE(window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-setout-order-closed.png"));
    // Opened again, it lists the new project's points: none.
    p.run("export");
    EXPECT_NE(p.alpha().Status().FeedBack().find("Setout order: 0 points"), std::string::npos);
}

// On screen an imported alignment shows on the plan at once: the centre line
// on "CL-ROAD" and the element start points on "CL-TRAN", as "Reload Display"
// draws them.
TEST(ProjectWindows, AnImportedRoadIsDrawnOnThePlan) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* window = p.ShowWindow(1024, 700);
    ASSERT_NE(window, nullptr);
    ProgramDayFile(p, "road.vgd");
    const std::string xgd = ProgramDayFile(p, "road.xgd");
    p.run("roads");
    p.run("roads importxgd " + xgd);
    p.run("ze");
    QApplication::processEvents();
    int centreLines = 0, startPoints = 0;
    for (const auto& entity : p.program->CAD().Drawing().Model().entities) {
        centreLines += entity->layer == "CL-ROAD" && entity->Kind() == cadengine::EntityKind::Polyline;
        startPoints += entity->layer == "CL-TRAN" && entity->Kind() == cadengine::EntityKind::Insert;
    }
    EXPECT_EQ(centreLines, 1);
    EXPECT_EQ(startPoints, 3) << "two straights and the road's end";
    EXPECT_TRUE(window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-road-imported-on-plan.png"));
}

TEST(ProjectWindows, RoadEditorKeepsNoRoadOfAClosedProject) {
    StartedProgram p;
    ProgramDayFile(p, "road.vgd");
    const std::string xgd = ProgramDayFile(p, "road.xgd");
    p.run("roads");
    p.run("roads importxgd " + xgd);
    vn::roads::frmRoads& roads = p.program->Root().Roads().Logic();
    ASSERT_GT(roads.grids.gridHRZ.Rows(), 2);
    p.messages.answers = {vb::No};
    p.run("new");
    EXPECT_EQ(roads.grids.gridHRZ.Rows(), 2) << "the header and one empty row";
    EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(1, 1), "");
    EXPECT_EQ(roads.RoadName, "MANUAL");
}

} // namespace
