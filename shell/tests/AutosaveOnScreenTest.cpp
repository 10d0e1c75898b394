// The autosave of a large project on screen (offscreen): it runs on the
// window's thread between commands, and the window takes its turns all through
// it as it does through an import, judged by the long-work tests' rule
// (TurnsFault, testsupport/StageLength.h): the project grown until the
// autosave holds enough of the window thread's work to be judged, no stretch
// of it without a turn taking more than its share of that work; resizes are
// laid out meanwhile.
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
#include <string>
#include <vector>

using vn::test::StartedProgram;

namespace {

// The address-checking build works many times slower: smaller projects.
constexpr double kSmaller = vn::test::kAddressChecked ? 8 : 1;

// What the window did while one autosave ran, from its "AutoSaving.." to its
// "AutoSave Complete".
struct AutosaveRun {
    vn::test::TurnStretches turns; // the window thread's work between its turns
    int relaid = 0, paints = 0;
    std::vector<std::string> captions; // the status line's caption at each turn
    std::string said;                  // the autosave's feedback
};

// One autosave tick (the interval is one tick) while a timer of the event loop,
// which fires only when the work gives the window its turn, notes each turn
// and widens and narrows the window.
AutosaveRun WatchAnAutosave(StartedProgram& p, frmAlphaView& window) {
    AutosaveRun run;
    bool begun = false, ended = false;
    p.alpha().Status().echo = [&](const std::string& line) {
        run.said += line + "\n";
        if (line == "AutoSaving..") begun = true, run.turns.Begin();
        if (begun && !ended && line == "AutoSave Complete") ended = true, run.turns.End();
    };
    int askedAt = -1;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!begun || ended) return;
        run.turns.Turn();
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
    vn::test::StageScale scale(vn::test::kLongEnoughToJudge);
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
        judged = scale.LongEnough(run.turns.Work());
    }
    EXPECT_NE(run.said.find("AutoSave Complete"), std::string::npos) << run.said;
    EXPECT_TRUE(Qivutils::FileHasData(rescue)) << "the rescue archive was written";
    EXPECT_EQ(vn::test::TurnsFault(run.turns), "");
    EXPECT_GE(run.relaid, 2) << "the window was laid out anew after a resize";
    EXPECT_GE(run.paints, 1) << "the window painted while the autosave ran";
    EXPECT_TRUE(std::any_of(run.captions.begin(), run.captions.end(),
                            [](const std::string& shown) { return shown.starts_with("Saving "); }))
        << run.captions.size() << " captions seen";
    EXPECT_FALSE(window.Stage()->isVisible()) << "the caption goes with the autosave";
    std::printf("autosave: %.2f s of work, its longest stretch without a turn %.3f s; %d turns, %d resizes "
                "laid out, %d paints\n",
                run.turns.Work(), run.turns.Longest(), run.turns.Turns(), run.relaid, run.paints);
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-after-autosave.png");
}

} // namespace
