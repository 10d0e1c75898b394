// The rules of the GSI readers that are too particular for the reader table's data:
// each is named for the reader or group it serves and is pointed to by its row
// (GsiReaderTable.cpp).
#pragma once

#include <string>
#include <string_view>

#include "rawconv/readers/GsiFrame.h"

namespace rawconv {

// True for a value made only of zeros and points (".000", "0.0000").
bool IsZeroGsiValue(std::string_view value);
// The point name with every "STN" removed.
std::string WithoutStn(std::string name);

// Observation readers: group A (8, 38, 61), group B (5, 40, 43), group C (45, 53, 63, 64).
void GroupARecord(GsiReading& r, const GsiLine& line);
void Gsi38Record(GsiReading& r, const GsiLine& line);
void Gsi61Record(GsiReading& r, const GsiLine& line);
void Gsi5Record(GsiReading& r, const GsiLine& line);
void Gsi40Record(GsiReading& r, const GsiLine& line);
void Gsi43Record(GsiReading& r, const GsiLine& line);
void Gsi43Block(GsiReading& r, const GsiLine& line);
void Gsi63Record(GsiReading& r, const GsiLine& line);
void Gsi63Block(GsiReading& r, const GsiLine& line);
void Gsi45Start(GsiReading& r);
void Gsi45Record(GsiReading& r, const GsiLine& line);
void Gsi45Block(GsiReading& r, const GsiLine& line);
void Gsi53Record(GsiReading& r, const GsiLine& line);
void Gsi53Block(GsiReading& r, const GsiLine& line);
void CoordinateRecord(GsiReading& r, const GsiLine& line);

// Code-block readers, codes written at once.
void RoSetupBlock(GsiReading& r, const GsiLine& line);
void Gsi11Block(GsiReading& r, const GsiLine& line);
void Gsi11Record(GsiReading& r, const GsiLine& line);
void Gsi20Block(GsiReading& r, const GsiLine& line);
void Gsi21Block(GsiReading& r, const GsiLine& line);
void Gsi33Block(GsiReading& r, const GsiLine& line);
void Gsi34Block(GsiReading& r, const GsiLine& line);
void Gsi36Block(GsiReading& r, const GsiLine& line);
void Gsi41Block(GsiReading& r, const GsiLine& line);
void Gsi41Record(GsiReading& r, const GsiLine& line);
void Gsi50Block(GsiReading& r, const GsiLine& line);
void Gsi66Block(GsiReading& r, const GsiLine& line);
void Gsi66Record(GsiReading& r, const GsiLine& line);

// Readers with carried codes.
void Gsi16Block(GsiReading& r, const GsiLine& line);
void Gsi16Record(GsiReading& r, const GsiLine& line);
void Gsi16End(GsiReading& r, const GsiLine& line);
void Gsi31Block(GsiReading& r, const GsiLine& line);
void Gsi31Record(GsiReading& r, const GsiLine& line);
void Gsi31End(GsiReading& r, const GsiLine& line);
void Gsi32Block(GsiReading& r, const GsiLine& line);
void Gsi32Record(GsiReading& r, const GsiLine& line);
void Gsi54Block(GsiReading& r, const GsiLine& line);
void Gsi54Record(GsiReading& r, const GsiLine& line);
void Gsi54End(GsiReading& r, const GsiLine& line);
void Gsi56Block(GsiReading& r, const GsiLine& line);
void Gsi56Record(GsiReading& r, const GsiLine& line);
void Gsi56End(GsiReading& r, const GsiLine& line);

// The reader with drawing commands.
void Gsi24Block(GsiReading& r, const GsiLine& line);
void Gsi24Record(GsiReading& r, const GsiLine& line);

} // namespace rawconv
