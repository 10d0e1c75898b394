// The library editor: opening and closing it, the tree's menu, the style
// tables' entry rule and the model boxes.
#include "LibraryEditor.h"

#include "LibraryStyles.h"
#include "TreeEditMarks.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "frmGrids.h"
#include "frmLib.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "survey/hosts/DrawingGeneration.h"

#include <filesystem>

namespace {

// StartShow writes this copy, and Accept or Cancel deletes it again.
constexpr const char* kSafeDrawing = "Safe.VDF";
// Features sit at this outline level and their field codes deeper, so a level above 1 means the
// row belongs to a section.
constexpr int kSectionLevel = 1;

std::string InWorkFolder(const char* name) {
    return vn::App().strWorkFolder + "/" + name;
}

// Gives null when there is no CAD host or it has no document open, so callers must test the result
// before use.
cadengine::Document* ProjectDrawing() {
    CadEntitiesPort* cad = vn::App().CadEntities();
    CADDocument* document = cad ? cad->GetVD() : nullptr;
    return document ? document->Engine() : nullptr;
}

void LibraryChanged() {
    vn::Core().bLibraryChanged = true;
}

bool Ask(const std::string& question) {
    return VN5::ShowMessage(question, vb::YesNo) == vb::Yes;
}

} // namespace

LibraryEditor::LibraryEditor(frmLib& library, frmGrids& grids)
    : lib_(library), grids_(grids), preview_(std::make_unique<cadengine::Document>()) {}

// Defined here, where Document.h is included: the header only declares cadengine::Document, and
// the unique_ptr needs the full type to delete it.
LibraryEditor::~LibraryEditor() = default;

void LibraryEditor::StartShow() {
    vn::Guarded("StartShow", 769, [&] {
        // The library is stored before the marks below are cleared, so Accept later judges only
        // the edits made since this opening.
        lib_.SaveGridNow();
        lib_.gridLib.Outline().CollapseToLevel(1);
        lib_.rebuildNeeded = false;
        changedFeatures_.clear();
        globalsChanged_ = structureChanged_ = false;
        grids_.gridDepends.SaveGrid(InWorkFolder(vn::project::kDependsGridFile));
        // Stays empty unless a copy is really written below. Accept and Cancel take an empty path
        // to mean that there is no copy to delete or restore.
        safePath_.clear();
        if (cadengine::Document* drawing = ProjectDrawing()) {
            cadengine::SaveDrawing(*drawing, InWorkFolder(kSafeDrawing));
            safePath_ = InWorkFolder(kSafeDrawing);
        }
        preview_->New();
        lib_.Visible = true;
    });
}

// Remembers what the pane about to be stored changes: the globals, or the
// field codes of one feature.
void LibraryEditor::noteEdits() {
    // Must run before the pane is stored and before the current row moves, because it reads the
    // pending mark, the shown pane and the row being left.
    if (!lib_.pendingEdit) return;
    if (lib_.ShownPane() == LibPane::Globals) globalsChanged_ = true;
    if (lib_.ShownPane() == LibPane::FieldCode) {
        const int section = lib_.Table().ParentRow(lib_.CurrentRow());
        // A feature renamed later leaves its old name in this set. That does no harm, since a
        // rename sets structureChanged_ and redrawChanged then rebuilds everything without reading
        // the set.
        if (section >= 0) changedFeatures_.insert(lib_.gridLib.TextMatrix(section, LibName));
    }
}

void LibraryEditor::SelectRow(int row) {
    vn::GuardedEvent("gridLib_SelChange", [&] {
        // Comes before MakeCurrent, which changes the row and pane that noteEdits looks at.
        noteEdits();
        preview_->New();
        lib_.MakeCurrent(row);
    });
}

std::string LibraryEditor::GetNodesFeatureName() {
    return vn::Guarded("GetNodesFeatureName", 730, [&] {
        const int row = lib_.CurrentRow();
        if (row < 0 || row >= lib_.gridLib.Rows()) return std::string();
        // A feature row answers with its key and a field code with its section's text, and the two
        // can differ in case: after a rename to "Kerb" the key is "KERB" but the text "Kerb".
        if (lib_.gridLib.Outline().Level(row) <= kSectionLevel) return lib_.gridLib.RowKey(row);
        const int section = lib_.Table().ParentRow(row);
        return section >= 0 ? lib_.gridLib.TextMatrix(section, LibName) : std::string();
    });
}

