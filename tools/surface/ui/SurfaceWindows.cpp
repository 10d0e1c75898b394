#include "SurfaceWindows.h"

#include "frmBatters.h"
#include "frmBattersView.h"
#include "frmDTMgridView.h"
#include "frmTriOpts.h"
#include "frmTriOptsView.h"

#include <QInputDialog>

namespace vn::surface {

SurfaceWindows SurfaceWindowsFor(QWidget* owner) {
    if (!owner) return {};
    SurfaceWindows windows;
    windows.grid = GridWindowFor(owner);
    windows.triOpts = [owner](std::shared_ptr<frmTriOpts> opts) {
        // The engine's colour table by index (0 to 255).
        opts->chooseColour = [owner](int index) {
            bool ok = false;
            const int chosen =
                QInputDialog::getInt(owner, "Colour", "Colour index (0 to 255)", index, 0, 255, 1, &ok);
            return ok ? chosen : -1;
        };
        (new frmTriOptsView(std::move(opts), owner))->show();
    };
    windows.batters = [owner](std::shared_ptr<frmBatters> batters) {
        SurfaceModelTools& tools = batters->Tools();
        (new frmBattersView(std::move(batters), tools, owner))->show();
    };
    return windows;
}

} // namespace vn::surface
