/*
 * Shapes, fills, saves and reloads the four grids of the road editor. Shaping replaces a grid
 * whole with one that has only its headings, and data rows are then appended at the end. The
 * default vertical and template rows take their chainages from the first and last rows of gridHRZ,
 * so that grid must be filled before they are applied. Loading fills a separate set of grids and
 * hands it over at the end.
 */
#include "RoadGrids.h"

#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "platform/grid/GridFile.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace vn::roads {

namespace {

using vn::grid::Grid;

// Column 0 is 500 twips wide: 33 pixels at 15 twips a pixel.
constexpr int kSegWidth = 33;
constexpr int kNameWidth = 100; // 1500 twips
constexpr int kCellWidth = 85;  // room for a survey coordinate with three decimals

struct GridShape {
    std::vector<const char*> headings;
    const char* typeList; // combo list of column 1, or null
};

// The headings stand in the order of HrzColumn, and Shape makes one column for each heading.
// Moving one here without the enum would make cells be read from the wrong column.
const GridShape kHrzShape{
    {"Seg", "Type", "Start Chain", "Easting", "Northing", "StartBrg", "Radius/RL", "Origin", "Length"},
    "Straight|Arc|Transition|End"};
const GridShape kVrtShape{{"Seg", "Type", "Start Chain", "Level", "Gradient", "Radius", "b Value", "Length"},
                          "Straight|Arc|Parabolic|End"};
const GridShape kTmpShape{{"Seg", "Start Chn", "Left Template", "Right Template"}, nullptr};
const GridShape kTmpDefShape{{"Seg", "Feature", "Offset", "Elevation"}, nullptr};

void Shape(Grid& grid, const GridShape& shape) {
    Grid fresh(1, static_cast<int>(shape.headings.size()), 1, 1);
    for (int col = 0; col < fresh.Cols(); ++col) fresh.SetTextMatrix(0, col, shape.headings[col]);
    if (shape.typeList) fresh.Columns().SetComboList(1, shape.typeList);
    fresh.Columns().SetWidth(0, kSegWidth);
    for (int col = 1; col < fresh.Cols(); ++col) fresh.Columns().SetWidth(col, kCellWidth);
    grid.TakeContentsOf(std::move(fresh));
    grid.SetSetting(vn::grid::GridSetting::Editable, 1);
}

void ResetWithEmptyRow(Grid& grid, const GridShape& shape) {
    Shape(grid, shape);
    // The row has no Seg number and counts as a single data row, so applying the default vertical
    // or template rows later replaces it.
    AppendGridRow(grid, {""});
}

// Each offset and elevation is a step from the row above: BackKerb lies 2.000 + 0.001 + 1.000 =
// 3.001 from the centre line.
void ResetTemplateDefinition(Grid& grid) {
    Shape(grid, kTmpDefShape);
    AppendGridRow(grid, {"1", "BottomKerb", "2.000", "-0.010"});
    AppendGridRow(grid, {"2", "TopKerb", "0.001", "0.010"});
    AppendGridRow(grid, {"3", "BackKerb", "1.000", "0.00"});
    AppendGridRow(grid, {"4", "Batter", "10.000", "10.00"});
}

struct GridFile {
    Grid RoadGrids::*grid;
    const char* name;
};
constexpr GridFile kGridFiles[] = {{&RoadGrids::gridHRZ, "HRZ.GRD"},
                                   {&RoadGrids::gridVRT, "VRT.GRD"},
                                   {&RoadGrids::gridTMP, "TMP.GRD"},
                                   {&RoadGrids::gridTMPdef, "TMPDEF.GRD"}};

std::string InFolder(const std::string& folder, const char* name) {
    return folder + "/" + name;
}

// The start chainages of the first and last data rows when exactly two data rows stand.
void SetEndChainages(Grid& grid, int col, double first, double last) {
    grid.SetTextMatrix(1, col, Fixed3(first));
    grid.SetTextMatrix(2, col, Fixed3(last));
}

} // namespace

RoadGrids::RoadGrids() {
    ResetGrids(*this);
}

void ResetGrids(RoadGrids& grids) {
    ResetWithEmptyRow(grids.gridHRZ, kHrzShape);
    ResetWithEmptyRow(grids.gridVRT, kVrtShape);
    ResetWithEmptyRow(grids.gridTMP, kTmpShape);
    grids.gridTMP.Columns().SetWidth(kTmpLeft, kNameWidth);
    grids.gridTMP.Columns().SetWidth(kTmpRight, kNameWidth);
    ResetTemplateDefinition(grids.gridTMPdef);
}

