// A first start on a fresh data root (no Templates folder): the day's road is
// imported and built from the road editor's window as a new user does it,
// the template the usage rows name by default being there to build with.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "platform/cadengine/Document.h"
#include "shell/CompositionRoot.h"
#include "tools/roads/frmRoads.h"
#include "tools/roads/ui/frmRoadsView.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vn::test::StartedProgram;

TEST(RoadOnAFreshDataRoot, DaysRoadBuildsFromTheEditorsWindow) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* window = p.ShowWindow(1200, 800);
    ASSERT_NE(window, nullptr);
    const std::string templateFile = vn::App().strMyData + "/Templates/TEMPLATE1.TPD";
    EXPECT_TRUE(std::filesystem::exists(templateFile)) << "made by the first start";
    const std::string alignment = p.folder.root() + "/road.xgd";
    std::filesystem::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/day/road.xgd", alignment);

    p.run("new");
    p.run("roads");
    vn::roads::frmRoadsView* view = p.program->Root().Roads().View();
    ASSERT_NE(view, nullptr);
    // The open dialog of "Import Alignment..." takes the day's alignment.
    const vn::test::ModalAnswer fileAnswer = vn::test::AnswerNext<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(alignment));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    ASSERT_NE(view->Button("Import Alignment..."), nullptr);
    view->Button("Import Alignment...")->click();
    EXPECT_TRUE(fileAnswer.Answered());
    view->Tabs()->setCurrentIndex(vn::roads::kTabTemplates);
    QApplication::processEvents();
    ASSERT_NE(view->Button("Build Road Preview"), nullptr);
    view->Button("Build Road Preview")->click();
    QApplication::processEvents();

    vn::roads::frmRoads& roads = p.program->Root().Roads().Logic();
    EXPECT_EQ(roads.LastProblem, "");
    for (const auto& message : p.messages.messages) ADD_FAILURE() << "asked: " << message.prompt;
    const cadengine::Document& drawing = p.program->CAD().Drawing();
    for (const char* layer : {"L-BottomKerb", "R-BottomKerb", "L-Batter", "R-Batter"})
        EXPECT_NE(drawing.Layers().Find(layer), nullptr) << layer;
    // The window's buttons run their keywords: none is left in the command line.
    EXPECT_EQ(p.alpha().Status().CommandText(), "");
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-road-on-a-fresh-data-root.png");
}

} // namespace
