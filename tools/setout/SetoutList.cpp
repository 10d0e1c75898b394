/*
 * Keeps the setting-out points as text rows under one header row, and works out order, groups and
 * walking distance from those cells. Positions are read back from the cell text, so distances rest
 * on the formatted coordinates. Sorting and chaining each work out a new order of rows and leave
 * the moving to applyOrder. Groups exist only as outline levels on row positions, so GroupGrid
 * must run before SortByNextClosest if each feature is to be chained by itself.
 */
#include "SetoutList.h"

#include "core/NoLevel.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "survey/frmGridsRawRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace vn::setout {

namespace {

constexpr const char* kHeaders[kSetoutColumns] = {"Feature ", "ID", "E", "N", "Z", "Code"};
constexpr int kWidths[kSetoutColumns] = {990, 960, 960, 960, 960, 1680};

// The whole text must be used up, so "12a" and an empty cell are not numbers. The copy supplies
// the closing null that strtod needs and a view may lack.
bool IsNumberText(std::string_view text) {
    if (text.empty()) return false;
    char* end = nullptr;
    const std::string copy(text);
    std::strtod(copy.c_str(), &end);
    return end && *end == '\0';
}

// The generic sort's order: numbers by value before other text, text by its letters.
bool GenericLess(std::string_view a, std::string_view b) {
    // Ascending gives "9", "10", "A1": by letters alone "10" would come before "9". Empty cells
    // count as text and follow the numbers.
    const bool na = IsNumberText(a), nb = IsNumberText(b);
    if (na && nb) return vb::Val(a) < vb::Val(b);
    if (na != nb) return na;
    return a < b;
}

} // namespace

SetoutList::SetoutList() : grid(1, kSetoutColumns, 1, 0) {
    for (int c = 0; c < kSetoutColumns; ++c) {
        grid.SetTextMatrix(0, c, kHeaders[c]);
        grid.Columns().SetWidth(c, kWidths[c]);
    }
}

void SetoutList::Clear() {
    grid.SetRows(1);
    // No column has the number -1, so the next sort starts ascending whichever column is picked.
    lastSortCol_ = -1;
    grouped_ = false;
}

void SetoutList::AddSurveyRow(const std::string& code, const std::string& id, double e, double n, double z) {
    const int row = grid.Rows();
    grid.SetRows(row + 1);
    // A shot without a level keeps its level cell empty: the files written from
    // the list write it as missing, never as the survey's mark -999.
    const std::string level = vn::IsSurveyNoLevel(z) ? std::string() : Qivutils::Format3DP(z);
    // The code fills both the feature column and the code column.
    const std::string cells[kSetoutColumns] = {code,  id,  Qivutils::Format3DP(e), Qivutils::Format3DP(n),
                                               level, code};
    for (int c = 0; c < kSetoutColumns; ++c) grid.SetTextMatrix(row, c, cells[c]);
}

PlanPoint SetoutList::Position(int row) const {
    return {vb::Val(grid.TextView(row, ColE)), vb::Val(grid.TextView(row, ColN))};
}

// Sums the plan legs between neighbouring rows, starting at row 2 because a leg needs a row before
// it. Points (0,0), (3,4), (3,10) give 5 + 6 = 11; one point or none gives 0.
double SetoutList::CalcRoute() const {
    double total = 0;
    for (int r = 2; r < grid.Rows(); ++r) {
        const PlanPoint a = Position(r - 1), b = Position(r);
        total += std::hypot(b.e - a.e, b.n - a.n);
    }
    return total;
}

std::string SetoutList::WalkText(double length) {
    return Qivutils::FormatDecimals(length, 0) + "m";
}

std::vector<PlanPoint> SetoutList::Route() const {
    std::vector<PlanPoint> route;
    if (DataRows() < 2) return route;
    for (int r = 1; r < grid.Rows(); ++r) route.push_back(Position(r));
    return route;
}

