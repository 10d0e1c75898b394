#pragma once
// The laying of a pattern line style's parts along a polyline, as the CAD
// control asks for it: the control reads the style drawing and hands each of
// its elements on, one at a time; the drawing generation lays them (one walk
// for the styles of the drawing and for road paint) and records every part in
// its depends table under the polyline, so that the parts go with it.
#include <string>
#include <vector>

namespace cadengine {
class PolylineEntity;
class TextEntity;
class InsertEntity;
} // namespace cadengine

// The polyline the parts follow: its handle and vertices (a closed polyline
// with its first vertex again at the end), each easting, northing, height.
struct PaintMaster {
    std::string handle;
    std::vector<std::vector<double>> vertices;
};

// Where the parts of one element go.
struct PaintTarget {
    std::string style; // the pattern line style's name
    std::string layer; // the master's layer + "-Fluff"
    int colour = 0;
};

// Element flags of a pattern element.
enum PatternFlag : int {
    StartElement = 1, // laid in the first repeat only
    EndElement = 2,   // laid in the last repeat only
    FitFirstTwoNodes = 16,
    FitWholeRepeats = 32,
    FitNodePairs = 64,
};

class PatternPainter {
public:
    virtual ~PatternPainter() = default;
    // Copies of the element polyline repeat after repeat; the number made.
    virtual int ApplyRoadPaint(const PaintMaster& master, const cadengine::PolylineEntity& element,
                               double repeat, const PaintTarget& target, int lineType,
                               const std::string& widthFormula, int flags) = 0;
    // A text or symbol once per repeat; the number made.
    virtual int ApplyRoadText(const PaintMaster& master, const cadengine::TextEntity& element, double repeat,
                              const PaintTarget& target) = 0;
    virtual int ApplyRoadSymbol(const PaintMaster& master, const cadengine::InsertEntity& element,
                                double repeat, const PaintTarget& target) = 0;
    // Deletes the parts laid along the polyline of the handle, with their
    // records; the number deleted.
    virtual int RemovePatternParts(const std::string& masterHandle) = 0;
};
