#pragma once
// The state of one control computation: the tables of the computations window
// (as plain grids, so a window can show them as they are), the run flags, and the
// outside things the run reads and writes (the raw-data grid, the settings record,
// the geodesy object). Procedures of the computation module take it as their first
// argument; nothing of a run lives in globals.
#include "RowKeyIndex.h"
#include "core/CompSettings.h"
#include "core/NoLevel.h"
#include "platform/grid/Grid.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class clsGeodesy;
class DMensor;

namespace vn::compute {

// What the extraction asks of the geodesy class: take a calibration record, give
// the grid scale factor at a position. GeodesyScaleSource adapts clsGeodesy.
class ScaleSource {
public:
    virtual ~ScaleSource() = default;
    virtual void SetuserDatumFromDCFile(const std::string& record) = 0;
    virtual double GetScale(double E, double N) = 0;
};

class GeodesyScaleSource final : public ScaleSource {
public:
    explicit GeodesyScaleSource(clsGeodesy& geodesy) : geodesy_(geodesy) {}
    void SetuserDatumFromDCFile(const std::string& record) override;
    double GetScale(double E, double N) override;

private:
    clsGeodesy& geodesy_;
};

// "No value" throughout the computations: the survey's no-level mark, which a
// station without a height hands on to its shots.
inline constexpr double kNoValue = vn::kSurveyNoLevel;
inline constexpr std::int32_t kRed = 255; // RGB(255, 0, 0)
inline constexpr std::int32_t kDefaultColour = 0;
inline constexpr std::int32_t kNoDistanceColour = 231 + 157 * 256 + 54 * 65536;    // RGB(231, 157, 54)
inline constexpr std::int32_t kAlternateRowColour = 255 + 240 * 256 + 240 * 65536; // RGB(255, 240, 240)
inline constexpr std::int16_t kTicked = 1;
inline constexpr std::int16_t kUnticked = 2;

// Columns of the control-observation table gridCONTROL.
enum ControlCol : int {
    CtlSetup = 0,
    CtlUse,
    CtlObsNo,
    CtlFrom,
    CtlTo,
    CtlInstHt,
    CtlTgtHt,
    CtlHA,
    CtlVA,
    CtlSD,
    CtlBearing,
    CtlCircleCorrection,
    CtlColumnCount
};
// Columns of the horizontal-angle table VSHA.
enum HACol : int {
    HATree = 0,
    HAUse,
    HAObsNo,
    HASetup,
    HAFrom,
    HATo,
    HAValue,
    HARange,
    HAOC,
    HAUnused,
    HAOffset,
    HAColumnCount
};
// Columns of the line tables VSHDist and VSVDist.
enum LineCol : int {
    LnTree = 0,
    LnUse,
    LnObsNo,
    LnSetup,
    LnFrom,
    LnTo,
    LnValue,
    LnRange,
    LnOC,
    LnHandle,
    LnColumnCount
};
// Columns of the levelling book VSLevel.
enum LevelCol : int { LvObsNo = 0, LvPoint, LvBack, LvInter, LvFore, LvUnused, LvLevel, LvOC, LvColumnCount };
// Columns of the station table STNGrid.
enum StationCol : int {
    StnStatus = 0,
    StnName,
    StnE,
    StnN,
    StnZ,
    StnUnused,
    StnEllMaj,
    StnEllMin,
    StnEllBrg,
    StnHandle,
    StnEllHandle,
    StnColumnCount
};

// The flags of one run.
struct CompRunState {
    bool bInteract = false;
    bool bAdjustLSQ = false;
    bool bAutoAdjustTraverse = true;
    bool bAdjustMinorLoops = false;
    bool bRawDataChanged = false;
    bool bBusy = false;
    bool bDone = false;
    bool bAccepted = false;
    bool bAcceptAll = false;
    bool bResetCircle = false;
    bool bSettingsTabActive = false;
    // The accept step wrote the results into the raw grid: false after a run
    // that was cancelled or sent back at every accept.
    bool bWrittenBack = false;
};

// Sets bBusy for a scope (the tables' change handlers then do nothing) and puts
// back what it was.
class BusyScope {
public:
    explicit BusyScope(CompRunState& run) : run_(run), was_(run.bBusy) { run.bBusy = true; }
    ~BusyScope() { run_.bBusy = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    CompRunState& run_;
    bool was_;
};

// What lives for the whole program, not one run: set once calibration records have
// been met, after which every extraction averages the scale factor.
// A station as the computation reads it from the station table (StationTable.h).
struct StnInfo {
    std::string name;
    std::string status;
    double E = 0;
    double N = 0;
    double Z = 0;
};

struct CompModuleState {
    bool bGeodeticData = false;
};

// The tables of the computations window.
struct CompTables {
    vn::grid::Grid VSSettings;
    vn::grid::Grid gridCONTROL;
    vn::grid::Grid VSHA;
    vn::grid::Grid VSHDist;
    vn::grid::Grid VSVDist;
    vn::grid::Grid VSLevel;
    vn::grid::Grid STNGrid;
    vn::grid::Grid VSRoutes;
    vn::grid::Grid VSTrav;
};

// Sets every table to its header row, columns, headers and formats.
void SetupTables(CompTables& tables);

class Computation;
// Plugs the least-squares level run into the heights (it runs once a work folder is set).
void InstallLeastSquaresSteps(Computation& c);

class Computation {
public:
    Computation(vn::grid::Grid& raw, vn::CompSettings& settings, CompModuleState& module,
                ScaleSource* geodesy = nullptr)
        : raw_(raw), settings_(settings), module_(module), geodesy_(geodesy) {
        SetupTables(tables);
        InstallLeastSquaresSteps(*this);
    }
    // The indexes point into this object's own tables: it is never copied or moved.
    Computation(const Computation&) = delete;
    Computation& operator=(const Computation&) = delete;

