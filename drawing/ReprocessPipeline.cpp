// The reprocess pipeline: the stages a ReprocessStage selects, run in order,
// with the grids and the drawing put back as they were when a stage fails.
#include <charconv>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "ControlShots.h"
#include "GenerationErrors.h"
#include "ParallelStrings.h"
#include "ReprocessStages.h"
#include "SurveyDrawing.h"
#include "core/AppGlobals.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DocumentRollBack.h"
#include "platform/cadengine/NativeFile.h"
#include "platform/grid/GridChange.h"
#include "platform/grid/GridSnapshot.h"
#include "survey/FieldOrder.h"
#include "survey/ModelPointNumbers.h"
#include "survey/ShotPlaces.h"
#include "survey/frmGrids.h"

namespace drawing {

namespace {

// The date and time as the processing note shows them.
std::string NowText() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", std::localtime(&now));
    return text;
}

// The drawing stage removes the survey's entities (rather than starting a new
// drawing or drawing the selection into the current one).
bool RemovesSurveyEntities(std::int32_t stages) {
    return !Has(stages, SelectedOnly) && !Has(stages, NewDrawing) &&
           (Has(stages, RedrawAll) || Has(stages, AsElevation));
}

// A run that deletes the survey's entities and draws them again whole (no new
// drawing): the new entities take the memory the old ones left, and the
// layout's spatial index is built once when the run ends instead of being
// kept up as each of a million entities goes and comes.
class WholeRedraw {
public:
    explicit WholeRedraw(cadengine::Document* doc) {
        if (!doc || !doc->ActiveLayout().index || doc->ActiveLayout().index->Deferred()) return;
        index_ = doc->ActiveLayout().index.get();
        index_->Defer(true);
    }
    ~WholeRedraw() {
        if (index_) index_->Defer(false);
    }
    WholeRedraw(const WholeRedraw&) = delete;
    WholeRedraw& operator=(const WholeRedraw&) = delete;

private:
    cadengine::EntityMemoryKept memory_;
    cadengine::SpatialIndex* index_ = nullptr;
};

} // namespace

// The four survey grids, the depends write position and the drawing as they
// were before a reprocess, so that a failed run leaves nothing half done. A
// run over the selection changes a few rows and entities: the grids' changes
// are watched (GridChange) and the drawing's journal marked, and a failure
// takes back just those. Any other run changes nearly everything: the grids
// are kept packed in unnamed files of the project's work folder (a copy of a
// large survey's grids took more memory than the drawing the run makes;
// packed in memory, a fifth of it), the drawing in the native format, which
// keeps every handle.
class ReprocessSnapshot {
public:
    ReprocessSnapshot(frmGrids& grids, DependsTable& depends, CADctrl& cad, bool selection)
        : grids_(grids), depends_(depends), cad_(cad), writePosition_(depends.WritePosition()),
          modelNumbers_(ModelPointNumbers::Saved(vn::App().strSurfaceFile)) {
        cadengine::Document* doc = document();
        if (selection) {
            for (std::size_t i = 0; i < kGrids; ++i)
                changes_.push_back(std::make_unique<vn::grid::GridChange>(grid(i).VSFlexgrid()));
            if (doc) drawingMark_ = cadengine::DocumentRollBack::Mark(*doc);
        } else {
            for (std::size_t i = 0; i < kGrids; ++i)
                saved_.emplace_back(grid(i).VSFlexgrid(), vn::App().strWorkFolder);
        }
        if (doc && !drawingMark_) drawing_ = cadengine::NativeDrawingBytes(*doc);
    }
    // The raw rows whose place the run changed (a selection run): read from
    // the raw grid's change, so that only the rows it touched are compared.
    std::vector<int> RawRowsMoved(int placeColumnBefore) {
        std::vector<int> rows;
        if (changes_.empty() || restored_ || placeColumnBefore <= 0 || FieldOrder.RawXYZ <= 0) return rows;
        vn::grid::GridChange& raw = *changes_[0];
        raw.Finish();
        return raw.RowsWhoseTextDiffers(grid(0).VSFlexgrid(), placeColumnBefore, FieldOrder.RawXYZ, 1);
    }
    bool WatchesRows() const { return !changes_.empty(); }
    void Restore() {
        restored_ = true;
        for (std::size_t i = 0; i < saved_.size(); ++i) saved_[i].Restore(grid(i).VSFlexgrid());
        for (std::size_t i = 0; i < changes_.size(); ++i) {
            changes_[i]->Finish();
            changes_[i]->Undo(grid(i).VSFlexgrid());
        }
        ModelPointNumbers::PutBack(vn::App().strSurfaceFile, modelNumbers_);
        grids_.SetFieldorder();
        depends_.RestoreWritePosition(writePosition_);
        if (cadengine::Document* doc = document(); doc && drawingMark_)
            cadengine::DocumentRollBack::To(*doc, *drawingMark_);
        else if (doc && drawing_)
            cadengine::ReadNativeDrawing(*doc, *drawing_, "the drawing before the reprocess");
        cad_.Redraw();
    }

private:
    static constexpr std::size_t kGrids = 4;
    OrlithGrid& grid(std::size_t i) {
        OrlithGrid* grids[kGrids] = {&grids_.gridRAW, &grids_.gridFeat, &grids_.gridDepends,
                                     &grids_.gridFeatDepends};
        return *grids[i];
    }
    cadengine::Document* document() { return cad_.GetVD() ? cad_.GetVD()->Engine() : nullptr; }
    frmGrids& grids_;
    DependsTable& depends_;
    CADctrl& cad_;
    int writePosition_;
    std::optional<std::string> modelNumbers_; // the surface model's numbers of the raw rows kept
    std::vector<vn::grid::GridSnapshot> saved_;
    std::vector<std::unique_ptr<vn::grid::GridChange>> changes_;
    std::optional<std::string> drawing_;
    std::optional<std::size_t> drawingMark_;
    bool restored_ = false;
};

