#pragma once
// The setting-out keywords: "export" and "trimsend" open the setting-out order
// window ("export" first matches the feature-tree selection to the raw grid's
// when the raw grid is the visible tab), "asbuilt" the as-built comparison.
//
// Words after the keyword drive the window as its buttons do, in order, so a
// script reaches every action headless:
//   export|trimsend: closest, group, ungroup, sort <column>, delete <row>,
//     continue, send, lm80, csv, row=<raw row> (the current raw row), report,
//     close
//   asbuilt: design=<project>, id[=<offset>], closest=<metres>, cad=<metres>,
//     tol=<metres>, 3d, unmatched, oot, vectors, compare, save, table,
//     error=<row>, close
// "rovask" is the room setting-out wizard (RovaskCommands.h).
#include "RovaskCommands.h"
#include "core/CommandKeywordTable.h"
#include "frmSetoutOrder.h"

#include <memory>

class CADctrl;
namespace cad {
class AfterDrawOverlays;
}

namespace vn::setout {

class frmSetoutOrder;
class frmAsBuilt;
class frmRovask;

// Shows the windows on screen; headless there is none.
class SetoutWindows {
public:
    virtual ~SetoutWindows() = default;
    virtual void ShowOrder(frmSetoutOrder& window) = 0;
    virtual void ShowAsBuilt(frmAsBuilt& window) = 0;
    virtual void ShowRovask(frmRovask& pane) { (void)pane; }
    // Whether the order window is on screen (its route is drawn only then).
    virtual bool OrderShown() const { return false; }
    // The window was closed by a keyword.
    virtual void Closed() {}
};

// The as-built table's texts for the plan ("&Add All To Drawing", "&Add Error
// Box"): the text and the place "x,y,z" ("" for none) for the report window,
// from which "Add To Plan" puts them in the drawing.
using PlanTextFunction = std::function<void(const std::string& text, const std::string& place)>;

// What the program's shell lends the setting-out windows; each is optional.
struct SetoutShellHooks {
    frmSetoutOrder::ExportDialog exportDialog; // the export's file dialog with its buttons
    // The open project's linked projects, and the window that edits them
    // (closed runs when it is closed): the as-built design list and its "..".
    std::function<std::vector<std::string>()> linkedProjects;
    std::function<void(std::function<void()> closed)> editLinks;
};

// planText null: the texts go to the command feedback. overlays: the
// drawing's after-draw pass, where the order window's route is drawn in model
// space while the window shows (null: no route over the drawing). Returns what
// the program runs when the project closes: the order window, which lists the
// project's points, closes with it.
std::function<void()>
RegisterSetoutCommands(CommandKeywordTable& table, CADctrl& cad, std::shared_ptr<SetoutWindows> windows,
                       InputBoxFunction inputBox = {}, compute::frmExternalCoords* externalCoords = nullptr,
                       std::function<std::string()> selectFeature = {}, PlanTextFunction planText = {},
                       cad::AfterDrawOverlays* overlays = nullptr, SetoutShellHooks hooks = {});

// Runs the words of a keyword's argument on a window (see above).
void RunOrderWords(frmSetoutOrder& window, const std::string& words);
// The order window's words that take a number, read whole (refused naming
// the word) before anything opens.
void CheckOrderWords(const std::string& words);
void RunAsBuiltWords(frmAsBuilt& window, const std::string& words);

} // namespace vn::setout
