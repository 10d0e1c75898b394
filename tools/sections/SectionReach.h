#pragma once
// How far along the section line the surfaces reach: a section cut where the
// line (or, for cross sections, the width across it) lies over no surface
// shows nothing, so the chainage list runs only over the part of the line that
// comes near a surface. The work of a set of sections so follows the surfaces,
// not the length of the picked line: a pick a thousand kilometres away lists
// the chainages over the site and no more.
//
// The surfaces are taken by the plan boxes of their points, read from the
// model's point file: a line that meets a box may still miss the triangles,
// never the other way round.
#include "SectionSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace vn::sections {

struct PlanBox {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The plan box of the model's points ("<model>.BXY" beside the model file, in
// any letter case); none when the file cannot be read or holds no point.
std::optional<PlanBox> ModelPlanBox(const std::string& modelFile);

struct ChainageSpan {
    double from = 0, to = 0;
};

// The chainages along the polyline between which it comes within `widen` of
// any of the boxes (the first and the last such chainage); none when it comes
// near none of them.
std::optional<ChainageSpan> SpanNearBoxes(const PlanVertices& line, const std::vector<PlanBox>& boxes,
                                          double widen);

} // namespace vn::sections
