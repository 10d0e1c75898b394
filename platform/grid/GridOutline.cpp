// Outline items of the grid: relations, adding, removing, moving and sorting nodes,
// expanding and collapsing. The rules are written at the top of Grid.h.
#include "Grid.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vn::grid {

// Walks up to the nearest node row that can own this one: any node for a data row, one of a lower
// level for a node. With levels 1, 2, 2 the last row skips its equal and finds the 1. The result
// is -1 at the top level.
int GridOutlineView::parentRow(int row) const {
    const Grid& g = *grid_;
    const GridRow& item = *g.rows_[row];
    for (int r = row - 1; r >= g.fixedRows_; --r) {
        const GridRow& above = *g.rows_[r];
        if (above.subTotal && (!item.subTotal || above.level < item.level)) return r;
    }
    return -1;
}

// Gives the same answers as parentRow for all rows in one downward pass, instead of a walk up from
// each. Fixed rows keep -1.
std::vector<int> GridOutlineView::ParentRows() const {
    const Grid& g = *grid_;
    std::vector<int> parents(static_cast<std::size_t>(g.Rows()), -1);
    std::vector<int> openNodes; // node rows above, levels rising: each the nearest of a lower level
    for (int row = g.fixedRows_; row < g.Rows(); ++row) {
        const GridRow& item = *g.rows_[row];
        // A node closes the open nodes of its own level or deeper, as no later row can have them
        // as parent. After levels 1, 2, 3 a node of level 2 leaves only the 1 open. Data rows
        // close nothing.
        if (item.subTotal)
            while (!openNodes.empty() && g.rows_[openNodes.back()]->level >= item.level) openNodes.pop_back();
        parents[static_cast<std::size_t>(row)] = openNodes.empty() ? -1 : openNodes.back();
        if (item.subTotal) openNodes.push_back(row);
    }
    return parents;
}

// The end is exclusive: the first later node of the same or a lower level, or the row count. Data
// rows never end a subtree, and a data row's own subtree is just itself.
int GridOutlineView::NodeSubtreeEnd(int row) const {
    const Grid& g = *grid_;
    const GridRow& item = g.rowAt(row);
    if (!item.subTotal) return row + 1;
    int r = row + 1;
    while (r < g.Rows() && !(g.rows_[r]->subTotal && g.rows_[r]->level <= item.level)) ++r;
    return r;
}

// Returns -1 both for a row outside the outline and for a relation with no such row; an unknown
// relation throws.
int GridOutlineView::GetNodeRow(int row, int relation) const {
    const Grid& g = *grid_;
    if (!isOutlineItem(row)) return -1;
    // The parent is found only when the relation needs it: finding it walks up the
    // rows, so a walk over a node's many children, asking each for its next
    // sibling, would otherwise take time in the square of their number.
    std::optional<int> parentFound;
    auto parent = [&] {
        if (!parentFound) parentFound = parentRow(row);
        return *parentFound;
    };
    auto firstChildOf = [&](int node) {
        // node -1: the first top-level item
        int first = node < 0 ? g.fixedRows_ : node + 1;
        if (first >= g.Rows()) return -1;
        if (node >= 0 && !g.rows_[node]->subTotal) return -1;
        // The next row already lies outside the node's subtree, so the node has no children.
        if (node >= 0 && first >= NodeSubtreeEnd(node)) return -1;
        return first;
    };
    // The item after a sibling's subtree: a data row always shares the parent, a
    // node after a node of its own level does too, any other node only when it
    // lies deeper than the parent.
    auto nextSibling = [&](int item) {
        int next = NodeSubtreeEnd(item);
        if (next >= g.Rows()) return -1;
        const GridRow& after = *g.rows_[next];
        if (!after.subTotal || (g.rows_[item]->subTotal && after.level == g.rows_[item]->level)) return next;
        // Levels may skip: under a parent of level 1, a node of level 3 followed by one of level 2
        // are siblings, since 2 is still above 1. The cached parent is that of the row asked
        // about, so item must be one of its siblings.
        if (parent() >= 0 && after.level <= g.rows_[parent()]->level) return -1;
        return next;
    };
    auto lastSiblingFrom = [&](int item) {
        for (int next = nextSibling(item); next >= 0; next = nextSibling(next)) item = next;
        return item;
    };
    switch (relation) {
    case NodeRoot: {
        int root = row;
        for (int up = parent(); up >= 0; up = parentRow(up)) root = up;
        return root;
    }
    case NodeParent:
        return parent();
    case NodeFirstChild:
        return g.rows_[row]->subTotal ? firstChildOf(row) : -1;
    case NodeLastChild: {
        int first = g.rows_[row]->subTotal ? firstChildOf(row) : -1;
        if (first < 0) return -1;
        // Asked anew from the first child, because the sibling walk compares with the parent of
        // the row it was called for, which here must be this node.
        return GetNodeRow(first, NodeLastSibling);
    }
    case NodeFirstSibling:
        return firstChildOf(parent());
    case NodeLastSibling:
        return lastSiblingFrom(row);
    case NodeNextSibling:
        return nextSibling(row);
    case NodePreviousSibling: {
        int previous = -1;
        // Siblings are found only downwards, so this starts at the first one and stops on reaching
        // row; previous stays -1 if row is the first.
        for (int item = firstChildOf(parent()); item >= 0 && item < row; item = nextSibling(item))
            previous = item;
        return previous;
    }
    default:
        throw std::invalid_argument("node relation " + std::to_string(relation) + " is not known");
    }
}

