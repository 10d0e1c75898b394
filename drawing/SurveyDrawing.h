#pragma once
// Drawing generation as the rest of the program reaches it: the depends table
// and the drawing walk over the project's grids, the feature library and the
// CAD control, behind the interface the survey data model calls
// (survey/hosts/DrawingGeneration.h). The composition root makes one.
#include <functional>
#include <memory>

#include "ChangePropagation.h"
#include "ControlShots.h"
#include "DependsTable.h"
#include "DrawingToSurvey.h"
#include "DrawingWalk.h"
#include "ParallelStrings.h"
#include "RoadPaint.h"
#include "SurveyUpkeep.h"
#include "TriangulationDump.h"
#include "survey/hosts/DrawingGeneration.h"

class CADctrl;
class CadEntitiesPort;
class CadInputPort;

namespace drawing {

class ReprocessSnapshot;

class SurveyDrawing final : public DrawingGeneration {
public:
    SurveyDrawing(frmGrids& grids, frmLib& library, CADctrl& cad);

    DependsTable& Depends() { return depends_; }
    DrawingWalk& Walk() { return walk_; }
    ControlShots& Control() { return control_; }
    ParallelStrings& Parallels() { return parallels_; }
    TriangulationDump& Dump() { return dump_; }
    CADctrl& Cad() { return cad_; }
    // The control's entities and input roles, for a caller that uses no other.
    CadEntitiesPort& Entities();
    CadInputPort& Input();
    SurveyUpkeep& Upkeep() { return upkeep_; }
    ChangePropagation& Propagation() { return propagation_; }
    DrawingToSurvey& ToSurvey() { return toSurvey_; }
    // Pattern line styles laid along polylines, for the drawing control's line styles.
    RoadPaint& Paint() { return paint_; }
    // Told when a reprocess cleared the undo history of the grids and the
    // drawing, so that the undo list is emptied with it (optional).
    std::function<void()> undoHistoryCleared;
    // The processing note of the last reprocess (its start and end lines).
    const std::string& ProcessingNote() const { return processingNote_; }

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

    // DrawingGeneration. Reprocess runs the stages the flags select
    // (ReprocessStages.h). A stage that fails leaves the grids and the drawing
    // as they were before the run and raises an error that names the
    // feature-grid row being drawn.
    void Reprocess(std::int32_t stageFlags, ReprocessStage& stage) override;
    // A run the user starts ("reprocess", "rebuild", the wizard): a step run
    // first under the same roll-back (the removal of the selected features'
    // drawing), and a library row that cannot be drawn as written stopping the
    // run. The program's own calls (imports, edits) pass it over, drawing what
    // they can; a missing symbol is passed over in both.
    struct UserRun {
        std::function<void()> first;
        bool stopOnLibraryFaults = true;
    };
    void Reprocess(std::int32_t stageFlags, ReprocessStage& stage, const UserRun& run);
    // Redraws the string of a feature-grid row.
    void FullReprocessSingle(int row) override;
    // Deletes the drawing of every selected feature-grid row with its dependants
    // and selects the raw rows behind them (the rows the selected run draws).
    void RemoveSelectedCAD();
    // Deletes the drawing entity of every selected feature-grid row.
    void RemoveAllSelectedPoints();
    void CreateDrawing(bool all) override { walk_.CreateDrawing(all); }
    void RedoAllFeature(const std::string& feature, const std::string& selectionChange) override {
        propagation_.RedoAllFeature(feature, selectionChange);
    }
    bool MoveShotToFeature(int rawRow, const std::string& oldCode, const std::string& newCode) override {
        return propagation_.MoveShotToFeature(rawRow, oldCode, newCode);
    }
    void UpdateTextFormulas() override {
        walk_.ReadRunSettings();
        upkeep_.UpdateTextFormulas();
    }
    void FullDeleteSelected() override;
    void FullReprocessSelected() override;
    void FullredoPolyByRow(int featureRow) override;
    void redoPolyByRow(int featureRow) override { FullredoPolyByRow(featureRow); }
    void RemoveGeneratedFeaturesOf(const std::string& handle) override {
        parallels_.RemoveGeneratedFeaturesOf(handle);
    }
    // The library editor's and the survey windows' changes, passed on to the
    // entities they concern.
    void SURVEYUPDATE(const std::string& handle, const std::string& change,
                      const std::string& value) override {
        propagation_.SURVEYUPDATE(handle, change, value);
    }
    void LIBUPDATE(const std::string& reference, const std::string& change,
                   const std::string& value) override {
        propagation_.LIBUPDATE(reference, change, value);
    }
    void LIBUPDATEFEAT(const std::string& reference, const std::string& change,
                       const std::string& value) override {
        propagation_.LIBUPDATEFEAT(reference, change, value);
    }
    void AddNewLayerOfDependants(const std::string& kind, const std::string& feature, int line) override {
        walk_.AddNewLayerOfDependants(kind, feature, line);
    }
    void DependancyLineShuffle(const std::string& feature, int line, int change) override {
        depends_.DependancyLineShuffle(feature, line, change);
    }

private:
    void runStages(std::int32_t stages, ReprocessStage& stage, bool selection);
    [[noreturn]] void failed(ReprocessSnapshot& before, const std::string& description);
    void recoordinateShots();
    void rebuildFeatures(bool selectedOnly);
    void removePointRowsOfSelectedRaw();
    void startElevation();
    void newDrawing();
    void drawStages(std::int32_t stages);
    frmGrids& grids_;
    CADctrl& cad_;
    DependsTable depends_;
    DrawingWalk walk_;
    ControlShots control_;
    ParallelStrings parallels_;
    TriangulationDump dump_;
    SurveyUpkeep upkeep_;
    ChangePropagation propagation_;
    DrawingToSurvey toSurvey_;
    RoadPaint paint_;
    std::string processingNote_;
};

} // namespace drawing
