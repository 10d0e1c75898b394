// The tool windows as the started program wires them, on the offscreen
// screen: the setting-out export's file dialog with its buttons and the type
// chosen deciding the file, the road editor's own way to an alignment file,
// and the as-built window's ".." and source grids. Each leaves a picture.
#include "ShellFixture.h"
#include "core/SettingsStore.h"
#include "shell/CompositionRoot.h"
#include "shell/ui/frmAlphaView.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/ModalAnswers.h"
#include "tools/roads/frmRoads.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vn::test::AnswerNext;
using vn::test::ModalAnswer;
using vn::test::StartedProgram;
using vn::test::TempAppFolder;
using vn::test::TestDataPath;

frmAlphaView& ShownMainWindow(StartedProgram& p) {
    frmAlphaView& window = *p.program->Window();
    window.resize(1024, 700);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    return window;
}

QWidget* TopLevelTitled(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == title) return widget;
    return nullptr;
}

std::string Picture(const char* name) {
    return std::string(VN_TEST_OUTPUT_DIR) + "/" + name;
}

// Answers the file dialog the next action opens: the filter chosen (when
// given) and the path typed, its picture saved first. Its title lands in title
// and the captions of the buttons below its file list in buttons.
ModalAnswer AnswerFileDialog(const QString& filter, const std::string& path, const char* picture,
                             QStringList* buttons = nullptr, QString* title = nullptr) {
    return AnswerNext<QFileDialog>([=](QFileDialog& dialog) {
        if (title) *title = dialog.windowTitle();
        if (buttons)
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->objectName().startsWith("button") && button->isVisible())
                    *buttons << button->text();
        if (!filter.isEmpty()) dialog.selectNameFilter(filter);
        dialog.selectFile(QString::fromStdString(path));
        dialog.grab().save(QString::fromStdString(Picture(picture)));
        static_cast<QDialog&>(dialog).accept(); // as the "Save" or "Open" button does
    });
}

// "Continue" shows the export dialog with the buttons below its file list;
// "Day" typed with "Nikon 500/700 (*.xyz)" chosen is written as Day.xyz in
// that format, not as the first type's Day.400.
TEST(ToolWindowsOnScreenTest, SetoutExportDialogShowsItsButtonsAndTheChosenTypeDecidesTheFile) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    ShownMainWindow(p);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel); // no import options window
    const std::string design = p.write("design.csv", TempAppFolder::read(TestDataPath("setout/design.csv")));
    p.run("open " + design);
    p.run("export");
    QWidget* order = TopLevelTitled("Setout Order");
    ASSERT_NE(order, nullptr) << p.alpha().Status().FeedBack();
    auto* done = order->findChild<QPushButton*>("btnDone");
    ASSERT_NE(done, nullptr);
    const std::string target = p.folder.root() + "/Day";
    QStringList buttons;
    QString title;
    const ModalAnswer answer =
        AnswerFileDialog("Nikon 500/700 (*.xyz)", target, "setout-export-dialog.png", &buttons, &title);
    done->click();
    ASSERT_TRUE(answer.Answered()) << "no file dialog was shown";
    EXPECT_EQ(title.toStdString(), "Save Setting-Out Data") << "the title says what is saved";
    for (const char* caption : {"General Comms", "Options", "LM 80"})
        EXPECT_TRUE(buttons.contains(caption)) << caption << " in " << buttons.join(", ").toStdString();
    EXPECT_TRUE(std::filesystem::exists(target + ".xyz")) << p.alpha().Status().FeedBack();
    EXPECT_FALSE(std::filesystem::exists(target + ".400"));
    EXPECT_FALSE(std::filesystem::exists(target));
}

// "Import Alignment..." on the road editor's horizontal tab reads the plan
// file chosen in its dialog, with the levels beside it.
TEST(ToolWindowsOnScreenTest, RoadEditorReadsTheAlignmentChosenFromItsOwnButton) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = ShownMainWindow(p);
    for (const char* name : {"road.xgd", "road.vgd"})
        p.write(name, TempAppFolder::read(TestDataPath(std::string("day/") + name)));
    p.run("roads");
    QTest::qWait(100);
    QPushButton* import = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == "Import Alignment..." && button->isVisible()) import = button;
    ASSERT_NE(import, nullptr);
    const ModalAnswer answer = AnswerFileDialog({}, p.folder.root() + "/road.xgd", "road-import-dialog.png");
    import->click();
    ASSERT_TRUE(answer.Answered()) << "no file dialog was shown";
    const vn::roads::RoadGrids& grids = p.program->Root().Roads().Logic().grids;
    ASSERT_GE(grids.gridHRZ.Rows(), 3) << "the two straights";
    EXPECT_EQ(grids.gridHRZ.TextMatrix(1, vn::roads::kHrzEasting), "5012.000");
    EXPECT_GT(grids.gridVRT.Rows(), 2) << "the levels read from road.vgd";
    QTest::qWait(50);
    window.grab().save(QString::fromStdString(Picture("road-editor-imported.png")));
}

// ".." beside "Design" opens the linked-projects window and refills the list
// when it closes; a double-click on the background shows the source grids.
TEST(ToolWindowsOnScreenTest, AsBuiltDesignSearchAndSourceGrids) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    ShownMainWindow(p);
    p.run("asbuilt");
    QWidget* asBuilt = TopLevelTitled("As Built Comparison");
    ASSERT_NE(asBuilt, nullptr);
    auto* search = asBuilt->findChild<QPushButton*>("btnSearchDesign");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), "..");
    search->click();
    QTest::qWait(100);
    QWidget* links = TopLevelTitled("Linked Files");
    ASSERT_NE(links, nullptr);
    links->grab().save(QString::fromStdString(Picture("asbuilt-linked-files.png")));
    QPushButton* ok = nullptr;
    for (QPushButton* button : links->findChildren<QPushButton*>())
        if (button->text() == "&OK") ok = button;
    ASSERT_NE(ok, nullptr);
    ok->click();
    QTest::qWait(50);
    EXPECT_EQ(TopLevelTitled("Linked Files"), nullptr);

    QWidget* sources = asBuilt->findChild<QWidget*>("sourceGrids");
    ASSERT_NE(sources, nullptr);
    EXPECT_FALSE(sources->isVisible());
    QTest::mouseDClick(asBuilt, Qt::LeftButton, {}, QPoint(asBuilt->width() - 5, asBuilt->height() - 5));
    EXPECT_TRUE(sources->isVisible());
    QTest::qWait(50);
    asBuilt->grab().save(QString::fromStdString(Picture("asbuilt-source-grids.png")));
    QTest::mouseDClick(asBuilt, Qt::LeftButton, {}, QPoint(asBuilt->width() - 5, asBuilt->height() - 5));
    EXPECT_FALSE(sources->isVisible());
}

} // namespace
