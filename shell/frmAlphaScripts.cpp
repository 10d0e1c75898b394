// Command scripts: files of command lines run one after the other through the
// dispatcher, as if typed.
#include "frmAlpha.h"

#include "CommandLog.h"
#include "MainWindowView.h"
#include "Resources.h"
#include "core/AppGlobals.h"
#include "core/CommandScript.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SharedUtils.h"
#include "core/VnError.h"
#include "frmStatus.h"
#include "platform/profile/FileContents.h"
#include "platform/registry/RegistrySettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// While a script runs: bInScript set, autosave off and the command log written
// in blocks; all put back however the script ends, so the save question on
// closing is never skipped for good and no log entry is lost.
class ScriptScope {
public:
    explicit ScriptScope(frmAlpha& alpha) : alpha_(alpha) {
        alpha_.bInScript = true;
        alpha_.AutoSaveEnabled = false;
    }
    ~ScriptScope() {
        alpha_.bInScript = false;
        alpha_.AutoSaveEnabled = true;
    }
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

private:
    frmAlpha& alpha_;
    VN5::CommandLogBatch logBatch_;
};

// An existing, non-empty file under this name or the same name in another case.
std::string ExistingScript(const std::string& path) {
    return Qivutils::FileHasData(path) ? Qivutils::ResolveFileName(path) : std::string();
}

} // namespace

std::string frmAlpha::SelectFile(const std::string& kindOrFilter, bool open, const std::string& folderOrKey,
                                 const std::string& title) {
    return vn::Guarded("SelectFile", 883, [&] {
        const vn::shell::FileDialogSetup setup = fileKinds_.Prepare(kindOrFilter, open, folderOrKey);
        FileDialogRequest request{
            title.empty() ? setup.title : title, setup.filter, setup.folder, {}, setup.filterIndex, open,
            vn::shell::PlacesBarFromSettings()};
        // A folder argument that names a file (a proposed name) starts there with that name.
        if (!open && !setup.folder.empty() &&
            Qivutils::GetFileName(setup.folder).find('.') != std::string::npos)
            request.proposedName = setup.folder;
        int filterIndex = setup.filterIndex;
        std::string chosen;
        // The places are set for the dialog's time only, and put back on cancel too.
        INIutils::SetPlacesBar(request.places);
        try {
            chosen = view_.ShowFileDialog(request, filterIndex);
        } catch (...) {
            INIutils::RestorePlacesBar();
            throw;
        }
        INIutils::RestorePlacesBar();
        vn::shell::FileDialogKinds::Remember(setup, chosen, filterIndex);
        return chosen;
    });
}

std::string frmAlpha::RunScript(std::string& path) {
    return vn::Guarded("RunScript", 1021, [&]() -> std::string {
        if (path.empty())
            path = view_.SelectFile("Run script", "Script File *.scr|*.scr", vn::App().strAppPath, true);
        if (path.empty()) return "no script was chosen; nothing ran";
        if (const std::string why = scripts_.Refuse(path); !why.empty()) {
            VN5::ShowMessage(why);
            return why;
        }
        ScriptProjectPath = vn::App().strProjectFile;
        const std::string file = Qivutils::ResolveFileName(path);
        // An empty script runs nothing and is no error.
        if (std::error_code ec; std::filesystem::is_regular_file(file, ec) &&
                                std::filesystem::file_size(file, ec) == 0 && !ec && std::ifstream(file)) {
            status_.AddFeedBack("The script " + path + " is empty: nothing ran");
            return {};
        }
        if (const std::string why = vn::files::WhyUnreadable(file); !why.empty()) {
            VN5::ShowMessage("Error Opening " + path + "\r\n" + why);
            return "Error Opening " + path + ": " + why;
        }
        RunScriptLines(path, vn::files::ReadWholeFile(file).value_or(std::string()));
        return {};
    });
}

void frmAlpha::RunScriptLines(const std::string& path, const std::string& text) {
    if (text.empty()) return;
    ScriptScope scope(*this);
    const vn::shell::ScriptChain::Running running(scripts_, path);
    vn::CommandScriptReader script(text);
    std::string line;
    while (!bClosing && !scripts_.Stopping() && script.Next(line)) {
        status_.AddFeedBack(line);
        RunCommand(line);
    }
}

void frmAlpha::RunAnyScript(const std::string& path) {
    vn::Guarded("RunAnyScript", 1020, [&] {
        const bool hasExtension = Qivutils::GetFileName(path).find('.') != std::string::npos;
        std::string script =
            ExistingScript(hasExtension ? INIutils::ChangeExtension(path, "SCR") : path + ".SCR");
        if (script.empty())
            script =
                ExistingScript(vn::shell::ResourcesFolder() + "/" + Qivutils::GetFileTitle(path) + ".SCR");
        if (script.empty()) return;
        // A project from elsewhere may bring a script that writes, deletes or
        // starts programs: it runs only when the user agrees.
        const int answer =
            VN5::ShowMessage("Run the start-up script " + script +
                                 "?\r\nA script runs commands that can change or delete files.",
                             vb::YesNo | vb::DefaultButton2 | vb::Question);
        if (answer == vb::Yes) RunScript(script);
    });
}
