// The status line's progress bar (offscreen) during long operations: saving a
// project of several members, importing a coordinate file and opening a large
// drawing. The bar shows while the work runs, only moves forward within an
// operation, and goes when it ends; the window keeps painting meanwhile.
#include "LargeSurveyFiles.h"
#include "ShellFixture.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "core/hosts/CadProgressPort.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "shell/ProgressBarPort.h"
#include "shell/frmStatus.h"
#include "shell/ui/frmAlphaView.h"
#include "testsupport/StageLength.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <vector>

using vn::test::StartedProgram;
using vn::test::ThreadSeconds;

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

// The bar's port without a window: the caption follows the innermost operation,
// returns to the outer one's when the inner ends, and goes with the last; the
// bar returns to the outer operation's count. The drawing is told the work
// runs when the first operation starts and has ended when the last ends (it
// paces its redraws meanwhile), once each.
TEST(ProgressBarTest, CaptionFollowsTheInnermostOperationAndGoesWithTheLast) {
    struct Bar final : CadProgressPort {
        void ProgressBarMax(double steps) override { calls.push_back("max " + std::to_string(int(steps))); }
        void ProgressBarPercent(double step) override { calls.push_back("at " + std::to_string(int(step))); }
        void EnableProgressBar(bool) override {}
        std::vector<std::string> calls;
    } bar;
    std::vector<std::string> captions;
    std::vector<bool> working;
    CadProgressBar port(
        bar, {}, [&](const std::string& caption) { captions.push_back(caption); },
        [&](bool on) { working.push_back(on); });
    port.Start("Importing site.gsi", 4);
    port.Step(2);
    port.Start("Creating Features", 100);
    port.Step(50);
    port.Finish();
    port.Finish();
    port.Finish(); // one too many: nothing more
    EXPECT_EQ(captions, (std::vector<std::string>{"Importing site.gsi", "Creating Features",
                                                  "Importing site.gsi", ""}));
    EXPECT_EQ(bar.calls,
              (std::vector<std::string>{"max 4", "at 2", "max 100", "at 50", "max 4", "at 2", "at 0"}));
    EXPECT_EQ(working, (std::vector<bool>{true, false}));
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
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-after-import.png");
}

// Counts the paints of one window and its children, with the time of each.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& window, const QProgressBar* bar = nullptr) : window_(window), bar_(bar) {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    std::vector<std::chrono::steady_clock::time_point> times;
    // The bar's value at each paint, when a bar is watched.
    std::vector<int> barValues;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == &window_ || window_.isAncestorOf(widget)) {
                times.push_back(std::chrono::steady_clock::now());
                if (bar_) barValues.push_back(bar_->value());
            }
        }
        return false;
    }

private:
    QWidget& window_;
    const QProgressBar* bar_;
};

// A drawing of many short lines, large enough that its open takes seconds.
std::string LargeDrawing(StartedProgram& p, int lines) {
    cadengine::Document doc;
    doc.Journal().SetRecording(false);
    for (int i = 0; i < lines; ++i) {
        auto line = doc.NewEntity<cadengine::LineEntity>();
        const double x = (i % 1000) * 2.0, y = (i / 1000) * 2.0;
        line->start = {x, y, 0}, line->end = {x + 1.5, y + 1.0, 0};
        doc.Add(std::move(line));
    }
    const std::string path = p.folder.root() + "/Large.vdf";
    cadengine::SaveDrawing(doc, path);
    return path;
}

