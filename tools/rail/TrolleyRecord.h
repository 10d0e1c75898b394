#pragma once
// The trolley record of a surveyed point: the value of the attribute
// "Geismar:" of its attribute line, tab-separated fields counted from 0;
// field 2 the gauge, field 8 the cant and field 14 the left paddle reading,
// each in millimetres. Missing or unreadable fields read as 0.
#include <string>
#include <vector>

namespace vn::rail {

struct TrolleyReading {
    double gauge = 0;  // metres
    double cant = 0;   // metres
    double paddle = 0; // metres
};

TrolleyReading ReadTrolleyRecord(const std::string& attributeLine);

// The status lines of a reading that fails its tolerances (gauge outside
// 1.425 to 1.475 m, left paddle above 0.045 m), naming the point.
std::vector<std::string> ToleranceFailures(const TrolleyReading& reading, const std::string& pointId);

} // namespace vn::rail
