#include "frmLib.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include "DocumentViewer.h"
#include "LibraryChoices.h"
#include "LibraryStyles.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/ProgramVersion.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadStylesPort.h"
#include "core/hosts/ShellServices.h"
#include "platform/grid/GridFile.h"
#include "survey/hosts/ImportVN4Stuff.h"

using LibraryChoices::l2s;
using LibraryChoices::s2l;
using vn::grid::Grid;
using vn::grid::GridNode;
namespace styles = LibraryStyles;

namespace {

// Stamps written before these versions get the upgrades of the load.
constexpr std::int64_t kOverwriteColumnStamp = vn::VersionStamp(5, 0, 0);
constexpr std::int64_t kDecimalsStamp = vn::VersionStamp(5, 1, 116);

void Progress(const char* text) {
    INIutils::WriteLog(std::string_view(text));
}

std::string SettingOr(const std::string& value, const char* fallback) {
    return value.empty() ? fallback : value;
}

void SetHeadings(Grid& grid, std::initializer_list<const char*> headings) {
    grid.SetCols(static_cast<int>(headings.size()));
    grid.SetRows(1);
    grid.SetFixedRows(1);
    int col = 0;
    for (const char* heading : headings) grid.SetTextMatrix(0, col++, heading);
}

bool IsLibraryGrid(const Grid& grid) {
    return grid.Cols() == LibColumns && grid.Rows() > 0 && grid.TextView(0, LibName) == kGlobalSettings;
}

} // namespace

Grid ReadLibraryFile(const std::string& path) {
    Grid loaded;
    loaded.LoadGrid(path); // a foreign or damaged file throws, naming the file
    if (!IsLibraryGrid(loaded))
        throw vn::grid::GridFileError(path + " is not a feature library (it needs 11 columns and \"" +
                                      kGlobalSettings + "\" as its first row)");
    return loaded;
}

frmLib::frmLib() : viewer_(&SystemDocumentViewer()) {
    gridLib.SetCols(LibColumns);
    configureEditorGrids();
}

void frmLib::SetViewer(DocumentViewer* viewer) {
    viewer_ = viewer ? viewer : &SystemDocumentViewer();
}

void frmLib::configureEditorGrids() {
    SetHeadings(gridVis, {"Type", "Col", "Style", "", "", "", "", ""});
    SetHeadings(grdMaterials, {"Material", "Above Colour", "Above Pattern", "Below Colour", "Below Pattern",
                               "VRML Colour"});
    SetHeadings(grdLineStyles, {"Name", "Style", "Weight", "Scale"});
    SetHeadings(grdTextStyles, {"Name", "Font", "Size(mm)", "Colour", "Readable"});
}

void frmLib::Form_Load() {
    vn::GuardedEvent("Form_Load", [&] {
        configureEditorGrids();
        Reset();
        if (CadEntitiesPort* cad = vn::App().CadEntities()) cad->Styles().UpdateLineStyleDropDown();
        exportTscVisible = engineFactory_ && engineFactory_() != nullptr;
    });
}

void frmLib::setCaption() {
    std::string master = Qivutils::GetFileName(vn::App().ProjectSettings.strMasterLib);
    Caption = "Library based on " + master.substr(0, master.size() > 4 ? master.size() - 4 : 0);
}

// ---- Table and file -------------------------------------------------------

void frmLib::Reset() {
    vn::Guarded("Reset", 757, [&] {
        const std::string& path = vn::App().strLocalLib;
        if (!Qivutils::FileHasData(path)) {
            CreateNewLibrary();
        } else {
            setCaption();
            replaceTable(ReadLibraryFile(Qivutils::ResolveFileName(path)));
            Progress("LIB grid loaded");
            sortSections();
        }
        gridLib.Outline().CollapseToLevel(1);
        paneNode_.reset();
        MakeCurrent(0);
        Progress("LIB grid outlined");
        Progress("LIB Select Event");
        ValidateLibrary();
        Progress("LIB Validated");
        if (CadEntitiesPort* cad = vn::App().CadEntities()) cad->Styles().UpdateLineStyleDropDown();
    });
}

