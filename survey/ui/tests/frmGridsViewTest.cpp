// The survey grid window: the grid font setting, the column menu, the layout
// in twips, tabs and copying.
#include "survey/ui/frmGridsView.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "survey/ui/OrlithGridView.h"
#include "survey/ui/usrTab.h"
#include "testsupport/TempAppFolder.h"

#include "core/NumberLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// A scratch settings folder with its system and user settings files.
struct ScratchSettings {
    ScratchSettings() {
        vn::App().strSystemIni = folder.root() + "/system.ini";
        vn::App().strUserIni = folder.root() + "/user.ini";
    }
    vn::test::TempAppFolder folder;
};

int gridsArgc = 1;
char gridsProgram[] = "vn_survey_ui_tests";
char* gridsArgv[] = {gridsProgram, nullptr};

TEST(GridsWindowTest, GridFontSettingBelowOneIsTheDefault) {
    ScratchSettings settings;
    const std::pair<const char*, float> cases[] = {{"", 8.25f}, {"0", 8.25f}, {"0.5", 8.25f}, {"11", 11.0f}};
    for (const auto& [setting, size] : cases) {
        VN5::VN5SetINI("Display", "GridFont", setting, VN5::SystemLevel);
        EXPECT_FLOAT_EQ(GridsWindow::GridFontSetting(), size) << setting;
    }
    frmLib library;
    frmGrids grids(library);
    GridsWindow::ResetGridFontSizes(grids);
    EXPECT_FLOAT_EQ(grids.gridRAW.VSFlexgrid().FontSize(), 11.0f);
    EXPECT_FLOAT_EQ(library.gridVis.FontSize(), 11.0f);
}

TEST(GridsWindowTest, ColumnMenuNamesUntitledColumnsAndTogglesVisibility) {
    OrlithGrid grid;
    grid.SetRows(2);
    grid.SetCols(4);
    grid.SetTextMatrix(0, 0, "ID");
    grid.SetTextMatrix(0, 1, "Handle");
    grid.Columns().SetHidden(1, true);
    const auto menu = GridsWindow::ColumnMenu(grid.VSFlexgrid());
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].caption, "ID");
    EXPECT_TRUE(menu[0].checked);
    EXPECT_FALSE(menu[1].checked);
    EXPECT_EQ(menu[3].caption, "Col3");
    GridsWindow::ToggleColumn(grid, 1);
    EXPECT_FALSE(grid.Columns().Hidden(1));
    GridsWindow::ToggleColumn(grid, 9); // out of range: nothing
}

// Twips. A band too low for the depends grid to exceed 1500 leaves the
// feature-depends grid where it was.
TEST(GridsWindowTest, LayoutSplitsTheDependsGridOnlyWhenItIsTallEnough) {
    GridsWindow::GridsLayout layout;
    layout.picTab.top = 330;
    GridsWindow::LayOut(6000, 6000, layout);
    EXPECT_EQ(layout.picTab, (GridsWindow::Box{0, 330, 5820, 5610}));
    EXPECT_EQ(layout.raw, (GridsWindow::Box{0, 100, 5640, 5250}));
    EXPECT_EQ(layout.features, layout.raw);
    EXPECT_EQ(layout.depends, (GridsWindow::Box{0, 100, 5640, 3750}));
    EXPECT_EQ(layout.featDepends, (GridsWindow::Box{0, 3850, 5640, 1500}));
    EXPECT_EQ(layout.checkBoxTop, 5350);

    const GridsWindow::Box kept = layout.featDepends;
    GridsWindow::LayOut(6000, 2000, layout); // depends grid 1250 high
    EXPECT_EQ(layout.depends.height, 1250);
    EXPECT_EQ(layout.featDepends, kept);
}

TEST(GridsWindowTest, PrintScaleAsksAndRefusesEmptyOrNonPositiveAnswers) {
    ScratchSettings settings;
    std::string answer;
    std::string offered;
    auto ask = [&](const std::string&, std::string& defaultText) {
        offered = defaultText;
        return answer;
    };
    std::vector<double> applied;
    auto apply = [&](double scale) { applied.push_back(scale); };
    for (const char* refused : {"", "0", "-5"}) {
        answer = refused;
        EXPECT_FALSE(GridsWindow::SetPrintScale(-1, 499.6, ask, apply)) << refused;
    }
    EXPECT_EQ(offered, "500");
    EXPECT_TRUE(applied.empty());
    answer = "250";
    EXPECT_TRUE(GridsWindow::SetPrintScale(-1, 500, ask, apply));
    EXPECT_TRUE(GridsWindow::SetPrintScale(1000, 250, ask, apply)); // given: no question
    EXPECT_EQ(applied, (std::vector<double>{250, 1000}));
    EXPECT_EQ(VN5::VN5GetINI("GENERAL", "PRINTSCALE"), "1000");
}

TEST(GridsWindowTest, TabsShowTheirGridsAndCopyTakesTheShownGrid) {
    QApplication app{gridsArgc, gridsArgv};
    vn::KeepNumbersInCForm(); // as the program does: numbers in the C form
    vn::test::TempAppFolder folder;
    frmLib library;
    frmGrids grids(library);
    grids.gridRAW.SetRows(2);
    grids.gridRAW.SetTextMatrix(1, 1, "STN1");
    grids.gridRAW.VSFlexgrid().Selection().Select(1, 1);
    frmGridsView view(grids);
    view.Form_Start();
    view.resize(400, 500);
    view.show();
    struct Case {
        int tab;
        bool raw, features, depends;
    };
    // Every tab that shows a grid is visible and captioned; the unused fourth one is hidden.
    const std::pair<int, std::string> captions[] = {{0, "Raw"}, {1, "Features"}, {2, "Depends"}, {3, ""}};
    for (const auto& [tab, caption] : captions) {
        EXPECT_EQ(view.Tabs().lblTab(tab)->text().toStdString(), caption) << tab;
        EXPECT_EQ(view.Tabs().lblTab(tab)->isVisible(), tab < 3) << tab;
    }
    for (const Case c :
         {Case{1, false, true, false}, Case{2, false, false, true}, Case{0, true, false, false}}) {
        view.Tabs().setITab(c.tab);
        EXPECT_EQ(view.RawView().isVisible(), c.raw) << c.tab;
        EXPECT_EQ(view.Grouped().isVisible(), c.raw) << c.tab;
        EXPECT_EQ(view.FeatureView().isVisible(), c.features) << c.tab;
        EXPECT_EQ(view.FeatDependsView().isVisible(), c.depends) << c.tab;
    }
    view.Copy();
    EXPECT_EQ(grids.gridRAW.Screen().LastCopy(), "STN1");

    QMenu* menu = view.ColumnMenu(view.FeatureView());
    ASSERT_EQ(menu->actions().size(), grids.gridFeat.Cols());
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "ID");
    EXPECT_FALSE(menu->actions()[1]->isChecked()); // Handle hidden
    menu->actions()[1]->trigger();
    EXPECT_FALSE(grids.gridFeat.Columns().Hidden(1));
}

} // namespace
