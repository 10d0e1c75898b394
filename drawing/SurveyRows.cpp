/*
 * Reads strings and points out of the feature grid and the raw grid. A point row names a raw row,
 * and RawRow, RawXYZ and LivePoint follow that link to the coordinates; the tree itself is walked
 * by outline level. Missing columns and raw row numbers out of range come back as empty text or
 * false, so callers can pass a cell's number straight on.
 */
#include "SurveyRows.h"

#include "core/QivPoints.h"
#include "core/VbNumber.h"

namespace drawing {

namespace {
constexpr std::string_view kFeaturesSuffix = " Features";
} // namespace

void ParsePoint(std::string_view text, Point& p) {
    const Qivutils::pt3d q = Qivutils::CSVToPt3D(text);
    p.assign({q.x, q.y, q.z});
}

SurveyRows::SurveyRows(frmGrids& grids)
    : grids_(grids), feat_(grids.gridFeat.VSFlexgrid()), raw_(grids.gridRAW.VSFlexgrid()) {}

int SurveyRows::PointsEnd(int stringRow) const {
    // The string ends at the next row of string or group level, or at the grid's end; a string
    // without points gives stringRow + 1, an empty range.
    int row = stringRow + 1;
    while (row < feat_.Rows() && feat_.Outline().Level(row) > kStringLevel) ++row;
    return row;
}

int SurveyRows::StringOf(int pointRow) const {
    for (int row = pointRow; row >= feat_.FixedRows(); --row)
        if (feat_.Outline().Level(row) == kStringLevel) return row;
    return -1;
}

int SurveyRows::GroupOf(int row) const {
    for (; row >= feat_.FixedRows(); --row)
        if (feat_.Outline().Level(row) <= kGroupLevel) return row;
    return -1;
}

std::string SurveyRows::FeatureOfGroup(int groupRow) const {
    std::string_view text = feat_.TextView(groupRow, 0);
    if (text.ends_with(kFeaturesSuffix)) text.remove_suffix(kFeaturesSuffix.size());
    return std::string(text);
}

// Recorded: an undoable edit that draws strings again (an erase, a move) gives
// the rows their old handles back with the drawing's old entities. A full
// reprocess runs with recording off and clears the history.
void SurveyRows::SetHandle(int row, const std::string& handle) {
    if (FieldOrder.FeatHandle >= 0) grids_.gridFeat.SetTextMatrix(row, FieldOrder.FeatHandle, handle);
}

int SurveyRows::Method(int row) const {
    return vb::ClampedInt(vb::Val(Cell(row, FieldOrder.FeatMethod)));
}

int SurveyRows::RawRow(int pointRow) const {
    return vb::ClampedInt(vb::Val(Cell(pointRow, FieldOrder.FeatRaw)));
}

std::string_view SurveyRows::RawXYZ(int rawRow) const {
    // A blank raw number reads as 0, which validRaw refuses, so the point counts as having no
    // coordinates.
    return validRaw(rawRow) && FieldOrder.RawXYZ >= 0 ? raw_.TextView(rawRow, FieldOrder.RawXYZ) : "";
}

std::string_view SurveyRows::RawCell(int rawRow, std::string_view key) const {
    const int col = raw_.Columns().Index(key);
    return validRaw(rawRow) && col >= 0 ? raw_.TextView(rawRow, col) : "";
}

bool SurveyRows::RawDeleted(int rawRow) const {
    if (!validRaw(rawRow) || FieldOrder.RawPtID < 0) return false;
    // Italic on the point id cell is the deleted mark; a cell without properties is not deleted.
    const vn::grid::CellProps* props = raw_.CellPropsAt(rawRow, FieldOrder.RawPtID);
    return props && props->italic;
}

bool SurveyRows::LivePoint(int rawRow, Point& p) const {
    const std::string_view xyz = RawXYZ(rawRow);
    // p stays untouched on false, which lets GetFeatureString reuse the slot.
    if (xyz.size() <= 3 || RawDeleted(rawRow)) return false;
    ParsePoint(xyz, p);
    return true;
}

Point SurveyRows::RawPoint(int pointRow) const {
    Point p;
    ParsePoint(RawXYZ(RawRow(pointRow)), p);
    return p;
}

} // namespace drawing
