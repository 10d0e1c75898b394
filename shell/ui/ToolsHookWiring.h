#pragma once
// The surface, section and batter tools' hooks into the rest of the program:
// their reports open in the shared report window, the sections hatch with the
// feature library's materials and cut the models of the linked projects, and
// the batter window offers the linked projects as reference models and raises
// the source string's survey points by the level adjustment it accepts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AlphaShellServices;
class CADctrl;
class frmAlpha;
class frmGrids;
class frmLib;
class frmNotepad;
class QWidget;

namespace cad {
class CADctrlWidget;
class CoordinateDisplay;
} // namespace cad
namespace vn::roads {
class AlignmentQueries;
}
namespace vn::surface {
struct SurfaceHosts;
class SurfaceModelTools;
} // namespace vn::surface
namespace vn::sections {
class SectionViewButtons;
}

namespace vn::shell {

struct ToolHookParts {
    AlphaShellServices& services;
    frmLib& library;
    frmGrids& grids;
    CADctrl& cad;
    QWidget* window; // the main window; null headless
    // Runs a command line (the report window's "Display" button runs "triopts").
    std::function<void(const std::string& line)> runCommand;
};

// A report in the report window: the file under the title, the footer block
// when there is one, the "Display" button shown. False (nothing shown) when the
// file could not be read.
bool ShowToolReport(frmNotepad& notepad, const std::string& file, const std::string& title,
                    const std::string* footer);

// Texts for the plan (the as-built table's): the report window shown with the
// text in its box and the place "x,y,z" ("" for none) where "Add To Plan" puts it.
void ShowPlanText(frmNotepad& notepad, const std::string& text, const std::string& place);
// The as-built table's texts for the plan in the report window (feedback
// lines when there is none).
std::function<void(const std::string& text, const std::string& place)>
PlanTextHook(const ToolHookParts& parts);

// The surface tools' report window, the batter window's reference models and
// its survey level adjustment.
void WireSurfaceToolHooks(vn::surface::SurfaceHosts& hosts, const ToolHookParts& parts);

// The surface display turned into drawing entities, touching lines joined into
// polylines: the handles of the polylines this added.
std::vector<std::string> ExplodeSurfaceDisplay(cad::CADctrlWidget& cad);

// The sections' volume report in the report window, the library's materials
// and the linked projects' models (extracted by the surface tools).
void WireSectionHooks(vn::sections::SectionViewButtons& sections, const ToolHookParts& parts,
                      std::shared_ptr<vn::surface::SurfaceModelTools> surfaceTools);

// The drawing's coordinate read-out in "ChOff": the chainage and offset of
// the cursor on the road editor's horizontal alignment, its ends not extended.
void WireChainageReadOut(cad::CoordinateDisplay& display, vn::roads::AlignmentQueries& roads);

// The survey side of an accepted level adjustment: the points of the survey
// string that owns the drawing entity raised by dz. False when the entity
// belongs to no string of the feature tree.
bool AdjustStringLevels(frmGrids& grids, const std::string& handle, double dz);

} // namespace vn::shell