// The open runs on the window's thread; the window keeps painting all through
// the read (in each fifth of the bar's course, so no stretch of the read goes
// without a paint however slow the machine), and the bar reaches its end.
TEST(ProgressBarTest, OpenOfALargeDrawingKeepsTheWindowPaintingAndFillsTheBar) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = *p.program->Window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::string path = LargeDrawing(p, 100000);

    std::vector<int> shown;
    const QMetaObject::Connection watching = QObject::connect(
        window.ProgressBar(), &QProgressBar::valueChanged, [&](int value) { shown.push_back(value); });
    PaintCounter paints(window, window.ProgressBar());
    p.messages.answers = {vb::No}; // the empty drawing in hand is not saved
    p.run("open " + path);
    QObject::disconnect(watching);

    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    ASSERT_FALSE(shown.empty()) << "the bar moved while the file was read";
    const int maximum = window.ProgressBar()->maximum();
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), maximum) << "the bar reached 100 %";
    EXPECT_FALSE(window.ProgressBar()->isVisible()) << "the bar goes at the end";
    std::set<int> fifthsPainted;
    for (int value : paints.barValues)
        if (value > window.ProgressBar()->minimum() && value < maximum)
            fifthsPainted.insert(std::min(4, value * 5 / std::max(1, maximum)));
    std::string valuesPainted;
    for (size_t i = 0; i < paints.barValues.size(); ++i)
        if (i == 0 || paints.barValues[i] != paints.barValues[i - 1])
            valuesPainted += " " + std::to_string(paints.barValues[i]);
    EXPECT_EQ(fifthsPainted.size(), 5u)
        << paints.times.size() << " paints of " << maximum << "; the bar's values painted:" << valuesPainted;
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-after-large-open.png");
}

} // namespace

namespace {

// Calls a function with every event of the application.
class EventWatch final : public QObject {
public:
    explicit EventWatch(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen)) {
        qApp->installEventFilter(this);
    }
    ~EventWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        seen_(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> seen_;
};

// A command's stage, told by the feedback lines that begin and end it.
struct Stage {
    const char* begins;
    const char* ends;
    bool Running(const std::string& feedback) const {
        const std::size_t begun = feedback.rfind(begins);
        return begun != std::string::npos && feedback.find(ends, begun) == std::string::npos;
    }
};

std::string LargeCoordinateFile(StartedProgram& p, int rows) {
    return vn::test::WriteCodedShots(p, rows, "data/large.csv");
}

std::string LargeTraverseJob(StartedProgram& p, int setups, int shotsEach) {
    return vn::test::WriteTraverseJob(p, setups, shotsEach, "data/traverse.job");
}

std::string LargeDxf(StartedProgram& p, int lines) {
    return vn::test::WriteLinesDxf(p, lines, 200, "Large.dxf");
}

// What the window did while one command's stage ran.
struct StageRun {
    int ticks = 0, relaid = 0, paintsInStage = 0, boxesGone = 0, paintedAfterBox = 0, boxesAnswered = 0;
    std::vector<std::string> captions; // the status line's caption at each tick in the stage
    double seconds = 0;                // the whole command
    // In the window thread's processor time (ThreadSeconds): from the stage's
    // first feedback line to its last, and its longest stretch without a tick,
    // its ends included.
    double stageSeconds = 0;
    double longestGap = 0;
};

// A stage shorter than this (processor seconds of the window's thread) is run
// again larger: the window's turns come about ten a second, so a stage this
// long holds ten of them however busy the machine, and one that withholds its
// turn has a gap of all its length, twice the half allowed.
constexpr double kLongEnoughStage = 1.0;
// The inputs of the address-checking build, which works many times slower.
constexpr double kSmaller = vn::test::kAddressChecked ? 16 : 1;

// Runs attempt(scale) with a larger scale while its stage is shorter than
// kLongEnoughStage: the stage's length is the test's, however fast or busy
// the machine. The last run.
StageRun RunLongEnough(const std::function<StageRun(double scale)>& attempt) {
    vn::test::StageScale scale(kLongEnoughStage);
    for (;;) {
        StageRun run = attempt(scale.Value());
        if (scale.LongEnough(run.stageSeconds)) return run;
    }
}

// Runs a command while each question the work asks is answered once it shows
// (AnswerTheWorksQuestions) and a timer of the event loop (it fires only when
// the work gives the window its turn), while the stage runs, widens and
// narrows the window and notes the status line's caption; the window's own paints in
// the stage and after each box are counted. The stage's start and end are
// timed by its feedback lines as they are written, which needs no turn, so a
// stage that withholds every turn still has its length; times are the window
// thread's processor time, so a stage judged on a busy core is judged by its
// own work. atTick (optional) is called at each tick in the stage.
StageRun RunWatchingTheWindow(StartedProgram& p, frmAlphaView& window, const std::string& command,
                              const Stage& stage, const std::function<void()>& atTick = {}) {
    using Clock = std::chrono::steady_clock;
    const std::string& feedback = p.alpha().Status().FeedBack();
    StageRun run;
    int askedAt = -1;
    std::optional<double> begun, ended;
    std::vector<double> tickTimes;
    const std::function<void(const std::string&)> echo = p.alpha().Status().echo;
    p.alpha().Status().echo = [&](const std::string& line) {
        if (line.find(stage.begins) != std::string::npos) {
            begun = ThreadSeconds();
            ended.reset();
            tickTimes.clear();
        } else if (begun && !ended && line.find(stage.ends) != std::string::npos) {
            ended = ThreadSeconds();
        }
        if (echo) echo(line);
    };
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (vn::test::TheWorksQuestion()) return; // its ticks are not the work's turns
        if (!stage.Running(feedback)) return;
        ++run.ticks;
        tickTimes.push_back(ThreadSeconds());
        if (window.Stage()->isVisible()) run.captions.push_back(window.Stage()->text().toStdString());
        if (atTick) atTick();
        const int drawingWidth = window.centralWidget()->width();
        if (askedAt >= 0 && drawingWidth == askedAt) return; // not laid out yet
        if (askedAt >= 0) ++run.relaid;
        window.resize(window.width() + (run.relaid % 2 ? -24 : 24), window.height());
        askedAt = drawingWidth;
    });
    EventWatch watch([&](QObject* watched, QEvent* event) {
        if (event->type() == QEvent::Hide && qobject_cast<QMessageBox*>(watched)) ++run.boxesGone;
        if (event->type() != QEvent::Paint || watched != &window) return;
        if (stage.Running(feedback)) ++run.paintsInStage;
        if (run.boxesGone > run.paintedAfterBox && p.alpha().CommandDepth > 0)
            run.paintedAfterBox = run.boxesGone;
    });
    const vn::test::ModalAnswer questions = vn::test::AnswerTheWorksQuestions();
    timer.start();
    const auto started = Clock::now();
    p.run(command);
    run.boxesAnswered = questions.Answers();
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    timer.stop();
    p.alpha().Status().echo = echo;
    if (begun && ended) {
        run.stageSeconds = *ended - *begun;
        double last = *begun;
        for (double t : tickTimes) run.longestGap = std::max(run.longestGap, t - last), last = t;
        run.longestGap = std::max(run.longestGap, *ended - last);
    }
    return run;
}

