// The polyline node editor on the drawing view on screen (offscreen, synthetic
// keys and typed points): the space bar during a pick switches the mode, as
// the menu item "CAD Polyedit" starts it without a mode word.
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "testsupport/PickAnswers.h"
#include "testsupport/RecordingShellServices.h"
#include "tools/sections/SectionCommands.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace vn::sections::test {
namespace {

TEST(PolyEditOnScreenTest, SpaceBarSwitchesTheModesAndTheLastOneEdits) {
    ResetAppState();
    vn::test::RecordingShellServices shell;
    App().pShell = &shell;
    cad::CADctrlWidget cad;
    cad.resize(800, 600);
    cad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cad));
    bool closed = false;
    const std::string handle =
        cad.Control().CREATEpoly({{0, 0}, {100, 0}, {100, 100}}, "0", 1, "", closed, "");
    CommandKeywordTable table;
    RegisterSectionCommands(table, cad.Control());

    CadInputPort& input = cad.Control(); // typed points, as the command line passes them
    vn::test::PickAnswers driver(cad.View().Input());
    QWidget* view = &cad.View();
    auto key = [view](Qt::Key k) { return [view, k] { QTest::keyClick(view, k); }; };
    driver.Then([&] { input.commandline("50,0"); });             // "Click on Line"
    for (int i = 0; i < 4; ++i) driver.Then(key(Qt::Key_Space)); // "Click on Node", four times
    driver.Then([&] { input.commandline("100,99.95"); });        // deletes the last node
    driver.Then(key(Qt::Key_Escape));
    table.Find("polyedit")->run("");
    EXPECT_TRUE(driver.Done());

    std::vector<std::string> modes;
    for (const std::string& line : shell.feedback)
        if (line.rfind("Click", 0) != 0 && (line.find(" Node") != std::string::npos || line == "Move Line"))
            modes.push_back(line);
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    EXPECT_EQ(modes, (std::vector<std::string>{"Move Node", "Insert Node", "Move Line", "Append Node",
                                               "Delete Node"}));
    auto* poly = cadengine::As<cadengine::PolylineEntity>(cad.Control().Drawing().FindByHandle(handle));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->vertices.size(), 2u) << "the node at 100,100 deleted";
    EXPECT_NE(std::find(shell.feedback.begin(), shell.feedback.end(), "Polyline nodes edited: 1"),
              shell.feedback.end());
    App().pShell = nullptr;
    ResetAppState();
}

} // namespace
} // namespace vn::sections::test
