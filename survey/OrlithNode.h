#pragma once
// One outline node of an OrlithGrid: a light wrapper of the inner grid's node and
// the grid that owns it, through which the feature tree walks and reshapes the
// outline. Every call that returns a node makes a new wrapper, so compare nodes by
// Row or text. Adding a node is recorded for undo; moving, removing or sorting
// nodes is not and sets CannotUndo on the grid instead.
//
// The wrapper does not own its grid: the survey grids live as long as the program.
// A wrapper whose inner node is empty (getNode of a row that is no outline item)
// throws std::logic_error on any use but ParentGrid and FlexNode.
#include "platform/grid/Grid.h"

#include <optional>
#include <string>
#include <string_view>

class OrlithGrid;

class OrlithNode {
public:
    OrlithNode(OrlithGrid& parentGrid, std::optional<vn::grid::GridNode> node)
        : grid_(&parentGrid), node_(std::move(node)) {}

    OrlithGrid& ParentGrid() const { return *grid_; }
    const std::optional<vn::grid::GridNode>& FlexNode() const { return node_; }
    void SetFlexNode(std::optional<vn::grid::GridNode> node) { node_ = std::move(node); }

    int Row() const { return node().Row(); }
    std::int16_t level() const { return static_cast<std::int16_t>(node().Level()); }
    std::string text() const { return node().Text(); }
    int Children() const { return node().Children(); }
    bool Expanded() const { return node().Expanded(); }
    void SetExpanded(bool expanded) { mutableNode().SetExpanded(expanded); }

    // The related node, or nothing when there is none.
    std::optional<OrlithNode> getNode(int relation) const;
    // Adds a node at relation to this one and records it (code 47); nothing when the
    // inner grid gives no node, and then nothing is recorded.
    std::optional<OrlithNode> AddNode(int relation, std::string_view text, const std::string& key);
    void RemoveNode();
    void Move(int moveCode, const OrlithNode* target = nullptr);
    void Sort(int setting);

private:
    const vn::grid::GridNode& node() const;
    vn::grid::GridNode& mutableNode();

    OrlithGrid* grid_;
    std::optional<vn::grid::GridNode> node_;
};
