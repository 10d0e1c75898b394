#include "SurveyCadHooks.h"

#include "cad/CADcontrol.h"
#include "core/VbNumber.h"
#include "drawing/SurveyDrawing.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsRawRows.h"
#include "survey/frmLib.h"

#include <algorithm>

namespace {

constexpr int kMaterialColourColumn = 5;

// The other dependants of the entity's master in the depends table.
std::vector<std::string> SiblingsOf(frmGrids& grids, drawing::SurveyDrawing& drawing,
                                    const std::string& handle) {
    const std::string master = grids.GetSurveyHandle(handle);
    if (master.empty()) return {};
    std::vector<std::string> siblings = drawing.Depends().DependantsOf(master);
    std::erase(siblings, handle);
    return siblings;
}

// The feature-grid row of the point, and with it the raw-grid row of its shot.
void SelectGridRow(frmGrids& grids, const std::string& handle) {
    const int row = FeatureRows::RowWithHandle(grids.gridFeat, handle);
    if (row < 0) return;
    grids.gridFeat.SetIsSelected(row, true);
    if (const int raw = FeatureRows::RawRowOf(grids.gridFeat, grids.gridRAW, row); raw > 0)
        grids.gridRAW.SetIsSelected(raw, true);
}

} // namespace

void WireSurveyCadHooks(cad::CADcontrol& cad, frmGrids& grids, frmLib& library,
                        drawing::SurveyDrawing& drawing) {
    cad.Layers().siblingsOf = [&grids, &drawing](const std::string& handle) {
        return SiblingsOf(grids, drawing, handle);
    };
    cad.Selection().surveyNodeText = [&grids](const std::string& handle) {
        const int row = FeatureRows::RowWithHandle(grids.gridFeat, handle);
        return row < 0 ? std::string() : grids.gridFeat.TextMatrix(row, 0);
    };
    cad.Selection().surveyNodeDescription = [&grids](const std::string& handle) {
        const int row = FeatureRows::RowWithHandle(grids.gridFeat, handle);
        return row < 0 ? std::string() : grids.GetNodeDescription(row);
    };
    cad.Selection().selectGridRow = [&grids](const std::string& handle) { SelectGridRow(grids, handle); };
    cad.Selection().clearGridRows = [&grids] {
        for (OrlithGrid* grid : {&grids.gridRAW, &grids.gridFeat})
            for (int row : SelectionSync::SelectedRows(*grid)) grid->SetIsSelected(row, false);
    };
    cad.Functions().survey.materialColour = [&library](int material) {
        const vn::grid::Grid& materials = library.grdMaterials;
        if (material < 1 || material >= materials.Rows() || materials.Cols() <= kMaterialColourColumn)
            return 0;
        return int(vb::Val(materials.TextView(material, kMaterialColourColumn)));
    };
    cad.Functions().survey.stringVertices = [&drawing](const std::string& handle) {
        return drawing.Upkeep().StringVertices(handle);
    };
}
