// The main window on the offscreen screen as a user meets it: the keyboard
// after a choice in the layer box, the pointer over the drawing, the command
// line after a menu or toolbar command and while a pick waits, the menus after
// a rebuild, and the drawing
// and its buttons at small window sizes. Screenshots go beside the output.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/CommandKeywordTable.h"
#include "core/hosts/CadInputPort.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/ui/CadView.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmStatusView.h"
#include "survey/ui/usrText.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/PickAnswers.h"
#include "testsupport/UnlistedCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

using vn::test::StartedProgram;

namespace {

class OnScreen : public testing::Test {
protected:
    void Show(int width, int height) {
        window.resize(width, height);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(p.CommandLineFocused()) << "the start-up's timer did not focus the command line";
    }
    QLineEdit* CommandLine() { return p.program->StatusPane()->utxtStatus().txtbox(); }
    cadengine::CadView& Drawing() { return p.program->CadWidget().View(); }

    StartedProgram p{true};
    frmAlphaView& window = *p.program->Window();
};

// After a choice in the layer box the keys reach the drawing: "-" zooms out
// and does not go into the box.
TEST_F(OnScreen, LayerBoxChoiceHandsTheKeysBackToTheDrawing) {
    Show(1024, 700);
    auto* box = window.findChild<QComboBox*>("toolLayers");
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), 0);
    box->setFocus();
    const QString chosen = box->itemText(0);
    box->setCurrentIndex(0);
    emit box->textActivated(chosen); // as a choice from the list ends
    QApplication::processEvents();
    const double size = Drawing().ViewSize();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, {}, -1);
    EXPECT_EQ(box->currentText(), chosen);
    EXPECT_DOUBLE_EQ(Drawing().ViewSize(), size * 2) << "the drawing zoomed out";
}

// The pointer over the drawing gives it the keys, unless text is being typed.
TEST_F(OnScreen, PointerOverTheDrawingTakesTheKeysUnlessTextIsTyped) {
    Show(1024, 700);
    QToolBar* bar = window.Toolbar("barMain");
    ASSERT_NE(bar, nullptr);
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setFocus();
    ASSERT_TRUE(bar->hasFocus());
    const QPointF inside(Drawing().width() / 2.0, Drawing().height() / 2.0);
    QEnterEvent enter(inside, Drawing().mapToGlobal(inside), Drawing().mapToGlobal(inside));
    QApplication::sendEvent(&Drawing(), &enter);
    EXPECT_TRUE(Drawing().hasFocus());
    CommandLine()->setFocus();
    QApplication::sendEvent(&Drawing(), &enter);
    EXPECT_TRUE(CommandLine()->hasFocus()) << "the command line keeps what is typed";
}

