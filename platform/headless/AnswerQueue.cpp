/*
 * Feeds prepared replies to dialogs that run without a user. Load reads a file and hands its lines
 * to Set, and each Take then removes one from the front, so replies must stand in the order the
 * dialogs ask. The headless flag is separate state: Take does not consult it and answers the same
 * whether it is set or not.
 */
#include "AnswerQueue.h"

#include "core/VnError.h"
#include "platform/profile/FileContents.h"

#include <cerrno>
#include <cstring>

namespace vn::ui {
namespace {

bool gHeadless = false;

void Log(std::string line) {
    vn::GetProgramLog().WriteLog(line);
}

} // namespace

bool IsHeadless() {
    return gHeadless;
}
void SetHeadless(bool headless) {
    gHeadless = headless;
}

AnswerQueue& AnswerQueue::Instance() {
    static AnswerQueue queue;
    return queue;
}

bool AnswerQueue::Load(const std::string& path, std::string& error) {
    std::optional<std::string> text = vn::files::ReadWholeFile(path);
    if (!text) {
        error = "Cannot read the answers file " + path + ": " + std::strerror(errno);
        return false;
    }
    Set(vn::files::SplitLines(*text));
    return true;
}

void AnswerQueue::Set(std::vector<std::string> answers) {
    answers_.assign(answers.begin(), answers.end());
}

std::string AnswerQueue::Take(std::string_view dialog, std::string_view question,
                              std::string_view defaultAnswer) {
    std::string entry = std::string(dialog) + ": " + std::string(question) + " -> ";
    if (answers_.empty()) {
        Log(entry + std::string(defaultAnswer) + " (default, no answers left)");
        return std::string(defaultAnswer);
    }
    // Moved out first, because pop_front destroys the front element.
    std::string answer = std::move(answers_.front());
    answers_.pop_front();
    Log(entry + answer);
    return answer;
}

} // namespace vn::ui
