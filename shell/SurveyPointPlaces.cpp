#include "SurveyPointPlaces.h"

#include "core/QivPoints.h"
#include "core/VbNumber.h"
#include "platform/grid/GridRowWrites.h"
#include "survey/FieldOrder.h"
#include "survey/OrlithGrid.h"

#include <algorithm>
#include <cmath>

namespace vn::shell {

namespace {

constexpr int kPointLevel = 3;
constexpr int kPointsACell = 8;
constexpr long long kMostCellsASegment = 16;

bool Placed(const Qivutils::pt3d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The raw row a point row names, as the pick reads it.
int RawOfPoint(const OrlithGrid& feat, int row) {
    return int(vb::Val(feat.VSFlexgrid().TextView(row, FieldOrder.FeatRaw)));
}

bool IsPoint(const OrlithGrid& feat, int row) {
    return row >= 1 && row < feat.Rows() && feat.RowOutlineLevel(row) == kPointLevel;
}

} // namespace

namespace {

// The coordinates of a raw row as a pick reads them.
Qivutils::pt3d ShotPlace(const OrlithGrid& raw, int rawRow) {
    const std::string xyz = raw.TextMatrix(rawRow, FieldOrder.RawXYZ);
    return xyz.empty() ? Qivutils::pt3d{NAN, NAN, NAN} : Qivutils::CSVToPt3D(xyz);
}

// The plan distance from p to the segment a-b, as the pick measures it.
double SegmentDistance(const Qivutils::pt3d& p, const Qivutils::pt3d& a, const Qivutils::pt3d& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

Qivutils::pt3d PointOfFeatureRow(const OrlithGrid& feat, const OrlithGrid& raw, int row) {
    const int rawRow = RawOfPoint(feat, row);
    if (rawRow <= 0 || rawRow >= raw.Rows() || FieldOrder.RawXYZ < 0) return {NAN, NAN, NAN};
    return ShotPlace(raw, rawRow);
}

SurveyPointPlaces::Stamp SurveyPointPlaces::StampOf(const OrlithGrid& feat, const OrlithGrid& raw) {
    return {vn::grid::GridRowWrites(feat.VSFlexgrid()).Arrangement(),
            vn::grid::GridRowWrites(raw.VSFlexgrid()).Arrangement(),
            feat.VSFlexgrid().Cols(),
            raw.VSFlexgrid().Cols(),
            FieldOrder.FeatRaw,
            FieldOrder.RawXYZ};
}

std::optional<SurveyPointPlaces::Near>
SurveyPointPlaces::Around(const OrlithGrid& feat, const OrlithGrid& raw, double x, double y, double reach) {
    if (FieldOrder.FeatRaw < 0 || FieldOrder.FeatRaw >= feat.Cols()) return std::nullopt;
    static SurveyPointPlaces places;
    if (!places.update(feat, raw)) return std::nullopt;
    return places.near(feat, raw, x, y, reach);
}

// The rows either grid wrote since the last look are placed again; when the
// entries they leave behind grow past the rows, or rows came, left or moved,
// the grids are read whole (the shots' places only when raw rows did).
bool SurveyPointPlaces::update(const OrlithGrid& feat, const OrlithGrid& raw) {
    const vn::grid::GridRowWrites tree(feat.VSFlexgrid()), shots(raw.VSFlexgrid());
    if (!(stamp_ == StampOf(feat, raw)) && !follow(feat, raw)) {
        read(feat, raw);
        return true;
    }
    if (featClock_ == tree.Clock() && rawClock_ == shots.Clock()) return true;
    std::vector<int> written = tree.Since(featClock_);
    const std::vector<int> shotsWritten = shots.Since(rawClock_);
    for (int rawRow : shotsWritten)
        if (rawRow > 0 && static_cast<std::size_t>(rawRow) < byRaw_.Keys())
            byRaw_.AddRows(
                static_cast<std::size_t>(rawRow), [](int) { return true; }, written);
    vn::grid::RowChains::SortOnce(written);
    const std::size_t held =
        points_.Entries() + segments_.Entries() + longSegments_.Entries() + byRaw_.Entries();
    if (held + 4 * written.size() > 8 * static_cast<std::size_t>(feat.Rows()) + 4096) {
        read(feat, raw);
        return true;
    }
    for (int row : written) rowWritten(feat, raw, row);
    featClock_ = tree.Clock();
    rawClock_ = shots.Clock();
    return true;
}

// The cells' rows moved as the tree's undo history moved them, and the rows
// it touched placed again; false when the steps cannot tell (or the raw rows
// moved, or the entries would grow past a new read).
bool SurveyPointPlaces::follow(const OrlithGrid& feat, const OrlithGrid& raw) {
    Stamp now = StampOf(feat, raw);
    now.feat = stamp_.feat;
    if (!(now == stamp_)) return false;
    const std::optional<GridRowSteps::Followed> followed =
        feat.History().Steps().Follow(feat.VSFlexgrid(), stamp_.feat, featClock_);
    if (!followed) return false;
    const std::size_t held =
        points_.Entries() + segments_.Entries() + longSegments_.Entries() + byRaw_.Entries();
    if (held + 4 * followed->Reread().size() > 8 * static_cast<std::size_t>(feat.Rows()) + 4096) return false;
    const auto map = [&](int row) { return followed->Map(row); };
    points_.Remap(map);
    segments_.Remap(map);
    longSegments_.Remap(map);
    byRaw_.Remap(map);
    for (int row : followed->Reread()) rowWritten(feat, raw, row);
    stamp_ = StampOf(feat, raw);
    featClock_ = vn::grid::GridRowWrites(feat.VSFlexgrid()).Clock();
    return true;
}

// Each shot's coordinates read once, kept by raw row: read whole when raw
// rows came, left or moved, else those of the raw rows written since.
void SurveyPointPlaces::updateShots(const OrlithGrid& raw) {
    const vn::grid::GridRowWrites shots(raw.VSFlexgrid());
    const ShotStamp now{shots.Arrangement(), raw.VSFlexgrid().Cols(), FieldOrder.RawXYZ};
    if (!(shotStamp_ == now)) {
        shots_.assign(static_cast<std::size_t>(std::max(raw.Rows(), 0)), Qivutils::pt3d{NAN, NAN, NAN});
        if (FieldOrder.RawXYZ >= 0)
            for (int r = 1; r < raw.Rows(); ++r) shots_[static_cast<std::size_t>(r)] = ShotPlace(raw, r);
        shotStamp_ = now;
    } else if (shotClock_ != shots.Clock() && FieldOrder.RawXYZ >= 0) {
        for (int r : shots.Since(shotClock_))
            if (r > 0 && r < raw.Rows()) shots_[static_cast<std::size_t>(r)] = ShotPlace(raw, r);
    }
    shotClock_ = shots.Clock();
}

// A point row's place from the shots' places: what PointOfFeatureRow reads.
Qivutils::pt3d SurveyPointPlaces::placeOf(const OrlithGrid& feat, const OrlithGrid& raw, int row) const {
    const int rawRow = RawOfPoint(feat, row);
    if (rawRow <= 0 || rawRow >= raw.Rows() || FieldOrder.RawXYZ < 0) return {NAN, NAN, NAN};
    if (static_cast<std::size_t>(rawRow) >= shots_.size()) return ShotPlace(raw, rawRow);
    return shots_[static_cast<std::size_t>(rawRow)];
}

void SurveyPointPlaces::read(const OrlithGrid& feat, const OrlithGrid& raw) {
    const auto rows = static_cast<std::size_t>(feat.Rows());
    updateShots(raw);
    // A row that is no point, or names no shot with coordinates, has no place.
    std::vector<Qivutils::pt3d> places(rows, Qivutils::pt3d{NAN, NAN, NAN});
    for (int row = 1; row < feat.Rows(); ++row)
        if (IsPoint(feat, row)) places[static_cast<std::size_t>(row)] = placeOf(feat, raw, row);
    placeGrid(places);
    points_.Reset(static_cast<std::size_t>(columns_ * rows_), rows);
    segments_.Reset(static_cast<std::size_t>(columns_ * rows_), rows);
    longSegments_.Reset(1, 0);
    byRaw_.Reset(static_cast<std::size_t>(std::max(raw.Rows(), 0)), rows);
    for (int row = 1; row < feat.Rows(); ++row) {
        const auto at = static_cast<std::size_t>(row);
        if (!IsPoint(feat, row)) continue;
        linkPoint(feat, raw, row, places[at]);
        if (IsPoint(feat, row + 1)) linkSegment(row, places[at], places[at + 1]);
    }
    stamp_ = StampOf(feat, raw);
    featClock_ = vn::grid::GridRowWrites(feat.VSFlexgrid()).Clock();
    rawClock_ = vn::grid::GridRowWrites(raw.VSFlexgrid()).Clock();
}

// Cells over the points' extent, about kPointsACell points each.
void SurveyPointPlaces::placeGrid(const std::vector<Qivutils::pt3d>& places) {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    long long placed = 0;
    for (const Qivutils::pt3d& p : places) {
        if (!Placed(p)) continue;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        ++placed;
    }
    if (placed == 0) minX = minY = maxX = maxY = 0;
    const double width = std::max(maxX - minX, 1e-9), height = std::max(maxY - minY, 1e-9);
    const double cells = std::max<double>(1.0, static_cast<double>(placed) / kPointsACell);
    size_ = std::max(std::sqrt(width * height / cells), std::max(width, height) / cells);
    originX_ = minX, originY_ = minY;
    columns_ = std::clamp<long long>(static_cast<long long>(width / size_) + 1, 1, 1 << 20);
    rows_ = std::clamp<long long>(static_cast<long long>(height / size_) + 1, 1, 1 << 20);
}

SurveyPointPlaces::Cell SurveyPointPlaces::cellOf(double x, double y) const {
    const auto along = [this](double v, double origin, long long count) {
        const double at = std::floor((v - origin) / size_);
        return at < 0 ? 0LL : at >= static_cast<double>(count) ? count - 1 : static_cast<long long>(at);
    };
    return {along(x, originX_, columns_), along(y, originY_, rows_)};
}

std::size_t SurveyPointPlaces::keyOf(const Cell& cell) const {
    return static_cast<std::size_t>(cell.y * columns_ + cell.x);
}

// A row written, or whose shot was: its point and the segments on either
// side of it placed again.
void SurveyPointPlaces::rowWritten(const OrlithGrid& feat, const OrlithGrid& raw, int row) {
    if (!IsPoint(feat, row)) return;
    const Qivutils::pt3d p = PointOfFeatureRow(feat, raw, row);
    linkPoint(feat, raw, row, p);
    if (IsPoint(feat, row - 1)) linkSegment(row - 1, PointOfFeatureRow(feat, raw, row - 1), p);
    if (IsPoint(feat, row + 1)) linkSegment(row, p, PointOfFeatureRow(feat, raw, row + 1));
}

void SurveyPointPlaces::linkPoint(const OrlithGrid& feat, const OrlithGrid& raw, int row,
                                  const Qivutils::pt3d& p) {
    if (const int rawRow = RawOfPoint(feat, row); rawRow > 0 && rawRow < raw.Rows())
        byRaw_.Link(static_cast<std::size_t>(rawRow), row);
    if (Placed(p)) points_.Link(keyOf(cellOf(p.x, p.y)), row);
}

void SurveyPointPlaces::linkSegment(int row, const Qivutils::pt3d& a, const Qivutils::pt3d& b) {
    if (!Placed(a) || !Placed(b)) return;
    const Cell low = cellOf(std::min(a.x, b.x), std::min(a.y, b.y));
    const Cell high = cellOf(std::max(a.x, b.x), std::max(a.y, b.y));
    if ((high.x - low.x + 1) * (high.y - low.y + 1) > kMostCellsASegment) return longSegments_.Link(0, row);
    for (long long cy = low.y; cy <= high.y; ++cy)
        for (long long cx = low.x; cx <= high.x; ++cx) segments_.Link(keyOf({cx, cy}), row);
}

// The plan distance from (x, y) to the cell's square, the border cells open
// outward (places outside the points' extent fall in them), widened by a hair
// so that a place rounded into the cell is never nearer than its square.
double SurveyPointPlaces::gapTo(const Cell& cell, double x, double y) const {
    const double slack = size_ * 1e-9;
    const auto gap = [&](double v, double origin, long long at, long long count) {
        const double low = at == 0 ? -INFINITY : origin + static_cast<double>(at) * size_ - slack;
        const double high = at == count - 1 ? INFINITY : origin + static_cast<double>(at + 1) * size_ + slack;
        return v < low ? low - v : v > high ? v - high : 0.0;
    };
    return std::hypot(gap(x, originX_, cell.x, columns_), gap(y, originY_, cell.y, rows_));
}

// The cells in rings around the pick's cell, nearest first, each cell handed
// to visit while it may hold a row within limit (which visit may lower): a
// ring's cells are never nearer than the ring's inside, so the rings end at
// the first whose every cell lies beyond the limit.
template <class Visit>
void SurveyPointPlaces::rings(double x, double y, const double& limit, Visit visit) const {
    const Cell at = cellOf(x, y);
    const long long last = std::max({at.x, columns_ - 1 - at.x, at.y, rows_ - 1 - at.y});
    std::vector<Cell> ring;
    std::vector<double> gaps;
    for (long long r = 0; r <= last; ++r) {
        ring.clear();
        const auto add = [&](long long cx, long long cy) {
            if (cx >= 0 && cx < columns_ && cy >= 0 && cy < rows_) ring.push_back({cx, cy});
        };
        if (r == 0) add(at.x, at.y);
        for (long long cx = at.x - r; r > 0 && cx <= at.x + r; ++cx) add(cx, at.y - r), add(cx, at.y + r);
        for (long long cy = at.y - r + 1; r > 0 && cy <= at.y + r - 1; ++cy)
            add(at.x - r, cy), add(at.x + r, cy);
        gaps.clear();
        double nearest = INFINITY;
        for (const Cell& cell : ring) nearest = std::min(nearest, gaps.emplace_back(gapTo(cell, x, y)));
        if (nearest > limit) return;
        for (std::size_t i = 0; i < ring.size(); ++i)
            if (gaps[i] <= limit) visit(keyOf(ring[i]));
    }
}

// The point rows nearest the pick first; the segments only when no point lies
// within reach. Each row is measured as the caller measures it, and every row
// within reach met on the way is named, so those at the least distance are.
std::optional<SurveyPointPlaces::Near> SurveyPointPlaces::near(const OrlithGrid& feat, const OrlithGrid& raw,
                                                               double x, double y, double reach) const {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(reach) || reach < 0) return std::nullopt;
    const auto inTree = [&](int row) { return row < feat.Rows(); };
    Near found;
    double best = reach;
    std::vector<int> rows;
    rings(x, y, best, [&](std::size_t key) {
        rows.clear();
        points_.AddRows(key, inTree, rows);
        for (int row : rows) {
            if (!IsPoint(feat, row)) continue;
            const Qivutils::pt3d p = PointOfFeatureRow(feat, raw, row);
            if (const double d = std::hypot(p.x - x, p.y - y); d <= reach)
                found.points.push_back(row), best = std::min(best, d);
        }
    });
    vn::grid::RowChains::SortOnce(found.points);
    if (!found.points.empty()) return found;
    const Qivutils::pt3d pick{x, y, 0};
    const auto measure = [&](const std::vector<int>& segments) {
        for (int row : segments) {
            if (!IsPoint(feat, row) || !IsPoint(feat, row + 1)) continue;
            const double d = SegmentDistance(pick, PointOfFeatureRow(feat, raw, row),
                                             PointOfFeatureRow(feat, raw, row + 1));
            if (d <= reach) found.segments.push_back(row), best = std::min(best, d);
        }
    };
    rows.clear();
    longSegments_.AddRows(0, inTree, rows);
    measure(rows);
    rings(x, y, best, [&](std::size_t key) {
        rows.clear();
        segments_.AddRows(key, inTree, rows);
        measure(rows);
    });
    vn::grid::RowChains::SortOnce(found.segments);
    return found;
}

} // namespace vn::shell
