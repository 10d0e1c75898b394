#pragma once
// Fast reads of the survey grids for the drawing walk: the point rows of a
// string, their raw rows, coordinates and the deleted (italic) mark. The
// feature tree keeps a string's points as the level-3 rows right below its row,
// so a string's points are a row range and no node objects are made per point.
// Columns come from FieldOrder, read once when the reader is made.
#include <string>
#include <string_view>
#include <vector>

#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"

namespace drawing {

// A point as the CAD control takes it: x (easting), y (northing), z (level).
using Point = std::vector<double>;
using PointArray = std::vector<Point>;

// Outline levels of the feature grid.
inline constexpr int kGroupLevel = 1;
inline constexpr int kStringLevel = 2;
inline constexpr int kPointLevel = 3;

class SurveyRows {
public:
    explicit SurveyRows(frmGrids& grids);

    frmGrids& Grids() { return grids_; }
    const vn::grid::Grid& Feat() const { return feat_; }
    const vn::grid::Grid& Raw() const { return raw_; }

    // The point rows of a string row: [first, end).
    int FirstPoint(int stringRow) const { return stringRow + 1; }
    int PointsEnd(int stringRow) const;
    // The string row that holds a point row (-1 when none).
    int StringOf(int pointRow) const;
    // The level-1 ancestor of any row (-1 when none).
    int GroupOf(int row) const;
    // The feature name of a group row ("KERB" of "KERB Features").
    std::string FeatureOfGroup(int groupRow) const;

    // Feature-grid cells of a point or string row.
    std::string_view Cell(int row, int col) const { return col >= 0 ? feat_.TextView(row, col) : ""; }
    std::string_view Handle(int row) const { return Cell(row, FieldOrder.FeatHandle); }
    void SetHandle(int row, const std::string& handle);
    std::string_view Model(int row) const { return Cell(row, FieldOrder.FeatModel2); }
    std::string_view Curve(int row) const { return Cell(row, FieldOrder.FeatCurve); }
    std::string_view Attribute(int row) const { return Cell(row, FieldOrder.FeatAttribute); }
    int Method(int row) const;
    int RawRow(int pointRow) const;

    // Raw-grid reads: the coordinate text and the deleted mark.
    std::string_view RawXYZ(int rawRow) const;
    std::string_view RawCell(int rawRow, std::string_view key) const;
    bool RawDeleted(int rawRow) const;
    // The point is live (coordinates longer than 3 characters, not deleted);
    // its coordinates are then parsed into p (missing fields 0).
    bool LivePoint(int rawRow, Point& p) const;
    // The raw coordinates of a point row, deleted or not (0,0,0 when none).
    Point RawPoint(int pointRow) const;

private:
    bool validRaw(int rawRow) const { return rawRow > 0 && rawRow < raw_.Rows(); }
    frmGrids& grids_;
    const vn::grid::Grid& feat_;
    const vn::grid::Grid& raw_;
};

// x, y, z of a comma text (missing or non-numeric fields 0) into p.
void ParsePoint(std::string_view text, Point& p);

} // namespace drawing
