/*
 * Renders a symbol drawing into a small square picture and keeps it in one map shared by all
 * callers. SymbolThumbnail() returns the stored picture when the key matches; otherwise it opens
 * the drawing, fits its extents into the square and stores the outcome, a crossed picture
 * included. The map has no lock, so calls must not overlap between threads.
 */
#include "SymbolThumbnails.h"

#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/ui/PictureExport.h"

#include <QPainter>
#include <filesystem>
#include <map>

namespace cad {

namespace {

struct CacheKey {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed;
    // A file saved again gets a new key; its old picture stays in the map until
    // ClearSymbolThumbnails().
    bool operator<(const CacheKey& o) const {
        return std::tie(path, size, changed) < std::tie(o.path, o.size, o.changed);
    }
};

std::map<CacheKey, QImage>& Cache() {
    static std::map<CacheKey, QImage> cache;
    return cache;
}

QImage Unreadable() {
    QImage image(kSymbolThumbnailSize, kSymbolThumbnailSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::lightGray);
    p.drawLine(0, 0, kSymbolThumbnailSize, kSymbolThumbnailSize);
    p.drawLine(0, kSymbolThumbnailSize, kSymbolThumbnailSize, 0);
    return image;
}

QImage Render(const std::string& path) {
    cadengine::Document doc;
    try {
        cadengine::OpenDrawing(doc, path);
    } catch (const std::exception&) {
        return Unreadable();
    }
    const auto e = doc.ExtentsValues(doc.ActiveLayout());
    const double w = e[3] - e[0], h = e[4] - e[1];
    cadengine::ViewTransform view;
    view.SetPixelSize(kSymbolThumbnailSize, kSymbolThumbnailSize);
    cadengine::ViewState state;
    state.target = {(e[0] + e[3]) / 2.0, (e[1] + e[4]) / 2.0, 0.0};
    // The picture is square, so the longer side sets the height: 40 by 10 gives 44. The 1e-6 keeps
    // it above zero for a single point.
    state.height = std::max({w, h, 1e-6}) * 1.1; // a small margin round the symbol
    view.SetView(state);
    cadengine::RenderOptions options;
    options.background = {255, 255, 255};
    const QImage image = cadengine::RenderToImage(doc, nullptr, view, options);
    return image.isNull() ? Unreadable() : image;
}

} // namespace

QImage SymbolThumbnail(const std::string& path) {
    std::error_code ec;
    // With ec a failure gives a value instead of an exception, so a missing file still reaches
    // Render().
    CacheKey key{path, std::filesystem::file_size(path, ec), std::filesystem::last_write_time(path, ec)};
    auto& cache = Cache();
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    return cache.emplace(std::move(key), Render(path)).first->second;
}

void ClearSymbolThumbnails() {
    Cache().clear();
}

} // namespace cad
