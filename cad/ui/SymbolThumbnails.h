#pragma once
// Pictures of symbol and line-style drawings (".VDF") for the symbol page: the
// drawing's extents rendered into a 75 by 75 picture by our own renderer.
// Pictures are kept for the program's run, keyed by the file's path, size and
// time of change, so a page opened again is filled from memory; a drawing
// that cannot be read gets a blank picture with a cross.
#include <QImage>

#include <string>

namespace cad {

constexpr int kSymbolThumbnailSize = 75;

QImage SymbolThumbnail(const std::string& path);
void ClearSymbolThumbnails();

} // namespace cad
