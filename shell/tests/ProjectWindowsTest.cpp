// Windows that show the project's data follow it: the setting-out order window
// closes when the project closes, and the road editor shows no road of a
// closed project.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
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

// Whatever replaces the project (a close, another project or a drawing
// opened), the order window with the old project's points closes, and the old
// project's surface model is no longer the current one.
TEST(ProjectWindows, SetoutOrderWindowClosesWithTheProject) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = *p.program->Window();
    window.resize(1024, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::SystemLevel);
    p.run("import " + ProgramDayFile(p, "site.gsi"));
    const std::string site = p.folder.root() + "/Site.VN5";
    const std::string plan = p.folder.root() + "/Plan.dxf";
    p.run("saveas " + plan);
    p.run("saveas " + site);
    auto& model = vn::App().ProjectSettings.ModelSettings;
    for (const std::string& replace : {std::string("close"), "open " + site, "open " + plan}) {
        p.messages.answers = {vb::No};
        p.run("open " + site);
        p.run("export");
        QDialog* order = SetoutOrderWindow();
        ASSERT_NE(order, nullptr);
        ASSERT_TRUE(order->isVisible());
        EXPECT_TRUE(vn::setout::bSetoutOrderOpen);
        if (replace == "close") order->grab().save(VN_TEST_OUTPUT_DIR "/VN51-setout-order-open.png");
        model.strModelFile = vn::App().strWorkFolder + "/Surface1.TRI"; // as a triangulation leaves it

        p.messages.answers = {vb::No}; // not saved
        p.run(replace);
        QApplication::processEvents();
        EXPECT_FALSE(order->isVisible()) << replace << ": the old project's points are no longer offered";
        EXPECT_FALSE(vn::setout::bSetoutOrderOpen) << replace;
        EXPECT_TRUE(model.strModelFile.empty()) << replace << ": " << model.strModelFile;
    }
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-setout-order-closed.png");
    // Opened again, it lists the new project's points: none in the drawing opened.
    p.run("export");
    EXPECT_NE(p.alpha().Status().FeedBack().find("Setout order: 0 points"), std::string::npos);
}

// On screen an imported alignment shows on the plan at once, as "Reload
// Display" draws it: the centre line on "CL-ROAD" at the design level.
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
    // The start points' symbol is the user's (none in this test's folder, so
    // the unit tests count them); the centre line is drawn from the road itself.
    const cadengine::Entity* centreLine = nullptr;
    for (const auto& entity : p.program->CAD().Drawing().Model().entities)
        if (entity->layer == "CL-ROAD") centreLine = entity.get();
    ASSERT_NE(centreLine, nullptr);
    const auto* line = cadengine::As<cadengine::PolylineEntity>(centreLine);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->vertices.size(), 13u) << "0.001, every 10 m, the second straight's start and 94.962";
    EXPECT_NEAR(line->vertices.front().point.x, 5012, 0.01);
    EXPECT_NEAR(line->vertices.front().point.z, 43, 0.01) << "at the design level";
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-road-imported-on-plan.png");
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
    routed.save(VN_TEST_OUTPUT_DIR "/VN51-setout-route-shown.png");
    auto* cancel = order->findChild<QPushButton*>("btnCancel");
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    const QImage after = picture();
    after.save(VN_TEST_OUTPUT_DIR "/VN51-setout-route-cancelled.png");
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

// Opening another project (one saved without a road) shows none of the road
// of the project open before: neither its alignment nor its template usage.
TEST(ProjectWindows, OpeningAnotherProjectLeavesNoRoadOfTheFirst) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    const std::string other = p.folder.root() + "/other.VN5";
    p.run("saveas " + other);
    ProgramDayFile(p, "road.vgd");
    p.run("roads");
    p.run("roads importxgd " + ProgramDayFile(p, "road.xgd"));
    p.run("roads tab 2");
    vn::roads::frmRoads& roads = p.program->Root().Roads().Logic();
    ASSERT_GT(roads.grids.gridHRZ.Rows(), 2);
    ASSERT_NE(roads.grids.gridTMP.TextMatrix(1, 1), "");
    p.messages.answers = {vb::No}; // not saved
    p.run("open " + other);
    EXPECT_EQ(p.alpha().CommandsFailed, 0);
    EXPECT_TRUE(roads.Visible) << "the pane stays, with the opened project's road";
    EXPECT_EQ(roads.grids.gridHRZ.Rows(), 2) << "the header and one empty row";
    EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(1, 1), "");
    EXPECT_EQ(roads.grids.gridTMP.TextMatrix(1, 1), "");
}

// The committed road replaces the survey (raw and feature rows, drawing):
// nothing in the undo list could bring it back, so the history is cleared
// rather than offering steps that undo to the road points alone.
TEST(ProjectWindows, CommittingTheRoadClearsTheUndoHistory) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::SystemLevel);
    p.run("import " + ProgramDayFile(p, "site.gsi"));
    ProgramDayFile(p, "road.vgd");
    // The build reads the template its usage rows name from the data root.
    p.write("data/Templates/TEMPLATE1.TPD",
            vn::test::TempAppFolder::read(std::string(VN_SOURCE_TREE) + "/testdata/day/TEMPLATE1.TPD"));
    p.run("roads");
    p.run("roads importxgd " + ProgramDayFile(p, "road.xgd"));
    p.run("roads tab 2");
    p.run("roads build");
    CommandUndo& undo = p.alpha().Undo();
    ASSERT_FALSE(undo.Entries().empty()) << "the road's steps so far are undoable";
    const int failedBefore = p.alpha().CommandsFailed;
    for (const int append : {vb::Yes, vb::No}) {
        SCOPED_TRACE(append == vb::Yes ? "drawn again" : "not drawn again");
        p.run("roads build");
        ASSERT_FALSE(undo.Entries().empty());
        p.messages.answers = {vb::Yes, append}; // replace the survey; append the points or not
        p.run("roads commit");
        EXPECT_EQ(p.alpha().CommandsFailed, failedBefore);
        EXPECT_TRUE(undo.Entries().empty());
        EXPECT_FALSE(undo.UndoToolEnabled());
        EXPECT_FALSE(undo.RedoToolEnabled());
    }
}

} // namespace
