#include "ViewTexts.h"

#include "core/VbNumber.h"

#include <cmath>

namespace cad {

std::string ModelText(bool trianglesOrContours, bool modelHasData, int surface) {
    if (!trianglesOrContours || !modelHasData) return "";
    switch (surface) {
    case -1:
        return "Model:Combined";
    case 0:
        return "Model:DTM";
    case 2:
        return "Model:2nd";
    case 3:
        return "Model:ISO";
    default:
        return "Model:";
    }
}

std::string ScaleText(int showScale, double viewWidthUnits, double screenWidthMetres) {
    if (showScale == kShowScale) {
        if (!(screenWidthMetres > 0)) return "";
        return "1:" + std::to_string(std::lround(viewWidthUnits / screenWidthMetres));
    }
    if (showScale == kShowWidth)
        return "<- " + vb::FormatFixed(viewWidthUnits, viewWidthUnits > 1 ? 0 : 1) + "m ->";
    return "";
}

} // namespace cad
