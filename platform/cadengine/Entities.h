#pragma once
// The entity kinds. Angles are radians, anticlockwise from the x axis.
#include "Entity.h"

#include <array>

namespace cadengine {

class PointEntity : public EntityOf<PointEntity, EntityKind::Point> {
public:
    Point3 position;

    Box Bounds(const BlockSource*) const override;
    void Transform(const EngineMatrix& m) override;
};

class LineEntity : public EntityOf<LineEntity, EntityKind::Line> {
public:
    Point3 start;
    Point3 end;

    Box Bounds(const BlockSource*) const override;
    double Length() const override;
    void Transform(const EngineMatrix& m) override;
    double DistanceTo(Point3 p, const BlockSource*) const override;
    bool TouchesBox(const Box& box, const BlockSource*) const override;
};

struct Vertex {
    Point3 point;
    double bulge = 0.0; // of the segment that starts here; tan(sweep / 4), 0 = straight
};
using VertexList = std::vector<Vertex, PoolAllocator<Vertex>>;

// Reverses a vertex list in place, each arc keeping its shape (the bulges move
// to the segment's new start vertex and change sign).
void ReverseVertices(VertexList& vertices, bool closed);

// Polyline flag bits.
constexpr int kPolylineClosed = 1;
constexpr int kPolylineContinuousPattern = 128;

// The drawn width of a segment at its start and at its end (drawing units).
struct SegmentWidth {
    double start = 0.0;
    double end = 0.0;
    bool operator==(const SegmentWidth&) const = default;
};

class PolylineEntity : public EntityOf<PolylineEntity, EntityKind::Polyline> {
public:
    VertexList vertices;
    // A polyline drawn as a band: one width all along, or, when the widths
    // vary, one entry per vertex for the segment that starts there (an edit
    // that leaves them out of step with the vertices falls back to width).
    double width = 0.0;
    std::vector<SegmentWidth> vertexWidths;
    int flags = 0;
    int fillStyle = 0; // 0 none, 1 solid, 2..7 and 12 patterns
    std::string hatchName;
    double hatchScale = 1.0;
    double hatchAngle = 0.0;

    bool IsClosed() const { return (flags & kPolylineClosed) != 0; }
    void SetClosed(bool closed);
    size_t SegmentCount() const;
    // Start and end vertex of segment i (the closing segment wraps to vertex 0).
    const Vertex& SegmentStart(size_t i) const { return vertices[i]; }
    const Vertex& SegmentEnd(size_t i) const { return vertices[(i + 1) % vertices.size()]; }
    // Every segment as sampled points (bulges as short chords), in order.
    std::vector<Point3> SampledPoints(double maxStep = 0.1) const;
    // Nearest point on the polyline to a plan position, with its interpolated height.
    Point3 NearestPoint(Point3 p, size_t* segment = nullptr) const;
    // Runs the other way: vertices reversed, each arc keeping its shape (the
    // bulges move to the segment's new start vertex and change sign), widths
    // following their segments.
    void Reverse();
    SegmentWidth WidthOfSegment(size_t i) const {
        return vertexWidths.size() == vertices.size() ? vertexWidths[i] : SegmentWidth{width, width};
    }
    bool HasWidth() const;

