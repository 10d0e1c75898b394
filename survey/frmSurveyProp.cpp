// The survey properties pane: filling it from the feature grid and writing each
// edit back into the grids, followed by the reprocess of the point or string.
#include "frmSurveyProp.h"

#include "AttributeLine.h"
#include "FeaturePointIndex.h"
#include "SelectionSync.h"
#include "SurveyEdits.h"
#include "TreeEditMarks.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/ShellServices.h"
#include "frmGrids.h"
#include "frmLib.h"
#include "survey/hosts/DrawingGeneration.h"

#include <algorithm>
#include <cmath>

namespace {

// Mark held in a control's tag while an edit waits to be committed. The handlers that test it
// clear it before doing their work, so losing the focus again without new typing does nothing.
// txtTh is different: its tag holds the height last loaded or accepted.
constexpr const char* kChanged = "*";

// Only the text is upper-cased, so the marker must be passed in capitals: "txt:no" in a cell
// matches "TXT:NO".
bool ContainsNoCase(const std::string& text, const char* marker) {
    return vb::UCase(text).find(marker) != std::string::npos;
}

void Redraw() {
    if (CadEntitiesPort* cad = vn::App().CadEntities()) cad->Redraw();
}

} // namespace

// The order matters: mnuAttrTemplate_Click receives a position in this list.
const std::vector<frmSurveyProp::Template>& frmSurveyProp::AttributeTemplates() {
    static const std::vector<Template> templates = {
        {"Girth && Spread", "Gir:.1 Spr:5"},
        {"Size", "Size:1"},
        {"Width", "Wid:1"},
        {"Thick", "Thick:1"},
        {"Left Width", "WidL:1"},
        {"Right Width", "WidR:1"},
        {"Steps", "Steps:1"},
        {"User", "User:1"},
        {"Adjustments", "ADJIO:0 ADJLR:0"},
    };
    return templates;
}

// Callers treat a result of 0 or less as "no such column", so a key found at column 0 counts as
// absent too.
int frmSurveyProp::rawCol(const char* key) const {
    return grids_.gridRAW.Columns().Index(key);
}

// Read from the tree cell at each call, because feature rows move while the raw row number
// identifies the shot. An empty cell gives 0 and a feature row outside the grid gives -1. The raw
// grid's row count is not checked here; fill does that itself.
int frmSurveyProp::RawRow() const {
    const OrlithGrid& f = grids_.gridFeat;
    if (featureRow_ < 1 || featureRow_ >= f.Rows()) return -1;
    return vb::ClampedInt(vb::Val(f.TextMatrix(featureRow_, FieldOrder.FeatRaw)));
}

// ---- filling ----

void frmSurveyProp::LoadFeaturesList() {
    // Rebuilding the list makes the old position meaningless, so it goes back to -1 until fill
    // looks the feature's name up again.
    vn::Guarded("LoadFeaturesList", 428, [&] {
        cboFeats.items.clear();
        cboFeats.index = -1;
        for (const std::string& name : Qivutils::NonEmptyFields(grids_.Library().GetFeatureList(-1)))
            if (!name.empty() && name != kGlobalSettings) cboFeats.items.push_back(name);
    });
}

int frmSurveyProp::FindInCombo(const PropList& list, const std::string& text) {
    return vn::Guarded("FindInCombo", 441, [&] {
        int found = -1;
        // The loop runs on after a match: with "Tree" and "TREE" in the list, "tree" gives 1, not
        // 0.
        for (int i = 0; i < static_cast<int>(list.items.size()); ++i)
            if (vb::UCase(list.items[i]) == vb::UCase(text)) found = i;
        return found;
    });
}

std::string frmSurveyProp::CompileRawData(int rawRow) {
    return vn::Guarded("CompileRawData", 442, [&] {
        const int ha = rawCol("7"), va = rawCol("8"), sd = rawCol("9");
        if (ha <= 0 || va <= 0 || sd <= 0 || rawRow < 1 || rawRow >= grids_.gridRAW.Rows())
            return std::string();
        const OrlithGrid& raw = grids_.gridRAW;
        return raw.TextMatrix(rawRow, ha) + " " + raw.TextMatrix(rawRow, va) + " " +
               raw.TextMatrix(rawRow, sd);
    });
}