// Counts direct children only, as each step jumps over a child's whole subtree.
int GridOutlineView::NodeChildren(int row) const {
    int count = 0;
    for (int child = GetNodeRow(row, NodeFirstChild); child >= 0; child = GetNodeRow(child, NodeNextSibling))
        ++count;
    return count;
}

// Works out the place and level first and inserts only then, so a refusal (-1) leaves the grid
// unchanged. Children are refused under a data row.
int GridOutline::AddNode(int row, int relation, std::string_view text, std::string key) {
    Grid& g = *grid_;
    if (!isOutlineItem(row))
        throw std::out_of_range("row " + std::to_string(row) + " is not an outline item");
    const GridRow& item = *g.rows_[row];
    int at = -1, level = 0, beside = -1;
    switch (relation) {
    case NodeFirstChild:
    case NodeLastChild:
        if (!item.subTotal) return -1;
        level = item.level + 1;
        at = relation == NodeFirstChild ? row + 1 : NodeSubtreeEnd(row);
        break;
    case NodeFirstSibling:
        beside = at = GetNodeRow(row, NodeFirstSibling);
        break;
    case NodeLastSibling:
        beside = GetNodeRow(row, NodeLastSibling);
        at = NodeSubtreeEnd(beside);
        break;
    case NodeNextSibling:
        beside = row, at = NodeSubtreeEnd(row);
        break;
    case NodePreviousSibling:
        beside = at = row;
        break;
    default:
        return -1;
    }
    if (beside >= 0) {
        int parent = parentRow(beside);
        // Beside a data row the new node goes one level below that row's parent: 3 under a parent
        // of level 2, or 1 at the top level.
        level = g.rows_[beside]->subTotal ? g.rows_[beside]->level
                                          : (parent >= 0 ? g.rows_[parent]->level + 1 : 1);
    }
    // A node row placed right above a data row would take that row as its child.
    if (at < g.Rows() && !g.rows_[at]->subTotal) return -1;
    g.AddItem("", at);
    GridRow& added = g.rows_.Mut(static_cast<std::size_t>(at));
    added.subTotal = true;
    added.level = static_cast<std::int16_t>(level);
    added.key = std::move(key);
    int outlineCol = g.Setting(GridSetting::OutlineCol);
    // Without a valid outline column there is no cell for the text, and it is dropped.
    if (outlineCol >= 0 && outlineCol < g.Cols()) g.SetTextMatrix(at, outlineCol, std::string(text));
    return at;
}

// Removes the row with its whole subtree; a data row goes alone.
void GridOutline::RemoveNode(int row) {
    Grid& g = *grid_;
    g.touchLayout();
    if (!isOutlineItem(row))
        throw std::out_of_range("row " + std::to_string(row) + " is not an outline item");
    g.rows_.Erase(static_cast<std::size_t>(row), static_cast<std::size_t>(NodeSubtreeEnd(row)));
    g.clampCursor();
}

// Both end and dest count rows as they stand before the move. Moving [2, 4) to 7 lifts rows 4 to 6
// to 2 to 4 and puts the block at 5 and 6. A dest from first to end means the block is already in
// place.
void GridOutline::moveBlock(int first, int end, int dest) {
    Grid& g = *grid_;
    g.touchLayout();
    // Moves rows [first, end) so that they start before the row now at dest.
    if (dest >= first && dest <= end) return;
    const auto at = [](int row) { return static_cast<std::size_t>(row); };
    if (dest < first)
        g.rows_.Rotate(at(dest), at(first), at(end));
    else
        g.rows_.Rotate(at(first), at(end), at(dest));
}

