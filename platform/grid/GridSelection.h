#pragma once
// The current cell and the selection of a grid: the current cell (Row, Col), the
// other corner of the selected range (RowSel, ColSel) and the rows marked
// selected. A grid hands these out through Selection(); they hold the grid, not a
// copy. Reading goes through GridSelectionView (a const grid gives only that);
// GridSelection adds the changes. Selecting is not a change of the grid's
// contents: it does not move the grid's change counts.
#include <cstdint>
#include <vector>

namespace vn::grid {

class Grid;

class GridSelectionView {
public:
    explicit GridSelectionView(const Grid& grid) : grid_(&grid) {}

    int Row() const;
    int Col() const;
    int RowSel() const;
    int ColSel() const;
    bool IsSelected(int row) const;
    int SelectedRows() const;
    int SelectedRow(int index) const; // the index-th selected row in row order
    // The selected rows in row order: what the selection holds is read, not
    // every row.
    std::vector<int> SelectedRowList() const;
    // Moves whenever a row is marked or unmarked (or rows move): a screen
    // that showed the marks at one count shows them still while it stays.
    std::uint64_t MarksCount() const;

private:
    const Grid* grid_;
};

class GridSelection : public GridSelectionView {
public:
    explicit GridSelection(Grid& grid) : GridSelectionView(grid), grid_(&grid) {}

    // The current row or column; the other corner follows it. -1 means none.
    void SetRow(int row);
    void SetCol(int col);
    void SetRowSel(int row);
    void SetColSel(int col);
    // Selects a range: current cell (row, col) and the other corner (rowSel, colSel);
    // a corner below 0 is the current cell's. In list-box mode the range's rows
    // become the selected rows.
    void Select(int row, int col, int rowSel = -1, int colSel = -1);
    void SetIsSelected(int row, bool selected);

private:
    Grid* grid_;
};

} // namespace vn::grid
