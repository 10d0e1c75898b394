// The format chooser window, driven offscreen with synthetic events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "rawconv/RawFormatDialog.h"
#include "rawconv/tests/RawconvFixtures.h"
#include "rawconv/ui/RawFormatDialogWindow.h"
#include "testsupport/ModalAnswers.h"

namespace rawconv {
namespace {

using test::ScratchFolder;

class WithApplication : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "rawconv_ui_tests";
        static char* argv[] = {name, nullptr};
        application_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete application_;
        application_ = nullptr;
    }
    // Runs action on the format window once ChooseRawFormat has opened it,
    // in the window's own loop; a window left open fails the test (unanswered).
    static vn::test::ModalAnswer WhenShown(std::function<void(RawFormatDialogWindow&)> action) {
        return vn::test::AnswerNext<RawFormatDialogWindow>(std::move(action));
    }
    vn::test::ModalWatchdog unanswered;
    static QApplication* application_;
};
QApplication* WithApplication::application_ = nullptr;

TEST_F(WithApplication, OkWaitsForASelectionAndRemembersTheTick) {
    ScratchFolder folder;
    const vn::test::ModalAnswer chosen = WhenShown([&](RawFormatDialogWindow& window) {
        EXPECT_EQ(window.windowTitle(), "Please select Data Format");
        EXPECT_EQ(window.FormatList()->count(), 22);
        EXPECT_EQ(window.FormatList()->currentIndex(), -1);
        EXPECT_FALSE(window.OkButton()->isEnabled());
        window.FormatList()->setCurrentIndex(window.FormatList()->findText("Leica (Umbry)"));
        EXPECT_TRUE(window.OkButton()->isEnabled());
        QTest::mouseClick(window.DoNotAskBox(), Qt::LeftButton);
        window.grab().save(QString::fromStdString(RAWCONV_UI_OUTPUT "/RawFormatDialog.png"));
        QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(ChooseRawFormat(), 64);
    EXPECT_TRUE(chosen.Answered()) << "the format window was not shown";
    EXPECT_EQ(test::ReadBytes(folder.ChoiceFile()), "Leica (Umbry)\r\nDontShow\r\n");
    EXPECT_EQ(ChooseRawFormat(), 64); // remembered: not shown again (a window shown is left unanswered)
}

TEST_F(WithApplication, EscapeCancelsAndLeavesTheRememberedChoice) {
    ScratchFolder folder;
    folder.Write("config/varnel/TMMode.txt", "husky\r\n");
    const vn::test::ModalAnswer escaped = WhenShown([](RawFormatDialogWindow& window) {
        EXPECT_EQ(window.FormatList()->currentText(), "Husky");
        EXPECT_TRUE(window.OkButton()->isEnabled());
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    EXPECT_EQ(ChooseRawFormat(), -1);
    EXPECT_TRUE(escaped.Answered()) << "the format window was not shown";
    EXPECT_EQ(test::ReadBytes(folder.ChoiceFile()), "husky\r\n");
}

} // namespace
} // namespace rawconv
