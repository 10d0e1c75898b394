#pragma once
// The coordinate read-out of the cursor position and its switch, the button
// "EN" under the drawing: "EN" shows easting and northing; it turns to "ChOff"
// only while the road editor holds a horizontal alignment, and then the
// read-out shows the chainage and offset of the cursor on that alignment
// (nothing off the alignment: its ends are not extended). Any caption other
// than "EN" turns back to "EN".
#include <functional>
#include <string>

namespace cad {

inline constexpr const char* kCaptionEastNorth = "EN";
inline constexpr const char* kCaptionChainageOffset = "ChOff";

class CoordinateDisplay {
public:
    // The road editor's horizontal alignment: whether one is loaded, and the
    // chainage and offset of a plan position on it (false off the alignment).
    std::function<bool()> alignmentLoaded;
    std::function<bool(double x, double y, double& chainage, double& offset)> chainageOffset;

    const std::string& Caption() const { return caption_; }
    // The button's click: the new caption.
    const std::string& Toggle();
    // "x,y" or "chainage,offset" with three decimals; "" for a chainage off the
    // alignment.
    std::string PositionPart(double x, double y) const;

private:
    bool ShowsChainage() const;
    std::string caption_ = kCaptionEastNorth;
};

} // namespace cad
