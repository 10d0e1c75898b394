#pragma once
// What a reader works on during one LoadFile: the input grid holding the file as
// LoadFile prepared it, the row writer of the output raw grid, the progress bar,
// the source file's path (warnings name it) and the count of warnings the readers
// gave on this file (ReaderWarnings.h keeps it).
#include <map>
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
    // The lines named and emptied before a reader's passes (FieldChecks.h), each
    // with its first cell as it was (the record kind where the format has one):
    // a pass that meets a set-up left out so leaves out its observations too.
    std::map<int, std::string> linesLeftOut = {};
    // The row of the last set-up left out (FieldChecks.h LeaveOutSetupAt).
    int setupLeftOutRow = -1;
};

} // namespace importer
