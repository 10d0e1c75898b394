#include "AnswerQueue.h"

#include "VnError.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vn::ui {
namespace {

bool gHeadless = false;

// Splits a text at CR LF, LF or a lone CR; a final line end starts no new line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot read the answers file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Set(SplitLines(text));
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
    std::string answer = std::move(answers_.front());
    answers_.pop_front();
    Log(entry + answer);
    return answer;
}

} // namespace vn::ui
