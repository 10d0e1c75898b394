#include "SurveyDrawing.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "GenerationErrors.h"
#include "ReprocessStages.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "platform/cadengine/Document.h"
#include "survey/OrlithGrid.h"
#include "survey/frmGrids.h"

namespace drawing {

SurveyDrawing::SurveyDrawing(frmGrids& grids, frmLib& library, CADctrl& cad)
    : grids_(grids), cad_(cad), depends_(grids, cad), walk_(grids, library, cad, depends_),
      control_(grids, cad, walk_.State()), parallels_(walk_.Rows(), walk_, cad, depends_),
      dump_(walk_.Rows(), walk_.Strings(), cad.Views()),
      upkeep_(grids, cad, cad.Selection(), cad.Views(), depends_, walk_),
      propagation_(grids, cad, depends_, walk_), toSurvey_(grids, library, cad, {}),
      paint_(grids, cad, depends_, walk_.Strings(), walk_.Symbols()) {
    toSurvey_.Hooks().redrawAll = [this] {
        ReprocessStage stage;
        Reprocess(RedrawAll, stage);
    };
    toSurvey_.Hooks().feedback = [this](const std::string& line) { walk_.Report(line); };
    upkeep_.add3DSymbols = [this](bool on) { toSurvey_.Add3DSymbols(on); };
}

CadEntitiesPort& SurveyDrawing::Entities() {
    return cad_;
}

CadInputPort& SurveyDrawing::Input() {
    return cad_;
}

// The handles are read as numbers, each entity found and deleted once: a
// survey of a million points names about two million entities, and a set of
// their texts cost several times the deletions.
void SurveyDrawing::RemoveSurveyEntities() {
    const vn::grid::Grid& feat = grids_.gridFeat.VSFlexgrid();
    cadengine::Document* doc = cad_.GetVD() ? cad_.GetVD()->Engine() : nullptr;
    if (!doc) { // a stand-in control: each handle text once
        std::unordered_set<std::string> handles;
        if (FieldOrder.FeatHandle >= 0)
            for (int row = feat.FixedRows(); row < feat.Rows(); ++row)
                if (std::string_view h = feat.TextView(row, FieldOrder.FeatHandle); !h.empty())
                    handles.emplace(h);
        for (std::string& h : depends_.AllHandles()) handles.insert(std::move(h));
        for (const std::string& h : handles) cad_.DeletebyHandle(h);
        return;
    }
    std::vector<cadengine::Handle> handles;
    handles.reserve(static_cast<std::size_t>(feat.Rows() + 2 * depends_.Rows()));
    auto take = [&](std::string_view text) {
        if (const cadengine::Handle h = text.empty() ? 0 : cadengine::ParseHandle(text); h != 0)
            handles.push_back(h);
    };
    if (FieldOrder.FeatHandle >= 0)
        for (int row = feat.FixedRows(); row < feat.Rows(); ++row)
            take(feat.TextView(row, FieldOrder.FeatHandle));
    for (int row = 0; row < depends_.Rows(); ++row) {
        take(depends_.Master(row));
        take(depends_.Dependant(row));
    }
    std::sort(handles.begin(), handles.end());
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
    for (const cadengine::Handle h : handles)
        if (cadengine::Entity* e = doc->FindByHandle(h)) doc->Delete(e);
}

void SurveyDrawing::Rebuild() {
    RemoveSurveyEntities();
    walk_.CreateDrawing(true);
    cad_.Views().ZoomFactor(-1);
}

double SurveyDrawing::ReSpecifySize(const std::string& handle, const std::string& formula) {
    return vn::Guarded("ReSpecifySize", errors::ReSpecifySize, [&] {
        const int row = upkeep_.surveyRowOf(handle);
        return row < 0 ? -1.0 : walk_.Symbols().ProcessSizeFormula(formula, row, true);
    });
}

void SurveyDrawing::redoSymbolGenerationMethod(const std::string& insertHandle) {
    upkeep_.redoSymbolGenerationMethod(insertHandle);
}

std::string SurveyDrawing::TextFormulaByHandle(const std::string& handle, const std::string& formula) {
    std::string label;
    return walk_.Texts().ProcessTextFormulaByHandle(handle, formula, label);
}

void SurveyDrawing::FullDeleteSelected() {
    const vn::grid::Grid& feat = grids_.gridFeat.VSFlexgrid();
    std::vector<std::string> handles;
    // One pass over the rows: a string of 100,000 points selected is read once,
    // not counted again for each of its points.
    for (int row = 0; FieldOrder.FeatHandle >= 0 && row < feat.Rows(); ++row)
        if (feat.Selection().IsSelected(row) && !feat.TextView(row, FieldOrder.FeatHandle).empty())
            handles.emplace_back(feat.TextView(row, FieldOrder.FeatHandle));
    depends_.RemoveAllDependantsOf(handles);
}

// A redraw of some strings is part of the edit that asks for it (an erase, a
// move, a join), undone with it: the depends tables, written unrecorded for
// speed, are kept whole before and after it.
void SurveyDrawing::FullReprocessSelected() {
    const WholeGridChange depends(grids_.gridDepends), featureDepends(grids_.gridFeatDepends);
    FullDeleteSelected();
    walk_.CreateDrawing(false);
    cad_.SETREDRAW(true);
    cad_.Redraw();
}

void SurveyDrawing::FullredoPolyByRow(int featureRow) {
    const std::string id = grids_.mkStringId(featureRow, false);
    if (id.empty()) return;
    grids_.doSelect("SINFEAT", id, true);
    const WholeGridChange depends(grids_.gridDepends), featureDepends(grids_.gridFeatDepends);
    const int stringRow = walk_.Rows().StringOf(featureRow);
    if (stringRow >= 0) depends_.RemoveAllDepentantCAD(std::string(walk_.Rows().Handle(stringRow)));
    FullDeleteSelected();
    walk_.CreateDrawing(false);
}

} // namespace drawing
