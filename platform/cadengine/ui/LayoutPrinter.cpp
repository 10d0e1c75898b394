#include "LayoutPrinter.h"

#include "QtPainter.h"
#include "platform/cadengine/ViewLog.h"
#include "platform/profile/FileContents.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

namespace cadengine {

namespace {

RenderOptions PrintOptions(const Document& doc, const PrintJob& job, double dpi) {
    RenderOptions options;
    options.renderMode = doc.settings.renderMode;
    options.background = {255, 255, 255};
    options.pixelsPerMillimetre = dpi / 25.4;
    options.plotting = true;
    if (job.monochrome) options.forceColour = Rgb{0, 0, 0};
    return options;
}

bool PaintPage(const Document& doc, const Layout* layout, const PrintJob& job, QPaintDevice& device,
               const PaperInfo& paper, QImage* image) {
    ViewTransform view;
    if (!PageView(doc, layout, job, paper, view)) return false;
    QPainter qp;
    if (!qp.begin(&device)) {
        LogViewProblem("the printing device cannot be painted");
        return false;
    }
    QtPainter painter(qp, view, image);
    RenderLayout(doc, layout, painter, PrintOptions(doc, job, paper.dpi));
    qp.end();
    return true;
}

PaperInfo PaperOfPage(const QPageSize& page, QPageLayout::Orientation orientation, int dpi) {
    const QPageLayout layout(page, orientation, QMarginsF());
    const QRectF mm = layout.fullRect(QPageLayout::Millimeter);
    const QRect px = layout.fullRectPixels(dpi);
    return {mm.width(), mm.height(), px.width(), px.height(), dpi};
}

} // namespace

PaperInfo PaperOf(const QPagedPaintDevice& device) {
    const QRectF mm = device.pageLayout().fullRect(QPageLayout::Millimeter);
    return {mm.width(), mm.height(), device.width(), device.height(), device.logicalDpiY()};
}

bool PageView(const Document& doc, const Layout* layout, const PrintJob& job, const PaperInfo& paper,
              ViewTransform& view, double* mmPerUnit) {
    const Layout& shown = layout ? *layout : doc.ActiveLayout();
    Box window = job.window;
    if (window.IsEmpty()) { // the layout's extents (an empty drawing's default ones too)
        const auto e = doc.ExtentsValues(shown);
        window = Box::Of({e[0], e[1], e[2]}, {e[3], e[4], e[5]});
    }
    const double w = window.hi.x - window.lo.x, h = window.hi.y - window.lo.y;
    if (window.IsEmpty() || !std::isfinite(w) || !std::isfinite(h)) {
        LogViewProblem("nothing to print: the print window is empty");
        return false;
    }
    double scale = job.paperUnits / job.drawingUnits; // mm per drawing unit
    if (job.fitToPage)
        scale = (w > 0.0 || h > 0.0)
                    ? std::min(w > 0 ? paper.widthMm / w : HUGE_VAL, h > 0 ? paper.heightMm / h : HUGE_VAL)
                    : 0.0;
    if (!(scale > 0.0) || !std::isfinite(scale) || !(job.paperUnits > 0.0) || !(job.drawingUnits > 0.0)) {
        LogViewProblem("print scale " + std::to_string(job.paperUnits) + ":" +
                       std::to_string(job.drawingUnits) + " refused");
        return false;
    }
    if (paper.heightPixels < 1 || paper.widthPixels < 1 || !(paper.heightMm > 0.0)) {
        LogViewProblem("the paper has no size");
        return false;
    }
    if (!view.SetPixelSize(paper.widthPixels, paper.heightPixels)) return false;
    const double pageWidthUnits = paper.widthMm / scale, pageHeightUnits = paper.heightMm / scale;
    ViewState state;
    state.height = pageHeightUnits;
    state.target = job.centreOnPage
                       ? Point3{(window.lo.x + window.hi.x) / 2.0, (window.lo.y + window.hi.y) / 2.0, 0.0}
                       : Point3{window.lo.x + pageWidthUnits / 2.0, window.lo.y + pageHeightUnits / 2.0, 0.0};
    if (mmPerUnit) *mmPerUnit = scale;
    return view.SetView(state);
}

bool PrintLayout(const Document& doc, const Layout* layout, const PrintJob& job, QPagedPaintDevice& device) {
    return PaintPage(doc, layout, job, device, PaperOf(device), nullptr);
}

bool PrintLayout(const Document& doc, const Layout* layout, const PrintJob& job, QPrinter& printer) {
    printer.setFullPage(true);
    return PrintLayout(doc, layout, job, static_cast<QPagedPaintDevice&>(printer));
}

bool PrintToPdf(const Document& doc, const Layout* layout, const PrintJob& job, const std::string& path,
                const QPageSize& page, QPageLayout::Orientation orientation, int dpi, std::string& error) {
    // Made in memory and put in place whole: a failed write keeps the earlier file.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(page, orientation, QMarginsF()));
        if (!PaintPage(doc, layout, job, writer, PaperOfPage(page, orientation, dpi), nullptr)) {
            error = "The drawing could not be printed to " + path + " (see the program log)";
            return false;
        }
    }
    return vn::files::ReplaceFileContents(
        path, std::string_view(bytes.constData(), std::size_t(bytes.size())), &error);
}

QImage PrintPreview(const Document& doc, const Layout* layout, const PrintJob& job, const QPageSize& page,
                    QPageLayout::Orientation orientation, int dpi) {
    const PaperInfo paper = PaperOfPage(page, orientation, dpi);
    QImage image(paper.widthPixels, paper.heightPixels, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    if (!PaintPage(doc, layout, job, image, paper, &image)) return {};
    return image;
}

} // namespace cadengine