// After a command from a menu or a toolbar the command line is empty: a
// keyword typed after clicks in the layer box, the drawing and the line runs
// alone ("saveas" left in the line would have saved the project under that word).
TEST_F(OnScreen, KeywordTypedAfterAMenuOrToolbarCommandRunsAlone) {
    Show(1024, 700);
    // The bars are rebuilt after each command: their items are found anew.
    const std::function<QAction*()> items[] = {
        [&] { return window.Menu("mnuFile")->findChild<QAction*>("saveas"); },
        [&] {
            for (QToolBar* bar : window.findChildren<QToolBar*>())
                for (QAction* action : bar->actions())
                    if (action->objectName() == "zi" && action->isVisible()) return action;
            return static_cast<QAction*>(nullptr);
        },
    };
    const vn::test::ModalAnswer cancelDialogs = // the Save As dialog cancelled
        vn::test::AnswerEvery<QDialog>([](QDialog& dialog) { dialog.reject(); });
    std::vector<std::string> ran;
    vn::test::RegisterUnlisted(p.alpha().Keywords(), "typedword", vn::UndoClass::NoUndo,
                               [&](const std::string& argument) { ran.push_back("typedword " + argument); });
    auto* layers = window.findChild<QComboBox*>("toolLayers");
    ASSERT_NE(layers, nullptr);
    const std::string project = vn::App().strProjectFile;
    for (const auto& find : items) {
        QApplication::processEvents();
        QAction* item = find();
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(item->objectName().toStdString());
        ran.clear();
        item->trigger();
        QApplication::processEvents();
        EXPECT_EQ(CommandLine()->text(), "") << "the line is empty for the next command";
        QTest::mouseClick(layers, Qt::LeftButton);
        QTest::mouseClick(&Drawing(), Qt::LeftButton, {}, QPoint(200, 200));
        QTest::mouseClick(CommandLine(), Qt::LeftButton, {}, QPoint(150, 5));
        QTest::keyClicks(CommandLine(), "typedword");
        QTest::keyClick(CommandLine(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(ran, std::vector<std::string>{"typedword "});
        EXPECT_EQ(vn::App().strProjectFile, project);
        EXPECT_EQ(CommandLine()->text(), "");
    }
}

// A pick started by a typed command takes typed coordinates: what is typed
// while it waits goes to the line at once, and Enter hands it to the pick
// (held until the command ended, the keys never reached it).
TEST_F(OnScreen, PickStartedByATypedCommandTakesTypedCoordinates) {
    Show(1024, 700);
    std::vector<double> picked;
    bool answered = false;
    vn::test::RegisterUnlisted(p.alpha().Keywords(), "pickone", vn::UndoClass::NoUndo,
                               [&](const std::string&) {
                                   CadInputPort& input = p.program->CadWidget().Control();
                                   answered = input.getPoint(picked, "Pick a point");
                               });
    CommandLine()->setFocus();
    QTest::keyClicks(CommandLine(), "pickone");
    vn::test::PickAnswers typist(
        p.program->CadWidget().View().Input()); // types the point once the pick waits
    typist.Then([&] {
        QTest::keyClicks(CommandLine(), "5010,8015");
        QTest::keyClick(CommandLine(), Qt::Key_Return);
    });
    QTest::keyClick(CommandLine(), Qt::Key_Return); // returns once the pick is answered
    EXPECT_TRUE(typist.Done());
    EXPECT_TRUE(answered) << p.alpha().Status().FeedBack();
    ASSERT_GE(picked.size(), 2u);
    EXPECT_DOUBLE_EQ(picked[0], 5010.0);
    EXPECT_DOUBLE_EQ(picked[1], 8015.0);
    EXPECT_EQ(CommandLine()->text(), "");
}

// What is typed for a prompt or a pick answers it and is no command: the next
// pick offers no earlier point, a single blank brings back the command, and
// the last-command menu lists the command alone.
TEST_F(OnScreen, AnswersTypedForPromptsAndPicksStayOutOfTheCommandHistory) {
    Show(1024, 700);
    int points = 0;
    vn::test::RegisterUnlisted(p.alpha().Keywords(), "placetwo", vn::UndoClass::NoUndo,
                               [&](const std::string&) {
                                   std::string level;
                                   if (!p.alpha().Status().UserResponce("Level", level)) return;
                                   CadInputPort& input = p.program->CadWidget().Control();
                                   for (int i = 0; i < 2; ++i) {
                                       std::vector<double> point;
                                       if (input.getPoint(point, "Pick a point")) ++points;
                                   }
                               });
    const char* const typed[] = {"5010,8015", "5090,8090"};
    std::vector<std::string> pickLines; // the line as each pick began
    // The level typed once its prompt waits.
    vn::test::PromptAnswers prompts(p.alpha().Status());
    prompts.Then([&](const std::string& prompt) {
        EXPECT_EQ(prompt, "Level");
        QTest::keyClicks(CommandLine(), "43.5");
        QTest::keyClick(CommandLine(), Qt::Key_Return);
    });
    vn::test::PickAnswers picks(p.program->CadWidget().View().Input());
    for (const char* point : typed)
        picks.Then([&, point] {
            const QString line = CommandLine()->text();
            pickLines.push_back((line + " [" + CommandLine()->selectedText() + "]").toStdString());
            QTest::keyClicks(CommandLine(), point);
            QTest::keyClick(CommandLine(), Qt::Key_Return);
        });
    CommandLine()->setFocus();
    std::vector<std::string> menuBefore; // a full menu: each command one item
    for (int i = 0; i < RecentCommandsMenu::kItems; ++i) {
        const std::string word = "earlier" + std::to_string(i);
        p.alpha().Keywords().Register(word, [](const std::string&) {});
        QTest::keyClicks(CommandLine(), QString::fromStdString(word));
        QTest::keyClick(CommandLine(), Qt::Key_Return);
        menuBefore.insert(menuBefore.begin(), word);
    }
    QTest::keyClicks(CommandLine(), "placetwo");
    QTest::keyClick(CommandLine(), Qt::Key_Return); // returns once both picks are answered
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(points, 2) << p.alpha().Status().FeedBack();
    EXPECT_EQ(pickLines, (std::vector<std::string>{"XYZ: []", "XYZ: []"})) << "no earlier point offered";
    EXPECT_EQ(CommandLine()->text(), "");

    QTest::keyClicks(CommandLine(), " ");
    EXPECT_EQ(CommandLine()->text().toStdString(), "placetwo") << "a blank brings back the command";
    CommandLine()->clear();
    std::vector<std::string> menu;
    for (int i = 0; i < RecentCommandsMenu::kItems; ++i) menu.push_back(p.alpha().LastCommands.Caption(i));
    menuBefore.insert(menuBefore.begin(), "placetwo");
    menuBefore.pop_back();
    EXPECT_EQ(menu, menuBefore) << "the command first, the earlier ones after it, no answer";
}

// A line a pane's button or a last-command item runs is run as given, after
// any typing: the history's longer line that begins with it ("rowedit 12" for
// "rowedit 1", "seclineclose" for "secline") is never run in its place.
TEST_F(OnScreen, LineRunByAButtonOrALastCommandRunsAsGiven) {
    Show(1024, 700);
    std::vector<std::string> ran;
    for (const char* keyword : {"rowedit", "secline", "seclineclose"})
        p.alpha().Keywords().Register(keyword, [&ran, keyword](const std::string& argument) {
            ran.push_back(std::string(keyword) + "(" + argument + ")");
        });
    CommandLine()->setFocus();
    for (const char* line : {"rowedit 12", "secline", "seclineclose"}) {
        QTest::keyClicks(CommandLine(), line);
        QTest::keyClick(CommandLine(), Qt::Key_Return);
    }
    ASSERT_EQ(ran.size(), 3u);
    ran.clear();
    p.alpha().RunCommand("rowedit 1"); // as the road editor's buttons run their row
    int secline = -1;
    for (int i = 0; i < RecentCommandsMenu::kItems; ++i)
        if (p.alpha().LastCommands.Caption(i) == "secline") secline = i;
    ASSERT_GE(secline, 0);
    p.alpha().mnuLastCommand_Click(secline);
    EXPECT_EQ(ran, (std::vector<std::string>{"rowedit(1)", "secline()"}));
    EXPECT_EQ(CommandLine()->text().toStdString(), "");
}

// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) in the command line undo and redo the
// last command as the Edit menu does while the line holds nothing typed; with
// text typed they undo the typing instead.
TEST_F(OnScreen, UndoKeysInTheCommandLineUndoTheLastCommandUnlessTextIsTyped) {
    Show(1024, 700);
    p.alpha().Keywords().Register("drawline", [&](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    });
    const cadengine::Document& drawing = p.program->CAD().Drawing();
    const std::size_t before = drawing.Model().entities.Count();
    auto lines = [&] { return drawing.Model().entities.Count() - before; };
    CommandLine()->setFocus();
    QTest::keyClicks(CommandLine(), "drawline");
    QTest::keyClick(CommandLine(), Qt::Key_Return);
    ASSERT_EQ(lines(), 1u);
    ASSERT_EQ(CommandLine()->text(), "");

    QTest::keyClicks(CommandLine(), "zo");
    QTest::keyClick(CommandLine(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(CommandLine()->text(), "zo") << "the typing is undone";
    EXPECT_EQ(lines(), 1u) << "not the drawing";
    CommandLine()->clear();

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::size_t lines;
    } steps[] = {
        {Qt::Key_Z, Qt::ControlModifier, 0},
        {Qt::Key_Y, Qt::ControlModifier, 1},
        {Qt::Key_Z, Qt::ControlModifier, 0},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 1},
    };
    for (const Step& step : steps) {
        QTest::keyClick(CommandLine(), step.key, step.modifiers);
        EXPECT_EQ(lines(), step.lines) << QKeySequence(step.key | step.modifiers).toString().toStdString();
        EXPECT_EQ(CommandLine()->text(), "");
    }
    EXPECT_TRUE(p.alpha().Undo().UndoToolEnabled());
    window.grab().save(QString(VN_TEST_OUTPUT_DIR "/command-line-undo-keys.png"));
}

// Enter runs the line as typed: a completion from the history is only offered
// (selected); Right or End takes it, Delete removes it. A line that named no
// command is not offered again, and after a command the box is empty.
TEST_F(OnScreen, EnterRunsWhatWasTypedNotTheCompletionOffered) {
    Show(1024, 700);
    const std::string& feedback = p.alpha().Status().FeedBack();
    auto type = [&](const char* keys, Qt::Key before = Qt::Key_unknown) {
        QTest::keyClicks(CommandLine(), keys);
        if (before != Qt::Key_unknown) QTest::keyClick(CommandLine(), before);
        QTest::keyClick(CommandLine(), Qt::Key_Return);
        QApplication::processEvents();
    };
    type("zoomx");
    EXPECT_NE(feedback.find("zoomx not recognized"), std::string::npos);
    EXPECT_EQ(CommandLine()->text(), "");
    type("zi");
    EXPECT_EQ(CommandLine()->text(), "") << "after a command the box is ready for the next";

    QTest::keyClicks(CommandLine(), "z");
    EXPECT_EQ(CommandLine()->text(), "zi");
    EXPECT_EQ(CommandLine()->selectedText(), "i") << "the completion is offered, selected";
    window.grab().save(QString(VN_TEST_OUTPUT_DIR "/command-line-completion.png"));
    QTest::keyClick(CommandLine(), Qt::Key_Delete);
    EXPECT_EQ(CommandLine()->text(), "z") << "Delete removes the completion for good";
    CommandLine()->clear();

    struct Case {
        Qt::Key before; // the key pressed between "z" and Enter
        const char* ran;
    };
    const Case cases[] = {
        {Qt::Key_unknown, "z"}, {Qt::Key_Delete, "z"}, {Qt::Key_End, "zi"}, {Qt::Key_Right, "zi"}};
    for (const Case& c : cases) {
        const auto failures = p.alpha().CommandsFailed;
        type("z", c.before);
        EXPECT_EQ(p.alpha().CommandsFailed, failures + (std::string(c.ran) == "z" ? 1 : 0)) << c.ran;
        EXPECT_EQ(CommandLine()->text(), "") << c.ran;
    }
    QTest::keyClicks(CommandLine(), "zo");
    EXPECT_EQ(CommandLine()->text(), "zo") << "the rejected zoomx is never offered";
    CommandLine()->clear();

    // Words typed with "triopts" apply as in a script; no window opens.
    vn::App().ProjectSettings.ModelSettings.bCont = false;
    type("triopts cont=on major=1 minor=0.25");
    EXPECT_TRUE(vn::App().ProjectSettings.ModelSettings.bCont);
    EXPECT_DOUBLE_EQ(vn::App().ProjectSettings.ModelSettings.dMinContour, 0.25);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->windowTitle() == "DTM Display");
}

// A rebuild of the bars leaves one set of menus, none behind hidden.
TEST_F(OnScreen, MenuBarRebuildLeavesNoMenusBehind) {
    Show(1024, 700);
    auto menus = [&] { return window.menuBar()->findChildren<QMenu*>().size(); };
    window.RebuildBars();
    QApplication::processEvents();
    const auto before = menus();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 3; ++i) window.RebuildBars();
    QApplication::processEvents();
    EXPECT_EQ(menus(), before);
    EXPECT_NE(window.Menu("mnuFile"), nullptr);
}

