/*
 * Builds separated text and plain lines in memory, then hands the finished text over to replace
 * the target file. GridText walks the cells and leaves quoting to AppendCell, while ExportLines
 * takes its lines as they are. WriteExportFile comes last, because it replaces the whole content
 * and does not append.
 */
#include "ExportText.h"

#include "core/VnError.h"
#include "importer/ImporterErrors.h"
#include "platform/profile/FileContents.h"

namespace importer {

void AppendCell(std::string& out, std::string_view cell, char separator) {
    // A double quote alone does not call for quoting: with a comma as separator, 6"TR goes out
    // unchanged, but 6"TR,old becomes "6""TR,old".
    const bool quoted = cell.find_first_of(std::string{separator, '\r', '\n'}) != std::string_view::npos;
    if (!quoted) {
        out += cell;
        return;
    }
    out += '"';
    for (char ch : cell) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

void ExportLines::AddTextLine(std::string_view line) {
    vn::Guarded("AddTextLine", ErrAddTextLine, [&] {
        text_ += line;
        text_ += "\r\n";
    });
}

std::string GridText(const vn::grid::Grid& grid, char separator, int firstRow, int firstCol) {
    std::string text;
    for (int r = firstRow; r < grid.Rows(); ++r) {
        for (int c = firstCol; c < grid.Cols(); ++c) {
            if (c > firstCol) text += separator;
            AppendCell(text, grid.TextView(r, c), separator);
        }
        text += "\r\n";
    }
    return text;
}

void WriteExportFile(const std::string& target, std::string_view text) {
    std::string reason;
    if (!vn::files::ReplaceFileContents(target, text, &reason))
        throw vn::CommandRefused(ErrConvertFile, reason, "WriteExportFile"); // the user's disk
}

} // namespace importer
