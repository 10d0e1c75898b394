// The side-bar palette: where "sidebar.txt" puts its entries, the accordion of
// tabs, pinning, and a click on a link; on screen it is photographed.
#include "platform/profile/FileContents.h"
#include "shell/Resources.h"
#include "shell/frmEditTools.h"
#include "shell/ui/frmEditToolsView.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using vn::test::TempAppFolder;

// Renders each entry as caption@left,top, with "hidden" and "heading" put in front where they
// apply, so one string comparison checks order, place and kind together. An empty cell still
// appears, as a hidden entry captioned "-".
std::string Places(const std::vector<SidebarLink>& links) {
    std::string text;
    for (const SidebarLink& link : links)
        text += (link.visible ? "" : "hidden ") + std::string(link.heading ? "heading " : "") + link.caption +
                "@" + std::to_string(link.left) + "," + std::to_string(link.top) + ";";
    return text;
}

// A band of a fixed client size that records what is done to it.
struct FakeBand {
    bool floating = false, visible = true;
    std::vector<std::string> calls;
    // The callbacks capture this, so the FakeBand has to stay alive and at the same address for as
    // long as a palette calls them.
    SidebarBand Band() {
        SidebarBand band;
        band.exists = [] { return true; };
        band.clientWidth = [] { return 4800; };
        band.clientHeight = [] { return 9000; };
        band.floating = [this] { return floating; };
        band.visible = [this] { return visible; };
        // The coordinates are recorded only for a floating band; docking leaves just "dock",
        // whatever left and top are passed.
        band.place = [this](bool docked, int left, int top) {
            floating = !docked;
            calls.push_back(docked ? "dock" : "float " + std::to_string(left) + "," + std::to_string(top));
        };
        band.hide = [this] {
            visible = false;
            calls.push_back("hide");
        };
        band.show = [this] {
            visible = true;
            calls.push_back("show");
        };
        band.widenGrids = [this] { calls.push_back("widen grids"); };
        return band;
    }
};

