#include "vn5enum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

namespace vn5enum {

namespace {

const vn::grid::Grid& G(const LibraryTable& table) {
    return table.Grid();
}

std::string_view Cell(const LibraryTable& table, int row, int col) {
    return G(table).TextView(row, col);
}

// One library row's cells, bounds checked once: a merge reads a dozen of them.
class RowView {
public:
    RowView(const LibraryTable& table, int row) : row_(row), cells_(&table.Grid().RowAt(row).cells) {
        if (table.Grid().Cols() <= ColCalcLevel)
            throw std::out_of_range("the feature library has " + std::to_string(table.Grid().Cols()) +
                                    " columns");
    }
    int row() const { return row_; }
    std::string_view operator[](int col) const {
        return col < static_cast<int>(cells_->size()) ? std::string_view((*cells_)[col].text)
                                                      : std::string_view();
    }

private:
    int row_;
    const std::vector<vn::grid::GridCell>* cells_;
};

// A whole-number cell: it must hold a number.
std::int16_t WholeCell(const RowView& cells, int col) {
    std::string_view text = cells[col];
    std::int16_t whole = 0; // the usual cell: a plain whole number
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (fault == std::errc() && end == text.data() + text.size()) return whole;
    auto where = [&] {
        return "feature library row " + std::to_string(cells.row()) + ", column " + std::to_string(col);
    };
    auto number = vb::ParseNumber(text);
    if (!number) throw std::invalid_argument(where() + ": \"" + std::string(text) + "\" is not a number");
    double rounded = vb::RoundHalfEven(*number);
    if (!(rounded >= -32768 && rounded <= 32767))
        throw std::overflow_error(where() + ": " + std::string(text) + " is out of range");
    return static_cast<std::int16_t>(rounded);
}

// The method cell reads by the leading-number rule.
std::int16_t MethodCell(std::string_view text) {
    std::int16_t whole = 0;
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (fault == std::errc() && end == text.data() + text.size()) return whole;
    return static_cast<std::int16_t>(std::clamp(vb::ClampedInt(vb::Val(text)), -32768, 32767));
}

void CopyText(const RowView& cells, int col, std::string& field) {
    std::string_view text = cells[col];
    if (!text.empty()) field.assign(text);
}

void CopyWhole(const RowView& cells, int col, std::int16_t& field) {
    if (!cells[col].empty()) field = WholeCell(cells, col);
}

void MergeFeatureRow(const RowView& feature, FeatureDefinition& record) {
    CopyText(feature, ColVisualisation, record.Visualisation);
    CopyWhole(feature, ColFeatureBRK, record.BRK);
    CopyWhole(feature, ColFeatureDTM, record.DTM);
    CopyText(feature, ColName, record.Name);
    CopyText(feature, ColFeatureType, record.FeatureType);
}

void MergeFieldCodeRow(const RowView& code, const RowView* section, FeatureDefinition& record) {
    CopyWhole(code, ColCurve, record.Curve);
    if (!code[ColNoText].empty() && WholeCell(code, ColNoText) == 1) record.NoText = -1;
    CopyWhole(code, ColStartEnd, record.StartEnd);
    CopyWhole(code, ColCalcLevel, record.CalcLevel);
    if (section) CopyText(*section, ColDescription, record.Description);
    if (!code[ColMethod].empty()) record.Method = MethodCell(code[ColMethod]);
    CopyText(code, ColDim1, record.Dim1);
    CopyText(code, ColDim2, record.Dim2);
    CopyText(code, ColDim3, record.Dim3);
    record.DimsFromLibrary = -1;
    if (code[ColModelling].empty()) return;
    switch (WholeCell(code, ColModelling)) {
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
        if (G(table).Outline().Level(row) == 1)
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
        if (row < 0 || row >= G(table).Rows())
            throw std::out_of_range("feature library row " + std::to_string(row) + " is outside the table");
        if (table.Level(row) <= 1) return row == 0;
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
        if (row < 0 || table.Level(row) == 1) return false;
        return table.ParentRow(row) == 0;
    });
}

void GetLibraryFeatureDefinition(const LibraryTable& table, int row, FeatureDefinition& record) {
    vn::Guarded("GetLibraryFeatureDefinition", 37, [&] {
        if (row <= 0 || row >= G(table).Rows()) return;
        int level = table.Level(row);
        int featureRow = -1, codeRow = -1;
        if (level == 1) {
            featureRow = row;
            codeRow = FindFieldCodeNamedAsFeature(table, row);
        } else if (level == 2) {
            codeRow = row;
            featureRow = table.ParentRow(row);
        }
        std::optional<RowView> section;
        if (featureRow >= 0) section.emplace(table, featureRow);
        if (featureRow > 0) MergeFeatureRow(*section, record);
        if (codeRow >= 0) MergeFieldCodeRow(RowView(table, codeRow), section ? &*section : nullptr, record);
    });
}

bool GetLibraryFeatureDefinitionFromFeaturename(const std::string& featureName, const std::string&,
                                                const LibraryTable& table, FeatureDefinition& record) {
    return vn::Guarded("GetLibraryFeatureDefinitionFromFeaturename", 38, [&] {
        const vn::grid::Grid& grid = G(table);
        for (int row = 1; row < grid.Rows(); ++row) {
            if (grid.Outline().Level(row) != 1 || grid.TextView(row, ColName) != featureName) continue;
            GetLibraryFeatureDefinition(table, row, record);
            return true;
        }
        return false;
    });
}

} // namespace vn5enum
