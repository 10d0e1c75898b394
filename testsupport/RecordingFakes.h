#pragma once
// Recording fakes of the program log and the message routine. Each installs
// itself on construction and restores the default on destruction.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "core/VnError.h"

namespace vn::test {

class RecordingProgramLog final : public ProgramLog {
public:
    struct Entry {
        std::string text;
        long errorNumber = 0; // the pending error at the time, 0 for a plain entry
        std::string description;
    };
    RecordingProgramLog() { SetProgramLog(this); }
    ~RecordingProgramLog() override { SetProgramLog(nullptr); }
    void WriteLog(std::string& text) override { entries.push_back({text, Err().Number, Err().Description}); }
    void ShowErrorBox(const std::string& text) override {
        errorBoxes.push_back(text);
        if (onErrorBox) onErrorBox(text);
    }

    std::vector<Entry> entries;
    std::vector<std::string> errorBoxes;
    std::function<void(const std::string&)> onErrorBox; // optional: told of each box as it is shown
};

class RecordingMessageRoutine final : public MessageRoutine {
public:
    struct Message {
        std::string prompt;
        int buttons = 0;
        std::string title;
    };
    RecordingMessageRoutine() { SetMessageRoutine(this); }
    ~RecordingMessageRoutine() override { SetMessageRoutine(nullptr); }
    int ShowMessage(const std::string& prompt, int buttons, const std::string& title, const std::string&,
                    long) override {
        messages.push_back({prompt, buttons, title});
        if (onShow) onShow(messages.back());
        if (answers.empty()) return DefaultAnswer(buttons);
        int a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<Message> messages;
    std::deque<int> answers; // given in order; default button when none are left
    // Called as each message is shown, to see what stands behind it.
    std::function<void(const Message&)> onShow;
};

} // namespace vn::test