void frmLib::replaceTable(Grid&& loaded) {
    paneNode_.reset(); // the pane showed a row of the old table
    pane_ = LibPane::None;
    gridLib.TakeContentsOf(std::move(loaded));
}

// "Global Settings" and the second section stay first; the other sections follow
// in byte order of their names, each with its field codes in byte order too: one
// stable permutation of the rows.
void frmLib::sortSections() {
    struct Block {
        int first, end;
    };
    std::vector<Block> blocks;
    for (int row = 0; row < gridLib.Rows(); ++row) {
        if (gridLib.Outline().Level(row) != 1) continue;
        if (!blocks.empty()) blocks.back().end = row;
        blocks.push_back({row, gridLib.Rows()});
    }
    if (blocks.size() < 4) return;
    auto name = [&](int row) { return gridLib.TextView(row, LibName); };
    auto byName = [&](int a, int b) { return name(a) < name(b); };
    auto codesInOrder = [&](const Block& block) {
        for (int row = block.first + 2; row < block.end; ++row)
            if (byName(row, row - 1)) return false;
        return true;
    };
    auto blockOrder = [&](const Block& a, const Block& b) { return byName(a.first, b.first); };
    // A working copy saved by the program is in order already: nothing moves.
    if (std::is_sorted(blocks.begin() + 2, blocks.end(), blockOrder) &&
        std::all_of(blocks.begin() + 2, blocks.end(), codesInOrder))
        return;
    std::vector<Block> sorted(blocks.begin() + 2, blocks.end());
    std::stable_sort(sorted.begin(), sorted.end(), blockOrder);

    std::vector<int> order;
    order.reserve(gridLib.Rows() - blocks[2].first);
    for (const Block& block : sorted) {
        order.push_back(block.first);
        std::size_t codes = order.size();
        for (int row = block.first + 1; row < block.end; ++row) order.push_back(row);
        std::stable_sort(order.begin() + codes, order.end(), byName);
    }
    gridLib.PermuteRows(blocks[2].first, order);
}

void frmLib::CreateNewLibrary() {
    vn::Guarded("CreateNewLibrary", 701, [&] {
        setCaption();
        Grid empty;
        empty.SetCols(LibColumns);
        replaceTable(std::move(empty));
        GridNode globals = FindSection(kGlobalSettings);
        Progress("LIB Global Added");
        gridLib.SetTextMatrix(AddToSection(globals, "+").Row(), 3, "1");
        gridLib.SetTextMatrix(AddToSection(globals, "-").Row(), 3, "2");
        GridNode station = FindSection(kStationFeature);
        AddToSection(station, "STN");
        AddToSection(station, "RO");
        MakeCurrent(0); // shows the globals, which takes their defaults
    });
}

void frmLib::SaveGridNow() {
    vn::Guarded("SaveGridNow", 677, [&] {
        storePane();
        if (vn::App().strLocalLib.empty()) throw std::runtime_error("no working copy of the library is set");
        gridLib.SaveGrid(vn::App().strLocalLib);
    });
}

void frmLib::SaveLibrary(bool bDefault, std::string& fileName) {
    vn::Guarded("SaveLibrary", 690, [&] {
        ShellServices* shell = vn::App().pShell;
        if (fileName.empty()) {
            if (!shell) throw std::runtime_error("no file dialog is available");
            if (bDefault) shell->SetCommonDialogTag(vn::App().ProjectSettings.strMasterLib);
            fileName = shell->SelectFile("FEATURELIBSAVE", false, "FEATURELIBSAVE");
            if (fileName.empty()) return;
        }
        SaveGridNow();
        // The master stays as it was and remains the master when the copy fails.
        std::string reason;
        if (Qivutils::CopyFiles(vn::App().strLocalLib, fileName, &reason) != 1)
            Qivutils::RefuseWrite("The library was not saved to " + fileName + "\n" + reason);
        vn::App().ProjectSettings.strMasterLib = fileName;
        writeMasterLibSetting(fileName);
        vn::Core().bLibraryChanged = false;
        setCaption();
    });
}

