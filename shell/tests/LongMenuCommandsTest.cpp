// Long commands started from their menu items as the user starts them: the
// item clicked in its opened menu, with a rebuild of the menus and toolbars
// waiting. The command takes its turns (the window paints, timers fire) while
// the menu's own mouse handler has not returned; no menu or toolbar may be
// deleted under it. The sanitizer build reports a menu used after it was freed.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/Messages.h"
#include "platform/cadengine/ui/InteractiveInput.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/PickAnswers.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

using vn::test::StartedProgram;

// What the user does while a command waits, once each window or pick waits:
// a file dialog takes the next path, another dialog takes its OK (Enter) or
// Esc, a pick takes the next point, and a pick after the last point is ended.
class WaitingUser {
public:
    explicit WaitingUser(cad::CADctrlWidget& cad)
        : input_(cad.View().Input()), picks_(input_, [this] { input_.EndInput(); }) {}
    void Pick(cadengine::Point3 point) {
        picks_.Then([this, point] { input_.SupplyPoint(point); });
    }
    bool EveryPointTaken() const { return picks_.Done(); }
    std::deque<std::string> paths;
    bool enterDialogs = true;
    int dialogs = 0;

private:
    void Answer(QDialog& dialog) {
        ++dialogs;
        if (auto* files = qobject_cast<QFileDialog*>(&dialog); files && !paths.empty()) {
            files->selectFile(QString::fromStdString(paths.front()));
            paths.pop_front();
            QMetaObject::invokeMethod(files, "accept");
        } else if (QPushButton* go = dialog.findChild<QPushButton*>("btnGo"); go && enterDialogs) {
            go->click(); // the input box's OK
        } else {
            QTest::keyClick(&dialog, enterDialogs ? Qt::Key_Return : Qt::Key_Escape);
        }
    }
    cadengine::InteractiveInput& input_;
    vn::test::PickAnswers picks_;
    vn::test::ModalAnswer dialogs_ =
        vn::test::AnswerEvery<QDialog>([this](QDialog& dialog) { Answer(dialog); });
};

// The menu item of a tool, clicked in its own menu opened on the screen, with
// a rebuild of the bars waiting (as a change of the undo tools' states leaves one).
void ClickMenuItem(frmAlphaView& window, const char* tool) {
    QAction* item = window.menuBar()->findChild<QAction*>(tool);
    ASSERT_NE(item, nullptr) << tool;
    auto* menu = qobject_cast<QMenu*>(item->parent());
    ASSERT_NE(menu, nullptr) << tool;
    menu->popup(window.mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << tool;
    item = menu->findChild<QAction*>(tool); // a submenu fills itself anew as it opens
    ASSERT_NE(item, nullptr) << tool;
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    window.ScheduleRebuild();
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
}

std::string DayFile(StartedProgram& p, const char* name) {
    const std::string target = p.folder.root() + "/" + name;
    std::filesystem::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/day/" + name, target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

TEST(LongMenuCommands, RunFromTheirMenusWhileTheBarsWaitToBeRebuilt) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* window = p.ShowWindow(1024, 700);
    ASSERT_NE(window, nullptr);
    // The morning's project, made headless as the day makes it, opened on screen.
    DayFile(p, "control.stn");
    DayFile(p, "site.gsi");
    const vn::test::ProgramRun morning = vn::test::RunScenario(p.folder, "day/import");
    ASSERT_EQ(morning.status, 0) << morning.output << morning.errors;
    p.run("open " + p.folder.root() + "/Day.VN5");
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    WaitingUser user(p.program->CadWidget());

    struct Case {
        const char* tool;
        std::deque<cadengine::Point3> picks;
        std::string path; // the file dialog's answer
        bool enter;       // Enter, else Esc, in other dialogs
        const char* said; // in the feedback afterwards
        bool changes;     // counted as a change; an export changes nothing of the project
    };
    const std::string dgn = p.folder.root() + "/Day.dgn";
    const Case cases[] = {
        {"tri", {}, "", true, "Crossing Breaklines", true},
        {"xsect", {{5010.0, 8015.0, 0.0}, {5110.0, 8095.0, 0.0}}, "", true, "", true},
        {"vol", {}, "", true, "Volume to ", true},
        {"exportdgn", {}, dgn, true, "", false},
        {"exportgenio", {}, "", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        for (const cadengine::Point3& point : c.picks) user.Pick(point);
        user.paths = c.path.empty() ? std::deque<std::string>{} : std::deque<std::string>{c.path};
        user.enterDialogs = c.enter;
        QApplication::processEvents();
        QPointer<QAction> item = window->menuBar()->findChild<QAction*>(c.tool);
        const auto ranBefore = p.alpha().iTotalCommandsRun;
        const int dialogsBefore = user.dialogs;
        ClickMenuItem(*window, c.tool);
        if (c.changes)
            EXPECT_GT(p.alpha().iTotalCommandsRun, ranBefore) << "the command ran";
        else
            EXPECT_GT(user.dialogs, dialogsBefore) << "the export ran and asked for its file";
        EXPECT_EQ(p.alpha().CommandDepth, 0);
        const std::string& said = p.alpha().Status().FeedBack();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_TRUE(user.EveryPointTaken()) << "every pick was taken";
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(item.isNull()) << "the bars were rebuilt once the command had ended";
        EXPECT_NE(window->Menu("mnuFile"), nullptr);
    }
    EXPECT_TRUE(std::filesystem::exists(dgn));
    EXPECT_GE(user.dialogs, 2);
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-long-menu-commands.png");
}

} // namespace
