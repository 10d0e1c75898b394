// Windows that show the project's data follow it: the setting-out order window
// closes when the project closes, and the road editor shows no road of a
// closed project.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/ui/CadView.h"
#include "shell/CompositionRoot.h"
#include "shell/ui/frmAlphaView.h"
#include "tools/roads/frmRoads.h"
#include "tools/setout/frmSetoutOrder.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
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

// The setting-out route shows over the drawing while the window is open;
// Cancel leaves the drawing as it was before, without an undo.
TEST(ProjectWindows, SetoutOrderCancelTakesItsRouteOffTheDrawing) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = *p.program->Window();
    window.resize(1024, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::SystemLevel);
    p.run("import " + ProgramDayFile(p, "site.gsi"));
    QWidget& drawing = p.program->CadWidget();
    // The drawing as shown, once the window's layout has settled.
    auto picture = [&] {
        QTest::qWait(300);
        return drawing.grab().toImage();
    };
    const std::size_t entries = p.alpha().Undo().Entries().size();
    p.run("export");
    QDialog* order = SetoutOrderWindow();
    ASSERT_NE(order, nullptr);
    picture();
    const QImage routed = picture();
    EXPECT_TRUE(routed.save(VN_TEST_OUTPUT_DIR "/VN51-setout-route-shown.png"));
    auto* cancel = order->findChild<QPushButton*>("btnCancel");
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    const QImage after = picture();
    EXPECT_TRUE(after.save(VN_TEST_OUTPUT_DIR "/VN51-setout-route-cancelled.png"));
    EXPECT_FALSE(order->isVisible());
    // The drawing as a fresh draw shows it now.
    p.program->CadWidget().Control().Redraw();
    const QImage redrawn = picture();
    EXPECT_NE(routed, redrawn) << "the route showed over the drawing";
    EXPECT_TRUE(after == redrawn) << "the route stays on the drawing after Cancel";
    EXPECT_EQ(p.alpha().Undo().Entries().size(), entries) << "nothing to undo";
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
