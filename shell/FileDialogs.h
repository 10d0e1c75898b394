#pragma once
// What the program's file dialogs show beyond the file list: the places bar
// (five entries from settings [PLACES] "0" to "4"), the filter a chosen file
// belongs to, and the four dialogs with extra controls below the file list
// (import, setting-out export, DWG export, GENIO export): their buttons, their
// combo box and what a button or a combo choice does.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vn::shell {

using Places = std::array<std::string, 5>;

// Places that are no folder of ours, shown by the dialog as the desktop's own.
inline constexpr const char* kPlaceDocuments = "MyDocuments";
inline constexpr const char* kPlaceDesktop = "Desktop";
inline constexpr const char* kPlaceRecent = "Recent";
inline constexpr const char* kPlaceComputer = "MyComputer";

// "downloads" (any case) stands for the data root's "Downloads" folder,
// "myvarnel" for the data root; empty entries are filled in turn from the data
// root (unless an entry already names it), "MyDocuments", "Desktop", "Recent"
// and "MyComputer".
Places PlacesBarEntries(const Places& settings, const std::string& dataRoot);
// The same from the layered settings and the program's data root.
Places PlacesBarFromSettings();

// The 1-based index of the first filter of "Description|patterns|..." whose
// patterns (";"-separated, any case) match the file's name; 0 when none does.
int FilterIndexOf(const std::string& filter, const std::string& path);

// The dialogs with extra controls, by their template number.
enum class ExtraDialog { Import = 101, SetoutExport = 102, ExportDwg = 103, ExportGenio = 104 };

// Button numbers of the templates.
inline constexpr int kLinkEngineButton = 1001;
inline constexpr int kGeneralCommsButton = 1002;
inline constexpr int kOptionsButton = 1003;
inline constexpr int kHandheldButton = 1004;

struct ExtraButton {
    int id = 0;
    std::string text;
    bool visible = true;
};

struct ExtraControls {
    std::string caption;
    std::vector<ExtraButton> buttons;
    std::string comboLabel; // "" when the dialog has no combo box
    std::vector<std::string> comboEntries;
    int comboSelected = -1;
};

// What the buttons and the combo box reach in the rest of the program; an
// action left empty does nothing.
struct ExtraDialogActions {
    std::function<void(const std::string& page)> showOptions; // the options window on a page
    std::function<std::string()> fetchFromLinkEngine;         // import: files from the field controller
    std::function<void()> sendToLinkEngine;                   // setting-out points to the field controller
    std::function<void()> sendToHandheld;                     // setting-out files for the handheld
    std::function<void(const std::string& library)> libraryChosen; // import: the new master library
    std::function<void(const std::string& command)> commandResult; // the import window's command holder
    bool linkEngineInstalled = false;
};

// The caption, buttons and combo box of a dialog. The import lists the ".lib"
// files of the data root's "STYLES" folder with the master library selected
// (added when it is not among them); the exports list the settings files
// ("*.txt" titles) of "DWGExportSettings" or "GENIOExportSettings" with the
// one named by [DWGExportOptions] or [GENIOExportOptions] File selected. The
// link-engine button is hidden when the engine is not installed.
ExtraControls ControlsOf(ExtraDialog dialog, const ExtraDialogActions& actions);

// A button was pressed; true when the dialog closes as by Cancel.
bool PressButton(ExtraDialog dialog, int id, const ExtraDialogActions& actions);

// A combo entry was chosen: the import hands the library on, the exports
// remember the settings file (project level).
void ChooseComboEntry(ExtraDialog dialog, const std::string& text, const ExtraDialogActions& actions);

} // namespace vn::shell
