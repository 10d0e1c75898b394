/*
 * Carries out a node wrapper's outline operations: each reaches the inner node through node(),
 * which throws on an empty one, and each change leaves its mark on the grid's history.
 */
#include "OrlithNode.h"

#include "OrlithGrid.h"

#include <stdexcept>

const vn::grid::GridNode& OrlithNode::node() const {
    if (!node_) throw std::logic_error("the outline node is empty");
    return *node_;
}

vn::grid::GridNode& OrlithNode::mutableNode() {
    return const_cast<vn::grid::GridNode&>(node());
}

std::optional<OrlithNode> OrlithNode::getNode(int relation) const {
    auto related = node().GetNode(relation);
    if (!related) return std::nullopt;
    return OrlithNode(*grid_, std::move(related));
}

std::optional<OrlithNode> OrlithNode::AddNode(int relation, std::string_view text, const std::string& key) {
    // Read before the insertion, so that the undo row names this node's row as it was then.
    int row = Row();
    auto added = mutableNode().AddNode(relation, text, key);
    if (!added) return std::nullopt;
    // The location packs three parts: row 12, relation 3 and key K give "12,3,|K".
    grid_->History().AddUndoRow(UndoAddNode, "", std::string(text),
                                std::to_string(row) + "," + std::to_string(relation) + ",|" + key);
    return OrlithNode(*grid_, std::move(added));
}

void OrlithNode::RemoveNode() {
    // Set before the removal, so the mark stays even when the removal throws.
    grid_->History().SetCannotUndo(true);
    mutableNode().RemoveNode();
}

void OrlithNode::Move(int moveCode, const OrlithNode* target) {
    grid_->History().SetCannotUndo(true);
    mutableNode().Move(moveCode, target ? &target->node() : nullptr);
}

void OrlithNode::Sort(int setting) {
    mutableNode().Sort(setting);
    grid_->History().SetCannotUndo(true);
}
