#pragma once
// The main window's drawing tools: the toolbar boxes that give new entities
// their layer, line style, text style and colour; object snap; the screen
// grid switch and the paper-space drop-down. The edits of the drawing typed at
// the command line are the CAD control's (cad/SelectionEdits.h,
// cad/LayerStyleEdits.h, cad/DrawingPictures.h); the boxes here are what they
// read and set as the current style.
#include <cstdint>
#include <functional>
#include <string>

class CADctrl;

namespace vn::shell {

struct EditState;
class ToolbarLayout;

// Band and tool names the edits keep up to date.
inline constexpr const char* kSnapBand = "barSnap";
inline constexpr const char* kPaperSpaceBand = "subPaperSpaces";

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

class DrawingToolbar {
public:
    DrawingToolbar(CADctrl& cad, EditState& state, ToolbarLayout& layout)
        : cad_(cad), state_(state), layout_(layout) {}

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
    void Tell(const std::string& line) const;
    void ToolStatesChanged() const;
    void SetToolCaption(const char* tool, const std::string& text);

    CADctrl& cad_;
    EditState& state_;
    ToolbarLayout& layout_;
};

} // namespace vn::shell
