#pragma once
// What the drawing control draws over the drawing on every draw pass, beside
// the entities themselves: the overlays registered by name and drawn after the
// pass in the order they were registered (the setting-out route, the COGO
// reference marks, ...), and the mask drawn under each contour label so that
// the contour line stops behind its text. Overlays are screen graphics of the
// pass only: nothing is added to the drawing.
#include "platform/cadengine/Painter.h"

#include <functional>
#include <string>
#include <vector>

namespace cadengine {
class Document;
class Entity;
} // namespace cadengine

namespace cad {

// Where an overlay is drawn.
enum class OverlaySpace {
    Any,   // model space and every layout
    Model, // the model layout only
};

class AfterDrawOverlays {
public:
    using Overlay = std::function<void(cadengine::Painter& render)>;

    // Adds an overlay under its name, or replaces the one of that name (which
    // keeps its place in the order).
    void Register(const std::string& name, Overlay draw, OverlaySpace space = OverlaySpace::Any);
    void Unregister(const std::string& name);
    bool Registered(const std::string& name) const;

    // Draws every overlay for the space shown, in order, each starting with
    // `pen` (thinnest, continuous). One that fails is reported (its name and
    // the reason) and the others still draw.
    void Draw(cadengine::Painter& render, bool modelSpace, cadengine::Rgb pen,
              const std::function<void(const std::string& failure)>& report) const;

private:
    struct Entry {
        std::string name;
        Overlay draw;
        OverlaySpace space;
    };
    std::vector<Entry> entries_;
};

// The text style whose texts are contour labels.
inline constexpr const char* kContourTextStyle = "Contour";

// Under a text of the contour style: its outline filled in the background
// colour, so that what was drawn before it (the contour) is hidden behind it.
// Other entities draw nothing. True when a mask was drawn.
bool MaskContourLabel(const cadengine::Entity& entity, cadengine::Painter& render, cadengine::Rgb background,
                      const cadengine::Document& drawing);

} // namespace cad
