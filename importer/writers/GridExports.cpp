/*
 * Turns a grid of points into two kinds of text, labelled lines and comma-separated rows. Both
 * read the same layout: row 0 is passed over, column 0 holds the code, column 1 the point, and
 * columns 2 to 4 the easting, northing and height. Neither writes a file; the text goes back to
 * the caller.
 */
#include "GridExports.h"

#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/GridCells.h"
#include "importer/ImporterErrors.h"
#include "importer/ImporterNumber.h"

#include <algorithm>

namespace importer {

namespace {

struct Extent {
    double minE, maxE, minN, maxN;
    void Take(double e, double n) {
        minE = std::min(minE, e);
        maxE = std::max(maxE, e);
        minN = std::min(minN, n);
        maxN = std::max(maxN, n);
    }
};

double Number(const vn::grid::Grid& grid, int row, int col) {
    return ImporterVal(CellAt(grid, row, col));
}

void AppendRow(std::string& text, std::initializer_list<std::string_view> cells) {
    bool first = true;
    for (std::string_view cell : cells) {
        if (!first) text += ',';
        AppendCell(text, cell, ',');
        first = false;
    }
    text += "\r\n";
}

} // namespace

void XYZ2Are(const vn::grid::Grid& grdIN, ExportLines& out, ProgressBar& bar) {
    vn::Guarded("XYZ2Are", ErrXYZ2Are, [&] {
        ProgressWalk walk(bar, grdIN.Rows());
        for (int r = 1; r < grdIN.Rows(); ++r) {
            walk.Row(r);
            auto line = [&](const char* label, int col) { out.AddTextLine(label + CellText(grdIN, r, col)); };
            line("5=", 1);
            line("38=", 2);
            line("37=", 3);
            line("39=", 4);
            // A point without a code gets no "4=" line, while the other four labels are written
            // even when their cell is empty.
            if (!CellAt(grdIN, r, 0).empty()) line("4=", 0);
        }
    });
}

std::string ConvertFileSRT(const vn::grid::Grid& grdIN) {
    return vn::Guarded("ConvertFileSRT", ErrConvertFileSRT, [&] {
        const int rows = grdIN.Rows();
        if (rows < 2) vn::Raise(ErrConvertFileSRT, "the grid has no data rows to write an SRT file from");
        // Starts from the first point, not from zeros, which would stay as the minimum for
        // coordinates that are all positive.
        Extent extent{Number(grdIN, 1, 2), Number(grdIN, 1, 2), Number(grdIN, 1, 3), Number(grdIN, 1, 3)};
        for (int r = 2; r < rows; ++r) extent.Take(Number(grdIN, r, 2), Number(grdIN, r, 3));
        std::string text;
        // The order is count, greatest easting, least northing, greatest northing, least easting:
        // points (100, 200) and (150, 260) give 2, 150, 200, 260, 100.
        AppendRow(text, {vb::NumberText(rows - 1), vb::NumberText(extent.maxE), vb::NumberText(extent.minN),
                         vb::NumberText(extent.maxN), vb::NumberText(extent.minE)});
        // Coordinates are copied as cell text, so they keep their decimals; the point name moves
        // to the end.
        for (int r = 1; r < rows; ++r)
            AppendRow(text, {CellAt(grdIN, r, 0), CellAt(grdIN, r, 2), CellAt(grdIN, r, 3),
                             CellAt(grdIN, r, 4), CellAt(grdIN, r, 1)});
        return text;
    });
}

} // namespace importer
