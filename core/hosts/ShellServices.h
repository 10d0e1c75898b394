#pragma once
// What the survey data model asks of the application shell: its file dialogs,
// the command feedback and the undo switches of the survey grids. The shell's
// main window implements this class; vn::App().pShell points at it (tests
// install testsupport/RecordingShellServices.h).
#include <string>

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Shows the file dialog: a kind word ("FEATURELIB", "FEATURELIBSAVE") or a
    // literal filter ("Station Files (*.stn)|*.stn"), open (true) or save (false),
    // and the key under which the dialog remembers its folder (may be empty).
    // Returns the chosen path, the empty text when cancelled.
    virtual std::string SelectFile(const std::string& kindOrFilter, bool open,
                                   const std::string& folderKey) = 0;
    // The same dialog under a title of its own, where a window names its
    // dialog ("Load Settings"); otherwise "Select File" or "Save File".
    virtual std::string SelectFileTitled(const std::string& title, const std::string& kindOrFilter, bool open,
                                         const std::string& folderKey) {
        (void)title;
        return SelectFile(kindOrFilter, open, folderKey);
    }
    // The next save dialog proposes this file name.
    virtual void SetCommonDialogTag(const std::string& fileName) = 0;
    // Appends a line to the command feedback.
    virtual void AddFeedBack(const std::string& text) = 0;
    // Switches undo recording of the four survey grids off and on together.
    virtual void DisableAllUndo() = 0;
    virtual void EnableAllUndo() = 0;
    // Puts a text into the command-line box (a long build's progress).
    virtual void SetCommandLine(const std::string& text) = 0;

    // Sets how the current string closes (1: closed, "}") and has it drawn again.
    virtual void setCloseoption(int option) { (void)option; }
    // Fills the survey-properties pane again from the feature grid's current row
    // when the pane is shown; nothing otherwise.
    virtual void RefreshSurveyProperties() {}
    // Opens the drawing selection window; false when there is none (headless).
    virtual bool OpenSelectionWindow() { return false; }
    // The running command turned out to change nothing the project keeps (the
    // computations cancelled): closing after it asks no save question.
    virtual void CommandChangedNothing() {}
};