// ---- the style tables ----

bool LibraryEditor::ValidateGlobalGridEntry(vn::grid::Grid& table, int row, int col, const std::string& text,
                                            const std::string& defaults) {
    return vn::Guarded("ValidateGlobalGridEntry", 723, [&] {
        // The last row is the blank one where new entries are typed. With a header, two entries
        // and the blank row, Rows() is 4, last is 3 and the entries are rows 1 and 2.
        const int last = table.Rows() - 1;
        if (row < 1 || row > last) return false;
        if (row == last && col != 0) {
            VN5::ShowMessage("A new entry starts with its name: type the name first");
            return false;
        }
        // Names are compared without regard to case. The row itself is skipped, so "vnDots" may
        // become "VNDOTS".
        if (col == 0 && !text.empty()) {
            for (int r = 1; r < last; ++r)
                if (r != row && vb::UCase(table.TextView(r, 0)) == vb::UCase(text)) {
                    VN5::ShowMessage("An entry named " + text + " already exists");
                    return false;
                }
        }
        // Read now because the steps below overwrite or remove the row, and renameTextStyle still
        // needs the old name.
        const std::string oldName = table.TextMatrix(row, 0);
        if (row == last) {
            if (text.empty()) return false;
            table.SetTextMatrix(row, 0, text);
            // The defaults leave out the name, so column 1 takes field 0, column 2 field 1 and so
            // on.
            for (int c = 1; c < table.Cols(); ++c)
                table.SetTextMatrix(row, c, Qivutils::GetCommaField(c - 1, defaults));
            // Restores the blank last row, and must precede lineStyleEdited, which skips the last
            // row: an entry typed in row 3 of 4 gets its sample only once there are 5 rows.
            table.AddItem("");
            if (&table == &lib_.grdLineStyles) lineStyleEdited(row);
            return true;
        }
        // Emptying the name of an existing entry removes the whole entry. For a text style the
        // user is asked first, and a No leaves the table untouched.
        if (col == 0 && text.empty()) {
            if (&table == &lib_.grdTextStyles &&
                !Ask("Any Text entries which use this style will be reset.  Is this what you want ?"))
                return false;
            table.RemoveItem(row);
            // Cells that named the removed style fall back to STANDARD, so none is left pointing
            // at a missing entry.
            if (&table == &lib_.grdTextStyles) renameTextStyle(oldName, "STANDARD");
            if (&table == &lib_.grdLineStyles) lineStyleEdited(-1);
            return true;
        }
        std::string value = text;
        const std::string& list = table.Columns().ComboList(col);
        // A list starting with '#' pairs shown texts with codes. The code is stored when the text
        // has one, otherwise the text goes in as typed.
        if (!list.empty() && list[0] == '#') {
            std::string code = VN5::GetGridComboValue(list, text);
            if (!code.empty()) value = code;
        }
        table.SetTextMatrix(row, col, value);
        if (col == 0 && &table == &lib_.grdTextStyles && !oldName.empty()) renameTextStyle(oldName, text);
        if (&table == &lib_.grdLineStyles) lineStyleEdited(row);
        return true;
    });
}

// A valid line-style edit refills the drawing's line-style box and, for an
// entry (row -1: one was removed), writes its sample drawing.
void LibraryEditor::lineStyleEdited(int row) {
    if (CadEntitiesPort* cad = vn::App().CadEntities()) cad->Styles().UpdateLineStyleDropDown();
    // Leaves out the header, the blank last row and the -1 of a removal, none of which has an
    // entry to draw.
    if (row >= 1 && row < lib_.grdLineStyles.Rows() - 1) WriteLineStyleSample(row);
}

