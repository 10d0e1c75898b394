#pragma once
// The sections view's picture: the view's drawing zoomed to its extents (with a
// tenth more round it, as the view shows a new section), drawn through the
// drawing engine with the chainage caption painted over it after the draw.
#include "DocumentRenderer.h"

#include <QImage>

namespace vn::sections {

class frmSections;

// The after-draw hook of the view: paints the caption of the section on show.
cadengine::DrawHooks SectionViewHooks(const frmSections& sections, cadengine::Rgb background);

// The sections view's drawing rendered into a picture of the given size.
QImage RenderSectionView(const frmSections& sections, int width, int height);

} // namespace vn::sections
