/*
 * Small helpers through which the computation reads and writes grid cells, walks outline trees,
 * handles angles and sizes columns. They keep no state: whatever they set lives in the grid passed
 * in. Some work in pairs that rely on the same convention, such as the tick values and the italic
 * row, so both sides must change together. The prefetch helpers only warm the processor cache and
 * do not affect results.
 */
#include "TableCells.h"

#include "Computation.h"

#include "core/ProgressSteps.h"
#include "core/QivAngles.h"
#include "core/VbNumber.h"

#include <algorithm>
#include <cmath>

namespace vn::compute {

using vn::grid::CellSetting;
using vn::grid::Grid;
using vn::grid::GridValue;

bool IsTicked(const Grid& grid, int row, int col) {
    const vn::grid::CellProps* props = grid.CellPropsAt(row, col); // none: not ticked
    return props && props->checked == 1;
}

void SetTicked(Grid& grid, int row, bool ticked, int col) {
    // Unticked is stored as 2, not 0; IsTicked takes 1 alone as ticked.
    grid.SetCell(CellSetting::Checked, row, col, row, col, GridValue(int{ticked ? 1 : 2}));
}

void SetRowItalic(Grid& grid, int row, bool italic) {
    grid.SetCell(CellSetting::FontItalic, row, 0, row, grid.Cols() - 1, GridValue(italic));
}

// Column 0 stands for the whole row, which holds as long as italics are set through SetRowItalic.
bool IsRowItalic(const Grid& grid, int row) {
    return grid.Cell(CellSetting::FontItalic, row, 0).AsBoolean();
}

void SetForeColour(Grid& grid, int row, int col, std::int32_t colour) {
    // A cell without properties already shows the default colour.
    if (colour == kDefaultColour && grid.CellPropsAt(row, col) == nullptr) return;
    grid.SetCell(CellSetting::ForeColor, row, col, row, col, GridValue(int{colour}));
}

std::int32_t ForeColour(const Grid& grid, int row, int col) {
    return static_cast<std::int32_t>(grid.Cell(CellSetting::ForeColor, row, col).AsInteger());
}

// The sign of value is ignored, and the small margin absorbs rounding: 0.1 + 0.2 against a
// tolerance of 0.3 does not exceed it.
bool Exceeds(double value, double tolerance) {
    return std::abs(value) - tolerance > 1e-9;
}

void MarkTolerance(Grid& grid, int row, int col, double value, double tolerance) {
    // The colour is written in both cases, so a value back within tolerance loses its earlier
    // mark.
    SetForeColour(grid, row, col, Exceeds(value, tolerance) ? 255 : 0);
}

void SetRowBackColour(Grid& grid, int row, std::int32_t colour) {
    // Starts at column 1, so column 0 keeps its own colour; read the row's colour back from column
    // 1 or later.
    grid.SetCell(CellSetting::BackColor, row, 1, row, grid.Cols() - 1, GridValue(int{colour}));
}

std::int32_t BackColour(const Grid& grid, int row, int col) {
    return static_cast<std::int32_t>(grid.Cell(CellSetting::BackColor, row, col).AsInteger());
}

void SetBold(Grid& grid, int row, int col, bool bold) {
    grid.SetCell(CellSetting::FontBold, row, col, row, col, GridValue(bold));
}

std::string Num(double value) {
    return vb::NumberText(value);
}

double CellNumber(const Grid& grid, int row, int col) {
    return vb::Val(grid.TextView(row, col));
}

// A row outside the grid, such as a negative one, means append. The returned index is where the
// row really stands; an insertion in the middle shifts the rows below, so indices held for them go
// stale.
int InsertRow(Grid& grid, int row) {
    if (row < 0 || row >= grid.Rows()) {
        grid.AddItem("");
        return grid.Rows() - 1;
    }
    grid.AddItem("", row);
    return row;
}

void MakeNode(Grid& grid, int row, int level) {
    grid.Outline().SetIsSubTotal(row, true);
    grid.Outline().SetLevel(row, level);
}

// Plain rows count as top rows only ahead of the first node of level 1 or less; after it they
// belong to a node. Plain, level 1 node, plain, level 2 node, level 1 node yields the first,
// second and fifth.
std::vector<int> TopRows(const Grid& grid) {
    std::vector<int> rows;
    bool seenNode = false;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        if (!grid.Outline().IsSubTotal(r)) {
            if (!seenNode) rows.push_back(r);
        } else if (grid.Outline().Level(r) <= 1) {
            rows.push_back(r);
            seenNode = true;
        }
    }
    return rows;
}

