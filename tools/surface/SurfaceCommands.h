#pragma once
// The surface keywords of the command table:
//   triangulation  "tri", "toolfulltri", "tooltri", "tooldeltri"
//   triangles      "trieach", "triline", "tripoly", "triflip", "triinvert",
//                  "triclear", "trihide", "trishow", "trikeep", "tristraight",
//                  "trismooth", "triassign"
//   boundaries     "getbnd", "selbnd", "drawbnd", "drawbnd2", "selvn5"
//   volumes        "vol", "ndatum", "ivol", "toolivol", "hvol", "setbulk"
//   labels         "canno", "annocont", "redocontanno", "updatecontourlabels",
//                  "tadpole", "xbls", "contanno", "toolcontanno"
//   DTM grid       "dtmgrid" [interval=AxB | points=AxB | total=N] [file=PATH]
//   display, batters  see DisplayCommands.h
// Picks come from the drawing (headless: the pick file); "hvol" and "tripoly"
// take one boundary polyline per pick until the picks end. "dtmgrid" opens
// its window on screen; headless it applies its words, writes the grid file
// and says what it wrote.
#include "DisplayCommands.h"
#include "SurfaceModelTools.h"
#include "core/CommandKeywordTable.h"

#include <memory>

namespace vn::surface {

class frmDTMgrid;

// Opens the DTM grid window on screen (modeless); null headless.
using GridWindowOpener = std::function<void(std::shared_ptr<frmDTMgrid>, SurfaceModelTools&)>;

// The windows opened on screen; empty openers headless.
struct SurfaceWindows {
    GridWindowOpener grid;
    TriOptsWindowOpener triOpts;
    BattersWindowOpener batters;
};

std::shared_ptr<SurfaceModelTools> RegisterSurfaceCommands(CommandKeywordTable& table, SurfaceHosts hosts,
                                                           SurfaceWindows windows = {});

// Runs the words of "dtmgrid" on a loaded window (see above); the number of
// points written.
int RunGridWords(frmDTMgrid& grid, const std::string& words, SurfaceModelTools& tools);

// The model's levels on a node grid, sampled in one pass over its triangles.
std::vector<double> MainModelLevels(double x0, double y0, double dx, double dy, int nx, int ny);

} // namespace vn::surface
