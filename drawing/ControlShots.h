#pragma once
// The control network of the raw data drawn on "$Computations" (set-up
// stations, the legs to their control points, the error ellipses of both), and
// the duplicate points and crossing breaklines a triangulation found, marked
// from the model's check file "<model>.DUP".
//
// Raw grid outline read: level-1 node rows head the imported files, level-2
// rows under them are set-ups, level-3 rows under a set-up its control shots.
// The cell data of a row's "373839" cell is "x,y,z,a,b,orientation,status":
// the error ellipse's semi-axes in metres and its orientation (radians).
#include <string>

class CadEntitiesPort;
class frmGrids;

namespace drawing {

struct GenerationState;

inline constexpr const char* kComputationsLayer = "$Computations";
inline constexpr const char* kDuplicatesLayer = "$DTM-Duplicate Points";
inline constexpr const char* kCrossingsLayer = "$DTM-Crossing Breaklines";

// A symbol shipped with the program: the user's symbol folder's drawing of the
// name when there is one, else the program's own in its resources.
std::string ShippedSymbol(const std::string& name);

class ControlShots {
public:
    ControlShots(frmGrids& grids, CadEntitiesPort& cad, const GenerationState& state)
        : grids_(grids), cad_(cad), state_(state) {}

    // Nothing is drawn for a raw grid of one row, a row 1 that is no node, or
    // while the project is drawn as an elevation.
    void AddControlShots();
    // Marks "DUP" and "XBL" lines of the check file; the number of marks made.
    int AddDUPandXBL(const std::string& checkFile);
    // Shows or hides the control network's layer (the toolbar toggle).
    bool showControlShots = true;

private:
    frmGrids& grids_;
    CadEntitiesPort& cad_;
    const GenerationState& state_;
};

} // namespace drawing
