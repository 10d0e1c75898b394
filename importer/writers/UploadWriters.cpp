/*
 * Writes the point rows of a coordinate grid in one of two text layouts, gathering all lines
 * before the target is written. Both writers take their rows from ForEachPoint, so they pass over
 * the same ones. They differ in framing, checksums and field order: the 400 file puts northing
 * before easting, the XYZ text easting first.
 */
#include "UploadWriters.h"

#include "core/VnError.h"
#include "importer/GridCells.h"
#include "importer/ImporterErrors.h"
#include "importer/writers/ExportText.h"

namespace importer {

namespace {

struct RowInfo {
    std::string point, code, easting, northing, height;
};

RowInfo RowAt(const vn::grid::Grid& grid, int row) {
    RowInfo info;
    GetRowinfo(grid, row, info.point, info.code, info.easting, info.northing, info.height);
    return info;
}

// The line followed by its checksum character and ",".
void AddCheckedLine(ExportLines& out, const std::string& body) {
    // The sum covers the body with its trailing comma, but not the checksum character or the comma
    // after it.
    out.AddTextLine(body + GetCheckSum(body) + ",");
}

// Calls write(info) for every data row with a point.
template <class Write> void ForEachPoint(const vn::grid::Grid& grid, Write write) {
    for (int r = 1; r < grid.Rows(); ++r) {
        RowInfo info = RowAt(grid, r);
        // Only the point decides: a row with a point but blank coordinates is still written, with
        // empty fields.
        if (!info.point.empty()) write(info);
    }
}

} // namespace

std::string GetCheckSum(std::string_view text) {
    return vn::Guarded("GetCheckSum", ErrGetCheckSum, [&] {
        unsigned sum = 0;
        // Reading bytes as unsigned char keeps those above 127 from counting as negative where
        // char is signed.
        for (unsigned char ch : text) sum += ch;
        // For "Z," the sum is 90 + 44 = 134; 134 % 64 is 6, plus 32 is 38, the character "&".
        return std::string(1, static_cast<char>(sum % 64 + 32));
    });
}

// The digit in each out name is its grid column, and point comes before code. All five are plain
// strings, so a swapped argument would still compile.
void GetRowinfo(const vn::grid::Grid& grdIN, int row, std::string& out1, std::string& out0, std::string& out2,
                std::string& out3, std::string& out4) {
    vn::Guarded("GetRowinfo", ErrGetRowinfo, [&] {
        out1 = CellText(grdIN, row, 1);
        out0 = CellText(grdIN, row, 0);
        out2 = CellText(grdIN, row, 2);
        out3 = CellText(grdIN, row, 3);
        out4 = CellText(grdIN, row, 4);
    });
}

void ConvertFile400(const vn::grid::Grid& grdIN, const std::string& target) {
    vn::Guarded("ConvertFile400", ErrConvertFile400, [&] {
        ExportLines out;
        AddCheckedLine(out, "A,01,");
        ForEachPoint(grdIN, [&](const RowInfo& p) {
            AddCheckedLine(out, "G," + p.point + "," + p.northing + "," + p.easting + "," + p.height + "," +
                                    p.code + ",");
        });
        AddCheckedLine(out, "Z,");
        WriteExportFile(target, out.Text());
    });
}

void ConvertFileXYZ(const vn::grid::Grid& grdIN, const std::string& target) {
    vn::Guarded("ConvertFileXYZ", ErrConvertFileXYZ, [&] {
        ExportLines out;
        ForEachPoint(grdIN, [&](const RowInfo& p) {
            out.AddTextLine(p.point + "," + p.easting + "," + p.northing + "," + p.height + "," + p.code);
        });
        WriteExportFile(target, out.Text());
    });
}

} // namespace importer
