// Drawing the section on show: its block in the sections view's drawing, made
// once per chainage and shown through the one insert. The table rows under the
// section and the cut and fill hatching are not drawn here yet.
#include "frmSections.h"

#include "QivFormat.h"
#include "SectionErrors.h"
#include "VbNumber.h"
#include "VnError.h"

namespace vn::sections {

namespace {

constexpr int kLineStyleEmpty = 999;

int CellNumber(std::string_view text, int emptyValue) {
    return text.empty() ? emptyValue : static_cast<int>(vb::RoundHalfEven(vb::Val(text)));
}

} // namespace

void frmSections::Redraw() {
    if (!bReady) return;
    Guarded("redoSection", kErrRedraw, [&] {
        SetupSection();
        SectionSettings& s = settings;
        const bool cross = s.iSectionMode == 1;
        const std::string name = cross ? "CH" + Qivutils::Format3DP(s.dChainage + s.dFalseCh) : "LSEC";
        auto* insert = cadengine::As<cadengine::InsertEntity>(VDPreview.FindByHandle(s.objInsert));
        if (!insert) {
            insert = VDPreview.Add(VDPreview.NewEntity<cadengine::InsertEntity>());
            s.objInsert = insert->HandleString();
        }
        s.objBlock = name;
        if (!VDPreview.FindBlock(name)) {
            VDPreview.AddBlock(name, {0, 0, 0});
            if (!DrawSectionInto()) {
                VDPreview.DeleteBlock(name); // the next redraw of this chainage tries again
                return;
            }
        }
        VDPreview.Edit(*insert, [&](cadengine::Entity& e) {
            static_cast<cadengine::InsertEntity&>(e).blockName = name;
        });
        ++redraws;
    });
}

// Steps of a new section's drawing; false when no source gave a profile.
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
    DrawDropLines();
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

} // namespace vn::sections
