// The window tests need one QApplication for the whole run (offscreen platform).
#include "core/NumberLocale.h"
#include "testsupport/ModalAnswers.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vn::KeepNumbersInCForm(); // as the program does: numbers in the C form
    testing::InitGoogleTest(&argc, argv);
    vn::test::WatchModalWindows(); // an unanswered modal window fails its test, never hangs the run
    return RUN_ALL_TESTS();
}
