#pragma once
// The elevation pane's logic: the user picks a reference line and a boundary
// fence (two polylines of the plan); the plan's entities crossing the
// fence's box are copied into the elevation document and turned into the
// frame of the reference line (ElevationFrame.h): points, polyline vertices,
// lines and inserts inside the fence are moved to (along, height, across),
// those outside are dropped; texts are moved wherever they stand; other
// entities stay as they are. Every drawing of the elevation also rewrites
// the definition file. From here the elevation goes into the plan as a
// block, or becomes a new project of its own (ElevationCommands.h).
//
// The pane's procedures leave their errors to the caller.
#include "ElevationFrame.h"

#include "platform/cadengine/Document.h"

#include <functional>
#include <string>

class CadEntitiesPort;
class CadInputPort;

namespace vn::elevation {

class frmElevation {
public:
    // The plan comes from the entities role; the routing of the next pick and
    // the placing of the block from the input role.
    frmElevation(CadEntitiesPort& entities, CadInputPort& input) : entities_(entities), input_(input) {}

    static constexpr const char* kNoneCaptionBaseline = "Elevation Ref Line: NONE";
    static constexpr const char* kNoneCaptionFence = "Elevation Boundary: NONE";
    // The plan's selection of the entities crossing the fence's box.
    static constexpr const char* kElevationSet = "Elevation";
    // The shell's click mode that selects CAD entities, and the pick routing to this pane.
    static constexpr int kSelectClickMode = 1;
    static constexpr std::int16_t kRouteToElevation = 4;

    std::string strRefLineHandle, strFenceHandle;
    int iPickTarget = 0; // 1 the reference line, 2 the fence
    std::string btnSelectBaselineCaption = kNoneCaptionBaseline;
    std::string btnSelectFenceCaption = kNoneCaptionFence;

    // The elevation document the preview shows.
    cadengine::Document elevation;

    // The buttons: the next click in the plan picks the reference line (1) or the fence (2).
    void btnSelectBaseline_Click() { StartPick(1); }
    void btnSelectFence_Click() { StartPick(2); }
    // A click routed here: the first entity of the plan's selection "Click",
    // when it is a polyline, becomes the picked target; with both picked the
    // elevation is drawn.
    void ClickHandler();
    // Builds the elevation document; false when the fence or the reference
    // line is missing or no polyline.
    bool DrawElev();
    // The plan's set "Elevation" (made when missing) filled with every entity
    // crossing the fence's box; null when the fence is missing.
    cadengine::SelectionSet* SelectElevationSet();
    // Refills the block "Elevation_<line><fence>" of the plan with the
    // elevation's entities (made with its base point at the middle of the
    // preview's visible window) and lets the user place it on layer "CAD".
    // Returns the block name ("" when nothing was drawn yet).
    std::string btnAddAsBlock_Click(double midX, double midY);

    // The definition file the pane writes (the work folder's when empty).
    std::string definitionFile;
    // Set by the pane: the shell's click mode, the prompt in the feedback
    // log, and the preview shown again (zoomed to its extents).
    std::function<void(int mode)> setClickMode;
    std::function<void(const std::string& prompt)> feedback;
    std::function<void()> drawn;

private:
    void StartPick(int target);

public:
    cadengine::Document* Plan() const;

private:
    std::string DefinitionFile() const;
    // Moves each entity of the elevation into the frame, or drops it.
    void Transform(const cadengine::PolylineEntity& fence, const Qivutils::pt3d& origin, double dx,
                   double dy);
    CadEntitiesPort& entities_;
    CadInputPort& input_;
};

} // namespace vn::elevation
