#pragma once
// The drawing of a model as a stream of events: for every triangle within a window,
// the triangle itself, its band polygons, its contour lines node by node with labels
// where they cross the window's diagonal, its flow arrow and its breakline edges.
// The host turns the events into drawing entities; the control draws nothing.
#include <cstdint>
#include <vector>

#include "SharedRoutines.h"

namespace TESSELLib {

struct ModelState;
class _DTesselEvents;

struct DrawingSettings {
    bool triangles = false; // DrawTri4 per triangle
    bool contours = false;  // addContourNode per node
    bool bands = false;     // DrawPoly band polygons
    bool arrows = false;    // DrawFlowArrow per triangle
    bool labels = false;    // DrawContourText where a contour crosses the window diagonal
    double interval = 0.0;  // of contours and bands
    double smoothing = 0.0; // above 0: smoothed contours, except in triangles marked straight
};

// The window's corners as given: (x1, y1) and (x2, y2) are also the diagonal that
// contour labels are placed on.
struct DrawingWindow {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Streams the open model's drawing. Returns the number of triangle records plus 1
// after a complete pass, 0 when a vertex could not be read. A window over a small
// part of a large model reads only the triangles filed near it (TriangleCells.h);
// the events are the same as when every triangle is read.
int32_t StreamModelDrawing(ModelState& m, const DrawingSettings& settings, const DrawingWindow& window,
                           _DTesselEvents& sink);

// How many threads work out contour lines ahead of the stream, beside the caller's:
// sets the one thread setting (core/WorkThreads.h) to that many and the caller's;
// 0 goes back to one a core. The events are the same whatever the count.
void SetDrawingThreads(int count);
// The number of those threads a drawing starts now: the setting less the caller's,
// up to four.
int DrawingThreads();

// One contour line: its level and its nodes in order, the lower ground on its right.
struct ContourLine {
    double level = 0.0;
    std::vector<PlanPoint> nodes;
};

struct ContourVertex {
    double x, y, z;
};

struct TriangleRecord;
// The plan and level of the three vertices of a triangle read without touching the
// state's buffers; false when one cannot be read.
bool PeekVertices(const ModelState& m, const TriangleRecord& t, ContourVertex v[3]);

// Contour lines of many triangles in flat storage: each line a level and a run of
// nodes, so a long stream of lines costs no allocation per line.
struct ContourBuffer {
    struct Line {
        double level;
        uint32_t first, count; // its nodes
    };
    std::vector<Line> lines;
    std::vector<PlanPoint> nodes;

    void Clear() {
        lines.clear();
        nodes.clear();
    }
    // Starts a line; the nodes added after it are its own.
    void Begin(double level) { lines.push_back({level, static_cast<uint32_t>(nodes.size()), 0}); }
    void Add(PlanPoint p) {
        nodes.push_back(p);
        ++lines.back().count;
    }
    // Starts a line of `count` nodes, given to be written in order.
    PlanPoint* BeginWithNodes(double level, size_t count) {
        const size_t first = nodes.size();
        lines.push_back({level, static_cast<uint32_t>(first), static_cast<uint32_t>(count)});
        nodes.resize(first + count);
        return nodes.data() + first;
    }
    // Drops the last line with its nodes.
    void DropLast() {
        nodes.resize(lines.back().first);
        lines.pop_back();
    }
    // The lines as separate values, for callers that keep them.
    std::vector<ContourLine> Copy() const;
};

// The straight contour segments of a triangle given in stored (clockwise) order, one
// line of two nodes per level of the interval between its lowest and highest vertex
// (a level through a vertex included), appended to `out`. None when the interval is
// below 0.001 or the triangle is flat. As many lines as there are levels: none is
// ever dropped.
void TraceStraightContours(const ContourVertex v[3], double interval, ContourBuffer& out);
std::vector<ContourLine> TraceStraightContours(const ContourVertex v[3], double interval);

} // namespace TESSELLib