// While a long stage runs on the window's thread the drawing in the middle
// follows each resize and the window paints before the stage ends; the import's
// questions are real message boxes, and once one is answered the window is
// painted over it before the work goes on. The stage's caption stands on the
// status line while it runs (a picture is taken of the first) and goes at its
// end, and no count of the stage is left on the command line.
TEST(ProgressBarTest, WindowRepaintsAndTakesResizesWhileLongStagesRun) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = *p.program->Window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    vn::ui::MessageBoxRoutine boxes;
    vn::SetMessageRoutine(&boxes);

    struct Case {
        const char* name;
        std::function<std::string(double scale)> command; // the command, its input of that scale
        Stage stage;
        const char* caption; // the start of a caption shown in the stage; null: none is
    };
    const Case cases[] = {
        {"computation",
         [&](double scale) {
             return "import " + LargeTraverseJob(p, static_cast<int>(2400 * scale / kSmaller), 2);
         },
         {"Processing Control...", "Control OK"},
         "Computing"},
        {"drawing merge",
         [&](double scale) {
             return "importdwg " + LargeDxf(p, static_cast<int>(400000 * scale / kSmaller));
         },
         {"Merging ", "Merged "},
         nullptr},
        {"feature tree",
         [&](double scale) {
             return "import " + LargeCoordinateFile(p, static_cast<int>(400000 * scale / kSmaller));
         },
         {"Creating Features...", "Features Created in"},
         "Creating Features"},
        {"raw grid load",
         [&](double scale) {
             return "import " + LargeCoordinateFile(p, static_cast<int>(500000 * scale / kSmaller));
         },
         {"Importing ", "Imported in"},
         "Reading "},
    };
    bool pictured = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& feedback = p.alpha().Status().FeedBack();
        const StageRun run = RunLongEnough([&](double scale) {
            // A new project, so that the resizes lay out the grids of this import alone.
            vn::SetMessageRoutine(&p.messages);
            p.messages.answers = {vb::No};
            p.run("new");
            p.messages.answers.clear();
            vn::SetMessageRoutine(&boxes);
            return RunWatchingTheWindow(p, window, c.command(scale), c.stage, [&] {
                if (pictured || !window.Stage()->isVisible()) return;
                window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-stage-caption.png");
                pictured = true;
            });
        });
        EXPECT_EQ(p.alpha().CommandsFailed, 0) << feedback;
        EXPECT_FALSE(c.stage.Running(feedback)) << "the stage ended";
        EXPECT_GE(run.stageSeconds, kLongEnoughStage) << "the stage ran long enough to be judged";
        EXPECT_LT(run.longestGap, run.stageSeconds / 2) << "half of the stage went without a turn";
        EXPECT_GE(run.relaid, 2) << "the window was laid out anew after a resize";
        EXPECT_GE(run.paintsInStage, 1) << "the window painted while the stage ran";
        EXPECT_EQ(run.paintedAfterBox, run.boxesGone) << "each answered box was painted over at once";
        if (c.caption)
            EXPECT_TRUE(std::any_of(run.captions.begin(), run.captions.end(),
                                    [&](const std::string& shown) { return shown.starts_with(c.caption); }))
                << run.captions.size() << " captions seen, the first "
                << (run.captions.empty() ? "none" : run.captions.front());
        EXPECT_FALSE(window.Stage()->isVisible()) << "the caption goes with the stage";
        EXPECT_FALSE(p.alpha().Status().CommandText().starts_with("Sorting "))
            << p.alpha().Status().CommandText();
        std::printf(
            "%s: a stage of %.2f s of work, its longest stretch without a turn %.2f s; %d ticks, %d resizes "
            "laid out, %d paints in the stage, %d boxes answered, %.1f s in all\n",
            c.name, run.stageSeconds, run.longestGap, run.ticks, run.relaid, run.paintsInStage,
            run.boxesAnswered, run.seconds);
    }
    EXPECT_TRUE(pictured) << "a caption was seen on the status line";
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-after-long-stages.png");
    vn::SetMessageRoutine(&p.messages);
}

