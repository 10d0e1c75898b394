#pragma once
// The answers of the headless mode (--answers FILE): the message box, the input
// box and the file dialogs take their answers from this queue, in order, one a
// line of the file. When the queue is empty a dialog takes its default. Every
// answer taken, and every default, is written to the program log with the
// question, so a script run shows what it was asked and what it answered.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vn::ui {

// Whether dialogs run without a user: set by start-up for --headless and by
// tests. Dialogs never open a window while it is set.
bool IsHeadless();
void SetHeadless(bool headless);

class AnswerQueue {
public:
    // The one queue of the program.
    static AnswerQueue& Instance();

    // Replaces the queue with the lines of a file (CR LF, LF or CR line ends;
    // empty lines are answers too: an empty text). False when the file cannot
    // be read, with the reason in error; the queue is then left as it was.
    bool Load(const std::string& path, std::string& error);
    void Set(std::vector<std::string> answers);
    void Clear() { answers_.clear(); }
    std::size_t Remaining() const { return answers_.size(); }

    // The next answer for a dialog, or defaultAnswer when none is left; writes
    // "<dialog>: <question> -> <answer>" to the program log, marked "(default)"
    // when the default was taken.
    std::string Take(std::string_view dialog, std::string_view question, std::string_view defaultAnswer);

private:
    std::deque<std::string> answers_;
};

} // namespace vn::ui
