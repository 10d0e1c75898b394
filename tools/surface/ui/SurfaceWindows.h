#pragma once
// The surface tools' windows on screen, for the command registration.
#include "tools/surface/SurfaceCommands.h"

class QWidget;

namespace vn::surface {

// Openers of the DTM grid, "DTM Display" and "Batter Intercepts" windows,
// modeless and owned by the main window; all empty without one (headless).
SurfaceWindows SurfaceWindowsFor(QWidget* owner);

} // namespace vn::surface
