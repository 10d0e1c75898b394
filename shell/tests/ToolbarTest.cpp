// The toolbar layout: the system layout against the command vocabulary, the
// merge of a user's layout, bad layout files, saving, and tool clicks.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/SettingsStore.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/ReservedCommands.h"
#include "shell/ToolbarLayout.h"
#include "shell/frmStatus.h"
#include "shell/ui/frmAlphaView.h"
#include "testsupport/RecordingFakes.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

using vn::shell::Tool;
using vn::shell::ToolbarLayout;
using vn::test::StartedProgram;

namespace {

constexpr const char* kUserLayout =
    "<layout><band name=\"mine\" caption=\"Mine\" type=\"0\" visible=\"1\" dock=\"0\">"
    "<tool id=\"1\" name=\"ze\" caption=\"Extents\"/></band></layout>";

TEST(ToolbarTest, EveryToolOfTheSystemLayoutIsACommandOrABuiltInTool) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    const std::vector<std::string> builtIn = {"undo", "redo", "paste", "exit"};
    int tools = 0;
    for (const vn::shell::Band& band : p.alpha().Layout.bands)
        for (const Tool& tool : band.tools) {
            if (!tool.subBand.empty()) { // a submenu: its band must be a pop-up of the layout
                const vn::shell::Band* sub = p.alpha().Layout.findband(tool.subBand);
                EXPECT_TRUE(sub && sub->type == vn::shell::kPopup) << band.name << ": " << tool.name;
                continue;
            }
            ++tools;
            const std::string keyword = tool.name.substr(0, tool.name.find(' '));
            const bool known = p.alpha().Keywords().Contains(vn::test::Lower(keyword)) ||
                               std::find(builtIn.begin(), builtIn.end(), tool.name) != builtIn.end();
            EXPECT_TRUE(known) << band.name << ": " << tool.name;
        }
    EXPECT_GT(tools, 300);
    // Every keyword of the vocabulary has a tool (the recent-file commands one per entry).
    for (const std::string& keyword : vn::shell::CommandKeywords())
        EXPECT_TRUE(p.alpha().Layout.findtool(keyword) || p.alpha().Layout.findtool(keyword + " 1"))
            << keyword;
    EXPECT_EQ(p.alpha().Layout.findband("subFixedZooms")->tools.size(), 6u);
    EXPECT_EQ(p.alpha().Layout.findtool("fz 500")->caption, "1:500");
}

TEST(ToolbarTest, CaptionWordsDropTheAcceleratorMarksAndTheDialogDots) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Open...", "Open"}, {"Save &As...", "Save As"}, {"Cut && Fill", "Cut & Fill"}, {"1&0", "10"},
        {"...", "..."},
    };
    for (const auto& [caption, plain] : cases) EXPECT_EQ(vn::shell::CaptionWords(caption), plain) << caption;
}

TEST(ToolbarTest, UserLayoutGetsTheMissingCommandsOnceWithOneMessage) {
    StartedProgram p;
    const std::string user = p.write("layouts/mine.tb2", kUserLayout);
    VN5::VN5SetINI("GENERAL", "UserMenu", user, VN5::UserLevel);
    p.messages.messages.clear();
    p.alpha().LoadUserMenu();
    ASSERT_EQ(p.messages.messages.size(), 1u);
    EXPECT_EQ(p.messages.messages[0].prompt.rfind("New Commands have been added to the system", 0), 0u);
    const vn::shell::Band* added = p.alpha().Layout.findband("New Commands");
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->visible);
    EXPECT_EQ(p.alpha().Layout.findtool("ze")->caption, "Extents"); // the user's own tool stays
    EXPECT_NE(p.alpha().Layout.findtool("tri"), nullptr);
    EXPECT_EQ(p.alpha().Layout.findband("mine")->tools.size(), 1u);

    p.alpha().LoadUserMenu(); // the next start: nothing missing, nothing said
    EXPECT_EQ(p.messages.messages.size(), 1u);
}