std::string LibraryEditor::WriteLineStyleSample(int row) {
    return vn::Guarded("CREATEline", 721, [&] {
        const vn::grid::Grid& styles = lib_.grdLineStyles;
        const std::string name = styles.TextMatrix(row, 0);
        if (name.empty()) return std::string();
        cadengine::Document& sample = *preview_;
        // The sample is built in the shared preview drawing, so whatever the preview held is
        // discarded.
        sample.New();
        sample.SetActiveLayer("CAD");
        auto line = sample.NewEntity<cadengine::LineEntity>();
        line->end = {10, 0, 0};
        line->layer = "CAD";
        line->lineType = int(vb::Val(styles.TextMatrix(row, 1)));
        line->lineWeight = int(vb::Val(styles.TextMatrix(row, 2)));
        const double scale = vb::Val(styles.TextMatrix(row, 3));
        // A blank, zero or negative scale becomes 1, while "0.5" stays 0.5.
        line->lineTypeScale = scale > 0 ? scale : 1.0;
        sample.Add(std::move(line));
        // Library drawings are kept on the white background the style previews show.
        sample.Model().backgroundColour = 255;
        const std::string folder = vn::App().UserSettings.strLStylesFolder;
        std::error_code ec;
        // This overload reports a failure in ec instead of throwing, and a folder that already
        // exists is not an error.
        std::filesystem::create_directories(folder, ec);
        // A name is a file name here: separators in it must not lead elsewhere.
        std::string file = name;
        // For example, the name "A/B:1" is saved as "A_B_1.VDF".
        for (char& c : file)
            if (c == '/' || c == '\\' || c == ':') c = '_';
        const std::string path = folder + "/" + file + ".VDF";
        cadengine::SaveDrawing(sample, path);
        // The white background is meant for the saved file only, so the preview goes back to 0 and
        // is emptied once the file is written.
        sample.Model().backgroundColour = 0;
        sample.New();
        return path;
    });
}

bool LibraryEditor::grdMaterials_Click(int row, int col) {
    // Set as the last step of the handler, so an early return reports no change.
    bool changed = false;
    vn::GuardedEvent("grdMaterials_Click", [&] {
        vn::grid::Grid& materials = lib_.grdMaterials;
        // Row 0 is the header and the last row the blank one for new entries, so neither opens a
        // chooser.
        if (row < 1 || row >= materials.Rows() - 1) return;
        const std::string cell = materials.TextMatrix(row, col);
        std::string chosen;
        // A chooser that is not set leaves the choice empty, which ends the click just as a
        // cancelled dialog does.
        if ((col == 1 || col == 3 || col == 5) && chooseColour) {
            const std::optional<int> colour = chooseColour(cell.empty() ? 1 : int(vb::Val(cell)), "");
            if (colour) chosen = std::to_string(*colour);
        } else if ((col == 2 || col == 4) && choosePattern) {
            chosen = choosePattern(cell.empty() ? "1" : cell);
        }
        // Picking the value already in the cell is no edit, so the library is not marked as
        // changed.
        if (chosen.empty() || chosen == cell) return;
        materials.SetTextMatrix(row, col, chosen);
        styleTableEdited();
        changed = true;
    });
    return changed;
}

bool LibraryEditor::grdTextStyles_MouseUp(int row, int col) {
    bool changed = false;
    vn::GuardedEvent("grdTextStyles_MouseUp", [&] {
        constexpr int kColourCol = 3;
        vn::grid::Grid& texts = lib_.grdTextStyles;
        if (col != kColourCol || row < 1 || row >= texts.Rows() || !chooseColour) return;
        const std::string cell = texts.TextMatrix(row, col);
        const std::optional<int> colour = chooseColour(cell.empty() ? -1 : int(vb::Val(cell)), "By Layer");
        // Only a missing value means cancelled: -1 is a real choice, by layer, and is stored as
        // "-1".
        if (!colour) return;
        texts.SetTextMatrix(row, col, std::to_string(*colour));
        // The cell is given twice because SetCell takes a range, here from the cell to itself.
        texts.SetCell(vn::grid::CellSetting::BackColor, row, col, row, col,
                      LibraryStyles::CellColourOf(*colour));
        styleTableEdited();
        changed = true;
    });
    return changed;
}

// A style table changed outside its cell editor: the globals pane stores it.
void LibraryEditor::styleTableEdited() {
    // With this mark set, noteEdits counts the change as one of the globals when the row is left
    // or Accept is pressed while their pane is shown.
    lib_.pendingEdit = true;
    LibraryChanged();
}

