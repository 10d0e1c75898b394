#pragma once
// What a click in the drawing means: the main window's click mode, its prompts,
// and the routing of a picked survey point to the edit the mode names (join,
// reverse, DTM and break-line flags, curves, breaks, node insertion, label
// toggles). A command that sets a pick mode runs
// its picks here until the user ends them (Esc on screen; headless, the picks
// of --picks run out), so the whole command is one undo step.
//
// A pick becomes a survey point the way the drawing's survey selection finds
// one: the point within the pick box, else the string segment within it (its
// first point in the segment modes, its nearer end otherwise). A pick that
// finds nothing, and an Esc between the two picks of a join or a node insertion,
// end the command with one feedback line and nothing changed.
#include <cstdint>
#include <functional>
#include <string>

#include "RightClickMenu.h"
#include "core/QivPoints.h"

class CADctrl;
class frmGrids;
struct StringEditOutcome;

namespace vn::shell {

// The main window's edit state that the interactive commands share.
struct EditState {
    std::int16_t CurrentColour = 256;
    std::string CurrentLayer = "0";
    std::string CurrentLineStyle;
    std::string CurrentTextStyle;
    std::int32_t FirstRow = 0; // the first click of a join or node insertion
    std::string LastPickXYZ;   // "x,y,z" of the last routed click that used a point
};

// The click modes that have a prompt and a route.
enum ClickModeValue : std::int16_t {
    kCadSelect = 1,
    kJoinFirst = 2,
    kJoinSecond = 3,
    kReverse = 4,
    kDtmOn = 5,
    kDtmOff = 6,
    kBrkOn = 7,
    kBrkOff = 8,
    kCurve = 9,
    kStraighten = 10,
    kBreak = 11,
    kToggleCurve = 17,
    kDiamond = 18,
    kToggleText = 21,
    kToggleOneText = 22,
    kToggleSymbol = 23,
    kToggleTextSymbol = 24,
    kInsertNode = 25,
    kTextMoveLoop = 26,
    kToggleVisibility = 27,
    kRoadCentreLine = 28,
    kSurveySelect = 99,
};

// The prompt of a mode, "" for a mode without one.
std::string ClickModePrompt(int mode);
// Whether a click in the mode selects a CAD entity rather than a survey point.
bool IsCadSelectionMode(int mode);
// Whether the mode picks a string segment (its first point).
bool IsSegmentMode(int mode);

class ClickModes {
public:
    ClickModes(frmGrids& grids, CADctrl& cad) : grids_(grids), cad_(cad) {}

    std::int16_t ClickMode = 0;
    EditState State;

    std::function<void(const std::string&)> feedback;
    // The pick box's half size in drawing units (5 pixels of the view).
    std::function<double()> pickTolerance;
    // The survey-properties pane: refreshed after a routed click when shown.
    std::function<void()> refreshSurveyProperties;
    // The drawing edits' entries of the right-click menu ("&Move", "&Erase", ...),
    // built at each right click (shell/ui/DrawingEditWiring).
    std::function<std::vector<MenuEntry>()> editMenuEntries;
    // What the right-click menu runs of the other subsystems (set by the
    // composition root): the survey-properties pane, the parallel strings
    // rebuilt, and the smoothness loop of the selected triangles.
    std::function<void()> showSurveyProperties;
    std::function<void()> reprocessParallel;
    std::function<void()> adjustSmoothness;
    // The string picked for a tool window (the road editor's centre line, mode
    // 28): the mode, the drawing handle and the survey string id ("" for a
    // drawn polyline). The window sets the mode back itself.
    std::function<void(int mode, const std::string& handle, const std::string& stringId)> stringPicked;

    void SetClickMode(int mode);
    // The handler of the drawing's selection event: the handle of the first
    // entity the click added, "" when none.
    void CAD_selectionChnage(const std::string& newAddition);
    // Sets the mode and routes picks until the user ends them; the mode then
    // returns to survey selection. When no pick changed anything (none was
    // made, or the picks found nothing to change) the command is refused
    // saying so.
    void RunPickCommand(int mode);
    // Moves the one selected text (the drawing's text move); after a move the
    // next click on a text continues the loop (mode 26), else survey selection.
    // Whether a text was moved.
    bool SpecialTextMoveLoop();

    // The survey point under a pick: its feature-grid row, -1 for none.
    int SurveyPointAt(double x, double y, int mode) const;

private:
    // Whether the routed pick changed something (a first string of a join, a
    // selection or a label with nothing to toggle changes nothing).
    bool Route(int row, const std::string& handle);
    bool RouteJoin(int row, const std::string& handle);
    bool InsertNode(int row, const std::string& handle);
    // A string edit's outcome as a routed pick's: false, with the refusal as
    // why the pick changed nothing, when the edit changed nothing.
    bool Edited(const StringEditOutcome& outcome);
    bool PickOnce(std::string& handle);
    void Tell(const std::string& text) const;
    Qivutils::pt3d PointOfRow(int row) const;
    std::string HandleOfRow(int row) const;
    std::string StringIdOfHandle(const std::string& handle) const;

    frmGrids& grids_;
    CADctrl& cad_;
    bool nodeCancelled_ = false;
    int changes_ = 0;           // routed picks that changed something
    std::string missed_;        // why the last pick changed nothing
    std::string lastPick_;      // where the last pick was, as text
    std::string joinFirstPick_; // where a join's first point was picked, as text
};

} // namespace vn::shell
