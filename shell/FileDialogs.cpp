/*
 * Works out the contents of the file dialogs' places bar and extra controls, and carries out what
 * their buttons and combo box do. ControlsOf fills the controls from the folders and settings as
 * they are at that moment; PressButton and ChooseComboEntry then act on the user's input, either
 * through the caller's actions or by writing a setting. An export's choice is stored as a full
 * path, which the next ControlsOf cuts back to a title to select it again. No state is kept here
 * between calls.
 */
#include "FileDialogs.h"

#include "core/AppFolders.h"
#include "core/AppGlobals.h"
#include "core/FolderListing.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/WildcardMatch.h"

#include <algorithm>
#include <cctype>

namespace vn::shell {

namespace {

// Empty parts are kept, so positions stay true: "a||b" gives three parts, and an empty text gives
// one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

bool IsExport(ExtraDialog dialog) {
    return dialog == ExtraDialog::ExportDwg || dialog == ExtraDialog::ExportGenio;
}

// The section and folder of an export dialog's settings files.
const char* OptionsSection(ExtraDialog dialog) {
    return dialog == ExtraDialog::ExportDwg ? "DWGExportOptions" : "GENIOExportOptions";
}
std::string SettingsFolder(ExtraDialog dialog) {
    return vn::App().strMyData +
           (dialog == ExtraDialog::ExportDwg ? "/DWGExportSettings" : "/GENIOExportSettings");
}

// The names (or titles, without extension) of the folder's files that end in
// the extension, in any case, sorted.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& extension, bool titles) {
    // The extension must be passed in lower case, because only the file name is lowered before the
    // comparison. A file named just ".txt" is left out, as its title would be empty.
    std::vector<std::string> names;
    for (const vn::FolderEntry& e : vn::ListFolder(folder)) {
        const std::string lower = vb::LCase(e.name);
        if (e.isFolder || lower.size() <= extension.size() ||
            lower.compare(lower.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        names.push_back(titles ? e.name.substr(0, e.name.size() - extension.size()) : e.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the first match, or -1, which the combo boxes use for "nothing selected".
int IndexOfAnyCase(const std::vector<std::string>& entries, const std::string& sought) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (vb::LCase(entries[i]) == vb::LCase(sought)) return static_cast<int>(i);
    return -1;
}

// Cuts at the last dot only: "site.v2.txt" gives "site.v2".
std::string FileTitle(const std::string& path) {
    const std::string name = Qivutils::GetFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A library name found in several folders is listed once, in the spelling met first. The selection
// is looked up after the sort, since sorting would move the entry away from its index.
void FillLibraryCombo(ExtraControls& controls) {
    const std::string master = vn::App().ProjectSettings.strMasterLib;
    controls.comboEntries.clear();
    for (const std::string& folder : vn::LibraryFolders(vn::App().strMyData))
        for (const std::string& name : FilesEndingIn(folder, ".lib", false))
            if (IndexOfAnyCase(controls.comboEntries, name) < 0) controls.comboEntries.push_back(name);
    std::sort(controls.comboEntries.begin(), controls.comboEntries.end());
    controls.comboSelected = IndexOfAnyCase(controls.comboEntries, Qivutils::GetFileName(master));
    // A master library kept outside the listed folders goes to the end, after the sorted names,
    // which keeps the indexes before it valid. One without data is not offered, and the selection
    // stays -1.
    if (controls.comboSelected < 0 && Qivutils::FileHasData(master)) {
        controls.comboEntries.push_back(Qivutils::GetFileName(master));
        controls.comboSelected = static_cast<int>(controls.comboEntries.size()) - 1;
    }
}

void FillSettingsCombo(ExtraDialog dialog, ExtraControls& controls) {
    controls.comboEntries = FilesEndingIn(SettingsFolder(dialog), ".txt", true);
    controls.comboSelected =
        IndexOfAnyCase(controls.comboEntries, FileTitle(VN5::VN5GetINI(OptionsSection(dialog), "File")));
}

} // namespace

// Fillers are used in order and only by empty entries. With data root "/d" and settings {"",
// "downloads", "", "", ""} the bar is "/d", "/d/Downloads", "MyDocuments", "Desktop", "Recent".
Places PlacesBarEntries(const Places& settings, const std::string& dataRoot) {
    const bool namesDataRoot = std::any_of(settings.begin(), settings.end(),
                                           [](const std::string& s) { return vb::LCase(s) == "myvarnel"; });
    std::vector<std::string> fillers = {dataRoot, kPlaceDocuments, kPlaceDesktop, kPlaceRecent,
                                        kPlaceComputer};
    // Keeps the data root from showing twice. Four fillers still suffice, because the entry that
    // names the root is itself not empty.
    if (namesDataRoot) fillers.erase(fillers.begin());
    std::size_t next = 0;
    Places places;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::string word = vb::LCase(settings[i]);
        if (word == "downloads")
            places[i] = dataRoot + "/Downloads";
        else if (word == "myvarnel")
            places[i] = dataRoot;
        else if (!settings[i].empty())
            places[i] = settings[i];
        else if (next < fillers.size())
            places[i] = fillers[next++];
    }
    return places;
}

Places PlacesBarFromSettings() {
    Places settings;
    for (std::size_t i = 0; i < settings.size(); ++i)
        settings[i] = VN5::VN5GetINI("PLACES", std::to_string(i));
    return PlacesBarEntries(settings, vn::App().strMyData);
}

// Descriptions sit at even positions and patterns at odd ones, so i / 2 + 1 is the filter's
// number: in "A|*.dwg;*.dxf|B|*.vdf" the file "plan.vdf" matches at i = 3 and gives 2.
int FilterIndexOf(const std::string& filter, const std::string& path) {
    const std::vector<std::string> parts = Split(filter, '|');
    const std::string name = vb::LCase(Qivutils::GetFileName(path));
    for (std::size_t i = 1; i < parts.size(); i += 2)
        for (const std::string& pattern : Split(parts[i], ';'))
            if (!pattern.empty() && vn::MatchesWildcard(name, pattern)) return static_cast<int>(i / 2 + 1);
    return 0;
}

ExtraControls ControlsOf(ExtraDialog dialog, const ExtraDialogActions& actions) {
    ExtraControls controls;
    const ExtraButton options{kOptionsButton, "Options"};
    switch (dialog) {
    case ExtraDialog::Import:
    case ExtraDialog::SetoutExport:
        // The setting-out export saves a file: its title says so.
        controls.caption = dialog == ExtraDialog::Import ? "Import Data" : "Save Setting-Out Data";
        // The third value is the button's visibility; the other buttons keep the default, true.
        controls.buttons = {{kLinkEngineButton, "Trimble Link Engine", actions.linkEngineInstalled},
                            {kGeneralCommsButton, "General Comms"},
                            options,
                            {kHandheldButton, "LM 80"}};
        if (dialog == ExtraDialog::Import) {
            controls.comboLabel = "Feature Library";
            FillLibraryCombo(controls);
        }
        break;
    case ExtraDialog::ExportDwg:
    case ExtraDialog::ExportGenio:
        controls.caption = dialog == ExtraDialog::ExportDwg ? "Export DWG" : "Export GENIO";
        controls.buttons = {options};
        controls.comboLabel = "Export Options";
        FillSettingsCombo(dialog, controls);
        break;
    }
    return controls;
}

// The return value decides whether the dialog stays: the options button leaves it open, while a
// successful fetch and the handheld button close it.
bool PressButton(ExtraDialog dialog, int id, const ExtraDialogActions& actions) {
    if (id == kOptionsButton) {
        const char* page = dialog == ExtraDialog::Import         ? "Import"
                           : dialog == ExtraDialog::SetoutExport ? "Export"
                           : dialog == ExtraDialog::ExportDwg    ? "DWG Export"
                                                                 : "GENIO Export";
        if (actions.showOptions) actions.showOptions(page);
        return false;
    }
    if (dialog == ExtraDialog::Import && id == kLinkEngineButton && actions.fetchFromLinkEngine) {
        const std::string fetched = actions.fetchFromLinkEngine();
        // Nothing was fetched, so the dialog stays open and no command is handed on.
        if (fetched.empty()) return false;
        if (actions.commandResult) actions.commandResult("TRIMLINK=\"" + fetched + "\"");
        return true;
    }
    // The import's remaining buttons end here without effect, as does its link-engine button when
    // no fetch action is set.
    if (dialog != ExtraDialog::SetoutExport) return false;
    // Sending to the link engine does not close the dialog: the next line returns false for this
    // button. Only the handheld button gets past it.
    if (id == kLinkEngineButton && actions.sendToLinkEngine) actions.sendToLinkEngine();
    if (id != kHandheldButton) return false;
    if (actions.sendToHandheld) actions.sendToHandheld();
    if (actions.commandResult) actions.commandResult("\"Done\"");
    return true;
}

// The text is a title without extension for the exports, as FillSettingsCombo lists it: "Site" is
// stored as the settings folder plus "/Site.txt". The setting-out export has no combo box and does
// nothing here.
void ChooseComboEntry(ExtraDialog dialog, const std::string& text, const ExtraDialogActions& actions) {
    if (dialog == ExtraDialog::Import) {
        if (actions.libraryChosen) actions.libraryChosen(text);
    } else if (IsExport(dialog)) {
        VN5::VN5SetINI(OptionsSection(dialog), "File", SettingsFolder(dialog) + "/" + text + ".txt",
                       VN5::ProjectLevel);
    }
}

} // namespace vn::shell
