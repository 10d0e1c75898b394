#pragma once
// The as-built comparison: the points of an as-built survey matched to the
// design (by point id with an id offset, by the nearest design point within a
// distance, or by the nearest intersection or perpendicular foot on the design
// drawing's linework), and the result table of both positions and their
// differences, rows beyond the setting-out tolerance flagged.
#include "platform/grid/Grid.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cadengine {
class Document;
struct Point3;
} // namespace cadengine

namespace vn::setout {

// Columns of the result table (two header rows).
enum CompareColumn {
    CmpId = 0,
    CmpCode,
    CmpX,
    CmpY,
    CmpZ,
    CmpDesignId,
    CmpDesignCode,
    CmpDesignX,
    CmpDesignY,
    CmpDesignZ,
    CmpDX,
    CmpDY,
    CmpDZ,
    Cmp2D,
    Cmp3D,
};
inline constexpr int kCompareColumns = 15;
inline constexpr int kCompareHeaderRows = 2;

// One point row of a raw-grid copy: id, code and the coordinate fields as stored.
struct SurveyPoint {
    std::string id, code;
    std::string x, y, z; // the three fields of "E,N,Z" (missing ones empty)
    double e = 0, n = 0, h = 0;
};

// The point rows of a raw-grid copy: outline level 0 and an empty kind cell,
// erased rows (their point id in italics) left out. Columns are found by key:
// "5" id, "4" code, "373839" coordinates.
std::vector<SurveyPoint> SurveyPoints(const vn::grid::Grid& raw);
// Every row of a copy with a coordinate text, stations included (drawing
// match), erased rows left out.
std::vector<SurveyPoint> CoordinatedRows(const vn::grid::Grid& raw);

struct CompareOptions {
    enum class Match { ById, ByClosest, ByCAD } match = Match::ById;
    int offset = 0;     // design id = as-built id + offset
    double closest = 0; // metres; also the drawing match's reach
    bool showUnMated = false;
    double redTol = 0.02;
    bool tol3D = false;
    bool ootOnly = false;
    bool errVectors = false;
};

// The design point of an as-built point: the nearest closer than d (d > 0; the
// first of equally near wins), else by id less the offset. -1 when none.
int FindDesignRecord(const SurveyPoint& asBuilt, const std::vector<SurveyPoint>& design, double d,
                     int offset);

// The snapped design position near a point within d on the drawing's linework:
// the nearer of the intersection and the perpendicular foot (the foot on a tie).
std::optional<std::array<double, 3>> FindClosestEnt(const cadengine::Document& design, const SurveyPoint& p,
                                                    double d);

// The empty result table: the two header rows, the titles merged.
void SetUpCompareTable(vn::grid::Grid& table);

// Fills the table (cleared first) by point match or drawing match; then the
// differences and flags. drawing is the design drawing for the drawing match.
void doCompare(vn::grid::Grid& table, const std::vector<SurveyPoint>& asBuilt,
               const std::vector<SurveyPoint>& design, const CompareOptions& options);
void doCADCompare(vn::grid::Grid& table, const std::vector<SurveyPoint>& asBuiltRows,
                  const cadengine::Document* drawing, const CompareOptions& options);

// A line from the as-built point to the design point of a matched row, with
// colour index 1 when flagged, 3 otherwise.
using ErrorVectorSink =
    std::function<void(const std::array<double, 3>& from, const std::array<double, 3>& to, int colour)>;
// The differences, flags, out-of-tolerance filter and error vectors.
void FormatCompareResults(vn::grid::Grid& table, const CompareOptions& options,
                          const ErrorVectorSink& vectors);
bool IsFlagged(const vn::grid::Grid& table, int row);

// A scratch drawing holding the entities of a block of a drawing (the linked
// design's reference block, named after its project's title); empty when the
// block does not exist.
void CopyBlockInto(cadengine::Document& scratch, const cadengine::Document& drawing,
                   const std::string& block);

} // namespace vn::setout
