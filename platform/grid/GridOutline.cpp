// Outline items of the grid: relations, adding, removing, moving and sorting nodes,
// expanding and collapsing. The rules are written at the top of Grid.h.
#include "Grid.h"

#include <algorithm>
#include <stdexcept>

namespace vn::grid {

int Grid::parentRow(int row) const {
    const GridRow& item = *rows_[row];
    for (int r = row - 1; r >= fixedRows_; --r) {
        const GridRow& above = *rows_[r];
        if (above.subTotal && (!item.subTotal || above.level < item.level)) return r;
    }
    return -1;
}

int Grid::NodeSubtreeEnd(int row) const {
    const GridRow& item = rowAt(row);
    if (!item.subTotal) return row + 1;
    int r = row + 1;
    while (r < Rows() && !(rows_[r]->subTotal && rows_[r]->level <= item.level)) ++r;
    return r;
}

namespace {

// Whether an item that starts right after a sibling's subtree shares its parent.
bool FollowsAsSibling(const GridRow& next, const GridRow* parent) {
    return !next.subTotal || parent == nullptr || next.level > parent->level;
}

} // namespace

int Grid::GetNodeRow(int row, int relation) const {
    if (!isOutlineItem(row)) return -1;
    int parent = parentRow(row);
    const GridRow* parentItem = parent >= 0 ? rows_[parent].get() : nullptr;
    auto firstChildOf = [&](int node) {
        // node -1: the first top-level item
        int first = node < 0 ? fixedRows_ : node + 1;
        if (first >= Rows()) return -1;
        if (node >= 0 && !rows_[node]->subTotal) return -1;
        if (node >= 0 && first >= NodeSubtreeEnd(node)) return -1;
        return first;
    };
    auto nextSibling = [&](int item) {
        int next = NodeSubtreeEnd(item);
        if (next >= Rows() || !FollowsAsSibling(*rows_[next], parentItem)) return -1;
        return next;
    };
    auto lastSiblingFrom = [&](int item) {
        for (int next = nextSibling(item); next >= 0; next = nextSibling(next)) item = next;
        return item;
    };
    switch (relation) {
    case NodeRoot: {
        int root = row;
        for (int up = parent; up >= 0; up = parentRow(up)) root = up;
        return root;
    }
    case NodeParent:
        return parent;
    case NodeFirstChild:
        return rows_[row]->subTotal ? firstChildOf(row) : -1;
    case NodeLastChild: {
        int first = rows_[row]->subTotal ? firstChildOf(row) : -1;
        if (first < 0) return -1;
        return GetNodeRow(first, NodeLastSibling);
    }
    case NodeFirstSibling:
        return firstChildOf(parent);
    case NodeLastSibling:
        return lastSiblingFrom(row);
    case NodeNextSibling:
        return nextSibling(row);
    case NodePreviousSibling: {
        int previous = -1;
        for (int item = firstChildOf(parent); item >= 0 && item < row; item = nextSibling(item))
            previous = item;
        return previous;
    }
    default:
        throw std::invalid_argument("node relation " + std::to_string(relation) + " is not known");
    }
}

int Grid::NodeChildren(int row) const {
    int count = 0;
    for (int child = GetNodeRow(row, NodeFirstChild); child >= 0; child = GetNodeRow(child, NodeNextSibling))
        ++count;
    return count;
}

int Grid::AddNode(int row, int relation, std::string_view text, std::string key) {
    if (!isOutlineItem(row))
        throw std::out_of_range("row " + std::to_string(row) + " is not an outline item");
    const GridRow& item = *rows_[row];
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
        level = rows_[beside]->subTotal ? rows_[beside]->level : (parent >= 0 ? rows_[parent]->level + 1 : 1);
    }
    // A node row placed right above a data row would take that row as its child.
    if (at < Rows() && !rows_[at]->subTotal) return -1;
    AddItem("", at);
    GridRow& added = *rows_[at];
    added.subTotal = true;
    added.level = static_cast<std::int16_t>(level);
    added.key = std::move(key);
    int outlineCol = Setting(GridSetting::OutlineCol);
    if (outlineCol >= 0 && outlineCol < Cols()) SetTextMatrix(at, outlineCol, std::string(text));
    return at;
}

