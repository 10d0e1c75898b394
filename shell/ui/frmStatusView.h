#pragma once
// The command-line pane on screen: the feedback log above, the command line
// (usrText) below, both on the pane's grey. Enter and Esc of the command line go
// to the pane's logic (frmStatus); a double click on the feedback empties it.
// The line's history and last-command menu hold commands only: an answer typed
// for a prompt or a pick is kept out of both, and text the program puts in the
// line (a command a button runs, a prompt) is never completed from them.
#include "shell/frmStatus.h"

#include <QPlainTextEdit>
#include <QWidget>

class usrText;

class FeedbackBox final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> doubleClicked;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (doubleClicked) doubleClicked();
    }
};

class frmStatusView final : public QWidget, public StatusPaneView {
public:
    frmStatusView(frmStatus& logic, QWidget* parent = nullptr);
    ~frmStatusView() override;

    usrText& utxtStatus() { return *command_; }
    FeedbackBox& txtFeedBack() { return *feedback_; }

    std::string CommandText() const override;
    void SetCommandText(const std::string& text) override;
    void SetAsAppend() override;
    void SetAsOverWrite() override;
    void FocusCommandLine() override;
    void UpdateHistory(const std::string& command) override;
    void ForgetHistory(const std::string& command) override;
    void SetLastCommandMenu(RecentCommandsMenu* menu) override;
    void ShowFeedback(const std::string& log, std::size_t caret) override;
    void YieldOnce() override;
    void YieldWhile(const std::function<bool()>& condition) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnterHit();

    frmStatus& logic_;
    FeedbackBox* feedback_;
    usrText* command_;
    RecentCommandsMenu* menu_ = nullptr;
    bool answering_ = false; // Enter pressed on an answer to a prompt or a pick
};
