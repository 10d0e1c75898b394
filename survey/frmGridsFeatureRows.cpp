// Rows of the feature tree that the look-ups, the selection and the string edits
// share, and the italics of deleted rows.
#include "FeatureLevels.h"
#include <charconv>
#include <string_view>

#include "FieldOrder.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/ShellServices.h"
#include "frmGridsRawRows.h"

namespace {

using survey::kGroupLevel;
using survey::kPointLevel;
using survey::kStringLevel;
// Length of the " Features" tail that NewGroup writes after the name. FeatureName cuts by this
// length without comparing the text, so the two must change together.
constexpr std::size_t kFeaturesSuffix = 9; // " Features"

} // namespace

// Italic covers the whole row, but column 0 matters most: RawRows::IsShot reads the italic there
// as the mark of a deleted shot.
void GridRows::SetItalic(OrlithGrid& grid, int row, bool italic) {
    vn::Guarded("SetToItalalic", 1672, [&] {
        grid.SetCell(vn::grid::CellSetting::FontItalic, row, 0, row, grid.Cols() - 1,
                     vn::grid::GridValue(italic));
    });
}

// Digits after leading blanks are read up to the first other character: " 12a" gives 12.
int GridRows::LeadingInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    int value = 0;
    // from_chars leaves value untouched when there is no number or it overflows, so both cases
    // give 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Row 0 is the raw grid's header, so 0 can stand for "no raw row"; a blank cell or a row number
// past the grid's end gives it too.
int FeatureRows::RawRowOf(const OrlithGrid& feat, const OrlithGrid& raw, int featureRow) {
    int row = GridRows::LeadingInt(feat.VSFlexgrid().TextView(featureRow, FieldOrder.FeatRaw));
    return row > 0 && row < raw.Rows() ? row : 0;
}

int FeatureRows::RowWithHandle(const OrlithGrid& feat, const std::string& handle) {
    for (int row = 0; row < feat.Rows(); ++row)
        if (vb::EqualsNoCase(feat.VSFlexgrid().TextView(row, FieldOrder.FeatHandle), handle)) return row;
    return -1;
}

std::optional<OrlithNode> FeatureRows::SurveyNode(OrlithGrid& feat, const std::string& handle,
                                                  ShellServices* shell) {
    int row = RowWithHandle(feat, handle);
    if (row >= 0) return feat.getNode(row);
    if (shell) shell->AddFeedBack("handle:" + handle + " not found");
    return std::nullopt;
}

// A group row "Tree Features" has 13 characters, of which the first 4 are kept: "Tree". A point
// row answers with its parent's text, the same as asking for that parent string row.
std::string FeatureRows::FeatureName(const OrlithGrid& feat, int row) {
    if (row < feat.FixedRows() || row >= feat.Rows()) return {};
    std::string text = feat.TextMatrix(row, 0);
    switch (feat.RowOutlineLevel(row)) {
    case kGroupLevel:
        return text.size() >= kFeaturesSuffix ? text.substr(0, text.size() - kFeaturesSuffix) : "";
    case kStringLevel:
        return text;
    case kPointLevel: {
        int parent = feat.GetNodeRow(row, vn::grid::NodeParent);
        return parent < 0 ? std::string() : feat.TextMatrix(parent, 0);
    }
    default:
        return {};
    }
}

void FeatureRows::RemoveEmptiedString(OrlithNode& string) {
    // The group is fetched first, because the string's node can't lead to its parent once removed.
    // The caller must know that the string is empty; only the group's children are counted here.
    std::optional<OrlithNode> group = string.getNode(vn::grid::NodeParent);
    string.RemoveNode();
    if (group && group->level() == kGroupLevel && group->Children() == 0) group->RemoveNode();
}
