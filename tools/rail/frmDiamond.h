#pragma once
// The rail trolley window's logic ("Geismar Diamond Tools"). A track survey
// made with a track-measuring trolley arrives as points of the feature
// "Diamond Features" whose attribute line carries the trolley record
// (TrolleyRecord.h). The window lists those points in grdDiamond, checks gauge
// and paddle, computes each point's left rail, right rail and centre line
// (against the road alignment when one is loaded), adds them to the survey or
// the drawing, writes the track-machine file (WinAlcExport.h) and checks the
// orientation of the set-ups against each other (OrientationCheck.h).
//
// ControlRow: the raw-grid row of the set-up ("SETUP") that observed the point.
// grdDiamond: 21 columns, column 0 fixed, row 0 the header, one data row per
// trolley point; points are "x,y,z" texts with three decimals.
#include "core/QivPoints.h"
#include "platform/grid/Grid.h"

#include <cstdint>
#include <functional>
#include <string>

class CadEntitiesPort;
class frmGrids;

namespace vn::roads {
class AlignmentQueries;
}

namespace vn::rail {

enum DiamondColumn : int {
    ColID = 1,
    ColSurvey,
    ColGauge,
    ColCant,
    ColPaddle,
    ColLeft,
    ColRight,
    ColCL,
    ColChainage,
    ColOffset,
    ColLift,
    ColSlue,
    ColControlRow,
    ColDistStn,
    ColDistTest,
    ColIdB,
    ColIdC,
    ColCoordsD,
    ColDistOffset,
    ColCorrection,
    kDiamondColumns
};

// What the window works on; any of them may be missing (tests, headless).
struct DiamondHost {
    frmGrids* grids = nullptr;
    CadEntitiesPort* cad = nullptr;
    vn::roads::AlignmentQueries* roads = nullptr;
    // The project's work folder, where the track-machine file goes.
    std::function<std::string()> workFolder;
    // Shows a written text file (the text viewer).
    std::function<void(const std::string& path)> showTextFile;
    // Runs the survey reprocess with the stage flags (none: nothing is reprocessed).
    std::function<void(std::int32_t stages)> reprocess;
};

// The rail points of a trolley row before they are written as texts.
struct RailPoints {
    enum Status { Found, NoBearing, OffAlignment } status = Found;
    Qivutils::pt3d left, right, centre;
    double chainage = 0; // on the alignment, when one is loaded
};

class frmDiamond {
public:
    explicit frmDiamond(DiamondHost host);

    vn::grid::Grid grdDiamond;
    std::string txtStatus;
    DiamondHost host;
    // The rows that the last rail-point run left without rail points.
    int rowsWithoutRailPoints = 0;

    // Fills the grid from the feature tree and computes the rail points.
    void Form_Load();
    void ResetTrolleyGrid();
    void LoadTrolleyFeatures();
    void CreateGeismarFeatures();
    void btnGenerateRailPts_Click() { CreateGeismarFeatures(); }
    // Adds the Left, Right and CL points to the raw grid as coordinate shots
    // ("LRAIL", "RRAIL", "CL"); returns how many were added.
    int btnAddPoints_Click();
    // Draws polylines through the Left, Right and CL points on layer "CAD".
    void btnCopyToCad_Click();
    // Writes "tmp.ver" (WinAlcExport.h); returns its path.
    std::string btnGenerateWinALC_Click();
    // The orientation check and its apply loop (OrientationCheck.h).
    void btnShuffle_Click();
    // Appends a line to the status box.
    void AddStatusLine(const std::string& line);

    // The rail points of a data row, against the alignment when `aligned`.
    RailPoints ComputeRailPoints(int row, bool aligned) const;
    // The track bearing at a data row (radians), or kNoBearing.
    double TrackBearingAt(int row) const;

    int DataRows() const { return grdDiamond.Rows() - 1; }
    Qivutils::pt3d PointAt(int row, int col) const;
    double NumberAt(int row, int col) const;

private:
    bool railPointsOnAlignment(const Qivutils::pt3d& survey, RailPoints& rails) const;
    void writeRailPoints(int row, const RailPoints& rails, bool aligned);
    void addTrolleyRow(int featureRow, int rawRow);
};

// Layout of the window (twips), as Form_Resize places the controls.
struct DiamondLayout {
    int gridLeft, gridTop, gridWidth, gridHeight;
    int statusTop;
    int buttonsLeft;
    int buttonTop[5]; // Generate Rail Points, Generate WinALC, Add To CAD, Add Points, Shuffle
};
DiamondLayout LayoutDiamond(int windowWidth, int windowHeight, int buttonWidth, int buttonHeight);

} // namespace vn::rail
