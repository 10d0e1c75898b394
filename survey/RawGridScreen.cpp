// The raw grid on screen: following a shot into the feature grid and the
// drawing, the editors behind a double click, kind changes, the master edit
// mode and the three views.
#include "RawGridScreen.h"

#include "FeatureLevels.h"
#include "ModelPointNumbers.h"

#include "core/AppGlobals.h"
#include "core/QivPoints.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"

#include <algorithm>

namespace {

using survey::kPointLevel;

// The first feature-grid point row whose Raw cell names the raw row; -1 for none.
int FeatureRowOfRaw(const frmGrids& grids, int rawRow) {
    // The cell is compared as a number, so an empty cell or the "0" of a point without a shot
    // would match raw row 0. Callers pass rows from 1 up.
    const OrlithGrid& f = grids.gridFeat;
    for (int row = 0; row < f.Rows(); ++row)
        if (f.RowOutlineLevel(row) == kPointLevel && vb::Val(f.TextMatrix(row, FieldOrder.FeatRaw)) == rawRow)
            return row;
    return -1;
}

// Hooks are optional: calling an empty std::function would throw, so an unset one is passed over.
void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

} // namespace

// ---- operations of the survey grids ----

void frmGrids::EnsureVisibleRAW(int row) {
    vn::Guarded("EnsureVisibleRAW", 1462, [&] {
        // Row 20 makes row 15 the top row, leaving five rows above it; rows below 6 give 1, which
        // keeps the fixed heading row 0 from being asked for as top row.
        if (!gridRAW.RowIsVisible(row)) gridRAW.Settings().SetTopRow(row < 6 ? 1 : row - 5);
    });
}

void frmGrids::ChangePropertyFromRaw(int rawRow, const std::string& change, const std::string& value) {
    vn::Guarded("ChangePropertyFromRaw", 1627, [&] {
        CADctrl* cad = vn::App().pCAD;
        // Redrawing is held back during the loop, since several entities can change, and done once
        // after it.
        if (cad) cad->SETREDRAW(false);
        // Unlike FeatureRowOfRaw, this goes on past the first match and compares text: for raw row
        // 12 the cell must hold exactly "12".
        for (int row = 0; row < gridFeat.Rows(); ++row)
            if (gridFeat.TextMatrix(row, FieldOrder.FeatRaw) == std::to_string(rawRow) && drawing_)
                drawing_->SURVEYUPDATE(gridFeat.TextMatrix(row, FieldOrder.FeatHandle), change, value);
        if (cad) {
            cad->SETREDRAW(true);
            cad->Redraw();
        }
    });
}

int frmGrids::getCurrentRowRawRow() {
    return vn::Guarded("getCurrentRowRawRow", 1680, [&] {
        if (currentTab == 0) return gridRAW.Row();
        int row = gridFeat.Row();
        // A feature row that is no point gives -1, while a point whose reference is "0" gives 0;
        // neither names a shot.
        if (row < 0 || row >= gridFeat.Rows() || gridFeat.RowOutlineLevel(row) != kPointLevel) return -1;
        return vb::ClampedInt(vb::Val(gridFeat.TextMatrix(row, FieldOrder.FeatRaw)));
    });
}

// ---- events ----

void RawGridScreen::gridRAW_Click() {
    vn::GuardedEvent("gridRAW_Click", [&] {
        OrlithGrid& raw = grids_.gridRAW;
        if (raw.Row() <= 0 || !raw.Settings().Enabled()) return;
        int f = FeatureRowOfRaw(grids_, raw.Row());
        if (f <= 0) return;
        grids_.gridFeat.SetRow(f);
        grids_.Flags().ZoomOverFeature(grids_.gridFeat.TextMatrix(f, FieldOrder.FeatHandle));
    });
}

void RawGridScreen::gridRAW_SelChange() {
    const int row = grids_.gridRAW.Row();
    // A selection change acts as a click only after an up or down key, which gridRAW_KeyDown notes
    // in arrowKey_. On a row without coordinates the flag stays set, so the next change that
    // reaches a coordinate row still follows.
    if (!arrowKey_ || row <= 1 || !grids_.isRAWaXYZrow(row)) return;
    // Cleared before the click is run, so that a selection change raised meanwhile does not run it
    // again.
    arrowKey_ = false;
    gridRAW_Click();
}

