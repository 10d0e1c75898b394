#pragma once
// Tests that judge whether long work gives the window its turn need stages of
// that work long enough to be judged, in the processor time of the window's
// thread: a machine busy with other work keeps the thread waiting for a core
// and stretches the clock, not the thread's own time. A workload's input is
// grown until its stage is that long, however fast the machine.
#include "core/AddressChecked.h"
#include "testsupport/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace vn::test {

// The address-checking build does the same work several times slower: its
// tests give long stages smaller inputs to begin with.
using vn::kAddressChecked;

// The processor time of the calling thread, in seconds.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The scale of a workload's input, from 1, grown while the stage it gives is
// shorter than wanted. The work is taken to grow as the power of the scale seen
// between the last two runs (at first its square, so that work that grows
// faster than its input is not overshot by minutes); each next scale aims at
// 1.3 times the wanted length, from 1.25 to 8 times the last. After eight runs
// the scale stays, and the test's own check of the length fails.
class StageScale {
public:
    explicit StageScale(double wanted) : wanted_(wanted) {}
    double Value() const { return scale_; }
    // Notes that the run at Value() gave a stage of `seconds`: true when it is
    // long enough (or the runs are spent), else the scale grows for the next.
    bool LongEnough(double seconds) {
        std::printf("  scale %.2f: a stage of %.2f s of work%s\n", scale_, seconds,
                    seconds < wanted_ ? ", too short" : "");
        if (seconds >= wanted_ || ++runs_ >= 8) return true;
        double power = 2;
        if (lastSeconds_ > 0 && seconds > lastSeconds_)
            power = std::clamp(std::log(seconds / lastSeconds_) / std::log(scale_ / lastScale_), 1.0, 4.0);
        const double grow = std::pow(1.3 * wanted_ / std::max(seconds, 0.01), 1 / power);
        lastScale_ = scale_, lastSeconds_ = seconds;
        scale_ *= std::clamp(grow, 1.25, 8.0);
        return false;
    }

private:
    double wanted_;
    double scale_ = 1, lastScale_ = 1, lastSeconds_ = 0;
    int runs_ = 0;
};

// How the long-work tests judge the window's turns through a stage of work, and
// how a test of other long work on the window's thread judges its own the same
// way. The stage's work and each stretch between two turns are the window
// thread's processor time (ThreadSeconds): a machine busy with other work keeps
// the thread waiting for a core, which stretches the clock, not the thread's
// own time. Nor is processor time a fixed measure of work where other processes
// share the caches and the memory: at load 11-14 a stretch of 0.20-0.25 s on a
// quiet machine measured 0.56-0.60 s, and a limit in seconds failed. So the
// longest stretch without a turn is judged against the stage's own work,
// measured in the same run and slowed alike: it may take at most
// kLongestStretchShare of it. A stage that takes no turn is one stretch, all
// of its work, and fails at any load; so does one whose steps, one of them
// without turns, take a quarter of it.
// The window takes its turn at most every 100 ms of the clock, and a stretch
// of a sound stage is about two of those: at most 0.2 s of the thread's time,
// however busy the machine. A stage is judged once it holds kLongEnoughToJudge
// seconds of work, where two intervals are well inside its share (StageScale
// grows a workload's input until its stage is that long).
inline constexpr double kLongestStretchShare = 0.25;
inline constexpr double kLongEnoughToJudge = 1.5;

