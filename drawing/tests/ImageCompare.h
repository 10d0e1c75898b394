#pragma once
// Compares a rendered picture with a reference picture by tolerance: a pixel
// matches when a pixel of nearly its colour lies within one pixel of its place
// in the other picture (both ways), so a one-pixel shift or a slightly
// different font passes while a missing colour band, a missing line set or a
// moved label does not.
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace drawing_test {

inline bool NearColour(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The share of a's pixels that have no near colour within one pixel in b.
inline double UnmatchedShare(const QImage& a, const QImage& b, int tolerance = 24) {
    if (a.size() != b.size()) return 1.0;
    const QImage ia = a.convertToFormat(QImage::Format_RGB32), ib = b.convertToFormat(QImage::Format_RGB32);
    long unmatched = 0;
    for (int y = 0; y < ia.height(); ++y)
        for (int x = 0; x < ia.width(); ++x) {
            const QRgb pixel = ia.pixel(x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found = u >= 0 && v >= 0 && u < ib.width() && v < ib.height() &&
                            NearColour(pixel, ib.pixel(u, v), tolerance);
                }
            unmatched += !found;
        }
    return double(unmatched) / (double(ia.width()) * ia.height());
}

// Both ways, the larger share.
inline double PictureDifference(const QImage& rendered, const QImage& reference) {
    return std::max(UnmatchedShare(rendered, reference), UnmatchedShare(reference, rendered));
}

} // namespace drawing_test
