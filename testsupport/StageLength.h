#pragma once
// Tests that judge whether long work gives the window its turn need stages of
// that work long enough to be judged, in the processor time of the window's
// thread: a machine busy with other work keeps the thread waiting for a core
// and stretches the clock, not the thread's own time. A workload's input is
// grown until its stage is that long, however fast the machine.
#include "core/AddressChecked.h"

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

// The tolerance question's "Accept All" box, in that dialog itself: a window
// holding a tolerance box of its own, hidden (the computations window), is no
// question.
inline bool IsAcceptAllOf(const QCheckBox& box, const QDialog& dialog) {
    return box.window() == &dialog && box.text().remove('&') == "Accept All";
}

// The question a long command is asking, if one is up: a message box, or the
// computation's tolerance question (a dialog with an "Accept All" box). A
// question runs its own event loop: what happens there is the question's
// turn, not the work's. Other modal windows (the traverse analysis's progress)
// run while the work gives them their turns: they are no question.
inline QDialog* TheWorksQuestion() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || qobject_cast<QMessageBox*>(dialog)) return dialog;
    for (const QCheckBox* box : dialog->findChildren<QCheckBox*>())
        if (IsAcceptAllOf(*box, *dialog)) return dialog;
    return nullptr;
}

// Answers the work's question, if one is up: a message box with Yes (else its
// default button), the tolerance question with all its failures accepted at
// once, so that it is asked only once. True when one was up.
inline bool AnswerTheWorksQuestion() {
    QDialog* question = TheWorksQuestion();
    if (auto* box = qobject_cast<QMessageBox*>(question)) {
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* chosen = yes ? yes : static_cast<QAbstractButton*>(box->defaultButton());
        if (chosen)
            chosen->click();
        else
            box->accept();
        return true;
    }
    if (!question) return false;
    for (QCheckBox* box : question->findChildren<QCheckBox*>())
        if (IsAcceptAllOf(*box, *question)) box->setChecked(true);
    const QList<QPushButton*> buttons = question->findChildren<QPushButton*>();
    const auto chosen = std::find_if(buttons.begin(), buttons.end(),
                                     [](const QPushButton* button) { return button->isDefault(); });
    if (chosen != buttons.end())
        (*chosen)->click();
    else
        question->accept();
    return true;
}

} // namespace vn::test
