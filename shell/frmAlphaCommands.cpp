// The command dispatcher and the keywords the shell itself answers.
#include "frmAlpha.h"

#include "CommandLog.h"
#include "MainWindowView.h"
#include "ProjectFiles.h"
#include "RecentFiles.h"
#include "ReservedCommands.h"
#include "core/AppGlobals.h"
#include "core/CommandScript.h"
#include "core/CommandWords.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "frmStatus.h"
#include "undo/CommandUndoBracket.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>
#include <utility>

using vn::UndoClass;

namespace {

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void frmAlpha::doCommandLine() {
    Dispatch(status_.CommandText());
}

void frmAlpha::RunCommand(const std::string& line) {
    status_.SetCommandText(line);
    doCommandLine();
    // As after a typed command the line is empty for the next one: a line
    // left there would run on with whatever is typed after a click into it.
    // A prompt or text the command left there stays.
    if (status_.CommandText() == line) status_.SetCommandText("");
}

void frmAlpha::mnuLastCommand_Click(int index) {
    RunCommand(LastCommands.Caption(index));
}

bool frmAlpha::Form_KeyDown(int keyCode, int shift) {
    constexpr int kDelete = 46, kKeyY = 89, kKeyZ = 90, kShiftMask = 1, kCtrlMask = 2;
    if ((keyCode == kKeyZ || keyCode == kKeyY) && (shift & kCtrlMask)) {
        // While a command runs (a pick waits) its keys are its own.
        if (CommandDepth > 0) return false;
        const bool redo = keyCode == kKeyY || (shift & kShiftMask);
        activebar_ToolClick(vn::shell::Tool(0, redo ? "redo" : "undo"));
        return true;
    }
    if (keyCode != kDelete || !mnuErase_Click) return false;
    vn::GuardedEvent("Form_KeyDown", [&] {
        if (undo_) undo_->BeginCommandUndo("erase");
        CountChange();
        mnuErase_Click();
        if (undo_) undo_->EndCommandUndo("erase");
        RefreshUndoTools();
    });
    return true;
}

void frmAlpha::CountChange() {
    ++CommandsSinceAutoSave;
    ++iTotalCommandsRun;
}

// A save inside the command may have set the counts to 0 already.
void frmAlpha::UncountChange() {
    if (CommandsSinceAutoSave > 0) --CommandsSinceAutoSave;
    if (iTotalCommandsRun > 0) --iTotalCommandsRun;
}

void frmAlpha::NothingOpenedOrSaved() {
    ++CommandsFailed;
    nothingOpenedOrSaved_ = true;
}

void frmAlpha::RunPaneEdit(const std::string& caption, const std::function<bool()>& edit) {
    bool changed = true; // an edit that failed part way may have changed something
    auto guarded = [&] { vn::GuardedEvent(caption.c_str(), [&] { changed = edit(); }); };
    if (CommandDepth > 0 || undo_ != &commandUndo_) { // inside a command, or a bracket of a test's own
        if (CommandDepth == 0 && undo_) undo_->BeginCommandUndo(caption);
        guarded();
        if (CommandDepth == 0 && undo_) undo_->EndCommandUndo(caption);
        if (changed && CommandDepth == 0) CountChange();
        return;
    }
    // An entry of its own when the recorders saw a change; counted as a change
    // too when only the edit saw one (a draw order the history does not hold).
    const bool recorded = commandUndo_.RecordEdit(caption, guarded);
    if (recorded || changed) CountChange();
}

void frmAlpha::Dispatch(const std::string& line) {
    // Enter on an empty (or blank) command line runs nothing and says nothing.
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    // Typed coordinates and snap settings bypass the keyword table, the undo
    // bracket, the history and the counters.
    if (StartsWith(line, "XYZ:")) {
        if (typedCoordinates) typedCoordinates(line.substr(4));
        return;
    }
    if (StartsWith(line, "snap")) {
        if (SetSnapMode) SetSnapMode(vb::LCase(Trim(line)));
        return;
    }
    const vn::CommandLineParts parts = vn::SplitCommandLine(line);
    RunKeyword(parts.keyword, parts.argument, line);
}

void frmAlpha::RunKeyword(const std::string& keyword, const std::string& argument, const std::string& typed) {
    const std::int16_t depthBefore = CommandDepth;
    // The line as the messages name it: a menu item's keyword comes with a blank after it.
    const std::string line = typed.substr(0, typed.find_last_not_of(" \t") + 1);
    const vn::CommandEntry* entry = keywords_.Find(keyword);
    // A word that runs nothing (unknown, or not available yet) leaves the undo
    // list alone: there is nothing to undo.
    const bool runs = keyword == "exit" || (entry && !entry->reserved);
    CommandUndoBracket* const undo = runs ? undo_ : nullptr;
    // A command counts as a change before it runs (a save inside it sets the
    // counts to 0); a look around, an export, a script (its lines count), or a
    // word that runs nothing, is none.
    const bool counted = runs && vn::shell::CountsAsAChange(keyword, argument);
    try {
        if (undo) undo->BeginCommandUndo(keyword);
        // A line that names no command is not offered again.
        if (entry || keyword == "exit")
            status_.UpdateHistory(keyword);
        else
            status_.ForgetHistory(typed);
        VN5::QA("Command Executed : " + keyword);
        if (counted) CountChange();
        ++CommandDepth;
        nothingOpenedOrSaved_ = false;
        changedNothing_ = false;
        if (keyword == "exit") {
            vn::RefuseAnyWord(keyword, argument); // as every keyword that takes no word
            return ExitCommand();
        }
        if (entry && !entry->reserved) {
            entry->run(argument);
        } else if (entry) {
            status_.AddFeedBack(keyword + " is not available yet");
            ++CommandsFailed;
        } else {
            status_.AddFeedBack(line + " not recognized");
            view_.Beep();
            ++CommandsFailed;
        }
        CommandDepth = depthBefore;
        const bool changedNothing = std::exchange(changedNothing_, false);
        if (std::exchange(nothingOpenedOrSaved_, false)) {
            if (counted) UncountChange();
            if (undo) undo->RefusedCommandUndo(keyword);
        } else {
            if (changedNothing && counted) UncountChange();
            if (undo) undo->EndCommandUndo(keyword);
        }
    } catch (const vn::CommandRefused& refused) { // the user's input, and the user was told why
        std::string note = line + " refused: " + refused.description();
        vn::GetProgramLog().WriteLog(note);
        status_.AddFeedBack(line + " failed: " + refused.description());
        ++CommandsFailed;
        CommandDepth = depthBefore;
        nothingOpenedOrSaved_ = false;
        // A refused project command (a save that could not write) replaced nothing.
        if (counted && entry && entry->undo == UndoClass::Reset) UncountChange();
        if (undo) undo->RefusedCommandUndo(keyword);
    } catch (...) {
        if (vn::DebugFlag()) throw;
        vn::RecordPendingError(std::current_exception(), "doCommandLine");
        status_.AddFeedBack(line + " failed: " + vn::Err().Description);
        std::string procedure = "doCommandLine";
        vn::GetProgramLog().WriteLog(procedure);
        vn::GetProgramLog().ShowErrorBox("The CommandLine Processor encountered an error.");
        vn::Err().Clear();
        ++CommandsFailed;
        CommandDepth = depthBefore;
        if (undo) undo->EndCommandUndo(keyword);
    }
    RunWaitingAutoSave(); // one that fell due while the command ran
}

// "exit" ends the dispatch at once: the program goes, or (refused) the depth
// is given back; the undo framework has no bracket for it.
void frmAlpha::ExitCommand() {
    if (FullClosedown()) {
        bClosing = true;
        view_.UnloadAllForms();
    } else {
        --CommandDepth;
    }
}

void frmAlpha::RegisterShellCommands() {
    keywords_.Register({"new", "close"}, [this](const std::string&) {
        if (project_ && !project_->NewSurvey()) NothingOpenedOrSaved();
    });
    keywords_.Register({"open", "toolopen"}, [this](const std::string& a) {
        if (project_ && !project_->OpenProject(Qivutils::PathArgument(a))) NothingOpenedOrSaved();
    });
    keywords_.Register("save", [this](const std::string&) {
        if (project_ && !project_->SaveVN5(vn::App().strProjectFile)) NothingOpenedOrSaved();
    });
    keywords_.Register("saveas", [this](const std::string& a) {
        if (project_ && !project_->SaveVN5(Qivutils::PathArgument(a))) NothingOpenedOrSaved();
    });
    RegisterProjectCommands();
    keywords_.Register("mru", [this](const std::string& a) { OpenMRU(VN5::RecentFileEntry("mru", a)); });
    keywords_.Register("datamru",
                       [this](const std::string& a) { OpenDataMRU(VN5::RecentFileEntry("datamru", a)); });
    keywords_.Register("qa", [](const std::string&) { VN5::QA("$$$OPEN"); });
    // "rs" asks for the script; "rs PATH" runs that one.
    keywords_.Register("rs", [this](const std::string& a) {
        std::string path = Qivutils::PathArgument(a);
        if (const std::string why = RunScript(path); !why.empty())
            throw vn::CommandRefused(vn::kInputRefused, why, "rs");
    });
    keywords_.Register("gotemp", [](const std::string&) { Qivutils::ShellOpen(vn::App().strWorkFolder); });
    keywords_.Register(
        "undo", [this](const std::string&) { commandUndo_.PerformUndo(commandUndo_.NewestUndoableId()); });
    // The redo tool as a keyword, so that scripts can redo as well.
    keywords_.Register("redo", [this](const std::string&) { commandUndo_.PerformRedo(); });
    // "Refresh Toolbars": the layout read again and shown.
    keywords_.Register("tbrefresh", [this](const std::string&) { LoadUserMenu(); });
    // The dispatcher ends the dispatch of "exit" itself (RunKeyword); the
    // entry makes it a keyword of the table like any other.
    keywords_.Register("exit", [this](const std::string&) { ExitCommand(); });
}

// The drawing-kind opens and exports, revert, rescue and autosave.
void frmAlpha::RegisterProjectCommands() {
    const std::pair<const char*, const char*> opens[] = {{"openlinestyle", "LINESTYLES"},
                                                         {"opensymbol", "SYMBOLS"},
                                                         {"opentitle", "TITLEBLOCKS"},
                                                         {"opendwg", "DWG"},
                                                         {"opendgn", "DGN"}};
    for (const auto& [keyword, kind] : opens)
        keywords_.Register(keyword, [this, kind = std::string(kind)](const std::string&) {
            if (project_ && !project_->OpenProject(kind)) NothingOpenedOrSaved();
        });
    const std::pair<const char*, std::int16_t> libraryExports[] = {
        {"exportlinestyle", 4}, {"exportsymbol", 3}, {"exporttitle", 2}};
    for (const auto& [keyword, type] : libraryExports)
        keywords_.Register(keyword, [this, type = type](const std::string&) {
            // The drawing goes out as a library file of that kind; the project
            // stays what it was, its drawing kind included.
            struct KindWhile {
                std::int16_t& kind;
                const std::int16_t before;
                ~KindWhile() { kind = before; }
            } const exporting{cad_.iDrawingType, cad_.iDrawingType};
            cad_.iDrawingType = type;
            if (project_ && !project_->SaveCopy("")) ++CommandsFailed;
        });
    keywords_.Register("exportdwg", [this](const std::string& a) {
        if (project_) project_->SaveDWG(Qivutils::PathArgument(a));
    });
    keywords_.Register("exportdgn", [this](const std::string& a) {
        if (project_) project_->SaveDGN(Qivutils::PathArgument(a));
    });
    keywords_.Register("exportjpg", [this](const std::string& a) {
        if (project_) project_->SaveJPG(Qivutils::PathArgument(a));
    });
    keywords_.Register("rescue", [this](const std::string&) {
        if (project_) project_->RescueProject();
    });
    // The revert itself asks no save question; it counts as the first command
    // since the last autosave.
    keywords_.Register("revert", [this](const std::string&) {
        iTotalCommandsRun = 0;
        if (project_) project_->RevertProject(CommandsSinceAutoSave);
        CommandsSinceAutoSave = 0;
    });
    keywords_.Register("asave", [this](const std::string&) {
        if (project_) project_->AutoSave("1");
    });
}

void frmAlpha::RegisterDrawingViewCommands() {
    const auto zoom = [this](double factor) {
        return [this, factor](const std::string&) { cad_.Views().ZoomFactor(factor); };
    };
    keywords_.Register({"ze", "toolzoom"}, zoom(-1));
    keywords_.Register("zi", zoom(2));
    keywords_.Register("zo", zoom(0.5));
    keywords_.Register("setgz", zoom(-4726));
    // "fz N": the view at the scale 1:N.
    keywords_.Register("fz", [this](const std::string& a) {
        const double scale = vn::TypedNumber("Zoom", a);
        if (!(scale > 0))
            vn::RefuseInput("fz takes the scale to zoom to, a number above 0 (1:N), not " + vb::Trim(a) +
                            "; the view is as it was");
        cad_.Views().ZoomFactor(-scale);
    });
    keywords_.Register("zp", [this](const std::string&) { cad_.Views().ZoomPrevious(); });
    const char* pans[] = {"pu", "pd", "pl", "pr"};
    for (std::int16_t direction = 1; direction <= 4; ++direction)
        keywords_.Register(pans[direction - 1],
                           [this, direction](const std::string&) { cad_.Views().Pan(direction); });
    keywords_.Register("redraw", [this](const std::string&) { cad_.Redraw(); });
    keywords_.Register("regen", [this](const std::string&) { cad_.Regen(); });
    keywords_.Register("rdoff", [this](const std::string&) { cad_.SETREDRAW(false); });
    keywords_.Register("rdon", [this](const std::string&) { cad_.SETREDRAW(true); });
}

void frmAlpha::LoadMRU() {
    vn::Guarded("LoadMRU", 1434, [&] {
        for (const VN5::RecentFileTool& entry : VN5::MRUTools()) {
            vn::shell::Tool* tool = Layout.findtool(entry.name);
            if (!tool) continue;
            if (entry.visible) tool->caption = entry.caption;
            tool->visible = entry.visible;
            Layout.UpdateToolCaptionAndVisibility(*tool);
        }
        if (layoutChanged) layoutChanged();
    });
}

namespace {

// The file of a recent-file entry (1 to 10); an empty entry, or one whose file
// is gone, is refused naming it.
std::string RecentFile(std::span<const std::string> list, int entry, const std::string& kind) {
    const std::string path =
        entry >= 1 && entry < static_cast<int>(list.size()) ? list[entry] : std::string();
    if (path.empty()) vn::RefuseInput("There is no recent " + kind + " " + std::to_string(entry));
    if (!Qivutils::FileHasData(path)) {
        VN5::ShowMessage("File No Longer Available\r\n" + path);
        throw vn::CommandRefused(vn::kInputRefused, "File No Longer Available: " + path, "RecentFiles");
    }
    return path;
}

} // namespace

void frmAlpha::OpenMRU(int entry) {
    vn::Guarded("OpenMRU", 952, [&] {
        const std::string path = RecentFile(vn::App().UserSettings.strMRU, entry, "project");
        if (project_ && !project_->OpenProject(path)) ++CommandsFailed;
    });
}

void frmAlpha::OpenDataMRU(int entry) {
    vn::Guarded("OpenDataMRU", 953, [&] {
        const std::string path = RecentFile(vn::App().UserSettings.strDataMRU, entry, "data file");
        std::string ending = path.size() >= 3 ? path.substr(path.size() - 3) : path;
        std::transform(ending.begin(), ending.end(), ending.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        const bool merge =
            ending == "VN5" || ending == "DGN" || ending == "DWG" || ending == "DXF" || ending == "GEO";
        if (project_) merge ? project_->MergeProject(path) : project_->ImportSurvey(path);
    });
}
