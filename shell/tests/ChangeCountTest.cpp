// What counts as a change to the project: a look around an opened project
// (every zoom, pan and redraw) is none, so closing asks nothing and the
// autosave finds nothing to save; an edit after it still counts.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/CommandTable.h"
#include "core/SettingsStore.h"
#include "shell/ReservedCommands.h"
#include "shell/frmStatus.h"
#include "shell/ui/frmAlphaView.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vn::test::AsksToSaveOnClose;
using vn::test::AutosaveTick;
using vn::test::StartedProgram;

namespace {

TEST(ChangeCountTest, ALookAroundAnOpenedProjectIsNoChangeAnEditIs) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    VN5::VN5SetINI("Autosave", "Interval", "1", VN5::SystemLevel);
    p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    const std::string archive = p.folder.root() + "/Day.VN5";
    p.run("saveas " + archive);
    p.run("open " + archive);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    ASSERT_EQ(p.alpha().iTotalCommandsRun, 0);

    for (const std::string_view look : vn::test::kLookAroundLines) {
        const std::string line(look);
        p.run(line);
        EXPECT_EQ(p.alpha().CommandsFailed, 0) << line << " ran";
        EXPECT_EQ(p.alpha().iTotalCommandsRun, 0) << line;
        EXPECT_EQ(p.alpha().CommandsSinceAutoSave, 0) << line;
    }
    EXPECT_EQ(AutosaveTick(p), "AutoSave Not Required");
    EXPECT_FALSE(AsksToSaveOnClose(p)) << "closed without the question";

    // Opened again: an edit among the looks around still counts.
    p.run("open " + archive);
    p.run("zi");
    p.run("clayer KERBS");
    p.run("pl");
    EXPECT_EQ(p.alpha().iTotalCommandsRun, 1);
    EXPECT_EQ(AutosaveTick(p), "AutoSave Complete");
    EXPECT_TRUE(AsksToSaveOnClose(p));
}

// An export writes the project's data outside it and changes nothing of it:
// the setting-out order window opened and cancelled ("export close"), or each
// export run, leaves the project as saved (the lines are written here, so
// that an export dropped from the program's list fails here).
TEST(ChangeCountTest, AnExportOrTheSettingOutWindowCancelledIsNoChange) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    const std::string archive = p.folder.root() + "/Day.VN5";
    p.run("saveas " + archive);
    const std::string out = p.folder.root() + "/out";
    for (const std::string& line :
         {std::string("export close"), "exportxyz " + out + ".xyz", "exportgenio " + out + ".gen",
          "exportjpg " + out + ".jpg", "exportdgn " + out + ".dgn", "exportraw " + out + ".pts"}) {
        SCOPED_TRACE(line);
        p.run("open " + archive);
        ASSERT_EQ(p.alpha().iTotalCommandsRun, 0);
        p.run(line);
        EXPECT_EQ(p.alpha().iTotalCommandsRun, 0);
        EXPECT_FALSE(AsksToSaveOnClose(p)) << "closing asked to save after " << line;
    }
}

// Every command the command table calls a view, given nothing, and every look
// around written in the tests (a zoom to a scale among them), leaves the
// project as saved: a view added to the table later is tried too.
TEST(ChangeCountTest, EveryViewOfTheCommandTableIsNoChange) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    const std::string archive = p.folder.root() + "/Day.VN5";
    p.run("saveas " + archive);
    p.run("open " + archive);
    std::vector<std::string> views = vn::shell::ViewKeywords();
    EXPECT_GE(views.size(), vn::test::kLookAroundLines.size());
    for (const std::string_view look : vn::test::kLookAroundLines) views.emplace_back(look);
    for (const std::string& view : views) {
        p.run(view);
        EXPECT_EQ(p.alpha().iTotalCommandsRun, 0) << view << " counted as a change";
    }
    EXPECT_FALSE(AsksToSaveOnClose(p)) << "closed without the question";
}

// A script counts as a change only through its lines: one of zooms, pans and
// redraws is none; one with an edit among them is one.
TEST(ChangeCountTest, AScriptOfLooksAroundIsNoChangeOneWithAnEditIs) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    const std::string archive = p.folder.root() + "/Day.VN5";
    p.run("saveas " + archive);
    std::string looks;
    for (const std::string_view look : vn::test::kLookAroundLines) looks += std::string(look) + "\r\n";
    const struct {
        const char* name;
        std::string lines;
        bool change;
    } scripts[] = {{"looks.scr", looks, false}, {"edit.scr", "zi\r\nclayer KERBS\r\npl\r\n", true}};
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.name);
        p.run("open " + archive);
        p.run("rs " + p.write(script.name, script.lines));
        EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
        EXPECT_EQ(p.alpha().iTotalCommandsRun, script.change ? 1 : 0);
        EXPECT_EQ(AsksToSaveOnClose(p), script.change);
    }
}

// On screen: View > Sections View opened on a saved project, then closed by
// the pane's own Close with no section open: the pane goes, and neither
// counts as a change (closing the project asks nothing).
TEST(ChangeCountTest, TheSectionsViewOpenedAndClosedWithNoSectionIsNoChange) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* window = p.ShowWindow(1024, 700);
    ASSERT_NE(window, nullptr);
    p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    const std::string archive = p.folder.root() + "/Day.VN5";
    p.run("saveas " + archive);
    p.run("open " + archive);
    window->Menu("mnuView")->findChild<QAction*>("toolsectionsfly")->trigger();
    QTest::qWait(100); // the bars are rebuilt after the command
    QDockWidget* pane = window->Pane("barSections");
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());
    EXPECT_EQ(p.alpha().iTotalCommandsRun, 0) << "opening a view counted as a change";
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-sections-view-no-section.png");
    QPushButton* close = pane->findChild<QPushButton*>("btnOK");
    ASSERT_NE(close, nullptr);
    ASSERT_EQ(close->text(), "Close");
    QTest::mouseClick(close, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_FALSE(pane->isVisible()) << "the pane's Close left it open";
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-sections-view-no-section-closed.png");
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    EXPECT_FALSE(AsksToSaveOnClose(p)) << "closed without the question";
}

// The look-around keywords the guide names are views by the command table.
TEST(ChangeCountTest, TheGuidesLooksAroundAreViewsOfTheCommandTable) {
    const std::vector<std::string> views = vn::shell::ViewKeywords();
    // The guide's sentence: "Looking around is no change: zooms, pans and
    // redraws ("ze", ...) leave the project as saved".
    const std::string guide =
        vn::test::TempAppFolder::read(std::string(VN_SOURCE_TREE) + "/docs/guide/01-project-and-library.md");
    const std::size_t from = guide.find("Looking around is no change:"),
                      to = guide.find("leave the project", from);
    ASSERT_NE(to, std::string::npos) << "the guide's sentence on looking around";
    int named = 0;
    for (std::size_t open = guide.find('"', from); open < to; open = guide.find('"', open + 1)) {
        const std::size_t close = guide.find('"', open + 1);
        const std::string keyword = guide.substr(open + 1, close - open - 1);
        const vn::CommandRow* row = vn::FindCommandRow(keyword);
        ASSERT_NE(row, nullptr) << keyword;
        EXPECT_TRUE(vn::OnlyChangesTheView(*row, "") || vn::OnlyChangesTheView(*row, "500"))
            << "the guide names \"" << keyword << "\" as a look around";
        open = close;
        ++named;
    }
    EXPECT_GE(named, 10);
}

} // namespace
