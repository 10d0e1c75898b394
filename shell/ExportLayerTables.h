#pragma once
// The layer-override tables of the options window's "DWG Export" and "GENIO
// Export" pages: two columns (a layer or feature name, and the name it gets in
// the exported file), always ending in one empty row, kept in layer files
// "<data root>/DWGExportSettings/<title>.txt" and
// "<data root>/GENIOExportSettings/<title>.txt" that the project settings name
// ([DWGExportOptions] File, [GENIOExportOptions] File). The previous version's
// ".MXT" layer files are read and leave a ".txt" of the same title behind.
//
// Bad lines of a layer file (fewer than two fields) are skipped with one line
// in the log naming the file and line; a load that skipped lines does not write
// the table back, so the user's file is never replaced by a shortened copy.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class frmLib;

namespace vn::shell {

enum class LayerTableKind { Dwg, Genio };

class ExportLayerTable {
public:
    using Row = std::array<std::string, 2>;
    explicit ExportLayerTable(LayerTableKind kind);

    LayerTableKind Kind() const { return kind_; }
    const char* Section() const; // "DWGExportOptions" or "GENIOExportOptions"
    const char* DialogTitle() const;
    const char* Filter() const;
    std::string Folder() const; // under the data root

    std::vector<Row> rows; // below the heading row
    int currentRow = 0;    // 0 is the heading row
    int currentColumn = 0;

    // Asks for a file: (title, filter, folder, save) -> path; empty when cancelled.
    std::function<std::string(const std::string&, const std::string&, const std::string&, bool)> fileDialog;
    // The feature library's features after its global entry: name and, for the
    // DWG table, the symbol layer, for the GENIO table the MX feature name.
    std::function<std::vector<std::pair<std::string, std::string>>()> libraryFeatures;
    // The right-click menu's entries: the drawing's layers (DWG) or the
    // library's features (GENIO).
    std::function<std::vector<std::string>()> menuEntries;

    void Reset(); // the heading row and one empty row
    // The editing rule after a cell of a row (1-based, as the grid counts) changed.
    void CellChanged(int row, int column);
    // Loads a ".txt" or ".MXT" layer file (LoadDWGSettingsFromFile,
    // LoadGENIOSettingsFromFile); false when the file could not be read.
    bool LoadFromFile(const std::string& path);
    // The file buttons: 0 "Open", 1 "Save", 2 "Save As", 3 "New" (btnDWG_Click, btnGENIO_Click).
    void ButtonClick(int index);
    // The right mouse button: the entries offered, empty (no menu) on the heading row.
    std::vector<std::string> RightClickEntries() const;
    void MenuChosen(int entry); // 1-based; 0 chooses nothing
    // Leaving the DWG table (SaveDWGExportGrid): tidies it and stores its text.
    void SaveDWGExportGrid();
    // All rows below the heading, cells separated by a tab and rows by "|".
    std::string TableText() const;

private:
    void Save(bool askForName);
    void New();
    void TidyAfterLoad();
    void AppendEmptyRowWhenNeeded();
    void FillFromLibrary();

    LayerTableKind kind_;
};

// The comma text of a layer file: one line a row, a cell quoted when it holds
// a comma or a quote.
std::string LayerFileText(const std::vector<ExportLayerTable::Row>& rows);
// The cells of one comma-text line.
std::vector<std::string> CommaFields(const std::string& line);

// The rows of the feature library's features: its top-level entries after
// row 0 (the global settings entry).
std::vector<int> LibraryFeatureRows(const frmLib& library);
// Each feature's name and, for the DWG table, its symbol layer, for the GENIO
// table its MX feature name, as the library window shows them for the feature
// made current (FillDWGGridFromLibrary, FillGENIOGridFromLibrary).
std::vector<std::pair<std::string, std::string>> LibraryFeatures(frmLib& library, LayerTableKind kind);

} // namespace vn::shell
