#pragma once
// The command-line pane on screen: the feedback log above, the command line
// (usrText) below, both on the pane's grey. Enter and Esc of the command line go
// to the pane's logic (frmStatus); a double click on the feedback empties it.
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

private:
    frmStatus& logic_;
    FeedbackBox* feedback_;
    usrText* command_;
};