// The result serves as a comparison key: fill stores it in movement_, and commitAttributes
// compares against that to decide whether the point has to be coordinated again.
std::string frmSurveyProp::GetMovemoventAttributes(const std::string& attributes) {
    return vn::Guarded("GetMovemoventAttributes", 448, [&] {
        std::string io = "ADJIO:", lr = "ADJLR:";
        return AttributeLine::ExtractAttribute(io, attributes) + "," +
               AttributeLine::ExtractAttribute(lr, attributes);
    });
}

// The position of an entry is the code stored in the grid, so numbered items must land at their
// number. "#2;Two|Plain|#0;Zero" first grows the list to three for "Two", appends "Plain" at 3,
// then puts "Zero" at 0; position 1 stays as an empty entry.
std::vector<std::string> frmSurveyProp::ComboItems(const std::string& list) {
    std::vector<std::string> items;
    for (const std::string& item : Qivutils::SplitFields(list, '|')) {
        const std::size_t semicolon = item.find(';');
        if (item.empty() || item[0] != '#' || semicolon == std::string::npos) {
            if (!item.empty()) items.push_back(item);
            continue;
        }
        // The number lies between "#" and the semicolon: in "#12;abc" the semicolon is at 3, so
        // two characters are taken. No digits give position 0.
        const int at = vb::ClampedInt(vb::Val(item.substr(1, semicolon - 1)));
        if (at < 0) continue;
        // The list is only ever grown here, so a lower number coming later keeps the entries
        // already placed; a repeated number overwrites the earlier text.
        if (static_cast<int>(items.size()) <= at) items.resize(at + 1);
        items[at] = item.substr(semicolon + 1);
    }
    return items;
}

void frmSurveyProp::init() {
    fill(grids_.gridFeat.Row());
}

// Starts from the remembered raw row and not from featureRow_, since an undo can leave another
// point, or a heading, at the old tree row.
void frmSurveyProp::Reread() {
    const OrlithGrid& f = grids_.gridFeat;
    std::vector<int> points;
    if (shownRaw_ >= 1 && shownRaw_ < grids_.gridRAW.Rows())
        for (int row :
             survey::FeaturePointIndex::Of(f, grids_.gridRAW).PointRowsOfRaw(f, grids_.gridRAW, shownRaw_))
            if (row >= f.FixedRows()) points.push_back(row);
    if (points.empty()) return fill(f.Row());
    // A shot can stand behind several points of the tree, so the current row is preferred to keep
    // the user on the same one.
    fill(std::find(points.begin(), points.end(), f.Row()) != points.end() ? f.Row() : points.front());
}

// Without a row to show the pane is disabled and keeps its texts and its point.
void frmSurveyProp::fill(int row) {
    vn::Guarded("init", 444, [&] {
        // Off during the filling, so that the list and check box handlers, which test it, cannot
        // write half-loaded values back. It stays off when the next checks find no row.
        Enabled = false;
        LoadFeaturesList();
        OrlithGrid& f = grids_.gridFeat;
        chkSuppAnno = chkSuppSym = false;
        // Leaves before featureRow_ and shownRaw_ are assigned, which is what keeps the previous
        // point.
        if (row < 1 || f.Rows() == 0 || row >= f.Rows()) return;
        featureRow_ = row;
        shownRaw_ = RawRow();

        // The entries are loaded before the positions are set below, and come from the grid column
        // itself, so both use the same codes.
        cboDTM.items = ComboItems(f.Columns().ComboList(FieldOrder.FeatModel));
        cboSEG.items = ComboItems(f.Columns().ComboList(FieldOrder.FeatCurve));
        const int raw = RawRow();
        const bool rawInRange = raw >= 1 && raw < grids_.gridRAW.Rows();
        txtID.text = f.TextMatrix(featureRow_, FieldOrder.FeatID);
        lblThVisible = txtTh.visible = rawCol("6") > 0;
        // A separate variable for the call, so that raw remains the row used for the XYZ and raw
        // cells below.
        int thRow = raw;
        txtTh.text = lblThVisible && rawInRange ? grids_.GetRawTHbyRow(thRow) : std::string();
        // Keeps the loaded height: txtTh_LostFocus compares the box with it and passes it on as
        // the old value.
        txtTh.tag = txtTh.text;
        cboFeats.index = FindInCombo(cboFeats, grids_.GetRowsFeatureName(featureRow_));
        txtATTR.text = f.TextMatrix(featureRow_, FieldOrder.FeatAttribute);
        const int xyz = rawCol("373839");
        txtXYZ.text = rawInRange && xyz > 0 ? grids_.gridRAW.TextMatrix(raw, xyz) : std::string();
        txtRaw.text = CompileRawData(raw);
        // The cell's number is used directly as the list position, so an empty cell shows entry 0.
        cboDTM.index = vb::ClampedInt(vb::Val(f.TextMatrix(featureRow_, FieldOrder.FeatModel)));
        cboSEG.index = vb::ClampedInt(vb::Val(f.TextMatrix(featureRow_, FieldOrder.FeatCurve)));
        chkSuppAnno = ContainsNoCase(txtATTR.text, "TXT:NO");
        chkSuppSym = ContainsNoCase(txtATTR.text, "SYM:NO");

        // Baseline for commitAttributes, taken from the text just loaded.
        movement_ = GetMovemoventAttributes(txtATTR.text);
        // Texts set from the grid are not edits, so the marks are dropped before the pane opens.
        txtID.tag = txtXYZ.tag = txtRaw.tag = txtATTR.tag = cboFeats.tag = "";
        controlsEnabled = grids_.gridRAW.SelectedRows() < 2;
        Enabled = true;
    });
}

