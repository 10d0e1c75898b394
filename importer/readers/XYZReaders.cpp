#include "XYZReaders.h"
#include "importer/ModeLoader.h"

#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/GridCells.h"
#include "importer/ImporterErrors.h"
#include "importer/ReaderWarnings.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace importer {

namespace {

std::string Without(std::string text, char removed) {
    std::erase(text, removed);
    return text;
}

// " name:value" of one attribute pair, "" when the name cell is empty.
std::string AttributePair(std::string_view nameCell, std::string_view valueCell) {
    if (nameCell.empty()) return {};
    std::string name = vb::Trim(Without(std::string(nameCell), '"'));
    std::replace(name.begin(), name.end(), ' ', '_');
    std::string value(valueCell);
    std::replace(value.begin(), value.end(), '"', '\'');
    return " " + name + ":" + vb::Trim(value);
}

// The attribute pairs from cell 5 on; only pairs whose value cell is inside the grid.
std::string AttributeText(const vn::grid::Grid& grid, int row) {
    std::string text;
    for (int c = 5; c <= grid.Cols() - 2; c += 2)
        text += AttributePair(grid.TextView(row, c), grid.TextView(row, c + 1));
    return vb::Trim(text);
}

// The plan coordinates and height of a line, checked; false when the line is left out.
struct Coordinates {
    std::string x, y, z;
};

bool CheckCoordinates(ImportContext& ctx, int row, Coordinates& xyz) {
    return SoundNumbers(ctx, row, {{"easting", xyz.x}, {"northing", xyz.y}, {"height", xyz.z, false}});
}

void AddCoordinates(ImportContext& ctx, Coordinates& xyz) {
    ctx.out.AddCoords(xyz.x, xyz.y, xyz.z);
}

void ReadXYZRow(ImportContext& ctx, int row, bool swap) {
    const auto& in = ctx.grdIN;
    std::string point = CellText(in, row, 0);
    if (point.empty()) return;
    Coordinates xyz{CellText(in, row, swap ? 2 : 1), CellText(in, row, swap ? 1 : 2), CellText(in, row, 3)};
    if (!CheckCoordinates(ctx, row, xyz)) return;
    std::string code = Without(CellText(in, row, 4), '"');
    ctx.out.AddPoint(point, code);
    std::string attributes = AttributeText(in, row);
    if (!attributes.empty()) {
        std::string label = "0";
        ctx.out.AddDataItem(label, attributes);
    }
    AddCoordinates(ctx, xyz);
}

// Cell 7 and, when the remark held commas, the cells after it up to the row's last text.
std::string RemarkFrom(const vn::grid::Grid& grid, int row) {
    int last = grid.Cols() - 1;
    while (last > 7 && grid.TextView(row, last).empty()) --last;
    std::string remark = CellText(grid, row, 7);
    for (int c = 8; c <= last; ++c) remark += "," + CellText(grid, row, c);
    return remark;
}

void ReadPointCodeRow(ImportContext& ctx, int row) {
    const auto& in = ctx.grdIN;
    std::string point = CellText(in, row, 0);
    if (point.empty()) return;
    Coordinates xyz{CellText(in, row, 1), CellText(in, row, 2), CellText(in, row, 3)};
    if (!CheckCoordinates(ctx, row, xyz)) return;
    std::string code = CellText(in, row, 4);
    ctx.out.AddPoint(point, code);
    AddCoordinates(ctx, xyz);
    std::string d1 = CellText(in, row, 5), d2 = CellText(in, row, 6), d3;
    ctx.out.AddDims(d1, d2, d3);
    std::string remark = RemarkFrom(in, row);
    if (!remark.empty()) ctx.out.AddRemark(remark);
}

// The line of a row as the file held it: its cells joined at the commas it was split at.
std::string LineOf(const vn::grid::Grid& grid, int row) {
    std::string line;
    for (int c = 0, count = FieldCount(grid, row); c < count; ++c)
        line += (c > 0 ? "," : "") + CellText(grid, row, c);
    return line;
}

// The fields of a line split at the separator outside double quotes, the quotes removed.
std::vector<std::string> QuotedFields(std::string_view line, char separator) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char ch : line) {
        if (ch == '"')
            quoted = !quoted;
        else if (ch == separator && !quoted)
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields;
}