void Grid::RemoveNode(int row) {
    touchLayout();
    if (!isOutlineItem(row))
        throw std::out_of_range("row " + std::to_string(row) + " is not an outline item");
    rows_.erase(rows_.begin() + row, rows_.begin() + NodeSubtreeEnd(row));
    clampCursor();
}

void Grid::moveBlock(int first, int end, int dest) {
    touchLayout();
    // Moves rows [first, end) so that they start before the row now at dest.
    if (dest >= first && dest <= end) return;
    if (dest < first)
        std::rotate(rows_.begin() + dest, rows_.begin() + first, rows_.begin() + end);
    else
        std::rotate(rows_.begin() + first, rows_.begin() + end, rows_.begin() + dest);
}

void Grid::MoveNode(int row, int moveCode, int targetRow) {
    touchLayout();
    if (!isOutlineItem(row))
        throw std::out_of_range("row " + std::to_string(row) + " is not an outline item");
    int end = NodeSubtreeEnd(row);
    switch (moveCode) {
    case NodeMoveUp: {
        int previous = GetNodeRow(row, NodePreviousSibling);
        if (previous >= 0) moveBlock(row, end, previous);
        return;
    }
    case NodeMoveDown: {
        int next = GetNodeRow(row, NodeNextSibling);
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
        if (!isOutlineItem(targetRow) || !rows_[targetRow]->subTotal)
            throw std::invalid_argument("row " + std::to_string(targetRow) + " is not a node to move into");
        if (targetRow >= row && targetRow < end)
            throw std::invalid_argument("a node cannot move into its own subtree");
        if (rows_[row]->subTotal) {
            int shift = rows_[targetRow]->level + 1 - rows_[row]->level;
            for (int r = row; r < end; ++r)
                if (rows_[r]->subTotal) rows_[r]->level = static_cast<std::int16_t>(rows_[r]->level + shift);
            moveBlock(row, end, NodeSubtreeEnd(targetRow));
        } else {
            // A data row must sit before the target's child nodes to belong to it.
            int at = targetRow + 1;
            while (at < Rows() && !rows_[at]->subTotal) ++at;
            moveBlock(row, end, at);
        }
        return;
    }
    default:
        throw std::invalid_argument("node move code " + std::to_string(moveCode) + " is not known");
    }
}

void Grid::SetExpanded(int row, bool expanded) {
    if (!isOutlineItem(row))
        throw std::out_of_range("row " + std::to_string(row) + " is not an outline item");
    touchLayout();
    rows_[row]->collapsed = !expanded && rows_[row]->subTotal;
}

void Grid::Outline(int level) {
    touchLayout();
    for (int r = fixedRows_; r < Rows(); ++r)
        if (rows_[r]->subTotal) rows_[r]->collapsed = level >= 0 && rows_[r]->level >= level;
}

bool Grid::RowIsVisible(int row) const {
    if (rowAt(row).hidden) return false;
    if (!isOutlineItem(row)) return true;
    for (int up = parentRow(row); up >= 0; up = parentRow(up))
        if (rows_[up]->collapsed) return false;
    return true;
}

GridNode::GridNode(Grid& grid, int row) : grid_(&grid), id_(grid.RowAt(row).id), rowHint_(row) {}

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
    int row = grid_->GetNodeRow(Row(), relation);
    if (row < 0) return std::nullopt;
    return GridNode(*grid_, row);
}

std::optional<GridNode> GridNode::AddNode(int relation, std::string_view text, std::string key) {
    int row = grid_->AddNode(Row(), relation, text, std::move(key));
    if (row < 0) return std::nullopt;
    return GridNode(*grid_, row);
}

void GridNode::Move(int moveCode, const GridNode* target) {
    grid_->MoveNode(Row(), moveCode, target ? target->Row() : -1);
}

std::optional<GridNode> Grid::GetNode(int row) {
    if (!isOutlineItem(row)) return std::nullopt;
    return GridNode(*this, row);
}

} // namespace vn::grid
