#pragma once
// A coordinate record of a file (a Nikon MP, an SDR 08, a DC 69, a GSI point
// line, a database point) is a known point: its coordinates stand. An
// observation of it from a set-up of the same file orients that set-up's
// circle; it never places the point again. Every reader and converter leaves
// such an observation a shot row; this pass over the rows one file added makes
// it a control row, as the set-up's backsight is.
#include "platform/grid/Grid.h"

namespace importer {

// Rows first to last (one file's rows) of the output grid; returns how many
// shots became control rows.
int SightingsOfKnownPointsAsControl(vn::grid::Grid& grid, int first, int last);

} // namespace importer