// The master library is a system-level setting; a user or project value would
// still win the layered read, so that level is written too when it does.
void frmLib::writeMasterLibSetting(const std::string& file) {
    for (int level = VN5::SystemLevel; level >= VN5::ProjectLevel; --level) {
        VN5::VN5SetINI("FOLDERS", "MASTERLIB", file, level);
        if (VN5::VN5GetINI("FOLDERS", "MASTERLIB") == file) return;
    }
}

void frmLib::btnLoad_Click() {
    vn::GuardedEvent("btnLoad_Click", [&] {
        ShellServices* shell = vn::App().pShell;
        if (!shell) return;
        std::string file = shell->SelectFile("FEATURELIB", true, "FEATURELIB");
        if (file.empty()) return;
        std::string extension = vb::UCase(Qivutils::GetExtension(file));
        if (extension == "TXT" || extension == "ASC") {
            if (!oldLibraryImport_) throw std::runtime_error("the import of old libraries is not available");
            oldLibraryImport_->ImportOldLibrary(file, true);
            return;
        }
        try {
            ReadLibraryFile(Qivutils::ResolveFileName(file));
        } catch (const std::exception& fault) {
            VN5::ShowMessage(std::string("The file cannot be loaded as a feature library:\n") + fault.what(),
                             vb::OKOnly, vn::kProgramTitle);
            return;
        }
        vn::App().strLocalLib = vn::App().strWorkFolder + "/" + vn::project::kLibraryCopyFile;
        std::string reason;
        if (Qivutils::CopyFiles(Qivutils::ResolveFileName(file), vn::App().strLocalLib, &reason) != 1)
            Qivutils::RefuseWrite("The library was not loaded into the project\n" + reason);
        vn::App().ProjectSettings.strMasterLib = file;
        writeMasterLibSetting(file);
        vn::Core().bLibraryChanged = false;
        Form_Load();
    });
}

void frmLib::btnNew_Click() {
    vn::GuardedEvent("btnNew_Click", [&] {
        ShellServices* shell = vn::App().pShell;
        if (!shell) return;
        std::string file = shell->SelectFile("FEATURELIBSAVE", false, "FEATURELIBSAVE");
        if (file.empty()) return;
        CreateNewLibrary();
        SaveLibrary(false, file);
    });
}

GridNode frmLib::FindSection(const std::string& name) {
    return vn::Guarded("FindSection", 675, [&] {
        int row = table_.Find(name);
        if (row < 0) {
            row = gridLib.Rows();
            gridLib.AddItem("");
            gridLib.SetTextMatrix(row, LibName, name);
            gridLib.SetRowKey(row, vb::UCase(name));
            gridLib.Outline().SetLevel(row, 1);
            gridLib.Outline().SetIsSubTotal(row, true);
        }
        return GridNode(gridLib, row);
    });
}

GridNode frmLib::AddToSection(const GridNode& section, const std::string& code) {
    return vn::Guarded("AddToSection", 676, [&] {
        int sectionRow = section.Row();
        for (int child = gridLib.Outline().GetNodeRow(sectionRow, vn::grid::NodeFirstChild); child >= 0;
             child = gridLib.Outline().GetNodeRow(child, vn::grid::NodeNextSibling))
            if (gridLib.TextView(child, LibName) == code) return GridNode(gridLib, child);
        int row = gridLib.Outline().AddNode(sectionRow, vn::grid::NodeLastChild, code, vb::UCase(code));
        if (row < 0) throw std::runtime_error("field code " + code + " cannot be added to its section");
        gridLib.SetTextMatrix(row, LibName, code);
        gridLib.Outline().SetLevel(row, 2);
        return GridNode(gridLib, row);
    });
}

