/*
 * Draws the registered overlays after a drawing pass and masks the background behind contour
 * labels. Registration fills one ordered list, which Draw copies, filters by space and runs one
 * entry at a time, turning a std::exception into a report. The mask keeps no state: it measures a
 * label with the painter and fills its outline, so it has to be called after the contour line and
 * before the label's text.
 */
#include "DrawOverlays.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"

#include <algorithm>

namespace cad {

void AfterDrawOverlays::Register(const std::string& name, Overlay draw, OverlaySpace space) {
    for (Entry& entry : entries_)
        if (entry.name == name) {
            entry.draw = std::move(draw);
            entry.space = space;
            return;
        }
    entries_.push_back({name, std::move(draw), space});
}

void AfterDrawOverlays::Unregister(const std::string& name) {
    std::erase_if(entries_, [&](const Entry& entry) { return entry.name == name; });
}

bool AfterDrawOverlays::Registered(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& entry) { return entry.name == name; });
}

void AfterDrawOverlays::Draw(cadengine::Painter& render, bool modelSpace, cadengine::Rgb pen,
                             const std::function<void(const std::string& failure)>& report) const {
    // A copy: an overlay may register or unregister others while drawing.
    const std::vector<Entry> entries = entries_;
    for (const Entry& entry : entries) {
        if (!entry.draw || (entry.space == OverlaySpace::Model && !modelSpace)) continue;
        try {
            // Reset for each overlay, as the one before may have left its own dashes or pen on the
            // shared painter.
            render.SetDashes({});
            render.SetPenPixels(pen, 0.0);
            entry.draw(render);
        } catch (const std::exception& e) {
            if (report) report("The overlay \"" + entry.name + "\" could not be drawn: " + e.what());
        }
    }
}

bool MaskContourLabel(const cadengine::Entity& entity, cadengine::Painter& render, cadengine::Rgb background,
                      const cadengine::Document& drawing) {
    const auto* text = cadengine::As<cadengine::TextEntity>(&entity);
    if (!text || text->text.empty() || !cadengine::NamesEqual(text->styleName, kContourTextStyle))
        return false;
    // With a pixel size of 0.5, a height of 2 is 4 pixels and is masked, while 0.3 is 0.6 and is
    // not. The negated test also turns away a NaN.
    if (!(text->height / render.PixelSize() >= 1.0)) return false; // below a pixel: a line, nothing to mask
    cadengine::TextStyleSpec style;
    // A style missing from the table leaves the default font, and the label is still masked.
    if (const cadengine::TextStyle* s = drawing.Tables().TextStyles().Find(text->styleName))
        style.font = s->font;
    style.widthFactor = text->widthFactor;
    const auto corners = text->OutlinePoints(render.TextWidth(text->text, text->height, style));
    render.SetDashes({});
    render.SetPenPixels(background, 0.0);
    render.Polygon({corners.begin(), corners.end()}, cadengine::kPolygonFilled);
    return true;
}

} // namespace cad
