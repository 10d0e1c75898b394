// The menu items whose keyword needs a value typed after it ask for the value
// on screen and run the keyword with it ("Standard View..." runs "go3dview
// 7"); no value given, nothing runs. Typed alone, the keyword stays refused.
#include "shell/MenuValueQuestions.h"
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/ui/frmGeneralView.h"
#include "shell/Resources.h"
#include "shell/ToolbarLayout.h"
#include "shell/ui/frmAlphaView.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace {

using vn::test::StartedProgram;

// The keywords whose walk alone (nothing after the keyword) the walks' recipes
// record as refused.
std::set<std::string> RefusedAlone() {
    std::ifstream recipes(std::string(VN_SOURCE_TREE) + "/testdata/walks/recipes");
    const std::regex line(R"(^refused ([a-z0-9]+)/\*:.*)");
    std::set<std::string> refused;
    std::smatch m;
    for (std::string text; std::getline(recipes, text);)
        if (std::regex_match(text, m, line)) refused.insert(m[1]);
    return refused;
}

std::set<std::string> SystemMenuTools() {
    vn::shell::ToolbarLayout layout;
    std::string error;
    EXPECT_TRUE(layout.Load(vn::shell::ResourcesFolder() + "/menu.tb2", error)) << error;
    std::set<std::string> tools;
    for (const auto& band : layout.bands)
        for (const auto& tool : band.tools) tools.insert(tool.name);
    return tools;
}

// The menu's items refused alone for want of the value typed after the
// keyword (a view number, a scale, a name, a file, a flag): each asks for it.
// The other refusals alone are for picks, a file dialog's or a window's
// answer or nothing to act on, which the item asks for or finds on screen.
TEST(MenuValueQuestions, EveryMenuItemRefusedForWantOfItsValueAsksForIt) {
    const std::set<std::string> needValue = {
        "go3dview", "hiddenshow", "annoshow", "resize",   "splitdwg",         "mksym", "carve",
        "tb",       "todxf",      "write",    "writesel", "updatesymcolours", "zeb"};
    const std::set<std::string> refused = RefusedAlone(), menu = SystemMenuTools();
    for (const std::string& keyword : needValue) {
        SCOPED_TRACE(keyword);
        EXPECT_TRUE(menu.contains(keyword)) << "a menu item";
        EXPECT_TRUE(refused.contains(keyword)) << "the walks record it refused alone";
        ASSERT_TRUE(vn::shell::MenuValueQuestionOf(keyword).has_value());
        EXPECT_FALSE(vn::shell::MenuValueQuestionOf(keyword)->prompt.empty());
    }
    // "fz" alone is refused too ("Zoom: "" is not a number"); its walk gives a scale.
    EXPECT_TRUE(vn::shell::MenuValueQuestionOf("fz").has_value());
    EXPECT_FALSE(vn::shell::MenuValueQuestionOf("go2d").has_value()) << "an item that runs as it is";
    EXPECT_EQ(vn::shell::MenuLineWithValue("go3dview", " 7 "), "go3dview 7");
    EXPECT_FALSE(vn::shell::MenuLineWithValue("go3dview", "  ").has_value()) << "nothing given, nothing runs";
}

// View > 3D > Standard View... on screen: the box answered, the view turns;
// cancelled, nothing runs and no warning shows.
TEST(MenuValueQuestions, StandardViewAsksForTheViewOnScreen) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* window = p.ShowWindow(900, 700);
    ASSERT_NE(window, nullptr);
    QAction* standardView = window->findChild<QAction*>("go3dview");
    ASSERT_NE(standardView, nullptr);
    const auto direction = [&] { return p.program->CadWidget().View().Transform().View().direction; };

    struct Case {
        const char* typed; // empty: the box cancelled
        bool runs;
    };
    for (const Case& c : {Case{"", false}, Case{"7", true}}) {
        SCOPED_TRACE(c.typed);
        const auto before = direction();
        const vn::test::ModalAnswer box = vn::test::AnswerNext<frmGeneralView>([&](frmGeneralView& dialog) {
            if (!*c.typed) return dialog.findChild<QPushButton*>("btnCancel")->click();
            dialog.findChild<QLineEdit*>("txtReply")->setText(c.typed);
            dialog.findChild<QPushButton*>("btnGo")->click();
        });
        standardView->trigger();
        EXPECT_TRUE(box.Answered()) << "the item asks for the view";
        EXPECT_TRUE(p.warnings->texts.empty()) << p.warnings->texts.front();
        EXPECT_EQ(p.commandLog().find("go3dview") != std::string::npos, c.runs) << p.commandLog();
        EXPECT_EQ(direction() != before, c.runs);
    }
    EXPECT_EQ(p.alpha().CommandsFailed, 0);
    p.run("go3dview");
    EXPECT_EQ(p.alpha().CommandsFailed, 1) << "typed alone it is refused";
}

} // namespace
