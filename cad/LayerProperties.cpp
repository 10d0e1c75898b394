#include "LayerProperties.h"

#include "core/VbNumber.h"

#include <algorithm>

namespace cad {

std::vector<LayerProperties> ReadLayerProperties(const cadengine::Document& drawing) {
    std::vector<LayerProperties> layers;
    for (const auto& layer : drawing.Layers())
        if (layer && !layer->name.empty())
            layers.push_back({layer->name, layer->colour, layer->lineType, layer->lineWeight});
    return layers;
}

namespace {

bool HasLineType(const cadengine::Document& drawing, int number) {
    const auto& types = drawing.Tables().LineTypes();
    return std::any_of(types.begin(), types.end(),
                       [number](const cadengine::LineType& type) { return type.number == number; });
}

bool KnownWeight(int weight) {
    const std::vector<int>& weights = LayerLineWeights();
    return std::find(weights.begin(), weights.end(), weight) != weights.end();
}

} // namespace

int ApplyLayerProperties(cadengine::Document& drawing, const std::vector<LayerProperties>& edits) {
    int changed = 0;
    for (const LayerProperties& edit : edits) {
        cadengine::Layer* layer = drawing.Layers().Find(edit.name);
        if (!layer) continue;
        const cadengine::Layer before = *layer;
        if (edit.colour >= 1 && edit.colour <= 255) layer->colour = edit.colour;
        if (HasLineType(drawing, edit.lineType)) layer->lineType = edit.lineType;
        if (KnownWeight(edit.lineWeight)) layer->lineWeight = edit.lineWeight;
        changed += layer->colour != before.colour || layer->lineType != before.lineType ||
                   layer->lineWeight != before.lineWeight;
    }
    return changed;
}

const std::vector<int>& LayerLineWeights() {
    static const std::vector<int> weights = {cadengine::kWeightDefault,
                                             0,
                                             5,
                                             9,
                                             13,
                                             15,
                                             18,
                                             20,
                                             25,
                                             30,
                                             35,
                                             40,
                                             50,
                                             53,
                                             60,
                                             70,
                                             80,
                                             90,
                                             100,
                                             106,
                                             120,
                                             140,
                                             158,
                                             200,
                                             211};
    return weights;
}

std::string LineWeightText(int weight) {
    if (weight == cadengine::kWeightDefault) return "Default";
    return vb::FormatFixed(weight / 100.0, 2) + " mm";
}

} // namespace cad
