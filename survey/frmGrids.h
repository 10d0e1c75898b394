#pragma once
// The survey grid window's model: the project's four survey tables (the raw
// observation grid gridRAW, the feature tree gridFeat and the two depends grids)
// and the operations on them. The shell's window (frmGridsView) shows the grids.
//
// Raw grid: row 0 the header; column 0 the kind column ("" a shot, "DATA",
// "SETUP", "CONTROL", "CHECK", "LEVEL", "STNINFO", "INFO") carrying the outline;
// every other column found by its key (a Geodimeter label as text), never by
// position. Feature grid: 10 columns, row 0 the header; group rows (level 1),
// string rows (level 2) and point rows (level 3).
//
// Operations follow the error convention (each logs its name, raises its own number). The feature tree,
// shot coordinates, station file, selection, string edits and feature flags are FeatureTreeBuilder,
// ShotCoordinator, StationFiles, SelectionSync, StringEditor and FeatureFlags: FeatureTree(), Shots(),
// Stations(), Selection(), StringEdits() and Flags() give one over these grids and the ports in force,
// and callers use it directly.
#include <optional>
#include <string>
#include <vector>

#include "FeatureDefinition.h"
#include "FeatureFlags.h"
#include "FeatureTreeBuilder.h"
#include "FeatureTreeStore.h"
#include "FieldOrder.h"
#include "OrlithGrid.h"
#include "OrlithNode.h"
#include "SelectionSync.h"
#include "ShotCoordinates.h"
#include "StationFiles.h"
#include "StringEditor.h"
#include "core/QivPoints.h"
#include "core/hosts/OutsideEditPort.h"
#include "frmGridsRawRows.h"

class Computations;
class DocumentViewer;
class DrawingGeneration;
class SurfaceTools;
class frmLib;

class frmGrids {
public:
    explicit frmGrids(frmLib& library);
    frmGrids(const frmGrids&) = delete;
    frmGrids& operator=(const frmGrids&) = delete;

    OrlithGrid gridRAW;
    OrlithGrid gridFeat;
    OrlithGrid gridDepends;
    OrlithGrid gridFeatDepends;
    frmLib& Library() { return lib_; }

    // Collaborators (defaults: none, and the desktop viewer).
    void SetComputations(Computations* computations) { computations_ = computations; }
    bool HasComputations() const { return computations_ != nullptr; }
    void SetViewer(DocumentViewer* viewer);
    void SetDrawing(DrawingGeneration* drawing) { drawing_ = drawing; }
    DrawingGeneration* Drawing() const { return drawing_; }
    void SetSurfaceTools(SurfaceTools* tools) { surfaceTools_ = tools; }
    SurfaceTools* GetSurfaceTools() const { return surfaceTools_; }

    // The tab the window shows: 0 the raw grid, 1 the feature grid, 2 the depends grid.
    int currentTab = 0;

    // Edits of the survey made outside a command (the survey windows' commits,
    // the right-click menus' edits) run through this one port: each gets an undo
    // entry of its own and counts as a change. The program sets its host.
    OutsideEditPort outsideEdit;

    // A new project's grids: the raw grid's header row and standard columns, the
    // feature grid's header row and columns.
    void NewGrids();
    void SetUpFeatureGrid();

    // The survey grids' parts, each over these grids, this window's library,
    // drawing generation and viewer, and the CAD control, shell and surface
    // model in force at the call.
    FeatureTreeBuilder FeatureTree();
    ShotCoordinator Shots();
    StationFiles Stations();
    SelectionSync Selection();
    StringEditor StringEdits();
    FeatureFlags Flags();

    // Columns and FieldOrder.
    int rcol(const std::string& key, bool createNew);
    int fcol(const std::string& key) const;
    void SetFieldorder();
    void VerifyStandardRAWCols(bool addObservations, bool addAttributes);

    // Row tests and carried values.
    bool isRAWaXYZrow(int row) const;
    bool isRAWaXYZrowIncDeletedRows(int row) const;
    std::string GetLastValidRAWentry(int row, int col) const;
    std::string GetRawFieldCodebyRow(int& row) const;
    std::string GetRawTHbyRow(int& row) const;
    static bool isNoLevelHeight(const std::string& heightText, bool previousVerdict);

