#pragma once
// "transform2sym": the whole drawing into a symbol of unit size about the
// origin, by its extents (1pt symbol) or by two insertion points (2pt symbol:
// the first ends at (0, -0.5), the second at (0, 0.5)).
#include <string>

namespace cadengine {
class Document;
struct Point3;
} // namespace cadengine

namespace vn::compute {

// False when the drawing has no size to scale by.
bool TransformToOnePointSymbol(cadengine::Document& drawing);
// False when the two points share their plan position.
bool TransformToTwoPointSymbol(cadengine::Document& drawing, const cadengine::Point3& first,
                               const cadengine::Point3& second);
// False when the first two points share their plan position or the third lies
// on their line.
bool TransformToThreePointSymbol(cadengine::Document& drawing, const cadengine::Point3& first,
                                 const cadengine::Point3& second, const cadengine::Point3& third);

} // namespace vn::compute