namespace {

// The shots' places kept before a run that the surface model follows: a
// selection run reads what it changed from its snapshot's watch of the raw
// grid; any other run keeps a copy of every place.
class PlacesFollowed {
public:
    PlacesFollowed(const OrlithGrid& raw, ReprocessSnapshot& snapshot, bool follow)
        : snapshot_(snapshot), follow_(follow), columnBefore_(FieldOrder.RawXYZ),
          places_(raw, follow && !snapshot.WatchesRows()) {}
    std::vector<int> Changed(const OrlithGrid& raw) const {
        if (!follow_ || !snapshot_.WatchesRows()) return places_.Changed(raw);
        return snapshot_.RawRowsMoved(columnBefore_);
    }

private:
    ReprocessSnapshot& snapshot_;
    bool follow_;
    int columnBefore_;
    ShotPlaces places_;
};

} // namespace

void SurveyDrawing::Reprocess(std::int32_t stageFlags, ReprocessStage& stage) {
    Reprocess(stageFlags, stage, UserRun{{}, false});
}

void SurveyDrawing::Reprocess(std::int32_t stageFlags, ReprocessStage& stage, const UserRun& run) {
    const bool selection = Has(stageFlags, SelectedOnly) && !Has(stageFlags, RecoordinateShots) &&
                           !Has(stageFlags, AsElevation) && !Has(stageFlags, NewDrawing);
    ReprocessSnapshot before(grids_, depends_, cad_, selection);
    struct LibraryFaults {
        LibraryFaults(GenerationState& s, bool stop) : state(s) { state.stopOnLibraryFaults = stop; }
        ~LibraryFaults() { state.stopOnLibraryFaults = false; }
        GenerationState& state;
    } faults(walk_.State(), run.stopOnLibraryFaults);
    // A re-coordination moves shots (control accepted again, an import's
    // adjustment): the surface model takes their new places once the run is
    // through. An elevation's coordinates are a view, not new places.
    const PlacesFollowed places(grids_.gridRAW, before,
                                !Has(stageFlags, AsElevation) && grids_.Shots().HasSurfaceModel());
    try {
        if (run.first) run.first();
        runStages(stageFlags, stage, selection);
    } catch (const vn::CommandRefused&) { // the user's data, and the user was told why
        before.Restore();
        throw;
    } catch (const vn::VnError& failure) {
        failed(before, failure.description());
    } catch (const std::exception& failure) {
        failed(before, failure.what());
    }
    grids_.Shots().PassPlacesToModel(places.Changed(grids_.gridRAW));
}