// Every visualisation cell (between two tabs) that names the old style takes the new name.
void LibraryEditor::renameTextStyle(const std::string& oldName, const std::string& newName) {
    vn::grid::Grid& g = lib_.gridLib;
    for (int row = 1; row < g.Rows(); ++row) {
        // Only feature rows are searched; globals and field-code rows keep their column 5 as it
        // is.
        if (g.Outline().Level(row) != kSectionLevel) continue;
        const std::string text = g.TextMatrix(row, 5);
        // The tabs on both sides make it match whole cells: renaming "Dim" leaves a cell
        // "Dimension" alone.
        const std::string renamed = Qivutils::ReplaceAll(text, "\t" + oldName + "\t", "\t" + newName + "\t");
        if (renamed != text) g.SetTextMatrix(row, 5, renamed);
    }
}

bool LibraryEditor::txtSep_Validate(const std::string& text) {
    if (!text.empty() && text != " ") return true;
    VN5::ShowMessage("Illegal Separator!");
    return false;
}

bool LibraryEditor::txtDefaultDecimalPlaces_Validate(const std::string& text) {
    // An empty text passes without the number test and is stored like any other value.
    if (!text.empty() && !vb::ParseNumber(text)) {
        VN5::ShowMessage("Default No of Decimal Places: " + text + " is not a number");
        return false;
    }
    // The drawing's formula texts show the new decimals at once.
    lib_.globals.txtDefaultDecimalPlaces = text;
    // Leaving the box without a change stops here, which saves computing the formula texts again.
    if (lib_.gridLib.TextMatrix(0, GlobalDecimals) == text) return true;
    // Row 0 holds the globals. The new value is stored first, then the texts are computed, then
    // the drawing is redrawn so that it shows them.
    lib_.gridLib.SetTextMatrix(0, GlobalDecimals, text);
    if (DrawingGeneration* drawing = grids_.Drawing()) drawing->UpdateTextFormulas();
    if (CadEntitiesPort* cad = vn::App().CadEntities()) cad->Redraw();
    return true;
}

// ---- model boxes ----

void LibraryEditor::ApplyNewDTMStatus() {
    vn::Guarded("ApplyNewDTMStatus", 713, [&] {
        // Set before the question, so the changed boxes still count as a pending edit when the
        // user answers No.
        lib_.pendingEdit = true;
        OrlithGrid& f = grids_.gridFeat;
        if (f.Rows() < 2 || !Ask("Globally apply Model changes Now")) return;
        if (grids_.doSelect("FEAT", lib_.feature.txtFeatName, true) <= 0) return;
        // Looks for the first selected row at outline level 3; selected rows at other levels are
        // passed over, and without a match nothing is changed.
        int first = -1;
        for (int row = 1; row < f.Rows() && first < 0; ++row)
            if (f.IsSelected(row) && f.RowOutlineLevel(row) == 3) first = row;
        if (first < 0) return;
        f.SetRow(first);
        const bool dtm = lib_.feature.chkDTM, brk = lib_.feature.chkBRK;
        // Both boxes give "2", DTM alone gives "1" and anything else "0", so a breakline box
        // without DTM has no effect here.
        f.SetTextMatrix(first, FieldOrder.FeatModel, dtm && brk ? "2" : dtm ? "1" : "0");
        grids_.Flags().ProcessDTMchange(first);
        // The feature's points follow the library again, as a rebuild gives them.
        for (int row = 1; row < f.Rows(); ++row)
            if (f.IsSelected(row)) survey::ForgetTreeEdit(grids_.gridRAW, f, row, survey::TreeEdit::Model);
    });
}

// ---- the tree's menu ----

void LibraryEditor::mnuAddFeature_Click() {
    vn::GuardedEvent("mnuAddFeature_Click", [&] {
        std::string none;
        // Without an input box the name is empty, which ends the handler like a cancelled prompt.
        const std::string name = ask ? vb::Trim(ask("Enter new FEATURE name", none)) : std::string();
        if (name.empty()) return;
        if (lib_.Table().Find(name) >= 0) return void(VN5::ShowMessage("Feature Already Exists"));
        vn::grid::GridNode section = lib_.FindSection(name);
        // The new feature gets a first entry named after it with blanks turned into underscores:
        // "Top Kerb" gives "Top_Kerb".
        lib_.AddToSection(section, Qivutils::ReplaceAll(name, " ", "_"));
        structureChanged_ = true;
        LibraryChanged();
    });
}

