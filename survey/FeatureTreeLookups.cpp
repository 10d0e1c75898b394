// Look-ups that lead from a drawing handle or a grid row to a feature, a string
// or a point of the feature tree.
#include "FeatureLevels.h"
#include <charconv>

#include "core/AppGlobals.h"
#include "core/VbNumber.h"
#include "frmGrids.h"

namespace {

using survey::kPointLevel;
using survey::kStringLevel;

} // namespace

std::optional<OrlithNode> frmGrids::GetSurveyNode(const std::string& handle) {
    return FeatureRows::SurveyNode(gridFeat, handle, vn::App().pShell);
}

// Column 1 of gridDepends is searched for the given handle and column 0 of the same row is the
// answer; an empty string means no such row, or a grid too narrow to hold the pair.
std::string frmGrids::GetSurveyHandle(const std::string& handle) {
    if (gridDepends.Cols() < 2) return {};
    int row = gridDepends.FindRow(vn::grid::GridValue(handle), 0, 1);
    return row < 0 ? std::string() : gridDepends.TextMatrix(row, 0);
}

// Two look-ups in turn: child handle to master through gridDepends, then master to its row in
// gridFeat. Each can fail on its own, and the feedback text tells which one did.
std::optional<OrlithNode> frmGrids::GetFeatNodeByAnyChildHandle(const std::string& handle) {
    std::string master = GetSurveyHandle(handle);
    if (master.empty()) {
        feedback("childhandle:" + handle + " not found");
        return std::nullopt;
    }
    int row = FeatureRows::RowWithHandle(gridFeat, master);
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
    return FeatureRows::FeatureName(gridFeat, row);
}

std::string frmGrids::GetRowsFeatureHandle(int row) {
    if (row < gridFeat.FixedRows() || row >= gridFeat.Rows()) return {};
    int level = gridFeat.RowOutlineLevel(row);
    // A point answers with the handle of its string, so both row and level move up together; a
    // group row falls through to the empty result.
    if (level == kPointLevel) row = gridFeat.GetNodeRow(row, vn::grid::NodeParent), level = kStringLevel;
    return row >= 0 && level == kStringLevel ? gridFeat.TextMatrix(row, FieldOrder.FeatHandle)
                                             : std::string();
}

std::string frmGrids::GetNodeDescription(int row) {
    return gridFeat.TextMatrix(row, 0) + ":" + GetRowsFeatureName(row);
}

// Siblings are compared by text, not by row, so a later point that repeats the first one's text
// also gives "1". The first is tested before the last: a lone point gives "1".
std::string frmGrids::GetSpecialSiblingIndex(int pointRow) {
    OrlithNode point = gridFeat.getNode(pointRow);
    std::string text = point.text();
    auto first = point.getNode(vn::grid::NodeFirstSibling), last = point.getNode(vn::grid::NodeLastSibling);
    if (first && first->text() == text) return "1";
    if (last && last->text() == text) return "-1";
    return "0";
}

// Only visible rows above rawRow count; without the id column every row passes as first.
bool frmGrids::isfirstInstrance(const std::string& pointId, int rawRow) {
    int idCol = rawCol("5");
    for (int row = 1; row < rawRow && idCol > 0; ++row)
        if (!gridRAW.RowHidden(row) && gridRAW.VSFlexgrid().TextView(row, idCol) == pointId) return false;
    return true;
}

// Every Handle cell becomes the number its hexadecimal text gives (0 when empty
// or not hexadecimal).
void frmGrids::handlestolongs() {
    int col = FieldOrder.FeatHandle;
    for (int row = gridFeat.FixedRows(); row < gridFeat.Rows(); ++row) {
        std::string_view text = gridFeat.VSFlexgrid().TextView(row, col);
        std::uint32_t value = 0; // "&H" values are 32-bit in the old files
        // Parsing stops at the first character that is not a hex digit, and value stays 0 on
        // overflow.
        std::from_chars(text.data(), text.data() + text.size(), value, 16);
        // The signed cast turns "FFFFFFFF" into -1. A second run would read the decimal text as
        // hex again: "1F" becomes 31, then 49.
        gridFeat.SetTextMatrix(row, col, std::to_string(static_cast<std::int32_t>(value)));
    }
}
