#include "SectionPicture.h"

#include "PictureExport.h"
#include "frmSections.h"

namespace vn::sections {

namespace {
constexpr double kExtentsMargin = 1.1;
} // namespace

cadengine::DrawHooks SectionViewHooks(const frmSections& sections, cadengine::Rgb background) {
    cadengine::DrawHooks hooks;
    hooks.afterDraw = [&sections, background](cadengine::Painter& painter) {
        if (painter.renderState != 0) return;
        const std::optional<OverlayCaption> caption =
            sections.VDPreview_DrawAfter(painter.View().VisibleBox());
        if (!caption) return;
        const cadengine::TextStyle* first =
            sections.VDPreview.TextStyles().Count() ? &sections.VDPreview.TextStyles().Item(0) : nullptr;
        cadengine::TextStyleSpec style;
        if (first) style.font = first->font;
        painter.SetPen(cadengine::DrawnColour(7, background));
        painter.Text(caption->text, {caption->x, caption->y, 0}, caption->height, 0,
                     cadengine::kJustifyCentre, cadengine::kJustifyMiddle, style);
    };
    return hooks;
}

QImage RenderSectionView(const frmSections& sections, int width, int height) {
    cadengine::ViewTransform view;
    view.SetPixelSize(width, height);
    cadengine::Box box = sections.VDPreview.Extents();
    if (!box.IsEmpty()) {
        cadengine::ViewNavigator(view).ZoomExtents(box);
        cadengine::ViewState state = view.View();
        state.height *= kExtentsMargin;
        view.SetView(state);
    }
    cadengine::RenderOptions options;
    options.background = {255, 255, 255};
    const cadengine::DrawHooks hooks = SectionViewHooks(sections, options.background);
    return cadengine::RenderToImage(sections.VDPreview, nullptr, view, options, &hooks);
}

} // namespace vn::sections
