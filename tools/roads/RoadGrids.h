#pragma once
// The road editor's four grids: the horizontal alignment (gridHRZ), the vertical
// alignment (gridVRT), the template usage (gridTMP) and the template being
// edited (gridTMPdef). Row 0 holds the headings, column 0 the row number "Seg";
// every other cell is text as the user typed it or a command wrote it. Fresh
// grids, the default vertical and template rows, and the grid files the road
// folder keeps them in ("HRZ.GRD", "VRT.GRD", "TMP.GRD", "TMPDEF.GRD").
#include "platform/grid/Grid.h"

#include <string>

namespace vn::roads {

// Columns of gridHRZ.
enum HrzColumn : int {
    kHrzSeg,
    kHrzType,
    kHrzStartChain,
    kHrzEasting,
    kHrzNorthing,
    kHrzStartBrg, // "045.30'15\"" degrees, minutes and seconds text
    kHrzRadius,   // arc radius (negative to the left) or a transition's RL
    kHrzOrigin,   // a transition's origin chainage
    kHrzLength,
    kHrzColumns
};

// Columns of gridVRT.
enum VrtColumn : int {
    kVrtSeg,
    kVrtType,
    kVrtStartChain,
    kVrtLevel,
    kVrtGradient, // per cent
    kVrtRadius,   // always positive here; the FRG writer signs crests
    kVrtBValue,
    kVrtLength,
    kVrtColumns
};

// Columns of gridTMP and gridTMPdef.
enum TmpColumn : int { kTmpSeg, kTmpStartChn, kTmpLeft, kTmpRight, kTmpColumns };
enum TmpDefColumn : int { kDefSeg, kDefFeature, kDefOffset, kDefElevation, kDefColumns };

inline constexpr const char* kDefaultTemplate = "TEMPLATE1";
inline constexpr double kDefaultLevel = 100.0;

struct RoadGrids {
    RoadGrids();
    vn::grid::Grid gridHRZ;
    vn::grid::Grid gridVRT;
    vn::grid::Grid gridTMP;
    vn::grid::Grid gridTMPdef;
};

// Every grid back to its headings and one empty data row; gridTMPdef gets the
// four default template rows instead.
void ResetGrids(RoadGrids& grids);
// The grid files of a road folder, saved whole (the folder is made first) and
// loaded whole. A load that fails throws vn::grid::GridFileError naming the file
// and changes no grid; a file that is missing or empty gives a fresh grid.
void SaveGridFiles(const RoadGrids& grids, const std::string& folder);
void LoadGridFiles(RoadGrids& grids, const std::string& folder);
// Whether the folder holds a non-empty "HRZ.GRD".
bool HasGridFiles(const std::string& folder);

// First and last start chainage of gridHRZ (S and E; empty text counts as 0).
double FirstStartChain(const vn::grid::Grid& gridHRZ);
double LastStartChain(const vn::grid::Grid& gridHRZ);
// The next chainage of a walk along the alignment: the next multiple of the
// interval, or the next element start when that comes first.
double NextChainage(const vn::grid::Grid& gridHRZ, double c, double interval);
// The default vertical rows: two rows, Straight at S and End at E, level 100 and
// gradient 0, when gridVRT has at most one data row; with exactly two data rows
// their start chainages become S and E. Rows beyond that are the user's.
void ApplyDefaultVerticalRows(RoadGrids& grids);
// The same for gridTMP, with "TEMPLATE1" on both sides.
void ApplyDefaultTemplateRows(RoadGrids& grids);

// A number read from a cell (the leading-number rule: empty text is 0).
double CellValue(const vn::grid::Grid& grid, int row, int col);
// Three decimals, as the editor writes chainages and levels.
std::string Fixed3(double value);
// Appends a data row of cells (the first the Seg text) and returns its row.
int AppendGridRow(vn::grid::Grid& grid, std::initializer_list<std::string> cells);

} // namespace vn::roads