// A coordinate or height written with a decimal comma ("P1;5014,895;8035,583" or
// "P3,\"5016,300\",8037.4"): split at the commas such a line reads as other
// numbers, so it is named whole. The reason, "" when the line has none.
std::string DecimalCommaFault(std::string_view line, bool swap) {
    static const char* const kNames[2][4] = {{"", "easting", "northing", "height"},
                                             {"", "northing", "easting", "height"}};
    static const struct {
        char separator;
        const char* said;
    } kSeparators[] = {{';', " (its fields are separated by \";\")"},
                       {'\t', " (its fields are separated by tabs)"},
                       {',', ""}};
    for (const auto& [separator, said] : kSeparators) {
        if (separator != ',' && line.find(separator) == std::string_view::npos) continue;
        const std::vector<std::string> fields = QuotedFields(line, separator);
        if (separator != ',' && fields.size() < 3) continue; // a tab or ";" inside a text field
        for (std::size_t i = 1; i <= 3 && i < fields.size(); ++i)
            if (vb::NumberFault(fields[i]) == "has a decimal comma")
                return "the " + std::string(kNames[swap][i]) + " " + Quoted(vb::Trim(fields[i])) +
                       " has a decimal comma" + said + "; numbers are read with a decimal point";
    }
    return {};
}

// Decimal commas in a line split at every comma ("P1,1000,000,5000,000,10,500")
// push a piece of a number into the code column and the line past five fields:
// such a line is named, never read as easting 1000, northing 0. A numeric code
// on a line of five fields, or a text code before attributes, reads as it is.
std::string NumberAsCodeFault(const vn::grid::Grid& grid, int row, int codeColumn = 4) {
    const int fields = FieldCount(grid, row);
    if (fields <= codeColumn + 1 || !IsNumberText(grid.TextView(row, codeColumn))) return {};
    return "the line holds " + std::to_string(fields) + " fields and a number where the code stands (" +
           Quoted(grid.TextView(row, codeColumn)) +
           "): decimal commas? numbers are read with a decimal point";
}

// False when no cell of the row holds a double quote, ";" or a tab: LineOf then
// holds none either, DecimalCommaFault splits it at every comma and no field
// can hold a decimal comma. Most lines are such, and rebuilding and splitting
// each of them again cost more than reading it.
bool MayHoldDecimalComma(const vn::grid::Grid& grid, int row) {
    for (int c = 0, count = FieldCount(grid, row); c < count; ++c)
        if (grid.TextView(row, c).find_first_of("\";\t") != std::string_view::npos) return true;
    return false;
}

// A decimal comma in a row, told either way: inside a quoted field or a field
// split at ";" or tabs, or where a piece of a number split at the comma stands in
// the code column (a line of quoted text fields can hold both kinds).
std::string DecimalCommaFaultOfRow(const vn::grid::Grid& grid, int row, bool swap) {
    std::string fault = MayHoldDecimalComma(grid, row) ? DecimalCommaFault(LineOf(grid, row), swap) : "";
    return fault.empty() ? NumberAsCodeFault(grid, row) : fault;
}

// Rows from startRow on, each read by readRow unless it is the cut last line or
// holds a decimal comma (both named). A file whose lines hold decimal commas and
// no sound one is refused, naming the first.
template <typename ReadRow>
void ReadRows(ImportContext& ctx, int startRow, bool swap, ImporterError code, ReadRow readRow) {
    const auto& in = ctx.grdIN;
    const CutLine cut = CutLastLine(ctx, startRow);
    int commaRow = -1;
    std::string commaFault;
    bool sound = false;
    ProgressWalk walk(ctx.bar, in.Rows());
    for (int r = startRow; r < in.Rows(); ++r) {
        walk.Row(r);
        if (CellText(in, r, 0).empty()) continue;
        if (r == cut.row) {
            WarnAtRow(ctx, r, cut.why);
        } else if (std::string fault = DecimalCommaFaultOfRow(in, r, swap); !fault.empty()) {
            if (commaRow < 0) commaRow = r, commaFault = fault;
            WarnAtRow(ctx, r, fault + "; the line is left out");
        } else {
            sound = true;
            readRow(r);
        }
    }
    if (commaRow >= 0 && !sound)
        throw vn::CommandRefused(code,
                                 "The file " + ctx.source + " was not imported: line " +
                                     std::to_string(commaRow + 1) + ": " + commaFault,
                                 "DecimalCommas");
}