void GridOutline::MoveNode(int row, int moveCode, int targetRow) {
    Grid& g = *grid_;
    g.touchLayout();
    if (!isOutlineItem(row))
        throw std::out_of_range("row " + std::to_string(row) + " is not an outline item");
    // Taken before any level changes, since shifting the block's levels would make a later search
    // stop at a different row.
    int end = NodeSubtreeEnd(row);
    switch (moveCode) {
    case NodeMoveUp: {
        int previous = GetNodeRow(row, NodePreviousSibling);
        if (previous >= 0) moveBlock(row, end, previous);
        return;
    }
    case NodeMoveDown: {
        int next = GetNodeRow(row, NodeNextSibling);
        // The block goes past the next sibling's whole subtree, not just its row.
        if (next >= 0) moveBlock(row, end, NodeSubtreeEnd(next));
        return;
    }
    case NodeMoveFirst:
        moveBlock(row, end, GetNodeRow(row, NodeFirstSibling));
        return;
    case NodeMoveLast:
        moveBlock(row, end, NodeSubtreeEnd(GetNodeRow(row, NodeLastSibling)));
        return;
    case NodeMoveChildOf: {
        if (!isOutlineItem(targetRow) || !g.rows_[targetRow]->subTotal)
            throw std::invalid_argument("row " + std::to_string(targetRow) + " is not a node to move into");
        // The target may be neither the row itself nor anything below it.
        if (targetRow >= row && targetRow < end)
            throw std::invalid_argument("a node cannot move into its own subtree");
        if (g.rows_[row]->subTotal) {
            // One shift for all nodes of the block keeps their relative depth: a block with levels
            // 1 and 2 moved into a node of level 2 shifts by 2, to 3 and 4.
            int shift = g.rows_[targetRow]->level + 1 - g.rows_[row]->level;
            for (int r = row; r < end; ++r)
                if (g.rows_[r]->subTotal && shift != 0) {
                    GridRow& moved = g.rows_.Mut(static_cast<std::size_t>(r));
                    moved.level = static_cast<std::int16_t>(moved.level + shift);
                }
            // The target's end is read after the shift, so a block that stood right after its
            // subtree now counts as inside it and stays where it is.
            moveBlock(row, end, NodeSubtreeEnd(targetRow));
        } else {
            // A data row must sit before the target's child nodes to belong to it.
            int at = targetRow + 1;
            while (at < g.Rows() && !g.rows_[at]->subTotal) ++at;
            moveBlock(row, end, at);
        }
        return;
    }
    default:
        throw std::invalid_argument("node move code " + std::to_string(moveCode) + " is not known");
    }
}

void GridOutline::SetExpanded(int row, bool expanded) {
    Grid& g = *grid_;
    if (!isOutlineItem(row))
        throw std::out_of_range("row " + std::to_string(row) + " is not an outline item");
    g.touchLayout();
    // Only nodes can be collapsed; on a data row the flag is cleared whatever was asked.
    const bool collapsed = !expanded && g.rows_[row]->subTotal;
    if (g.rows_[row]->collapsed != collapsed)
        g.rows_.Mut(static_cast<std::size_t>(row)).collapsed = collapsed;
}

void GridOutline::CollapseToLevel(int level) {
    Grid& g = *grid_;
    g.touchLayout();
    for (int r = g.fixedRows_; r < g.Rows(); ++r) {
        const GridRow& row = *g.rows_[r];
        // Level 2 collapses nodes of level 2 and deeper and expands those of level 1; a negative
        // level expands every node.
        const bool collapsed = level >= 0 && row.level >= level;
        if (row.subTotal && row.collapsed != collapsed)
            g.rows_.Mut(static_cast<std::size_t>(r)).collapsed = collapsed;
    }
}

// A collapsed node stays visible itself and hides what is below it. All ancestors are checked,
// because an expanded parent may sit inside a collapsed one.
bool GridOutlineView::RowIsVisible(int row) const {
    const Grid& g = *grid_;
    if (g.rowAt(row).hidden) return false;
    if (!isOutlineItem(row)) return true;
    for (int up = parentRow(row); up >= 0; up = parentRow(up))
        if (g.rows_[up]->collapsed) return false;
    return true;
}

// Remembers the row's id, not just its number, so the node still finds its row after others are
// added, removed or moved. The grid is held by pointer and must outlive the node.
GridNode::GridNode(Grid& grid, int row) : grid_(&grid), id_(grid.RowAt(row).id), rowHint_(row) {}

// The last known row serves as a hint for the search and is renewed on each success. Throws once
// the row is gone.
int GridNode::Row() const {
    int row = grid_->RowOfId(id_, rowHint_);
    if (row < 0) throw std::out_of_range("the node's row has been removed");
    rowHint_ = row;
    return row;
}

std::string GridNode::Text() const {
    int col = grid_->Setting(GridSetting::OutlineCol);
    return col >= 0 && col < grid_->Cols() ? grid_->TextMatrix(Row(), col) : std::string();
}

std::optional<GridNode> GridNode::GetNode(int relation) const {
    int row = grid_->Outline().GetNodeRow(Row(), relation);
    if (row < 0) return std::nullopt;
    return GridNode(*grid_, row);
}

// Inserting above this node shifts its row; the next call of Row finds it again by id.
std::optional<GridNode> GridNode::AddNode(int relation, std::string_view text, std::string key) {
    int row = grid_->Outline().AddNode(Row(), relation, text, std::move(key));
    if (row < 0) return std::nullopt;
    return GridNode(*grid_, row);
}

// Only the target's row number is passed on, so the target must belong to the same grid. It
// matters for NodeMoveChildOf alone.
void GridNode::Move(int moveCode, const GridNode* target) {
    grid_->Outline().MoveNode(Row(), moveCode, target ? target->Row() : -1);
}

std::optional<GridNode> GridOutline::GetNode(int row) {
    if (!isOutlineItem(row)) return std::nullopt;
    return GridNode(*grid_, row);
}

} // namespace vn::grid
