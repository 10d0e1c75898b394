#pragma once
// The main window's logic: start-up and shut-down, the command dispatcher with
// its counters, command scripts, the recent-file commands and the caption. The
// Qt main window (ui/frmAlphaView) shows it; the headless run drives it without
// a screen. The shell registers its own keywords here; every subsystem registers
// its keywords in Keywords() from the composition root (CompositionRoot.h).
#include "FileDialogKinds.h"
#include "RecentCommands.h"
#include "ScriptChain.h"
#include "ToolbarLayout.h"
#include "core/CommandKeywordTable.h"
#include "undo/CommandUndo.h"

#include <cstdint>
#include <functional>
#include <string>

class CADctrl;
class CadEntitiesPort;
class CommandUndoBracket;
class MainWindowView;
class ProjectFiles;
class frmStatus;

class frmAlpha {
public:
    frmAlpha(CADctrl& cad, frmStatus& status, MainWindowView& view);
    frmAlpha(const frmAlpha&) = delete;
    frmAlpha& operator=(const frmAlpha&) = delete;

    vn::CommandKeywordTable& Keywords() { return keywords_; }
    frmStatus& Status() { return status_; }
    CADctrl& CAD() { return cad_; }
    void SetProject(ProjectFiles* project) { project_ = project; }
    ProjectFiles* Project() { return project_; }
    // The undo framework (the dispatcher's bracket unless a test sets another).
    CommandUndo& Undo() { return commandUndo_; }
    void SetUndoBracket(CommandUndoBracket* undo) { undo_ = undo; }

    // ---- start-up and shut-down ----
    // The start-up sequence; false when the program must end at once (the user
    // declined to choose a master feature library).
    bool InitialLoad();
    // Without a screen and with no master library configured, start-up makes
    // the default library through this (its path) instead of asking.
    std::function<std::string()> createDefaultLibrary;
    // Optional: makes the other files the defaults name where the data root
    // lacks them (the road template of the usage rows), after the folders.
    std::function<void()> provideDefaultFiles;
    // The general timer (once, 500 ms after start-up): focus, the file named on
    // the program's command line and its start-up script.
    void TimerGeneral_Timer();
    std::string ProgramCommandLine; // the program's command line after the options
    std::string GeneralTimerTag;    // "1" once start-up has armed the timer
    // The orderly shut-down: true when the program may end.
    bool FullClosedown();
    // The close box: true when the close was refused (Cancel).
    bool activebar_QueryUnload();
    // The caption names the project; with saved, the command counters are
    // zeroed: the project as it is now counts as saved (after new, open, save
    // and revert). Without (a name put back after a tool's temporary save) the
    // changes not saved stay counted.
    void UpdateFormCaption(bool saved = true);
    std::string GetUserInfo();

    // ---- the command dispatcher ----
    // Runs the text of the command line.
    void doCommandLine();
    // Puts a line into the command line and runs it (tools, menus, scripts,
    // windows); the line is emptied afterwards unless the command left text there.
    void RunCommand(const std::string& line);
    void mnuLastCommand_Click(int index);
    // The main window sees keys before its controls: Delete (46) erases the
    // selection as the right-click menu's "Erase" does (undo group "erase");
    // Ctrl+Z (90, shift 2) undoes and Ctrl+Y (89) or Ctrl+Shift+Z redoes as
    // the Edit menu's Undo and Redo do, unless a command is running. True
    // when the key was taken.
    bool Form_KeyDown(int keyCode, int shift);
    std::function<void()> mnuErase_Click;
    // A change to the project counts like a command, whatever its route (a
    // command, a right-click edit, the Delete key): closing then asks to save
    // and the autosave packs it.
    void CountChange();
    // An edit made in a pane or window with no keyword of its own (a button,
    // a property typed) run as a command runs: an undo entry of its own under
    // the caption, counted as a change. An edit that answers false changed
    // nothing: it is not counted, and its entry goes unless it recorded
    // something.
    void RunPaneEdit(const std::string& caption, const std::function<bool()>& edit);
    std::int32_t CommandsSinceAutoSave = 0;
    std::int32_t iTotalCommandsRun = 0;
    std::int16_t CommandDepth = 0;
    // Commands that failed, did nothing they were asked to (a file not opened
    // or not saved) or were not recognized since start-up (the headless run's
    // exit status).
    int CommandsFailed = 0;
    // Typed coordinates ("XYZ:" lines) for the pick that is waiting, and the
    // snap setting ("snap" lines); the drawing edits connect them.
    std::function<void(const std::string& text)> typedCoordinates;
    std::function<void(const std::string& mode)> SetSnapMode;
    std::function<void(int mode)> SetClickMode;
    // True while a pick or drawing command of the CAD control is still waiting
    // (shut-down is then refused).
    std::function<bool()> drawingCommandActive;

