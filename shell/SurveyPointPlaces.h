#pragma once
// Where the survey points of the feature tree lie, for the picks in the
// drawing: the point rows and string segments near a pick, found in cells of
// the plane instead of by a walk over every row.
//
// A point row's place is its shot's coordinates (the raw row its Raw cell
// names, PointOfFeatureRow); a segment joins a point row and the point row
// right below it. The cells are read from the grids once and kept up to date
// from the rows either grid wrote since (the grids' write clocks); they are
// read whole again when rows came, left or moved, or the columns changed,
// unless the rows of the tree moved through its undo history (a string edit,
// its undo and redo): the cells then follow the history's steps
// (GridRowSteps.h) and place again the rows the steps touched.
// The shots' places are kept apart, by raw row: a string edit moves rows of
// the tree, not shots, so reading the cells again then reads the tree's raw
// row numbers, not every shot's coordinates (those are read again only when
// raw rows came, left or moved). The rows named are measured as the walk
// measures them and include every row the walk could find; the caller
// measures them again, so a pick finds the same row.
#include "core/QivPoints.h"
#include "platform/grid/GridRowChains.h"

#include <cstdint>
#include <optional>
#include <vector>

class OrlithGrid;

namespace vn::shell {

// The place of a point row's shot; NaN coordinates when the row names no raw
// row with coordinates.
Qivutils::pt3d PointOfFeatureRow(const OrlithGrid& feat, const OrlithGrid& raw, int row);

class SurveyPointPlaces {
public:
    // The rows a pick at (x, y) may find within reach, in row order: every
    // point row at the least distance of the point rows within reach, and
    // maybe others within reach; when no point row lies within reach, every
    // first row of a segment at the least distance of the segments within
    // reach, and maybe others. The cells are searched nearest first, so a wide
    // reach costs what lies near the pick. None when the pick or the reach is
    // no number or the tree names no raw rows: the caller walks the tree.
    struct Near {
        std::vector<int> points, segments;
    };
    static std::optional<Near> Around(const OrlithGrid& feat, const OrlithGrid& raw, double x, double y,
                                      double reach);

private:
    struct Stamp {
        std::uint64_t feat = 0, raw = 0;
        int featCols = -1, rawCols = -1, rawCol = -1, xyzCol = -1;
        bool operator==(const Stamp&) const = default;
    };
    // The raw grid as the shots' places were read from it.
    struct ShotStamp {
        std::uint64_t raw = 0;
        int rawCols = -1, xyzCol = -1;
        bool operator==(const ShotStamp&) const = default;
    };
    struct Cell {
        long long x = 0, y = 0;
    };
    static Stamp StampOf(const OrlithGrid& feat, const OrlithGrid& raw);
    bool update(const OrlithGrid& feat, const OrlithGrid& raw);
    void read(const OrlithGrid& feat, const OrlithGrid& raw);
    bool follow(const OrlithGrid& feat, const OrlithGrid& raw);
    // The places of the shots brought up to date, and the place of a point row.
    void updateShots(const OrlithGrid& raw);
    Qivutils::pt3d placeOf(const OrlithGrid& feat, const OrlithGrid& raw, int row) const;
    void placeGrid(const std::vector<Qivutils::pt3d>& places);
    void rowWritten(const OrlithGrid& feat, const OrlithGrid& raw, int row);
    // A point row at its place, and a segment of two point rows.
    void linkPoint(const OrlithGrid& feat, const OrlithGrid& raw, int row, const Qivutils::pt3d& p);
    void linkSegment(int row, const Qivutils::pt3d& a, const Qivutils::pt3d& b);
    Cell cellOf(double x, double y) const;
    std::size_t keyOf(const Cell& cell) const;
    double gapTo(const Cell& cell, double x, double y) const;
    template <class Visit> void rings(double x, double y, const double& limit, Visit visit) const;
    std::optional<Near> near(const OrlithGrid& feat, const OrlithGrid& raw, double x, double y,
                             double reach) const;

    Stamp stamp_;
    ShotStamp shotStamp_;
    std::uint64_t shotClock_ = 0;
    std::vector<Qivutils::pt3d> shots_; // by raw row: its coordinates, NaN when it has none
    std::uint64_t featClock_ = 0, rawClock_ = 0;
    double originX_ = 0, originY_ = 0, size_ = 1; // the cells: size_ square from the origin
    long long columns_ = 1, rows_ = 1;            // places outside fall in the border cells
    vn::grid::RowChains points_, segments_;
    vn::grid::RowChains longSegments_; // segments over many cells, under key 0
    vn::grid::RowChains byRaw_;        // point rows by the raw row they name
};

} // namespace vn::shell
