#pragma once
// Draws a layout of a document through a painter: culls by the spatial index,
// draws what is below a pixel as a pixel, resolves colour, line type and weight
// by the rule of Colours.h, skips switched-off layers, invisible entities and
// entities with a non-finite coordinate (one log line per pass), draws block
// inserts through their blocks and paper-space viewports through their view of
// model space, and calls the draw hooks.
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Painter.h"

#include <functional>
#include <optional>
#include <string>

namespace cadengine {

// The draw events: before the pass, for each entity (clear draw to leave the
// entity out, the hook may draw it itself), after the pass.
struct DrawHooks {
    std::function<void(Painter&)> beforeDraw;
    std::function<void(Entity&, Painter&, bool& draw)> perEntity;
    std::function<void(Painter&)> afterDraw;
};

struct RenderOptions {
    int renderMode = kRenderWire2D;
    Rgb background{255, 255, 255};
    double pixelsPerMillimetre = 96.0 / 25.4; // for line weights (1/100 mm)
    bool plotting = false;                    // entities hidden when plotted are left out
    std::string pictureFolder;                // where relative picture names are found
    bool fillBackground = true;
    std::optional<Rgb> forceColour;      // every entity in this colour (monochrome, highlight)
    std::vector<double> forceDashPixels; // every entity with this dash pattern (pixels; highlight)
};

struct RenderStats {
    size_t drawn = 0;   // entities drawn in full
    size_t dotted = 0;  // entities below a pixel, drawn as one
    size_t skipped = 0; // entities left out for a non-finite coordinate
};

// Draws the layout (the document's active one when null) into the painter's view.
RenderStats RenderLayout(const Document& doc, const Layout* layout, Painter& painter,
                         const RenderOptions& options, const DrawHooks* hooks = nullptr);

// Draws chosen entities of the document (overlays: highlighted sets) without
// the background or hooks.
void RenderEntities(const Document& doc, const std::vector<const Entity*>& entities, Painter& painter,
                    const RenderOptions& options);

// The colour an index draws in over a background: white (7) turns black on a
// light background, so the default colour stays visible.
Rgb DrawnColour(int colourIndex, Rgb background);

} // namespace cadengine
