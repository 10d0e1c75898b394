#pragma once
// Offset formulas of the feature library's line rows, resolved on the survey
// string whose first polyline (the master) has a given handle. The drawing
// generation provides them; the CAD control lays the parallel with them.
#include <string>
#include <vector>

class OffsetFormulaSource {
public:
    using Points = std::vector<std::vector<double>>; // easting, northing, height each

    virtual ~OffsetFormulaSource() = default;
    // One offset per point of the string, each followed by ","; leading empty
    // values take the first given one and a closed string repeats the first
    // value at its end. Empty when no string has that master.
    virtual std::string FullOffsets(const std::string& master, const std::string& formula, bool closed) = 0;
    // The string's points as drawn, before curve fitting; empty without a string.
    virtual Points StringPoints(const std::string& master) = 0;
    // The points curve-fitted again by the string's curve states.
    virtual Points CurveFitted(const std::string& master, Points points) = 0;
};
