#pragma once
// Edits of the triangles and points of an open model: picking triangles at a point
// or along a line, setting the properties of picked or numbered triangles, finding a
// triangle by one of its edges, and the settings of one point.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ModelRecords.h"
#include "TesselVariant.h"

namespace TESSELLib {

struct ModelState;

enum SelectMode { kSelectAtPoint = 1, kSelectAlongLine = 2, kSelectNone = 3, kSelectInvert = 4 };

// Picks triangles of the open model: at the point "x,y", along the line
// "x1,y1,x2,y2", none, or every one inverted. False after showing the failure's code
// (134 no triangle at the point; 135, 136, 137 the line); triangles picked before a
// failure stay picked.
bool SelectTriangles(ModelState& m, int32_t mode, const std::string& arg);

enum PropertyChange {
    kHide = 1,
    kShow = 2,
    kStraightContours = 3,
    kSmoothContours = 4,
    kMaterial = 5,
    kSmoothing = 6,
};

// Changes triangle `mut` (every picked one when -1) by `change`, the number for
// materials and smoothing read from `value`. Returns the number of triangles
// changed; -1 when a record could not be read or written.
int32_t ChangeTriangles(ModelState& m, int32_t change, int32_t mut, const std::string& value);

// The triangle that holds the directed edge from point `a` to point `b` in its stored
// (clockwise) order: there is at most one. 0 when none does.
int32_t TriangleWithEdge(ModelState& m, int32_t a, int32_t b);

enum PointSetting { kPointModelled = 1, kPointBreakline = 2, kPointPosition = 3 };

// The point a point setting addresses, made the cursor: for id < 0 the point after
// the cursor, else the first point numbered `id` (its `pt`) that belongs to a
// feature (a link copy of it only when there is none). -1 when there is none,
// or when points of different features carry the number: the call cannot tell
// which is meant, and another feature's point must never be edited (a report line
// says so).
//
// A run of settings on one open model finds its points through PointsByNumber
// (the same choice, without a pass over every point for each setting).
class PointsByNumber;
int32_t AddressPoint(ModelState& m, int32_t id, const PointsByNumber* byNumber = nullptr);

// The copies of point `pent` that carry its boundary and breakline links (feature
// 0, its number, its place): they follow it in and out of the model and when it moves.
std::vector<int32_t> LinkCopiesOf(ModelState& m, int32_t pent, const PointsByNumber* byNumber = nullptr);

// The open model's points by their numbers (`pt`), made once for a run of point
// settings. A setting changes no point's number and adds no point, so the index
// holds for the whole run.
class PointsByNumber {
public:
    explicit PointsByNumber(const ModelState& m);
    // The points numbered `id`, in ascending order.
    std::span<const int32_t> Numbered(int32_t id) const;

private:
    std::vector<int32_t> numbers_; // ascending
    std::vector<int32_t> pents_;   // the point of each number, ascending within a number
};

// Applies a setting to point `pent` and writes it back. Returns the method's
// result: the point for settings 1 and 2 (and unknown ones, which change nothing),
// for the position 1 when x or y moved by more than a millimetre (the model must be
// triangulated again) and 0 otherwise; -1 when the point cannot be read or written
// or the position is no position.
int32_t ApplyPointSetting(ModelState& m, int32_t pent, int32_t setting, const Variant& value);

// The whole number at the start of a text (blanks and one sign allowed), 0 when it
// starts with none; held to the 32-bit range.
int32_t LeadingWhole(std::string_view text);

} // namespace TESSELLib
