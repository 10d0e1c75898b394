// The menu items built last, picked from the main window's menus on the
// offscreen screen: each opens or does what its keyword does. A "user" answers
// every prompt dialog by cancelling it (its labels are kept) and ends every
// pick the drawing waits for. Screenshots of the window and of the connection
// report are written beside the test output.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "shell/CompositionRoot.h"
#include "shell/HelpCommands.h"
#include "shell/VersionStamp.h"
#include "shell/ui/frmAlphaView.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using vn::test::StartedProgram;

namespace {

class MenuUser {
public:
    explicit MenuUser(cad::CADctrlWidget& cad) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &cad] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                for (QLabel* label : dialog->findChildren<QLabel*>()) prompts += label->text() + "\n";
                dialog->reject();
            }
            if (cad.View().Input().Waiting()) {
                ++picksEnded;
                cad.View().Input().EndInput();
            }
        });
        timer_.start(20);
    }
    QString prompts;
    int picksEnded = 0;

private:
    QTimer timer_;
};

// The menu bar's action of a tool.
QAction* MenuItem(frmAlphaView& window, const char* tool) {
    const QList<QAction*> actions = window.menuBar()->findChildren<QAction*>(tool);
    return actions.isEmpty() ? nullptr : actions.first();
}

QWidget* TopLevel(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == title) return widget;
    return nullptr;
}

TEST(MenuItemsOnScreen, EachItemOpensWhatItsKeywordDoes) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = *p.program->Window();
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<std::string> opened;
    p.program->Root().Help().open = [&opened](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    cad::CADctrlWidget& cad = p.program->CadWidget();
    bool closed = false;
    cad.Control().CREATEpoly({{0, 0}, {10, 10}}, "0", 1, "", closed, "");
    MenuUser user(cad);
    const auto pick = [&](const char* tool) {
        QApplication::processEvents(); // menus rebuilt after a layout change
        QAction* item = MenuItem(window, tool);
        if (!item) return ADD_FAILURE() << "no menu item " << tool;
        item->trigger();
        QApplication::processEvents();
    };
    const auto feedback = [&] { return p.alpha().Status().FeedBack(); };

    pick("purge");
    EXPECT_NE(feedback().find(" unused items purged"), std::string::npos) << feedback();
    pick("fr");
    pick("rc");
    EXPECT_TRUE(user.prompts.contains("Enter Feature to Remove")) << user.prompts.toStdString();
    EXPECT_TRUE(user.prompts.contains("Enter Feature to Dete CAD")) << user.prompts.toStdString();
    pick("ras");
    p.run("select ALL");
    pick("cadselectclr");
    EXPECT_EQ(cad.Control().Click().Count(), 0u);
    EXPECT_NE(feedback().find("Selection cleared: 1 entities deselected"), std::string::npos) << feedback();
    const bool annotated = vn::App().ProjectSettings.ModelSettings.bContAnno;
    pick("toolcontanno");
    EXPECT_NE(vn::App().ProjectSettings.ModelSettings.bContAnno, annotated);
    for (const char* tool : {"toolcontanno", "contanno"})
        EXPECT_EQ(p.alpha().Layout.findtool(tool)->ticked, !annotated) << tool;
    pick("textloop");
    EXPECT_GE(user.picksEnded, 1) << "the text loop waits for a click on a text";
    EXPECT_NE(feedback().find("Select Next Text String"), std::string::npos);
    pick("varbld");
    ASSERT_FALSE(p.messages.messages.empty());
    EXPECT_EQ(p.messages.messages.back().title, "Orlith Varnel");
    // The stamp is the one the project was last saved with: this one never was.
    EXPECT_EQ(p.messages.messages.back().prompt, "0");
    pick("helphelp");
    pick("helponline");
    EXPECT_EQ(opened,
              (std::vector<std::string>{vn::shell::HelpGuidePath(), "file://" + vn::shell::HelpGuidePath()}));
    pick("lm80");
    QApplication::processEvents();
    ASSERT_NE(window.Toolbar("barLM80"), nullptr);
    EXPECT_TRUE(window.Toolbar("barLM80")->isVisible());
    pick("vga");
    EXPECT_EQ(window.size(), QSize(640, 480));
    pick("size");
    EXPECT_EQ(window.size(), QSize(1024, 768));
    // Given nothing (no answer, no survey in the drawing, no text picked) these
    // fail saying what was missing; every other item ran.
    for (const char* failed : {"fr failed: No feature was given", "rc failed: No drawing handle was given",
                               "ras failed: The drawing holds no survey entities",
                               "textloop failed: Select Next Text String: nothing was picked"})
        EXPECT_NE(feedback().find(failed), std::string::npos) << failed << "\n" << feedback();
    EXPECT_EQ(p.alpha().CommandsFailed, 4) << feedback();

    pick("toolruler");
    QWidget* report = TopLevel("Connection Report");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->findChild<QTabWidget*>()->currentIndex(), 1);
    EXPECT_TRUE(report->findChild<QPushButton*>("btnPickReport")->isVisible());
    ASSERT_NE(report->focusWidget(), nullptr);
    EXPECT_EQ(report->focusWidget()->objectName(), "txtRef1b");
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-menu-items.png");
    report->grab().save(VN_TEST_OUTPUT_DIR "/VN51-connection-report.png");
    report->close();
}

} // namespace