// With featureRow_ at -1 RawRow returns -1, and with shownRaw_ at -1 Reread falls back to the
// grid's current row, so neither can reach into the new project with old numbers.
void frmSurveyProp::Clear() {
    Enabled = false;
    featureRow_ = shownRaw_ = -1;
    txtID.text = txtTh.text = txtATTR.text = txtXYZ.text = txtRaw.text = "";
    txtID.tag = txtTh.tag = txtXYZ.tag = txtRaw.tag = txtATTR.tag = cboFeats.tag = "";
    cboFeats.index = cboDTM.index = cboSEG.index = -1;
    movement_.clear();
    controlsEnabled = false;
}

// ---- commits ----

// The point's string is selected to be drawn again; the user's selection is
// back afterwards, so that the next export or setting-out order takes the rows
// the user chose and the pane stays open to the next edit.
void frmSurveyProp::reprocessPoint() {
    {
        // The inner block ends the kept selection before the pane is refreshed below; fill derives
        // controlsEnabled from the number of selected raw rows, so it must see the user's
        // selection again.
        const KeptSelection kept(grids_.gridRAW, grids_.gridFeat);
        if (DrawingGeneration* drawing = grids_.Drawing()) drawing->FullReprocessSingle(featureRow_);
    }
    if (ShellServices* shell = vn::App().pShell) shell->RefreshSurveyProperties();
}

void frmSurveyProp::txtID_LostFocus() {
    vn::GuardedEvent("txtID_LostFocus", [&] {
        if (txtID.tag != kChanged) return;
        txtID.tag.clear();
        const int raw = RawRow(), id = rawCol("5");
        if (raw < 1 || id <= 0) return;
        // The ID stands in both grids, so both cells are written inside one edit, before the point
        // is drawn again from them.
        grids_.outsideEdit("Edit Point ID", [&] {
            grids_.gridRAW.SetTextMatrix(raw, id, txtID.text);
            grids_.gridFeat.SetTextMatrix(featureRow_, FieldOrder.FeatID, txtID.text);
            reprocessPoint();
        });
        Redraw(); // the string drawn again is shown at once
    });
}

void frmSurveyProp::txtXYZ_LostFocus() {
    vn::GuardedEvent("txtXYZ_LostFocus", [&] {
        if (txtXYZ.tag != kChanged) return;
        txtXYZ.tag.clear();
        const int raw = RawRow();
        if (raw <= 0) return;
        const int xyzCol = grids_.rcol("373839", true);
        const std::string before = grids_.gridRAW.TextMatrix(raw, xyzCol);
        // Checked before outsideEdit is entered, so a refused text leaves no edit behind.
        const std::optional<std::string> cell = XYZCell(txtXYZ.text, before);
        if (!cell) {
            VN5::ShowMessage(
                "The XYZ box needs two or three numbers separated by commas (x,y or x,y,z), not \"" +
                txtXYZ.text + "\"; nothing changed");
            txtXYZ.text = before;
            return;
        }
        // The box takes the completed cell: typing "1, 2" over "5,6,7" shows and stores "1,2,7".
        txtXYZ.text = *cell;
        grids_.outsideEdit("Edit XYZ", [&] {
            grids_.gridRAW.SetTextMatrix(raw, xyzCol, *cell);
            grids_.Shots().MarkHandPlaced(raw);
            reprocessPoint();
            // Comes after the reprocess, so that the status is taken from the point's final state.
            grids_.Shots().UpdateXYZStatus(featureRow_);
        });
        Redraw();
    });
}