std::vector<int> ChildRows(const Grid& grid, int row) {
    std::vector<int> rows;
    if (!grid.Outline().IsSubTotal(row)) return rows;
    int end = grid.Outline().NodeSubtreeEnd(row), level = grid.Outline().Level(row);
    // Steps over the subtree of each deeper node, so only direct children are listed. For a node
    // at row 3 ending before 9, with a child node at 5 ending before 8, the result is 4, 5, 8.
    for (int r = row + 1; r < end;) {
        rows.push_back(r);
        r = grid.Outline().IsSubTotal(r) && grid.Outline().Level(r) > level ? grid.Outline().NodeSubtreeEnd(r)
                                                                            : r + 1;
    }
    return rows;
}

int FirstChildRow(const Grid& grid, int row) {
    return grid.Outline().IsSubTotal(row) && row + 1 < grid.Outline().NodeSubtreeEnd(row) ? row + 1 : -1;
}

void PrefetchRows(const Grid& grid, int first, int end) {
    end = std::min(end, grid.Rows());
    for (int r = std::max(first, 0); r < end; ++r) __builtin_prefetch(&grid.RowAt(r));
}

// Reads the row records itself to find their cells, so it gains most when PrefetchRows has fetched
// those records earlier.
void PrefetchCells(const Grid& grid, int first, int end) {
    constexpr std::size_t kLine = 64;
    end = std::min(end, grid.Rows());
    for (int r = std::max(first, 0); r < end; ++r) {
        const auto& cells = grid.RowAt(r).cells;
        const char* from = reinterpret_cast<const char*>(cells.data());
        const char* to = reinterpret_cast<const char*>(cells.data() + cells.size());
        for (const char* p = from; p < to; p += kLine) __builtin_prefetch(p);
    }
}

double Normalised(double radians) {
    return Qivutils::NormaliseAngle(radians);
}

// 350 degrees becomes -10, while exactly half a circle stays positive.
double SignedAngle(double radians) {
    double a = Normalised(radians);
    return a > Qivutils::kPi ? a - Qivutils::kTwoPi : a;
}

void FitColumnsToText(Grid& g, int first, int last) {
    if (last < 0) last = g.Cols() - 1;
    if (first < 0 || first > last) return;
    constexpr int kCharWidth = 7, kPadding = 6;
    std::vector<std::size_t> longest(static_cast<std::size_t>(last + 1), 0);
    constexpr int kAhead = 8; // rows loaded ahead: records, then cells
    for (int row = 0; row < g.Rows(); ++row) {
        vn::KeepWindowAlive();
        // Records are fetched 16 rows ahead and cells 8, so a record has had time to arrive before
        // its cell pointer is needed.
        PrefetchRows(g, row + 2 * kAhead, row + 2 * kAhead + 1);
        PrefetchCells(g, row + kAhead, row + kAhead + 1);
        // A row's cells reach no further than its last written one: the rest are empty.
        const std::vector<vn::grid::GridCell>& cells = g.RowAt(row).cells;
        const std::size_t end = std::min(cells.size(), longest.size());
        for (std::size_t col = static_cast<std::size_t>(first); col < end; ++col)
            longest[col] = std::max(longest[col], cells[col].text.size());
    }
    // Width follows the longest text by its size, not its drawn width: 10 characters give 10 * 7 +
    // 6 = 76, and an empty column keeps the padding of 6.
    for (int col = first; col <= last; ++col)
        g.Columns().SetWidth(col, static_cast<int>(longest[static_cast<std::size_t>(col)]) * kCharWidth +
                                      kPadding);
}

// A negative last does not mean the last column here, as it does in FitColumnsToText: the loop
// simply does not run.
void AutoSizeColumns(Grid& g, int first, int last) {
    for (int col = first; col <= last; ++col) {
        vn::KeepWindowAlive();
        g.Columns().AutoSize(col, col);
    }
}

} // namespace vn::compute
