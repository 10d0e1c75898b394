// Large work on screen (offscreen): the window keeps painting while an import
// draws its survey, a drawing is merged and the control of a long traverse is
// computed, all on the window's thread. The gaps between paints are measured
// in the processor time of the window's thread, so that a machine busy with
// other work, which stretches the clock's gaps, does not fail the tests.
#include "LargeSurveyFiles.h"
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "shell/frmStatus.h"
#include "shell/ui/frmAlphaView.h"
#include "testsupport/StageLength.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using vn::test::StartedProgram;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

frmAlphaView& ShownWindow(StartedProgram& p) {
    frmAlphaView* window = p.ShowWindow(1000, 700);
    EXPECT_NE(window, nullptr);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    return *window;
}

// A command's stage, told by the feedback lines that begin and end it.
struct Stage {
    const char* begins;
    const char* ends;
};

// The paints of the main window and of the drawing in it while one stage of a
// command runs, the stretches of the window thread's work between two paints
// of the drawing (the turns the tests judge, testsupport/StageLength.h); the
// stage's caption on the status line at each. A timer of the event loop (it
// fires only when the work gives the window its turn) asks the drawing for a
// paint every 10 ms, so that every turn paints it; each question the work asks
// is answered once it shows; the status line's own paints when a caption changes,
// and paints while a question is up, do not count as turns.
class StageWatch final : public QObject {
public:
    StageWatch(StartedProgram& p, frmAlphaView& window, Stage stage)
        : status_(p.alpha().Status()), window_(window), view_(p.program->CadWidget().View()), stage_(stage) {
        status_.echo = [this](const std::string& line) { Feedback(line); };
        qApp->installEventFilter(this);
        ask_.setInterval(10);
        QObject::connect(&ask_, &QTimer::timeout, [this] {
            if (begun && !ended && !vn::test::TheWorksQuestion()) view_.update();
        });
        ask_.start();
    }
    ~StageWatch() override {
        qApp->removeEventFilter(this);
        status_.echo = {};
    }

    bool begun = false, ended = false;
    double seconds = 0;            // the stage's time on the clock
    double work = 0;               // and in processor seconds of the window's thread
    int paints = 0;                // paints of the window and its children in the stage
    int viewPaints = 0;            // of the drawing alone
    std::size_t renders = 0;       // the drawing's picture drawn anew in the stage
    vn::test::TurnStretches turns; // between two paints of the drawing
    double longestWallGap = 0;
    std::vector<std::string> captions; // the status line's caption at the paints
    std::string gapEnded; // the caption and the last feedback line where the longest stretch ended

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !begun || ended || !watched->isWidgetType()) return false;
        if (vn::test::TheWorksQuestion()) return false; // a question's loop, not the work's turn
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != &window_ && !window_.isAncestorOf(widget)) return false;
        Painted(widget);
        return false;
    }

private:
    void Feedback(const std::string& line) {
        lastLine_ = line;
        if (!begun && line.rfind(stage_.begins, 0) == 0) {
            begun = true;
            started_ = Clock::now();
            lastWall_ = started_;
            turns.Begin();
            rendersAtStart_ = view_.RenderCount();
        } else if (begun && !ended && line.rfind(stage_.ends, 0) == 0) {
            Stretch(turns.End()); // the stretch from the last paint to the stage's end
            ended = true;
            seconds = Since(started_);
            work = turns.Work();
            renders = view_.RenderCount() - rendersAtStart_;
        }
    }
    void Painted(QWidget* widget) {
        ++paints;
        if (widget != &view_) return;
        ++viewPaints;
        if (window_.Stage()->isVisible()) captions.push_back(window_.Stage()->text().toStdString());
        Stretch(turns.Turn());
    }
    void Stretch(bool longest) {
        if (longest)
            gapEnded = "\"" + window_.Stage()->text().toStdString() + "\" (the bar at " +
                       std::to_string(window_.ProgressBar()->value()) + ") after \"" + lastLine_ + "\"";
        longestWallGap = std::max(longestWallGap, Since(lastWall_));
        lastWall_ = Clock::now();
    }

    frmStatus& status_;
    frmAlphaView& window_;
    cadengine::CadView& view_;
    Stage stage_;
    Clock::time_point started_, lastWall_;
    std::string lastLine_;
    std::size_t rendersAtStart_ = 0;
    QTimer ask_;
    vn::test::ModalAnswer questions_ = vn::test::AnswerTheWorksQuestions();
};

