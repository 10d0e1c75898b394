/*
 * Converts the library's tables between packed text and grids, with a carriage return between rows
 * and a tab between cells. Text passes through SplitTable to FillRows, which writes it below the
 * grid's header row, and GridText reads the grid back through JoinTable. A text ending in a
 * carriage return gives a blank last row, and the default tables all end that way.
 */
#include "LibraryStyles.h"

#include "platform/cadengine/Colours.h"

#include <algorithm>

namespace LibraryStyles {

namespace {

constexpr char kRowSep = '\r';
constexpr char kCellSep = '\t';

// Gives at least one part: "a,,b" makes three with an empty middle one, and an empty text makes
// one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

void FillRows(vn::grid::Grid& grid, const Table& rows) {
    grid.SetRows(1 + static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        // Clearing first keeps old text out of cells that a short row does not reach. Fields
        // beyond the last column are dropped.
        for (int c = 0; c < grid.Cols(); ++c) grid.SetTextMatrix(r + 1, c, "");
        for (int c = 0; c < std::min<int>(grid.Cols(), static_cast<int>(rows[r].size())); ++c)
            grid.SetTextMatrix(r + 1, c, rows[r][c]);
    }
}

} // namespace

const std::string& DefaultMaterials() {
    static const std::string text = "Default\t1\tGRATE\t3\tLINE\t108\r";
    return text;
}

const std::string& DefaultLineStyles() {
    // Five entries and the closing separator split into six rows, the last one blank for new
    // entries.
    static const std::string text = "vnSolid\t0\t0\t1\r"
                                    "vnHeavy\t0\t100\t1\r"
                                    "vnDots\t2\t0\t1\r"
                                    "vnDashed\t102\t0\t1\r"
                                    "vnInvisible\t120\t0\t1\r";
    return text;
}

const std::string& DefaultTextStyles() {
    static const std::string text = "2mm Arial\tArial\t2\t-1\t1\r"
                                    "Contour\tArial\t1\t-1\t1\r"
                                    "Dim\tArial\t1\t-1\t1\r"
                                    "Fixed\tLucida Console\t2\t-1\t1\r";
    return text;
}

Table SplitTable(std::string_view text) {
    Table table;
    for (const std::string& row : Split(text, kRowSep)) table.push_back(Split(row, kCellSep));
    return table;
}

std::string JoinTable(const Table& table) {
    std::string text;
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (r > 0) text += kRowSep;
        for (std::size_t c = 0; c < table[r].size(); ++c) {
            if (c > 0) text += kCellSep;
            text += table[r][c];
        }
    }
    return text;
}

const std::string& CellOf(const std::vector<std::string>& row, int col) {
    static const std::string empty;
    return col >= 0 && col < static_cast<int>(row.size()) ? row[col] : empty;
}

void SetCellOf(std::vector<std::string>& row, int col, std::string value) {
    // A short row is widened with empty cells: setting column 4 of a two-cell row makes it five.
    // The column must not be negative.
    if (static_cast<int>(row.size()) <= col) row.resize(col + 1);
    row[col] = std::move(value);
}

void FillGrid(vn::grid::Grid& grid, std::string_view text) {
    FillRows(grid, SplitTable(text));
}

std::string GridText(const vn::grid::Grid& grid) {
    if (grid.Rows() <= 1) return {};
    Table rows;
    for (int r = 1; r < grid.Rows(); ++r) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < grid.Cols(); ++c) row.emplace_back(grid.TextView(r, c));
    }
    return JoinTable(rows);
}

void FillVisGrid(vn::grid::Grid& grid, std::string_view text) {
    // Splitting an empty text would give one blank row, so only the header is kept here.
    if (text.empty()) {
        grid.SetRows(1);
        return;
    }
    FillRows(grid, SplitTable(text));
}

std::vector<std::string> SplitOverrides(std::string_view list) {
    std::vector<std::string> fields = Split(list, ',');
    // Pads a short list with empty fields and cuts a long one, so callers can index every override
    // field.
    fields.resize(OverrideFieldCount);
    return fields;
}

std::int32_t CellColourOf(int index) {
    const cadengine::Rgb c = cadengine::PaletteRgb(index);
    // Red takes the low byte: red 255, green 128 and blue 0 give 255 + 32768 = 33023.
    return c.r | (c.g << 8) | (c.b << 16);
}

} // namespace LibraryStyles
