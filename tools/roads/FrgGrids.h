#pragma once
// The editor's horizontal and vertical grids read back from an FRG file it
// wrote (FrgWriter.h): the road of a project that holds its FRG but no grid
// files (a road imported or applied before the editor saved its grids with it)
// comes back into the editor. The END lines the writer adds are left out (the
// row before carries the length they were made of); a vertical row's length is
// the distance to the next row's start.
#include "RoadGrids.h"

#include <string>

namespace vn::roads {

// Reads the FRG text whole into fresh copies of gridHRZ and gridVRT and, when
// it reads as the editor's FRG, puts them in place: "" then, else why not (the
// line and what is wrong), with the grids untouched.
std::string GridsFromFrgText(RoadGrids& grids, const std::string& text);
// The same from a file: "" when read, else why not, naming the file.
std::string GridsFromFrgFile(RoadGrids& grids, const std::string& path);

} // namespace vn::roads