// A new project, the one in hand not saved: an import then computes and draws
// its own survey alone, not again those of the imports before it.
void NewProject(StartedProgram& p) {
    p.messages.answers = {vb::No};
    p.run("new");
    p.messages.answers.clear();
}

std::string CodedShots(StartedProgram& p, int rows) {
    return vn::test::WriteCodedShots(p, rows, "data/coded" + std::to_string(rows) + ".csv");
}

std::string TraverseJob(StartedProgram& p, int setups) {
    return vn::test::WriteTraverseJob(p, setups, 2, "data/traverse" + std::to_string(setups) + ".job");
}

std::string LinesDxf(StartedProgram& p, int lines) {
    return vn::test::WriteLinesDxf(p, lines, 400, "Lines" + std::to_string(lines) + ".dxf");
}

// An import draws its survey while each redraw of the drawing is made slow
// (three times the interval of the work's turns) and the drawing is asked for
// a redraw at every turn, as work that keeps changing the drawing asks: the
// drawing still finishes, redrawing takes at most a third of the drawing's time
// (the view keeps its picture in the turns between redraws), the view paints
// at most once a turn, and once the import has ended the finished drawing is
// drawn.
TEST(LongWorkOnScreenTest, DrawingOfAnImportFinishesThoughEachRedrawIsSlow) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = ShownWindow(p);
    cadengine::CadView& view = p.program->CadWidget().View();
    constexpr double kSlowPaint = 0.3, kTurn = 0.1; // seconds
    // Each redraw's start and end on the clock: while work runs the view
    // redraws only once the work has had kWorkShare times the last redraw's
    // time since it ended, the last redraw before the stage included.
    using Clock = std::chrono::steady_clock;
    Clock::time_point drawStarted, drawEnded;
    double lastDraw = 0; // seconds
    const auto beforeDraw = view.hooks.beforeDraw, afterDraw = view.hooks.afterDraw;
    view.hooks.beforeDraw = [&](cadengine::Painter& render) {
        drawStarted = Clock::now();
        if (beforeDraw) beforeDraw(render);
    };
    view.hooks.afterDraw = [&](cadengine::Painter& render) {
        if (afterDraw) afterDraw(render);
        std::this_thread::sleep_for(std::chrono::duration<double>(kSlowPaint));
        drawEnded = Clock::now();
        lastDraw = std::chrono::duration<double>(drawEnded - drawStarted).count();
    };
    // The drawing's own work (its thread's processor time; the slow redraws
    // sleep) is grown to a second and a half, fifteen turns, so that redraws
    // asked at every turn would take most of the stage.
    constexpr double kLongEnough = 1.5;
    vn::test::StageScale scale(kLongEnough);
    for (bool judged = false; !judged;) {
        NewProject(p);
        const std::string file = CodedShots(p, static_cast<int>(30000 * scale.Value()));
        StageWatch watch(p, window, {"Creating Drawing...", "Drawing Completed in"});
        // When the first redraw in the stage falls due, from the last before it
        // (the time of that redraw), and the last turn seen in the stage.
        std::optional<Clock::time_point> firstDue;
        double drawBefore = 0;
        Clock::time_point lastTurn;
        QTimer changes; // fires only in the work's turns
        changes.setInterval(10);
        QObject::connect(&changes, &QTimer::timeout, [&] {
            if (!watch.begun || watch.ended) return;
            if (!firstDue) {
                drawBefore = lastDraw;
                firstDue =
                    drawEnded + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                    cadengine::RenderPacer::kWorkShare * drawBefore));
            }
            lastTurn = Clock::now();
            view.Regen();
        });
        changes.start();
        p.messages.answers = {vb::Yes, vb::Yes, vb::Yes};
        p.run("import " + file);
        changes.stop();

        EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
        ASSERT_TRUE(watch.ended) << "the drawing finished: " << p.alpha().Status().FeedBack();
        std::printf(
            "drawing: %.2f s (%.2f s of work), %zu redraws of %.1f s, %d paints of the drawing, %d of "
            "the window\n",
            watch.seconds, watch.work, watch.renders, kSlowPaint, watch.viewPaints, watch.paints);
        judged = scale.LongEnough(watch.work);
        if (!judged) continue;
        EXPECT_GE(watch.work, kLongEnough) << "the drawing ran long enough to be judged";
        // A redraw falls due in the stage unless the last before it was so slow
        // (a loaded machine) that the stage ended first: then none is asked of it.
        const bool redrawFellDue =
            firstDue && *firstDue + std::chrono::milliseconds(250) < lastTurn; // two turns
        if (redrawFellDue)
            EXPECT_GE(watch.renders, 1u) << "the drawing was redrawn while it was made";
        else if (watch.renders == 0)
            std::printf("no redraw fell due in the stage: the last before it took %.2f s\n", drawBefore);
        // Paced, the redraws take at most a fifth of the time after the first; at
        // every turn they would take three quarters of it.
        EXPECT_LE(static_cast<double>(watch.renders) * kSlowPaint, kSlowPaint + watch.seconds / 3)
            << "redraws took more than a third of the drawing's time";
        EXPECT_LE(watch.viewPaints, 2 + static_cast<int>(watch.seconds / kTurn))
            << "more than a paint a turn";
        EXPECT_GT(watch.viewPaints, static_cast<int>(watch.renders))
            << "the kept picture shown between redraws";
    }
    const std::size_t rendered = view.RenderCount();
    QTest::qWait(50);
    EXPECT_GT(view.RenderCount(), rendered) << "the finished drawing is drawn once the work has ended";
    view.hooks.beforeDraw = beforeDraw, view.hooks.afterDraw = afterDraw;
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-after-slow-drawing.png");
}