// The grids and the drawing go back to where they were; the error names the
// feature-grid row that was being drawn.
void SurveyDrawing::failed(ReprocessSnapshot& before, const std::string& description) {
    const int row = walk_.State().rowAtWork;
    walk_.State().rowAtWork = -1;
    before.Restore();
    std::string text = "Reprocess failed";
    if (row >= 0)
        text += " at feature-grid row " + std::to_string(row) + " (" + grids_.GetNodeDescription(row) + ")";
    text += ": " + description + "; the grids and the drawing are as they were before it started";
    vn::Raise(errors::Reprocess, text, "Reprocess");
}

// A run that is no selection's keeps the drawing before it whole (not in the
// drawing's history) and ends by clearing the undo history, so the drawing's
// journal records none of it: a drawing of a million points journalled its
// removal and its making again, two records an entity, and outside a command's
// undo group the clear keeps the journal's steps (below the undo stack, which
// never reaches them): the deleted entities were held there for good, and the
// new ones took fresh memory instead of theirs.
void SurveyDrawing::runStages(std::int32_t stages, ReprocessStage& stage, bool selection) {
    vn::Guarded("Reprocess", errors::Reprocess, [&] {
        cadengine::Document* doc = cad_.GetVD() ? cad_.GetVD()->Engine() : nullptr;
        std::optional<cadengine::JournalPaused> unrecorded;
        if (doc && !selection && !grids_.gridFeat.History().InWholeGridChange())
            unrecorded.emplace(doc->Journal());
        std::optional<WholeRedraw> whole;
        if (!selection && RemovesSurveyEntities(stages) && !Has(stages, AsElevation)) whole.emplace(doc);
        processingNote_ = "Processing started at " + NowText() + "\r\n";
        // A run draws as an elevation only when asked: an earlier elevation
        // run leaves the next run (of this project or another) drawing its stations.
        walk_.State().asElevation = false;
        if (Has(stages, RecoordinateShots)) recoordinateShots();
        // The feature rows about to be rebuilt are what names the survey's
        // point entities: those the drawing stage removes go while named.
        if (Has(stages, RebuildFeatures) && RemovesSurveyEntities(stages)) RemoveSurveyEntities();
        if (Has(stages, RebuildFeatures))
            rebuildFeatures(Has(stages, SelectedOnly));
        else if (!Has(stages, KeepFeatureCoordinates))
            grids_.Shots().ReCoordinateAdjustedRecords();
        if (Has(stages, AsElevation)) startElevation();
        drawStages(stages);
        stage.reached = stages;
        processingNote_ += "Processing Ended at " + NowText() + "\r\n";
        // A string edit redrawing its strings is undone as one step with the
        // drawing's changes: the history stays. Any other run clears it.
        if (grids_.gridFeat.History().InWholeGridChange()) return;
        for (OrlithGrid* grid :
             {&grids_.gridRAW, &grids_.gridFeat, &grids_.gridDepends, &grids_.gridFeatDepends})
            grid->History().ResetUndo();
        cad_.ResetUndo();
        if (undoHistoryCleared) undoHistoryCleared();
    });
}

// The shots coordinated again on the control as it now is: computed again
// first where stations were given coordinates since the survey was computed.
void SurveyDrawing::recoordinateShots() {
    grids_.ComputeAgainOnNewControl();
    bool selectedOnly = false;
    grids_.Shots().CoordinateShotsNow(0, selectedOnly);
}

// The feature tree built again from the raw grid: all of it, or the selected
// raw rows (their old point rows removed first).
void SurveyDrawing::rebuildFeatures(bool selectedOnly) {
    parallels_.RemoveAllGeneratedFeatures();
    if (selectedOnly) removePointRowsOfSelectedRaw();
    grids_.CreateFeatureGrid(!selectedOnly);
    grids_.Selection().MatchRawGridSelectionInFeatGrid();
}

void SurveyDrawing::removePointRowsOfSelectedRaw() {
    if (FieldOrder.FeatRaw < 0) return;
    OrlithGrid& feat = grids_.gridFeat;
    const OrlithGrid& raw = grids_.gridRAW;
    // The first row naming each selected shot (its Raw cell its row number,
    // written plainly), found in one pass over the tree and removed in another.
    std::vector<bool> found(static_cast<std::size_t>(raw.Rows()), false);
    std::vector<int> going;
    for (int row = 1; row < feat.Rows(); ++row) {
        const std::string_view text = feat.VSFlexgrid().TextView(row, FieldOrder.FeatRaw);
        int shot = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), shot);
        const bool plain = error == std::errc() && end == text.data() + text.size() && text.front() != '0';
        if (!plain || shot < 1 || shot >= raw.Rows() || found[static_cast<std::size_t>(shot)] ||
            !raw.IsSelected(shot))
            continue;
        found[static_cast<std::size_t>(shot)] = true;
        going.push_back(row);
    }
    const WholeGridChange oneUndo(feat); // the rows of the tree go as one change
    feat.RemoveItems(going);
}