void SaveGridFiles(const RoadGrids& grids, const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const GridFile& file : kGridFiles) (grids.*file.grid).SaveGrid(InFolder(folder, file.name));
}

// Every file is read before any grid changes: a bad one leaves all four as they were.
void LoadGridFiles(RoadGrids& grids, const std::string& folder) {
    // These grids start out fresh, so a file skipped below for having no length yields headings
    // and default rows, not what the editor held before.
    RoadGrids loaded;
    for (const GridFile& file : kGridFiles) {
        const std::string path = InFolder(folder, file.name);
        if (Qivutils::GetFileLen(path) > 0) (loaded.*file.grid).LoadGrid(path);
    }
    for (const GridFile& file : kGridFiles) (grids.*file.grid).TakeContentsOf(std::move(loaded.*file.grid));
}

// The horizontal file answers for the whole folder: one that holds only VRT.GRD gives false.
bool HasGridFiles(const std::string& folder) {
    return Qivutils::GetFileLen(InFolder(folder, "HRZ.GRD")) > 0;
}

double CellValue(const Grid& grid, int row, int col) {
    return vb::Val(grid.TextView(row, col));
}

std::string Fixed3(double value) {
    return vb::FormatFixed(value, 3);
}

int AppendGridRow(Grid& grid, std::initializer_list<std::string> cells) {
    const int row = grid.Rows();
    grid.SetRows(row + 1);
    int col = 0;
    for (const std::string& text : cells) grid.SetTextMatrix(row, col++, text);
    return row;
}

double FirstStartChain(const Grid& gridHRZ) {
    return gridHRZ.Rows() > 1 ? CellValue(gridHRZ, 1, kHrzStartChain) : 0.0;
}

double LastStartChain(const Grid& gridHRZ) {
    return gridHRZ.Rows() > 1 ? CellValue(gridHRZ, gridHRZ.Rows() - 1, kHrzStartChain) : 0.0;
}

void ApplyDefaultVerticalRows(RoadGrids& grids) {
    const double s = FirstStartChain(grids.gridHRZ), e = LastStartChain(grids.gridHRZ);
    Grid& vrt = grids.gridVRT;
    // The count includes the headings, so 2 means one data row, which is dropped whatever it
    // holds. With S = 0 and E = 350.5 the new rows start at 0.000 and 350.500. Two data rows keep
    // their types and levels and get new chainages only.
    if (vrt.Rows() <= 2) {
        vrt.SetRows(1);
        const std::string level = Fixed3(kDefaultLevel);
        AppendGridRow(vrt, {"1", "Straight", Fixed3(s), level, "0"});
        AppendGridRow(vrt, {"2", "End", Fixed3(e), level, "0"});
    } else if (vrt.Rows() == 3) {
        SetEndChainages(vrt, kVrtStartChain, s, e);
    }
}

void ApplyDefaultTemplateRows(RoadGrids& grids) {
    const double s = FirstStartChain(grids.gridHRZ), e = LastStartChain(grids.gridHRZ);
    Grid& tmp = grids.gridTMP;
    if (tmp.Rows() <= 2) {
        tmp.SetRows(1);
        AppendGridRow(tmp, {"1", Fixed3(s), kDefaultTemplate, kDefaultTemplate});
        AppendGridRow(tmp, {"2", Fixed3(e), kDefaultTemplate, kDefaultTemplate});
    } else if (tmp.Rows() == 3) {
        SetEndChainages(tmp, kTmpStartChn, s, e);
    }
}

double NextChainage(const Grid& gridHRZ, double c, double interval) {
    // This is the multiple after c, even when c is one itself: with an interval of 20, 105 gives
    // 120 and 120 gives 140. The interval must be above 0.
    double next = interval * std::floor(c / interval) + interval;
    for (int row = 1; row < gridHRZ.Rows(); ++row) {
        const double start = CellValue(gridHRZ, row, kHrzStartChain);
        // The first start beyond c ends the search, which relies on start chainages rising down
        // the rows. With c = 105, an element starting at 112.5 comes before 120 and is returned.
        if (start > c) return std::min(next, start);
    }
    return next;
}

} // namespace vn::roads