// The window takes its turn all through each long stage, and the stage's
// caption stands beside the bar: each stage, run in a new project, is grown
// until it holds enough of the window thread's work to be judged, and no
// stretch of it without a paint of the drawing takes more than its share of
// that work (TurnsFault, testsupport/StageLength.h), however busy the machine.
TEST(LongWorkOnScreenTest, LongStagesPaintThroughoutAndShowTheirCaptions) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView& window = ShownWindow(p);
    struct Case {
        const char* name;
        std::function<std::string(double scale)> command; // the command, its input of that scale
        Stage stage;
        const char* caption; // the start of a caption shown in the stage
    };
    const Case cases[] = {
        {"merge of a drawing",
         [&](double scale) { return "importdwg " + LinesDxf(p, static_cast<int>(60000 * scale)); },
         {"Merging ", "Merged "},
         "Copying the drawing"},
        {"feature tree",
         [&](double scale) { return "import " + CodedShots(p, static_cast<int>(80000 * scale)); },
         {"Creating Features...", "Features Created in"},
         "Creating Features"},
        // 5,000 set-ups, the size the window once lost its turn at, the warnings accepted all at once.
        {"control of a long traverse",
         [&](double scale) { return "import " + TraverseJob(p, static_cast<int>(5000 * scale)); },
         {"Processing Control...", "Control OK"},
         "Computing the control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vn::test::StageScale scale(vn::test::kLongEnoughToJudge);
        for (bool judged = false; !judged;) {
            NewProject(p);
            const auto started = Clock::now();
            const std::string command = c.command(scale.Value());
            StageWatch watch(p, window, c.stage);
            p.messages.answers = {vb::Yes, vb::Yes, vb::Yes};
            // The computation's warnings accepted all at once, as the import's user does.
            if (p.warnings) p.warnings->answers = {vn::test::WarningBoxAnswers::AcceptAll};
            p.run(command);
            EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
            ASSERT_TRUE(watch.ended) << p.alpha().Status().FeedBack();
            std::printf(
                "%s: %.2f s, %.2f s of work, %d paints, longest stretch %.3f s of work (%.3f s on the "
                "clock) ending at %s; %.1f s in all\n",
                c.name, watch.seconds, watch.work, watch.paints, watch.turns.Longest(), watch.longestWallGap,
                watch.gapEnded.c_str(), Since(started));
            judged = scale.LongEnough(watch.work);
            if (!judged) continue;
            EXPECT_EQ(vn::test::TurnsFault(watch.turns), "") << "the longest ended at " << watch.gapEnded;
            EXPECT_TRUE(std::any_of(watch.captions.begin(), watch.captions.end(),
                                    [&](const std::string& shown) { return shown.starts_with(c.caption); }))
                << watch.captions.size() << " captions painted, the first "
                << (watch.captions.empty() ? "none" : watch.captions.front());
            EXPECT_FALSE(window.Stage()->isVisible()) << "the caption goes with the stage";
        }
    }
}

} // namespace
