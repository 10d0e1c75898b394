#pragma once
// The exports that work on the whole source grid: the ARE file and the SRT file.
// (The comma text and the raw grid for a conversion script are the grid itself as
// separated text, ExportText.h.)
//
// Source grid columns as the writers read them, rows 1 to the last (row 0 is the
// header): 0 name or code, 1 point, 2 easting, 3 northing, 4 height, 5 further text
// (the setting-out order grid is laid out this way).
#include <string>

#include "importer/ProgressBar.h"
#include "importer/writers/ExportText.h"
#include "platform/grid/Grid.h"

namespace importer {

// The ARE file, a Geodimeter job of coordinate records: per row "5=" point, "38="
// easting, "37=" northing, "39=" height and, when there is a code, "4=" code;
// cells copied as they stand, empty ones too.
void XYZ2Are(const vn::grid::Grid& grdIN, ExportLines& out, ProgressBar& bar);

// The SRT file as comma text: first the number of data rows, the largest easting,
// the smallest northing, the largest northing and the smallest easting (numbers
// read by the importer's rule, a non-number as 0); then per row its name or code,
// easting, northing, height and point as they stand. A grid without data rows
// fails.
std::string ConvertFileSRT(const vn::grid::Grid& grdIN);

} // namespace importer
