#include "AsBuiltCompare.h"

#include "RawCoordinates.h"
#include "core/NoLevel.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DocumentCopy.h"
#include "platform/cadengine/Utilities.h"

#include <cmath>
#include <sstream>
#include <unordered_map>

namespace vn::setout {

namespace {

constexpr const char* kTitles[kCompareColumns] = {"ID", "Code", "X",  "Y",  "Z",  "ID",  "Code", "X",
                                                  "Y",  "Z",    "dX", "dY", "dZ", "d2D", "d3D"};
constexpr std::int32_t kRed = 0x0000FF; // RGB(255, 0, 0) as the grid stores colours

SurveyPoint PointOfRow(const vn::grid::Grid& raw, int row, int idCol, int codeCol) {
    SurveyPoint p;
    if (idCol >= 0) p.id = raw.TextMatrix(row, idCol);
    if (codeCol >= 0) p.code = raw.TextMatrix(row, codeCol);
    const auto fields = CoordinateFields(RawCoordinateText(raw, row));
    p.x = fields[0], p.y = fields[1], p.z = vn::IsSurveyNoLevelText(fields[2]) ? std::string() : fields[2];
    p.e = vb::Val(p.x), p.n = vb::Val(p.y), p.h = vb::Val(p.z);
    return p;
}

// An erased shot (its point id in italics) takes part in no comparison.
bool Erased(const vn::grid::Grid& raw, int row, int idCol) {
    const vn::grid::CellProps* props = idCol >= 0 ? raw.CellPropsAt(row, idCol) : nullptr;
    return props && props->italic;
}

template <class Keep> std::vector<SurveyPoint> RowsOf(const vn::grid::Grid& raw, Keep&& keep) {
    const int idCol = raw.Columns().Index("5"), codeCol = raw.Columns().Index("4");
    std::vector<SurveyPoint> points;
    for (int r = raw.FixedRows(); r < raw.Rows(); ++r)
        if (keep(r) && !Erased(raw, r, idCol)) points.push_back(PointOfRow(raw, r, idCol, codeCol));
    return points;
}

long RoundedId(const std::string& id) {
    return static_cast<long>(std::nearbyint(vb::Val(id)));
}

void AddRow(vn::grid::Grid& table, const SurveyPoint& a, const SurveyPoint* design) {
    const int row = table.Rows();
    table.SetRows(row + 1);
    const std::string cells[] = {a.id, a.code, a.x, a.y, a.z};
    for (int c = 0; c < 5; ++c) table.SetTextMatrix(row, CmpId + c, cells[c]);
    if (!design) return;
    const std::string designCells[] = {design->id, design->code, design->x, design->y, design->z};
    for (int c = 0; c < 5; ++c) table.SetTextMatrix(row, CmpDesignId + c, designCells[c]);
}

double Cell(const vn::grid::Grid& table, int row, int col) {
    return vb::Val(table.TextView(row, col));
}

} // namespace

std::vector<SurveyPoint> SurveyPoints(const vn::grid::Grid& raw) {
    return RowsOf(raw, [&](int r) { return raw.Outline().Level(r) == 0 && raw.TextView(r, 0).empty(); });
}

std::vector<SurveyPoint> CoordinatedRows(const vn::grid::Grid& raw) {
    return RowsOf(raw, [&](int r) { return !RawCoordinateText(raw, r).empty(); });
}

int FindDesignRecord(const SurveyPoint& asBuilt, const std::vector<SurveyPoint>& design, double d,
                     int offset) {
    if (d > 0) {
        int best = -1;
        double bestDistance = d;
        for (size_t i = 0; i < design.size(); ++i) {
            const double distance = std::hypot(design[i].e - asBuilt.e, design[i].n - asBuilt.n);
            if (distance < bestDistance) best = static_cast<int>(i), bestDistance = distance;
        }
        return best;
    }
    const long id = RoundedId(asBuilt.id);
    for (size_t i = 0; i < design.size(); ++i)
        if (RoundedId(design[i].id) - offset == id) return static_cast<int>(i);
    return -1;
}

std::optional<std::array<double, 3>> FindClosestEnt(const cadengine::Document& design, const SurveyPoint& p,
                                                    double d) {
    if (d <= 0) return std::nullopt;
    const cadengine::Point3 pick{p.e, p.n, p.h};
    const auto crossing = cadengine::ObjectSnap(design, pick, pick, cadengine::kSnapIntersection, d);
    const auto foot = cadengine::ObjectSnap(design, pick, pick, cadengine::kSnapPerpendicular, d);
    auto plan = [&](const cadengine::Point3& q) { return std::hypot(q.x - p.e, q.y - p.n); };
    std::optional<cadengine::Point3> chosen = foot;
    if (crossing && (!foot || plan(*crossing) < plan(*foot))) chosen = crossing;
    if (!chosen) return std::nullopt;
    return std::array<double, 3>{chosen->x, chosen->y, chosen->z};
}

void SetUpCompareTable(vn::grid::Grid& table) {
    table.SetCols(kCompareColumns);
    table.SetRows(kCompareHeaderRows);
    table.SetFixedRows(kCompareHeaderRows);
    for (int c = 0; c < kCompareColumns; ++c) {
        table.SetTextMatrix(0, c, c < 5 ? "AsBuilt" : c < 10 ? "Design" : "Errors");
        table.SetTextMatrix(1, c, kTitles[c]);
    }
    table.SetMergeRow(0, true);
}

void doCompare(vn::grid::Grid& table, const std::vector<SurveyPoint>& asBuilt,
               const std::vector<SurveyPoint>& design, const CompareOptions& options) {
    const double d = options.match == CompareOptions::Match::ById ? -1 : options.closest;
    table.SetRows(kCompareHeaderRows);
    // By id: the first design row of each id, found at once.
    std::unordered_map<long, int> firstOfId;
    if (d <= 0)
        for (size_t i = design.size(); i-- > 0;)
            firstOfId[RoundedId(design[i].id) - options.offset] = static_cast<int>(i);
    for (const SurveyPoint& point : asBuilt) {
        int found = -1;
        if (d > 0) {
            found = FindDesignRecord(point, design, d, options.offset);
        } else if (auto it = firstOfId.find(RoundedId(point.id)); it != firstOfId.end()) {
            found = it->second;
        }
        if (found >= 0)
            AddRow(table, point, &design[found]);
        else if (options.showUnMated)
            AddRow(table, point, nullptr);
    }
}

void doCADCompare(vn::grid::Grid& table, const std::vector<SurveyPoint>& asBuiltRows,
                  const cadengine::Document* drawing, const CompareOptions& options) {
    table.SetRows(kCompareHeaderRows);
    for (const SurveyPoint& point : asBuiltRows) {
        const auto snapped = drawing ? FindClosestEnt(*drawing, point, options.closest) : std::nullopt;
        if (!snapped) {
            if (options.showUnMated) AddRow(table, point, nullptr);
            continue;
        }
        SurveyPoint onDrawing{"-1", "CAD", Qivutils::Format3DP((*snapped)[0]),
                              Qivutils::Format3DP((*snapped)[1]), Qivutils::Format3DP((*snapped)[2])};
        AddRow(table, point, &onDrawing);
    }
}

bool IsFlagged(const vn::grid::Grid& table, int row) {
    return table.Cell(vn::grid::CellSetting::ForeColor, row, 0).AsNumber() == kRed;
}

void FormatCompareResults(vn::grid::Grid& table, const CompareOptions& options,
                          const ErrorVectorSink& vectors) {
    using vn::grid::CellSetting;
    for (int r = kCompareHeaderRows; r < table.Rows(); ++r) {
        if (table.TextView(r, CmpDesignId).empty()) continue;
        const std::string dX = Qivutils::Format3DP(Cell(table, r, CmpX) - Cell(table, r, CmpDesignX));
        const std::string dY = Qivutils::Format3DP(Cell(table, r, CmpY) - Cell(table, r, CmpDesignY));
        // A point without a level (on either side; a drawing's point at the
        // survey's mark has none) has no level difference: it is compared in plan.
        for (int col : {CmpZ, CmpDesignZ})
            if (const std::string z = table.TextMatrix(r, col); !z.empty() && vn::IsSurveyNoLevelText(z))
                table.SetTextMatrix(r, col, "");
        const bool levels = !table.TextView(r, CmpZ).empty() && !table.TextView(r, CmpDesignZ).empty();
        const std::string dZ =
            levels ? Qivutils::Format3DP(Cell(table, r, CmpZ) - Cell(table, r, CmpDesignZ)) : std::string();
        const double x = vb::Val(dX), y = vb::Val(dY), z = vb::Val(dZ);
        const std::string d2 = Qivutils::Format3DP(std::sqrt(x * x + y * y));
        const std::string d3 = levels ? Qivutils::Format3DP(std::sqrt(x * x + y * y + z * z)) : std::string();
        const std::string cells[] = {dX, dY, dZ, d2, d3};
        for (int c = 0; c < 5; ++c) table.SetTextMatrix(r, CmpDX + c, cells[c]);
        // The tolerance is compared with the written (three-decimal) length.
        if (options.redTol < vb::Val(options.tol3D && levels ? d3 : d2)) {
            table.SetCell(CellSetting::ForeColor, r, 0, r, kCompareColumns - 1, vn::grid::GridValue(kRed));
            table.SetCell(CellSetting::FontBold, r, 0, r, kCompareColumns - 1, vn::grid::GridValue(true));
        }
    }
    if (options.ootOnly)
        for (int r = kCompareHeaderRows; r < table.Rows();) {
            if (IsFlagged(table, r))
                ++r;
            else
                table.RemoveItem(r);
        }
    if (options.errVectors && vectors)
        for (int r = kCompareHeaderRows; r < table.Rows(); ++r) {
            if (table.TextView(r, CmpDesignId).empty()) continue;
            vectors({Cell(table, r, CmpX), Cell(table, r, CmpY), Cell(table, r, CmpZ)},
                    {Cell(table, r, CmpDesignX), Cell(table, r, CmpDesignY), Cell(table, r, CmpDesignZ)},
                    IsFlagged(table, r) ? 1 : 3);
        }
    table.Columns().AutoSize(0, kCompareColumns - 1);
}

void CopyBlockInto(cadengine::Document& scratch, const cadengine::Document& drawing,
                   const std::string& block) {
    const cadengine::Block* found = drawing.FindBlock(block);
    if (!found) return;
    std::vector<const cadengine::Entity*> entities;
    for (size_t i = 0; i < found->entities.Count(); ++i) entities.push_back(found->entities.Item(i));
    cadengine::DocumentCopy(scratch, drawing).Entities(entities);
}

} // namespace vn::setout