    Box Bounds(const BlockSource*) const override;
    double Length() const override;
    double Area() const override; // plan area of the closed figure (bulges included)
    void Transform(const EngineMatrix& m) override;
    double DistanceTo(Point3 p, const BlockSource*) const override;
    bool TouchesBox(const Box& box, const BlockSource*) const override;
    std::vector<std::unique_ptr<Entity>> Explode(const BlockSource*) const override;
};

// Text justification codes.
constexpr int kJustifyLeft = 0;
constexpr int kJustifyRight = 2;
constexpr int kJustifyCentre = 6;
constexpr int kJustifyBaseline = 0;
constexpr int kJustifyTop = 8;
constexpr int kJustifyMiddle = 100;

class TextEntity : public EntityOf<TextEntity, EntityKind::Text> {
public:
    std::string text;
    Point3 insertion;
    double height = 1.0;
    double rotation = 0.0;
    int horizontalJustify = kJustifyLeft;
    int verticalJustify = kJustifyBaseline;
    std::string styleName = "STANDARD";
    double widthFactor = 1.0;
    Point3 extrusion{0.0, 0.0, 1.0};
    // A multi-line text (a paragraph, as DXF's MTEXT): the text holds its line
    // breaks ('\n'), each line lineSpacing times the height below the last; the
    // justification places the whole block at the insertion point. boxWidth is
    // the width it was set in (0: none), kept for writing it back.
    bool paragraph = false;
    double boxWidth = 0.0;
    double lineSpacing = kParagraphLineSpacing;
    static constexpr double kParagraphLineSpacing = 5.0 / 3.0;

    // Width estimate used until a caller passes real font metrics: each
    // character is this fraction of the height wide.
    static constexpr double kCharWidthRatio = 0.8;
    double EstimatedWidth() const;
    // The four corners of the text's box (bottom-left, bottom-right, top-right,
    // top-left as read), after justification and rotation.
    std::array<Point3, 4> OutlinePoints() const;
    // The same box for a width measured by the caller's font metrics.
    std::array<Point3, 4> OutlinePoints(double width) const;
    // The lines of a paragraph as single-line texts in their places (the
    // text itself when it is one line).
    std::vector<TextEntity> Lines() const;
    size_t LineCount() const;
    // The height of the box of all its lines.
    double BlockHeight() const;

    Box Bounds(const BlockSource*) const override;
    void Transform(const EngineMatrix& m) override;
};

// An attribute of an insert (a point number, level or code of a survey block):
// a text with its tag, held in drawing coordinates and carried with the insert.
struct InsertAttribute {
    std::string tag;
    TextEntity text;
};

class InsertEntity : public EntityOf<InsertEntity, EntityKind::Insert> {
public:
    std::string blockName;
    std::vector<InsertAttribute> attributes;
    Point3 insertion;
    double rotation = 0.0;
    double xScale = 1.0;
    double yScale = 1.0;
    double zScale = 1.0;

    // Block space to drawing space: minus the base point, scales, rotation, insertion.
    EngineMatrix BlockToWorld(const Block& block) const;
    // BlockToWorld short of the last move to the insertion point: the block's
    // base point at the origin, scaled and turned. Inserts of one symbol share
    // it, so a caller placing many may keep it and only add the move.
    EngineMatrix BlockToInsertion(const Block& block) const;
    // Whether the insert stays exact through the matrix: its x and y axes stay
    // square to each other (a stretch along them, a turn, a mirror). Transform
    // takes any other matrix as near as an insert can; BlockPlacement places
    // the parts of such an insert instead.
    bool HoldsTransform(const EngineMatrix& m) const;

    Box Bounds(const BlockSource* blocks) const override;
    void Transform(const EngineMatrix& m) override;
    double DistanceTo(Point3 p, const BlockSource* blocks) const override;
    bool TouchesBox(const Box& box, const BlockSource* blocks) const override;
    // One level: the block's entities placed (BlockPlacement: nested inserts
    // stay inserts unless the placing shears them), then the attributes as texts.
    std::vector<std::unique_ptr<Entity>> Explode(const BlockSource* blocks) const override;
};

class CircleEntity : public EntityOf<CircleEntity, EntityKind::Circle> {
public:
    Point3 centre;
    double radius = 0.0;

    Box Bounds(const BlockSource*) const override;
    double Length() const override;
    double Area() const override;
    void Transform(const EngineMatrix& m) override;
    double DistanceTo(Point3 p, const BlockSource*) const override;
    bool TouchesBox(const Box& box, const BlockSource*) const override;
};

class ArcEntity : public EntityOf<ArcEntity, EntityKind::Arc> {
public:
    Point3 centre;
    double radius = 0.0;
    double startAngle = 0.0; // the arc runs anticlockwise from start to end
    double endAngle = 0.0;