void frmLib::ExternalFeatureAdd(const std::string& name, const std::string& featureType) {
    vn::Guarded("ExternalFeatureAdd", 756, [&] {
        GridNode section = FindSection(name);
        int row = section.Row();
        bool lineItem = featureType == "1" || featureType == "2";
        std::string colour = std::to_string(gridLib.Rows() % 6 + 1);
        std::string style = lineItem ? SettingOr(GetLibGlobal(GlobalUnmatchedLine), "vnSolid")
                                     : SettingOr(GetLibGlobal(GlobalUnmatchedSymbol), "CROSS");
        styles::Table vis{{std::string(lineItem ? styles::kLineItem : styles::kSymbolItem), colour, style}};
        vis[0].resize(styles::kVisColumns);
        gridLib.SetTextMatrix(row, 2, featureType);
        gridLib.SetTextMatrix(row, 3, "1");
        gridLib.SetTextMatrix(row, 5, styles::JoinTable(vis));
        gridLib.SetTextMatrix(row, 4, "0");
        AddToSection(section, name);
        reloadPaneOf(row);
    });
}

std::string frmLib::GetLibGlobal(int k) const {
    return vn::Guarded("GetLibGlobal", 666, [&] { return gridLib.TextMatrix(0, k); });
}

std::string frmLib::GetLibField(int row, int col) const {
    return vn::Guarded("GetLibField", 665, [&] { return gridLib.TextMatrix(row, col); });
}

std::string frmLib::GetLibFeat(int row, int col) const {
    return vn::Guarded("GetLibFeat", 667, [&] { return gridLib.TextMatrix(row, col); });
}

void frmLib::LoadMaterials(std::string& text) {
    vn::Guarded("LoadMaterials", 669, [&] {
        if (text.empty()) text = styles::DefaultMaterials();
        styles::FillGrid(grdMaterials, text);
    });
}

void frmLib::LoadLineStyles(std::string& text) {
    vn::Guarded("LoadLineStyles", 670, [&] {
        if (text.empty()) text = styles::DefaultLineStyles();
        styles::FillGrid(grdLineStyles, text);
    });
}

void frmLib::LoadTextStyles(std::string& text) {
    vn::Guarded("LoadTextStyles", 671, [&] {
        if (text.empty()) text = styles::DefaultTextStyles();
        styles::FillGrid(grdTextStyles, text);
    });
}

void frmLib::ValidateAbsoluteSettings() {
    vn::Guarded("ValidateAbsoluteSettings", 672, [&] {
        if (globals.txtSep.empty()) globals.txtSep = ",";
        if (globals.cboStrNumStyle < 0) globals.cboStrNumStyle = 2;
        if (globals.txtUMsym.empty()) globals.txtUMsym = "CROSS";
        if (globals.txtUMline.empty()) globals.txtUMline = "vnSolid";
    });
}

// ---- Validation at load -----------------------------------------------------

void frmLib::ValidateLibrary() {
    textOffsets.clear();
    if (gridLib.Rows() > 0 && gridLib.TextView(0, LibName) == kGlobalSettings) {
        GridNode globalsNode(gridLib, 0);
        gridLib.SetTextMatrix(AddToSection(globalsNode, "+").Row(), 3, "1");
        gridLib.SetTextMatrix(AddToSection(globalsNode, "-").Row(), 3, "2");
    }
    validateTextItems();
    std::int64_t stamp = gridLib.Rows() > 0 ? gridLib.Cell(vn::grid::CellSetting::Data, 0, 0).AsInteger() : 0;
    if (stamp < kOverwriteColumnStamp) upgradeVisualisation();
    if (stamp < kDecimalsStamp && gridLib.Rows() > 0) gridLib.SetTextMatrix(0, GlobalDecimals, "3");
    if (gridLib.Rows() > 0)
        gridLib.SetCell(vn::grid::CellSetting::Data, 0, 0, -1, -1,
                        vn::grid::GridValue(vn::kProgramVersionStamp));
}

// Text items: an empty style takes the first text style; a style the text-style
// table lacks is added, copied from its first entry; "@" positions are listed.
// The cell of one item of a visualisation table's text, "" past its end.
static std::string_view ItemCell(std::string_view item, int col) {
    for (; col > 0; --col) {
        const std::size_t tab = item.find('\t');
        if (tab == std::string_view::npos) return {};
        item.remove_prefix(tab + 1);
    }
    return item.substr(0, item.find('\t'));
}

// Calls visit with each item (CR-separated row) of a visualisation table's text.
template <class Visit> static void ForEachItem(std::string_view table, Visit visit) {
    while (true) {
        const std::size_t cr = table.find('\r');
        visit(table.substr(0, cr));
        if (cr == std::string_view::npos) return;
        table.remove_prefix(cr + 1);
    }
}

