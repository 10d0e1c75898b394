#pragma once
// The shell's services to the survey data model, carried out by the main
// window's logic (file dialogs, undo switches) and the command-line pane
// (feedback, prompts). The program installs one as vn::App().pShell.
#include "core/hosts/ShellServices.h"

#include <functional>

class frmAlpha;
class frmNotepad;
class frmStatus;

class AlphaShellServices final : public ShellServices {
public:
    AlphaShellServices(frmAlpha& alpha, frmStatus& status) : alpha_(alpha), status_(status) {}

    std::string SelectFile(const std::string& kindOrFilter, bool open, const std::string& folderKey) override;
    std::string SelectFileTitled(const std::string& title, const std::string& kindOrFilter, bool open,
                                 const std::string& folderKey) override;
    void SetCommonDialogTag(const std::string& fileName) override { dialogTag_ = fileName; }
    void AddFeedBack(const std::string& text) override;
    void DisableAllUndo() override;
    void EnableAllUndo() override;
    void SetCommandLine(const std::string& text) override;
    void setCloseoption(int option) override {
        if (closeOption) closeOption(option);
    }
    bool OpenSelectionWindow() override { return selectionWindow && selectionWindow(); }
    void CommandChangedNothing() override;
    void RefreshSurveyProperties() override {
        if (surveyProperties) surveyProperties();
    }
    // Connected by the interactive commands (shell/ui/InteractiveWiring).
    std::function<void(int option)> closeOption;
    std::function<bool()> selectionWindow;
    // The survey properties pane, filled again while shown (survey/ui/SurveyWindows).
    std::function<void()> surveyProperties;
    // The report window (shell/ui/DrawingEditWiring): a file (or none) shown
    // under a title; false when the file could not be read.
    std::function<bool(const std::string& file, const std::string& title)> reportWindow;
    // The report window itself, for callers that add a footer or show its
    // hidden buttons (shell/ui/ShellWindowsWiring; null until it is wired).
    frmNotepad* reportNotepad = nullptr;

private:
    frmAlpha& alpha_;
    frmStatus& status_;
    std::string dialogTag_; // the file name the next save dialog proposes
};