    vn::grid::Grid& Raw() { return raw_; }
    vn::CompSettings& Settings() { return settings_; }
    CompModuleState& Module() { return module_; }
    ScaleSource* Geodesy() { return geodesy_; }

    CompTables tables;
    CompRunState run;
    DMensor* mensor = nullptr;              // the resection control (MensorControl.h loads it)
    class DiagramCanvas* diagram = nullptr; // the computations diagram (none without a window)
    // Derived look-ups, rebuilt when their table has changed since (ChangeCount).
    struct SetupRowsCache {
        std::uint64_t stamp = ~std::uint64_t{0};
        std::unordered_map<std::string, std::vector<int>> rowsAt; // VSHA set-up rows by station
    } setupRows;
    struct BearingRowsCache {
        std::uint64_t stamp = ~std::uint64_t{0};
        std::vector<int> rows; // gridCONTROL rows with a bearing
    } bearingRows;
    struct ControlEndsCache {
        std::uint64_t stamp = ~std::uint64_t{0};
        std::unordered_map<std::string, std::vector<int>> from, to; // gridCONTROL rows by station
    } controlEnds;
    // Stations as read, by name, while a pass that changes no station reads them over
    // and over (on while the means run); kept while the station table's ChangeCount stands.
    struct StationInfoCache {
        bool on = false;
        std::uint64_t stamp = ~std::uint64_t{0};
        std::unordered_map<std::string, StnInfo> byName;
    } stationInfo;
    std::vector<std::string> routeList; // lstRoutes: one text per traverse
    std::string selectedRoute;          // the route list's selected entry ("" when none)
    int selectedRouteIndex = -1;
    std::vector<std::string> feedback; // notes for the command feedback
    // Stations the traverse adjustment fixed from the assumed start ("UNK" made
    // "FIX-EN"): they stand on assumed coordinates, not on the user's control.
    std::set<std::string> assumedStarts;
    // Stations the solving could not place (their rows removed), by name.
    std::vector<std::string> unplacedStations;
    // Steps that later parts of the computation plug in: the least-squares level
    // adjustment run by the heights.
    std::function<void(Computation&)> levelAdjustment;
    // How long solving runs before asking whether to go on.
    std::chrono::steady_clock::duration continueQuestionAfter = std::chrono::seconds(20);
    // Look-ups kept across calls: stations by name, lines and targets by their keys.
    RowKeyIndex stationIndex = RowKeyIndex::ByColumn(tables.STNGrid, StnName);
    RowKeyIndex haIndex = RowKeyIndex::ByRowData(tables.VSHA);
    RowKeyIndex haSetupIndex = RowKeyIndex::ByColumn(tables.VSHA, HASetup);
    RowKeyIndex hdistIndex = RowKeyIndex::ByRowData(tables.VSHDist);
    RowKeyIndex vdistIndex = RowKeyIndex::ByRowData(tables.VSVDist);
    std::string localTolPath;  // the project's working copy of the tolerance file
    std::string projectFile;   // the project's archive, which messages name rather than the working copy
    std::string strTempReport; // the report page of the window ("" writes no page)
    std::string strTempTrav;   // the traverse results page ("" writes no page)
    std::string strTempLSQ;    // the least-squares page ("" writes no page)
    // The least-squares run: the work folder of its files, the adjustment library
    // ("" = "libNetadj.so" found the usual way), the data file's date line ("" =
    // today) and the library's progress lines (the hidden progress box).
    std::string workFolder;
    std::string dataRoot; // where the combined report goes by default
    std::string netadjPath;
    std::string lsqDate;
    std::string lsqProgress;
    // The "Computations Warning" dialog (frmComputationsTolFailures): shows the text
    // and sets bAccepted, bAcceptAll and bResetCircle (and, on "Return to
    // Computations", bInteract and bDone) in run. Empty: the message routine asks.
    std::function<void(Computation&, const std::string& text, bool resetVisible, bool resetEnabled)>
        tolFailuresDialog;
    bool chkReduceMinor = false; // "Process Secondary Traverses"
    // The "Traverse Analysis" window: runs the traverse search (TravAnalysis) shown
    // modal over the computations window. Empty: the search runs without a window.
    std::function<void(Computation&)> traverseAnalysis;

private:
    vn::grid::Grid& raw_;
    vn::CompSettings& settings_;
    CompModuleState& module_;
    ScaleSource* geodesy_;
};

} // namespace vn::compute
