#pragma once
// The layer dialog's logic: each layer's colour, line type and line weight,
// edited as a copy and written back to the drawing when the user accepts.
#include "platform/cadengine/Document.h"

#include <string>
#include <vector>

namespace cad {

struct LayerProperties {
    std::string name;
    int colour = 7;     // palette index 1 to 255
    int lineType = 0;   // the line type's number (0 continuous)
    int lineWeight = 0; // hundredths of a millimetre, or cadengine::kWeightDefault
};

// The drawing's layers in its order (unnamed ones left out).
std::vector<LayerProperties> ReadLayerProperties(const cadengine::Document& drawing);

// Writes the edits back to the layers that still exist: a colour outside 1 to
// 255 or a line type the drawing does not have leaves that property as it was.
// The number of layers changed.
int ApplyLayerProperties(cadengine::Document& drawing, const std::vector<LayerProperties>& edits);

// The line weights offered, the default first.
const std::vector<int>& LayerLineWeights();
// "Default", or the weight in millimetres ("0.25 mm").
std::string LineWeightText(int weight);

} // namespace cad
