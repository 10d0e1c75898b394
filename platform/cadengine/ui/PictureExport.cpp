#include "PictureExport.h"

#include "QtPainter.h"
#include "platform/profile/FileContents.h"

#include <QBuffer>

#include <charconv>

namespace cadengine {

QImage RenderToImage(const Document& doc, const Layout* layout, const ViewTransform& view,
                     const RenderOptions& options, const DrawHooks* hooks, RenderStats* stats) {
    const int w = int(std::lround(view.PixelWidth())), h = int(std::lround(view.PixelHeight()));
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull() || !RenderIntoImage(image, doc, layout, view, options, hooks, stats)) return {};
    return image;
}

bool RenderIntoImage(QImage& image, const Document& doc, const Layout* layout, const ViewTransform& view,
                     const RenderOptions& options, const DrawHooks* hooks, RenderStats* stats) {
    if (image.width() != int(std::lround(view.PixelWidth())) ||
        image.height() != int(std::lround(view.PixelHeight())))
        return false;
    QPainter qp(&image);
    QtPainter painter(qp, view, &image);
    const RenderStats drawn = RenderLayout(doc, layout, painter, options, hooks);
    if (stats) *stats = drawn;
    return true;
}

namespace {
std::string Exact(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}
} // namespace

std::string WorldFileText(const ViewTransform& view) {
    double a, d, b, e;
    const Point3 origin = view.PixelToWorld(view.PixelLeft() + 0.5, view.PixelTop() + 0.5);
    if (view.IsPlan()) {
        a = view.PixelSize(), d = 0.0, b = 0.0, e = -view.PixelSize();
    } else {
        const Point3 across = view.PixelToWorld(view.PixelLeft() + 1.5, view.PixelTop() + 0.5) - origin;
        const Point3 down = view.PixelToWorld(view.PixelLeft() + 0.5, view.PixelTop() + 1.5) - origin;
        a = across.x, d = across.y, b = down.x, e = down.y;
    }
    std::string text;
    for (double v : {a, d, b, e, origin.x, origin.y}) text += Exact(v) + "\r\n";
    return text;
}

std::string WorldFileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 >= path.size())
        return path + ".jgw";
    const std::string ext = path.substr(dot + 1);
    return path.substr(0, dot + 1) + ext.front() + ext.back() + "w";
}

bool SaveJpegWithWorldFile(const QImage& image, const ViewTransform& view, const std::string& path,
                           std::string& error) {
    if (image.isNull()) {
        error = "There is no picture to save as " + path;
        return false;
    }
    // Encoded in memory and put in place whole, so a full disk keeps the earlier picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", kJpegQuality)) {
        error = "The picture for " + path + " could not be encoded";
        return false;
    }
    std::string reason;
    if (!vn::files::ReplaceFileContents(path, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                        &reason)) {
        error = reason;
        return false;
    }
    if (!vn::files::ReplaceFileContents(WorldFileName(path), WorldFileText(view), &reason, false)) {
        error = "Cannot write the world file " + WorldFileName(path) + ": " + reason;
        return false;
    }
    return true;
}

} // namespace cadengine
