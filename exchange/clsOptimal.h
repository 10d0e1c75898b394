#pragma once
// One point record of the fixed-column pole-and-line survey text ("Optimal"
// .dat files of the Dwy line-design system): 76 characters a line, a second
// line for a point with a height above ground (tag 7, a top level).
#include <cstdint>
#include <string>

namespace vn::exchange {

class clsOptimal {
public:
    // Clears the record for the next point; the point number counts on by one.
    void Reset();

    // A numeric id is the number; otherwise its letters are taken out (to the
    // feature name while that is empty) and the rest is the number ("P12": 12, P).
    // Throws std::invalid_argument when the rest is not a 16-bit number.
    void PointNum(const std::string& text);
    // "name,string,remark,elevation,landuse", or a plain name; "POLE" moves the
    // current name into an empty remark first.
    void FeatureName(const std::string& text);
    // Sets the offset; more than 1 off the line makes the on-line code 2.
    void Offset(double value);
    // The "String:", "Height:", "Remark:" and "LandUse:" attributes of a line.
    void ProcessAttributeString(const std::string& attributes);
    // The record line, or two joined by CR LF when the point has a height.
    std::string DwyLine();

    std::int16_t pointNum = 0;
    std::string featureName;
    std::int16_t featureStringNumber = 0;
    std::int32_t featureTagCode = 1; // 7 marks a top level
    std::int32_t onLineCode = 1;     // 1 on the line, 2 off it
    double chainage = 0.0;
    double offset = 0.0;
    double elevation = 0.0;
    bool hasElevation = true; // false: the level fields are left blank (a shot without a level)
    double height = 0.0;      // above ground
    std::string remarks;
    std::string landUse;
};

} // namespace vn::exchange