void RawGridScreen::gridRAW_KeyDown(int keyCode, int) {
    vn::GuardedEvent("gridRAW_KeyDown", [&] {
        if (keyCode == kKeyUp || keyCode == kKeyDown) arrowKey_ = true;
    });
}

void RawGridScreen::gridRAW_DblClick() {
    vn::GuardedEvent("gridRAW_DblClick", [&] {
        OrlithGrid& raw = grids_.gridRAW;
        const int row = raw.Screen().MouseRow(), col = raw.Screen().MouseCol();
        if (row < 1 || col < 0 || col >= raw.Cols()) return;
        // Columns are told apart by key, not by position, except for column 0 further down.
        const std::string& key = raw.Columns().Key(col);
        if (key == "6") return Call(hooks.editTargetHeight);
        if (key == "4") return Call(hooks.editFieldCode);
        if (key == "99") {
            std::string old = raw.TextMatrix(row, col);
            // A cancelled prompt answers empty; the old text is kept then.
            std::string reply = hooks.ask ? hooks.ask("New Value", old) : std::string();
            // An empty or unchanged answer makes no edit and so no undo step; this also means that
            // the prompt cannot blank a cell.
            if (!reply.empty() && reply != raw.TextMatrix(row, col))
                grids_.outsideEdit(kEditValueCaption, [&] { raw.SetTextMatrix(row, col, reply); });
            return;
        }
        if (col != 0) return;
        int f = FeatureRowOfRaw(grids_, row);
        CADctrl* cad = vn::App().pCAD;
        if (f < 0 || !cad) return;
        // Zoomed to even when it is on screen: the view is centred on the entity.
        const std::string at = cad->GetXYZbyhandle(grids_.gridFeat.TextMatrix(f, FieldOrder.FeatHandle));
        // No position for the handle means there is nothing to centre on, and parsing is not
        // tried.
        if (at.empty()) return;
        const Qivutils::pt3d p = Qivutils::CSVToPt3D(at);
        cad->Views().ZoomCentre(p.x, p.y, p.z);
    });
}

void RawGridScreen::gridRAW_ValidateEdit(int row, int col, bool& cancel) {
    OrlithGrid& raw = grids_.gridRAW;
    // The master edit mode is tested here as well as set on the grid, so an edit that still gets
    // this far is cancelled.
    if (!mnuMasterEdit) {
        cancel = true;
        return;
    }
    // The edited row, and with two or more selected every selected row, takes
    // the text through the recording setters: one step of the undo list for the
    // whole edit. The grid's own commit then writes the same text again.
    const std::string text = raw.Screen().EditText();
    const bool many = raw.SelectedRows() >= 2;
    // For a single row, text that has not changed ends here, before outsideEdit opens a step that
    // would hold nothing.
    if (!many && (row < 1 || row >= raw.Rows() || raw.TextMatrix(row, col) == text)) return;
    grids_.outsideEdit(kMasterEditCaption, [&] {
        // The edited row may lie outside the selection and must still be written, but not twice.
        // With rows 3 and 5 selected, editing row 8 writes 3, 5 and 8; editing row 5 writes 3 and
        // 5.
        bool editedRowSelected = false;
        for (int i = 0; many && i < raw.SelectedRows(); ++i) {
            int selected = raw.SelectedRow(i);
            editedRowSelected = editedRowSelected || selected == row;
            raw.SetTextMatrix(selected, col, text);
        }
        if (!editedRowSelected) raw.SetTextMatrix(row, col, text);
    });
}

void RawGridScreen::gridRAW_MouseDown(int button, int) {
    vn::GuardedEvent("gridRAW_MouseDown", [&] {
        if (button != kRightButton) return;
        OrlithGrid& raw = grids_.gridRAW;
        // Row 0 is the heading and opens the column menu; a negative row means that the mouse is
        // over no row.
        if (raw.Screen().MouseRow() == 0) return Call(hooks.columnMenu);
        if (raw.Screen().MouseRow() < 0) return;
        // The order matters: the drawing takes its selection from the feature grid, which must
        // first have taken it from the raw grid.
        grids_.Selection().MatchRawGridSelectionInFeatGrid();
        if (CADctrl* cad = vn::App().pCAD) cad->MatchFeatGridSelection();
        if (raw.Screen().MouseCol() == 0) return ChangeObsType();
        Call(hooks.drawingMenu);
    });
}

