/*
 * Moves settings into an in-memory map of controls, lets the window edit them there, and writes
 * them back only on OK. Open calls Form_Load, which fills the drop-down lists first, then reads
 * each control, sorts the page list and lets the special settings override what was read.
 * btnOK_Click checks the number boxes before it writes anything, then stores the controls page by
 * page and has the program reload. The page list and the page definitions are in different orders,
 * so pages are matched by name.
 */
#include "frmOptions.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

using vn::shell::OptionKind;

namespace {

// Val takes the number a text starts with and gives 0 when there is none, so an empty setting
// counts as 0.
int WholeNumber(const std::string& text) {
    return vb::ClampedInt(vb::Val(text));
}

bool IsFileTypeTable(const std::string& name) {
    return name == "ImportSettings_FileTypes" || name == "ExportSettings_FileTypes";
}

} // namespace

std::vector<std::string> ConversionScripts(const std::string& programFolder, const std::string& dataRoot) {
    std::vector<std::string> scripts;
    // Each folder is sorted by itself, so the program's scripts stay ahead of the data root's, and
    // a name present in both is listed twice.
    for (const std::string& folder : {programFolder + "/php/scripts", dataRoot + "/scripts"}) {
        std::error_code error;
        std::vector<std::string> found;
        // With the error code passed, a folder that does not exist gives an empty loop instead of
        // an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file(error) && vb::LCase(entry.path().extension().string()) == ".php")
                found.push_back(name);
        }
        std::sort(found.begin(), found.end());
        scripts.insert(scripts.end(), found.begin(), found.end());
    }
    return scripts;
}

frmOptions::frmOptions() {
    for (const auto& page : vn::shell::OptionPages())
        for (const auto& control : page.controls) {
            // Creates the map entry for each control on the pages; getColor and
            // FileTypeCellChanged look names up with at(), which throws for a name not entered.
            OptionValue& value = controls[control.name];
            value.kind = control.kind;
            value.items = control.items;
            value.columns = control.columns;
        }
}

// Nothing is escaped, so a cell must not contain a tab or "|", or TableRows would split it. Rows
// {a, b} and {c, ""} become "a<tab>b|c<tab>".
std::string frmOptions::TableText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r) text += "|";
        for (std::size_t c = 0; c < rows[r].size(); ++c) text += (c ? "\t" : "") + rows[r][c];
    }
    return text;
}

// Trailing separators are dropped first, so blank rows at the end, such as the entry row of the
// file-type tables, do not come back. With two columns "a<tab>b|c<tab>" gives {a, b} and {c, ""}.
// Missing cells are empty, surplus cells are dropped, and blank rows in the middle are kept.
std::vector<std::vector<std::string>> frmOptions::TableRows(std::string text, int columns) {
    while (!text.empty() && (text.back() == '\t' || text.back() == '|')) text.pop_back();
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    // The text does not change inside the loop: the condition only keeps an empty text from giving
    // one blank row, and the break after the last row ends it.
    while (!text.empty()) {
        const std::size_t end = text.find('|', start);
        const std::string row =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::vector<std::string> cells(static_cast<std::size_t>(columns));
        std::size_t cellStart = 0;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::size_t tab = row.find('\t', cellStart);
            cells[c] = row.substr(cellStart, tab == std::string::npos ? std::string::npos : tab - cellStart);
            if (tab == std::string::npos) break;
            cellStart = tab + 1;
        }
        rows.push_back(std::move(cells));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

std::vector<ModeEntry> frmOptions::ModeEntries(const std::string& text) {
    std::vector<ModeEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        // The first semicolon splits the entry, so the shown text may contain more of them. "#0;"
        // gives value "0" with an empty text; an entry without a leading "#" or without a
        // semicolon is skipped.
        const std::size_t semicolon = entry.find(';');
        if (!entry.empty() && entry[0] == '#' && semicolon != std::string::npos)
            entries.push_back({entry.substr(1, semicolon - 1), entry.substr(semicolon + 1)});
        start = end + 1;
    }
    return entries;
}