// The day's raw file over and over (its shots numbered anew in each copy):
// the same five stations set up hundreds of times, which the traverse search
// goes through again for every route it tries.
std::string RepeatedDayFile(StartedProgram& p, int copies) {
    std::ifstream in(std::string(VN_SOURCE_TREE) + "/testdata/day/site.gsi", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string gsi;
    for (int copy = 0; copy < copies; ++copy)
        for (std::string line : lines) {
            const std::size_t at = line.find("11....+");
            if (at != std::string::npos && line.size() >= at + 23) {
                const std::string point = line.substr(at + 7, 16);
                if (point.find_first_not_of("0123456789") == std::string::npos) {
                    const std::string renumbered = std::to_string(std::stoll(point) + copy * 1000LL);
                    line.replace(at + 7, 16, std::string(16 - renumbered.size(), '0') + renumbered);
                }
            }
            gsi += (line.starts_with("*") ? "" : "*") + line + "\n";
        }
    return p.write("data/repeated.gsi", gsi);
}

// The control of a large job is computed on the window's thread: the window
// keeps its turn all through the stage (the traverse search over hundreds of
// set-ups of the same stations included), no stretch of it taking most of the
// stage without a turn.
TEST(ProgressBarTest, WindowKeepsItsTurnThroughTheControlOfALargeJob) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = *p.program->Window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    vn::ui::MessageBoxRoutine boxes;
    vn::SetMessageRoutine(&boxes);
    p.run("importstn " + std::string(VN_SOURCE_TREE) + "/testdata/day/control.stn");
    const Stage control{"Processing Control...", "Computations report: "};
    const StageRun run = RunLongEnough([&](double scale) {
        return RunWatchingTheWindow(
            p, window, "import " + RepeatedDayFile(p, static_cast<int>(880 * scale / kSmaller)), control);
    });
    const std::string& feedback = p.alpha().Status().FeedBack();
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << feedback;
    EXPECT_NE(feedback.find("Control OK"), std::string::npos) << feedback;
    EXPECT_GE(run.stageSeconds, kLongEnoughStage) << "the stage ran long enough to be judged";
    EXPECT_LT(run.longestGap, run.stageSeconds / 2) << "one stretch without a turn took most of the stage";
    EXPECT_GE(run.relaid, 2) << "the window was laid out anew after a resize";
    std::printf(
        "control: a stage of %.2f s of work, its longest stretch without a turn %.2f s; %d ticks, %d resizes "
        "laid out\n",
        run.stageSeconds, run.longestGap, run.ticks, run.relaid);
    vn::SetMessageRoutine(&p.messages);
}

