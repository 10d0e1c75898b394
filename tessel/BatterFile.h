#pragma once
// The batter definition file (".BDF") and the plane faces hung off its string: the
// string's points, one "x,y,z" a line, and the facet of a grade on the right of each
// segment with its plane.
#include <optional>
#include <string>
#include <vector>

namespace TESSELLib {

struct BatterPoint {
    double x = 0, y = 0, z = 0;
};

inline constexpr size_t kMaxBatterLine = 82;     // characters of one line
inline constexpr size_t kMaxBatterPoints = 1000; // read from one file

// The points of a batter file. A line holds x, y and z separated by commas (blanks
// may follow a comma but not precede it; text after the third number is ignored).
// Empty lines at the end are allowed. Anything else is refused with a reason naming
// the line: a line that holds no three numbers (a non-numeric field, a line cut
// short), a line longer than 82 characters, more than 1000 points, fewer than two.
struct BatterFile {
    std::vector<BatterPoint> points;
    std::string error; // empty when the file was read
};
BatterFile ReadBatterFile(const std::string& path);

// A facet: its top points t1, t2, its feet f1, f2 (first its outer points, one
// segment length to the right of the direction of travel at the grade), and its plane
// l x + m y + n z = p with (l, m, n) of length 1 and n >= 0.
struct BatterFacet {
    BatterPoint t1, t2, f1, f2;
    double l = 0, m = 0, n = 0, p = 0;
    double grade = 0;
    int cf = 0; // -1 cut, +1 fill, 0 not known
};

// The plane through three points; none when they lie on one line (normal shorter
// than 1e-9).
bool PlaneThroughPoints(const BatterPoint& a, const BatterPoint& b, const BatterPoint& c, BatterFacet& facet);

// The facet of `grade` hung off the segment t1 -> t2; none when its plane is
// degenerate (a segment of no length).
std::optional<BatterFacet> BuildFacet(const BatterPoint& t1, const BatterPoint& t2, double grade);

} // namespace TESSELLib
