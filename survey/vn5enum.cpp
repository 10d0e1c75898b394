#include "vn5enum.h"

#include <cmath>
#include <stdexcept>

#include "Messages.h"
#include "VbNumber.h"
#include "VnError.h"

namespace vn5enum {

namespace {

const vn::grid::Grid& G(const LibraryTable& table) {
    return table.Grid();
}

std::string_view Cell(const LibraryTable& table, int row, int col) {
    return G(table).TextView(row, col);
}

// A whole-number cell: it must hold a number.
std::int16_t WholeCell(const LibraryTable& table, int row, int col) {
    std::string_view text = Cell(table, row, col);
    auto number = vb::ParseNumber(text);
    if (!number)
        throw std::invalid_argument("feature library row " + std::to_string(row) + ", column " +
                                    std::to_string(col) + ": \"" + std::string(text) + "\" is not a number");
    double whole = vb::RoundHalfEven(*number);
    if (!(whole >= -32768 && whole <= 32767))
        throw std::overflow_error("feature library row " + std::to_string(row) + ", column " +
                                  std::to_string(col) + ": " + std::string(text) + " is out of range");
    return static_cast<std::int16_t>(whole);
}

void CopyText(const LibraryTable& table, int row, int col, std::string& field) {
    std::string_view text = Cell(table, row, col);
    if (!text.empty()) field.assign(text);
}

void CopyWhole(const LibraryTable& table, int row, int col, std::int16_t& field) {
    if (!Cell(table, row, col).empty()) field = WholeCell(table, row, col);
}

void MergeFeatureRow(const LibraryTable& table, int row, FeatureDefinition& record) {
    CopyText(table, row, ColVisualisation, record.Visualisation);
    CopyWhole(table, row, ColFeatureBRK, record.BRK);
    CopyWhole(table, row, ColFeatureDTM, record.DTM);
    CopyText(table, row, ColName, record.Name);
    CopyText(table, row, ColFeatureType, record.FeatureType);
}

void MergeFieldCodeRow(const LibraryTable& table, int row, int featureRow, FeatureDefinition& record) {
    CopyWhole(table, row, ColCurve, record.Curve);
    if (!Cell(table, row, ColNoText).empty() && WholeCell(table, row, ColNoText) == 1) record.NoText = -1;
    CopyWhole(table, row, ColStartEnd, record.StartEnd);
    CopyWhole(table, row, ColCalcLevel, record.CalcLevel);
    if (featureRow >= 0) CopyText(table, featureRow, ColDescription, record.Description);
    std::string_view method = Cell(table, row, ColMethod);
    if (!method.empty()) record.Method = static_cast<std::int16_t>(vb::ClampedInt(vb::Val(method)));
    CopyText(table, row, ColDim1, record.Dim1);
    CopyText(table, row, ColDim2, record.Dim2);
    CopyText(table, row, ColDim3, record.Dim3);
    record.DimsFromLibrary = -1;
    if (Cell(table, row, ColModelling).empty()) return;
    switch (WholeCell(table, row, ColModelling)) {
    case 0:
        record.DTM = 0;
        record.BRK = 0;
        break;
    case 1:
        record.BRK = 0;
        break;
    default:
        break;
    }
}

} // namespace

std::string GetLibraryField(const LibraryTable& table, int row, int col) {
    return vn::Guarded("GetLibraryField", 34, [&] { return std::string(Cell(table, row, col)); });
}

std::string GetLibraryGlobal(const LibraryTable& table, int col) {
    return vn::Guarded("GetLibraryGlobal", 35, [&] { return std::string(Cell(table, 0, col)); });
}

std::string GetLibraryFeat(const LibraryTable& table, int row, int col) {
    return vn::Guarded("GetLibraryFeat", 33, [&] {
        Cell(table, row, col); // range check
        if (G(table).RowOutlineLevel(row) == 1)
            return row == 0 ? std::string() : std::string(Cell(table, row, col));
        int parent = table.ParentRow(row);
        return parent < 0 ? std::string() : std::string(Cell(table, parent, col));
    });
}

int FindFieldCodeNamedAsFeature(const LibraryTable& table, int featureRow) {
    return vn::Guarded("FindFieldCodeNamedAsFeature", 36, [&] {
        const vn::grid::Grid& grid = G(table);
        std::string_view name = Cell(table, featureRow, ColName);
        for (int row = featureRow + 1; row < grid.Rows() && table.ParentRow(row) == featureRow; ++row)
            if (grid.TextView(row, ColName) == name) return row;
        return -1;
    });
}

bool GetLibraryIsGlobal(const LibraryTable& table, int row) {
    return vn::Guarded("GetLibraryIsGlobal", 40, [&] {
        if (G(table).RowOutlineLevel(row) <= 1) return row == 0;
        int parent = table.ParentRow(row);
        if (parent < 0) {
            VN5::ShowMessage(std::string(Cell(table, row, ColName)) + " Parent Error", vb::OKOnly,
                             vn::kProgramTitle);
            return false;
        }
        return parent == 0;
    });
}

bool GetLibraryFeatureIsStringType(const LibraryTable& table, int row) {
    return vn::Guarded("GetLibraryFeatureIsStringType", 39, [&] {
        return !Cell(table, row, ColCurve).empty() || !Cell(table, row, ColStartEnd).empty();
    });
}

bool isJustGlobalCode(const LibraryTable& table, std::string_view text) {
    return vn::Guarded("isJustGlobalCode", 42, [&] {
        int row = table.Find(text);
        if (row < 0 || G(table).RowOutlineLevel(row) == 1) return false;
        return table.ParentRow(row) == 0;
    });
}

void GetLibraryFeatureDefinition(const LibraryTable& table, int row, FeatureDefinition& record) {
    vn::Guarded("GetLibraryFeatureDefinition", 37, [&] {
        if (row <= 0 || row >= G(table).Rows()) return;
        int level = G(table).RowOutlineLevel(row);
        int featureRow = -1, codeRow = -1;
        if (level == 1) {
            featureRow = row;
            codeRow = FindFieldCodeNamedAsFeature(table, row);
        } else if (level == 2) {
            codeRow = row;
            featureRow = table.ParentRow(row);
        }
        if (featureRow > 0) MergeFeatureRow(table, featureRow, record);
        if (codeRow >= 0) MergeFieldCodeRow(table, codeRow, featureRow, record);
    });
}

bool GetLibraryFeatureDefinitionFromFeaturename(const std::string& featureName, const std::string&,
                                                const LibraryTable& table, FeatureDefinition& record) {
    return vn::Guarded("GetLibraryFeatureDefinitionFromFeaturename", 38, [&] {
        const vn::grid::Grid& grid = G(table);
        for (int row = 1; row < grid.Rows(); ++row) {
            if (grid.RowOutlineLevel(row) != 1 || grid.TextView(row, ColName) != featureName) continue;
            GetLibraryFeatureDefinition(table, row, record);
            return true;
        }
        return false;
    });
}

} // namespace vn5enum
