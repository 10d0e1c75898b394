#pragma once
// Recording fake of the shell's services (core/hosts/ShellServices.h). Install it
// with vn::App().pShell = &fake.
#include <deque>
#include <string>
#include <vector>

#include "core/hosts/ShellServices.h"

namespace vn::test {

class RecordingShellServices final : public ShellServices {
public:
    struct FileCall {
        std::string kindOrFilter;
        bool open;
        std::string folderKey;
        std::string title; // empty: the dialog's own
    };
    // Each dialog takes the next answer; none left is a cancelled dialog.
    std::string SelectFile(const std::string& kindOrFilter, bool open,
                           const std::string& folderKey) override {
        return SelectFileTitled({}, kindOrFilter, open, folderKey);
    }
    std::string SelectFileTitled(const std::string& title, const std::string& kindOrFilter, bool open,
                                 const std::string& folderKey) override {
        fileCalls.push_back({kindOrFilter, open, folderKey, title});
        if (fileAnswers.empty()) return {};
        std::string answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    void SetCommonDialogTag(const std::string& fileName) override { dialogTags.push_back(fileName); }
    void AddFeedBack(const std::string& text) override { feedback.push_back(text); }
    void DisableAllUndo() override { undoSwitches.push_back(false); }
    void EnableAllUndo() override { undoSwitches.push_back(true); }
    void SetCommandLine(const std::string& text) override { commandLines.push_back(text); }

    void setCloseoption(int option) override { closeOptions.push_back(option); }
    void RefreshSurveyProperties() override { ++surveyPropertyRefreshes; }

    std::deque<std::string> fileAnswers;
    std::vector<int> closeOptions;
    int surveyPropertyRefreshes = 0;
    std::vector<FileCall> fileCalls;
    std::vector<std::string> dialogTags;
    std::vector<std::string> feedback;
    std::vector<bool> undoSwitches; // false: DisableAllUndo, true: EnableAllUndo
    std::vector<std::string> commandLines;
};

} // namespace vn::test
