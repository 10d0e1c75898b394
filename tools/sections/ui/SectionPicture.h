#pragma once
// The sections view's picture: the view's drawing zoomed to its extents (with a
// tenth more round it, as the view shows a new section) and then by the user's
// wheel, drawn through the drawing engine on the project drawing's background
// with the chainage caption painted over it after the draw.
#include "platform/cadengine/ui/DocumentRenderer.h"

#include <QImage>

namespace vn::sections {

class frmSections;

// The after-draw hook of the view: paints the caption of the section on show.
cadengine::DrawHooks SectionViewHooks(const frmSections& sections, cadengine::Rgb background);

// The user's zoom of the view, kept from section to section: the view height
// divided by factor and the view's centre moved by (dx, dy) drawing units from
// the section's extents view.
struct SectionZoom {
    double factor = 1;
    double dx = 0, dy = 0;
};

// The view of the drawing at a picture size: its extents (with the margin),
// then the user's zoom.
cadengine::ViewTransform SectionViewTransform(const frmSections& sections, int width, int height,
                                              const SectionZoom& zoom);

// The zoom after the wheel turned by factor (above 1: in) about a pixel of the
// picture: the drawing point under it stays under it.
SectionZoom ZoomedAbout(const frmSections& sections, int width, int height, const SectionZoom& zoom,
                        double px, double py, double factor);

// The sections view's drawing rendered into a picture of the given size.
QImage RenderSectionView(const frmSections& sections, int width, int height, const SectionZoom& zoom = {});

} // namespace vn::sections
