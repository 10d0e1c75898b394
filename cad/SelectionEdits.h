#pragma once
// The edits of the CAD selection "Click" typed at the command line: move,
// copy, mirror, rotate, scale and explode (the control's selection functions
// 3 explode, 5 scale, 6 rotate, 7 move, 8 mirror, 9 copy and move); a block
// made of it in place ("mksym"); the quadrant zoom ("qz") and the segment of
// the drawing carved out of one of its cells ("carve"); what lies outside the
// view erased ("keep"), the shots not selected removed ("qkeep"); points
// turned to a string ("ptalign").
//
// These edits never touch the survey grids: a survey point moved this way
// keeps its row, so rotate and scale first warn when a surface model exists
// (AcceptCadModifyWarning). A cancelled pick or prompt, a warning answered No
// or nothing selected refuses the edit saying so, with nothing changed.
#include "DrawingEditPorts.h"

#include "core/CommandKeywordTable.h"

#include <memory>
#include <string>
#include <vector>

namespace cad {

inline constexpr const char* kNothingSelected = "Nothing Selected!";

class SelectionEdits {
public:
    explicit SelectionEdits(DrawingEditPorts ports) : ports_(std::move(ports)) {}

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
    // "mksym <name>": a block of the selection, not moved to the origin; the selected entities go.
    void MakeSymbol(const std::string& name);

    // "n,d": zooms to cell n of a d by d division (d 0 or less: 2) of the
    // extents taken at the first quadrant zoom, counted from the lower left; a
    // value not wholly a number is refused naming it.
    void QuadrantZoom(const std::string& argument);
    // The extents the quadrant zooms divide: "llx,lly,urx,ury", taken once.
    std::string QuadrantExtents;
    // "carve name,n,d": what lies in cell n of a d by d division of the drawing
    // (QuadrantZoom) is written to "<project folder>/<project title>/<name>.VDF"
    // and taken out of the drawing; entities crossing the cell's view are
    // exploded first. Screen updating stays off ("rdon" turns it on).
    void CarveSegement(const std::string& argument);
    // "keep": what lies inside the view stays, the rest is erased.
    void KeepScreen();
    // "qkeep": the shots not selected removed and the project rebuilt (the survey's).
    void KeepSelectedShots();
    // "ptalign": the string picked names the strings the selected points turn to.
    void ptAlign();

private:
    void MoveOrCopy(int function);
    // Refused ("Nothing Selected!") when the drawing's selection is empty.
    void RequireSelection();
    // Refused when the user does not accept AcceptCadModifyWarning.
    void RequireModifyAccepted(const char* done);
    std::string ViewCorners();

    DrawingEditPorts ports_;
};

// "x,y,z" of a picked point, each "0.000".
std::string PointCsv(const std::vector<double>& p);

// Registers "cadmove", "cadcopy", "cadmirror", "cadrot", "cadscale",
// "cadexplode", "mksym", "qz", "carve", "keep", "qkeep", "erase" and "ptalign".
void RegisterSelectionEditCommands(vn::CommandKeywordTable& table, std::shared_ptr<SelectionEdits> edits);

} // namespace cad
