#pragma once
// The elevation keywords: "defelev" (the frame from two picked points) and
// "viewelev" (from the first two live shots of the raw grid) write the
// definition file and look at the frame in 3D; "procelev" reprocesses the
// survey into the frame and saves it as a new project "<project>-elev.VN5"
// (made unique); "toolelevationfly" shows or hides the elevation pane. The
// pane's buttons typed: "elevbaseline [handle]" and "elevfence [handle]"
// (the polyline of the handle, or the one at the next pick), "elevplan"
// ("Add To Plan") and "elevexport" ("Export To New VN5 File").
#include "core/CommandKeywordTable.h"
#include "frmElevation.h"

#include <functional>
#include <memory>

class CADctrl;
class frmGrids;

namespace vn::elevation {

// What the commands need of the shell's project operations.
struct ElevationProject {
    // 1 keeps the raw grid and the drawing aside, -1 brings them back.
    std::function<void(int mode)> tempSave;
    // Saves a copy of the project as the archive (the open project keeps its
    // name and its unsaved changes); false when nothing was written.
    std::function<bool(const std::string& path)> saveVN5;
    // Opens a file with its associated program (nothing headless).
    std::function<void(const std::string& path)> open;
};

// The first two live shots of the raw grid (only selected rows count when
// more than one row is selected); false without two.
bool GetFirstTwoPoints(frmGrids& grids, Qivutils::pt3d& first, Qivutils::pt3d& second);

// Mode 1 two picked points, mode 2 the first two live shots: the frame from
// the first point towards the second goes into the definition file, and the
// view looks at the frame's middle from the right of it. False when the
// points were not there (nothing changes then).
bool DefineNPreviewElevation(int mode, CADctrl& cad, frmGrids& grids);

// The selected raw rows are kept and taken by their coordinates; every other
// row below the first goes, and the surface model's numbers follow the rows
// that stay.
void KeepOnlySelectedRawRows(frmGrids& grids);

// "<folder>/<project title>-elev.VN5", made unique: beside the project, in the
// current folder for a project named without one.
std::string ElevationProjectName(const std::string& projectFile);

// The survey reprocessed into the frame (selected rows only when two or more
// are selected), saved as a new project; the project comes back after. The
// new project's path ("" when not saved).
std::string ReprocessAsElevation(frmGrids& grids, const ElevationProject& project);

// The export of the pane: the survey points among the plan's "Elevation" set
// are kept, given by their coordinates, and reprocessed into the frame as a
// new project. The new project's path ("" when not saved); no fence picked
// refuses (vn::CommandRefused) before anything changes.
std::string btnExportSection_Click(frmElevation& pane, frmGrids& grids, const ElevationProject& project);

// The elevation pane on screen; empty headless.
class ElevationPane {
public:
    virtual ~ElevationPane() = default;
    // Shows or hides the pane; true when shown afterwards.
    virtual bool TogglePane() = 0;
    // The pane's captions and preview follow the logic again.
    virtual void Refresh() = 0;
    // The middle of the preview's visible window.
    virtual void VisibleMiddle(double& x, double& y) = 0;
};

// Registers the keywords; returns the pane's logic.
std::shared_ptr<frmElevation> RegisterElevationCommands(CommandKeywordTable& table, CADctrl& cad,
                                                        frmGrids& grids, ElevationProject project,
                                                        std::shared_ptr<ElevationPane> pane = nullptr);

} // namespace vn::elevation
