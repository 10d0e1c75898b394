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
// Operations follow the error convention (each logs its name, raises its own number). The feature tree, shot
// coordinates, station file, selection and string edits forward to FeatureTreeBuilder, ShotCoordinator,
// StationFiles, SelectionSync and StringEditor.
#include <optional>
#include <string>
#include <vector>

#include "FeatureDefinition.h"
#include "FeatureTreeBuilder.h"
#include "FeatureTreeStore.h"
#include "FieldOrder.h"
#include "OrlithGrid.h"
#include "OrlithNode.h"
#include "QivPoints.h"
#include "SelectionSync.h"
#include "ShotCoordinates.h"
#include "StringEditor.h"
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

    // A new project's grids: the raw grid's header row and standard columns, the
    // feature grid's header row and columns.
    void NewGrids();
    void SetUpFeatureGrid();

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

    // Row writers.
    int AddRawXYZ(const std::string& code, const Qivutils::pt3d& point, std::string& pointId);
    void ShiftRawRowRefs(int fromRow, int delta);
    void SetToItalalic(OrlithGrid& grid, int row, bool italic);
    void CopyRow(int fromRow, int toRow, int firstColumn);

    // Cell data and small text operations.
    void AddCellData(OrlithGrid& grid, int row, int col, const std::string& key, const std::string& value);
    std::string ExtractCellData(OrlithGrid& grid, int row, int col, const std::string& request) const;
    std::string AppendEndCondtion(const std::string& code);
    bool IsLastSibling(int featureRow);

    // Shot coordinates.
    StationSetup CoordinateShotsNow(int singleRow, bool& selectedOnly);
    void DoCoordinateShotsNow(int singleRow, bool selectedOnly);
    Qivutils::pt3d CalcRowCoordinate(const StationSetup& setup, int row, double targetHeight) const;
    static bool isAadjustment(const std::string& text, double& inOut, double& leftRight);
    static void FindHardcodedAdjustments(int& consumed, FeatureDefinition& definition);
    void ReCoordinateFeatureRecord(int featureRow);
    void UpdateXYonly(int featureRow, const std::string& xyText);
    void ApplyElevation(const std::string& file);
    void UpdateXYZStatus(int featureRow);
    void UpdateXYZStatusByRaw(int rawRow);
    bool UpdateBXYStatus(int featureRow, int setting);

    // Control shots and station fixing.
    void LookForControlShots();
    void FixStations(int startRow);
    bool ExternalComps(bool showDialog);

    // Station file.
    void ExportStns();
    void ImportStns(const std::string& named = {}); // the file named, else the one chosen

    // Feature tree: the build from the coded shots and its pieces.
    std::optional<OrlithNode> FindNode(OrlithGrid& grid, const std::string& text);
    OrlithNode CreateNewParentFeature(const std::string& featureName);
    void CreateFeatureGrid(bool all);
    void EnsureFirstShotCoded();
    bool AppendFeature(FeatureDefinition& definition, const std::string& pointId, int rawRow,
                       bool checkDuplicate, int& stringRow, int& pointRow);
    void AddFeatureDetails(int row, FeatureDefinition& definition);
    void CloseFeature(int stringRow, int how);
    void EndAllOpenStrings();
    std::string mkStringId(int row, bool unique);
    bool isPtIDinThisString(int stringRow, const std::string& pointId);
    static int MultiPointsRequired(int method);
    bool LinearGeneratedFeatueReadyForClosing(int pointRow, int method);
    bool SamePreviousGenMethod(int pointRow, int method, int count);
    std::string RemoveStartEndCondtions(const std::string& code);
    void AddFeatureTypeMarker(int row, const std::string& featureName);
    static void RemoveUnStickyAttributes(FeatureDefinition& definition);
    void ReCoordinateAdjustedRecords();
    void UpdateDimensions(FeatureDefinition& definition, int rawRow);
    // The attribute line of a point (the method cell may change to 15).
    std::string BuildAttributeLine(FeatureDefinition& definition, const std::string& featureName,
                                   int& method);
    std::string GetUserColumnAttributes(int rawRow);

    // Look-ups in the feature tree and the depends table.
    std::optional<OrlithNode> GetSurveyNode(const std::string& handle);
    std::string GetSurveyHandle(const std::string& handle);
    std::optional<OrlithNode> GetFeatNodeByAnyChildHandle(const std::string& handle);
    std::string GetFeatHandleByRow(int row);
    std::string GetRowsFeatureName(int row);
    std::string GetRowsFeatureHandle(int row);
    std::string GetNodeDescription(int row);
    std::string GetSpecialSiblingIndex(int pointRow);
    std::optional<OrlithNode> GetSingleParentNode();
    bool isfirstInstrance(const std::string& pointId, int rawRow);
    static bool isbetween(const Qivutils::pt2d& point, const Qivutils::pt2d& corner1,
                          const Qivutils::pt2d& corner2);
    void handlestolongs();

    // Selection kept in step between the grids and the drawing. doSelect's
    // functions: "ALL", "WINDOW" (x1,y1,z1,x2,y2,z2), "FEAT" (feature name),
    // "SINFEAT" (string id), "FEATBYHANDLE", "PNTBYHANDLE", "INVERSE"; any other
    // text selects every point. Returns the number of points selected.
    std::int32_t doSelect(const std::string& function, const std::string& value, bool clearPrevious);
    void MatchFeatGridSelectionInRawGrid();
    void MatchRawGridSelectionInFeatGrid();
    void NewSelectionFromCAD(const std::string& handle);
    int GetHightlightedHandle(int index, std::string& type, std::string& handle);
    void AdjustSelectionSet(const std::string& list);
    void MarkRAWFeatureCodeAsSelected(const std::string& feature, bool clearFirst);
    void ReFeatureSelectedPoints(const std::string& newFeature);
    void EnsureCurrentRowVisible(OrlithGrid& grid, bool expand);
    // The raw grid on screen: the raw row brought into view; a property change of
    // a shot passed to the drawing entities of its feature points; the raw row
    // behind the current row of the grid shown (-1 for none).
    void EnsureVisibleRAW(int row);
    void ChangePropertyFromRaw(int rawRow, const std::string& change, const std::string& value);
    int getCurrentRowRawRow();
    // The selected rows of a grid, each followed by a comma; and back, the first
    // listed row becoming the current row.
    static std::string SaveGridSelection(const OrlithGrid& grid);
    static void RestoreGridSelection(OrlithGrid& grid, const std::string& saved);
    // Every string that a selected point row belongs to is selected whole.
    void SelectAllStringsTouched();

    // String edits, run with the feature-grid row of a picked point.
    void JoinStrings(int row1, int row2);
    void BreakString(int row);
    void ReverseString(int row);
    void ReverseFeature(OrlithNode& string);
    // row grows by one when the new point goes before the picked one.
    void insertSurveyStringNode(int& row, const Qivutils::pt3d& newPoint);
    int deleteFeature(const std::string& pointHandle, bool select);
    void SwitchFeature(int row, const std::string& newFeature, bool& oldWasString, bool& newIsString,
                       std::string& oldHandle, std::string& newHandle);
    void MergePointIntoFeature(OrlithNode& target, OrlithNode& point);
    void MergeFeatures(OrlithNode& target, OrlithNode& source);
    std::optional<OrlithNode> FindInsertionLocation(OrlithNode& group, int rawRow);

    // Feature flags: the Model and Curve cells of point rows.
    void SetDTMflag(int row, bool on);
    void SetBRKflag(int row, bool on);
    void SetCurveflag(int row, int mode);
    void ProcessDTMchange(int row);
    void GroupModelChange();
    void UpdateGeneratedCornerStatus(int row, int setting, const std::string& value);
    void ZoomOverFeature(const std::string& handle);
    void CollapseChildren(int row);

private:
    std::vector<int> selectedRows(const OrlithGrid& grid) const { return SelectionSync::SelectedRows(grid); }
    std::string dtmState(int row) const;
    bool surfaceModelPresent() const;

    int rawCol(const char* key) const { return gridRAW.ColIndex(key); }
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
    // The shot coordinates over this window's grids, the shell and the surface model.
    ShotCoordinator shots();
    // The CAD control, this window's drawing generation and the shell.
    SurveyPorts ports() const;
    // The selection and the string edits over this window's grids, library and ports.
    SelectionSync selection();
    StringEditor stringEdits();
    // The feature tree's builder over this window's grids, library and shell.
    FeatureTreeBuilder featureTree();

    frmLib& lib_;
    Computations* computations_ = nullptr;
    DrawingGeneration* drawing_ = nullptr;
    SurfaceTools* surfaceTools_ = nullptr;
    DocumentViewer* viewer_;
};
