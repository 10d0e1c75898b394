#pragma once
// What a reader works on during one LoadFile: the input grid holding the file as
// LoadFile prepared it, the row writer of the output raw grid, and the progress bar.
#include "Grid.h"
#include "ProgressBar.h"
#include "RawGridWriter.h"

namespace importer {

struct ImportContext {
    vn::grid::Grid& grdIN;
    RawGridWriter& out;
    ProgressBar& bar;
};

} // namespace importer
