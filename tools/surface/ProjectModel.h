#pragma once
// The open project's surface model settings: the triangulation, contour and
// display options the surface commands and windows read and change.
#include "core/AppGlobals.h"

namespace vn::surface {

// The layer that holds the contour labels' masked line pieces, switched off.
inline constexpr const char* kLabelLineLayer = "$DTM-CONTOURANNOLINE-OFF";

inline vn::ModelSettings& Model() {
    return App().ProjectSettings.ModelSettings;
}

} // namespace vn::surface
