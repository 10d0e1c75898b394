#include "ShellHandlers.h"
#include "core/VbNumber.h"

#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VnError.h"
#include "frmSend.h"
#include "platform/cadengine/DrawingFiles.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace vn::shell {

namespace {

bool HasSeparator(const std::string& path) {
    return path.find('\\') != std::string::npos || path.find('/') != std::string::npos;
}

// The path without the extension of its file name.
std::string WithoutExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t sep = path.find_last_of("\\/");
    return dot == std::string::npos || (sep != std::string::npos && dot < sep) ? path : path.substr(0, dot);
}

} // namespace

std::string ResolveAgainstScriptProject(const std::string& file, const std::string& scriptProjectPath) {
    return HasSeparator(file) ? file : WithoutExtension(scriptProjectPath) + "/" + file;
}

bool toDXF(const std::string& file, const std::string& scriptProjectPath,
           const std::function<void(const std::string&)>& feedback) {
    return vn::Guarded("toDXF", 1030, [&] {
        const std::string source =
            Qivutils::ResolveFileName(ResolveAgainstScriptProject(file, scriptProjectPath));
        if (!Qivutils::FileHasData(source)) return false;
        // A DXF source is converted in place (written again as DXF) and kept.
        const bool inPlace = vb::UCase(Qivutils::GetExtension(source)) == "DXF";
        const std::string target = inPlace ? source : WithoutExtension(source) + ".DXF";
        cadengine::ConvertDrawing(source, target);
        std::error_code ec;
        if (!inPlace) std::filesystem::remove(source, ec);
        if (feedback) feedback("Written: " + target);
        return true;
    });
}

ConverterStart CvoCommand(const std::string& text, const std::string& scriptProjectPath,
                          const std::string& programFolder) {
    std::string source = Qivutils::GetCommaField(0, text);
    const std::string target = Qivutils::GetCommaField(1, text);
    if (!HasSeparator(source)) source = WithoutExtension(scriptProjectPath);
    const std::string program = programFolder + "/bkgndEX.exe";
    return {program, {source + "," + target}};
}

void toCVO(const std::string& text, const std::string& scriptProjectPath, const std::string& programFolder,
           const std::function<bool(const ConverterStart&)>& start) {
    vn::Guarded("toCVO", 1029, [&] {
        const ConverterStart command = CvoCommand(text, scriptProjectPath, programFolder);
        if (!std::filesystem::exists(Qivutils::ResolveFileName(command.program)))
            vn::RefuseInput("No CVO Convertor"); // nothing converted: the command fails
        if (start) start(command);
    });
}

void SendEmail(const SupportFiles& files, const std::function<void(const std::string& path)>& saveProject,
               frmSend& send) {
    vn::Guarded("SendEmail", 1026, [&] {
        // A copy beside the project under a free name: the open project keeps
        // its own name and its unsaved changes.
        const std::string copy = Qivutils::GetUniqueFileName(files.project);
        if (saveProject) saveProject(copy);
        if (!Qivutils::FileHasData(copy))
            vn::RefuseInput(
                "No e-mail was made: the copy of the project for support could not be written to " + copy);
        const std::string list = copy + "," + files.defaultIni + "," + files.userIni + "," + files.programLog;
        // Nothing is sent from here: the user sends the bundle from the mail program. A bundle
        // that could not be made has been told by the e-mail window.
        if (!send.EmailFile(list, kSupportAddress, true))
            throw vn::CommandRefused(vn::kInputRefused, "No e-mail was made: " + send.LastProblem,
                                     "SendEmail");
        VN5::ShowMessage("Your e-mail to support is ready to send: " + send.LastBundle);
    });
}

GridsView ToggleGrids(GridsView view, int mode) {
    if (mode == 0 || mode == 1) {
        view.gridsShown = mode == 1;
        return view;
    }
    if (view.gridsShown && view.drawingShown) {
        view.gridsShown = false;
    } else if (!view.gridsShown) {
        view = {true, false, 1.0};
    } else {
        view = {true, true, 1.0 / 3.0};
    }
    return view;
}

bool ContainerSize(const std::string& text, int screenWidth, int screenHeight, int& width, int& height) {
    const std::string word = vb::UCase(text);
    if (word == "MAX") {
        width = screenWidth - 180;
        height = screenHeight - 800;
    } else if (word == "NORMAL") {
        width = screenWidth / 2;
        height = screenHeight / 2;
    } else {
        return false;
    }
    return true;
}

void CreateErr() {
    vn::Guarded("CreateErr", 1032, [&] {
        if (VN5::ShowMessage("Crash", vb::YesNo) != vb::Yes) return;
        // Whole-number division by zero traps; the error path is what is tested.
        throw std::domain_error("Division by zero");
    });
}

} // namespace vn::shell