void LibraryEditor::mnuAddFieldCode_Click() {
    vn::GuardedEvent("mnuAddFieldCode_Click", [&] {
        if (lib_.CurrentRow() < 0) return;
        // Works from a feature row and from one of its field codes alike, so the new code joins
        // the same feature either way.
        const std::string feature = GetNodesFeatureName();
        std::string none;
        const std::string code =
            ask ? vb::Trim(ask("Enter new FIELD CODE for " + feature, none)) : std::string();
        if (code.empty()) return;
        // Features and field codes are looked up in one table, so a new code may not repeat the
        // name of either.
        if (lib_.Table().Find(code) >= 0)
            return void(VN5::ShowMessage("A Feature/Field Code already exists with that name"));
        if (lib_.Table().Find(feature) < 0) return void(VN5::ShowMessage("Ehhh!"));
        vn::grid::GridNode added = lib_.AddToSection(lib_.FindSection(feature), code);
        structureChanged_ = true;
        LibraryChanged();
        // Going through SelectRow notes the edits pending in the old pane before the new code's
        // pane is shown.
        SelectRow(added.Row());
    });
}

void LibraryEditor::mnuRename_Click() {
    vn::GuardedEvent("mnuRename_Click", [&] {
        vn::grid::Grid& g = lib_.gridLib;
        const int row = lib_.CurrentRow();
        // Row 0 holds the globals and has no name to change.
        if (row < 1 || row >= g.Rows()) return;
        const bool section = g.Outline().Level(row) <= kSectionLevel;
        std::string current = g.RowKey(row);
        const std::string answer =
            ask ? vb::Trim(ask(section ? "Change FEATURE name to" : "Change FIELD CODE to", current))
                : std::string();
        if (answer.empty()) return;
        if (lib_.Table().Find(answer) >= 0)
            return void(VN5::ShowMessage("A Feature/Field Code already exists with that name"));
        g.SetTextMatrix(row, LibName, answer);
        // The key is kept in capitals while the text keeps the typed case, and both must change
        // together or lookups by key would still use the old name.
        g.SetRowKey(row, vb::UCase(answer));
        // ApplyNewDTMStatus selects points by this pane's name, so it must follow the rename.
        if (section) lib_.feature.txtFeatName = answer;
        structureChanged_ = true;
        LibraryChanged();
    });
}

bool LibraryEditor::RemoveEnabled() const {
    return lib_.CurrentRow() > 0;
}

void LibraryEditor::mnuRemove_Click() {
    vn::GuardedEvent("mnuRemove_Click", [&] {
        vn::grid::Grid& g = lib_.gridLib;
        const int row = lib_.CurrentRow();
        if (row < 1 || row >= g.Rows()) return;
        const bool section = g.Outline().Level(row) <= kSectionLevel;
        const std::string key = g.RowKey(row);
        // The station feature is refused before the question is asked; its field codes can still
        // be removed.
        if (section && key == kStationFeature)
            return void(VN5::ShowMessage("You Cannot Remove the STATION Feature"));
        if (!Ask((section ? "Delete FEATURE " : "Delete FIELD CODE ") + key)) return;
        // Finds the row after the last one nested below. A feature in row 5 with codes in rows 6
        // to 8 gives 9, so rows 8 down to 5 go; a field code with nothing below it gives row + 1.
        int end = row + 1;
        while (end < g.Rows() && g.Outline().Level(end) > g.Outline().Level(row)) ++end;
        // The pane shows the row about to go: move off it first, without storing it.
        lib_.pendingEdit = false;
        // Row is at least 1 here, so the row above exists; at worst it is the globals row.
        lib_.MakeCurrent(row - 1);
        // Runs from the bottom up, because removing a row shifts those below it and would upset
        // the indexes still to come.
        for (int r = end - 1; r >= row; --r) g.RemoveItem(r);
        structureChanged_ = true;
        LibraryChanged();
    });
}

// ---- buttons ----