// Every text item names a text style (the first one when it names none), each
// style named exists, and each "@" position is listed once. A table is split
// into cells only when one of its text items takes the first style.
void frmLib::validateTextItems() {
    auto hasTextStyle = [&](std::string_view name) {
        for (int r = 1; r < grdTextStyles.Rows(); ++r)
            if (vb::EqualsNoCase(grdTextStyles.TextView(r, 0), name)) return true;
        return false;
    };
    auto addTextStyle = [&](const std::string& name) {
        int last = grdTextStyles.Rows() - 1; // the empty last row stays last
        grdTextStyles.AddItem("", last);
        grdTextStyles.SetTextMatrix(last, 0, name);
        for (int c = 1; c < grdTextStyles.Cols(); ++c)
            grdTextStyles.SetTextMatrix(last, c, grdTextStyles.TextMatrix(1, c));
    };
    auto checkItem = [&](std::string_view style, std::string_view position) {
        if (!position.empty() && position[0] == '@' &&
            std::find(textOffsets.begin(), textOffsets.end(), position) == textOffsets.end())
            textOffsets.emplace_back(position);
        if (!hasTextStyle(style) && grdTextStyles.Rows() > 1) addTextStyle(std::string(style));
    };
    for (int row = 1; row < gridLib.Rows(); ++row) {
        if (gridLib.Outline().Level(row) != 1) continue;
        const std::string_view table = gridLib.TextView(row, 5);
        if (table.empty()) continue;
        bool takesFirstStyle = false;
        ForEachItem(table, [&](std::string_view item) {
            takesFirstStyle = takesFirstStyle || (ItemCell(item, 0) == styles::kTextItem &&
                                                  ItemCell(item, 2).empty() && grdTextStyles.Rows() > 1);
        });
        if (!takesFirstStyle) {
            ForEachItem(table, [&](std::string_view item) {
                if (ItemCell(item, 0) == styles::kTextItem) checkItem(ItemCell(item, 2), ItemCell(item, 3));
            });
            continue;
        }
        styles::Table vis = styles::SplitTable(table);
        for (auto& item : vis) {
            if (styles::CellOf(item, 0) != styles::kTextItem) continue;
            if (styles::CellOf(item, 2).empty()) styles::SetCellOf(item, 2, grdTextStyles.TextMatrix(1, 0));
            checkItem(styles::CellOf(item, 2), styles::CellOf(item, 3));
        }
        gridLib.SetTextMatrix(row, 5, styles::JoinTable(vis));
    }
}

// Libraries from before version 5: symbol items untick OverWrite, text items take 5.
void frmLib::upgradeVisualisation() {
    gridVis.SetTextMatrix(0, 7, "OverWrite");
    for (int row = 1; row < gridLib.Rows(); ++row) {
        if (gridLib.Outline().Level(row) != 1 || gridLib.TextView(row, 5).empty()) continue;
        styles::Table vis = styles::SplitTable(gridLib.TextView(row, 5));
        for (auto& item : vis) {
            if (styles::CellOf(item, 0) == styles::kSymbolItem) styles::SetCellOf(item, 7, "0");
            if (styles::CellOf(item, 0) == styles::kTextItem) styles::SetCellOf(item, 7, "5");
        }
        gridLib.SetTextMatrix(row, 5, styles::JoinTable(vis));
    }
}

// ---- Current row and panes ----------------------------------------------------

void frmLib::MakeCurrent(int row) {
    storePane();
    gridLib.Selection().SetRow(row);
    showPane(row);
}

int frmLib::paneRow() const {
    if (!paneNode_) return -1;
    try {
        return paneNode_->Row();
    } catch (const std::out_of_range&) {
        return -1;
    }
}

void frmLib::storePane() {
    int row = paneRow();
    if (row < 0) return;
    switch (pane_) {
    case LibPane::Globals:
        LoadAbsoluteGlobalSettings(true);
        break;
    case LibPane::FieldCode:
        LoadFieldCodeSettings(true, row);
        break;
    case LibPane::Feature:
        LoadFeatureSettings(true, row);
        break;
    case LibPane::None:
        break;
    }
}

