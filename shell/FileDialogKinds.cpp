/*
 * Turns a kind word or a literal filter into the set-up of a file dialog, and stores the folder
 * and filter of a finished choice in the settings. Prepare settles the filter first and the
 * starting folder second; its result goes to Remember together with the chosen path, so that the
 * next Prepare with the same key starts from there. The last filter is the one thing kept between
 * calls.
 */
#include "FileDialogKinds.h"

#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace vn::shell {

namespace {

const std::map<std::string, std::string>& Filters() {
    // Built once, on the first call. The lookup is case-sensitive, so "vn5" does not find "VN5".
    static const std::map<std::string, std::string> filters = {
        {"OPEN", "Varnel 5 Project (*.VN5)|*.VN5|AutoDesk DXF/DWG|*.dwg;*.dxf|Vector Draw (*.vdf)|*.vdf|"
                 "MicroStation DGN|*.DGN"},
        {"LINESTYLES", "Linestyle Files|*.VDF"},
        {"TITLEBLOCKS", "Title Block Files|*.VN5"},
        {"SYMBOLS", "Symbol Files|*.VDF"},
        {"RESCUE", "Rescue Files|rescue*.vn5"},
        {"VN5", "Varnel 5 Project (*.VN5)|*.VN5"},
        {"DGN", "MicroStation DGN|*.DGN"},
        {"DWG", "AutoDesk DXF/DWG|*.dwg;*.dxf"},
        {"JPG", "JPEG Picture JPG|*.jpg"},
        {"IMPORT", "Geodimeter Job (*.JOB)|*.job|ASCII XYZ (*.xyz)|*.xyz|ALL Known|*.JOB;*.XYZ"},
        {"FEATURELIBSAVE", "Feature Libraries (*.lib)|*.lib"},
        {"LIB", "Feature Libraries (*.lib)|*.lib"},
        {"FEATURELIB", "Feature Libraries (*.lib)|*.lib|Varnel v4 Libraries (*.txt)|*.txt"},
        {"IMAGE", "All Images(jpg,gif,bmp)|*.jpg;*.gif;*.bmp"},
        {"FBSFILE", "fbs File (*.fbs)|*.fbs"},
    };
    return filters;
}

// The drawing-library kinds start in the user's own folder for them.
std::string LibraryFolder(const std::string& kind) {
    const vn::UserSettings& user = vn::App().UserSettings;
    if (kind == "LINESTYLES") return user.strLStylesFolder;
    if (kind == "TITLEBLOCKS") return user.strTitleBlocksFolder;
    if (kind == "SYMBOLS") return user.strSymbolsFolder;
    return {};
}

// Text without either sign is taken as a settings key, such as "IMPORT".
bool IsFolderPath(const std::string& text) {
    return text.find(':') != std::string::npos || text.find('/') != std::string::npos;
}

} // namespace

FileDialogSetup FileDialogKinds::Prepare(const std::string& kindOrFilter, bool open,
                                         const std::string& folderOrKey) {
    FileDialogSetup setup;
    setup.title = open ? "Select File" : "Save File";
    std::string folderArgument = folderOrKey;
    // No kind word holds a dot, so this test is enough to tell the two apart: "*.csv" becomes
    // "*.csv|*.csv".
    if (kindOrFilter.find('.') != std::string::npos) {
        // A literal filter; a bare pattern is its own description.
        lastFilter_ =
            kindOrFilter.find('|') == std::string::npos ? kindOrFilter + "|" + kindOrFilter : kindOrFilter;
    } else if (auto it = Filters().find(kindOrFilter); it != Filters().end()) {
        lastFilter_ = it->second;
        // Added to the copy, so the table entry and FilterOf keep the short filter used for
        // saving.
        if (kindOrFilter == "VN5" && open)
            lastFilter_ += "|Varnel v4 Files (*.geo)|*.geo|LandScape Files|*.asc;*.mas;*.jba";
        // The user's folder displaces even a key passed by the caller. When it is a path, the
        // set-up's key stays empty and Remember stores nothing.
        if (const std::string folder = LibraryFolder(kindOrFilter); !folder.empty()) folderArgument = folder;
    }
    setup.filter = lastFilter_;
    if (IsFolderPath(folderArgument)) {
        setup.folder = folderArgument;
    } else if (!folderArgument.empty()) {
        setup.key = folderArgument;
        setup.folder = VN5::VN5GetINI("FOLDERS", folderArgument);
        // A missing or non-numeric entry gives 0 from atoi, which max lifts to the first filter.
        setup.filterIndex =
            std::max(1, std::atoi(VN5::VN5GetINI("FOLDERS", "INDEX" + folderArgument).c_str()));
    }
    return setup;
}

std::string FileDialogKinds::FilterOf(const std::string& kind) {
    const auto it = Filters().find(kind);
    return it == Filters().end() ? std::string() : it->second;
}

void FileDialogKinds::Remember(const FileDialogSetup& setup, const std::string& chosen, int filterIndex) {
    // A set-up made from a folder path has no key, and a cancelled dialog has no path: the stored
    // folder then stays as it was.
    if (setup.key.empty() || chosen.empty()) return;
    VN5::VN5SetINI("FOLDERS", setup.key, Qivutils::GetFolder(chosen), VN5::SystemLevel);
    VN5::VN5SetINI("FOLDERS", "INDEX" + setup.key, std::to_string(std::max(1, filterIndex)),
                   VN5::SystemLevel);
}

} // namespace vn::shell
