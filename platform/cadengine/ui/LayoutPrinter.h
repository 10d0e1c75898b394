#pragma once
// Printing a layout: a window of the drawing at a scale pair onto a page of a
// printer, a PDF file or a preview picture. The scale pair is paper
// millimetres to drawing units: 1000 : PrintScale for model space in metres
// (1000 : 500 prints at 1:500), 1 : 1 for a paper layout drawn in millimetres.
#include "DocumentRenderer.h"

#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>

#include <string>

class QPrinter;

namespace cadengine {

struct PrintJob {
    Box window;                  // the drawing area to print; empty: the layout's extents
    double paperUnits = 1000.0;  // millimetres on paper ...
    double drawingUnits = 500.0; // ... for this many drawing units
    bool centreOnPage = true;    // else the window's lower-left corner at the page's
    bool fitToPage = false;      // the scale chosen so the window fills the page
    bool monochrome = false;     // every colour prints black
};

struct PaperInfo {
    double widthMm = 0.0, heightMm = 0.0;
    int widthPixels = 0, heightPixels = 0;
    int dpi = 0;
};

// The paper of a device (a printer, a PDF writer).
PaperInfo PaperOf(const QPagedPaintDevice& device);

// The view that puts the job's window on a page of the given paper; false (with
// a log line) for a scale of 0, a negative or non-finite scale, or an empty
// window. Millimetres on paper per drawing unit in mmPerUnit.
bool PageView(const Document& doc, const Layout* layout, const PrintJob& job, const PaperInfo& paper,
              ViewTransform& view, double* mmPerUnit = nullptr);

// Prints the layout onto one page of the device. False when the job is refused
// or the device cannot be painted.
bool PrintLayout(const Document& doc, const Layout* layout, const PrintJob& job, QPagedPaintDevice& device);
bool PrintLayout(const Document& doc, const Layout* layout, const PrintJob& job, QPrinter& printer);

// Writes the layout to a PDF file with the given page (millimetre size from
// Qt's page sizes) at a resolution; false with the reason when refused.
bool PrintToPdf(const Document& doc, const Layout* layout, const PrintJob& job, const std::string& path,
                const QPageSize& page, QPageLayout::Orientation orientation, int dpi, std::string& error);

// The page as it would print, drawn into a picture of the paper's size at the
// given resolution.
QImage PrintPreview(const Document& doc, const Layout* layout, const PrintJob& job, const QPageSize& page,
                    QPageLayout::Orientation orientation, int dpi);

} // namespace cadengine
