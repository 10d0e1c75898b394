#pragma once
// The options window's logic ("Options"): the everyday settings on pages, each
// control bound to the setting its name gives (OptionsPages.h) and written at
// its page's level on OK. Its own code covers only the display-scale list, the
// DWG version list, the file-type tables with their mode lists (the importer's
// modes and the PHP conversion scripts), the colour boxes and the two export
// layer tables (ExportLayerTables.h). frmOptionsView (ui/) shows it; the
// commands "options", "optsgrid" and "optpgrid", the import command and the
// file dialogs' Options buttons open it through ShowOptions.
#include "ExportLayerTables.h"
#include "OptionsPages.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The value a control holds while the window is open.
struct OptionValue {
    vn::shell::OptionKind kind = vn::shell::OptionKind::Text;
    std::string text;   // text and colour boxes
    int check = 0;      // check boxes: 0, 1 or 2 (greyed)
    int listIndex = -1; // lists: the selected item, -1 for none
    std::vector<vn::shell::OptionItem> items;
    std::vector<std::vector<std::string>> rows; // tables, below the heading row
    int columns = 0;
};

// An entry of a mode drop-down: the value the cell stores and the text shown.
struct ModeEntry {
    std::string value, text;
};

class frmOptions {
public:
    static constexpr const char* kCaption = "Options";
    struct PageRow {
        std::string caption, name;
        int tabIndex = 0;
    };

    frmOptions();

    std::map<std::string, OptionValue> controls; // by control name
    std::vector<PageRow> grdOptions;             // the page list, sorted by caption
    int currentRow = -1;
    bool listVisible = true;
    std::string shownPage; // the frame shown; empty for none
    bool result = false;
    // The number box OK last refused (its control name); empty when none was.
    std::string refusedControl;
    // Drop-down entries of the file-type tables' mode column: value and text.
    std::vector<ModeEntry> importModes, exportModes;
    vn::shell::ExportLayerTable dwgLayers{vn::shell::LayerTableKind::Dwg};
    vn::shell::ExportLayerTable genioLayers{vn::shell::LayerTableKind::Genio};

    // What the window uses of the rest of the program; any may be left empty.
    std::function<void()> saveSettings, loadSettings, resetGridFontSizes;
    std::function<std::string()> importTypes, exportTypes; // "#<value>;<text>|" runs
    // The engine's colour dialog: (index, extra buttons) -> chosen index, 0 when cancelled.
    std::function<int(int, bool)> colourDialog;

    // Loads the values and opens the page with that caption (all pages when
    // empty); the caller then shows the window and returns `result`.
    void Open(const std::string& caption);
    void Form_Load();
    void grdOptions_Click(int row);
    // Writes every control's setting, unless a number box holds a text that is
    // not wholly a number: then nothing is written, the message names the box
    // and its page, `refusedControl` is set, its page shown and `result` false.
    void btnOK_Click();
    void btnCancel_Click() { result = false; }
    void FillDWGVersionList();
    void LoadAnySpecialSettings();
    void SaveAnySpecialSettings();
    // A colour box was clicked.
    void getColor(const std::string& control);
    // The editing rule of the file-type tables after a cell of a row (1-based) changed.
    void FileTypeCellChanged(const std::string& table, int row, int column);

    // Table text of the settings: cells separated by a tab, rows by "|".
    static std::string TableText(const std::vector<std::vector<std::string>>& rows);
    static std::vector<std::vector<std::string>> TableRows(std::string text, int columns);
    // Drop-down entries of a "#<value>;<text>|" run.
    static std::vector<ModeEntry> ModeEntries(const std::string& text);

private:
    void FillModeLists();
    void ReadControl(const vn::shell::OptionControl& control);
    bool RefuseABadNumber();
    std::string WrittenValue(const OptionValue& value, bool& write) const;
    vn::shell::ExportLayerTable* LayerTableOf(const std::string& control);
};

// The PHP conversion scripts offered as modes: "*.php" in the program's
// "php/scripts" folder, then in the data root's "scripts" folder.
std::vector<std::string> ConversionScripts(const std::string& programFolder, const std::string& dataRoot);