void frmOptions::Open(const std::string& caption) {
    vn::Guarded("ShowOptions", 195, [&] {
        Form_Load();
        // Stays false until OK succeeds, so a window closed in any other way counts as cancelled.
        result = false;
        // An empty caption starts at the first page; otherwise -1 means not found yet. A caption
        // that matches no page leaves no page shown but makes the list visible, so the user can
        // choose one.
        int row = caption.empty() ? 0 : -1;
        for (std::size_t r = 0; r < grdOptions.size() && row < 0; ++r)
            if (grdOptions[r].caption == caption) row = static_cast<int>(r);
        listVisible = caption.empty() || row < 0;
        shownPage.clear();
        currentRow = row;
        if (row >= 0) grdOptions_Click(row);
    });
}

void frmOptions::Form_Load() {
    vn::GuardedEvent("Form_Load", [&] {
        // Runs before the controls are read, so that they show any values this callback stores.
        if (saveSettings) saveSettings();
        // The lists must be filled before ReadControl runs, because it selects an item by
        // searching the items already there.
        FillDWGVersionList();
        FillModeLists();
        grdOptions.clear();
        const auto& pages = vn::shell::OptionPages();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // The page's index is stored before sorting, as the last tie-break for pages with
            // equal caption and name.
            grdOptions.push_back({pages[i].caption, pages[i].name, static_cast<int>(i)});
            for (const auto& control : pages[i].controls) ReadControl(control);
        }
        std::stable_sort(grdOptions.begin(), grdOptions.end(), [](const PageRow& a, const PageRow& b) {
            if (vb::LCase(a.caption) != vb::LCase(b.caption))
                return vb::LCase(a.caption) < vb::LCase(b.caption);
            if (a.name != b.name) return a.name < b.name;
            return a.tabIndex < b.tabIndex;
        });
        currentRow = 0;
        // Must follow the ReadControl loop, whose choice in the display-scale list it replaces.
        LoadAnySpecialSettings();
    });
}

void frmOptions::FillDWGVersionList() {
    OptionValue& list = controls["DWGExportOptions_Version"];
    // The setting holds the item's number, not its position: a stored 7 selects R2000, at index 3.
    list.items = {{"R11/12", 4}, {"R13", 5}, {"R14", 6}, {"R2000", 7}, {"R2004", 8}};
    list.listIndex = -1;
}

// The importer's modes, then the PHP scripts under a heading of their own.
void frmOptions::FillModeLists() {
    std::string importText = importTypes ? importTypes() : "";
    std::string exportText = exportTypes ? exportTypes() : "";
    const std::vector<std::string> scripts = ConversionScripts(vn::App().strAppPath, vn::App().strMyData);
    if (!scripts.empty()) {
        // The blank entries and the heading all carry the value 0 and only set the scripts apart
        // in the drop-down. The importer's and exporter's own runs must end with "|", or their
        // last entry would merge with the first one added here.
        std::string run = "#0;|#0;|#0;=== PHP Scripts ===|#0;|";
        for (const std::string& script : scripts) run += "#" + script + ";" + script + "|";
        importText += run;
        exportText += run;
    }
    importModes = ModeEntries(importText);
    exportModes = ModeEntries(exportText);
}

