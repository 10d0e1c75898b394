/*
 * Draws a grid as a ruled table on a paged Qt device, which is either a PDF writer over memory or
 * a printer picked in a dialog. Both callers set the orientation before painting, because the
 * painter reads its page size from the device once it has begun. Painting measures the columns
 * over all the rows first, then works down the page and opens a new one when the next row does not
 * fit. The PDF goes to its path only after the painting has succeeded.
 */
#include "GridPrinting.h"

#include "core/QivFiles.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace vn::exchange {

namespace {

QString PrintText(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

QPageLayout::Orientation Orientation(const GridPrintJob& job) {
    return job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

bool PaintGridTable(const GridPrintJob& job, QPagedPaintDevice& device) {
    const vn::grid::Grid& grid = job.grid;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    QFont font("Sans Serif", 8);
    painter.setFont(font);
    // Measured against the device, so the widths are in its own pixels and not the screen's.
    const QFontMetrics metrics(font, &device);
    std::vector<int> widths;
    for (int col = 0; col < grid.Cols(); ++col) {
        int width = 0;
        for (int row = 0; row < grid.Rows(); ++row)
            width = std::max(width, metrics.horizontalAdvance(PrintText(grid.TextMatrix(row, col))));
        // Zero marks a hidden column for drawRow. A shown one is at least 12 wide, so an empty
        // column still gets its cells. Text 80 wide makes a cell of 92, with 6 free on either
        // side.
        widths.push_back(job.hidden && job.hidden(col) ? 0 : width + 12);
    }
    const QRect page = painter.viewport();
    const int lineHeight = metrics.height() + 6;
    auto drawRow = [&](int row, int y) {
        int x = 0;
        for (int col = 0; col < grid.Cols(); ++col) {
            if (widths[col] == 0) continue;
            painter.drawRect(x, y, widths[col], lineHeight);
            painter.drawText(QRect(x + 6, y, widths[col] - 6, lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                             PrintText(grid.TextMatrix(row, col)));
            x += widths[col];
        }
    };
    // Keeps a header count above the number of rows from reading past the grid.
    const int headers = std::min(job.headerRows, grid.Rows());
    auto drawHeaders = [&](int& y) {
        for (int row = 0; row < headers; ++row, y += lineHeight) drawRow(row, y);
    };
    painter.drawText(QRect(0, 0, page.width(), lineHeight), Qt::AlignLeft, PrintText(job.title));
    int y = lineHeight * 2;
    drawHeaders(y);
    for (int row = headers; row < grid.Rows(); ++row) {
        if (y + lineHeight > page.height()) {
            device.newPage();
            y = 0;
            drawHeaders(y);
        }
        drawRow(row, y);
        y += lineHeight;
    }
    return painter.end();
}

bool PrintGridTableToPdf(const GridPrintJob& job, const std::string& path, std::string* error) {
    QByteArray bytes;
    {
        // The buffer and the writer end with this block, so the bytes are complete when they are
        // read below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(PrintText(job.title));
        writer.setPageOrientation(Orientation(job));
        writer.setResolution(150);
        if (!PaintGridTable(job, writer)) {
            if (error) *error = "The report for " + path + " could not be drawn";
            return false;
        }
    }
    return Qivutils::ReplaceFileContents(
        Qivutils::NativePath(path), std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
}

bool PrintGridTableWithDialog(const GridPrintJob& job, QWidget* owner) {
    QPrinter printer;
    printer.setDocName(PrintText(job.title));
    printer.setPageOrientation(Orientation(job));
    QPrintDialog dialog(&printer, owner);
    // False can mean a cancelled dialog here, or a painting that failed below.
    if (dialog.exec() != QDialog::Accepted) return false;
    return PaintGridTable(job, printer);
}

} // namespace vn::exchange
