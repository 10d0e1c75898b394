#pragma once
// The line-by-line exports of a coordinate grid (columns 0 code, 1 point, 2
// easting, 3 northing, 4 height, rows 1 to the last; rows without a point are
// passed over):
//
// - The 400 upload file for a Nikon 400-series instrument: "A,01,Z,", one
//   "G,point,northing,easting,height,code," line a point, then "Z,&,"; each line is
//   closed by its checksum character and ",".
// - The XYZ text: "point,easting,northing,height,code" a point.
//
// Cells are copied as they stand. Each writer builds its file whole and then
// puts it in place (ExportText.h).
#include <string>
#include <string_view>

#include "platform/grid/Grid.h"

namespace importer {

// The checksum character of a text: the sum of its bytes modulo 64, plus 32 (a
// character from " " to "_").
std::string GetCheckSum(std::string_view text);

// Cells 1, 0, 2, 3 and 4 of a row: point, code, easting, northing, height.
void GetRowinfo(const vn::grid::Grid& grdIN, int row, std::string& out1, std::string& out0, std::string& out2,
                std::string& out3, std::string& out4);

void ConvertFile400(const vn::grid::Grid& grdIN, const std::string& target);
void ConvertFileXYZ(const vn::grid::Grid& grdIN, const std::string& target);

} // namespace importer
