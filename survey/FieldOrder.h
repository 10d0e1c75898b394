#pragma once
// FieldOrder: the column indices of the raw grid and the feature grid that code
// everywhere reads cells through, -1 for a missing column. frmGrids refills it
// (SetFieldorder) after every new project, load and import and whenever it
// creates a raw column.
#include <cstdint>

struct FieldOrderRecord {
    std::int32_t RawCode = -1;   // "4"
    std::int32_t RawPtID = -1;   // "5"
    std::int32_t RawHeight = -1; // "6"
    std::int32_t RawHa = -1;     // "7"
    std::int32_t RawVa = -1;     // "8"
    std::int32_t RawSd = -1;     // "9"
    std::int32_t RawX = -1;      // "38"
    std::int32_t RawY = -1;      // "37"
    std::int32_t RawZ = -1;      // "39"
    std::int32_t RawDim1 = -1;   // "91"
    std::int32_t RawDim2 = -1;   // "92"
    std::int32_t RawDim3 = -1;   // "93"
    std::int32_t RawAttrib = -1; // "99"
    std::int32_t RawXYZ = -1;    // "373839"
    std::int32_t RawHAplus = -1; // "HA+"
    std::int32_t RawADJIO = -1;  // "72"
    std::int32_t RawADJLR = -1;  // "73"
    std::int32_t RawExtra = -1;  // "0"
    std::int32_t FeatID = -1;
    std::int32_t FeatRaw = -1;
    std::int32_t FeatHandle = -1;
    std::int32_t FeatModel = -1;
    std::int32_t FeatModel2 = -1; // the Model column again, for string-row readers
    std::int32_t FeatCurve = -1;
    std::int32_t FeatMethod = -1;
    std::int32_t FeatAttribute = -1;
};

extern FieldOrderRecord FieldOrder;
