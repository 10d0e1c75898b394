// The walks need one QApplication for the whole run (offscreen platform).
#include "core/NumberLocale.h"
#include "testsupport/ModalAnswers.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vn::KeepNumbersInCForm();
    testing::InitGoogleTest(&argc, argv);
    vn::test::WatchModalWindows();
    return RUN_ALL_TESTS();
}
