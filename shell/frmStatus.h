#pragma once
// The command-line pane: the command line (a one-line box with a history) and
// the feedback log below it. Every part of the program writes its messages with
// AddFeedBack, shows prompts with SetCommandLine and asks for a typed value with
// UserResponce. This class is the pane's logic; the widgets (ui/frmStatusView)
// attach through StatusPaneView. Without widgets (headless) the command line is
// a text held here, UserResponce takes the next --answers line, and every
// feedback line is also handed to the echo (standard output).
#include "survey/CommandLineHistory.h"

#include <cstddef>
#include <functional>
#include <string>

class RecentCommandsMenu;

// What the pane's logic asks of its widgets.
class StatusPaneView {
public:
    virtual ~StatusPaneView() = default;
    virtual std::string CommandText() const = 0;
    virtual void SetCommandText(const std::string& text) = 0;
    virtual void SetAsAppend() = 0;
    virtual void SetAsOverWrite() = 0;
    virtual void FocusCommandLine() = 0; // only when the command line is visible
    virtual void UpdateHistory(const std::string& command) = 0;
    virtual void ForgetHistory(const std::string& command) = 0;
    virtual void SetLastCommandMenu(RecentCommandsMenu* menu) = 0;
    // The whole log, the caret at the start of the newest line.
    virtual void ShowFeedback(const std::string& log, std::size_t caret) = 0;
    // Lets the user interface run once / until the condition turns false.
    virtual void YieldOnce() = 0;
    virtual void YieldWhile(const std::function<bool()>& condition) = 0;
};

class frmStatus {
public:
    static constexpr std::size_t kFeedbackLimit = 2048;

    void SetView(StatusPaneView* view);
    // The main window's last-command items, kept in step by the command line.
    void SetLastCommandMenu(RecentCommandsMenu* menu);

    void AddFeedBack(const std::string& text);
    void SetCommandLine(const std::string& text);
    void SetCommandFocus(bool setAsOverwrite);
    // Asks for a value: shows "prompt:value" and waits for Enter or Esc. False
    // when the line was cleared or Esc pressed; otherwise value is everything
    // after the first ":" (a ":" inside the answer is kept).
    bool UserResponce(const std::string& prompt, std::string& value);

    void utxtStatus_enterHit();
    void utxtStatus_escHit();
    void txtFeedBack_DblClick();

    std::string CommandText() const;
    void SetCommandText(const std::string& text);
    // Records a command in the command line's history and the last-command items.
    void UpdateHistory(const std::string& command);
    // Takes a line that ran nothing out of the history and the last-command items.
    void ForgetHistory(const std::string& command);
    const std::string& FeedBack() const { return feedback_; }
    bool WaitingForResponse() const { return bWaitingForResponse_; }
    // Whether the running command waits for the user to type: a prompt, or a
    // pick that reads typed coordinates.
    bool WaitingForTyping() const { return bWaitingForResponse_ || (pickWaiting && pickWaiting()); }

    // Enter with no prompt waiting runs the command line; Esc with none ends the
    // click mode; echo receives each feedback line (headless: standard output).
    std::function<void()> runCommandLine;
    std::function<void()> endClickMode;
    std::function<void(const std::string& line)> echo;
    // Optional: true while a pick of the drawing waits (it takes typed coordinates).
    std::function<bool()> pickWaiting;
    // Optional: told with its prompt as a prompt begins to wait for typing, on
    // screen (tests answer prompts from it, posting their keys into the wait).
    std::function<void(const std::string& prompt)> promptWaits;

private:
    StatusPaneView* view_ = nullptr;
    RecentCommandsMenu* menu_ = nullptr;
    std::string feedback_;
    std::string commandText_;
    CommandLineHistory history_;
    bool bWaitingForResponse_ = false;
};
