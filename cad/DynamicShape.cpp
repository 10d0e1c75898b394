#include "DynamicShape.h"

#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Utilities.h"

#include <cmath>

namespace cad {

using cadengine::Point3;

namespace {

constexpr double kCircleStep = 0.6981317007977311; // 40 degrees
constexpr int kCirclePoints = 10;
constexpr double kImageFirstWidth = 10.0;
constexpr double kScaleStep = 1.05;
constexpr double kZoomIn = 1.1, kZoomOut = 0.9;
constexpr int kShift = 1, kCtrl = 2;

std::vector<Point2> Relative(const std::vector<Point3>& points, Point3 base) {
    std::vector<Point2> out;
    out.reserve(points.size());
    for (Point3 p : points) out.push_back({p.x - base.x, p.y - base.y});
    return out;
}

std::vector<Point3> CirclePoints(Point3 centre, double radius) {
    std::vector<Point3> ring;
    for (int i = 0; i < kCirclePoints; ++i) {
        const double bearing = i * kCircleStep;
        ring.push_back({centre.x + radius * std::sin(bearing), centre.y + radius * std::cos(bearing), 0});
    }
    return ring;
}

std::vector<Point3> BoxOutline(const cadengine::Box& box) {
    return {box.lo, {box.lo.x, box.hi.y, 0}, box.hi, {box.hi.x, box.lo.y, 0}, box.lo};
}

} // namespace

void DynamicShape::ClearOutline() {
    points.clear();
    shapeStarts = {0};
}

void DynamicShape::AddShape(const std::vector<Point2>& outline) {
    points.insert(points.end(), outline.begin(), outline.end());
    shapeStarts.push_back(int(points.size()));
}

void DynamicShape::AddRectangle(double x1, double y1, double x2, double y2) {
    AddShape({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}});
}

std::vector<Point3> DynamicShape::Placed(size_t shape, double x, double y, bool withYFactor) const {
    std::vector<Point3> out;
    const double c = std::cos(rotation), s = std::sin(rotation);
    for (int i = shapeStarts[shape]; i < shapeStarts[shape + 1]; ++i) {
        const double gx = points[i].x * scale;
        const double gy = points[i].y * scale * (withYFactor && yFactor != 0.0 ? yFactor : 1.0);
        out.push_back({x + c * gx + s * gy, y + c * gy - s * gx, 0.0});
    }
    return out;
}

std::vector<std::string> OutlineOfBlock(const cadengine::Document& doc, const cadengine::Block& block,
                                        DynamicShape& shape) {
    std::vector<std::string> unknown;
    shape.ClearOutline();
    for (const auto& e : block.entities) {
        std::vector<Point3> outline;
        if (auto* line = cadengine::As<cadengine::LineEntity>(e.get()))
            outline = {line->start, line->end};
        else if (auto* circle = cadengine::As<cadengine::CircleEntity>(e.get()))
            outline = CirclePoints(circle->centre, circle->radius);
        else if (auto* pl = cadengine::As<cadengine::PolylineEntity>(e.get()))
            for (const cadengine::Vertex& v : pl->vertices) outline.push_back(v.point);
        else if (e->Kind() == cadengine::EntityKind::Insert)
            outline = BoxOutline(e->Bounds(&doc));
        else if (e->Kind() != cadengine::EntityKind::Text && e->Kind() != cadengine::EntityKind::Point &&
                 e->Kind() != cadengine::EntityKind::Arc)
            unknown.push_back(e->TypeName());
        if (!outline.empty()) shape.AddShape(Relative(outline, block.basePoint));
    }
    return unknown;
}

void ImageFrame(DynamicShape& shape, int pixelWidth, int pixelHeight) {
    shape.scale = kImageFirstWidth / pixelWidth;
    shape.rotation = 0.0;
    shape.ClearOutline();
    shape.AddRectangle(0, 0, pixelWidth, pixelHeight);
}

void TextBox(DynamicShape& shape, double width, double height) {
    shape.scale = 1.0;
    shape.rotation = cadengine::kPi / 2;
    shape.ClearOutline();
    shape.AddRectangle(-height / 2, 0, height / 2, width);
}

bool DuplicateDynamicShape(DynamicShape& shape, const std::string& grid, double& overlap) {
    overlap = (100.0 - overlap) / 100.0;
    const size_t x = grid.find_first_of("xX");
    const int columns = int(vb::Val(grid.substr(0, x)));
    const int rows = x == std::string::npos ? 0 : int(vb::Val(grid.substr(x + 1)));
    if (columns <= 0 || rows <= 0 || shape.ShapeCount() == 0) return false;
    const std::vector<Point2> first(shape.points.begin() + shape.shapeStarts[0],
                                    shape.points.begin() + shape.shapeStarts[1]);
    if (first.size() < 3) return false;
    const double width = first[2].x - first[0].x, height = first[2].y - first[0].y;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            if (i == 0 && j == 0) continue;
            std::vector<Point2> copy = first;
            for (Point2& p : copy) p.x += j * width * overlap, p.y -= i * height * overlap;
            shape.AddShape(copy);
        }
    return true;
}

void GetArcAngles(Point3 centre, Point3 p1, Point3 p2, double& startAngle, double& endAngle) {
    const double a1 = cadengine::AngleFromCentre(centre, p1), a2 = cadengine::AngleFromCentre(centre, p2);
    startAngle = std::min(a1, a2);
    endAngle = std::max(a1, a2);
    if (endAngle - startAngle > cadengine::kPi) std::swap(startAngle, endAngle);
}

bool GetArcParams(Point3 p1, Point3 p2, Point3 p3, Point3& centre, double& radius, double& startAngle,
                  double& endAngle) {
    if (!cadengine::CircleThroughThreePoints(p1, p2, p3, centre, radius)) return false;
    radius = cadengine::PlanDistance(centre, p1);
    GetArcAngles(centre, p1, p2, startAngle, endAngle);
    return true;
}

double MoveShape(DynamicShape& shape, Point3& anchor, int keys, Point3 cursor, int pixelDy) {
    keys &= kShift | kCtrl;
    double zoom = 0.0;
    if (keys == (kShift | kCtrl))
        zoom = pixelDy <= 0 ? kZoomIn : kZoomOut;
    else if (keys == kCtrl)
        shape.rotation = Qivutils::GetBearing(anchor.x, anchor.y, cursor.x, cursor.y);
    else if (keys == kShift && pixelDy > 0)
        shape.scale /= kScaleStep;
    else if (keys == kShift && pixelDy < 0)
        shape.scale *= kScaleStep;
    if (keys == 0 || !shape.Positioned()) anchor = {cursor.x, cursor.y, 0.0};
    shape.lastPosition = anchor;
    return zoom;
}

} // namespace cad
