#include "Colours.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cadengine {
namespace {

Rgb FromHue(double hueDegrees, double value, bool pale) {
    // Full-saturation colour of the hue, darkened to value; pale entries mix half white.
    const double h = hueDegrees / 60.0;
    const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h) % 6) {
    case 0:
        r = 1, g = x;
        break;
    case 1:
        r = x, g = 1;
        break;
    case 2:
        g = 1, b = x;
        break;
    case 3:
        g = x, b = 1;
        break;
    case 4:
        r = x, b = 1;
        break;
    default:
        r = 1, b = x;
        break;
    }
    auto channel = [&](double c) {
        const double mixed = pale ? 0.5 + 0.5 * c : c;
        return static_cast<std::uint8_t>(std::lround(255.0 * value * mixed));
    };
    return {channel(r), channel(g), channel(b)};
}

std::array<Rgb, 257> BuildPalette() {
    std::array<Rgb, 257> p{};
    p[0] = p[256] = {255, 255, 255};
    const Rgb basic[10] = {{255, 255, 255}, {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
                           {0, 0, 255},     {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    for (int i = 1; i <= 9; ++i) p[i] = basic[i];
    // 10..249: 24 hues of 10 shades each (pairs of full and pale at falling brightness).
    const double values[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    for (int i = 10; i <= 249; ++i) {
        const int hue = (i - 10) / 10;
        const int shade = (i - 10) % 10;
        p[i] = FromHue(hue * 15.0, values[shade / 2], shade % 2 == 1);
    }
    const std::uint8_t greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 250; i <= 255; ++i) p[i] = {greys[i - 250], greys[i - 250], greys[i - 250]};
    return p;
}

const std::array<Rgb, 257>& Palette() {
    static const std::array<Rgb, 257> palette = BuildPalette();
    return palette;
}

int Resolve(int own, int byLayer, int byBlock, int layerValue, bool insideBlock, int insertValue) {
    if (own == byLayer) return layerValue;
    if (own == byBlock) return insideBlock ? insertValue : layerValue;
    return own;
}

} // namespace

Rgb PaletteRgb(int index) {
    if (index < 0 || index > 256) return {255, 255, 255};
    return Palette()[index];
}

int NearestPaletteIndex(Rgb rgb) {
    int best = 1;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = 1; i <= 255; ++i) {
        const Rgb c = Palette()[i];
        const long dr = c.r - rgb.r, dg = c.g - rgb.g, db = c.b - rgb.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

int ResolveColour(int own, int layerColour, bool insideBlock, int insertColour) {
    return Resolve(own, kColourByLayer, kColourByBlock, layerColour, insideBlock, insertColour);
}

int ResolveLineType(int own, int layerLineType, bool insideBlock, int insertLineType) {
    return Resolve(own, kLineTypeByLayer, kLineTypeByBlock, layerLineType, insideBlock, insertLineType);
}

int ResolveWeight(int own, int layerWeight, bool insideBlock, int insertWeight) {
    const int resolved = Resolve(own, kWeightByLayer, kWeightByBlock, layerWeight, insideBlock, insertWeight);
    return resolved == kWeightDefault ? kDefaultWeight : resolved;
}

} // namespace cadengine
