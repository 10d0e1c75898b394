#pragma once
// Picks of a drawing view on screen answered in tests, as ModalAnswers.h
// answers modal windows: each answer runs once a pick waits, inside the pick's
// own event loop (the input's `began` hook), however soon after the last pick
// the next one begins. Nothing polls on a timer that may miss the moment
// between two picks.
//
// A pick left waiting kPickPatienceMs after it began or after its last answer
// ran (no answer left, or one that did not end it) fails the running test,
// naming the pick's prompt, and is ended: a missed answer costs seconds, never
// a hung test program.
#include "platform/cadengine/ui/InteractiveInput.h"

#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

namespace vn::test {

// How long a pick may wait with nothing answering it.
inline constexpr int kPickPatienceMs = 10000;

class PickAnswers {
public:
    // Each pick that comes after the last answer takes `rest` (a user who
    // ends every pick); with none it waits, and fails once out of patience.
    explicit PickAnswers(cadengine::InteractiveInput& input, std::function<void()> rest = nullptr,
                         int patienceMs = kPickPatienceMs)
        : input_(input), rest_(std::move(rest)), patienceMs_(patienceMs), before_(std::move(input.began)) {
        input_.began = [this] { Advance(); };
        patience_.setSingleShot(true);
        QObject::connect(&patience_, &QTimer::timeout, [this] { OutOfPatience(); });
        // A pick already waiting is answered too.
        if (input_.Waiting()) QTimer::singleShot(0, &patience_, [this] { Advance(); });
    }
    ~PickAnswers() {
        input_.began = std::move(before_);
        if (!answers_.empty())
            ADD_FAILURE() << answers_.size() << " answer(s) left over: no pick came for them";
    }
    PickAnswers(const PickAnswers&) = delete;
    PickAnswers& operator=(const PickAnswers&) = delete;

    // The next answer. It ends the pick it answers (a click, a key, typed
    // coordinates) and the answer after it waits for the next pick; with
    // endsPick false it leaves the pick waiting, and the next runs on the same
    // pick, or on the next should this one have ended after all.
    PickAnswers& Then(std::function<void()> answer, bool endsPick = true) {
        answers_.push_back({std::move(answer), endsPick});
        return *this;
    }
    bool Done() const { return answers_.empty(); }
    int Answered() const { return answered_; } // answers run
    int Rested() const { return rested_; }     // picks after the last answer that took `rest`

private:
    struct Answer {
        std::function<void()> run;
        bool endsPick;
    };

    // Runs the next answer on the waiting pick, unless it is the pick the last
    // ending answer was given to.
    void Advance() {
        if (!input_.Waiting() || input_.Waits() == answeredWait_) return;
        const unsigned long long wait = input_.Waits();
        seen_ = wait;
        patience_.start(patienceMs_);
        if (answers_.empty()) {
            if (!rest_) return; // judged when patience runs out
            answeredWait_ = wait;
            ++rested_;
            return rest_();
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        if (answer.endsPick) answeredWait_ = wait;
        ranOn_ = wait;
        ++answered_;
        answer.run();
        // The same pick still waiting takes the next answer, after the events
        // the answer sent.
        if (!answer.endsPick)
            QTimer::singleShot(0, &patience_, [this, wait] {
                if (input_.Waits() == wait) Advance();
            });
    }

    // Only the pick these answers were last given is judged: one that began
    // since belongs to answers made after these.
    void OutOfPatience() {
        if (!input_.Waiting() || input_.Waits() != seen_) return;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", patienceMs_ / 1000.0);
        ADD_FAILURE() << "the pick \"" << input_.Prompt() << "\" waited " << seconds << " s "
                      << (ranOn_ == input_.Waits() ? "after an answer that did not end it"
                                                   : "with no answer left")
                      << " (" << answered_ << " answer(s) run): ended";
        answeredWait_ = input_.Waits();
        input_.EndInput();
    }

    cadengine::InteractiveInput& input_;
    std::function<void()> rest_;
    int patienceMs_;
    std::function<void()> before_; // the hook set before, put back at the end
    std::deque<Answer> answers_;
    unsigned long long answeredWait_ = 0; // the pick the last answer that ends one was given to
    unsigned long long ranOn_ = 0;        // the pick the last answer ran on
    unsigned long long seen_ = 0;         // the last pick seen waiting
    int answered_ = 0, rested_ = 0;
    QTimer patience_;
};

} // namespace vn::test
