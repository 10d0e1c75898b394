// The "Construction Display" menu (Survey) of the started program: after the
// start the survey points are shown and ticked, the labels not; each toggle
// ticks or unticks its item as it switches its flag, in the layout and in the
// menu as the user opens it.
#include "ShellFixture.h"
#include "cad/ConstructionDisplay.h"
#include "cad/ui/CADctrlWidget.h"
#include "shell/frmAlpha.h"
#include "shell/ui/frmAlphaView.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using vn::test::StartedProgram;

namespace {

// The tools of the menu ticked, in menu order, as "name name ...".
std::string TickedTools(frmAlpha& alpha) {
    std::string ticked;
    for (const cad::ConstructionToggle& toggle : cad::kConstructionToggles)
        if (const vn::shell::Tool* tool = alpha.Layout.findtool(toggle.keyword); tool && tool->ticked)
            ticked += std::string(ticked.empty() ? "" : " ") + toggle.keyword;
    return ticked;
}

TEST(ConstructionTicks, TheMenuTicksFollowTheDisplayFromTheStart) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    cad::ConstructionDisplay& display = p.program->CAD().Construction();
    EXPECT_EQ(TickedTools(p.alpha()), "points");
    EXPECT_EQ(display.ConstructionFlags, 2) << "the points shown as the ticks say";
    struct Step {
        const char* command;
        const char* ticked;
        std::int16_t flags;
    } steps[] = {{"ids", "points ids", 2 + 4},
                 {"levels", "points ids levels", 2 + 4 + 8},
                 {"ids", "points levels", 2 + 8},
                 {"points", "levels", 8}};
    for (const Step& s : steps) {
        p.run(s.command);
        EXPECT_EQ(TickedTools(p.alpha()), s.ticked) << s.command;
        EXPECT_EQ(display.ConstructionFlags, s.flags) << s.command;
    }

    frmAlphaView& window = *p.program->Window();
    window.show();
    QApplication::processEvents(); // the menus rebuilt after the changes
    auto* menu = window.menuBar()->findChild<QMenu*>("subConstruction");
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    std::string checked;
    for (QAction* action : menu->actions())
        if (action->isChecked()) checked += action->objectName().toStdString() + " ";
    EXPECT_EQ(checked, "levels ");
}

} // namespace