// A file mostly of lines that are no coordinate lines (junk around one sound
// line) is not in this format: refused before anything is written. A file with
// no sound line at all is left to the import's own "nothing read".
void RefuseMostlyForeign(ImportContext& ctx, int startRow, ImporterError code) {
    const auto& in = ctx.grdIN;
    int sound = 0, foreign = 0;
    for (int r = startRow; r < in.Rows(); ++r) {
        if (CellText(in, r, 0).empty()) continue;
        (IsNumberText(CellText(in, r, 1)) && IsNumberText(CellText(in, r, 2)) ? sound : foreign) += 1;
    }
    if (sound > 0 && foreign > sound)
        throw vn::CommandRefused(code,
                                 "The file " + ctx.source +
                                     " was not imported: it is mostly not coordinate lines (" +
                                     std::to_string(foreign) + " of its " + std::to_string(sound + foreign) +
                                     " lines hold no easting and northing)",
                                 "RefuseMostlyForeign");
}

} // namespace

void XYZ2VN5(ImportContext& ctx, int startRow, bool swap) {
    vn::Guarded("XYZ2VN5", ErrXYZ2VN5, [&] {
        RefuseMostlyForeign(ctx, startRow, ErrXYZ2VN5);
        ReadRows(ctx, startRow, swap, ErrXYZ2VN5, [&](int r) { ReadXYZRow(ctx, r, swap); });
    });
}

void PTXYZFDD2VN5(ImportContext& ctx) {
    vn::Guarded("PTXYZFDD2VN5", ErrPTXYZFDD2VN5, [&] {
        RefuseMostlyForeign(ctx, 0, ErrPTXYZFDD2VN5);
        ReadRows(ctx, 0, false, ErrPTXYZFDD2VN5, [&](int r) { ReadPointCodeRow(ctx, r); });
    });
}