// The stretches of the window thread's work between a stage's turns. Begin at
// the stage's first feedback line (it needs no turn), Turn at each turn seen,
// End at its last line: the stretch from the last turn to the end counts.
class TurnStretches {
public:
    // The clock: the window thread's processor time (a test of the judge gives its own).
    explicit TurnStretches(double (*clock)() = ThreadSeconds) : clock_(clock) {}
    void Begin() {
        begun_ = last_ = clock_();
        longest_ = 0, turns_ = 0, ended_ = false;
    }
    // The stretch that ended now; true when it is the longest so far.
    bool Turn() {
        const double now = clock_(), stretch = now - last_;
        last_ = now;
        ++turns_;
        if (stretch <= longest_) return false;
        longest_ = stretch;
        return true;
    }
    // The stretch to the end; true when it is the longest.
    bool End() {
        const bool longest = Turn();
        --turns_;
        ended_ = true;
        work_ = last_ - begun_;
        return longest;
    }
    bool Ended() const { return ended_; }
    double Work() const { return work_; } // the stage's, from Begin to End
    double Longest() const { return longest_; }
    int Turns() const { return turns_; }

private:
    double (*clock_)();
    double begun_ = 0, last_ = 0, work_ = 0, longest_ = 0;
    int turns_ = 0;
    bool ended_ = false;
};

// The stage judged by the rule above: "" when it is long enough to be judged
// and took its turns throughout, else what is wrong.
inline std::string TurnsFault(const TurnStretches& stage) {
    if (!stage.Ended()) return "the stage did not end";
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "the longest stretch without a turn %.3f s of the stage's %.2f s of work (%d turns)",
                  stage.Longest(), stage.Work(), stage.Turns());
    if (stage.Work() < kLongEnoughToJudge)
        return std::string("the stage is too short to be judged: ") + figures;
    if (stage.Longest() > kLongestStretchShare * stage.Work())
        return std::string(figures) + ", more than " + std::to_string(int(kLongestStretchShare * 100)) +
               " % of it";
    return {};
}

// The tolerance question's "Accept All" box, in that dialog itself: a window
// holding a tolerance box of its own, hidden (the computations window), is no
// question.
inline bool IsAcceptAllOf(const QCheckBox& box, const QDialog& dialog) {
    return box.window() == &dialog && box.text().remove('&') == "Accept All";
}

// Whether a modal dialog is a question of the work: a message box, or the
// computation's tolerance question (a dialog with an "Accept All" box). A
// question runs its own event loop: what happens there is the question's
// turn, not the work's. Other modal windows (the traverse analysis's progress)
// run while the work gives them their turns: they are no question.
inline bool IsTheWorksQuestion(const QDialog& dialog) {
    if (qobject_cast<const QMessageBox*>(&dialog)) return true;
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (IsAcceptAllOf(*box, dialog)) return true;
    return false;
}

// The question a long command is asking, if one is up.
inline QDialog* TheWorksQuestion() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && IsTheWorksQuestion(*dialog) ? dialog : nullptr;
}

// Answers a question of the work: a message box with Yes (else its default
// button), the tolerance question with all its failures accepted at once, so
// that it is asked only once.
inline void AnswerTheWorksQuestion(QDialog& question) {
    if (auto* box = qobject_cast<QMessageBox*>(&question)) {
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* chosen = yes ? yes : static_cast<QAbstractButton*>(box->defaultButton());
        if (chosen)
            chosen->click();
        else
            box->accept();
        return;
    }
    for (QCheckBox* box : question.findChildren<QCheckBox*>())
        if (IsAcceptAllOf(*box, question)) box->setChecked(true);
    const QList<QPushButton*> buttons = question.findChildren<QPushButton*>();
    const auto chosen = std::find_if(buttons.begin(), buttons.end(),
                                     [](const QPushButton* button) { return button->isDefault(); });
    if (chosen != buttons.end())
        (*chosen)->click();
    else
        question.accept();
}

// Answers every question the work asks, once it is shown, in its own event
// loop; Answers() counts them.
inline ModalAnswer AnswerTheWorksQuestions() {
    return ModalAnswer(
        [](QWidget& window) {
            auto* dialog = qobject_cast<QDialog*>(&window);
            return dialog && IsTheWorksQuestion(*dialog);
        },
        [](QWidget& window) { AnswerTheWorksQuestion(static_cast<QDialog&>(window)); },
        ModalAnswer::Each::Every);
}

} // namespace vn::test
