#pragma once
// Drawing generation as the rest of the program reaches it: the depends table
// and the drawing walk over the project's grids, the feature library and the
// CAD control, behind the interface the survey data model calls
// (DrawingGeneration.h). The composition root makes one.
#include <memory>

#include "DependsTable.h"
#include "DrawingGeneration.h"
#include "DrawingWalk.h"

namespace drawing {

class SurveyDrawing final : public DrawingGeneration {
public:
    SurveyDrawing(frmGrids& grids, frmLib& library, CADctrl& cad);

    DependsTable& Depends() { return depends_; }
    DrawingWalk& Walk() { return walk_; }

    // "rebuild": the survey's entities removed, every feature drawn again, the
    // view zoomed to the drawing.
    void Rebuild();
    // Deletes every entity the feature grid or the depends table names.
    void RemoveSurveyEntities();

    // The size of a formula at the survey point behind an entity; -1 when the
    // entity has no survey point.
    double ReSpecifySize(const std::string& handle, const std::string& formula);
    // A multi-point symbol placed again from its points (after they moved).
    void redoSymbolGenerationMethod(const std::string& insertHandle);
    // A text formula evaluated at the survey point behind an entity.
    std::string TextFormulaByHandle(const std::string& handle, const std::string& formula);

    // DrawingGeneration. Reprocess runs the drawing stages (draw everything,
    // or the selection, with or without a new drawing); the stages that
    // re-coordinate or rebuild the feature tree run through the grids.
    void Reprocess(std::int32_t stageFlags, ReprocessStage& stage) override;
    void CreateDrawing(bool all) override { walk_.CreateDrawing(all); }
    void FullDeleteSelected() override;
    void FullReprocessSelected() override;
    void FullredoPolyByRow(int featureRow) override;
    void redoPolyByRow(int featureRow) override { FullredoPolyByRow(featureRow); }
    // Generated strings come from the parallel-string generation, which is not
    // built yet: there are none to remove.
    void RemoveGeneratedFeaturesOf(const std::string& handle) override { (void)handle; }

private:
    int surveyRowOf(const std::string& handle); // -1 when the entity has no survey point
    frmGrids& grids_;
    CADctrl& cad_;
    DependsTable depends_;
    DrawingWalk walk_;
};

} // namespace drawing
