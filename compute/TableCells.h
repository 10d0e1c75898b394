#pragma once
// Small cell helpers shared by the computations' tables: use boxes, italics, text
// colours, numbers as cell text, and the outline walk of the observation tables.
#include "platform/grid/Grid.h"

#include <string>
#include <string_view>
#include <vector>

namespace vn::compute {

bool IsTicked(const vn::grid::Grid& grid, int row, int col = 1);
void SetTicked(vn::grid::Grid& grid, int row, bool ticked, int col = 1);
void SetRowItalic(vn::grid::Grid& grid, int row, bool italic);
bool IsRowItalic(const vn::grid::Grid& grid, int row);
void SetForeColour(vn::grid::Grid& grid, int row, int col, std::int32_t colour);
std::int32_t ForeColour(const vn::grid::Grid& grid, int row, int col);
// Whether a value exceeds a tolerance: strictly greater by absolute value, beyond
// the rounding noise of the arithmetic (1e-9 of the unit), so that a range of
// exactly the tolerance computed from metres is not marked.
bool Exceeds(double value, double tolerance);
// Text colour red when the value exceeds the tolerance (strictly, by absolute value), else default.
void MarkTolerance(vn::grid::Grid& grid, int row, int col, double value, double tolerance);
void SetRowBackColour(vn::grid::Grid& grid, int row, std::int32_t colour); // column 1 to the last
std::int32_t BackColour(const vn::grid::Grid& grid, int row, int col);
void SetBold(vn::grid::Grid& grid, int row, int col, bool bold);

// Numbers as cell text: full precision, C locale.
std::string Num(double value);
// A cell read as a number: the leading-number rule, 0 when none.
double CellNumber(const vn::grid::Grid& grid, int row, int col);

// Appends a row at the end or inserts it at row; returns its index.
int InsertRow(vn::grid::Grid& grid, int row = -1);
// Marks a row as an outline node of the level.
void MakeNode(vn::grid::Grid& grid, int row, int level);

// Outline walk over the observation tables, each step local to the rows visited
// (the grid's own sibling look-up searches upwards for the parent, which is slow on
// tables of many top-level rows). Top-level rows are the node rows of level 1 and
// the data rows before the first of them; a node's children are the node rows one
// level below it and the data rows right under it.
std::vector<int> TopRows(const vn::grid::Grid& grid);
std::vector<int> ChildRows(const vn::grid::Grid& grid, int row);
int FirstChildRow(const vn::grid::Grid& grid, int row); // -1 when none

// Fits the columns first to last (-1: the last column) to their longest text, as
// Grid::Columns().AutoSize does (7 pixels a character and 6 of padding), reading
// the table row by row in one pass (AutoSize reads it column by column, which on a
// table of many thousand rows is slow) and giving the window its turn as it goes.
void FitColumnsToText(vn::grid::Grid& grid, int first = 0, int last = -1);
// Grid::Columns().AutoSize of the columns first to last, a column at a time with
// the window's turn between them (a column of a large raw grid is a pass over
// every row).
void AutoSizeColumns(vn::grid::Grid& grid, int first, int last);

// Asks the processor to load rows ahead of their use: PrefetchRows their records,
// PrefetchCells their cells (best once their records are loaded). A table's rows and
// cells lie apart in memory, and a pass over a large table meets each of them cold.
void PrefetchRows(const vn::grid::Grid& grid, int first, int end);
void PrefetchCells(const vn::grid::Grid& grid, int first, int end);

// Angle arithmetic of the tables.
double Normalised(double radians);  // into 0..2 pi
double SignedAngle(double radians); // into -pi..pi (via 0..2 pi)

} // namespace vn::compute