// One control's value from the settings; a value the control refuses leaves
// its design-time value.
void frmOptions::ReadControl(const vn::shell::OptionControl& control) {
    const auto [section, key] = vn::shell::SettingOfControl(control.name);
    // A control whose name gives no section or key is not bound to a setting; btnOK_Click skips it
    // by the same test.
    if (section.empty() || key.empty()) return;
    OptionValue& value = controls[control.name];
    std::string text = VN5::VN5GetINI(section, key);
    switch (control.kind) {
    case OptionKind::Check: {
        // Without this step "True" would be read as 0, since it does not start with a number.
        if (text == "True") text = "1";
        if (text == "False") text = "0";
        const int state = WholeNumber(text);
        if (state >= 0 && state <= 2) value.check = state;
        break;
    }
    case OptionKind::List: {
        // A list of two or more items falls back to its first item when no number matches; a
        // shorter one keeps its old index. If several items share the number, the last one wins.
        if (value.items.size() >= 2) value.listIndex = 0;
        const int number = WholeNumber(text);
        for (std::size_t i = 0; i < value.items.size(); ++i)
            if (value.items[i].number == number) value.listIndex = static_cast<int>(i);
        break;
    }
    case OptionKind::Table:
        if (!text.empty()) value.rows = TableRows(text, value.columns);
        // The file-type tables always end in a row with an empty first cell, where the user types
        // a new type.
        if (IsFileTypeTable(control.name) && (value.rows.empty() || !value.rows.back()[0].empty()))
            value.rows.emplace_back(static_cast<std::size_t>(value.columns));
        break;
    case OptionKind::Text:
    case OptionKind::Number:
    case OptionKind::Colour:
        value.text = text;
        break;
    default:
        break;
    }
}

void frmOptions::LoadAnySpecialSettings() {
    vn::Guarded("LoadAnySpecialSettings", 171, [&] {
        OptionValue& scale = controls["Display_iShowScale"];
        const int position = WholeNumber(VN5::VN5GetINI("Display", "iShowScale"));
        // Here the setting is a position in the list, not an item number as in ReadControl; a
        // position out of range leaves the selection alone.
        if (position >= 0 && position < static_cast<int>(scale.items.size())) scale.listIndex = position;
        for (vn::shell::ExportLayerTable* table : {&dwgLayers, &genioLayers}) {
            // Reset comes first, so a table without a usable file does not keep rows from an
            // earlier opening.
            table->Reset();
            const std::string file = VN5::VN5GetINI(table->Section(), "File");
            if (!file.empty() && Qivutils::FileHasData(Qivutils::ResolveFileName(file)))
                table->LoadFromFile(file);
        }
    });
}

void frmOptions::SaveAnySpecialSettings() {
    vn::Guarded("SaveAnySpecialSettings", 170, [&] {
        // Writes the position that LoadAnySpecialSettings reads. With nothing selected this is -1,
        // which the load ignores.
        VN5::VN5SetINI("Display", "iShowScale", std::to_string(controls["Display_iShowScale"].listIndex),
                       VN5::UserLevel);
    });
}

void frmOptions::grdOptions_Click(int row) {
    if (row < 0 || row >= static_cast<int>(grdOptions.size())) return;
    currentRow = row;
    shownPage = grdOptions[static_cast<std::size_t>(row)].name;
}

vn::shell::ExportLayerTable* frmOptions::LayerTableOf(const std::string& control) {
    if (control == "DWGExportOptionsLayerGrid") return &dwgLayers;
    if (control == "GENIOExportOptions_LayerGrid") return &genioLayers;
    return nullptr;
}

// The flag separates "leave the setting alone" from "store an empty text": a list without a
// selection is not written, but an emptied text box is.
std::string frmOptions::WrittenValue(const OptionValue& value, bool& write) const {
    write = true;
    switch (value.kind) {
    case OptionKind::Check:
        return std::to_string(value.check);
    case OptionKind::List:
        write = value.listIndex >= 0 && value.listIndex < static_cast<int>(value.items.size());
        return write ? std::to_string(value.items[static_cast<std::size_t>(value.listIndex)].number) : "";
    case OptionKind::Table:
        return TableText(value.rows);
    case OptionKind::Text:
    case OptionKind::Number:
    case OptionKind::Colour:
        return value.text;
    default:
        write = false;
        return {};
    }
}

