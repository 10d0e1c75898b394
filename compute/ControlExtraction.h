#pragma once
// Extraction of the control observations: the set-up, control, check and level
// rows of the raw-data grid become the control table gridCONTROL and the derived
// tables VSHA (directions by set-up, target and round), VSHDist (horizontal
// distances by line), VSVDist (height differences by line) and VSLevel (the
// levelling book). Stations met on the way enter the station table. When the data
// carried calibration records the site's average scale factor is offered.
//
// One pass over the raw rows makes the control table and reads each reading's
// angles, distance and heights once; one pass over the readings then makes each
// derived table. Look-ups of set-ups, targets and lines go through indexes, so the
// work grows linearly with the number of raw rows.
#include "Computation.h"
#include "SlopeReduction.h"

#include <string>

namespace vn::compute::modVarnelComps {

// Extraction, dummy heights, heights, means; clears bRawDataChanged.
void GetRawData(Computation& c);
void ExtractControlObservations(Computation& c);

// Appends one gridCONTROL row and its angle, distance and height entries; an empty
// instrument height becomes "0" in the caller's variable too.
void AddControlObs(Computation& c, int rawRow, int setup, bool use, std::string& station, std::string& instHt,
                   std::string& target, std::string& targetHt, std::string& HA, std::string& VA,
                   std::string& SD, std::string& bearing);
void AddHA(Computation& c, int obsNo, int setup, const std::string& station, const std::string& target,
           const std::string& HA, const std::string& VA, bool use);
void AddHDist(Computation& c, int obsNo, int setup, const std::string& station, const std::string& target,
              const std::string& SD, const std::string& VA, double scaleFactor, bool use);
// An empty SD becomes "0.1" in the caller's variable and marks the row as having no distance.
void AddVDist(Computation& c, int obsNo, int setup, const std::string& station, const std::string& target,
              std::string& SD, const std::string& VA, const std::string& instHt, const std::string& targetHt,
              bool use);
void AddLevelObs(Computation& c, int rawRow, bool use, const std::string& point, const std::string& reading,
                 const std::string& type, const std::string& sixth);
void TidyLevelGrid(Computation& c);

// The raw row's grid position "E,N" or "E,N,Z"; "" when it has none.
std::string GetPointGridXYZ(const vn::grid::Grid& raw, int rawRow);

} // namespace vn::compute::modVarnelComps
