#pragma once
// Drawing generation as the survey data model calls it: the staged reprocess
// pipeline and the operations that delete and redraw the drawing entities of the
// feature tree's strings. The drawing-generation subsystem implements this class;
// tests install testsupport/RecordingDrawingGeneration.h.
#include <cstdint>
#include <string>

// Where a reprocess run got to: the stage flag it ran last (0 before any).
struct ReprocessStage {
    std::int32_t reached = 0;
};

class DrawingGeneration {
public:
    // Stage flags of Reprocess.
    static constexpr std::int32_t kSelectedOnly = 16;     // the selected strings only
    static constexpr std::int32_t kKeepCoordinates = 512; // do not re-coordinate the features
    static constexpr std::int32_t kSelectedKeepingCoordinates = kSelectedOnly + kKeepCoordinates;

    virtual ~DrawingGeneration() = default;
    // Runs the reprocess pipeline; it ends by clearing the undo history of every
    // survey grid and of the drawing.
    virtual void Reprocess(std::int32_t stageFlags, ReprocessStage& stage) = 0;
    // With all false draws the strings of the selected feature rows.
    virtual void CreateDrawing(bool all) = 0;
    // Deletes the drawing entities of the selected feature rows with their dependants.
    virtual void FullDeleteSelected() = 0;
    // Deletes the selected features' entities and draws them again.
    virtual void FullReprocessSelected() = 0;
    // Selects the string that owns the feature-grid row and fully reprocesses it.
    virtual void FullredoPolyByRow(int featureRow) = 0;
    // Recomputes the polyline of the string that owns the feature-grid row.
    virtual void redoPolyByRow(int featureRow) = 0;
    // Deletes every string whose attribute line holds "$GENERATED <handle>$".
    virtual void RemoveGeneratedFeaturesOf(const std::string& handle) = 0;

    // The operations below have defaults that do nothing, for a drawing that
    // does not keep them.
    // Redraws the string of one feature-grid row.
    virtual void FullReprocessSingle(int featureRow) { (void)featureRow; }
    // Every drawing text that holds a formula between "$" signs computed again,
    // with the library's decimals as they are now.
    virtual void UpdateTextFormulas() {}
    // Every string of a feature taken out and built again from its raw rows
    // (their codes as they are now) and drawn; the selection change ("+" or "-"
    // and raw rows, each followed by ",") adds rows to those rebuilt or takes
    // them out.
    virtual void RedoAllFeature(const std::string& feature, const std::string& selectionChange) {
        (void)feature, (void)selectionChange;
    }
    // A shot's new code (already in its raw row) moving it from the feature
    // of the old code to that of the new one, when both are plain point
    // features: its point row and its own drawing alone go and come back, as
    // RedoAllFeature of both would leave them. False, and nothing changed,
    // where the features need RedoAllFeature.
    virtual bool MoveShotToFeature(int rawRow, const std::string& oldCode, const std::string& newCode) {
        (void)rawRow, (void)oldCode, (void)newCode;
        return false;
    }
    // A property change of a survey point's master entity and its dependants
    // ("MOVE" with "0,0,<dz>", "SETZ").
    virtual void SURVEYUPDATE(const std::string& handle, const std::string& change,
                              const std::string& value) {
        (void)handle, (void)change, (void)value;
    }
    // Library updates, by line reference ("<feature>,LINE<n>"): LIBUPDATE changes
    // or deletes what an item generated for every point and string ("TXT",
    // "SIZE", "SYM", "COL", "TSTYLE", "POS", "DEL"); LIBUPDATEFEAT the
    // string-level entities ("COL", "LSTYLE", "HATCH").
    virtual void LIBUPDATE(const std::string& reference, const std::string& change,
                           const std::string& value) {
        (void)reference, (void)change, (void)value;
    }
    virtual void LIBUPDATEFEAT(const std::string& reference, const std::string& change,
                               const std::string& value) {
        (void)reference, (void)change, (void)value;
    }
    // Generates one item (kind "+", "/", "T" or "#") for every string of the feature.
    virtual void AddNewLayerOfDependants(const std::string& kind, const std::string& feature, int line) {
        (void)kind, (void)feature, (void)line;
    }
    // Renumbers the line references of a feature after an item was removed.
    virtual void DependancyLineShuffle(const std::string& feature, int line, int change) {
        (void)feature, (void)line, (void)change;
    }
};
