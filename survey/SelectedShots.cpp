#include "SelectedShots.h"

#include "FeatureLevels.h"
#include "FieldOrder.h"
#include "OrlithGrid.h"
#include "core/hosts/CadSelectionPort.h"
#include "frmGridsRawRows.h"

#include <cctype>
#include <set>
#include <unordered_map>

namespace survey {

namespace {

std::string HandleKey(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The live point rows of the tree by their entity's handle (any letter case),
// read in one pass.
std::unordered_map<std::string, int> PointRowsByHandle(const OrlithGrid& feat) {
    std::unordered_map<std::string, int> rows;
    if (FieldOrder.FeatHandle < 0) return rows;
    for (int row = feat.FixedRows(); row < feat.Rows(); ++row) {
        if (feat.RowOutlineLevel(row) != kPointLevel || IsErased(feat, row)) continue;
        const std::string_view handle = feat.VSFlexgrid().TextView(row, FieldOrder.FeatHandle);
        if (!handle.empty()) rows.emplace(HandleKey(handle), row);
    }
    return rows;
}

} // namespace

std::vector<SelectedShot> SelectedShots(const OrlithGrid& raw, const OrlithGrid& feat,
                                        CadSelectionPort& selection, ErasedPoints erased) {
    std::vector<SelectedShot> shots;
    std::set<int> taken;
    const std::unordered_map<std::string, int> byHandle = PointRowsByHandle(feat);
    for (const std::string& handle : selection.SelectedHandles()) {
        const auto found = byHandle.find(HandleKey(handle));
        if (found == byHandle.end() || !taken.insert(found->second).second) continue;
        shots.push_back({found->second, FeatureRows::RawRowOf(feat, raw, found->second), handle});
    }
    if (erased == ErasedPoints::Left) return shots;
    for (int row = feat.FixedRows(); row < feat.Rows(); ++row)
        if (feat.IsSelected(row) && feat.RowOutlineLevel(row) == kPointLevel && IsErased(feat, row) &&
            taken.insert(row).second)
            shots.push_back({row, FeatureRows::RawRowOf(feat, raw, row), {}});
    return shots;
}

bool IsErased(const OrlithGrid& grid, int row) {
    return grid.Cell(vn::grid::CellSetting::FontItalic, row, 0).AsBoolean();
}

std::vector<int> FeatureRowsOf(const std::vector<SelectedShot>& shots) {
    std::vector<int> rows;
    rows.reserve(shots.size());
    for (const SelectedShot& shot : shots) rows.push_back(shot.featureRow);
    return rows;
}

} // namespace survey