// The mode steps of this reader (ModeRegistry.h).
namespace {

// The text of a wholly quoted field without its quotes; the field as it is
// when it is not one, or when it is a number written with a decimal comma
// ("5014,895"), which keeps its quotes so that the reader names that comma.
std::string Unquoted(std::string field) {
    const std::string trimmed = vb::Trim(field);
    if (trimmed.size() < 2 || trimmed.front() != '"' || trimmed.back() != '"') return field;
    const std::string inner = trimmed.substr(1, trimmed.size() - 2);
    if (inner.find('"') != std::string::npos) return field;
    if (inner.find(',') != std::string::npos &&
        inner.find_first_not_of("0123456789.,+- ") == std::string::npos)
        return field;
    return inner;
}

// A field the file quoted may hold commas ("KB, top"), which the load split at:
// the cells of such a field are joined again, and a wholly quoted point name,
// coordinate, height or code loses its quotes ("P1","2100.000"); the fields
// after them (attribute values, dimensions, remarks) keep theirs, for the
// readers' own rules. A quote inside a field that does not start with one is
// its text (6" pipe).
constexpr std::size_t kUnquotedFields = 5;
void JoinQuotedFields(vn::grid::Grid& grid) {
    const auto quoted = [&](int r, int count) {
        for (int c = 0; c < count; ++c)
            if (grid.TextView(r, c).find('"') != std::string_view::npos) return true;
        return false;
    };
    for (int r = 0; r < grid.Rows(); ++r) {
        if (!quoted(r, FieldCount(grid, r))) continue; // nothing to join or unquote: the row stays
        std::vector<std::string> cells;
        bool open = false;
        for (int c = 0, count = FieldCount(grid, r); c < count; ++c) {
            const std::string_view cell = grid.TextView(r, c);
            if (open)
                cells.back() += "," + std::string(cell);
            else
                cells.emplace_back(cell);
            const bool oddQuotes = std::count(cell.begin(), cell.end(), '"') % 2 == 1;
            if (open ? oddQuotes : oddQuotes && vb::Trim(cell).starts_with('"')) open = !open;
        }
        bool changed = static_cast<int>(cells.size()) != FieldCount(grid, r);
        for (std::size_t c = 0; c < cells.size() && c < kUnquotedFields; ++c) {
            std::string& cell = cells[c];
            std::string unquoted = Unquoted(cell);
            changed = changed || unquoted != cell;
            cell = std::move(unquoted);
        }
        if (!changed) continue;
        for (int c = 0; c < grid.Cols(); ++c)
            grid.SetTextMatrix(r, c, static_cast<std::size_t>(c) < cells.size() ? cells[c] : std::string());
    }
}

// The text files of coordinates, their quoted fields whole.
void LoadCoordinateText(vn::grid::Grid& grid, const std::string& source) {
    LoadTextInto(grid, source, ',');
    JoinQuotedFields(grid);
}

// What a header's column name says: an easting ("Easting", "E", "East", "X"),
// a northing ("Northing", "N", "North", "Y"), or neither; any case, quoted or
// not, a unit after the name ("Easting (m)") passed over.
enum class ColumnName { Other, Easting, Northing };

ColumnName NameOf(std::string_view cell) {
    std::string word;
    for (const char c : vb::Trim(cell)) {
        if (c == '"' && word.empty()) continue;
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* easting : {"e", "east", "easting", "eastings", "x"})
        if (word == easting) return ColumnName::Easting;
    for (const char* northing : {"n", "north", "northing", "northings", "y"})
        if (word == northing) return ColumnName::Northing;
    return ColumnName::Other;
}

// Whether a header's two plan columns name a northing then an easting; none
// when they do not name one of each.
std::optional<bool> NorthingFirst(std::string_view first, std::string_view second) {
    const ColumnName a = NameOf(first), b = NameOf(second);
    if (a == ColumnName::Other || b == ColumnName::Other || a == b) return std::nullopt;
    return a == ColumnName::Northing;
}

// Whether the first line is a header naming the plan columns (at col and col + 1)
// rather than coordinates.
bool IsNamingHeader(const vn::grid::Grid& grid, int col) {
    if (grid.Rows() == 0) return false;
    const std::string_view first = CellAt(grid, 0, col), second = CellAt(grid, 0, col + 1);
    return !IsNumberText(first) && !IsNumberText(second) && NorthingFirst(first, second).has_value();
}

// Coordinate lines without point names: five cells, the fifth moved to the front
// and filled with the line number from 1; a header line first (its names read
// by the caller) gets no number, and the lines after it are numbered from 1.
void NumberRows(vn::grid::Grid& grid, int firstRow) {
    grid.SetCols(5);
    grid.Columns().SetPosition(4, 0);
    for (int r = 0; r < firstRow && r < grid.Rows(); ++r) grid.SetTextMatrix(r, 0, "");
    // A blank line (the file's trailing one) is no point: it gets no number.
    for (int r = firstRow; r < grid.Rows(); ++r)
        if (FieldCount(grid, r) > 0) grid.SetTextMatrix(r, 0, std::to_string(r - firstRow + 1));
}

// The XYZ header rule: the names of the header's plan columns when they name an
// easting and a northing; otherwise the reader's flag is false when the second
// character of the first line's second field is "E".
bool XYZHeaderFlag(const vn::grid::Grid& grid) {
    std::string_view field = grid.Rows() > 0 && grid.Cols() > 1 ? grid.TextView(0, 1) : std::string_view();
    if (const std::optional<bool> named = NorthingFirst(field, CellAt(grid, 0, 2))) return *named;
    return !(field.size() > 1 && field[1] == 'E');
}

// A first line that names the columns is the header, read as mode 118 reads one.
void ReadXYZMode(ModeRun& run) {
    LoadCoordinateText(run.ctx.grdIN, run.source);
    const vn::grid::Grid& in = run.ctx.grdIN;
    if (IsNamingHeader(in, 1))
        run.readers.XYZ2VN5(run.ctx, 1, *NorthingFirst(in.TextView(0, 1), CellAt(in, 0, 2)));
    else
        run.readers.XYZ2VN5(run.ctx, 0, false);
}

// "x,y,z,code": a line of more fields whose code is a number holds a number
// written with a decimal comma ("1000,5000,000,10.5,KERB"); read, its height
// would be 0 and its code "10.5". It is named and left out before the lines are
// numbered (numbering keeps the first four fields).
void LeaveOutNumberCodes(ImportContext& ctx) {
    auto& in = ctx.grdIN;
    for (int r = 0; r < in.Rows(); ++r)
        if (const std::string fault = NumberAsCodeFault(in, r, 3); !fault.empty()) {
            WarnAtRow(ctx, r, fault + "; the line is left out");
            for (int c = 0; c < in.Cols(); ++c) in.SetTextMatrix(r, c, "");
        }
}

void ReadUnnamedCoordinatesMode(ModeRun& run) {
    LoadCoordinateText(run.ctx.grdIN, run.source);
    vn::grid::Grid& in = run.ctx.grdIN;
    const bool header = IsNamingHeader(in, 0);
    const bool swap = header && *NorthingFirst(in.TextView(0, 0), CellAt(in, 0, 1));
    if (header)
        for (int c = 0; c < in.Cols(); ++c) in.SetTextMatrix(0, c, "");
    LeaveOutNumberCodes(run.ctx);
    NumberRows(in, header ? 1 : 0);
    run.readers.XYZ2VN5(run.ctx, 0, swap);
}

// Whether the first line holds a point: a number in both plan columns.
bool FirstLineIsAPoint(const vn::grid::Grid& grid) {
    return grid.Rows() > 0 && IsNumberText(CellAt(grid, 0, 1)) && IsNumberText(CellAt(grid, 0, 2));
}

// The first line is a header: the rows from the second on. A first line of
// coordinates is no header: its point is read with the others, in the XYZ
// order (easting first) that no header changes.
void ReadXYZWithHeaderMode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, ',');
    const bool swap = XYZHeaderFlag(run.ctx.grdIN); // the rule reads the fields as the file has them
    JoinQuotedFields(run.ctx.grdIN);
    if (FirstLineIsAPoint(run.ctx.grdIN))
        run.readers.XYZ2VN5(run.ctx, 0, false);
    else
        run.readers.XYZ2VN5(run.ctx, 1, swap);
}