    double Sweep() const; // (0, 2*pi]
    Point3 StartPoint() const;
    Point3 EndPoint() const;
    std::vector<Point3> SampledPoints(double maxStep = 0.1) const;

    Box Bounds(const BlockSource*) const override;
    double Length() const override;
    void Transform(const EngineMatrix& m) override;
    double DistanceTo(Point3 p, const BlockSource*) const override;
    bool TouchesBox(const Box& box, const BlockSource*) const override;
};

class ImageEntity : public EntityOf<ImageEntity, EntityKind::Image> {
public:
    std::string fileName; // may be relative (".\name.jpg")
    std::string imageDefinition;
    Point3 insertion;   // lower-left corner
    double width = 1.0; // drawn width; the drawn height follows the pixel ratio
    int pixelWidth = 1;
    int pixelHeight = 1;
    double rotation = 0.0;

    double DrawnHeight() const;
    std::array<Point3, 4> Corners() const;

    Box Bounds(const BlockSource*) const override;
    void Transform(const EngineMatrix& m) override;
};

class ViewportEntity : public EntityOf<ViewportEntity, EntityKind::Viewport> {
public:
    Point3 centre;      // on paper, mm
    double width = 0.0; // on paper, mm
    double height = 0.0;
    Point3 viewCentre; // model point shown at the centre
    double viewHeight = 0.0;
    Point3 viewRotation; // degrees; z turns the view
    std::vector<std::string> frozenLayers;
    int on = 1;
    Point3 extraPoint; // kept for callers that set it (to 0,0)

    double SizeValue() const { return width * height; }

    Box Bounds(const BlockSource*) const override;
    void Transform(const EngineMatrix& m) override;
};

class Face3DEntity : public EntityOf<Face3DEntity, EntityKind::Face3D> {
public:
    std::array<Point3, 4> corners{}; // a triangle repeats its third corner

    Box Bounds(const BlockSource*) const override;
    double Area() const override;
    void Transform(const EngineMatrix& m) override;
    double DistanceTo(Point3 p, const BlockSource*) const override;
    bool TouchesBox(const Box& box, const BlockSource*) const override;
    std::vector<std::unique_ptr<Entity>> Explode(const BlockSource*) const override;
};

// Dimension types.
constexpr int kDimensionRotated = 0;
constexpr int kDimensionAngular = 5;

class DimensionEntity : public EntityOf<DimensionEntity, EntityKind::Dimension> {
public:
    int dimensionType = kDimensionRotated;
    // Rotated: the two measured points and a point on the dimension line.
    // Angular: the vertex, the two points on the legs and a point on the arc.
    std::vector<Point3> points;
    double rotation = 0.0; // of a rotated dimension's line
    std::string textOverride;
    std::string styleName = "STANDARD";
    double textHeight = 2.5;
    double linearFactor = 1.0; // of its style, or its own: lengths are shown multiplied by it

    double Measurement() const; // distance along the rotation, or the angle
    // The text drawn: the override with each "<>" standing for the measurement
    // (3 decimals, times the linear factor, or degrees to 2 decimals), or the
    // measurement alone.
    std::string DrawnText() const;
    Box Bounds(const BlockSource*) const override;
    void Transform(const EngineMatrix& m) override;
    double DistanceTo(Point3 p, const BlockSource*) const override;
    bool TouchesBox(const Box& box, const BlockSource*) const override;
    // Extension and dimension lines (and an arc for angular) and the text.
    std::vector<std::unique_ptr<Entity>> Explode(const BlockSource*) const override;
};

// A new, detached entity of the named kind ("VDLINE", ...); null for an unknown name.
std::unique_ptr<Entity> MakeEntity(std::string_view typeName);

} // namespace cadengine