// With the autosave timer ticking every 50 ms and an interval of one tick, a
// drawing merge long enough to be judged lets the timer tick while it runs:
// none of the ticks saves while the command runs; the autosave that fell due
// runs once it has ended.
TEST(ProgressBarTest, NoAutosaveStartsWhileACommandRuns) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = *p.program->Window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    VN5::VN5SetINI("Autosave", "Interval", "1", VN5::SystemLevel);
    std::vector<std::string> feedback;
    double merging = 0, merged = 0; // ThreadSeconds
    int ticksInMerge = 0;
    p.alpha().Status().echo = [&](const std::string& line) {
        feedback.push_back(line);
        if (line.starts_with("Merging ")) merging = ThreadSeconds(), ticksInMerge = 0;
        if (line.starts_with("Merged ")) merged = ThreadSeconds();
    };
    QObject::connect(&window.AutoSaveTimer(), &QTimer::timeout, [&] {
        if (merging > merged) ++ticksInMerge;
    });
    // The merge of a drawing of that many lines; its length in seconds.
    const auto merge = [&](double scale) {
        feedback.clear();
        StageRun run;
        const std::string path = LargeDxf(p, static_cast<int>(500000 * scale / kSmaller));
        window.AutoSaveTimer().start(50);
        const auto started = std::chrono::steady_clock::now();
        p.run("importdwg " + path);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        window.AutoSaveTimer().stop();
        if (merged > merging) run.stageSeconds = merged - merging;
        return run;
    };
    const StageRun run = RunLongEnough(merge);
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    EXPECT_GE(run.stageSeconds, kLongEnoughStage) << "the merge ran long enough to be judged";
    EXPECT_GE(ticksInMerge, 3) << "the autosave timer ticked while the merge ran";
    const auto at = [&](const std::string& start) {
        return std::find_if(feedback.begin(), feedback.end(),
                            [&](const std::string& line) { return line.rfind(start, 0) == 0; }) -
               feedback.begin();
    };
    const auto mergingAt = at("Merging "), mergedAt = at("Merged "), saving = at("AutoSaving..");
    ASSERT_LT(mergedAt, static_cast<long>(feedback.size())) << p.alpha().Status().FeedBack();
    EXPECT_LT(mergingAt, mergedAt);
    ASSERT_LT(saving, static_cast<long>(feedback.size())) << "the autosave that fell due ran";
    EXPECT_GT(saving, mergedAt) << "no autosave while the merge ran";
    EXPECT_EQ(std::count(feedback.begin(), feedback.end(), "AutoSave Complete"), 1);
    std::printf("merge: %.2f s of work, %d autosave ticks in it\n", run.stageSeconds, ticksInMerge);
}

} // namespace