// A layout saved before the Help menu: its View menu holds two of the help
// tools. The Help menu is made after View with the help tools moved there and
// the missing ones added, the user's own entries stay, and the file keeps it.
TEST(ToolbarTest, UserLayoutWithTheHelpToolsInTheViewMenuGetsAHelpMenu) {
    StartedProgram p;
    const std::string user =
        p.write("layouts/older.tb2",
                "<layout><band name=\"mnuFile\" caption=\"&amp;File\" type=\"1\"><tool id=\"1\" "
                "name=\"open\"/></band>"
                "<band name=\"mnuView\" caption=\"&amp;View\" type=\"1\"><tool id=\"2\" name=\"ze\" "
                "caption=\"Mine\"/>"
                "<tool id=\"3\" name=\"helphelp\" caption=\"My Help\"/><tool id=\"4\" name=\"about\"/></band>"
                "<band name=\"barMine\" caption=\"Mine\" type=\"0\"/></layout>");
    VN5::VN5SetINI("GENERAL", "UserMenu", user, VN5::UserLevel);
    p.alpha().LoadUserMenu();
    std::vector<std::string> order;
    for (const vn::shell::Band& band : p.alpha().Layout.bands) order.push_back(band.name);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
              (std::vector<std::string>{"mnuFile", "mnuView", "mnuHelp", "barMine"}));
    const vn::shell::Band* help = p.alpha().Layout.findband("mnuHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->type, vn::shell::kMenu);
    std::vector<std::string> tools;
    for (const Tool& tool : help->tools) tools.push_back(tool.name);
    EXPECT_EQ(tools, (std::vector<std::string>{"helphelp", "helponline", "emailsupport", "about"}));
    EXPECT_EQ(help->tools[0].caption, "My Help") << "the user's own caption stays";
    EXPECT_EQ(help->tools[0].id, 3);
    const vn::shell::Band* view = p.alpha().Layout.findband("mnuView");
    ASSERT_EQ(view->tools.size(), 1u);
    EXPECT_EQ(view->tools[0].name, "ze");
    std::set<std::int32_t> ids;
    for (const vn::shell::Band& band : p.alpha().Layout.bands)
        for (const Tool& tool : band.tools) EXPECT_TRUE(ids.insert(tool.id).second) << tool.name;
    ToolbarLayout saved;
    std::string error;
    ASSERT_TRUE(saved.Load(user, error)) << error;
    EXPECT_NE(saved.findband("mnuHelp"), nullptr);
    // A layout of toolbars alone is given no menus.
    EXPECT_EQ(p.alpha().Layout.findband("mnuEdit"), nullptr);
}

TEST(ToolbarTest, UnreadableUserLayoutFallsBackToTheSystemLayoutWithAMessage) {
    StartedProgram p;
    struct Case {
        const char* contents;
        const char* problem;
    };
    const Case cases[] = {
        {"<layout><band", "bad.tb2: "},
        {"<menus/>", "not a toolbar layout"},
        {"<layout><band caption=\"x\"/></layout>", "a band without a name"},
    };
    for (const Case& c : cases) {
        const std::string user = p.write("bad.tb2", c.contents);
        VN5::VN5SetINI("GENERAL", "UserMenu", user, VN5::UserLevel);
        p.messages.messages.clear();
        p.alpha().LoadUserMenu();
        ASSERT_EQ(p.messages.messages.size(), 1u) << c.contents;
        EXPECT_NE(p.messages.messages[0].prompt.find(c.problem), std::string::npos)
            << p.messages.messages[0].prompt;
        EXPECT_NE(p.alpha().Layout.findband("mnuFile"), nullptr);
        EXPECT_EQ(p.alpha().Layout.findband("New Commands"), nullptr);
        EXPECT_EQ(vn::test::TempAppFolder::read(user), c.contents); // the user's file is left alone
    }
}

// A hand-written layout whose tool holds the highest ID there is: the tools added
// afterwards each get an ID of their own.
TEST(ToolbarTest, ToolsAddedAfterTheHighestIdGetIdsOfTheirOwn) {
    vn::test::TempAppFolder folder;
    const std::string path =
        folder.write("top.tb2", "<layout><band name=\"mine\"><tool id=\"2147483647\" name=\"ze\"/>"
                                "<tool id=\"1\" name=\"zw\"/><tool id=\"3\" name=\"zp\"/></band></layout>");
    ToolbarLayout layout, system;
    std::string error;
    ASSERT_TRUE(layout.Load(path, error)) << error;
    system.bands.push_back(
        {"sys", "sys", vn::shell::kToolbar, true, 0, {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}});
    ASSERT_EQ(layout.MergeMissingTools(system), 4);
    std::vector<std::int32_t> ids;
    for (const vn::shell::Band& band : layout.bands)
        for (const Tool& tool : band.tools) ids.push_back(tool.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 2147483647}));
}

