// What counts as a change to the project: a look around an opened project
// (every zoom, pan and redraw) is none, so closing asks nothing and the
// autosave finds nothing to save; an edit after it still counts.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/SettingsStore.h"
#include "shell/ReservedCommands.h"
#include "shell/frmStatus.h"

#include <gtest/gtest.h>

#include <set>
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

// The look-around keywords are the program's own commands, those the
// program counts as no change are the ones written in the tests, and the
// guide names none that is not: a keyword renamed in the vocabulary cannot
// leave a stale name, nor one added to the program's list go untried.
TEST(ChangeCountTest, EveryLookAroundKeywordIsACommandTheTestsAndTheGuideAgreeOn) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    std::set<std::string> written;
    for (const std::string_view line : vn::test::kLookAroundLines)
        written.insert(std::string(line.substr(0, line.find(' '))));
    std::set<std::string> program;
    for (const std::string_view keyword : vn::shell::ViewOnlyKeywords()) {
        program.insert(std::string(keyword));
        const vn::CommandEntry* entry = p.alpha().Keywords().Find(keyword);
        ASSERT_NE(entry, nullptr) << keyword;
        EXPECT_FALSE(entry->reserved) << keyword;
    }
    EXPECT_EQ(program, written);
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
        EXPECT_TRUE(written.count(keyword)) << "the guide names \"" << keyword << "\" as a look around";
        open = close;
        ++named;
    }
    EXPECT_GE(named, 10);
}

} // namespace
