// The autosave of a large project on screen (offscreen): it runs on the
// window's thread between commands, and the window takes its turns all through
// it as it does through an import, judged by the import's rule: a stage long
// enough to be judged, no stretch of half of it without a turn, resizes laid
// out. Times are the window thread's processor time, so that a busy machine
// does not fail the test.
#include "LargeSurveyFiles.h"
#include "ShellFixture.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "shell/WorkFolders.h"
#include "shell/frmStatus.h"
#include "shell/ui/frmAlphaView.h"
#include "testsupport/StageLength.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using vn::test::StartedProgram;
using vn::test::ThreadSeconds;

namespace {

// A stage shorter than this (processor seconds of the window's thread) is run
// again on a larger project, as the import's stages are.
constexpr double kLongEnoughStage = 1.0;
// The address-checking build works many times slower: smaller projects.
constexpr double kSmaller = vn::test::kAddressChecked ? 8 : 1;

// What the window did while one autosave ran, from its "AutoSaving.." to its
// "AutoSave Complete".
struct AutosaveRun {
    double stageSeconds = 0; // processor time of the window's thread
    double longestGap = 0;   // its longest stretch without a turn, its ends included
    int ticks = 0, relaid = 0, paints = 0;
    std::vector<std::string> captions; // the status line's caption at each turn
    std::string said;                  // the autosave's feedback
};

// One autosave tick (the interval is one tick) while a timer of the event loop,
// which fires only when the work gives the window its turn, notes each turn
// and widens and narrows the window.
AutosaveRun WatchAnAutosave(StartedProgram& p, frmAlphaView& window) {
    AutosaveRun run;
    std::optional<double> begun, ended;
    std::vector<double> turns;
    p.alpha().Status().echo = [&](const std::string& line) {
        run.said += line + "\n";
        if (line == "AutoSaving..") begun = ThreadSeconds();
        if (line == "AutoSave Complete") ended = ThreadSeconds();
    };
    int askedAt = -1;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!begun || ended) return;
        ++run.ticks;
        turns.push_back(ThreadSeconds());
        if (window.Stage()->isVisible()) run.captions.push_back(window.Stage()->text().toStdString());
        const int drawingWidth = window.centralWidget()->width();
        if (askedAt >= 0 && drawingWidth == askedAt) return; // not laid out yet
        if (askedAt >= 0) ++run.relaid;
        window.resize(window.width() + (run.relaid % 2 ? -24 : 24), window.height());
        askedAt = drawingWidth;
    });
    struct PaintCount final : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) painted();
            return false;
        }
    } paints;
    paints.painted = [&] { run.paints += begun && !ended; };
    window.installEventFilter(&paints);
    timer.start();
    p.alpha().timerAutoSave_Timer();
    timer.stop();
    window.removeEventFilter(&paints);
    p.alpha().Status().echo = nullptr;
    if (begun && ended) {
        run.stageSeconds = *ended - *begun;
        double last = *begun;
        for (double t : turns) run.longestGap = std::max(run.longestGap, t - last), last = t;
        run.longestGap = std::max(run.longestGap, *ended - last);
    }
    return run;
}

TEST(AutosaveOnScreenTest, WindowTakesItsTurnsThroughTheAutosaveOfALargeProject) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* shown = p.ShowWindow(1000, 700);
    ASSERT_NE(shown, nullptr);
    frmAlphaView& window = *shown;
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    VN5::VN5SetINI("Autosave", "Interval", "1", VN5::SystemLevel);
    const std::string rescue = vn::shell::RescueArchivePath(vn::App().strWorkFolder);
    vn::test::StageScale scale(kLongEnoughStage);
    AutosaveRun run;
    for (bool judged = false; !judged;) {
        // A new project of coded shots: raw rows, features and their drawing.
        p.messages.answers = {vb::No}; // not saved
        p.run("new");
        p.messages.answers.clear();
        const int rows = static_cast<int>(40000 * scale.Value() / kSmaller);
        p.messages.answers = {vb::Yes, vb::Yes, vb::Yes};
        p.run("import " + vn::test::WriteCodedShots(p, rows, "data/coded.csv"));
        ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
        run = WatchAnAutosave(p, window);
        std::printf("%d shots: ", rows);
        judged = scale.LongEnough(run.stageSeconds);
    }
    EXPECT_NE(run.said.find("AutoSave Complete"), std::string::npos) << run.said;
    EXPECT_TRUE(Qivutils::FileHasData(rescue)) << "the rescue archive was written";
    EXPECT_GE(run.stageSeconds, kLongEnoughStage) << "the autosave ran long enough to be judged";
    EXPECT_LT(run.longestGap, run.stageSeconds / 2) << "half of the autosave went without a turn";
    EXPECT_GE(run.relaid, 2) << "the window was laid out anew after a resize";
    EXPECT_GE(run.paints, 1) << "the window painted while the autosave ran";
    EXPECT_TRUE(std::any_of(run.captions.begin(), run.captions.end(),
                            [](const std::string& shown) { return shown.starts_with("Saving "); }))
        << run.captions.size() << " captions seen";
    EXPECT_FALSE(window.Stage()->isVisible()) << "the caption goes with the autosave";
    std::printf("autosave: a stage of %.2f s of work, its longest stretch without a turn %.2f s; %d turns, "
                "%d resizes laid out, %d paints\n",
                run.stageSeconds, run.longestGap, run.ticks, run.relaid, run.paints);
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-after-autosave.png");
}

} // namespace
