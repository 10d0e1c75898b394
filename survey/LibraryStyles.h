#pragma once
// The tables kept as text in the feature library: the materials, line-style and
// text-style tables of "Global Settings" and each feature's visualisation table.
//
// Table text: rows separated by CR (character 13), cells by tab. A style table
// always ends with one empty row (where the editor takes a new entry) whose cells
// are stored too, so n CRs read back as n entries and the empty row. A
// visualisation table has no empty row; no items is the empty text. Short rows
// read their missing cells as "".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid/Grid.h"

namespace LibraryStyles {

inline constexpr int kMaterialColumns = 6;
inline constexpr int kLineStyleColumns = 4;
inline constexpr int kTextStyleColumns = 5;
inline constexpr int kVisColumns = 8;

// The default tables, each entry followed by a CR.
const std::string& DefaultMaterials();
const std::string& DefaultLineStyles();
const std::string& DefaultTextStyles();
// The values a new entry takes in columns 1 onwards.
inline constexpr std::string_view kNewMaterial = "1,GRATE,3,LINE";
inline constexpr std::string_view kNewLineStyle = "0,0,1";
inline constexpr std::string_view kNewTextStyle = "Arial,2,-1,1";

using Table = std::vector<std::vector<std::string>>;
// Rows at CR, cells at tab (the empty text gives one empty row).
Table SplitTable(std::string_view text);
std::string JoinTable(const Table& table);
// The cell of a table row, "" past its end; setting one pads the row.
const std::string& CellOf(const std::vector<std::string>& row, int col);
void SetCellOf(std::vector<std::string>& row, int col, std::string value);

// An editor grid: a header row and the rows of the text, from row 1.
void FillGrid(vn::grid::Grid& grid, std::string_view text);
// Rows 1 to the last, all columns, as text; "" when there is no row below the header.
std::string GridText(const vn::grid::Grid& grid);
// The visualisation grid: a header row and one row per item (none for "").
void FillVisGrid(vn::grid::Grid& grid, std::string_view text);

// A palette colour index as a grid cell's colour (red in the low byte).
std::int32_t CellColourOf(int index);

// Visualisation item kinds (column 0).
inline constexpr std::string_view kSymbolItem = "+";
inline constexpr std::string_view kLineItem = "/";
inline constexpr std::string_view kTextItem = "T";
inline constexpr std::string_view kHatchItem = "#";

// Fields of the override list (hidden column 6 of the first item), in order.
enum OverrideField : int {
    OverrideFeatureLayer = 0,
    OverrideFeatureTextLayer = 1,
    OverrideLevelTextLayer = 2,
    OverrideFluffLayer = 3,
    OverrideVRMLModel = 4,
    OverrideMXName = 5,
    OverrideSymbolLayer = 6,
    OverrideFieldCount = 7,
};
inline constexpr int kOverrideColumn = 6;
// The comma fields of an override list, always OverrideFieldCount of them ("" when missing).
std::vector<std::string> SplitOverrides(std::string_view list);

} // namespace LibraryStyles