void frmLib::showPane(int row) {
    pane_ = LibPane::None;
    paneNode_.reset();
    if (row < 0 || row >= gridLib.Rows()) return;
    if (row == 0) {
        LoadAbsoluteGlobalSettings(false);
        pane_ = LibPane::Globals;
        fraCaption = kGlobalSettings;
    } else if (gridLib.Outline().Level(row) >= 2) {
        LoadFieldCodeSettings(false, row);
        pane_ = LibPane::FieldCode;
        int section = table_.ParentRow(row);
        fraCaption =
            (section >= 0 ? gridLib.TextMatrix(section, LibName) : std::string()) + " Field Code Options";
    } else {
        LoadFeatureSettings(false, row);
        pane_ = LibPane::Feature;
        fraCaption = gridLib.RowKey(row) + " Feature Options";
    }
    paneNode_.emplace(gridLib, row);
}

// A row changed behind the pane that shows it: show its new contents.
void frmLib::reloadPaneOf(int row) {
    if (row == paneRow()) showPane(row);
}

void frmLib::LoadAbsoluteGlobalSettings(bool bSave) {
    vn::Guarded("LoadAbsoluteGlobalSettings", 673, [&] {
        if (bSave) {
            if (gridLib.Rows() == 0) return;
            gridLib.SetTextMatrix(0, GlobalSeparator, globals.txtSep);
            gridLib.SetTextMatrix(0, GlobalNumberingStyle, l2s(globals.cboStrNumStyle));
            gridLib.SetTextMatrix(0, GlobalUnmatchedSymbol, globals.txtUMsym);
            gridLib.SetTextMatrix(0, GlobalUnmatchedLine, globals.txtUMline);
            gridLib.SetTextMatrix(0, GlobalSpaces, globals.chkGlobalSpaces ? "1" : "0");
            gridLib.SetTextMatrix(0, GlobalMaterials, styles::GridText(grdMaterials));
            gridLib.SetTextMatrix(0, GlobalLineStyles, styles::GridText(grdLineStyles));
            gridLib.SetTextMatrix(0, GlobalTextStyles, styles::GridText(grdTextStyles));
            gridLib.SetTextMatrix(0, GlobalDecimals, globals.txtDefaultDecimalPlaces);
            if (pendingEdit) rebuildNeeded = true;
            return;
        }
        globals.txtSep = gridLib.TextMatrix(0, GlobalSeparator);
        globals.cboStrNumStyle = s2l(gridLib.TextMatrix(0, GlobalNumberingStyle));
        globals.txtUMsym = gridLib.TextMatrix(0, GlobalUnmatchedSymbol);
        globals.txtUMline = gridLib.TextMatrix(0, GlobalUnmatchedLine);
        std::string text = gridLib.TextMatrix(0, GlobalMaterials);
        LoadMaterials(text);
        text = gridLib.TextMatrix(0, GlobalLineStyles);
        LoadLineStyles(text);
        text = gridLib.TextMatrix(0, GlobalTextStyles);
        LoadTextStyles(text);
        globals.chkGlobalSpaces = gridLib.TextView(0, GlobalSpaces) == "1";
        globals.txtDefaultDecimalPlaces = gridLib.TextMatrix(0, GlobalDecimals);
        ValidateAbsoluteSettings();
        pendingEdit = false;
    });
}