    // ---- command scripts ----
    // Runs a script file; an empty path asks for one. Why no script ran (none
    // chosen, a file that cannot be read, told the user), "" when one did.
    std::string RunScript(std::string& path);
    // The start-up script of a file named on the command line: "<path>.SCR",
    // else "<resources>/<title>.SCR"; runs only after the user said Yes to it.
    void RunAnyScript(const std::string& path);
    bool bInScript = false;
    std::string ScriptProjectPath;
    bool AutoSaveEnabled = false; // the autosave timer
    // A tick of the autosave timer: every [Autosave] Interval ticks (system
    // settings, default 1; 0 or less never) the project is packed into the
    // rescue archive when a command ran since the last autosave. An autosave
    // due while a command runs (its long work lets the timer tick) waits for
    // the command to end, so no half-done work is saved.
    void timerAutoSave_Timer();
    // Hides the tool "rescue" when no rescue archive is there to open. Error 857.
    void HideorShowRescue();

    // ---- file dialogs ----
    // The file dialog by kind word or literal filter, open or save, starting in
    // a folder or the folder remembered under a [FOLDERS] key; "" when
    // cancelled. Headless, the path is the next --answers line. Error 883.
    // The title, when given, replaces the dialog's own ("Select File", "Save File").
    std::string SelectFile(const std::string& kindOrFilter, bool open, const std::string& folderOrKey,
                           const std::string& title = {});

    // ---- recent files ----
    void OpenMRU(int entry);
    void OpenDataMRU(int entry);
    // The recent-file tools "mru <n>" and "datamru <n>" follow the lists.
    void LoadMRU();

    // ---- toolbars, menus and docked panes ----
    // Loads the user's layout (or the system one), adds the commands the
    // user's layout lacks to "New Commands", and shows it. Error 858.
    void LoadUserMenu();
    // The fixed-zoom tools "FZ <scale>" of band "subFixedZooms".
    void LoadGeneralToolBars();
    // A tool of a band was clicked.
    void activebar_ToolClick(const vn::shell::Tool& tool);
    // A band is about to open: "toolsmenu" and "mnuToolbars" list the
    // toolbars, "subTri" ticks "toolShading" from the banding flag.
    void activebar_BandOpen(const std::string& band);
    // Saves the layout to a file the user names (never over the system layout);
    // with changed set, asks first.
    void SaveLayout(bool changed);
    std::string SystemLayoutPath() const;
    // The triangle and contour display flags and their tools "toolTri" and
    // "toolCont": 1 on, 0 off, -1 inverted, 99 left; the drawing is redrawn
    // unless both are 99. A flag whose tool is missing stays. Error 970.
    void UpdateTriButtonStatus(int tri, int cont);
    // Ticks "toolTri" and "toolCont" from the flags.
    void UpdateIconStatuses();
    vn::shell::ToolbarLayout Layout;
    // The window rebuilds its menus and toolbars / follows tool states.
    std::function<void()> layoutChanged;
    std::function<void()> toolStatesChanged;
    // Optional: the construction display and its tools set for the start
    // (after the toolbars are loaded).
    std::function<void()> constructionReset;
    std::function<std::string()> clipboardText;

    bool bClosing = false;
    bool bUnloadRefused = false;
    bool bIsEng = false;
    RecentCommands LastCommands;

private:
    // "Orlith Varnel 5.1 Build 116" (the numbers of core/ProgramVersion.h) and
    // "CAD Engine ... Grid Version ...".
    std::string VersionLine() const;
    std::string EngineLine() const;
    void RegisterShellCommands();
    void RegisterProjectCommands();
    void RegisterDrawingViewCommands();
    void RegisterToolbarCommands();
    void RefreshUndoTools();
    void Dispatch(const std::string& line);
    void RunKeyword(const std::string& keyword, const std::string& argument, const std::string& typed);
    // A project command (new, open, save) that replaced and wrote nothing: it fails,
    // and, like a refused project command, keeps the undo history and is not
    // counted as a change.
    void NothingOpenedOrSaved();
    void UncountChange();
    void ExitCommand();
    bool ChooseMasterLibrary();
    void UseDefaultLibrary();
    void MakeFolders();
    void RunScriptLines(const std::string& path, const std::string& text);
    void OpenStartupFile(const std::string& path);
    void OfferRescue();
    void AutoSaveNow();
    void RunWaitingAutoSave();

    CADctrl& cad_;
    CadEntitiesPort& entities_; // the control's entities role alone, for the parts that need no more
    frmStatus& status_;
    MainWindowView& view_;
    ProjectFiles* project_ = nullptr;
    CommandUndoBracket* undo_ = &commandUndo_;
    int autoSaveTicks_ = 0;
    bool autoSaveWaiting_ = false; // due while a command ran; runs when it ends
    bool autoSaveRunning_ = false;
    bool nothingOpenedOrSaved_ = false; // set by the running command (NothingOpenedOrSaved)
    // Set by the running command through the shell's services
    // (CommandChangedNothing): it changed nothing the project keeps (a drawing
    // exported, the computations cancelled), so it is not counted as a change
    // and closing after it asks no save question.
    bool changedNothing_ = false;
    friend class AlphaShellServices;
    vn::CommandKeywordTable keywords_;
    CommandUndo commandUndo_{keywords_};
    vn::shell::FileDialogKinds fileKinds_;
    vn::shell::ScriptChain scripts_; // the scripts running inside each other
};
