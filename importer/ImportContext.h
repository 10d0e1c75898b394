#pragma once
// What a reader works on during one LoadFile: the input grid holding the file as
// LoadFile prepared it, the row writer of the output raw grid, the progress bar,
// the source file's path (warnings name it) and the count of warnings the readers
// gave on this file (ReaderWarnings.h keeps it).
#include <string>

#include "ProgressBar.h"
#include "RawGridWriter.h"
#include "platform/grid/Grid.h"

namespace importer {

struct ImportContext {
    vn::grid::Grid& grdIN;
    RawGridWriter& out;
    ProgressBar& bar;
    std::string source = {};
    int warningsGiven = 0;
};

} // namespace importer