// ---- the pop-up menu ----

void RawGridScreen::ChangeObsType() {
    vn::Guarded("ChangeObsType", 1511, [&] { Call(hooks.kindMenu); });
}

void RawGridScreen::mnuRawRightClick_ChangeControl_Click() {
    changeKind("mnuRawRightClick_ChangeControl_Click", kKindControl, 3);
}
void RawGridScreen::mnuRawRightClick_ChangeSetup_Click() {
    changeKind("mnuRawRightClick_ChangeSetup_Click", kKindSetup, 2);
}
// An empty kind with level 0 turns the row back into a plain shot that is no outline node.
void RawGridScreen::mnuRawRightClick_Detail_Click() {
    changeKind("mnuRawRightClick_Detail_Click", "", 0);
}

// The kind in column 0, the outline level and the node flag describe the same thing and have to
// change together; a level above 0 makes the row a node.
void RawGridScreen::changeKind(const char* handler, const std::string& kind, int level) {
    vn::GuardedEvent(handler, [&] {
        OrlithGrid& raw = grids_.gridRAW;
        const int first = raw.Row(), last = raw.RowSel();
        // The heading row, and a range whose end lies above its start, are left alone.
        if (first < 1 || last < first) return;
        for (int row = first; row <= last; ++row) {
            raw.SetTextMatrix(row, 0, kind);
            raw.SetRowOutlineLevel(row, static_cast<std::int16_t>(level));
            raw.SetIsSubTotal(row, level > 0);
        }
        // Run once after the loop, so that the shots are coordinated from the final kinds of the
        // whole range.
        recomputeAndRedraw(first);
    });
}

// A row that becomes or stops being a set-up moves every shot it governs: the
// shots are coordinated again, and the strings of the points that moved are
// drawn again from the new coordinates.
void RawGridScreen::recomputeAndRedraw(int firstRow) {
    OrlithGrid& raw = grids_.gridRAW;
    // Without a coordinate column past column 0 both comparing loops are skipped: the shots are
    // still coordinated, but nothing counts as moved and nothing is drawn again.
    const int xyz = raw.Columns().Index("373839");
    // Sized for the whole grid so that it can be indexed by raw row. The second loop reads it by
    // the later row count, so coordinating the shots must not add rows.
    std::vector<std::string> before(raw.Rows());
    for (int row = firstRow; row < raw.Rows() && xyz > 0; ++row) before[row] = raw.TextMatrix(row, xyz);
    grids_.Shots().DoCoordinateShotsNow(0, false);
    std::vector<char> moved(raw.Rows(), 0);
    bool anyMoved = false;
    for (int row = firstRow; row < raw.Rows() && xyz > 0; ++row)
        if (raw.TextMatrix(row, xyz) != before[row]) moved[row] = 1, anyMoved = true;
    OrlithGrid& f = grids_.gridFeat;
    if (!anyMoved || !grids_.Drawing()) return;
    bool anySelected = false;
    for (int row = 0; row < f.Rows(); ++row) {
        // The reference is cell text and can hold anything; the range test below has to come
        // before moved is indexed with it.
        const int rawRow = vb::ClampedInt(vb::Val(f.TextMatrix(row, FieldOrder.FeatRaw)));
        const bool select =
            f.RowOutlineLevel(row) == kPointLevel && rawRow > 0 && rawRow < raw.Rows() && moved[rawRow];
        // The feature grid's selection is replaced by the moved points, because the reprocessing
        // works on what is selected. Rows already in the right state are not touched.
        if (f.IsSelected(row) != select) f.SetIsSelected(row, select);
        anySelected = anySelected || select;
    }
    if (!anySelected) return;
    grids_.Selection().SelectAllStringsTouched();
    ReprocessStage stage;
    grids_.Drawing()->Reprocess(DrawingGeneration::kSelectedKeepingCoordinates, stage);
}

void RawGridScreen::mnuMasterEdit_Click() {
    mnuMasterEdit = !mnuMasterEdit;
    // The flag and the grid's Editable setting change together; gridRAW_ValidateEdit relies on the
    // flag.
    grids_.gridRAW.Settings().SetEditable(mnuMasterEdit ? 2 : 0);
}

