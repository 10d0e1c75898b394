/*
 * Converts an input file to an output file by running a PHP script in a separate process.
 * RunPHPScript first looks for an interpreter and then for the named script, and stops with a
 * message to the user if either is not found. The caller gets no result, so it has to look at the
 * output file to learn how the run went.
 */
#include "ConversionScripts.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace VN5 {

namespace {

bool IsProgram(const std::filesystem::path& path) {
    // With an error code, a missing or unreadable path counts as no program instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && Qivutils::FileHasData(path.string());
}

std::string OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    // The first folder with a match wins, as in a shell; empty entries are skipped, and an unset
    // PATH finds nothing.
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && IsProgram(std::filesystem::path(folder) / name))
            return (std::filesystem::path(folder) / name).string();
    return {};
}

void Tell(const std::string& text) {
    ShowMessage(text, vb::Information, vn::kProgramTitle);
}

} // namespace

std::string FindPhpInterpreter(const std::string& programFolder) {
    const std::filesystem::path bundled = std::filesystem::path(programFolder) / "php" / "php";
    // An interpreter under the program folder is preferred to one on the PATH.
    if (!programFolder.empty() && IsProgram(bundled)) return bundled.string();
    return OnPath("php");
}

std::string FindConversionScript(const std::string& programFolder, const std::string& dataRoot,
                                 const std::string& script) {
    const std::string inData = Qivutils::ResolveFileName(dataRoot + "/scripts/" + script);
    // The data folder is tried first, so a script there replaces the program's own of the same
    // name. An empty root is ruled out because the path would then start at "/scripts/".
    if (!dataRoot.empty() && Qivutils::FileHasData(inData)) return inData;
    const std::string inProgram = Qivutils::ResolveFileName(programFolder + "/php/scripts/" + script);
    if (!programFolder.empty() && Qivutils::FileHasData(inProgram)) return inProgram;
    return {};
}

void RunPHPScript(const std::string& input, const std::string& output, const std::string& script) {
    const vn::AppGlobals& app = vn::App();
    const std::string interpreter = FindPhpInterpreter(app.strAppPath);
    if (interpreter.empty()) {
        Tell("Could not find PHP executable.\r\nThe conversion scripts need the PHP command-line interpreter "
             "(Debian package php-cli): install it and import the file again.");
        return;
    }
    const std::string found = FindConversionScript(app.strAppPath, app.strMyData, script);
    if (found.empty()) {
        Tell("Could not find " + script + " script\r\nThis file should be installed in " + app.strMyData +
             "/scripts/ folder.");
        return;
    }
    Qivutils::ShellAndWait(
        {interpreter, app.strAppPath + "/php/Orlith_FileConversionTools.php", found, input, output});
}

} // namespace VN5