// Band types and dock values out of range are read as an ordinary toolbar docked at
// the top, with a note naming the file, the band and the value.
TEST(ToolbarTest, BandTypesAndDocksOutOfRangeAreNoted) {
    vn::test::TempAppFolder folder;
    vn::test::RecordingProgramLog log;
    const std::string path = folder.write(
        "odd.tb2",
        "<layout><band name=\"a\" type=\"9\" dock=\"4\"/><band name=\"b\" type=\"3\" dock=\"-1\"/>"
        "<band name=\"c\" type=\"menu\" dock=\"2\"/><band name=\"d\" type=\"1\" dock=\"99999999999\"/>"
        "</layout>");
    ToolbarLayout layout;
    std::string error;
    ASSERT_TRUE(layout.Load(path, error)) << error;
    struct Expected {
        int type, dock;
    };
    const Expected expected[] = {
        {vn::shell::kToolbar, 4}, {vn::shell::kPane, 0}, {vn::shell::kToolbar, 2}, {vn::shell::kMenu, 0}};
    ASSERT_EQ(layout.bands.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.bands[i].type, expected[i].type) << layout.bands[i].name;
        EXPECT_EQ(layout.bands[i].dock, expected[i].dock) << layout.bands[i].name;
    }
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_NE(log.entries[0].text.find("odd.tb2: band \"a\" has band type \"9\""), std::string::npos)
        << log.entries[0].text;
    EXPECT_NE(log.entries[1].text.find("band \"b\" has dock \"-1\""), std::string::npos)
        << log.entries[1].text;
    EXPECT_NE(log.entries[2].text.find("band \"c\" has band type \"menu\""), std::string::npos);
    EXPECT_NE(log.entries[3].text.find("band \"d\" has dock \"99999999999\""), std::string::npos);
}

TEST(ToolbarTest, SavingOverTheSystemLayoutIsRefusedAndANameGetsItsExtension) {
    StartedProgram p;
    const std::string system = p.alpha().SystemLayoutPath();
    const std::string before = vn::test::TempAppFolder::read(system);
    std::string upperSystem = system.substr(0, system.size() - 8) + "MENU.TB2";
    const std::string target = p.folder.root() + "/my layout";
    vn::ui::SetHeadless(true);
    vn::ui::AnswerQueue::Instance().Set({upperSystem, target});
    p.run("viewsavelayout");
    vn::ui::SetHeadless(false);
    EXPECT_EQ(vn::test::TempAppFolder::read(system), before);
    ASSERT_FALSE(p.messages.messages.empty());
    EXPECT_EQ(p.messages.messages.back().prompt, "Please do NOT overwrite the default system menu");
    EXPECT_EQ(VN5::VN5GetINI("GENERAL", "UserMenu"), target + ".tb2");
    ToolbarLayout saved;
    std::string error;
    ASSERT_TRUE(saved.Load(target + ".tb2", error)) << error;
    EXPECT_EQ(saved.bands.size(), p.alpha().Layout.bands.size());
}

TEST(ToolbarTest, ToolClicksRunTheirNameAsACommand) {
    StartedProgram p;
    ASSERT_FALSE(p.alpha().Layout.GetBarVis("barText"));
    p.alpha().activebar_ToolClick(Tool{1, "tb barText", "Text"});
    EXPECT_TRUE(p.alpha().Layout.GetBarVis("barText"));
    p.alpha().activebar_ToolClick(*p.alpha().Layout.findtool("FZ 500"));
    EXPECT_NE(p.commandLog().find("Command Executed : fz\r\n"), std::string::npos);
    p.alpha().clipboardText = [] { return std::string("12,34"); };
    p.alpha().Status().SetCommandText("XYZ:");
    p.alpha().activebar_ToolClick(Tool{2, "paste", "Paste"});
    EXPECT_EQ(p.alpha().Status().CommandText(), "XYZ:12,34");
    // A redraw changes nothing: it leaves no entry. Undo and redo tools follow the list.
    p.alpha().activebar_ToolClick(Tool{3, "redraw", "Redraw"});
    EXPECT_FALSE(p.alpha().Layout.findtool("undo")->enabled);
    p.alpha().Keywords().Register("testline", [&p](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    });
    p.alpha().activebar_ToolClick(Tool{4, "testline", "Test Line"});
    EXPECT_TRUE(p.alpha().Layout.findtool("undo")->enabled);
    EXPECT_EQ(p.alpha().Layout.findband("mnuUndoList")->tools.at(0).caption, "Undo testline");
    p.alpha().activebar_ToolClick(*p.alpha().Layout.findtool("undo"));
    EXPECT_TRUE(p.alpha().Layout.findtool("redo")->enabled);
    EXPECT_FALSE(p.alpha().Layout.findband("mnuUndoList")->tools.at(0).visible);
}

