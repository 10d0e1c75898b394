#pragma once
// The outline of a grid: which rows are nodes, their levels, which nodes are
// collapsed, and the node operations (finding related items, adding, removing,
// moving and sorting nodes). The rules are written at the top of Grid.h. A grid
// hands these out through Outline(); they hold the grid, not a copy. Reading goes
// through GridOutlineView (a const grid gives only that); GridOutline adds the
// changes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vn::grid {

class Grid;
class GridNode;

class GridOutlineView {
public:
    explicit GridOutlineView(const Grid& grid) : grid_(&grid) {}

    int Level(int row) const;       // the row's outline level
    bool IsSubTotal(int row) const; // the node flag: the row is a node row
    bool IsCollapsed(int row) const;
    int GetNodeRow(int row, int relation) const; // -1 when there is no such item
    int NodeChildren(int row) const;
    int NodeSubtreeEnd(int row) const; // one past the last row of the subtree
    bool RowIsVisible(int row) const;  // not hidden, and no ancestor collapsed
    // The parent of every row (-1 for fixed and top-level rows), in one pass down
    // the grid: asking row by row walks up to each parent.
    std::vector<int> ParentRows() const;

protected:
    int parentRow(int row) const;
    bool isOutlineItem(int row) const;

private:
    const Grid* grid_;
};

class GridOutline : public GridOutlineView {
public:
    explicit GridOutline(Grid& grid) : GridOutlineView(grid), grid_(&grid) {}

    void SetLevel(int row, int level);
    void SetIsSubTotal(int row, bool node);
    void SetIsCollapsed(int row, bool collapsed);
    std::optional<GridNode> GetNode(int row);
    // Adds a node with text (in the outline column) and key at relation to the item
    // of row; returns its row, -1 when the relation cannot take a node there.
    int AddNode(int row, int relation, std::string_view text, std::string key);
    void RemoveNode(int row);
    void MoveNode(int row, int moveCode, int targetRow = -1);
    void SortNode(int row, int setting);
    void SetExpanded(int row, bool expanded);
    // Collapses the outline to a level: nodes below it expanded, the others collapsed
    // (a level below 0 expands every node).
    void CollapseToLevel(int level);

private:
    void moveBlock(int first, int end, int dest);
    Grid* grid_;
};

} // namespace vn::grid
