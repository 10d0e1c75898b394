#pragma once
// What every export writer shares: the text being built, a grid's cells as
// separated text, and the one way a target file is written.
//
// A target is written whole or not at all: the text is built in memory and put in
// place by a temporary file beside the target renamed over it, so a failed write
// (or a failure while building) leaves the old file as it was. Lines end with CR
// LF. In separated text a cell holding the separator, a CR or a LF is written in
// double quotes, its own double quotes doubled, so a line always holds one row.
#include <string>
#include <string_view>

#include "platform/grid/Grid.h"

namespace importer {

// The lines of a text export (one column of the output grid), each ended by CR LF.
class ExportLines {
public:
    void AddTextLine(std::string_view line);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Appends one cell of separated text, in double quotes when it must be.
void AppendCell(std::string& out, std::string_view cell, char separator);

// The rows from firstRow and the columns from firstCol of a grid, one line a row.
std::string GridText(const vn::grid::Grid& grid, char separator, int firstRow, int firstCol);

// Puts the text in place as the target file; throws a VnError naming the target
// and the reason when it cannot.
void WriteExportFile(const std::string& target, std::string_view text);

} // namespace importer