// order[k] is the old offset from first of the row that goes to place k, and must name each offset
// once or rows are lost. With first 1 and order {2,0,1}, row 3 moves to row 1, row 1 to row 2 and
// row 2 to row 3. All texts are copied out before any is written, as the places overlap.
void SetoutList::applyOrder(int first, const std::vector<int>& order) {
    // Cell texts move; outline levels stay with the row positions.
    std::vector<std::array<std::string, kSetoutColumns>> cells(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        for (int c = 0; c < kSetoutColumns; ++c) cells[k][c] = grid.TextMatrix(first + order[k], c);
    for (size_t k = 0; k < order.size(); ++k)
        for (int c = 0; c < kSetoutColumns; ++c)
            grid.SetTextMatrix(first + static_cast<int>(k), c, cells[k][c]);
}

void SetoutList::sortRows(int col, int order) {
    std::vector<int> rows(DataRows());
    std::iota(rows.begin(), rows.end(), 0);
    // Descending swaps the arguments instead of reversing the result, so equal rows keep their
    // order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const std::string_view ta = grid.TextView(a + 1, col), tb = grid.TextView(b + 1, col);
        return order == kSortDescending ? GenericLess(tb, ta) : GenericLess(ta, tb);
    });
    applyOrder(1, rows);
}

// The same column again turns ascending into descending and back; another column starts ascending.
void SetoutList::SortByColumn(int col) {
    const int order =
        (col == lastSortCol_ && sortOrder_ == kSortAscending) ? kSortDescending : kSortAscending;
    sortRows(col, order);
    sortOrder_ = order;
    lastSortCol_ = col;
}

void SetoutList::GroupGrid() {
    // Sorting brings equal features together, which the comparison with the row above relies on.
    // Features A, A, B get levels 1, 2, 1.
    sortRows(ColFeature, kSortAscending);
    for (int r = 1; r < grid.Rows(); ++r) {
        const bool sameAsAbove = grid.TextView(r, ColFeature) == grid.TextView(r - 1, ColFeature);
        grid.Outline().SetLevel(r, sameAsAbove ? 2 : 1);
        grid.Outline().SetIsSubTotal(r, true);
    }
    grouped_ = true;
}

// Clears the outline only; the rows stay in the order they have.
void SetoutList::unGroupGrid() {
    for (int r = 1; r < grid.Rows(); ++r) {
        grid.Outline().SetIsCollapsed(r, false);
        grid.Outline().SetLevel(r, 0);
        grid.Outline().SetIsSubTotal(r, false);
    }
    grouped_ = false;
}

// Counts the group heads down to the row: with levels 1, 2, 1, row 3 is in group 2. An ungrouped
// row gives 0.
int SetoutList::GetParentNumber(int row) const {
    if (grid.Outline().Level(row) == 0) return 0;
    int heads = 0;
    for (int r = 1; r <= row; ++r)
        if (grid.Outline().Level(r) == 1) ++heads;
    return heads;
}

void SetoutList::SortByNextClosest() {
    // Each run of rows with one group number is chained within itself.
    std::vector<int> group(grid.Rows(), 0);
    // Levels 1, 2, 1 number the rows 1, 1, 2, so rows 1 and 2 are chained together and row 3
    // alone. Without grouping every row has number 0 and the whole list is one run.
    for (int r = 1, heads = 0; r < grid.Rows(); ++r) {
        if (grid.Outline().Level(r) == 1) ++heads;
        group[r] = grid.Outline().Level(r) == 0 ? 0 : heads;
    }
    for (int first = 1; first < grid.Rows();) {
        int end = first + 1;
        while (end < grid.Rows() && group[end] == group[first]) ++end;
        std::vector<PlanPoint> points;
        for (int r = first; r < end; ++r) points.push_back(Position(r));
        applyOrder(first, NearestNextOrder(points));
        first = end;
    }
}

void SetoutList::DeleteRows() {
    if (grid.Selection().SelectedRows() > 1) {
        // r moves on only when the row stays, because after a removal the next row has taken its
        // place.
        for (int r = 1; r < grid.Rows();) {
            if (grid.Selection().IsSelected(r))
                grid.RemoveItem(r);
            else
                ++r;
        }
    } else if (grid.Selection().Row() >= 1 && grid.Selection().Row() < grid.Rows()) {
        // With at most one row selected the current row goes; the bounds keep the header row from
        // being removed.
        grid.RemoveItem(grid.Selection().Row());
    }
}

} // namespace vn::setout