TEST(ToolbarTest, TriangleAndContourToolsFollowTheirFlags) {
    StartedProgram p;
    vn::ModelSettings& model = vn::App().ProjectSettings.ModelSettings;
    p.run("toolcont");
    EXPECT_TRUE(model.bCont);
    EXPECT_TRUE(p.alpha().Layout.findtool("toolCont")->ticked);
    p.alpha().UpdateTriButtonStatus(1, 0);
    EXPECT_TRUE(model.bTRI);
    EXPECT_FALSE(model.bCont);
    EXPECT_FALSE(p.alpha().Layout.findtool("toolCont")->ticked);
    model.bTRI = false; // a layout without the tool: the flag stays
    for (vn::shell::Band& band : p.alpha().Layout.bands)
        std::erase_if(band.tools, [](const Tool& t) { return vn::test::Lower(t.name) == "tooltri"; });
    p.alpha().UpdateTriButtonStatus(-1, 99);
    EXPECT_FALSE(model.bTRI);
}

// On screen "Show Triangles" and "Show Contours" are ticked as the display
// is, whichever command switched it: here the display options' words.
TEST(ToolbarTest, TriangleAndContourToolsFollowTheDisplayOnScreen) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* window = p.ShowWindow(1024, 700);
    ASSERT_NE(window, nullptr);
    // 1 when every action of the tool is checked, 0 when none is, -1 when some are.
    const auto checked = [window](const char* name) {
        const QList<QAction*> actions = window->findChildren<QAction*>(name);
        int ticked = 0;
        for (const QAction* action : actions) ticked += action->isChecked() ? 1 : 0;
        return actions.isEmpty() ? -2 : ticked == actions.size() ? 1 : ticked == 0 ? 0 : -1;
    };
    const struct {
        const char* words;
        int triangles, contours;
    } cases[] = {{"cont=on", 0, 1}, {"tri=on cont=off", 1, 0}, {"tri=off", 0, 0}};
    for (const auto& c : cases) {
        p.run(std::string("triopts ") + c.words);
        // The drawing repaints, then the bars are built again.
        const bool followed = QTest::qWaitFor(
            [&] { return checked("tooltri") == c.triangles && checked("toolcont") == c.contours; }, 3000);
        EXPECT_TRUE(followed) << c.words;
        EXPECT_EQ(checked("tooltri"), c.triangles) << c.words;
        EXPECT_EQ(checked("toolcont"), c.contours) << c.words;
    }
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-show-contours-ticked.png");
}

// The toolbar's Undo and Redo and the Edit menu's follow the undo list alike,
// through undo, redo and a project replaced by another.
TEST(ToolbarTest, UndoAndRedoOnTheToolbarAndInTheMenuFollowTheList) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* window = p.ShowWindow(1024, 700);
    ASSERT_NE(window, nullptr);
    p.alpha().Keywords().Register("testedit", [&p](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1); // a change: the edit gets an entry
    });
    p.run("saveas " + p.folder.root() + "/other.VN5");
    const struct {
        const char* line;
        bool undo, redo;
    } steps[] = {{"testedit", true, false}, {"undo", false, true}, {"testedit", true, false},
                 {"testedit", true, false}, {"undo", true, true},  {"open other.VN5", false, false},
                 {"testedit", true, false}, {"undo", false, true}, {"new", false, false},
                 {"testedit", true, false}, {"ze", true, false},   {"close", false, false}};
    for (const auto& step : steps) {
        p.messages.answers = {vb::No}; // not saved
        std::string line = step.line;
        if (line.starts_with("open ")) line = "open " + p.folder.root() + "/" + line.substr(5);
        p.run(line);
        QApplication::processEvents(); // the bars are built again
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.alpha().Undo().UndoToolEnabled(), step.undo) << step.line;
        EXPECT_EQ(p.alpha().Undo().RedoToolEnabled(), step.redo) << step.line;
        for (const char* name : {"undo", "redo"}) {
            const bool wanted = std::string(name) == "undo" ? step.undo : step.redo;
            const QList<QAction*> actions = window->findChildren<QAction*>(name);
            EXPECT_GE(actions.size(), 2) << "on the toolbar and in the Edit menu";
            for (const QAction* action : actions)
                EXPECT_EQ(action->isEnabled(), wanted)
                    << step.line << ": " << name << " in " << action->parent()->objectName().toStdString();
        }
    }
}

} // namespace