    // Cells: a feature row's cells copied onto another; keyed data of a cell.
    void CopyRow(int fromRow, int toRow, int firstColumn);
    void AddCellData(OrlithGrid& grid, int row, int col, const std::string& key, const std::string& value);
    std::string ExtractCellData(OrlithGrid& grid, int row, int col, const std::string& request) const;
    bool IsLastSibling(int featureRow);

    // Control shots and station fixing.
    void LookForControlShots();
    void FixStations(int startRow);
    // The control computations over the raw grid; false without control rows
    // and when the run was cancelled ("Control OK" only when it was not).
    bool ExternalComps(bool showDialog);
    // Where stations of the network were given coordinates (a station file)
    // after the survey was last computed, the control computations run again
    // without their window, as an import runs them, so that no shot is computed
    // from the earlier control beside the new; the feedback names the stations.
    // Whether they ran and were accepted.
    bool ComputeAgainOnNewControl();

    // The feature tree built from the coded shots (strings bent per file as the
    // import settings say), and a string row's id: the calls most callers make,
    // kept here by name; the rest of the tree is FeatureTree().
    void CreateFeatureGrid(bool all);
    std::string mkStringId(int row, bool unique);

    // Look-ups in the feature tree and the depends table.
    std::optional<OrlithNode> GetSurveyNode(const std::string& handle);
    std::string GetSurveyHandle(const std::string& handle);
    std::optional<OrlithNode> GetFeatNodeByAnyChildHandle(const std::string& handle);
    std::string GetFeatHandleByRow(int row);
    std::string GetRowsFeatureName(int row);
    std::string GetRowsFeatureHandle(int row);
    std::string GetNodeDescription(int row);
    std::string GetSpecialSiblingIndex(int pointRow);
    bool isfirstInstrance(const std::string& pointId, int rawRow);
    void handlestolongs();

    // Selection kept in step between the grids and the drawing. doSelect's
    // functions: "ALL", "WINDOW" (x1,y1,z1,x2,y2,z2), "FEAT" (feature name),
    // "SINFEAT" (string id), "FEATBYHANDLE", "PNTBYHANDLE", "INVERSE"; any other
    // text selects every point. Returns the number of points selected. These
    // four are the selection calls the shell's windows make, kept here by name;
    // the rest of the selection is Selection(). GetHightlightedHandle: the
    // current row of the tab shown, its type and handle.
    std::int32_t doSelect(const std::string& function, const std::string& value, bool clearPrevious);
    void MatchFeatGridSelectionInRawGrid();
    int GetHightlightedHandle(int index, std::string& type, std::string& handle);
    void ReFeatureSelectedPoints(const std::string& newFeature);
    // The raw grid on screen: the raw row brought into view; a property change of
    // a shot passed to the drawing entities of its feature points; the raw row
    // behind the current row of the grid shown (-1 for none).
    void EnsureVisibleRAW(int row);
    void ChangePropertyFromRaw(int rawRow, const std::string& change, const std::string& value);
    int getCurrentRowRawRow();

private:
    int rawCol(const char* key) const { return gridRAW.Columns().Index(key); }
    std::string rawText(int row, int col) const {
        return col > 0 ? gridRAW.TextMatrix(row, col) : std::string();
    }
    bool hasKind(const char* kind) const;
    void feedback(const std::string& text);
    std::string_view rawView(int row, int col) const {
        return col > 0 ? gridRAW.VSFlexgrid().TextView(row, col) : std::string_view();
    }
    void recoordinateShot(int rawRow, const std::string& attributeLine);
    // The surface model, its files and the drawing, as the application holds them now.
    ShotCoordinator::SurfaceLink surfaceLink() const;
    // The CAD control, this window's drawing generation and the shell.
    SurveyPorts ports() const;

    frmLib& lib_;
    Computations* computations_ = nullptr;
    DrawingGeneration* drawing_ = nullptr;
    SurfaceTools* surfaceTools_ = nullptr;
    DocumentViewer* viewer_;
};
