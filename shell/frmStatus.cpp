#include "frmStatus.h"

#include "core/VnError.h"
#include "platform/headless/AnswerQueue.h"

void frmStatus::SetView(StatusPaneView* view) {
    view_ = view;
    if (view_) view_->SetLastCommandMenu(menu_);
}

void frmStatus::SetLastCommandMenu(RecentCommandsMenu* menu) {
    menu_ = menu;
    if (view_) view_->SetLastCommandMenu(menu_);
}

void frmStatus::AddFeedBack(const std::string& text) {
    vn::Guarded("AddFeedBack", 421, [&] {
        if (feedback_.size() > kFeedbackLimit) feedback_.erase(0, 1023);
        if (!feedback_.empty()) feedback_ += "\r\n";
        const std::size_t caret = feedback_.size();
        feedback_ += text;
        if (view_) view_->ShowFeedback(feedback_, caret);
        if (echo) echo(text);
    });
}

void frmStatus::SetCommandLine(const std::string& text) {
    vn::Guarded("SetCommandLine", 426, [&] {
        SetCommandText(text);
        if (view_) {
            view_->YieldOnce();
            view_->SetAsAppend();
        }
        SetCommandFocus(false);
    });
}

void frmStatus::SetCommandFocus(bool setAsOverwrite) {
    vn::Guarded("SetCommandFocus", 424, [&] {
        if (!view_) return;
        if (setAsOverwrite) view_->SetAsOverWrite();
        view_->FocusCommandLine();
    });
}

bool frmStatus::UserResponce(const std::string& prompt, std::string& value) {
    return vn::Guarded("UserResponce", 427, [&] {
        SetCommandLine(prompt + ":" + value);
        if (!view_ || vn::ui::IsHeadless()) {
            // No one to type: the scripted answer is the typed value.
            SetCommandText(prompt + ":" +
                           vn::ui::AnswerQueue::Instance().Take("UserResponce", prompt, value));
        } else {
            bWaitingForResponse_ = true;
            if (promptWaits) promptWaits(prompt);
            view_->YieldWhile([this] { return bWaitingForResponse_; });
        }
        const std::string line = CommandText();
        if (line.empty()) return false;
        const std::size_t colon = line.find(':');
        value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
        return true;
    });
}

void frmStatus::utxtStatus_enterHit() {
    vn::GuardedEvent("utxtStatus_enterHit", [&] {
        if (bWaitingForResponse_) {
            bWaitingForResponse_ = false;
        } else if (runCommandLine) {
            const std::string line = CommandText();
            runCommandLine();
            // The box is ready for the next command, unless the command left a
            // prompt of its own there.
            if (CommandText() == line) SetCommandText("");
            SetCommandFocus(true);
        }
    });
}

void frmStatus::utxtStatus_escHit() {
    vn::GuardedEvent("utxtStatus_escHit", [&] {
        if (bWaitingForResponse_) {
            SetCommandText("");
            bWaitingForResponse_ = false;
        } else if (endClickMode) {
            endClickMode();
        }
    });
}

void frmStatus::txtFeedBack_DblClick() {
    feedback_.clear();
    if (view_) view_->ShowFeedback(feedback_, 0);
}

std::string frmStatus::CommandText() const {
    return view_ ? view_->CommandText() : commandText_;
}

void frmStatus::SetCommandText(const std::string& text) {
    if (view_)
        view_->SetCommandText(text);
    else
        commandText_ = text;
}

void frmStatus::UpdateHistory(const std::string& command) {
    if (view_)
        view_->UpdateHistory(command);
    else
        history_.Update(command, menu_);
}

void frmStatus::ForgetHistory(const std::string& command) {
    if (view_)
        view_->ForgetHistory(command);
    else
        history_.Forget(command, menu_);
}
