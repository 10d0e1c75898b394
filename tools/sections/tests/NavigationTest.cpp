// Moving through the chainages: the scroll bar snapping onto listed chainages,
// rows of the list picked, the fly-through and closing the sections.
#include "SectionsFixture.h"

#include <string>
#include <vector>

namespace vn::sections::test {
namespace {

class NavigationTest : public SectionsTest {
protected:
    // Cross sections every 10 along a north line of length 40: 0, 10, 20, 30, 40.
    void SetUp() override {
        SetUpOn({{0, 0}, {0, 40}}, 1);
        sections.Start();
        ASSERT_EQ(Listed(), (std::vector<double>{0, 10, 20, 30, 40}));
    }
    std::vector<double> Listed() const {
        std::vector<double> out;
        for (int r = 1; r < sections.grdXSChainage.Rows(); ++r)
            out.push_back(sections.navigation.RowChainage(r));
        return out;
    }
    double CurrentRowChainage() const {
        return sections.navigation.RowChainage(sections.navigation.chainageRow);
    }
};

struct ScrollCase {
    const char* name;
    double from;             // the listed chainage picked first
    std::vector<int> values; // scroll values set in turn
    double shown;            // the chainage on show at the end
    double currentRow;       // the listed chainage of the current row
    int scroll;              // the scroll value at the end
};

TEST_F(NavigationTest, ScrollBarShowsWholeChainagesAndSnapsOntoListedOnes) {
    const ScrollCase cases[] = {
        {"between two rows", 10, {11}, 11, 10, 11},
        {"reaching the next row", 10, {11, 20}, 20, 20, 20},
        {"a large change past the next row moves one row", 10, {35}, 20, 20, 20},
        {"a jump back moves one row", 30, {5}, 20, 20, 20},
        {"forward on the last row shows it again", 40, {41}, 40, 40, 40},
        {"back between rows", 10, {11, 12, 13, 14, 15, 14}, 14, 10, 14},
        {"back past the current row snaps onto it", 10, {15, 9}, 10, 10, 10},
        {"back before the first row", 0, {0}, 0, 0, 0},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sections.navigation.GotoChainage(c.from));
        for (int v : c.values) sections.navigation.SetScrollValue(v);
        EXPECT_EQ(sections.settings.dChainage, c.shown);
        EXPECT_EQ(CurrentRowChainage(), c.currentRow);
        EXPECT_EQ(sections.navigation.scroll.value, c.scroll);
        EXPECT_TRUE(sections.bReady);
    }
}

TEST_F(NavigationTest, PickingAListedChainageBetweenWholeNumbersShowsTheScrollValue) {
    sections.controls.txtAddCh = "12.5";
    sections.btnAddXSCh_Click();
    ASSERT_EQ(Listed(), (std::vector<double>{0, 10, 12.5, 20, 30, 40}));
    ASSERT_TRUE(sections.navigation.GotoChainage(12.5));
    // The scroll value 12 (12.5 to even) shows 12 and makes row 10 current.
    EXPECT_EQ(sections.navigation.scroll.value, 12);
    EXPECT_EQ(sections.settings.dChainage, 12);
    EXPECT_EQ(CurrentRowChainage(), 10);

    // Scroll value already 12: picking 12.5 again draws nothing.
    const int redraws = sections.redraws;
    ASSERT_TRUE(sections.navigation.GotoChainage(12.5));
    EXPECT_EQ(sections.redraws, redraws);
    EXPECT_FALSE(sections.navigation.GotoChainage(13)) << "not listed";
}

TEST_F(NavigationTest, FalseChainageIsTakenOffAPickedChainage) {
    sections.controls.txtFalseCh = "1000";
    sections.txtFalseCh_LostFocus();
    EXPECT_FALSE(sections.navigation.GotoChainage(20));
    ASSERT_TRUE(sections.navigation.GotoChainage(1020));
    EXPECT_EQ(sections.settings.dChainage, 20);
}

TEST_F(NavigationTest, ScrollChangesAreIgnoredWhileTheListIsNotReady) {
    sections.bReady = false;
    sections.navigation.SetScrollValue(20);
    EXPECT_EQ(sections.settings.dChainage, 0);
    EXPECT_EQ(sections.navigation.scroll.value, 20)
        << "the bar moves; the section follows at the next change";
}

TEST_F(NavigationTest, FlyThroughShowsEveryWholeChainageAndStepsTenWhenARedrawIsSlow) {
    std::vector<double> shown;
    std::vector<std::string> captions;
    double clock = 0;
    bool slow = false;
    sections.Services().clockSeconds = [&] { return clock; };
    sections.Services().sectionShown = [&] {
        shown.push_back(sections.settings.dChainage);
        clock += slow ? 1.5 : 0.01;
    };
    sections.Services().flyCaption = [&](const std::string& caption) { captions.push_back(caption); };
    int waits = 0;
    sections.Services().waitSeconds = [&](double seconds) {
        EXPECT_EQ(seconds, 0.5);
        ++waits;
    };

    sections.navigation.btnFly_Click();
    EXPECT_FALSE(sections.navigation.bFlying);
    EXPECT_EQ(captions, (std::vector<std::string>{"Stop", "Fly"}));
    // From 0 to the scroll maximum 41 (40 + 1): 0 is on show already, then 1 to 40.
    ASSERT_EQ(shown.size(), 40u);
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown.back(), 40);
    EXPECT_EQ(waits, 41);

    shown.clear();
    slow = true;
    sections.navigation.GotoChainage(0);
    shown.clear();
    sections.navigation.btnFly_Click();
    // 0 needs no redraw; 1 is slow, so the values run 11, 21, 31 (each snapping
    // onto the listed chainage it passed) and stop at the maximum 41.
    EXPECT_EQ(shown, (std::vector<double>{1, 10, 20, 30})) << "ten a step after a slow redraw";
}

TEST_F(NavigationTest, StopEndsTheFlyThroughAtItsNextCheck) {
    int steps = 0;
    sections.Services().doEvents = [&] {
        if (++steps == 3) sections.navigation.btnFly_Click(); // the user presses "Stop"
    };
    sections.navigation.btnFly_Click();
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(sections.navigation.bFlying);
    EXPECT_EQ(sections.settings.dChainage, 2);
}

TEST_F(NavigationTest, CloseRemovesThePlanMarksAndHidesTheBand) {
    bool hidden = false;
    sections.Services().hideSectionsPane = [&] { hidden = true; };
    sections.navigation.GotoChainage(10);
    sections.btnOK_Click();
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(sections.bActive);
    EXPECT_EQ(plan.Model().entities.Count(), 1u) << "only the user's own line is left";
}

} // namespace
} // namespace vn::sections::test
