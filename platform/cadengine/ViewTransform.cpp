/*
 * Holds a parallel view of the drawing, converts between world points and pixels, and zooms, pans
 * and turns the view with a history to step back through. ViewTransform checks and stores a view,
 * then derives the screen axes that both conversions use. ViewNavigator edits a copy of the
 * current view and passes it to Change, which remembers the old view once the new one is accepted.
 * Refused sizes, views and zooms are logged and leave the current state as it was.
 */
#include "ViewTransform.h"

#include "ViewLog.h"
#include "core/VnError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <utility>

namespace cadengine {

void LogViewProblem(std::string text) {
    std::string line = "Drawing view: " + std::move(text);
    vn::GetProgramLog().WriteLog(line);
}

namespace {

double Norm(Point3 a) {
    return std::sqrt(Dot(a, a));
}
bool Finite(Point3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

bool IsKnownRenderMode(int mode) {
    return mode == kRenderWire2D || mode == kRenderWire3D || mode == kRenderShaded ||
           mode == kRenderShadedEdges;
}

bool ViewTransform::SetPixelArea(double left, double top, double width, double height) {
    // Written as !(width >= 1.0) so that NaN, which fails every comparison, is refused too.
    if (!(width >= 1.0) || !(height >= 1.0) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(left) || !std::isfinite(top)) {
        LogViewProblem("window size " + std::to_string(width) + " x " + std::to_string(height) + " refused");
        return false;
    }
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    return true;
}

bool ViewTransform::SetView(const ViewState& view) {
    if (!(view.height > 0.0) || !std::isfinite(view.height) || !Finite(view.target) ||
        !Finite(view.direction) || Norm(view.direction) == 0.0 || !std::isfinite(view.twist)) {
        LogViewProblem("view of height " + std::to_string(view.height) + " refused");
        return false;
    }
    view_ = view;
    const double n = Norm(view_.direction);
    view_.direction = view_.direction * (1.0 / n);
    // Must follow the normalisation, because UpdateBasis takes the direction as a unit vector when
    // it forms up.
    UpdateBasis();
    return true;
}

// Builds the right and up axes of the screen from the direction, which points from the target
// towards the viewer. For the front view (0,-1,0), right is (1,0,0) and up is (0,0,1).
void ViewTransform::UpdateBasis() {
    const Point3 d = view_.direction;
    plan_ = d.x == 0.0 && d.y == 0.0 && d.z > 0.0;
    // Looking straight up or down, the cross product with the z axis vanishes and could not be
    // normalised, so right is chosen outright. Its sign keeps up at +y both from above and from
    // below.
    Point3 right = std::abs(d.x) < 1e-12 && std::abs(d.y) < 1e-12 ? Point3{d.z > 0 ? 1.0 : -1.0, 0, 0}
                                                                  : Cross({0, 0, 1}, d);
    right = right * (1.0 / Norm(right));
    Point3 up = Cross(d, right);
    const double c = std::cos(view_.twist), s = std::sin(view_.twist);
    right_ = right * c + up * s;
    up_ = up * c - right * s;
    // A twisted top view no longer has its axes along x and y, so the shortcuts in PixelToWorld
    // and VisibleBox would be wrong for it.
    if (view_.twist != 0.0) plan_ = false;
}

PixelPoint ViewTransform::ProjectToPixel(Point3 p) const {
    const double scale = 1.0 / PixelSize();
    const Point3 rel = p - view_.target;
    const double u = Dot(rel, right_), v = Dot(rel, up_);
    // Pixel y grows downwards, hence the minus. In an 800 x 600 area at (0,0) with PixelSize 0.5
    // and the target at the origin, the plan point (10,20) lands on (420,260).
    return {left_ + width_ / 2.0 + u * scale, top_ + height_ / 2.0 - v * scale};
}

// Inverse of ProjectToPixel for points on the plane through the target that faces the viewer; a
// pixel carries no depth, so other points come back moved onto that plane.
Point3 ViewTransform::PixelToWorld(double px, double py) const {
    const double size = PixelSize();
    const double u = (px - left_ - width_ / 2.0) * size, v = (top_ + height_ / 2.0 - py) * size;
    if (plan_) return {view_.target.x + u, view_.target.y + v, view_.target.z};
    return view_.target + right_ * u + up_ * v;
}

Box ViewTransform::VisibleBox() const {
    // Outside an untwisted top view no bounds are worked out: the box is unlimited, so nothing is
    // ruled out by it.
    if (!plan_) return Box::Of({-Box::kInf, -Box::kInf, -Box::kInf}, {Box::kInf, Box::kInf, Box::kInf});
    const double hw = ViewWidth() / 2.0, hh = view_.height / 2.0;
    return Box::Of({view_.target.x - hw, view_.target.y - hh, -Box::kInf},
                   {view_.target.x + hw, view_.target.y + hh, Box::kInf});
}

bool StandardViewDirection(std::string_view name, Point3& direction) {
    static const std::array<std::pair<const char*, Point3>, 10> kViews{{
        {"VTOP", {0, 0, 1}},
        {"VBOTTOM", {0, 0, -1}},
        {"VFRONT", {0, -1, 0}},
        {"VBACK", {0, 1, 0}},
        {"VLEFT", {-1, 0, 0}},
        {"VRIGHT", {1, 0, 0}},
        {"VISW", {-1, -1, 1}},
        {"VISE", {1, -1, 1}},
        {"VINE", {1, 1, 1}},
        {"VINW", {-1, 1, 1}},
    }};
    for (const auto& [viewName, d] : kViews) {
        std::string_view n(viewName);
        if (n.size() != name.size()) continue;
        bool same = true;
        // The table is in capitals, so only the given name is raised. The cast matters because
        // toupper is undefined for negative char values.
        for (size_t i = 0; i < n.size() && same; ++i) same = std::toupper((unsigned char)name[i]) == n[i];
        if (same) {
            direction = d;
            return true;
        }
    }
    return false;
}

double HeightToShow(double boxWidth, double boxHeight, double aspect, double margin, double fallback) {
    if (!(aspect > 0.0)) aspect = 1.0;
    // The width is turned into the height it needs at this aspect and the larger demand wins: a
    // 200 x 50 box at aspect 2 and margin 1.05 gives 105. A box without size gives 0 and takes the
    // fallback.
    const double h = std::max(boxHeight, boxWidth / aspect) * margin;
    return h > 0.0 && std::isfinite(h) ? h : fallback;
}

bool ViewNavigator::Change(const ViewState& next) {
    const ViewState old = t_.View();
    if (!t_.SetView(next)) return false;
    // Stored only after acceptance, so a refused change adds no step for ZoomPrevious.
    history_.push_back(old);
    return true;
}

bool ViewNavigator::ZoomExtents(const Box& box) {
    if (box.IsEmpty() || !Finite(box.lo) || !Finite(box.hi)) {
        LogViewProblem("zoom to empty or non-finite extents refused");
        return false;
    }
    ViewState next = t_.View();
    next.target = {(box.lo.x + box.hi.x) / 2.0, (box.lo.y + box.hi.y) / 2.0, (box.lo.z + box.hi.z) / 2.0};
    const double aspect = double(t_.PixelWidth()) / t_.PixelHeight();
    next.height = HeightToShow(box.hi.x - box.lo.x, box.hi.y - box.lo.y, aspect, 1.05, next.height);
    return Change(next);
}

bool ViewNavigator::ZoomWindow(Point3 a, Point3 b) {
    const Box box = Box::Of(a, b);
    if (!Finite(a) || !Finite(b) || box.hi.x - box.lo.x <= 0.0 || box.hi.y - box.lo.y <= 0.0) {
        LogViewProblem("zoom window of zero width or height refused");
        return false;
    }
    ViewState next = t_.View();
    next.target = {(box.lo.x + box.hi.x) / 2.0, (box.lo.y + box.hi.y) / 2.0, next.target.z};
    const double aspect = double(t_.PixelWidth()) / t_.PixelHeight();
    next.height = HeightToShow(box.hi.x - box.lo.x, box.hi.y - box.lo.y, aspect, 1.0, next.height);
    return Change(next);
}

bool ViewNavigator::ZoomPrevious() {
    if (history_.empty()) return false;
    const ViewState previous = history_.back();
    history_.pop_back();
    // Bypasses Change, which would push the view being left and make repeated calls swing between
    // two views.
    return t_.SetView(previous);
}

bool ViewNavigator::ZoomScale(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor)) {
        LogViewProblem("zoom factor " + std::to_string(factor) + " refused");
        return false;
    }
    ViewState next = t_.View();
    // Factor 2 halves the visible height and so enlarges the drawing. A height that overflows or
    // reaches zero is refused by SetView.
    next.height /= factor;
    return Change(next);
}

bool ViewNavigator::Pan(double dx, double dy) {
    ViewState next = t_.View();
    // The shift is in drawing units along world x and y, not along the screen axes.
    next.target = next.target + Point3{dx, dy, 0.0};
    return Change(next);
}

bool ViewNavigator::SetView(const ViewState& view) {
    return Change(view);
}

// Turns the direction about the z axis and tilts it in radians, keeping its length: (0,-1,0)
// turned by a quarter circle becomes (1,0,0).
Point3 OrbitDirection(Point3 direction, double turn, double tilt) {
    const double length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 0.0)) return direction;
    constexpr double kPoleMargin = 0.1 * std::numbers::pi / 180.0;
    const double azimuth = std::atan2(direction.y, direction.x) + turn;
    // The inner clamp guards asin against a ratio rounded past 1. The outer one stops 0.1 degree
    // short of the poles, where x and y would vanish and the azimuth be lost for the next turn.
    const double elevation =
        std::clamp(std::asin(std::clamp(direction.z / length, -1.0, 1.0)) + tilt,
                   -std::numbers::pi / 2 + kPoleMargin, std::numbers::pi / 2 - kPoleMargin);
    return {length * std::cos(elevation) * std::cos(azimuth),
            length * std::cos(elevation) * std::sin(azimuth), length * std::sin(elevation)};
}

bool ViewNavigator::SetDirection(Point3 direction) {
    ViewState next = t_.View();
    next.direction = direction;
    return Change(next);
}

bool ViewNavigator::LookAt(Point3 camera, Point3 target) {
    ViewState next = t_.View();
    next.target = target;
    // Only the direction of this offset counts; the camera's distance does not alter the height. A
    // camera placed on the target gives a zero vector, which SetView refuses.
    next.direction = camera - target;
    return Change(next);
}

} // namespace cadengine
