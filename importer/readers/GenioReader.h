#pragma once
// GENIO string files (importer modes 104 and 109, and the public ReadGIOfile): a
// format record ("001FORMAT(3D23.17)", "001FORMAT(2F14.5,F12.5)", "001,FORMAT(3F15.3,A4)":
// the fields of a number line, each read at its own width, and continuation lines
// by its "/"), optional order records ("003,ORDR,4=2,1,2,3,1,2,3", "003ORDR 1 1 2 3",
// "003,ORDER,4=1,1,2,3,4": points per line and values listed), string header
// records ("080,<label>,...,4=<default height>") and fixed-width number lines.
// Every point of every string whose east and north are above 0 becomes a
// coordinate point row coded with its string's label, named by the text after its
// values when there is one (the export's station labels), else numbered 1, 2, ...
// over the whole file; strings labelled "*..." are read and not added. A record
// of zeros closes its string and is no point. A blank level field, or a format of
// two values in a string without a default height, gives a point without a level.
// The points left out for an east or north of 0 or below are counted in one
// warning at the end. A value is read whole, blanks inside it ignored (the fixed
// layout's "-          .250"), D exponents included.
//
// A format record without a number field shows the message "001 option F/D field
// missing" and stops the reading; the rows already added stay. Bad lines are warned
// about, naming the file and line: number lines before any format record, a value
// that is not a number, and an order record of no points are left out.
#include <string>

#include "importer/ImportContext.h"

namespace importer {

// Reads the open file (Qivutils handle) from its position to its end; points are
// added only with function 1.
void ReadGIOfile(ImportContext& ctx, int fileNumber, int function);

// The first `position` characters, ",", then the rest.
std::string InsertComma(const std::string& text, int position);
// A fixed-column string header ("080M001 rest") in comma form ("080,M001, rest").
std::string AddGIOCommas(const std::string& text);

} // namespace importer
