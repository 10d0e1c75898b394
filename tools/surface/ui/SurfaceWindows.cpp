/*
 * Builds the set of window openers, each making a new modeless view with the given owner; without
 * an owner every opener stays empty.
 */
#include "SurfaceWindows.h"

#include "frmBattersView.h"
#include "frmDTMgridView.h"
#include "frmTriOptsView.h"
#include "tools/surface/frmBatters.h"
#include "tools/surface/frmTriOpts.h"

namespace vn::surface {

SurfaceWindows SurfaceWindowsFor(QWidget* owner, ProjectEdit projectEdit) {
    if (!owner) return {};
    SurfaceWindows windows;
    windows.grid = GridWindowFor(owner);
    windows.triOpts = [owner](std::shared_ptr<frmTriOpts> opts) {
        (new frmTriOptsView(std::move(opts), owner))->show();
    };
    windows.batters = [owner, projectEdit = std::move(projectEdit)](std::shared_ptr<frmBatters> batters) {
        // Taken out before batters is moved from, since the order in which function arguments are
        // evaluated is not fixed.
        SurfaceModelTools& tools = batters->Tools();
        auto* view = new frmBattersView(std::move(batters), tools, owner);
        view->projectEdit = projectEdit;
        view->show();
    };
    return windows;
}

} // namespace vn::surface
