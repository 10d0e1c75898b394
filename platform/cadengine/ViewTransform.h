#pragma once
// The view maths of the drawing engine: which part of the drawing a window of
// given pixel size shows, world <-> pixel conversion and the simple 3D
// projection of the standard views. Plain C++ (no Qt) so printing, pictures and
// the screen share it.
//
// A view is a target point (the drawing point at the window's centre), the view
// height in drawing units and a view direction (from the target towards the
// viewer; plan is 0,0,1). Pixels run right and down from the top-left corner.
// Arithmetic is relative to the target, so survey coordinates (millions of
// metres) keep sub-millimetre accuracy before anything goes to single precision.
#include "Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace cadengine {

struct PixelPoint {
    double x = 0.0;
    double y = 0.0;
};

struct ViewState {
    Point3 target;
    double height = 1.0;             // drawing units shown from top to bottom
    Point3 direction{0.0, 0.0, 1.0}; // towards the viewer
    double twist = 0.0;              // radians, the view turned anticlockwise
    friend bool operator==(const ViewState&, const ViewState&) = default;
};

// The render modes the document may ask for.
constexpr int kRenderWire2D = 4;
constexpr int kRenderWire3D = 8;
constexpr int kRenderShaded = 32;
constexpr int kRenderShadedEdges = 40;
bool IsKnownRenderMode(int mode);

class ViewTransform {
public:
    // Refused (false, unchanged) for a size below one pixel.
    bool SetPixelSize(int width, int height) { return SetPixelArea(0.0, 0.0, width, height); }
    // A window placed inside a larger device (a viewport on a sheet): its
    // top-left corner and size in the device's pixels.
    bool SetPixelArea(double left, double top, double width, double height);
    // Refused (false, unchanged) for a height that is not a positive finite
    // number, a target that is not finite or a zero direction.
    bool SetView(const ViewState& view);

    const ViewState& View() const { return view_; }
    double PixelWidth() const { return width_; }
    double PixelHeight() const { return height_; }
    double PixelLeft() const { return left_; }
    double PixelTop() const { return top_; }
    double PixelSize() const { return view_.height / height_; } // drawing units per pixel
    double ViewWidth() const { return width_ * PixelSize(); }
    bool IsPlan() const { return plan_; }

    // Inline: a redraw converts every vertex it draws.
    PixelPoint WorldToPixel(Point3 p) const {
        if (!plan_) return ProjectToPixel(p);
        const double scale = 1.0 / PixelSize();
        return {left_ + width_ / 2.0 + (p.x - view_.target.x) * scale,
                top_ + height_ / 2.0 - (p.y - view_.target.y) * scale};
    }
    // Many points at once, into out[0..count): in a plan view the terms are
    // worked out once for all of them (the same sums in the same order as
    // WorldToPixel, so the same pixels), not two divisions a point.
    void WorldToPixels(const Point3* points, size_t count, PixelPoint* out) const {
        if (!plan_) {
            for (size_t i = 0; i < count; ++i) out[i] = ProjectToPixel(points[i]);
            return;
        }
        const double scale = 1.0 / PixelSize(), x0 = left_ + width_ / 2.0, y0 = top_ + height_ / 2.0;
        const double tx = view_.target.x, ty = view_.target.y;
        for (size_t i = 0; i < count; ++i)
            out[i] = {x0 + (points[i].x - tx) * scale, y0 - (points[i].y - ty) * scale};
    }
    // The drawing point under a pixel (on the plane through the target facing
    // the viewer; z of the target in plan).
    Point3 PixelToWorld(double px, double py) const;
    // The plan box the window shows; in a 3D view every entity may show, so the
    // box is unbounded.
    Box VisibleBox() const;

private:
    void UpdateBasis();
    PixelPoint ProjectToPixel(Point3 p) const; // the 3D views
    ViewState view_;
    double left_ = 0.0, top_ = 0.0, width_ = 1.0, height_ = 1.0;
    Point3 right_{1, 0, 0}, up_{0, 1, 0};
    bool plan_ = true;
};

// The view direction of a standard view command ("VTOP", "VBOTTOM", "VFRONT",
// "VBACK", "VLEFT", "VRIGHT", "VISW", "VISE", "VINE", "VINW"; any letter case);
// false for another name.
bool StandardViewDirection(std::string_view name, Point3& direction);

// The view height that shows a box whole in a window of the given aspect
// (width / height), with a margin factor (1.0 none); a box of zero width and
// height gives fallback.
double HeightToShow(double boxWidth, double boxHeight, double aspect, double margin, double fallback);

// A view direction turned as the interactive 3D rotation turns it: about the
// drawing's vertical axis by turn radians (anticlockwise seen from above), and
// up towards the zenith by tilt radians. The elevation stays within 0.1 degree
// of straight up and straight down, so the view never flips over the pole; the
// length of the direction is kept.
Point3 OrbitDirection(Point3 direction, double turn, double tilt);

// The zoom commands and the previous-view history. Every change that moves the
// view pushes the old one; "P" pops it.
class ViewNavigator {
public:
    explicit ViewNavigator(ViewTransform& transform) : t_(transform) {}

    // Shows the box whole (plan), with a small margin; an empty box or one with
    // a non-finite corner is refused. A box of zero width and height is shown
    // at the present view height around its point.
    bool ZoomExtents(const Box& box);
    // Shows the window between two corners; zero width or height is refused.
    bool ZoomWindow(Point3 corner1, Point3 corner2);
    // Restores the view before the last change; false when there is none.
    bool ZoomPrevious();
    // Factor > 1 zooms in (the view height divides by it); 0, negative or not
    // finite is refused.
    bool ZoomScale(double factor);
    bool Pan(double dx, double dy); // drawing units
    bool SetView(const ViewState& view);
    // Turns to a view direction keeping the target and height.
    bool SetDirection(Point3 direction);
    // Looks from a camera point at a target.
    bool LookAt(Point3 camera, Point3 target);
    size_t HistoryDepth() const { return history_.size(); }
    void ClearHistory() { history_.clear(); }

private:
    bool Change(const ViewState& next);
    ViewTransform& t_;
    std::vector<ViewState> history_;
};

} // namespace cadengine
