#pragma once
// The main window's edits of the drawing itself: the toolbar boxes that give
// new entities their layer, line style, text style and colour; move, copy,
// mirror, rotate, scale and explode of the CAD selection; the quadrant zoom;
// object snap; the screen grid switch and the paper-space drop-down.
//
// The geometric work is the CAD control's (its selection functions on the set
// "Click": 3 explode, 5 scale, 6 rotate, 7 move, 8 mirror, 9 copy and move).
// These edits never touch the survey grids: a survey point moved this way
// keeps its row, so rotate and scale first warn when a surface model exists
// (AcceptCadModifyWarning). A cancelled pick or prompt ends any edit with
// nothing changed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CADctrl;

namespace vn::shell {

struct EditState;
class ToolbarLayout;

// Band and tool names the edits keep up to date.
inline constexpr const char* kSnapBand = "barSnap";
inline constexpr const char* kPaperSpaceBand = "subPaperSpaces";
inline constexpr const char* kNothingSelected = "Nothing Selected!";

// The snap tools of band "barSnap" and the drawing engine's object-snap flag
// each stands for (the flags the engine's snap mode adds up).
struct SnapTool {
    const char* name;
    std::int32_t flag;
};
inline constexpr SnapTool kSnapTools[] = {
    {"snapsurvey", 8}, {"snapend", 1},    {"snapmid", 2},  {"snapcentre", 4}, {"snapperp", 128},
    {"snapnear", 512}, {"snapInter", 32}, {"snapIns", 64}, {"snapQuad", 16},  {"snapTan", 256},
};

class DrawingEdits {
public:
    DrawingEdits(CADctrl& cad, EditState& state, ToolbarLayout& layout)
        : cad_(cad), state_(state), layout_(layout) {}

    // The command line's question (frmStatus::UserResponce); false when unanswered.
    std::function<bool(const std::string& prompt, std::string& value)> askLine;
    std::function<void(const std::string&)> feedback;
    // The tool states changed (the window re-ticks its tools and boxes).
    std::function<void()> toolStatesChanged;

    // ---- toolbar boxes ----
    // "" or "-1" returns the current value; any other name becomes current and
    // the box's text, and "" is returned.
    std::string SetLayerBox(const std::string& name);
    std::string SetStyleBox(const std::string& name);
    std::string SetTextStyleBox(const std::string& name);
    // A name typed into the layer box and ended by Enter: a layer of the
    // drawing becomes current; a new name asks "Create New Layer '<name>'" and
    // Yes makes the layer and sets it current. False when nothing changed (the
    // name is empty or already current, or the user said No).
    bool EnterLayerName(const std::string& name);
    // -1 returns the current colour; any other index becomes current; 1.
    int SetColorBox(int index);

    // ---- edits of the CAD selection ----
    void doCadMove() { MoveOrCopy(7); }
    void doCadCopy() { MoveOrCopy(9); }
    void doCadMirror();
    void doCadRotate();
    // "x,y,z,factor" scales without a pick; otherwise base point and factor are asked.
    void doCadScale(const std::string& argument);
    void doCadExplode();
    // True when no surface model exists or the user accepts that CAD edits do
    // not move survey positions.
    bool AcceptCadModifyWarning();

    // ---- view ----
    // "n,d": zooms to cell n of a d by d division (d 0 or less: 2) of the
    // extents taken at the first quadrant zoom, counted from the lower left.
    void QuadrantZoom(const std::string& argument);
    // The extents the quadrant zooms divide: "llx,lly,urx,ury", taken once.
    std::string QuadrantExtents;

    // ---- object snap ----
    // A typed "snap..." command: "snapoff" clears every snap, "snapsurvey"
    // (when off) clears the others first, any other snap tool is inverted.
    void SetSnapMode(const std::string& command);
    // The engine's snap flags of the ticked snap tools.
    std::int32_t SnapFlags() const;

    // ---- screen grid ----
    void toggleScreenGrid();

    // ---- paper space ----
    // Adds the layout's tool to the drop-down ("PS <name>", captioned <name>);
    // with bMakeUnique the name gets the next two-digit number. An empty name
    // empties the drop-down to its single "New Layout" tool. Returns the name.
    std::string AddPaperSpaceDropDown(std::string name, bool bMakeUnique);
    void RemovePaperSpaceDropDown(const std::string& name);

private:
    void MoveOrCopy(int function);
    bool HasSelection();
    void Tell(const std::string& line) const;
    void ToolStatesChanged() const;
    void SetToolCaption(const char* tool, const std::string& text);

    CADctrl& cad_;
    EditState& state_;
    ToolbarLayout& layout_;
};

// "x,y,z" of a picked point, each "0.000".
std::string PointCsv(const std::vector<double>& p);

} // namespace vn::shell
