#pragma once
// Apply of the coordinate transformation: moves the active layout's entities
// that the filter keeps by the transformation, reports each survey point moved,
// so its raw row can follow, and moves the paper layouts' views with the drawing.
#include "compute/frmCoordTrans.h"

#include <functional>
#include <string>

namespace cadengine {
class Document;
class EngineMatrix;
} // namespace cadengine

namespace vn::compute {

// The engine matrix of the parameters: about the reduction point, scale, turn
// (the engine turns anticlockwise, Theta is clockwise), shift; no height shift
// for a 2D transformation.
cadengine::EngineMatrix TransformationMatrix(const CoordTransParams& p, bool twoD);

using SurveyPointMoved = std::function<void(const std::string& handle, double e, double n, double z)>;

// Returns the number of entities moved.
int ApplyTransformation(cadengine::Document& drawing, const CoordTransParams& p, bool twoD,
                        const TransformFilter& filter, const SurveyPointMoved& surveyPointMoved = {});

} // namespace vn::compute
