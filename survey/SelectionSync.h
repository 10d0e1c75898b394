#pragma once
// Selection kept in step between the raw grid, the feature grid and the drawing:
// selection by a rule, the two matchers between the grids, the reaction to a pick
// in the drawing, a grid's selection saved and restored, and selected points
// moved to another feature. frmGrids' Selection() gives one over the project's grids.
//
// Reads: the raw grid's coordinates; the feature tree's levels, Raw and Handle
// cells and string ids; the library (a feature's type; whether its window is
// shown). Writes: the selected and current rows of both grids; moving points to
// another feature moves point rows and may add a string and a group or remove
// an emptied string. Reports through the ports (each may be null): the CAD
// control matches the drawing's selection to the feature grid's and redraws,
// drawing generation deletes and draws the moved points' strings, the shell
// refreshes the survey-properties pane. A pick shown in the tree loads the
// library window's visualisation grid when that window is shown.
//
// Each operation reads the grids in one pass per call (the selection collected
// once, raw rows indexed once), so that selecting or matching every point of a
// large survey costs a few passes over the grids, not one per selected row.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FeatureTreeBuilder.h"
#include "OrlithGrid.h"
#include "OrlithNode.h"
#include "core/QivPoints.h"
#include "frmGridsRawRows.h"

class CadEntitiesPort;
class CadSelectionPort;
class DrawingGeneration;
class ShellServices;
class frmLib;

// What the selection and the string edits tell outside the grids, read from the
// application when an operation starts; a null port is told nothing.
struct SurveyPorts {
    CadEntitiesPort* cad = nullptr;        // the drawing's selection, stale entities, redraws
    DrawingGeneration* drawing = nullptr;  // strings deleted and drawn again
    ShellServices* shell = nullptr;        // feedback, the properties pane, a string's closing
    CadSelectionPort* selection = nullptr; // what the user picked in the drawing (SelectedShots.h)
};

// The selection of the raw grid and the feature tree as the user had it (the
// selected rows and the current rows), put back when the keeper goes: an edit
// that selects rows for its own work (the shots to coordinate again, the
// strings to draw again) leaves the user's selection, so that what follows (an
// export, the setting-out order) takes the rows the user chose. For edits that
// add or remove no rows.
class KeptSelection {
public:
    KeptSelection(OrlithGrid& raw, OrlithGrid& feat)
        : raw_(raw), feat_(feat), rawSaved_(Save(raw)), featSaved_(Save(feat)) {}
    // For an edit that adds shots (raw rows appended, their points inserted in
    // the tree): the tree's selection is kept by the raw rows of its points,
    // so that the points added are left unselected and the others keep theirs.
    struct RowsAdded {};
    KeptSelection(OrlithGrid& raw, OrlithGrid& feat, RowsAdded);
    ~KeptSelection();
    KeptSelection(const KeptSelection&) = delete;
    KeptSelection& operator=(const KeptSelection&) = delete;

private:
    struct Saved {
        int row = -1;
        int rows = 0;              // the grid's rows when saved
        std::vector<int> selected; // in row order
    };
    // The tree's selected and current points by their raw rows.
    struct SavedByRaw {
        std::vector<int> selected;
        int current = -1;
    };
    static Saved Save(const OrlithGrid& grid);
    static void Restore(OrlithGrid& grid, const Saved& saved);
    void restoreByRaw();

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    Saved rawSaved_, featSaved_;
    std::optional<SavedByRaw> featByRaw_;
};

class SelectionSync {
public:
    SelectionSync(OrlithGrid& raw, OrlithGrid& feat, frmLib& library, SurveyPorts ports);

    // function: "ALL", "WINDOW" (x1,y1,z1,x2,y2,z2), "FEAT" (feature name),
    // "SINFEAT" (string id), "FEATBYHANDLE", "PNTBYHANDLE" (one handle or
    // several, comma separated), "INVERSE"; any other
    // text selects every point. Returns the number of points selected.
    std::int32_t doSelect(const std::string& function, const std::string& value, bool clearPrevious);
    void MatchFeatGridSelectionInRawGrid();
    void MatchRawGridSelectionInFeatGrid();
    void NewSelectionFromCAD(const std::string& handle);
    // The feature-grid row behind the current row of the grid shown (shownTab 0:
    // the raw grid), -1 for none; type "F" a group, "S" a string, "I" a point
    // (with its handle).
    int HighlightedRow(int shownTab, std::string& type, std::string& handle);
    // "+" or "-" and raw rows, each followed by ",": those rows selected or not.
    void AdjustSelectionSet(const std::string& list);
    void MarkRAWFeatureCodeAsSelected(const std::string& feature, bool clearFirst);
    // The selected points, all of one string, move to the end of a string of the
    // new feature; refused with a message when they belong to several strings.
    void ReFeatureSelectedPoints(const std::string& newFeature);
    // Every string that a selected point row belongs to is selected whole.
    void SelectAllStringsTouched();
    // The one string that every selected point row belongs to; none when no point
    // row is selected or they belong to several.
    std::optional<OrlithNode> GetSingleParentNode();

    // The current row brought into view; with expand, its collapsed parents opened.
    static void EnsureCurrentRowVisible(OrlithGrid& grid, bool expand);
    // The selected rows of a grid, each followed by a comma; and back, the first
    // listed row becoming the current row.
    static std::string SaveGridSelection(const OrlithGrid& grid);
    static void RestoreGridSelection(OrlithGrid& grid, const std::string& saved);
    // No row selected; the current cell becomes (0, 0).
    static void ClearSelection(OrlithGrid& grid);
    static std::vector<int> SelectedRows(const OrlithGrid& grid);
    // Inside the window of the two corners (low, high), its bounds included.
    static bool isbetween(const Qivutils::pt2d& point, const Qivutils::pt2d& corner1,
                          const Qivutils::pt2d& corner2);

private:
    class GridsDisabled;
    int rawRowOf(int featureRow) const { return FeatureRows::RawRowOf(feat_, raw_, featureRow); }
    int firstFeatureRowOfRaw(int rawRow) const;
    void selectStringPoints(int stringRow, int& count);
    std::int32_t selectByRule(const std::string& function, const std::string& value,
                              const Qivutils::pt2d& low, const Qivutils::pt2d& high, bool clearPrevious);
    OrlithNode targetStringFor(const std::string& feature);
    void movePointsToEndOf(OrlithNode& target, const std::vector<int>& points);
    // String ids and type markers of the feature tree.
    FeatureTreeBuilder featureTree();

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    frmLib& lib_;
    SurveyPorts ports_;
};
