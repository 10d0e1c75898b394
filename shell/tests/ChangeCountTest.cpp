// What counts as a change to the project: a look around an opened project
// (every zoom, pan and redraw) is none, so closing asks nothing and the
// autosave finds nothing to save; an edit after it still counts.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/SettingsStore.h"
#include "shell/ReservedCommands.h"
#include "shell/frmStatus.h"

#include <gtest/gtest.h>

#include <string>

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

    for (const std::string_view keyword : vn::shell::ViewOnlyKeywords()) {
        const std::string line = keyword == "fz" ? "fz 500" : std::string(keyword);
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

// The look-around keywords are the program's own: a keyword renamed in the
// vocabulary cannot leave a stale name here.
TEST(ChangeCountTest, EveryLookAroundKeywordIsACommand) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    for (const std::string_view keyword : vn::shell::ViewOnlyKeywords()) {
        const vn::CommandEntry* entry = p.alpha().Keywords().Find(keyword);
        ASSERT_NE(entry, nullptr) << keyword;
        EXPECT_FALSE(entry->reserved) << keyword;
    }
}

} // namespace
