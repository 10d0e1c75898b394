#pragma once
// The surface tools' windows on screen, for the command registration.
#include "tools/surface/SurfaceCommands.h"

#include <functional>
#include <string>

class QWidget;

namespace vn::surface {

// Runs an edit of the project as a command runs: an undo entry of its own
// under the caption, counted as a change of the project (the edit answers
// whether it changed anything).
using ProjectEdit = std::function<void(const std::string& caption, const std::function<bool()>& edit)>;

// Openers of the DTM grid, "DTM Display" and "Batter Intercepts" windows,
// modeless and owned by the main window; all empty without one (headless).
// The batter window's "Accept" runs through projectEdit (optional).
SurfaceWindows SurfaceWindowsFor(QWidget* owner, ProjectEdit projectEdit = {});

} // namespace vn::surface
