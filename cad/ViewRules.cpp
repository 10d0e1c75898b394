#include "ViewRules.h"

#include <cstdio>

namespace cad {

namespace {
constexpr double kInchesPerMetre = 39.37; // the control's twips-to-metres rule
}

Window2D ScreenWindow(double cx, double cy, double width, double height) {
    return {cx - width / 2.0, cy - height / 2.0, cx + width / 2.0, cy + height / 2.0};
}

std::string ExtentsText(const Window2D& w) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.3f,%.3f,%.3f,%.3f", w.llx, w.lly, w.urx, w.ury);
    return buffer;
}

double BestAspect(double a, double h, double w) {
    if (!(a > 0.0)) return h;
    return std::max(h, w / a);
}

std::array<NamedPlane, 4> ClipWindowPlanes(double x1, double y1, double x2, double y2) {
    const double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
    return {{{"Clip1", {mx, y1, 0}, {0, 1, 0}},
             {"Clip4", {mx, y2, 0}, {0, -1, 0}},
             {"Clip2", {x2, my, 0}, {-1, 0, 0}},
             {"Clip3", {x1, my, 0}, {1, 0, 0}}}};
}

bool StandardView(int number, std::string& name, cadengine::Point3& d) {
    struct View {
        const char* name;
        cadengine::Point3 direction;
    };
    static const View kViews[10] = {
        {"VTOP", {0, 0, 1}},         {"VBOTTOM", {0, 0, -1}},    {"VFRONT", {0, -1, 0}},
        {"VBACK", {0, 1, 0}},        {"VLEFT", {-1, 0, 0}},      {"VRIGHT", {1, 0, 0}},
        {"VISW", {-0.5, -0.5, 0.5}}, {"VISE", {0.5, -0.5, 0.5}}, {"VINE", {0.5, 0.5, 0.5}},
        {"VINW", {-0.5, 0.5, 0.5}},
    };
    if (number < 1 || number > 10) return false;
    name = kViews[number - 1].name;
    d = kViews[number - 1].direction;
    return true;
}

double DisplayScaleHeight(double n, int widthPixels, double dotsPerInch) {
    if (!(dotsPerInch > 0.0)) dotsPerInch = 96.0;
    return widthPixels / dotsPerInch / kInchesPerMetre * n;
}

} // namespace cad