void RawGridScreen::mnuRawInsertRow_Click() {
    OrlithGrid& raw = grids_.gridRAW;
    const int row = raw.Row();
    if (row < 1 || row >= raw.Rows()) return;
    // Raw row numbers link the feature grid and the surface model to the shots, so both must
    // follow the insertion. Inserting at row 5 makes the model's reference 5 a 6, while 4 stays.
    raw.AddItem("", row);
    grids_.FeatureTree().ShiftRawRowRefs(row, 1);
    ModelPointNumbers::FollowRawRows(vn::App().strSurfaceFile,
                                     [row](int raw) { return raw >= row ? raw + 1 : raw; });
}

void RawGridScreen::mnuRawDeleteRow_Click() {
    OrlithGrid& raw = grids_.gridRAW;
    std::vector<int> deleted;
    for (int i = 0; i < raw.SelectedRows(); ++i)
        if (raw.SelectedRow(i) >= 1) deleted.push_back(raw.SelectedRow(i));
    if (deleted.empty()) return;
    // Ascending order is needed three times over: by RemoveItems, by the binary search in
    // renumberRawRefs, and by its use of front() as the lowest row.
    std::sort(deleted.begin(), deleted.end());
    if (ShellServices* shell = vn::App().pShell) shell->DisableAllUndo();
    renumberRawRefs(deleted);
    raw.RemoveItems(deleted); // in one pass over the rows after the first
    // Unrecorded, the deletion moved the rows the older undo rows name: replayed,
    // they would land on the wrong rows, so the history goes.
    raw.History().LoseHistory();
}

// Each feature point's Raw reference drops by the number of deleted rows above
// its shot; a point whose own shot was deleted keeps no reference ("0") rather
// than naming the shot that slides into its place.
void RawGridScreen::renumberRawRefs(const std::vector<int>& deleted) {
    // The surface model's shots follow their rows too; a deleted one is no longer the model's.
    ModelPointNumbers::FollowRemovedRawRows(vn::App().strSurfaceFile, deleted);
    OrlithGrid& f = grids_.gridFeat;
    for (int row = 1; row < f.Rows(); ++row) {
        const int ref = vb::ClampedInt(vb::Val(f.TextMatrix(row, FieldOrder.FeatRaw)));
        // References above the first deleted row, "0" among them, keep their value and are not
        // written. The list must not be empty, which the caller has checked.
        if (ref < deleted.front()) continue;
        const auto below = std::lower_bound(deleted.begin(), deleted.end(), ref);
        const bool own = below != deleted.end() && *below == ref;
        // The position found equals the number of deleted rows before ref. With 3, 7 and 10
        // deleted, reference 8 stops at 10, giving a shift of 2 and the new reference 6; reference
        // 7 is found itself and becomes "0".
        const int shift = static_cast<int>(below - deleted.begin());
        f.SetTextMatrix(row, FieldOrder.FeatRaw, own ? "0" : std::to_string(ref - shift));
    }
}

// ---- the views ----

void RawGridScreen::chkRAWgrouped_Click() {
    vn::GuardedEvent("chkRAWgrouped_Click", [&] {
        OrlithGrid& raw = grids_.gridRAW;
        raw.Outline(chkRAWgrouped ? 3 : 4);
        // Column 0 holds the row kinds and is shown in the grouped view but hidden in the flat
        // one.
        raw.Columns().SetHidden(0, !chkRAWgrouped);
    });
}

void RawGridScreen::chkXYZ_Click() {
    vn::GuardedEvent("chkXYZ_Click", [&] {
        if (!chkXYZ) return RestoreColVis(chkXYZTag);
        // Must be taken before the columns are hidden: this list is what RestoreColVis shows again
        // when the box is cleared.
        chkXYZTag = SaveColVis();
        hideAllButCoordinates();
    });
}

void RawGridScreen::hideAllButCoordinates() {
    OrlithGrid& raw = grids_.gridRAW;
    // Starts at 1 because column 0 is governed by the grouped and station views.
    for (int col = 1; col < raw.Cols(); ++col) {
        const std::string& key = raw.Columns().Key(col);
        if (key != "373839" && key != "4" && key != "5") raw.Columns().SetHidden(col, true);
    }
}