void SurveyDrawing::startElevation() {
    newDrawing();
    walk_.State().asElevation = true;
    vn::App().strElevationFile = vn::App().strWorkFolder + "/Elvation.ELD";
    grids_.Shots().ApplyElevation(vn::App().strElevationFile);
}

// A new drawing through the control: the settings' template drawing when one
// is named, and the control set up for it.
void SurveyDrawing::newDrawing() {
    cad_.Files().newDWG();
}

void SurveyDrawing::drawStages(std::int32_t stages) {
    const bool parallels = !Has(stages, NoParallelStrings);
    if (Has(stages, SelectedOnly)) {
        walk_.CreateDrawing(false);
        if (parallels) parallels_.AppendParStrs(false);
    } else if (Has(stages, RedrawAll) || Has(stages, AsElevation)) {
        if (Has(stages, NewDrawing))
            newDrawing();
        else if (!Has(stages, RebuildFeatures)) // removed before the rebuild
            RemoveSurveyEntities();
        walk_.CreateDrawing(true);
        control_.AddControlShots();
        if (parallels) parallels_.AppendParStrs(true);
        cad_.Views().ZoomFactor(-1);
    }
}

void SurveyDrawing::FullReprocessSingle(int row) {
    const std::string handle(walk_.Rows().Handle(row));
    if (!handle.empty()) depends_.RemoveAllDepentantCAD(handle);
    const std::string id = grids_.mkStringId(row, false);
    if (!id.empty()) {
        grids_.doSelect("SINFEAT", id, true);
        RemoveAllSelectedPoints();
    } else {
        // A point of a point feature belongs to no string: the point alone is
        // drawn again (the drawing of the selection draws the points whose
        // rows are selected; its entities went above).
        SelectionSync::ClearSelection(grids_.gridFeat);
        SelectionSync::ClearSelection(grids_.gridRAW);
        grids_.gridFeat.SetIsSelected(row, true);
        if (const int raw = walk_.Rows().RawRow(row); raw > 0 && raw < grids_.gridRAW.Rows())
            grids_.gridRAW.SetIsSelected(raw, true);
    }
    walk_.CreateDrawing(false);
}

void SurveyDrawing::RemoveAllSelectedPoints() {
    const vn::grid::Grid& feat = grids_.gridFeat.VSFlexgrid();
    for (int i = 0; i < feat.Selection().SelectedRows(); ++i)
        if (const std::string handle(walk_.Rows().Handle(feat.Selection().SelectedRow(i))); !handle.empty())
            cad_.DeletebyHandle(handle);
}

// The selected drawing stage draws the points whose raw rows are selected: the
// raw selection becomes the rows behind the selected tree rows first, so that
// every point whose drawing goes here is drawn again (a tree selection the raw
// grid did not share lost them from the drawing).
void SurveyDrawing::RemoveSelectedCAD() {
    const vn::grid::Grid& feat = grids_.gridFeat.VSFlexgrid();
    OrlithGrid& raw = grids_.gridRAW;
    for (int row = 1; row < raw.Rows(); ++row) raw.SetIsSelected(row, false);
    for (int i = 0; i < feat.Selection().SelectedRows(); ++i)
        if (const int rawRow = walk_.Rows().RawRow(feat.Selection().SelectedRow(i));
            rawRow > 0 && rawRow < raw.Rows())
            raw.SetIsSelected(rawRow, true);
    auto lastRedraw = std::chrono::steady_clock::now();
    for (int i = 0; i < feat.Selection().SelectedRows(); ++i) {
        if (const std::string handle(walk_.Rows().Handle(feat.Selection().SelectedRow(i))); !handle.empty())
            depends_.RemoveAllDepentantCAD(handle);
        if (std::chrono::steady_clock::now() - lastRedraw > std::chrono::seconds(5)) {
            cad_.Redraw();
            lastRedraw = std::chrono::steady_clock::now();
        }
    }
}

} // namespace drawing
