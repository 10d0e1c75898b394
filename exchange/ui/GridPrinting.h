#pragma once
// A grid printed as a table: a title line, then its rows in ruled cells, only
// the shown columns, the header rows repeated at the top of every page. The
// printed data report and the as-built results table print through it.
#include "platform/grid/Grid.h"

#include <functional>
#include <string>

class QPagedPaintDevice;
class QWidget;

namespace vn::exchange {

struct GridPrintJob {
    const vn::grid::Grid& grid;
    std::string title;  // the document name, printed above the table
    int headerRows = 1; // repeated on every page
    bool landscape = false;
    std::function<bool(int col)> hidden; // null: every column shown
};

bool PaintGridTable(const GridPrintJob& job, QPagedPaintDevice& device);
// The table as a PDF put whole in place of the file at path (the earlier file
// stays when the write fails); false with the file and the reason in error.
bool PrintGridTableToPdf(const GridPrintJob& job, const std::string& path, std::string* error = nullptr);
// The print dialog over the owner, then the table; false when cancelled.
bool PrintGridTableWithDialog(const GridPrintJob& job, QWidget* owner);

} // namespace vn::exchange