void RawGridScreen::chkSTNview_Click() {
    vn::GuardedEvent("chkSTNview_Click", [&] {
        OrlithGrid& raw = grids_.gridRAW;
        raw.Settings().SetRedraw(0);
        // The other two boxes are locked while the station view is on, since it sets column 0 and
        // the coordinate view itself.
        groupedEnabled = xyzEnabled = !chkSTNview;
        if (chkSTNview) {
            raw.Columns().SetHidden(0, true);
            const int idCol = raw.Columns().Index("5");
            for (int row = 1; row < raw.Rows(); ++row) {
                const std::string kind = raw.TextMatrix(row, 0);
                const bool station = kind == kKindSetup || kind == kKindControl;
                const std::string id = idCol > 0 ? raw.TextMatrix(row, idCol) : std::string();
                // Hidden first, so that the first-instance test sees only the
                // rows above that are still shown.
                raw.SetRowHidden(row, true);
                if (station && grids_.isfirstInstrance(id, row)) raw.SetRowHidden(row, false);
            }
            if (!chkXYZ) {
                // Setting the field does not run the handler, so it is called by hand. Leaving the
                // station view does not clear this box again.
                chkXYZ = true;
                chkXYZ_Click();
            }
        } else {
            for (int row = 0; row < raw.Rows(); ++row)
                if (raw.RowHidden(row)) raw.SetRowHidden(row, false);
            // Column 0 returns only if the grouped view is on; otherwise it was hidden before the
            // station view too.
            if (chkRAWgrouped) raw.Columns().SetHidden(0, false);
        }
        raw.Settings().SetRedraw(1);
        raw.Screen().Refresh();
    });
}

// Brings the grid to the grouped view with the station and coordinate views off, and returns a
// function that puts the earlier views back. That function holds this object's pointer, so it must
// be called while the screen still exists.
std::function<void()> RawGridScreen::ShowStoredView() {
    const bool stationView = chkSTNview, xyzView = chkXYZ, grouped = chkRAWgrouped;
    // A box that already has the value is skipped. Running its handler again could do harm: a
    // second chkXYZ_Click with the box on would save the reduced column list over the full one.
    const auto set = [this](bool RawGridScreen::*box, bool value, void (RawGridScreen::*click)()) {
        if (this->*box == value) return;
        this->*box = value;
        (this->*click)();
    };
    set(&RawGridScreen::chkSTNview, false, &RawGridScreen::chkSTNview_Click);
    set(&RawGridScreen::chkXYZ, false, &RawGridScreen::chkXYZ_Click);
    set(&RawGridScreen::chkRAWgrouped, true, &RawGridScreen::chkRAWgrouped_Click);
    // The station view comes last, because its handler hides column 0 and ticks the coordinate box
    // if that is still off; the handlers before it could undo either.
    return [set, stationView, xyzView, grouped] {
        set(&RawGridScreen::chkRAWgrouped, grouped, &RawGridScreen::chkRAWgrouped_Click);
        set(&RawGridScreen::chkXYZ, xyzView, &RawGridScreen::chkXYZ_Click);
        set(&RawGridScreen::chkSTNview, stationView, &RawGridScreen::chkSTNview_Click);
    };
}

std::string RawGridScreen::SaveColVis() const {
    return vn::Guarded("SaveColVis", 1473, [&] {
        std::string list;
        const OrlithGrid& raw = grids_.gridRAW;
        // Columns 0, 3 and 7 showing give "0,3,7,"; these are positions, so the list fits only
        // while the column order stays the same.
        for (int col = 0; col < raw.Cols(); ++col)
            if (!raw.Columns().Hidden(col)) list += std::to_string(col) + ",";
        return list;
    });
}

void RawGridScreen::RestoreColVis(const std::string& list) {
    vn::Guarded("RestoreColVis", 1474, [&] {
        OrlithGrid& raw = grids_.gridRAW;
        std::size_t start = 0;
        while (start < list.size()) {
            std::size_t comma = list.find(',', start);
            if (comma == std::string::npos) comma = list.size();
            const std::string field = list.substr(start, comma - start);
            start = comma + 1;
            // An empty field would be read as 0 and show column 0 by mistake.
            if (field.empty()) continue;
            const int col = vb::ClampedInt(vb::Val(field));
            // Columns are only shown here, never hidden, so one shown since the list was saved
            // stays visible. Positions past the present last column are passed over.
            if (col >= 0 && col < raw.Cols()) raw.Columns().SetHidden(col, false);
        }
        raw.Screen().Refresh();
    });
}
