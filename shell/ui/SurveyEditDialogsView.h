#pragma once
// The survey edit commands' questions (survey/hosts/SurveyEditDialogs.h) as the
// main window asks them: a pop-up list at the cursor, the general prompt's value
// page and the input box. Headless each takes the script's next answer.
#include "survey/hosts/SurveyEditDialogs.h"

#include <functional>

class QWidget;

namespace vn::shell {

class SurveyEditDialogsView final : public SurveyEditDialogs {
public:
    // window: the dialogs' parent (null headless); tell: the command feedback,
    // where a refused answer is reported.
    SurveyEditDialogsView(QWidget* window, std::function<void(const std::string&)> tell)
        : window_(window), tell_(std::move(tell)) {}

    std::string ChooseFromList(const std::string& commaList, const std::string& question) override;
    std::string AskValue(const std::string& prompt, const std::string& defaultText) override;
    std::string AskText(const std::string& prompt) override;

private:
    QWidget* window_;
    std::function<void(const std::string&)> tell_;
};

} // namespace vn::shell