TEST(Sidebar, EntriesFillTwoColumnsWithHeadingsAndEmptyCells) {
    struct Case {
        const char* name;
        const char* file;
        const char* placed;
    };
    // Rows are 300 apart (60, then 360). Links stand at 90 on the left and 2290 on the right,
    // headings at 30. In the second case the heading cannot share the row of Import, so it drops
    // to 360, and Find beside it lands at 2230, which is the heading's 30 plus 2200.
    const Case cases[] = {
        {"heading, empty cell, two links", "Survey\n Points,-\n -,x\n Import,import\n Find,find\n",
         "heading Points@30,60;hidden -@2290,60;Import@90,360;Find@2290,360;"},
        {"a heading after a left link moves down", "Survey\n Import,import\n Points,-\n Find,find\n",
         "Import@90,60;heading Points@30,360;Find@2230,360;"},
        {"an empty line keeps the section open, a line without a blank closes it",
         "Survey\n A,a\n\n B,b\nCAD\n C,c\n", "A@90,60;B@2290,60;"},
        {"a --- line ends the file", "Survey   \n A,a,ignored\n---\nSurvey\n B,b\n", "A@90,60;"},
        {"a section twice gives both runs", "Survey\n A,a\nCAD\n X,x\nSurvey\n B,b\n", "A@90,60;B@2290,60;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Places(frmEditTools::LoadSidebarTab(c.file, "Survey")), c.placed) << c.name;
    // The tag ends at the second comma, so a third field never reaches the command.
    EXPECT_EQ(frmEditTools::LoadSidebarTab("Survey\n A,a,ignored\n", "Survey")[0].tag, "a");
}

TEST(Sidebar, AFileWithoutItsEndLineIsReadWholeAndLogged) {
    TempAppFolder tmp;
    vn::test::RecordingProgramLog log;
    const std::string file = tmp.write("sidebar.txt", "CAD\n Line,line\n Arc,arc\n");
    frmEditTools palette;
    palette.Form_Load(file);
    EXPECT_EQ(palette.tabs[1].links.size(), 2u);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, file + " line 3: the file has no \"---\" end line; read to its end");
}

TEST(Sidebar, SelectedTabSplitsTheHeadersBetweenTopAndBottom) {
    FakeBand fake;
    frmEditTools palette;
    palette.band = fake.Band();
    palette.picTab_Click(1); // "CAD"
    // Stacked headers overlap by one pixel, so each lies a pixel less than a full header height
    // from the next.
    const int step = frmEditTools::kHeaderHeight - frmEditTools::kTwipsPerPixel;
    EXPECT_EQ(palette.tabs[0].headerTop, 210);
    EXPECT_EQ(palette.tabs[1].headerTop, 210 + step);
    // Headers up to the selected one stack down from 210; those after it stack up from the bottom.
    // Of the three below "CAD", tab 2 is therefore three steps above 9000 - 200 and tab 4 one
    // step.
    EXPECT_EQ(palette.tabs[2].headerTop, 9000 - 200 - 3 * step);
    EXPECT_EQ(palette.tabs[4].headerTop, 9000 - 200 - step);
    EXPECT_TRUE(palette.tabs[1].pageVisible);
    EXPECT_FALSE(palette.tabs[0].pageVisible);
    EXPECT_EQ(palette.tabs[1].pageTop, 210 + step + frmEditTools::kHeaderHeight);
    // The open page fills exactly the gap between its own header and the next tab's.
    EXPECT_EQ(palette.tabs[1].pageHeight, palette.tabs[2].headerTop - palette.tabs[1].pageTop);
    EXPECT_EQ(palette.currentTab, 1);
}

TEST(Sidebar, ALinkHidesAFloatingPaletteBeforeItsCommandRuns) {
    FakeBand fake;
    frmEditTools palette;
    palette.band = fake.Band();
    std::vector<std::string> run;
    // Visibility is read at the moment the command runs, so the suffix proves the order: hiding
    // the band after the command would record "(shown)" for the second click.
    palette.runCommand = [&](const std::string& line) {
        run.push_back(line + (fake.visible ? " (shown)" : " (hidden)"));
    };
    palette.tabs[0].links = frmEditTools::LoadSidebarTab("Survey\n Find,find\n", "Survey");
    palette.LinkClicked(0, 0); // docked: stays
    palette.PinDown(false);
    EXPECT_TRUE(palette.dockPinVisible && !palette.floatPinVisible);
    palette.LinkClicked(0, 0); // floating: hidden first
    EXPECT_EQ(run, (std::vector<std::string>{"find  (shown)", "find  (hidden)"}));
    palette.ToggleEditToolsBar(true); // hidden and floating: placed, shown, then docked
    // PinDown gives the first float and the second click the hide; the remaining four calls come
    // from the toggle, which places the band before showing it and docks it last. The docked click
    // records nothing.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"float 500,3000", "hide", "float 600,3000", "show",
                                                    "dock", "widen grids"}));
    EXPECT_TRUE(!palette.dockPinVisible && palette.floatPinVisible);
}

TEST(Sidebar, TheShippedFileOnScreen) {
    frmEditTools palette;
    FakeBand fake;
    palette.band = fake.Band();
    std::vector<std::string> run;
    palette.runCommand = [&](const std::string& line) { run.push_back(line); };
    frmEditToolsView view(palette);
    // The band's sizes are in twips, 15 to the pixel, so the view becomes 320 by 600 pixels.
    view.resize(4800 / 15, 9000 / 15);
    palette.Form_Load(vn::shell::ResourcesFolder() + "/sidebar.txt");
    for (const SidebarTab& tab : palette.tabs) EXPECT_GT(tab.links.size(), 3u) << tab.caption;
    // The view was built before Form_Load filled the tabs, so it has to be refilled before its
    // labels can be looked up.
    view.Refill();
    view.show();
    view.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/frmEditTools.png");
    QLabel* import = view.Link(0, 1);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->text(), "Import Survey");
    palette.LinkClicked(0, 1);
    // The command line is the tag followed by a blank, even when no arguments follow.
    EXPECT_EQ(run, std::vector<std::string>{"import "});
}

} // namespace
