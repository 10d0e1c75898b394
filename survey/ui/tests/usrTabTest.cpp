#include "survey/ui/usrTab.h"
#include "core/VnError.h"
#include "testsupport/RecordingFakes.h"

#include "core/NumberLocale.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

TEST(TabStrip, SelectsShowsAndHidesTabs) {
    int argc = 1;
    char name[] = "tabs";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    vn::KeepNumbersInCForm(); // as the program does: numbers in the C form
    vn::test::RecordingProgramLog programLog;
    usrTab tabs;
    tabs.show();
    std::vector<int> clicks;
    tabs.Click = [&](int& index) { clicks.push_back(index); };
    tabs.Setcaption(0, "Raw");
    tabs.Setcaption(1, "Features");
    tabs.Setcaption(2, "");
    tabs.Setcaption(3, "");
    EXPECT_TRUE(tabs.lblTab(1)->isVisible());
    EXPECT_FALSE(tabs.lblTab(2)->isVisible());
    tabs.setITab(0);
    tabs.setITab(0);
    QTest::mouseClick(tabs.lblTab(1), Qt::LeftButton);
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 1})) << "setting the selected tab again raises Click";
    EXPECT_EQ(tabs.iTab(), 1);
    EXPECT_EQ(tabs.lblTab(1)->styleSheet(), "background-color: rgb(255, 255, 255);");
    EXPECT_EQ(tabs.lblTab(0)->styleSheet(), "background-color: rgb(238, 238, 238);");
    const QRect label = tabs.lblTab(1)->geometry();
    EXPECT_EQ(tabs.Line1(),
              QLine(label.x() + 1, tabs.height() - 1, label.x() + label.width() - 2, tabs.height() - 1));
    EXPECT_EQ(tabs.Line2().x2(), tabs.width());
    tabs.Setcaption(2, "Depends");
    EXPECT_TRUE(tabs.lblTab(2)->isVisible());
    EXPECT_THROW(tabs.Setcaption(4, "x"), vn::VnError);
    EXPECT_EQ(tabs.lblTab(1)->x() - tabs.lblTab(0)->x(), tabs.lblTab(0)->width() + 4) << "60 twips apart";
}