// The first number box, in the pages' order, whose text is not wholly a number
// (an empty box is left to the setting's default): it is named with its page
// and the fault, its page is shown, and true returned.
bool frmOptions::RefuseABadNumber() {
    refusedControl.clear();
    for (const auto& page : vn::shell::OptionPages())
        for (const auto& control : page.controls) {
            if (control.kind != OptionKind::Number) continue;
            const std::string& text = controls[control.name].text;
            if (vb::Trim(text).empty() || vb::ParseNumber(text)) continue;
            refusedControl = control.name;
            // The list is sorted by caption, so the page's row has to be looked up by name.
            for (std::size_t row = 0; row < grdOptions.size(); ++row)
                if (grdOptions[row].name == page.name) grdOptions_Click(static_cast<int>(row));
            VN5::ShowMessage("\"" + control.caption + "\" on the page \"" + page.caption + "\": \"" + text +
                                 "\" " + vb::NumberFault(text) +
                                 ". Type a number with a decimal point (12.5), or leave the box empty.",
                             vb::OKOnly | vb::Exclamation, vn::kProgramTitle);
            return true;
        }
    return false;
}

void frmOptions::btnOK_Click() {
    vn::GuardedEvent("btnOK_Click", [&] {
        result = false;
        // Checked before the first write, so a refused number leaves every setting as it was.
        if (RefuseABadNumber()) return;
        result = true;
        for (const auto& page : vn::shell::OptionPages()) {
            const int level = vn::shell::SettingLevelOfTag(page.tag);
            for (const auto& control : page.controls) {
                const auto [section, key] = vn::shell::SettingOfControl(control.name);
                if (section.empty() || key.empty()) continue;
                // Works on a copy, because a layer table is written as plain text here while the
                // control itself must keep its own kind.
                OptionValue value = controls[control.name];
                // The GENIO layer table's text also goes under its own name.
                if (const auto* layers = LayerTableOf(control.name)) {
                    value.kind = OptionKind::Text;
                    value.text = layers->TableText();
                }
                bool write = false;
                const std::string text = WrittenValue(value, write);
                if (write) VN5::VN5SetINI(section, key, text, level);
            }
        }
        SaveAnySpecialSettings();
        // Called only after all settings are stored, so the reload sees the new values.
        if (loadSettings) loadSettings();
        if (resetGridFontSizes) resetGridFontSizes();
    });
}

// Display page: a cancelled dialog (0, taken as -1) leaves the box; the grid
// pages' dialog shows its extra buttons and writes whatever it returns.
void frmOptions::getColor(const std::string& control) {
    vn::GuardedEvent("getColor", [&] {
        if (!colourDialog) return;
        OptionValue& box = controls.at(control);
        const bool gridPage =
            control.rfind("plotgridsettings_", 0) == 0 || control.rfind("screengridsettings_", 0) == 0;
        if (gridPage) {
            // An empty box opens the dialog at index 1 on the grid pages, but at 0 on the others.
            box.text = std::to_string(colourDialog(box.text.empty() ? 1 : WholeNumber(box.text), true));
            return;
        }
        int chosen = colourDialog(WholeNumber(box.text), false);
        if (chosen == 0) chosen = -1;
        if (chosen != -1) box.text = std::to_string(chosen);
    });
}

void frmOptions::FileTypeCellChanged(const std::string& table, int row, int column) {
    auto& rows = controls.at(table).rows;
    // A row of 0 wraps round to a huge index, which the size check then refuses.
    const std::size_t index = static_cast<std::size_t>(row - 1);
    if (index >= rows.size()) return;
    if (!rows[index][0].empty()) {
        // Filling the first cell of the last row adds a fresh blank row below it.
        if (index + 1 == rows.size()) rows.emplace_back(rows[index].size());
        // Typing "dat" in the first column fills an empty third column with "dat File"; a
        // description already there is kept.
        if (column == 0 && rows[index][2].empty()) rows[index][2] = rows[index][0] + " File";
    } else if (index + 1 < rows.size()) {
        // Clearing the first cell removes the whole row, except the last one, which stays as the
        // entry row.
        rows.erase(rows.begin() + static_cast<long>(index));
    }
}
