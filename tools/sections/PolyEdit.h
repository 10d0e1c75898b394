#pragma once
// The polyline node editor: the user clicks a polyline of the plan drawing,
// then its nodes, to move, insert, append or delete nodes or move the whole
// line; the space bar during a pick switches to the next mode. The edited
// polyline is the member of the selection set "Click", highlighted with its
// grips while it is edited.
#include "platform/cadengine/Document.h"

#include <functional>
#include <string>
#include <vector>

namespace vn::sections {

enum PolyEditMode { kDeleteNode = 0, kMoveNode = 1, kInsertNode = 2, kMoveLine = 3, kAppendNode = 4 };

// "Move Node", "Insert Node", "Move Line", "Append Node", "Delete Node".
const char* PolyEditModeName(int mode);
// The space bar's order: Move Node, Insert Node, Move Line, Append Node, Delete Node, Move Node.
int NextPolyEditMode(int mode);
// A mode by its name's first word, any case ("move", "insert", "line",
// "append", "delete") or its number; -1 for anything else.
int PolyEditModeNamed(const std::string& word);

// How a pick ended.
enum class PickEnd { Picked, SpaceBar, Cancelled, Other };

// The editor's picks: a point, and a point with a rubber line from a base.
class NodePicks {
public:
    virtual ~NodePicks() = default;
    virtual PickEnd GetPoint(const std::string& prompt, cadengine::Point3& point) = 0;
    virtual PickEnd GetPointFrom(cadengine::Point3 base, const std::string& prompt,
                                 cadengine::Point3& point) = 0;
};

// ---- the edit rules ----
// The segment of the polyline (closing segment included) within the
// tolerance of the point in plan, the first found; -1 when none.
int SegmentAt(const cadengine::PolylineEntity& polyline, cadengine::Point3 p, double tolerance = 0.1);
// The node a click on segment n works on: the nearer end of the segment
// (every mode but Insert Node, which keeps n); Append Node then takes the
// nearer end of the polyline.
int NodeToWorkOn(const cadengine::VertexList& vertices, int n, cadengine::Point3 p, int mode);
// Applies a mode at node n (new location q; v the node itself): Move Node and
// Move Line move in plan, keeping levels. False when the edit is refused: a
// polyline keeps at least two nodes.
bool ApplyNodeEdit(cadengine::VertexList& vertices, int mode, int n, cadengine::Point3 q);

struct PolyEditRun {
    int mode = kMoveNode; // the mode the editor starts in
    int maxEdits = -1;    // ends after that many edits (-1: when the user ends it)
};

// Runs the editor on the plan drawing until a pick is cancelled (or maxEdits
// edits were made); each mode's name and "Polyedit complete" go to the
// feedback. Returns the number of edits made. Errors are logged as "PolyEdit"
// and raised.
int PolyEdit(cadengine::Document& plan, NodePicks& picks,
             const std::function<void(const std::string&)>& feedback, PolyEditRun run = {});

} // namespace vn::sections
