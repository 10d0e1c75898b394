#include "SelectedShots.h"

#include "FeatureLevels.h"
#include "FieldOrder.h"
#include "OrlithGrid.h"
#include "core/hosts/CadSelectionPort.h"
#include "frmGridsRawRows.h"

#include <cctype>
#include <set>
#include <string_view>
#include <unordered_map>

namespace survey {

namespace {

// Hashes and compares handles whatever their letter case, so that a handle
// read from the tree is looked up without a copy.
struct HandleHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        std::size_t hash = 14695981039346656037ull;
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)))) *
                   1099511628211ull;
        return hash;
    }
};

struct HandleEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) !=
                std::toupper(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};

using RowsByHandle = std::unordered_map<std::string, int, HandleHash, HandleEqual>;

// The live point row of each handle (-1 when none), found in one pass over the
// tree that ends once every handle has its row: nothing is read for an empty
// selection, and no row's handle is copied.
RowsByHandle PointRowsOf(const OrlithGrid& feat, const std::vector<std::string>& handles) {
    RowsByHandle rows;
    for (const std::string& handle : handles) rows.emplace(handle, -1);
    if (FieldOrder.FeatHandle < 0) return rows;
    std::size_t left = rows.size();
    for (int row = feat.FixedRows(); left > 0 && row < feat.Rows(); ++row) {
        if (feat.RowOutlineLevel(row) != kPointLevel) continue;
        const std::string_view handle = feat.VSFlexgrid().TextView(row, FieldOrder.FeatHandle);
        if (handle.empty()) continue;
        const auto found = rows.find(handle);
        if (found == rows.end() || found->second >= 0 || IsErased(feat, row)) continue;
        found->second = row;
        --left;
    }
    return rows;
}

} // namespace

std::vector<SelectedShot> SelectedShots(const OrlithGrid& raw, const OrlithGrid& feat,
                                        CadSelectionPort& selection, ErasedPoints erased) {
    std::vector<SelectedShot> shots;
    std::set<int> taken;
    const std::vector<std::string> handles = selection.SelectedHandles();
    const RowsByHandle byHandle = PointRowsOf(feat, handles);
    for (const std::string& handle : handles) {
        const auto found = byHandle.find(std::string_view(handle));
        if (found->second < 0 || !taken.insert(found->second).second) continue;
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
