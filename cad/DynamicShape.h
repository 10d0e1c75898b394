#pragma once
// The rubber-band shape that follows the cursor while a pick waits: the outline
// of the symbol, image, drawing or text about to be placed, a title-block
// frame, a trail line, a fixed line or an arc through two points and the
// cursor. Commands arm it before their pick and read its last position, scale
// and rotation afterwards, so an object lands where its outline was drawn.
//
// Outline points are relative to the anchor, before scale and rotation. The
// rotation is a whole-circle bearing (radians, clockwise from north); a point
// (gx, gy) is placed at (x + cos r gx + sin r gy, y + cos r gy - sin r gx).
#include "platform/cadengine/Document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cad {

// What the shape draws.
enum DynamicKind : std::int16_t {
    kDynamicNone = 0,
    kDynamicTitleFrame = 1, // largest viewport frame of a title block
    kDynamicText = 2,       // the text entity itself
    kDynamicBlock = 3,      // outline of a block (symbols, text blocks)
    kDynamicImage = 4,      // image frame at the cursor, never rotated
    kDynamicTextBox = 5,    // box of a text
    kDynamicFixedLine = 6,  // the line between the two stored points
    kDynamicExtents = 7,    // extents of a drawing file (external references)
    kDynamicTrail = 8,      // a line from the stored point to the anchor
    kDynamicArc = 9,        // the arc through the two stored points and the anchor
    kDynamicTextOnly = 10,
};

struct Point2 {
    double x = 0.0, y = 0.0;
};

inline const cadengine::Point3 kUnsetPosition{-1.0, -1.0, -1.0};

struct DynamicShape {
    std::int16_t kind = kDynamicNone;
    double scale = 1.0;
    double rotation = 0.0;
    std::vector<int> shapeStarts{0}; // first point of each sub-shape, then the point count
    std::vector<Point2> points;
    cadengine::Handle entity = 0; // the text placed or edited (kinds 2, 5)
    cadengine::Point3 lastPosition = kUnsetPosition;
    double yFactor = 0.0;               // extra scale of y; 0 for none
    double baseHeight = 0.0;            // text height before scaling
    cadengine::Point3 stored1, stored2; // the points of kinds 6, 8 and 9

    size_t ShapeCount() const { return shapeStarts.size() - 1; }
    bool Positioned() const { return lastPosition.x != -1.0; }
    void ClearOutline();
    void AddShape(const std::vector<Point2>& outline);
    // A closed rectangle as five points (LoadDynamicRectangle).
    void AddRectangle(double x1, double y1, double x2, double y2);
    // Sub-shape i placed with its anchor at (x, y): scaled (by the y factor too
    // when asked and set), then turned.
    std::vector<cadengine::Point3> Placed(size_t shape, double x, double y, bool withYFactor) const;
};

// Kind 3: one sub-shape per outlined entity of the block, relative to its base
// point: a line's ends, a circle as ten points at bearings 0, 40 .. 360
// degrees, a polyline's vertices, an insert's bounding box. Texts, points and
// arcs draw nothing; the type names of other kinds are returned.
std::vector<std::string> OutlineOfBlock(const cadengine::Document& doc, const cadengine::Block& block,
                                        DynamicShape& shape);
// Kind 4: a w x h pixel frame, first 10 drawing units wide.
void ImageFrame(DynamicShape& shape, int pixelWidth, int pixelHeight);
// Kind 5: the box of a text W wide and H high, at rotation pi/2 running W to the
// right of the anchor and H/2 above and below it.
void TextBox(DynamicShape& shape, double width, double height);

// Copies the first outline once per sheet of a "<columns>x<rows>" grid, each
// column one sheet width right and each row one sheet height down, steps
// shortened by the overlap per cent; the overlap argument becomes that step
// factor. False (nothing copied) when there are no columns or rows.
bool DuplicateDynamicShape(DynamicShape& shape, const std::string& grid, double& overlap);

// The circle through three points and the angles (anticlockwise from x) of the
// shorter arc between p1 and p2 on it; false when the points are collinear.
bool GetArcParams(cadengine::Point3 p1, cadengine::Point3 p2, cadengine::Point3 p3, cadengine::Point3& centre,
                  double& radius, double& startAngle, double& endAngle);
void GetArcAngles(cadengine::Point3 centre, cadengine::Point3 p1, cadengine::Point3 p2, double& startAngle,
                  double& endAngle);

// One mouse move with the key state (1 Shift, 2 Ctrl, 3 both) and the cursor's
// vertical pixel movement since the last move (positive: down): Ctrl turns the
// shape towards the cursor, Shift scales it by 1.05 per move, both together
// zoom the view (the returned factor, 0 for none); with no key the anchor
// follows the cursor. The last position becomes the anchor.
double MoveShape(DynamicShape& shape, cadengine::Point3& anchor, int keys, cadengine::Point3 cursor,
                 int pixelDy);

} // namespace cad
