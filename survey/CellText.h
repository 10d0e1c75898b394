#pragma once
// Readers and writers of cell texts for walks over every row of a large grid.
// Each gives exactly what the general routine of the same name gives
// (vb::Val, Qivutils::DMSToRad, Qivutils::Pt3DToCSV): the plain forms that fill
// survey grids ("1.500", "89.5512", "1010.000,2000.000,50.000") are read and
// written without heap allocations; any other text goes to the general routine.
#include <string>
#include <string_view>

#include "QivPoints.h"

namespace celltext {

// vb::Val: the leading number of a text, 0 when there is none.
double Val(std::string_view text);

// Qivutils::DMSToRad: "ddd.mmssffff" in radians, 0 for unreadable text.
double DMSToRad(std::string_view text);

// vb::FormatFixed(value, 3), appended to out.
void AppendFixed3(std::string& out, double value);

// Qivutils::Pt3DToCSV: "x,y,z" with three decimals each, written into out.
void Pt3DToCSV(const Qivutils::pt3d& p, std::string& out);

} // namespace celltext