void LibraryEditor::btnAccept_Click() {
    vn::GuardedEvent("btnAccept_Click", [&] {
        // Runs before the save, while the pending mark still tells which pane holds unsaved edits.
        noteEdits();
        lib_.SaveGridNow();
        // A No keeps the library edits and leaves the drawing as it was.
        if (grids_.gridFeat.Rows() > 2 && lib_.rebuildNeeded &&
            Ask("ALL features need to be rebuilt inorder to reflect changes.\r\nContinue Now?"))
            redrawChanged();
        // The copy is deleted only after the redraw has returned, so a fault during the redraw
        // leaves it in place.
        if (!safePath_.empty()) std::filesystem::remove(safePath_);
        safePath_.clear();
        lib_.Visible = false;
        if (hide) hide();
    });
}

// Only the features whose field codes changed are rebuilt and drawn again;
// a change of the globals, or codes added, renamed or removed (which can move
// shots between features), rebuild everything.
void LibraryEditor::redrawChanged() {
    DrawingGeneration* drawing = grids_.Drawing();
    if (!drawing) return;
    ReprocessStage stage;
    constexpr std::int32_t kRebuildAndRedraw = 12; // rebuild features (4) + redraw all (8)
    // An empty set here means that the rebuild was asked for by some other edit, such as one in
    // the feature pane, so everything is rebuilt rather than nothing.
    if (globalsChanged_ || structureChanged_ || changedFeatures_.empty())
        return drawing->Reprocess(kRebuildAndRedraw, stage);
    bool first = true;
    int selected = 0;
    for (const std::string& feature : changedFeatures_) {
        // The flag is true for the first feature only, so that later ones add to the selection
        // instead of starting a new one.
        selected += grids_.doSelect("FEAT", feature, first);
        first = false;
    }
    // When no changed feature has anything to select in the tree, the drawing is left alone.
    if (selected > 0) drawing->Reprocess(kRebuildAndRedraw + DrawingGeneration::kSelectedOnly, stage);
}

void LibraryEditor::btnCancel_Click() {
    vn::GuardedEvent("btnCancel_Click", [&] {
        // Cleared before the reset, so the open pane's edits are dropped and not stored.
        lib_.pendingEdit = false;
        lib_.Reset();
        if (!safePath_.empty() && std::filesystem::exists(safePath_)) {
            if (cadengine::Document* drawing = ProjectDrawing()) {
                cadengine::OpenDrawing(*drawing, safePath_);
                // Called after the drawing has been loaded again, so the listener finds the
                // restored contents.
                if (drawingReplaced) drawingReplaced();
            }
            // Comes after the load, so the copy survives if opening it throws.
            std::filesystem::remove(safePath_);
            grids_.gridDepends.LoadGrid(InWorkFolder(vn::project::kDependsGridFile));
        }
        safePath_.clear();
        changedFeatures_.clear();
        lib_.Visible = false;
        if (hide) hide();
    });
}

void LibraryEditor::btnSaveas_Click() {
    vn::GuardedEvent("btnSaveas_Click", [&] {
        // Receives the file name from SaveLibrary, which is not needed here.
        std::string file;
        lib_.SaveLibrary(true, file);
    });
}

void LibraryEditor::btnUpdateMaster_Click() {
    vn::GuardedEvent("btnUpdateMaster_Click", [&] {
        // Stores the library and closes without the rebuild question that Accept asks.
        lib_.SaveGridNow();
        lib_.Visible = false;
        if (hide) hide();
    });
}

void LibraryEditor::chkHideUnused_Click() {
    vn::GuardedEvent("chkHideUnused_Click", [&] {
        vn::grid::Grid& g = lib_.gridLib;
        const OrlithGrid& f = grids_.gridFeat;
        // Kept outside the loop so that a feature's result carries over to the field codes listed
        // below it.
        bool hidden = false;
        for (int row = 1; row < g.Rows(); ++row) {
            if (g.Outline().Level(row) <= kSectionLevel) {
                const std::string group = g.TextMatrix(row, LibName) + " Features";
                // A feature counts as used when the feature tree has its group row: "Kerb" looks
                // for "Kerb Features" in column 0, from row 1 on. With the option off, every row
                // is shown again.
                hidden = hideUnused && f.FindRow(vn::grid::GridValue(group), 1, 0, true, true) < 0;
            }
            g.SetRowHidden(row, hidden);
        }
    });
}
