// The status line's progress bar (offscreen) during the long operations that
// are not an open: saving a project of several members and importing a
// coordinate file. The bar shows while the work runs, only moves forward
// within an operation, and goes when it ends.
#include "AppGlobals.h"
#include "Messages.h"
#include "SettingsStore.h"
#include "ShellFixture.h"
#include "frmAlphaView.h"

#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

using vn::test::StartedProgram;

namespace {

// Eight members of 64 KiB: the archive is written in eight pieces.
void FillWorkFolder() {
    for (int i = 0; i < 8; ++i) {
        std::ofstream out(vn::App().strWorkFolder + "/Notes" + std::to_string(i) + ".txt", std::ios::binary);
        for (int line = 0; line < 4096; ++line) out << "note " << i << ' ' << line * 7919 % 10007 << "\r\n";
    }
}

std::string GroundFile(StartedProgram& p) {
    std::string csv;
    for (int i = 0; i < 60; ++i)
        csv += std::to_string(i + 1) + "," + std::to_string(i % 10 * 20) + ".000," +
               std::to_string(i / 10 * 20) + ".000,10.000,GND\r\n";
    return p.write("data/ground.csv", csv);
}

TEST(ProgressBarTest, BarMovesDuringALongSaveAndImportAndGoesAtTheEnd) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = *p.program->Window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The import options window is not wanted on screen here.
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    const std::string ground = GroundFile(p);
    const std::string saved = p.folder.root() + "/Big.VN5";

    struct Case {
        const char* name;
        std::function<void()> before;
        std::string command;
    };
    const Case cases[] = {
        {"save", FillWorkFolder, "saveas " + saved},
        {"import", [] {}, "import " + ground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        std::vector<int> shown;
        std::vector<bool> visible;
        const QMetaObject::Connection watching =
            QObject::connect(window.ProgressBar(), &QProgressBar::valueChanged, [&](int value) {
                shown.push_back(value);
                visible.push_back(window.ProgressBar()->isVisible());
            });
        p.messages.answers = {vb::Yes, vb::Yes, vb::Yes};
        p.run(c.command);
        QObject::disconnect(watching);
        ASSERT_GE(shown.size(), 3u) << "the bar moved while the work ran";
        EXPECT_TRUE(visible.front());
        EXPECT_GT(*std::max_element(shown.begin(), shown.end()), 500);
        EXPECT_FALSE(window.ProgressBar()->isVisible()) << "the bar goes at the end";
        EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    }
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_TRUE(window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-after-import.png"));
}

} // namespace
