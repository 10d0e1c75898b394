// Rewrites a Geodimeter job into one pair a line (codes 19 and -8 mode 0, 17 mode 1,
// 18 mode 2, 25 mode 3), and folds the code, attribute and remark lines of each record
// into one code line (the post-processor, and code 46).
#pragma once

#include "rawconv/RawConverter.h"

namespace rawconv {

// Modes: 0 values as they stand; 1 angles in gon, 2 angles in decimal degrees, both
// written as DDD.MMSS; 3 only stations, points, codes, coordinates and remarks kept.
bool NormaliseJob(ConverterContext& context);

// The post-processor: each record's codes (4), attributes (90-98) and remarks (0, 99)
// become one "4=" line at the record's end.
bool FoldJobCodes(ConverterContext& context);

// Codes and remarks folded into one "4=" line ending each record (code 46).
bool FoldJobRemarks(ConverterContext& context);

} // namespace rawconv
