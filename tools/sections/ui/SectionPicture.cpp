#include "SectionPicture.h"

#include "platform/cadengine/Colours.h"
#include "platform/cadengine/ui/PictureExport.h"
#include "tools/sections/frmSections.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vn::sections {

namespace {
constexpr double kExtentsMargin = 1.1;
constexpr int kPatternFill = 12;
constexpr double kHatchSpacingPixels = 7;

// Line angles (degrees) of the hatch patterns the sections use; any other
// pattern is drawn as diagonal lines.
std::vector<double> PatternAngles(const cadengine::Document& doc, const std::string& name) {
    if (const cadengine::HatchPattern* pattern = doc.Tables().HatchPatterns().Find(name);
        pattern && !pattern->lines.empty()) {
        std::vector<double> angles;
        for (const cadengine::HatchLine& line : pattern->lines) angles.push_back(line.angle);
        return angles;
    }
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (upper == "LINE") return {0};
    if (upper == "GRATE") return {0, 90};
    return {45};
}

// Parallel lines at an angle, spacing apart, clipped to the polygon (even-odd)
// and to the visible window: a view zoomed far in paints the lines it shows,
// not those of the whole polygon.
void PaintHatchLines(cadengine::Painter& painter, const std::vector<cadengine::Point3>& polygon,
                     double degrees, double spacing) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    // In a frame turned by -angle the lines are horizontal.
    std::vector<cadengine::Point3> turned;
    double lo = 1e300, hi = -1e300;
    for (const cadengine::Point3& p : polygon) {
        turned.push_back({p.x * c + p.y * s, -p.x * s + p.y * c, 0});
        lo = std::min(lo, turned.back().y), hi = std::max(hi, turned.back().y);
    }
    if (const cadengine::Box visible = painter.View().VisibleBox(); !visible.IsEmpty()) {
        double seenLo = 1e300, seenHi = -1e300;
        for (const double x : {visible.lo.x, visible.hi.x})
            for (const double y : {visible.lo.y, visible.hi.y})
                seenLo = std::min(seenLo, -x * s + y * c), seenHi = std::max(seenHi, -x * s + y * c);
        lo = std::max(lo, seenLo), hi = std::min(hi, seenHi);
    }
    for (double v = std::ceil(lo / spacing) * spacing; v <= hi; v += spacing) {
        std::vector<double> us;
        for (size_t i = 0; i < turned.size(); ++i) {
            const cadengine::Point3 p = turned[i], q = turned[(i + 1) % turned.size()];
            if ((p.y <= v) == (q.y <= v)) continue;
            us.push_back(p.x + (q.x - p.x) * (v - p.y) / (q.y - p.y));
        }
        std::sort(us.begin(), us.end());
        for (size_t i = 0; i + 1 < us.size(); i += 2)
            painter.Line({us[i] * c - v * s, us[i] * s + v * c, 0},
                         {us[i + 1] * c - v * s, us[i + 1] * s + v * c, 0});
    }
}

// The engine draws pattern fills as outlines: the hatch lines of the cut and
// fill areas of every shown section are painted here, in their own colours.
void PaintSectionHatches(const cadengine::Document& doc, cadengine::Painter& painter,
                         cadengine::Rgb background) {
    const double spacing = kHatchSpacingPixels * painter.PixelSize();
    for (size_t i = 0; i < doc.Model().entities.Count(); ++i) {
        const auto* insert = cadengine::As<cadengine::InsertEntity>(doc.Model().entities.Item(i));
        const cadengine::Block* block = insert ? doc.FindBlock(insert->blockName) : nullptr;
        if (!block) continue;
        const cadengine::Point3 shift = insert->insertion - block->basePoint;
        for (size_t k = 0; k < block->entities.Count(); ++k) {
            const auto* poly = cadengine::As<cadengine::PolylineEntity>(block->entities.Item(k));
            if (!poly || poly->fillStyle != kPatternFill || poly->vertices.size() < 3) continue;
            std::vector<cadengine::Point3> outline;
            for (const cadengine::Vertex& v : poly->vertices) outline.push_back(v.point + shift);
            painter.SetPen(cadengine::DrawnColour(poly->colour, background));
            painter.SetDashes({});
            for (double angle : PatternAngles(doc, poly->hatchName))
                PaintHatchLines(painter, outline, angle, spacing);
        }
    }
}
} // namespace

cadengine::DrawHooks SectionViewHooks(const frmSections& sections, cadengine::Rgb background) {
    cadengine::DrawHooks hooks;
    hooks.afterDraw = [&sections, background](cadengine::Painter& painter) {
        if (painter.renderState != 0) return;
        PaintSectionHatches(sections.VDPreview, painter, background);
        const std::optional<OverlayCaption> caption =
            sections.VDPreview_DrawAfter(painter.View().VisibleBox());
        if (!caption) return;
        const cadengine::TextStyle* first = sections.VDPreview.Tables().TextStyles().Count()
                                                ? &sections.VDPreview.Tables().TextStyles().Item(0)
                                                : nullptr;
        cadengine::TextStyleSpec style;
        if (first) style.font = first->font;
        painter.SetPen(cadengine::DrawnColour(7, background));
        painter.Text(caption->text, {caption->x, caption->y, 0}, caption->height, 0,
                     cadengine::kJustifyCentre, cadengine::kJustifyMiddle, style);
    };
    return hooks;
}

cadengine::ViewTransform SectionViewTransform(const frmSections& sections, int width, int height,
                                              const SectionZoom& zoom) {
    cadengine::ViewTransform view;
    view.SetPixelSize(width, height);
    cadengine::Box box = sections.VDPreview.Extents();
    if (!box.IsEmpty()) {
        cadengine::ViewNavigator(view).ZoomExtents(box);
        cadengine::ViewState state = view.View();
        state.height *= kExtentsMargin / zoom.factor;
        state.target.x += zoom.dx;
        state.target.y += zoom.dy;
        view.SetView(state);
    }
    return view;
}

SectionZoom ZoomedAbout(const frmSections& sections, int width, int height, const SectionZoom& zoom,
                        double px, double py, double factor) {
    const cadengine::ViewTransform view = SectionViewTransform(sections, width, height, zoom);
    const cadengine::Point3 under = view.PixelToWorld(px, py);
    const cadengine::Point3 target = view.View().target;
    SectionZoom next = zoom;
    next.factor *= factor;
    next.dx += (under.x - target.x) * (1 - 1 / factor);
    next.dy += (under.y - target.y) * (1 - 1 / factor);
    return next;
}

QImage RenderSectionView(const frmSections& sections, int width, int height, const SectionZoom& zoom) {
    const cadengine::ViewTransform view = SectionViewTransform(sections, width, height, zoom);
    cadengine::RenderOptions options;
    // The project drawing's background, which the set-up gave the view's drawing.
    options.background = cadengine::PaletteRgb(sections.VDPreview.settings.backgroundColour);
    const cadengine::DrawHooks hooks = SectionViewHooks(sections, options.background);
    return cadengine::RenderToImage(sections.VDPreview, nullptr, view, options, &hooks);
}

} // namespace vn::sections
