#pragma once
// Puts a widget where a Qt-free layout placed it in twips.
#include <QPoint>
#include <QWidget>

#include "core/TwipRect.h"

namespace vn::ui {

inline int TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

// origin: the parent's own place in pixels, for a rectangle given relative to an ancestor.
inline void PlaceInTwips(QWidget* w, const TwipRect& r, QPoint origin = {}) {
    w->setGeometry(TwipsToPixels(r.left) - origin.x(), TwipsToPixels(r.top) - origin.y(),
                   TwipsToPixels(r.width), TwipsToPixels(r.height));
}

} // namespace vn::ui
