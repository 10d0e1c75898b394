#pragma once
// Recording fake of the survey edit commands' dialogs
// (survey/hosts/SurveyEditDialogs.h): each question is recorded and answered
// with the next reply, "" (cancelled) when none is left.
#include <deque>
#include <string>
#include <vector>

#include "survey/hosts/SurveyEditDialogs.h"

namespace vn::test {

class RecordingSurveyEditDialogs final : public SurveyEditDialogs {
public:
    std::string ChooseFromList(const std::string& commaList, const std::string& question) override {
        lists.push_back(commaList);
        return Answer(question);
    }
    std::string AskValue(const std::string& prompt, const std::string& defaultText) override {
        return Answer(prompt + " [" + defaultText + "]");
    }
    std::string AskText(const std::string& prompt) override { return Answer(prompt); }

    std::deque<std::string> replies;
    std::vector<std::string> questions; // the prompt of each question, in order
    std::vector<std::string> lists;     // the comma list of each pop-up list

private:
    std::string Answer(const std::string& question) {
        questions.push_back(question);
        if (replies.empty()) return "";
        std::string reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

} // namespace vn::test