std::optional<std::string> frmSurveyProp::XYZCell(const std::string& typed, const std::string& before) {
    std::vector<std::string> parts;
    // Empty parts are kept, so "1,2," counts as three parts with an empty last one, instead of
    // passing as two numbers.
    for (std::size_t start = 0;;) {
        const std::size_t comma = typed.find(',', start);
        parts.push_back(
            vb::Trim(typed.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    for (const std::string& part : parts) {
        const std::optional<double> number = vb::ParseNumber(part);
        // The finite test also turns away infinity and not-a-number, which could otherwise reach
        // the grid as coordinates.
        if (!number || !std::isfinite(*number)) return std::nullopt;
    }
    if (parts.size() == 2) parts.push_back(Qivutils::GetCommaField(2, before)); // the level stays
    // The parts are joined as typed, apart from trimming: "1.50" stays "1.50" and is not
    // reformatted.
    return parts[0] + "," + parts[1] + "," + parts[2];
}

void frmSurveyProp::txtRaw_LostFocus() {
    vn::GuardedEvent("txtRaw_LostFocus", [&] {
        if (txtRaw.tag != kChanged) return;
        txtRaw.tag.clear();
        grids_.outsideEdit("Edit Raw Observation", [&] {
            // The cells and the new coordinates must be in place before reprocessPoint draws from
            // them.
            commitRaw(txtRaw.text);
            reprocessPoint();
            grids_.Shots().UpdateXYZStatus(featureRow_);
        });
        Redraw();
    });
}

// Runs of blanks become one; the three fields go into the columns that exist.
void frmSurveyProp::commitRaw(const std::string& typed) {
    vn::Guarded("txtRaw_Validate", 443, [&] {
        std::string text = typed;
        // Each pass roughly halves a run of blanks: five become three, then two, then one. Eleven
        // passes cover runs of up to 2048. Without this, a double blank would shift the fields
        // split below.
        for (int i = 0; i < 11; ++i) text = Qivutils::ReplaceAll(text, "  ", " ");
        const int raw = RawRow();
        if (raw <= 0) return;
        // Same keys and order as CompileRawData, so text shown by the pane goes back into the
        // cells it came from.
        const char* keys[] = {"7", "8", "9"};
        // The field number follows the key, not the columns found: if "8" is missing, the second
        // field is skipped and the third still goes to "9".
        for (int n = 0; n < 3; ++n)
            if (int col = rawCol(keys[n]); col > 0)
                grids_.gridRAW.SetTextMatrix(raw, col, Qivutils::GetField(n, text, " "));
        // Runs once all the cells are written, since the coordinates depend on the complete
        // observation.
        grids_.Shots().ReCoordinateFeatureRecord(featureRow_, ShotCoordinator::HandPlaced::Asked);
    });
}

void frmSurveyProp::txtTh_LostFocus() {
    vn::GuardedEvent("txtTh_LostFocus", [&] {
        if (txtTh.text == txtTh.tag) return;
        grids_.outsideEdit("Edit Target Height", [&] {
            // The tag moves on only when the new height was accepted. Otherwise text and tag still
            // differ, and the next loss of focus tries again.
            if (edits_.SetNewTargetHeight(RawRow(), txtTh.text, txtTh.tag, true)) txtTh.tag = txtTh.text;
        });
    });
}

void frmSurveyProp::txtATTR_LostFocus() {
    vn::GuardedEvent("txtATTR_LostFocus", [&] {
        if (txtATTR.tag != kChanged) return;
        txtATTR.tag.clear();
        grids_.outsideEdit("Edit Attributes", [&] { commitAttributes(); });
        Redraw();
    });
}

void frmSurveyProp::commitAttributes() {
    grids_.gridFeat.SetTextMatrix(featureRow_, FieldOrder.FeatAttribute, txtATTR.text);
    const int raw = RawRow();
    OrlithGrid& rawGrid = grids_.gridRAW;
    // Leaves the shown shot as the sole selected raw row, touching only rows whose state differs.
    for (int row = 0; row < rawGrid.Rows(); ++row)
        if (rawGrid.IsSelected(row) != (row == raw)) rawGrid.SetIsSelected(row, row == raw);
    const std::string movement = GetMovemoventAttributes(txtATTR.text);
    const bool moved = movement != movement_;
    // Coordinates are computed again only when an adjustment changed: going from "ADJIO:0" to
    // "ADJIO:2" does it, adding "Size:1" does not. It precedes reprocessPoint, which draws the
    // moved point.
    if (moved) {
        grids_.Shots().ReCoordinateFeatureRecord(featureRow_, ShotCoordinator::HandPlaced::Asked);
        movement_ = movement;
    }
    reprocessPoint();
    if (moved) grids_.Shots().UpdateXYZStatus(featureRow_);
}

void frmSurveyProp::cboDTM_Click() {
    vn::GuardedEvent("cboDTM_Click", [&] {
        if (!Enabled || cboDTM.index < 0) return;
        const std::string model = std::to_string(cboDTM.index);
        // Choosing the entry already stored ends here, so it creates no edit and no redraw.
        if (grids_.gridFeat.TextMatrix(featureRow_, FieldOrder.FeatModel) == model) return;
        grids_.outsideEdit("DTM Change", [&] {
            grids_.gridFeat.SetTextMatrix(featureRow_, FieldOrder.FeatModel, model);
            applyModelChange();
        });
    });
}

// The model change goes to the point shown: with the points picked in the
// drawing beside it when it is one of them (a change of the group), else
// alone, the selection left as the user had it.
void frmSurveyProp::applyModelChange() {
    grids_.Flags().ApplyModelChange(featureRow_);
}

void frmSurveyProp::cboSEG_Click() {
    vn::GuardedEvent("cboSEG_Click", [&] {
        if (!Enabled || cboSEG.index < 0) return;
        const std::string curve = std::to_string(cboSEG.index);
        if (grids_.gridFeat.TextMatrix(featureRow_, FieldOrder.FeatCurve) == curve) return;
        grids_.outsideEdit("Segment Change", [&] {
            grids_.gridFeat.SetTextMatrix(featureRow_, FieldOrder.FeatCurve, curve);
            // The tree edit is marked before the line is rebuilt. Only the polyline of this row is
            // redone here, without the full reprocess the text boxes use.
            survey::MarkTreeEdit(grids_.gridRAW, grids_.gridFeat, featureRow_, survey::TreeEdit::Curve);
            if (DrawingGeneration* drawing = grids_.Drawing()) drawing->redoPolyByRow(featureRow_);
        });
    });
}

void frmSurveyProp::chkSuppSym_Click() {
    vn::GuardedEvent("chkSuppSym_Click", [&] {
        grids_.outsideEdit("Suppress Symbol", [&] { toggleSuppression(chkSuppSym, "SYM:NO", "SYM"); });
    });
}

void frmSurveyProp::chkSuppAnno_Click() {
    vn::GuardedEvent("chkSuppAnno_Click", [&] {
        grids_.outsideEdit("Suppress Annotation", [&] { toggleSuppression(chkSuppAnno, "TXT:NO", "TEXT"); });
    });
}

// Ticked appends " <marker>" to the trimmed text; unticked removes every
// marker (the annotation's text is trimmed again after the removal).
void frmSurveyProp::toggleSuppression(bool ticked, const char* marker, const char* types) {
    if (!Enabled) return;
    // A reference to the box's own text, so the pane and the cell written below stay the same.
    std::string& text = txtATTR.text;
    // "Size:1" becomes "Size:1 SYM:NO"; an empty text gets the marker with a leading blank.
    if (ticked)
        text = vb::Trim(text) + " " + marker;
    else
        text = Qivutils::ReplaceAll(text, marker, "");
    if (!ticked && std::string(types) == "TEXT") text = vb::Trim(text);
    OrlithGrid& f = grids_.gridFeat;
    // The last argument is visibility, hence the negation: ticking the box hides the items.
    if (hooks.toggleVisLayer)
        hooks.toggleVisLayer(f.TextMatrix(featureRow_, FieldOrder.FeatHandle), types, !ticked);
    f.SetTextMatrix(featureRow_, FieldOrder.FeatAttribute, text);
    if (ticked) Redraw();
}

void frmSurveyProp::mnuAttrTemplate_Click(int index) {
    const auto& templates = AttributeTemplates();
    if (index < 0 || index >= static_cast<int>(templates.size())) return;
    if (!txtATTR.text.empty()) txtATTR.text += " ";
    txtATTR.text += templates[index].text;
    // Only the box changes here; the mark makes txtATTR_LostFocus write it to the grid later.
    // Appending to "Size:1" gives "Size:1 Wid:1".
    txtATTR.tag = kChanged;
}

void frmSurveyProp::Label3_Click() {
    // Exactly one of the two boxes is visible at a time, the one the label names.
    Label3 = Label3 == "XYZ" ? "RAW" : "XYZ";
    txtRaw.visible = Label3 == "RAW";
    txtXYZ.visible = !txtRaw.visible;
}

// ---- change of feature ----

void frmSurveyProp::cboFeats_LostFocus() {
    vn::GuardedEvent("cboFeats_LostFocus", [&] {
        if (!Enabled || cboFeats.tag != kChanged) return;
        cboFeats.tag.clear();
        if (cboFeats.index < 0 || cboFeats.index >= static_cast<int>(cboFeats.items.size())) return;
        const std::string chosen = cboFeats.items[cboFeats.index];
        // Picking the feature the point already has must not move it in the tree or add an undo
        // step.
        if (chosen == grids_.GetRowsFeatureName(featureRow_)) return;
        grids_.outsideEdit("Feature Change", [&] { switchFeature(chosen); });
    });
}

void frmSurveyProp::selectStringByHandle(const std::string& handle) {
    grids_.doSelect("FEATBYHANDLE", handle, true);
}

// One step of undo, as the string edits are: the tree's moves are kept whole,
// and the redraw of the strings touched keeps the undo list. The strings are
// selected only to be drawn again: the user's selection (the point picked)
// is back afterwards, kept by shot as the point moves in the tree.
void frmSurveyProp::switchFeature(const std::string& chosen) {
    // Declared before the kept selection and so destroyed after it: the selection is restored
    // while the grid change is still open.
    WholeGridChange undoable(grids_.gridFeat);
    const KeptSelection kept(grids_.gridRAW, grids_.gridFeat, KeptSelection::RowsAdded{});
    // Read before the switch, because featureRow_ may no longer point at this shot once the tree
    // has moved; the loop at the end finds the point by this number.
    const int raw = RawRow();
    bool left = false, joined = false;
    std::string oldHandle, newHandle;
    grids_.StringEdits().SwitchFeature(featureRow_, chosen, left, joined, oldHandle, newHandle);
    CadEntitiesPort* cad = vn::App().CadEntities();
    DrawingGeneration* drawing = grids_.Drawing();
    ReprocessStage stage;
    // With left set, the old string is erased and drawn again as a whole; otherwise only the
    // point's own drawing is removed.
    if (left) {
        if (cad) cad->DeleteFeatureCAD(oldHandle);
        selectStringByHandle(oldHandle);
        // Reprocess works on the selection, so the old string must be done before the new one is
        // selected below.
        if (drawing) drawing->Reprocess(DrawingGeneration::kSelectedKeepingCoordinates, stage);
    } else if (cad) {
        cad->DeletePointCAD(oldHandle);
    }
    if (joined) {
        if (cad) cad->DeleteFeatureCAD(newHandle);
        selectStringByHandle(newHandle);
    } else {
        // No string was joined, so the shot alone is selected, and the tree's selection is then
        // matched to it for the reprocess that follows both branches.
        OrlithGrid& rawGrid = grids_.gridRAW;
        for (int row = 0; row < rawGrid.Rows(); ++row)
            if (rawGrid.IsSelected(row)) rawGrid.SetIsSelected(row, false);
        if (raw > 0 && raw < rawGrid.Rows()) {
            rawGrid.SetRow(raw);
            rawGrid.SetIsSelected(raw, true);
        }
        grids_.Selection().MatchRawGridSelectionInFeatGrid();
    }
    if (drawing) drawing->Reprocess(DrawingGeneration::kSelectedKeepingCoordinates, stage);
    OrlithGrid& f = grids_.gridFeat;
    for (int row = 0; row < f.Rows(); ++row) {
        // Points are the rows at outline level 3; the level test keeps headings with a matching
        // number out.
        if (f.RowOutlineLevel(row) != 3 || vb::Val(f.TextMatrix(row, FieldOrder.FeatRaw)) != raw) continue;
        f.SetRow(row);
        f.Settings().SetTopRow(row);
        // init reads the grid's current row, so SetRow has to come first. The first matching point
        // is shown and the search ends.
        init();
        return;
    }
}
