#pragma once
// Nikon 700-series raw files, one record a line of the input grid split at commas,
// the record kind in cell 0. Values go to the output grid as they stand.
//
// FM7002VN5 (mode 102) reads in two passes. First the known points ("MC", "MP",
// "UP") with their coordinates: as station information rows where the file's
// set-ups occupy or sight them (ST stations and backsights, F1 and CP
// targets), else as coordinated points; then the observations
// in file order: "ST" set-ups with their backsight (the circle reading on it from
// the record's last field, "ST,stn,,bs,,hi,azimuth,reading", as the published
// layout has it; the "F1" of the backsight, angle "0.0000", is skipped), "SS"
// shots (code cells 7 on joined by ","), "SO" stake-out shots (code in cell 8),
// "F1" and "CP" control shots, "CC" coordinated points, and comments as remarks.
// A coordinate record's code is its last field ("MP,pt,id,N,E,Z,code"), or cell
// 2 where the record has none after its numbers. A "Coord Order:" comment naming
// NEZ puts north before east from there on. A resection ("Start of ...
// Resection", its "F1"s, "RE" and "ST") gives the set-up with the resection
// coordinates, then the block is read again: its "F1"s as control shots of that
// set-up, and the "ST" once more as an ordinary set-up; an "RE" outside a
// resection is a known point like the others.
//
// Read700file is the one-pass variant the control publishes: other record choices,
// mean backsight observations from comments, and gon angles converted to DMS when a
// comment says the angle units are gons.
//
// Bad records are warned about, naming the file and line, and the rest is read: a
// record without its point or station is left out, and a value that should be a
// number but is not is left out of its row. Unknown record kinds are passed over.
#include <string>

#include "importer/ImportContext.h"

namespace importer {

void FM7002VN5(ImportContext& ctx);
void Read700file(ImportContext& ctx);

// Gons (400 to the circle) in radians, from the leading number of the text.
double GONSasRads(std::string_view text);

} // namespace importer
