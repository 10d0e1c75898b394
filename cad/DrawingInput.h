#pragma once
// The drawing-input commands over the CAD control's input and entities ports:
//   "line"           two picked points, reported in the command feedback;
//   "rect", "2rect"  the rectangle of two picked corners, square to the grid,
//                    at the corners' mean height;
//   "3rect"          the rectangle on a picked side, as wide as the offset of a
//                    third pick to its right (negative: to its left), at the
//                    three picks' mean height;
//   "conint"         a construction point where two picked lines cross;
//   "conex"          a construction point a typed distance beyond the picked
//                    line's end nearest the pick.
// Rectangles take the current drawing style; construction points go on layer
// "$CONSTRUCTION" in colour 0. A cancelled pick, or a refusal (lines that do
// not cross, a distance that is not a number), fails the command saying why,
// with nothing drawn.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DrawingStyle.h"
#include "core/CommandKeywordTable.h"
#include "core/QivPoints.h"
#include "platform/cadengine/Geometry.h"

class CadEntitiesPort;
class CadInputPort;

namespace cadengine {
class Entity;
}

namespace cad {

// What the drawing-input commands use.
struct DrawingInputPorts {
    CadInputPort& input;                                // the picks
    CadEntitiesPort& drawing;                           // the entities made, the document picked in
    std::function<void(const std::string&)> feedback;   // optional: one line of command feedback
    std::function<DrawingStyle()> style;                // optional: layer "0", colour by layer
    std::function<std::string(const std::string&)> ask; // optional: a typed line, "" when cancelled

    void Tell(const std::string& line) const {
        if (feedback) feedback(line);
    }
};

// The corners of a rectangle: from two opposite corners square to the grid
// (no offset), or from a side a-b and the offset point's distance to its right.
std::vector<std::vector<double>> RectangleCorners(const Qivutils::pt3d& a, const Qivutils::pt3d& b,
                                                  const std::optional<Qivutils::pt3d>& offset);

class DrawingInput {
public:
    explicit DrawingInput(DrawingInputPorts ports) : ports_(std::move(ports)) {}

    // The two points, told as "x,y,z to x,y,z"; none when a pick was cancelled.
    std::vector<Qivutils::pt3d> GetLinePoints();
    // kind 2 a rectangle of two corners, 3 of a side and an offset.
    void GetRectPoints(int kind);
    void doIntersectionConstructionPoint();
    void doExtendConstructionPoint();

private:
    bool TwoPoints(const std::string& prompt, long rubber, std::vector<Qivutils::pt3d>& out);
    const cadengine::Entity* PickedLine(const char* prompt, cadengine::Point3& at);
    void AddConstructionPoint(cadengine::Point3 p);

    DrawingInputPorts ports_;
};

void RegisterDrawingInputCommands(vn::CommandKeywordTable& table, std::shared_ptr<DrawingInput> input);

} // namespace cad
