/*
 * Reduces slope readings, with VA in radians from the vertical: at pi/2 the cosine term vanishes
 * and the whole slope is horizontal.
 */
#include "SlopeReduction.h"

#include "core/VbNumber.h"
#include "core/VnError.h"

#include <cmath>

namespace vn::compute::modVarnelComps {

double VerticalDifference(double SD, double VA, float instHeight, float targetHeight) {
    return SD * std::cos(VA) + instHeight - targetHeight;
}

double HorizDist(double SD, double VA) {
    // A VA beyond pi has a negative sine; the absolute value keeps the distance positive.
    return Guarded("HorizDist", 1697, [&] { return std::abs(SD * std::sin(VA)); });
}

double VertDist(double SD, double VA, const std::string& instHt, const std::string& targetHt) {
    return Guarded("VertDist", 1698, [&] {
        return VerticalDifference(SD, VA, static_cast<float>(vb::Val(instHt)),
                                  static_cast<float>(vb::Val(targetHt)));
    });
}

} // namespace vn::compute::modVarnelComps
