#pragma once
// The 256-entry indexed palette and the "by layer" / "by block" rule.
//
// The rule (one for colour, line type and line weight):
//   colour 256, line type 999, line weight -1 : by layer - the entity's layer decides.
//   colour 0,   line type 998, line weight -2 : by block - an entity inside a block
//       definition takes the value of the insert that draws it (resolved through
//       nested inserts); an entity that lies directly in model space or a layout has
//       no insert around it and takes its layer's value, so it draws as by layer.
//   line weight -3 : the default weight (a layer with -3 draws with kDefaultWeight).
//   colour 1..255, other line types and weights >= 0 : the entity's own value.
// How the program's uses map onto it: colour 0 written on model-space entities to
// mean "by layer" (export's colour-by-layer, the create members' default colour 0)
// draws in the layer's colour; colour 0 in a symbol block is "by block" and takes
// the insert's colour (explode keeps the raw 0, so the CAD control can give the
// exploded parts the insert's colour); 256 is by layer everywhere. A file writer
// that must be read elsewhere writes a model-space 0 as 256.
// Colour -7 is not an entity colour: it is the painter's contrasting pen for
// transient drawing.
#include <array>
#include <cstdint>

namespace cadengine {

constexpr int kColourByBlock = 0;
constexpr int kColourByLayer = 256;
constexpr int kColourContrast = -7;
constexpr int kLineTypeByBlock = 998;
constexpr int kLineTypeByLayer = 999;
constexpr int kWeightByLayer = -1;
constexpr int kWeightByBlock = -2;
constexpr int kWeightDefault = -3;
constexpr int kDefaultWeight = 0; // what the default weight draws as (thinnest pen)

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// The palette: index 1..255 to RGB; 0 and 256 (by block, by layer) have no colour
// of their own and give white. Index 7 is white, 8 and 9 greys, 250..255 a grey ramp.
Rgb PaletteRgb(int index);

// The palette index (1..255) nearest to an RGB value; the lowest index on a tie.
int NearestPaletteIndex(Rgb rgb);

// The rule above for one value: own value, or the layer's or the insert's.
// insideBlock: whether the entity is drawn through an insert (insertValue valid).
int ResolveColour(int own, int layerColour, bool insideBlock, int insertColour);
int ResolveLineType(int own, int layerLineType, bool insideBlock, int insertLineType);
int ResolveWeight(int own, int layerWeight, bool insideBlock, int insertWeight);

} // namespace cadengine
