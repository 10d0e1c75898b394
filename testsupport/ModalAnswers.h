#pragma once
// Modal windows in tests on screen: dialogs, message boxes and pop-up menus,
// each of which runs its own event loop until someone answers it.
//
// A test answers one by arming an answer before the action that opens it
// (AnswerNext): the answer runs once the window is shown, inside the window's
// own event loop, however long the window takes to come. Nothing waits on a
// timer that may have ended before the window showed.
//
// A modal window that nothing answers fails its test and is closed once its
// event loop has waited for input for a few seconds (WatchModalWindows, called
// by each Qt test program's main), so a forgotten or missed answer costs
// seconds, not a hung test program. Waiting counts only while the window's
// loop waits for events: a window whose answer is still working (a long
// computation that gives the window its turns) or a non-blocking modal window
// a test drives between its own qWait calls is not judged.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vn::test {

// How long a modal window's event loop may wait with nothing answering it.
inline constexpr int kModalPatienceMs = 5000;

// A window that holds its caller until answered: a modal one, or a pop-up menu.
inline bool IsModalWindow(const QWidget& widget) {
    return widget.isWindow() && (widget.isModal() || qobject_cast<const QMenu*>(&widget));
}

// "title" (class) of a window, for failure messages.
inline std::string DescribeWindow(const QWidget& window) {
    return "\"" + window.windowTitle().toStdString() + "\" (" + window.metaObject()->className() + ")";
}

// Answers the first modal window of the type that is shown while it is armed
// (from its making until its end), or, made with Each::Every, every one: the
// answer runs in the window's own event loop. Answered() tells whether a
// window came, Answers() how many.
class [[nodiscard]] ModalAnswer {
public:
    enum class Each { First, Every };
    ModalAnswer(std::function<bool(QWidget&)> matches, std::function<void(QWidget&)> answer,
                Each each = Each::First)
        : filter_(std::make_unique<Filter>(std::move(matches), std::move(answer), each)) {}
    bool Answered() const { return filter_->answers > 0; }
    int Answers() const { return filter_->answers; }

private:
    class Filter final : public QObject {
    public:
        Filter(std::function<bool(QWidget&)> matches, std::function<void(QWidget&)> answer, Each each)
            : matches_(std::move(matches)), answer_(std::move(answer)), each_(each) {
            qApp->installEventFilter(this);
        }
        ~Filter() override { qApp->removeEventFilter(this); }
        int answers = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
            if (each_ == Each::First && answers > 0) return false;
            auto* window = static_cast<QWidget*>(watched);
            if (!IsModalWindow(*window) || !matches_(*window)) return false;
            ++answers;
            // Posted: it runs once the window's own loop runs, the window fully
            // shown; not at all should the window or this answer be gone by then.
            QTimer::singleShot(0, window, [window, answer = answer_, alive = QPointer<QObject>(this)] {
                if (alive) answer(*window);
            });
            return false;
        }

    private:
        std::function<bool(QWidget&)> matches_;
        std::function<void(QWidget&)> answer_;
        Each each_;
    };
    std::unique_ptr<Filter> filter_;
};

// Answers the next modal window of type Window (a QFileDialog, a QMenu, a
// window class of ours) with answer(window).
template <class Window> ModalAnswer AnswerNext(std::function<void(Window&)> answer) {
    return ModalAnswer(
        [](QWidget& window) { return dynamic_cast<Window*>(&window) != nullptr; },
        [answer = std::move(answer)](QWidget& window) { answer(dynamic_cast<Window&>(window)); });
}

// Answers every modal window of type Window shown while it is armed.
template <class Window> ModalAnswer AnswerEvery(std::function<void(Window&)> answer) {
    return ModalAnswer(
        [](QWidget& window) { return dynamic_cast<Window*>(&window) != nullptr; },
        [answer = std::move(answer)](QWidget& window) { answer(dynamic_cast<Window&>(window)); },
        ModalAnswer::Each::Every);
}

// Fails the running test and closes a modal window whose event loop has
// waited kModalPatienceMs for input with nothing answering it. It lives as
// long as the application (its parent).
class ModalWatchdog final : public QObject {
public:
    explicit ModalWatchdog(int patienceMs = kModalPatienceMs) : QObject(qApp), patienceMs_(patienceMs) {
        qApp->installEventFilter(this);
        // A loop that waits for events (a dialog's or a menu's exec) says so
        // before each wait; the turns a long command gives the window do not.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { waited_ = true; });
        connect(&tick_, &QTimer::timeout, this, [this] { Check(); });
        tick_.start(100);
    }
    // Windows still open when a test ends hold nothing: they are not judged
    // in the next test.
    void Forget() { shown_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!IsModalWindow(*window)) return false;
        std::erase_if(shown_, [window](const Shown& s) { return s.window == window; });
        shown_.push_back({window, {}});
        shown_.back().waiting.start();
        return false;
    }

private:
    struct Shown {
        QPointer<QWidget> window;
        QElapsedTimer waiting; // since its loop last did anything but wait
    };

    void Check() {
        const bool waited = waited_;
        waited_ = false;
        std::erase_if(shown_, [](const Shown& s) { return !s.window || !s.window->isVisible(); });
        if (shown_.empty()) return;
        // Only the newest window is waited on: those below it wait for it.
        for (Shown& s : shown_)
            if (!waited || &s != &shown_.back()) s.waiting.restart();
        if (shown_.back().waiting.elapsed() < patienceMs_) return;
        QWidget* window = shown_.back().window;
        shown_.pop_back();
        ADD_FAILURE() << "the modal window " << DescribeWindow(*window) << " waited " << patienceMs_ / 1000
                      << " s with nothing answering it: closed";
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
        if (window->isVisible()) window->hide(); // a window that refuses to close
    }

    int patienceMs_;
    bool waited_ = false;
    std::vector<Shown> shown_;
    QTimer tick_;
};

// Watches every modal window of the test program: call once, after the
// QApplication is made and before the tests run.
inline void WatchModalWindows() {
    class EachTest final : public ::testing::EmptyTestEventListener {
    public:
        void OnTestEnd(const ::testing::TestInfo&) override {
            if (watchdog_) watchdog_->Forget();
        }

    private:
        QPointer<ModalWatchdog> watchdog_ = new ModalWatchdog;
    };
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachTest); // gtest owns it
}

} // namespace vn::test
