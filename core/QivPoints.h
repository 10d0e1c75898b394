#pragma once
// Point records and their text and variant forms.
//
// pt3d and pt2d are the plain records the program's own geometry works on; vpt is
// the array form in which the drawing engine and the late-bound interfaces pass
// points (x at 0, y at 1 and, for a 3-D point, z at 2); the comma text "x,y,z"
// with three decimals is how points are kept in grid cells, settings and tags.
#include <string>
#include <string_view>
#include <vector>

namespace Qivutils {

struct pt3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const pt3d&) const = default;
};

struct pt2d {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const pt2d&) const = default;
};

pt2d MakePt2D(double x, double y);
pt3d MakePt3D(double x, double y, double z);
pt2d Pt3DToPt2D(const pt3d& p);
pt3d Pt2DToPt3D(const pt2d& p);
pt3d MidPt3D(const pt3d& a, const pt3d& b);

// Comma fields 0, 1, 2 by the leading-number rule; a missing or non-numeric field is 0.
pt3d CSVToPt3D(std::string_view text);
// "x,y,z", three decimals each.
std::string Pt3DToCSV(const pt3d& p);
// The same, written into text (its buffer reused by walks over many rows).
void Pt3DToCSV(const pt3d& p, std::string& text);

// Error raised for an element or vertex that is not there.
inline constexpr long kSubscriptOutOfRange = 9;

// Element i of an array point; a missing element raises error 9 (subscript out of range).
double VptElement(const std::vector<double>& v, size_t i);
// x, y and z of an array point (all three must be there).
pt3d VptToPt3D(const std::vector<double>& v);

} // namespace Qivutils

namespace VN5 {

using Qivutils::pt2d;
using Qivutils::pt3d;

// A point as an array indexed from 0: x, y and, for a 3-D point, z.
using vpt = std::vector<double>;

// Faults (a missing element) are logged under the routine's name and raised with its number.
pt3d strtopt3d(std::string_view text);        // 1423
std::string pt3dtostr(const pt3d& p);         // 1424
pt2d vptto2dpt(const vpt& v);                 // 1421
pt3d vptto3dpt(const vpt& v);                 // 1419: a 2-D vpt is a fault
vpt pt3dtovpt(const pt3d& p);                 // 1420
void strtovpt(std::string_view text, vpt& v); // 1422: fills elements 0..2 of the existing array
std::string vpttostr(const vpt& v);           // 1418: two or three fields as the array has
// Rows are vertices (x, y, z): "x,y,z," for each, x and y with three decimals and
// z as general number text, so the text ends with ",".
std::string vptArraytostr(const std::vector<vpt>& vertices); // 1416
// out gets count + 1 records: 0..count-1 from the points, the last one zero.
void vptArrayto3dpt(const std::vector<vpt>& points, int count, std::vector<pt3d>& out); // 1417

} // namespace VN5
