#pragma once
// Edge edits of a stored model: swapping a picked edge for the other diagonal (by
// forcing that diagonal as a breakline, stored as a link between its points) and
// removing a breakline from a picked edge (the empty-circle condition restored round
// it). The stored triangles are edited through a mesh loaded from them, and written
// back under their own numbers.
#include <cstdint>

namespace TESSELLib {

struct ModelState;

enum class EdgeEditResult {
    kDone,             // edited, or nothing to do
    kIllegalPick,      // no edge at the point, or one with a frame point at an end
    kLinkSearchFailed, // an excluded point met while finding the edge's link
    kFlipFailed,
    kRemoveFailed,
};

// Picks the edge of the open model nearest (x, y) and flips it, or, when it is a
// breakline and `removeBreakline` answers yes, removes the breakline.
template <class Ask> EdgeEditResult EditEdgeAt(ModelState& m, double x, double y, Ask removeBreakline);

// The parts of EditEdgeAt, for the template above.
struct PickedEdge {
    int32_t triangle = 0;     // holding the edge
    int32_t from = 0, to = 0; // the edge's ends
    int32_t apex = 0;         // the triangle's vertex facing the edge
    int32_t neighbour = 0;    // across the edge; 0 none
    bool breakline = false;
};
EdgeEditResult PickEdge(ModelState& m, double x, double y, PickedEdge& edge);
EdgeEditResult FlipPickedEdge(ModelState& m, const PickedEdge& edge);
EdgeEditResult RemoveEditBreakline(ModelState& m, const PickedEdge& edge);

template <class Ask> EdgeEditResult EditEdgeAt(ModelState& m, double x, double y, Ask removeBreakline) {
    PickedEdge edge;
    EdgeEditResult picked = PickEdge(m, x, y, edge);
    if (picked != EdgeEditResult::kDone) return picked;
    if (!edge.breakline) return FlipPickedEdge(m, edge);
    return removeBreakline() ? RemoveEditBreakline(m, edge) : EdgeEditResult::kDone;
}

} // namespace TESSELLib
