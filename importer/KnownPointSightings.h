#pragma once
// A coordinate record of a file (a Nikon MP, an SDR 08, a DC 69, a GSI point
// line, a database point) is a known point: its coordinates stand. An
// observation of it from a set-up of the same file orients that set-up's
// circle; it never places the point again. Every reader and converter leaves
// such an observation a shot row; this pass over the rows one file added makes
// it a control row, as the set-up's backsight is. So too an observation by
// angles alone (no distance: it places nothing) of a station of the survey, in
// this file or before it (a set-up's station, a station record, a known
// point): it is a reference observation that orients its set-up.
#include <set>
#include <string>

#include "platform/grid/Grid.h"

namespace importer {

// Rows first to last (one file's rows) of the output grid; returns how many
// shots became control rows.
int SightingsOfKnownPointsAsControl(vn::grid::Grid& grid, int first, int last);

// The stations of the grid's rows 1 to last: the points of set-ups, control
// observations and station records, and the points given by coordinates
// alone (no observation on their row). An observation by angles alone of one
// of them orients its set-up.
std::set<std::string, std::less<>> StationsOfTheSurvey(const vn::grid::Grid& grid, int last);

} // namespace importer
