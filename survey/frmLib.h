#pragma once
// The feature library window's model: the library table gridLib (sections and
// their field codes, row 0 "Global Settings"), its working copy file, the panes
// of the editor that show the current row, the queries other subsystems ask and
// the library's report and field-controller export. The window (frmLibView)
// shows this model and calls it; nothing here needs a screen.
//
// Table: 11 columns; every row an outline node with the upper case of its
// column-0 text as its key; sections at level 1, field codes at level 2. The
// current row and the pane that shows it change through MakeCurrent only: before
// the row changes the pane is stored into the row it shows, after it the new
// row's pane is loaded (the globals pane for row 0, the field-code pane for a
// code, the feature pane with its visualisation table gridVis for a feature).
//
// Operations follow the error convention: each logs its name and raises its own
// number on failure; the button handlers show the error box instead.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FieldControllerLibrary.h"
#include "LibraryTable.h"
#include "platform/grid/Grid.h"

class DocumentViewer;
class ImportVN4Stuff;

// Columns of the library table.
enum LibColumn : int {
    LibName = 0,
    LibDescription = 1,
    LibColumns = 11,
};

// Cells of "Global Settings" (row 0) that hold the library's global settings.
enum LibGlobal : int {
    GlobalSeparator = 2,
    GlobalNumberingStyle = 3,
    GlobalUnmatchedSymbol = 4,
    GlobalUnmatchedLine = 5,
    GlobalMaterials = 6,
    GlobalLineStyles = 7,
    GlobalTextStyles = 8,
    GlobalSpaces = 9,
    GlobalDecimals = 10,
};

inline constexpr const char* kGlobalSettings = "Global Settings";
inline constexpr const char* kStationFeature = "STATION";

// The globals pane (row 0). Choice boxes hold a list index, -1 for no choice.
struct LibGlobalsPane {
    std::string txtSep;
    int cboStrNumStyle = -1;
    bool chkGlobalSpaces = false;
    std::string txtUMsym;
    std::string txtUMline;
    std::string txtDefaultDecimalPlaces;
};

// The field-code pane (a level-2 row).
struct LibFieldCodePane {
    std::string txtFieldDesc;
    int cboFieldCurve = -1;
    int cboFieldStart = -1;
    int cboFieldDTM = -1;
    int cboFieldFeatGen = -1;
    std::string txtD1, txtD2, txtD3;
    int cboFieldAnno = -1;
    int cboCalcLevels = -1;
};

// The feature pane (a level-1 row after row 0); its visualisation table is gridVis.
struct LibFeaturePane {
    std::string txtFeatName;
    std::string txtFeatDesc;
    int cboFeatType = -1;
    bool chkDTM = false;
    bool chkBRK = false;
    // The override list's boxes.
    std::string txtFeatLayer, txtFeatAnnoLayer, txtLevelAnnoLayer, txtFeatFluffLayer, txtFeatVRML, txtFeatMX,
        txtSymbolLayer;
};

enum class LibPane { None, Globals, FieldCode, Feature };

class frmLib {
public:
    frmLib();
    frmLib(const frmLib&) = delete;
    frmLib& operator=(const frmLib&) = delete;

    // Collaborators; the defaults are the desktop viewer, no old-library import
    // and no field-controller engine.
    void SetViewer(DocumentViewer* viewer);
    void SetOldLibraryImport(ImportVN4Stuff* importer) { oldLibraryImport_ = importer; }
    void SetFieldControllerFactory(FieldControllerFactory factory) { engineFactory_ = std::move(factory); }

    // The table and its look-ups (the parser binds Table()).
    vn::grid::Grid gridLib;
    const LibraryTable& Table() const { return table_; }

    // The window's load: configures the editor's grids, runs Reset, and finds
    // out whether a field-controller engine exists (else "Export TSC" is hidden).
    void Form_Load();

    // Table and file.
    void Reset();
    void CreateNewLibrary();
    void SaveGridNow();
    void SaveLibrary(bool bDefault, std::string& fileName);
    void btnLoad_Click();
    void btnNew_Click();
    vn::grid::GridNode FindSection(const std::string& name);
    vn::grid::GridNode AddToSection(const vn::grid::GridNode& section, const std::string& code);
    void ExternalFeatureAdd(const std::string& name, const std::string& featureType);
    std::string GetLibGlobal(int k) const;
    std::string GetLibField(int row, int col) const;
    std::string GetLibFeat(int row, int col) const;
    void LoadMaterials(std::string& text);
    void LoadLineStyles(std::string& text);
    void LoadTextStyles(std::string& text);
    void ValidateAbsoluteSettings();
    void ValidateLibrary();

    // The current row and its pane.
    void MakeCurrent(int row);
    int CurrentRow() const { return gridLib.Selection().Row(); }
    LibPane ShownPane() const { return pane_; }
    void LoadAbsoluteGlobalSettings(bool bSave);
    void LoadFeatureSettings(bool bSave, int row);
    void LoadFieldCodeSettings(bool bSave, int row);
    // The feature pane's override boxes into the override list of the first
    // visualisation item, and back (the boxes emptied first).
    void SaveDWGMXBacktoGrid();
    void LoadDWGMXBacktoGrid();

    // Queries.
    std::string GetFeatureList(int typeFilter);
    std::string GetFieldCodeList(const std::string& filter);
    std::string FeatureBACKTOfield(const std::string& name);
    bool LoadVisGrid(const std::string& featureName);
    std::string GetMXOverrides(const std::string& layerName);
    std::string GetLayerOverrides(const std::string& layerName);
    void PreLoadSymbolsForFeature(const std::string& codeOrName);

    // Report and field-controller export.
    std::string FieldCodeDesc() const;
    std::string FeatureDesc() const;
    void btnExportReport_Click();
    void btnExportACU_Click();

    // Editor state the window shows.
    LibGlobalsPane globals;
    LibFieldCodePane fieldCode;
    LibFeaturePane feature;
    vn::grid::Grid gridVis;       // header row, then one row per visualisation item
    vn::grid::Grid grdMaterials;  // header row, entries, the empty last row
    vn::grid::Grid grdLineStyles; // as grdMaterials
    vn::grid::Grid grdTextStyles; // as grdMaterials
    std::string Caption;
    std::string fraCaption = "Field Codes";
    bool pendingEdit = false;
    bool rebuildNeeded = false;
    bool exportTscVisible = false;
    bool Visible = false;                 // the library window is shown
    std::vector<std::string> textOffsets; // "@" positions of text items, each once

private:
    void configureEditorGrids();
    std::vector<std::string*> overrideBoxes();
    void setCaption();
    void replaceTable(vn::grid::Grid&& loaded);
    void sortSections();
    void storePane();
    void showPane(int row);
    void reloadPaneOf(int row);
    void validateTextItems();
    void upgradeVisualisation();
    void writeMasterLibSetting(const std::string& file);
    std::string exportReportText();
    void sendLibrary(FieldControllerLibrary& engine);

    LibraryTable table_{gridLib};
    LibPane pane_ = LibPane::None;
    int paneRow() const;                         // the row the pane shows, -1 when none (or it was removed)
    std::optional<vn::grid::GridNode> paneNode_; // follows its row as rows come and go
    DocumentViewer* viewer_;
    ImportVN4Stuff* oldLibraryImport_ = nullptr;
    FieldControllerFactory engineFactory_;
};

// The library file's grid, refused (naming the file and the fault) when it is not
// a feature library: it must load as a grid file with 11 columns and row 0
// "Global Settings".
vn::grid::Grid ReadLibraryFile(const std::string& path);
