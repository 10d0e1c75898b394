#pragma once
// What the survey edit commands ask the person at the screen: an entry of a
// pop-up list, the general prompt's value page and a line of text. The shell
// implements it with its dialogs (headless they take the script's answers);
// tests answer from a list (testsupport/RecordingSurveyEditDialogs.h).
#include <string>

class SurveyEditDialogs {
public:
    virtual ~SurveyEditDialogs() = default;
    // The entry chosen from the comma list; "" when dismissed or the list is empty.
    virtual std::string ChooseFromList(const std::string& commaList, const std::string& question) = 0;
    // The value page's reply: the value, with "|1" after it when "Change all
    // subsequent records" is ticked; "" when cancelled.
    virtual std::string AskValue(const std::string& prompt, const std::string& defaultText) = 0;
    // A typed line; "" when cancelled.
    virtual std::string AskText(const std::string& prompt) = 0;
};