// A header naming the plan columns is read for their order (the plan cells
// of a northing-first file change places), and is no point.
void ReadPointCodeMode(ModeRun& run) {
    LoadCoordinateText(run.ctx.grdIN, run.source);
    vn::grid::Grid& in = run.ctx.grdIN;
    if (IsNamingHeader(in, 1)) {
        if (*NorthingFirst(in.TextView(0, 1), CellAt(in, 0, 2)))
            for (int r = 1; r < in.Rows(); ++r) {
                const std::string first = CellText(in, r, 1);
                in.SetTextMatrix(r, 1, CellText(in, r, 2));
                in.SetTextMatrix(r, 2, first);
            }
        for (int c = 0; c < in.Cols(); ++c) in.SetTextMatrix(0, c, "");
    }
    run.readers.PTXYZFDD2VN5(run.ctx);
}

} // namespace

IMPORTER_REGISTER_MODE(ModeXYZ, ReadXYZMode, .name = "XYZ / CSV Coordinates", .extensions = "xyz;csv",
                       .coordinateList = true);
IMPORTER_REGISTER_MODE(ModeUnnamedCoordinates, ReadUnnamedCoordinatesMode,
                       .name = "Coordinates Without Point Names", .coordinateList = true);
IMPORTER_REGISTER_MODE(ModeXYZWithHeader, ReadXYZWithHeaderMode, .name = "XYZ Text with Header",
                       .coordinateList = true);
IMPORTER_REGISTER_MODE(ModePointXYZCode, ReadPointCodeMode, .name = "Point, X, Y, Z, Code, Description",
                       .coordinateList = true);

} // namespace importer