// Down to 1024 x 700, and at 800 x 621 with the grid pane dragged wide, the
// drawing stays with its "Z" and "EN" buttons in sight.
TEST_F(OnScreen, DrawingAndItsButtonsStayAtSmallWindowSizes) {
    struct Case {
        int width, height;
        int gridPane; // the grid pane's width asked for, 0 as it opens
        const char* shot;
    };
    for (const Case c :
         {Case{1024, 700, 0, "VN51-1024x700.png"}, Case{800, 621, 760, "VN51-800x621-wide-grids.png"}}) {
        Show(c.width, c.height);
        if (QDockWidget* grids = window.Pane("barGrids"); grids && c.gridPane) {
            grids->show();
            window.resizeDocks({grids}, {c.gridPane}, Qt::Horizontal);
        }
        QApplication::processEvents();
        cad::CADctrlWidget& cad = p.program->CadWidget();
        EXPECT_GE(cad.width(), 275) << c.shot;
        EXPECT_GE(cad.height(), 100) << c.shot;
        for (const char* name : {"btnNewZ", "btnCoordDisplay"}) {
            auto* button = cad.findChild<QPushButton*>(name);
            ASSERT_NE(button, nullptr);
            const QRect inWindow(button->mapTo(&window, QPoint()), button->size());
            EXPECT_TRUE(window.rect().contains(inWindow)) << c.shot << " " << name;
            EXPECT_TRUE(cad.rect().contains(QRect(button->mapTo(&cad, QPoint()), button->size())))
                << c.shot << " " << name;
        }
        window.grab().save(QString(VN_TEST_OUTPUT_DIR "/") + c.shot);
    }
}

} // namespace