void frmLib::LoadFieldCodeSettings(bool bSave, int row) {
    vn::Guarded("LoadFieldCodeSettings", 668, [&] {
        LibFieldCodePane& p = fieldCode;
        int* choices[] = {&p.cboFieldCurve, &p.cboFieldStart, &p.cboFieldDTM, &p.cboFieldFeatGen};
        std::string* dims[] = {&p.txtD1, &p.txtD2, &p.txtD3};
        if (bSave) {
            gridLib.SetTextMatrix(row, 1, p.txtFieldDesc);
            for (int i = 0; i < 4; ++i) gridLib.SetTextMatrix(row, 2 + i, l2s(*choices[i]));
            for (int i = 0; i < 3; ++i) gridLib.SetTextMatrix(row, 6 + i, *dims[i]);
            gridLib.SetTextMatrix(row, 9, l2s(p.cboFieldAnno));
            gridLib.SetTextMatrix(row, 10, l2s(p.cboCalcLevels));
            if (pendingEdit) rebuildNeeded = true;
            return;
        }
        p.txtFieldDesc = gridLib.TextMatrix(row, 1);
        for (int i = 0; i < 4; ++i) *choices[i] = s2l(gridLib.TextMatrix(row, 2 + i));
        for (int i = 0; i < 3; ++i) *dims[i] = gridLib.TextMatrix(row, 6 + i);
        p.cboFieldAnno = s2l(gridLib.TextMatrix(row, 9));
        p.cboCalcLevels = s2l(gridLib.TextMatrix(row, 10));
        pendingEdit = false;
    });
}

void frmLib::LoadFeatureSettings(bool bSave, int row) {
    vn::Guarded("LoadFeatureSettings", 674, [&] {
        LibFeaturePane& p = feature;
        if (bSave) {
            SaveDWGMXBacktoGrid();
            gridLib.SetTextMatrix(row, 1, p.txtFeatDesc);
            gridLib.SetTextMatrix(row, 2, l2s(p.cboFeatType));
            gridLib.SetTextMatrix(row, 3, p.chkDTM ? "1" : "0");
            gridLib.SetTextMatrix(row, 4, p.chkBRK ? "1" : "0");
            gridLib.SetTextMatrix(row, 5, styles::GridText(gridVis));
            return;
        }
        p.txtFeatDesc = gridLib.TextMatrix(row, 1);
        p.cboFeatType = s2l(gridLib.TextMatrix(row, 2));
        p.txtFeatName = gridLib.TextMatrix(row, LibName);
        // An empty cell is a box not ticked, as the field-code parser reads it:
        // the box must not keep the state of the feature shown before (which
        // storing the pane would then write into this feature).
        for (auto [col, box] : {std::pair{3, &p.chkDTM}, std::pair{4, &p.chkBRK}}) {
            const std::string_view cell = gridLib.TextView(row, col);
            if (cell.empty())
                *box = false;
            else if (auto value = vb::ParseNumber(cell))
                *box = *value != 0;
        }
        styles::FillVisGrid(gridVis, gridLib.TextView(row, 5));
        LoadDWGMXBacktoGrid();
        if (p.cboFeatType < 0 && row != 0) {
            bool hasLine = false;
            for (int r = 1; r < gridVis.Rows(); ++r)
                hasLine = hasLine || gridVis.TextView(r, 0) == styles::kLineItem;
            p.cboFeatType = hasLine ? 1 : 0;
        }
    });
}

// The override boxes in the order of the override list.
std::vector<std::string*> frmLib::overrideBoxes() {
    LibFeaturePane& p = feature;
    return {&p.txtFeatLayer, &p.txtFeatAnnoLayer, &p.txtLevelAnnoLayer, &p.txtFeatFluffLayer,
            &p.txtFeatVRML,  &p.txtFeatMX,        &p.txtSymbolLayer};
}

void frmLib::SaveDWGMXBacktoGrid() {
    vn::Guarded("SaveDWGMXBacktoGrid", 758, [&] {
        if (gridVis.Rows() < 2) return;
        std::string list;
        const auto boxes = overrideBoxes();
        for (int i = 0; i < styles::OverrideFieldCount; ++i) list += (i ? "," : "") + *boxes[i];
        gridVis.SetTextMatrix(1, styles::kOverrideColumn, list);
    });
}

void frmLib::LoadDWGMXBacktoGrid() {
    vn::Guarded("LoadDWGMXBacktoGrid", 759, [&] {
        const auto boxes = overrideBoxes();
        for (std::string* box : boxes) box->clear();
        if (gridVis.Rows() < 2) return;
        auto fields = styles::SplitOverrides(gridVis.TextView(1, styles::kOverrideColumn));
        for (int i = 0; i < styles::OverrideFieldCount; ++i) *boxes[i] = fields[i];
    });
}
