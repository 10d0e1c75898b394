#pragma once
// The view rules of the CAD control that need no screen: the visible window
// from a view centre and size, the extents text, the best view height for a
// window's shape, the clipping planes of the plan window and the standard 3D
// views by number.
#include "platform/cadengine/Geometry.h"

#include <array>
#include <string>
#include <vector>

namespace cad {

struct Window2D {
    double llx = 0.0, lly = 0.0, urx = 0.0, ury = 0.0;
};

// The window a view shows: centre minus and plus half its width and height.
Window2D ScreenWindow(double centreX, double centreY, double width, double height);

// "llx,lly,urx,ury", each with three decimals.
std::string ExtentsText(const Window2D& w);

// The view height that shows a window w wide and h high in a view whose
// width / height is a: the larger of h and w / a; h when a is not positive.
double BestAspect(double a, double h, double w);

// The four planes that keep only what lies over the plan window between the
// lower-left and upper-right corners ("Clip1", "Clip4", "Clip2", "Clip3").
struct NamedPlane {
    const char* name;
    cadengine::Point3 point, normal;
};
std::array<NamedPlane, 4> ClipWindowPlanes(double x1, double y1, double x2, double y2);

// The standard 3D view of a number 1..10 ("VTOP" .. "VINW") and the direction
// texts are turned to; false for another number.
bool StandardView(int number, std::string& name, cadengine::Point3& textDirection);

// The view height of the display scale 1:n for a view so many pixels wide at a
// screen resolution (the view's width in metres, times n).
double DisplayScaleHeight(double n, int widthPixels, double dotsPerInch);

} // namespace cad
