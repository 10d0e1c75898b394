#pragma once
// The setting-out list: the grid of the setting-out order window. Row 0 is the
// header, every further row one point: code, point id, easting, northing,
// height (three decimals) and the code again. The list is reordered by column
// sorts, the closest-next-point chain and code grouping, and measured as the
// plan length of the walk through it in list order.
#include "NearestNextOrder.h"
#include "platform/grid/Grid.h"

#include <string>
#include <vector>

namespace vn::setout {

enum SetoutColumn { ColFeature = 0, ColId = 1, ColE = 2, ColN = 3, ColZ = 4, ColCode = 5 };
inline constexpr int kSetoutColumns = 6;
inline constexpr int kSortAscending = 1;
inline constexpr int kSortDescending = 2;

class SetoutList {
public:
    SetoutList();

    vn::grid::Grid grid;

    // Back to the header row alone; the sort memory is forgotten.
    void Clear();
    // Appends a point; coordinates are written with three decimals, a level of
    // vn::kSurveyNoLevel (core/NoLevel.h, the survey's "no level") as none.
    void AddSurveyRow(const std::string& code, const std::string& id, double e, double n, double z);
    int DataRows() const { return grid.Rows() - 1; }
    PlanPoint Position(int row) const;

    // The plan length of the walk through the rows in list order.
    double CalcRoute() const;
    // The route length as the window shows it: whole metres and "m".
    static std::string WalkText(double length);
    // The route's vertices in list order; empty for fewer than two points.
    std::vector<PlanPoint> Route() const;

    // Sorts by a column: ascending, or descending when the same column was
    // sorted ascending last. Numbers by value, other text alphabetically.
    void SortByColumn(int col);
    int LastSortedColumn() const { return lastSortCol_; }
    int SortOrder() const { return sortOrder_; }

    // Code grouping: sorted by column 0, each row level 1 when its code differs
    // from the row above and 2 when the same; ungrouping puts every row back to
    // level 0 and keeps the order.
    void GroupGrid();
    void unGroupGrid();
    bool Grouped() const { return grouped_; }
    // 0 for an ungrouped row, else the count of group heads from row 1 to it.
    int GetParentNumber(int row) const;

    // The closest-next-point chain, within each group when grouped.
    void SortByNextClosest();

    // Removes the selected data rows (two or more selected), else the current
    // data row.
    void DeleteRows();

private:
    void sortRows(int col, int order);
    void applyOrder(int first, const std::vector<int>& order);

    int lastSortCol_ = -1;
    int sortOrder_ = kSortAscending;
    bool grouped_ = false;
};

} // namespace vn::setout
