// Look-ups that lead from a drawing handle, a grid row or the grid's selection to
// a feature, a string or a point of the feature tree.
#include <charconv>

#include "VbNumber.h"
#include "frmGrids.h"

namespace {

constexpr int kGroupLevel = 1, kStringLevel = 2, kPointLevel = 3;
constexpr std::size_t kFeaturesSuffix = 9; // " Features"

int RowWithHandle(const OrlithGrid& grid, int col, const std::string& handle) {
    for (int row = 0; row < grid.Rows(); ++row)
        if (vb::EqualsNoCase(grid.VSFlexgrid().TextView(row, col), handle)) return row;
    return -1;
}

} // namespace

std::optional<OrlithNode> frmGrids::GetSurveyNode(const std::string& handle) {
    int row = RowWithHandle(gridFeat, FieldOrder.FeatHandle, handle);
    if (row < 0) {
        feedback("handle:" + handle + " not found");
        return std::nullopt;
    }
    return gridFeat.getNode(row);
}

std::string frmGrids::GetSurveyHandle(const std::string& handle) {
    if (gridDepends.Cols() < 2) return {};
    int row = gridDepends.FindRow(vn::grid::GridValue(handle), 0, 1);
    return row < 0 ? std::string() : gridDepends.TextMatrix(row, 0);
}

std::optional<OrlithNode> frmGrids::GetFeatNodeByAnyChildHandle(const std::string& handle) {
    std::string master = GetSurveyHandle(handle);
    if (master.empty()) {
        feedback("childhandle:" + handle + " not found");
        return std::nullopt;
    }
    int row = RowWithHandle(gridFeat, FieldOrder.FeatHandle, master);
    if (row < 0) {
        feedback("parenthandle:" + master + " not found");
        return std::nullopt;
    }
    return gridFeat.getNode(row);
}

std::string frmGrids::GetFeatHandleByRow(int row) {
    if (row < 0 || row >= gridFeat.Rows()) return {};
    return gridFeat.TextMatrix(row, FieldOrder.FeatHandle);
}

std::string frmGrids::GetRowsFeatureName(int row) {
    if (row < gridFeat.FixedRows() || row >= gridFeat.Rows()) return {};
    std::string text = gridFeat.TextMatrix(row, 0);
    switch (gridFeat.RowOutlineLevel(row)) {
    case kGroupLevel:
        return text.size() >= kFeaturesSuffix ? text.substr(0, text.size() - kFeaturesSuffix) : "";
    case kStringLevel:
        return text;
    case kPointLevel: {
        int parent = gridFeat.GetNodeRow(row, vn::grid::NodeParent);
        return parent < 0 ? std::string() : gridFeat.TextMatrix(parent, 0);
    }
    default:
        return {};
    }
}

std::string frmGrids::GetRowsFeatureHandle(int row) {
    if (row < gridFeat.FixedRows() || row >= gridFeat.Rows()) return {};
    int level = gridFeat.RowOutlineLevel(row);
    if (level == kPointLevel) row = gridFeat.GetNodeRow(row, vn::grid::NodeParent), level = kStringLevel;
    return row >= 0 && level == kStringLevel ? gridFeat.TextMatrix(row, FieldOrder.FeatHandle)
                                             : std::string();
}

std::string frmGrids::GetNodeDescription(int row) {
    return gridFeat.TextMatrix(row, 0) + ":" + GetRowsFeatureName(row);
}

std::string frmGrids::GetSpecialSiblingIndex(int pointRow) {
    OrlithNode point = gridFeat.getNode(pointRow);
    std::string text = point.text();
    auto first = point.getNode(vn::grid::NodeFirstSibling), last = point.getNode(vn::grid::NodeLastSibling);
    if (first && first->text() == text) return "1";
    if (last && last->text() == text) return "-1";
    return "0";
}

std::optional<OrlithNode> frmGrids::GetSingleParentNode() {
    int parent = -1;
    for (int row = 0; row < gridFeat.Rows(); ++row) {
        if (!gridFeat.IsSelected(row) || gridFeat.RowOutlineLevel(row) != kPointLevel) continue;
        int string = gridFeat.GetNodeRow(row, vn::grid::NodeParent);
        if (parent >= 0 && string != parent) return std::nullopt;
        parent = string;
    }
    if (parent < 0) return std::nullopt;
    return gridFeat.getNode(parent);
}

bool frmGrids::isfirstInstrance(const std::string& pointId, int rawRow) {
    int idCol = rawCol("5");
    for (int row = 1; row < rawRow && idCol > 0; ++row)
        if (!gridRAW.RowHidden(row) && gridRAW.VSFlexgrid().TextView(row, idCol) == pointId) return false;
    return true;
}

bool frmGrids::isbetween(const Qivutils::pt2d& point, const Qivutils::pt2d& corner1,
                         const Qivutils::pt2d& corner2) {
    return corner1.x <= point.x && point.x <= corner2.x && corner1.y <= point.y && point.y <= corner2.y;
}

// Every Handle cell becomes the number its hexadecimal text gives (0 when empty
// or not hexadecimal).
void frmGrids::handlestolongs() {
    int col = FieldOrder.FeatHandle;
    for (int row = gridFeat.FixedRows(); row < gridFeat.Rows(); ++row) {
        std::string_view text = gridFeat.VSFlexgrid().TextView(row, col);
        std::uint32_t value = 0; // "&H" values are 32-bit in the old files
        std::from_chars(text.data(), text.data() + text.size(), value, 16);
        gridFeat.SetTextMatrix(row, col, std::to_string(static_cast<std::int32_t>(value)));
    }
}
