#pragma once
// The road alignment as the rest of the program asks about it: coordinates from
// chainage and offset and back, design level and gradient, total length, whether
// an alignment is loaded, and the radius at a chainage. The road editor answers
// them (frmRoads) for its grids as last applied; profile exports, the rail tools
// and the coordinate readout hold this interface and nothing of the editor.
//
// Units: metres; bearings in radians, whole circle, clockwise from grid north;
// gradients as fractions; offsets positive to the right of increasing chainage.
// In/out arguments preset to kNotWanted (-1) are not asked for, and are left
// unchanged where there is no answer.
namespace vn::roads {

inline constexpr double kNotWanted = -1.0;
// The radius of a straight (signed like the nearest arc before it).
inline constexpr double kStraightRadius = 99999999.0;

class AlignmentQueries {
public:
    virtual ~AlignmentQueries() = default;
    // The point at chainage c and offset o; z (design level) and b (bearing at c)
    // are filled when not preset to kNotWanted. False off the alignment (before
    // its start, at or after its end chainage) or with no alignment loaded.
    virtual bool QuickGetXY(double c, double o, double& x, double& y, double& z, double& b) = 0;
    // Chainage and offset of a point, and its design level when z is wanted. A
    // point on no element gives false with c, o and z unchanged; with extendEnds
    // it is projected on the tangent at the nearer end (c and o set, o unsigned,
    // no level) and the result is still false.
    virtual bool QuickGetChnOff(double x, double y, double& c, double& o, double& z, bool extendEnds) = 0;
    // The design level at c, and the gradient when wanted; false only where the
    // vertical alignment has ended (level 0 without a vertical alignment).
    virtual bool QuickGetVRT(double c, double& z, double& gradient) = 0;
    // Last start chainage minus the first of the horizontal alignment.
    virtual double QuickGetTotalLen() = 0;
    // True with at least two horizontal rows and a positive total length.
    virtual bool IsHzLoaded() = 0;
    // The horizontal radius at a chainage (negative to the left; kStraightRadius,
    // signed by the arc before, on a straight; RL / (c - origin) on a
    // transition); false before the first row or at or after the last row's start.
    virtual bool CurrentRadius(double chainage, double& radius) = 0;
};

} // namespace vn::roads
