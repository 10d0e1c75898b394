#pragma once
// Pictures of a drawing: a layout rendered into a QImage of a given pixel size
// (the 3200-pixel JPEG, report pictures, symbol thumbnails), saved as JPEG at
// quality 90 with its world file (".jgw" beside it), which places the picture
// in drawing coordinates for GIS programs.
#include "DocumentRenderer.h"

#include <QImage>

#include <string>

namespace cadengine {

// The layout (the active one when null) seen through the view, drawn into an
// image of the view's pixel size. A null image when the size is refused.
QImage RenderToImage(const Document& doc, const Layout* layout, const ViewTransform& view,
                     const RenderOptions& options, const DrawHooks* hooks = nullptr,
                     RenderStats* stats = nullptr);

// The same into an image the caller keeps (a view redraws into one picture
// again and again); it must have the view's pixel size. False when it has not.
bool RenderIntoImage(QImage& image, const Document& doc, const Layout* layout, const ViewTransform& view,
                     const RenderOptions& options, const DrawHooks* hooks = nullptr,
                     RenderStats* stats = nullptr);

// The six lines of a world file for a picture of the view: pixel size across,
// the two turn terms, minus the pixel size down, then the drawing point of the
// centre of the top-left pixel. Numbers are written with every digit that
// reads back to the same double, so the far edge of a large picture lands
// where it should. Lines end with CR LF.
std::string WorldFileText(const ViewTransform& view);

// The world file's name for a picture: the extension's first and last letters
// and "w" ("plan.jpg" -> "plan.jgw"; no extension: ".jgw" added).
std::string WorldFileName(const std::string& picturePath);

constexpr int kJpegQuality = 90;

// Saves the picture as JPEG (quality 90) and its world file. False with the
// reason when either cannot be written.
bool SaveJpegWithWorldFile(const QImage& image, const ViewTransform& view, const std::string& path,
                           std::string& error);

} // namespace cadengine
