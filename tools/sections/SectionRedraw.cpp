// The redraw cycle of the section on show: one block per chainage in the
// sections view's drawing, shown through the one insert; the drawing order of a
// new block; the plan marker of a cross section; the settings handlers that
// clear the view drawing; and the closing of a set of sections.
#include "frmSections.h"

#include "SectionErrors.h"
#include "core/QivChainage.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/cadengine/Document.h"

#include <optional>

namespace vn::sections {

namespace {

constexpr int kLineStyleEmpty = 999;
constexpr const char* kTempSelection = "TempSections";

int CellNumber(std::string_view text, int emptyValue) {
    return text.empty() ? emptyValue : static_cast<int>(vb::RoundHalfEven(vb::Val(text)));
}

std::string BlockName(const SectionSettings& s) {
    return s.iSectionMode == 1 ? "CH" + Qivutils::Format3DP(s.dChainage + s.dFalseCh) : "LSEC";
}

} // namespace

void frmSections::redoSection() {
    if (!bReady) return;
    Guarded("redoSection", kErrRedraw, [&] {
        FollowSurfaceChanges();
        SetupSection();
        SectionSettings& s = settings;
        if (s.iSectionMode == 1) UpdatePlanMarker();
        const std::string name = BlockName(s);
        auto* insert = cadengine::As<cadengine::InsertEntity>(VDPreview.FindByHandle(s.objInsert));
        if (!insert) {
            insert = VDPreview.Add(VDPreview.NewEntity<cadengine::InsertEntity>());
            s.objInsert = insert->HandleString();
        }
        s.objBlock = name;
        if (!VDPreview.FindBlock(name)) {
            VDPreview.Tables().AddBlock(name, {0, 0, 0});
            if (!DrawSectionInto()) {
                // Nothing to show: the insert keeps the block shown before, and the
                // next visit of this chainage tries the sources again.
                VDPreview.DeleteBlock(name);
                return;
            }
            RememberDrawn(name);
        } else {
            RecallDrawn(name);
        }
        VDPreview.EditAs<cadengine::InsertEntity>(*insert,
                                                  [&](cadengine::InsertEntity& e) { e.blockName = name; });
        ++redraws;
        if (cadengine::Document* plan = ProjectDrawing()) {
            plan->SelectionSets().Add(kTempSelection);
            plan->SelectionSets().Remove(kTempSelection);
        }
    });
    if (services_.sectionShown) services_.sectionShown();
}

// A new section's block, in this order: profiles in true levels, dropdowns,
// table rows (true levels), drop lines (which exaggerate the profiles),
// hatching (exaggerated), title and level axis. False when no source gave a profile.
bool frmSections::DrawSectionInto() {
    SectionSettings& s = settings;
    bool drewSomething = false;
    for (int row = 1; row < grdXSSource.Rows(); ++row) {
        if (grdXSSource.TextView(row, 6) != "-1") continue;
        VDPreview.settings.currentColour = CellNumber(grdXSSource.TextView(row, 4), 0);
        VDPreview.settings.currentLineWeight = CellNumber(grdXSSource.TextView(row, 5), kLineStyleEmpty);
        const std::string model = grdXSSource.TextMatrix(row, 1);
        if (model.empty()) continue;
        const std::string handles = MakePolysFromXSFile(model, 2, 3);
        grdXSSource.SetTextMatrix(row, 2, handles);
        drewSomething = drewSomething || !handles.empty();
    }
    if (!drewSomething) return false;
    SetLabelPositions();
    if (s.iSectionMode == 1 && s.bSetChZero && s.dChZeroShift != 0)
        for (cadengine::Entity* e : SectionBlockEntities()) VDPreview.Move(*e, {-s.dChZeroShift, 0, 0});
    VDPreview.SetActiveLayer(controls.txtLayer.empty() ? "0" : controls.txtLayer);
    VDPreview.settings.currentColour = CellNumber(controls.txtColour, 0);
    VDPreview.settings.currentLineWeight = 0;
    for (int row = 1; row < grdRows.Rows(); ++row)
        if (!grdRows.TextView(row, 0).empty()) AddRow(row);
    DrawDropLines();
    // Each section's areas are counted once, however often it is drawn anew.
    ResetAreasOnShow();
    for (int p = 1; p < grdAreas.Rows(); ++p)
        if (!grdAreas.TextView(p, 0).empty() && grdAreas.TextView(p, 2) == "-1") MakeHatch(p);
    if (ChainageRowOnShow() >= 0) hatchedChainages_[s.dChainage] = grdAreas.Rows() - 2;
    if (s.iSectionMode == 1)
        AddText("CH " + Qivutils::Format3DP(s.dChainage + s.dFalseCh), 0, s.dRowY - 4 * s.dTextHeight,
                cadengine::kJustifyCentre);
    if (s.dYAxisInterval > 0) DrawYAxis();
    SectionBlock()->basePoint = {0, s.dRowY, 0};
    return true;
}

std::vector<cadengine::Entity*> frmSections::SectionBlockEntities() {
    std::vector<cadengine::Entity*> out;
    if (cadengine::Block* block = SectionBlock())
        for (size_t i = 0; i < block->entities.Count(); ++i) out.push_back(block->entities.Item(i));
    return out;
}

// The line across the alignment at the chainage on show; with bKeepPlanMarks
// every shown section leaves a line and a "CH" label in the plan.
void frmSections::UpdatePlanMarker() {
    SectionSettings& s = settings;
    cadengine::Document* plan = ProjectDrawing();
    double x1, y1, x2, y2;
    if (!plan || !CrossSectionLine(x1, y1, x2, y2)) return;
    VN5::pt3d onLine;
    double bearing = 0;
    VN5::varObjFullChainageCalc(s.vAlignment, static_cast<int32_t>(s.vAlignment.size()), s.dChainage, 0,
                                onLine, bearing);
    // The one marker shows the section on show, as a view does: made and
    // moved with it, no undo step of the project's (a redo waiting stays).
    // Marks kept for every section shown are the user's drawing.
    std::optional<cadengine::JournalPaused> view;
    if (!bKeepPlanMarks) view.emplace(plan->Journal());
    auto* line = cadengine::As<cadengine::LineEntity>(plan->FindByHandle(s.objPlanLine));
    if (!line || bKeepPlanMarks) {
        auto made = plan->NewEntity<cadengine::LineEntity>();
        made->lineWeight = 0;
        line = plan->Add(std::move(made));
        s.objPlanLine = line->HandleString();
    }
    plan->EditAs<cadengine::LineEntity>(*line, [&](cadengine::LineEntity& l) {
        l.start = {x1, y1, 0};
        l.end = {x2, y2, 0};
    });
    if (bKeepPlanMarks) {
        auto label = plan->NewEntity<cadengine::TextEntity>();
        label->text = "CH " + Qivutils::Format3DP(s.dChainage + s.dFalseCh);
        label->insertion = {(x1 + x2) / 2, (y1 + y2) / 2, 0};
        label->rotation = -bearing;
        label->height = s.dTextHeight;
        s.objPlanLabel = plan->Add(std::move(label))->HandleString();
    }
    if (services_.redrawProject) services_.redrawProject();
}

void frmSections::ClearView() {
    VDPreview.New();
    settings.objInsert.clear();
    drawnSections_.clear();
}

void frmSections::RememberDrawn(const std::string& block) {
    const SectionSettings& s = settings;
    DrawnSection& drawn = drawnSections_[block];
    drawn = {s.dDatum, s.dRowY, s.dMinX, s.dMaxX, s.dMinZ, s.dMaxZ, s.dChZeroShift, {}, grdDropDowns};
    for (int row = 0; row < grdXSSource.Rows(); ++row)
        drawn.profiles.push_back(grdXSSource.TextMatrix(row, 2));
}

// The block shown again: the values its drawing set are back, so that its
// levels, its export and its hatching read the section on show, not the one
// drawn last.
void frmSections::RecallDrawn(const std::string& block) {
    const auto found = drawnSections_.find(block);
    if (found == drawnSections_.end()) return;
    const DrawnSection& drawn = found->second;
    SectionSettings& s = settings;
    s.dDatum = drawn.datum, s.dRowY = drawn.rowY, s.dMinX = drawn.minX, s.dMaxX = drawn.maxX;
    s.dMinZ = drawn.minZ, s.dMaxZ = drawn.maxZ, s.dChZeroShift = drawn.zeroShift;
    grdDropDowns = drawn.dropDowns;
    for (int row = 0; row < grdXSSource.Rows() && row < static_cast<int>(drawn.profiles.size()); ++row)
        grdXSSource.SetTextMatrix(row, 2, drawn.profiles[static_cast<size_t>(row)]);
}

void frmSections::SettingChanged() {
    GuardedEvent("SettingChanged", [&] {
        ClearView();
        redoSection();
    });
}

void frmSections::chkAutoDatum_Click() {
    txtDatumHtEnabled = !controls.chkAutoDatum;
    SettingChanged();
}

void frmSections::optCut_Click() {
    grdDropDowns.clear();
    grdFileStore.Clear();
    SettingChanged();
}

void frmSections::txtMaxOffset_LostFocus(const std::string& box) {
    if (!box.empty() && Qivutils::IsNumericText(box)) grdFileStore.Clear();
    SettingChanged();
}

void frmSections::grdXSSource_CellChanged(int col) {
    if (!bReady || col == 2) return;
    SettingChanged();
}

bool frmSections::CleanUp() {
    return Guarded("CleanUp", kErrCleanUp, [&] {
        if (!bActive) return false;
        if (cadengine::Document* plan = ProjectDrawing(); plan && !strTempLineHandle.empty())
            if (cadengine::Entity* e = plan->FindByHandle(strTempLineHandle)) plan->Delete(e);
        strTempLineHandle.clear();
        Finish();
        ClearView(); // the closed set's picture goes with it
        bActive = false;
        bReady = false;
        return true;
    });
}

void frmSections::Finish() {
    Guarded("Finish", kErrFinish, [&] {
        SectionSettings& s = settings;
        closedSet = s;
        cadengine::Document* plan = ProjectDrawing();
        if (plan && !s.objPlanLine.empty())
            if (cadengine::Entity* line = plan->FindByHandle(s.objPlanLine)) plan->Delete(line);
        s.objPlanLine.clear();
        if (plan && !s.strAlignmentHandle.empty())
            if (auto* copy =
                    cadengine::As<cadengine::PolylineEntity>(plan->FindByHandle(s.strAlignmentHandle)))
                plan->Delete(copy);
        s.strAlignmentHandle.clear();
        s.objInsert.clear();
    });
}

void frmSections::FollowTheDrawing() {
    cadengine::Document* plan = ProjectDrawing();
    if (!plan) return;
    const auto held = [plan](const std::string& handle) {
        return !handle.empty() && plan->FindByHandle(handle) != nullptr;
    };
    if (bActive && !held(settings.strAlignmentHandle)) {
        {
            const cadengine::JournalPaused view(plan->Journal());
            if (cadengine::Entity* marker = plan->FindByHandle(settings.objPlanLine)) plan->Delete(marker);
        }
        navigation.bFlying = false;
        closedSet = settings; // its redo opens it again
        settings.objPlanLine.clear();
        settings.strAlignmentHandle.clear();
        settings.objInsert.clear();
        strTempLineHandle.clear();
        ClearView();
        bActive = bReady = false;
        if (services_.hideSectionsPane) services_.hideSectionsPane();
    }
    if (!bActive && closedSet && held(closedSet->strAlignmentHandle)) {
        settings = *closedSet;
        closedSet.reset();
        bActive = bReady = true;
        redoSection();
    }
}

void frmSections::ProjectClosed() {
    Guarded("ProjectClosed", kErrCleanUp, [&] {
        navigation.bFlying = false;
        navigation.chainageRow = 1;
        bActive = bReady = false;
        closedSet.reset();
        strTempLineHandle.clear();
        SectionSettings& s = settings;
        for (std::string* handle : {&s.strAlignmentHandle, &s.objPlanLine, &s.objPlanLabel, &s.objBlock})
            handle->clear();
        s.vAlignment.clear();
        // As at the start: the long section, no chainage to scroll through.
        s.iSectionMode = chkSections = 0;
        controls.chkShowChainages = false;
        s.dChainage = 0;
        navigation.scroll = {};
        ResetSections();
        grdDropDowns.clear();
        hatchedChainages_.clear();
        redraws = 0;
        ClearView();
    });
    if (services_.hideSettingsWindow) services_.hideSettingsWindow();
    if (services_.hideSectionsPane) services_.hideSectionsPane();
    if (services_.sectionShown) services_.sectionShown();
}

void frmSections::ResetSections() {
    Guarded("ResetSections", kErrResetSections, [&] {
        grdFileStore.Clear(1);
        for (vn::grid::Grid* table : {&grdXSChainage, &grdXSSource, &grdRows, &grdAreas}) table->SetRows(1);
    });
}

} // namespace vn::sections
