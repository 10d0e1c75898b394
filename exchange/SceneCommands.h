#pragma once
// The 3D scene keywords: "vr" and "vrml" build the scene and show it in the
// 3D view pane (headless the scene is only written), "exportvrml [file]"
// builds it without showing it, copies it to a ".wrl" file (the argument, or
// the one the save dialog gives) and offers to open it.
#include "SceneExport.h"
#include "core/CommandKeywordTable.h"

#include <functional>
#include <memory>

class frmLib;

namespace vn::exchange {

// The 3D view pane on screen; empty headless.
struct ScenePane {
    // Shows the pane's band and lays the pane out (before the build).
    std::function<void(frmIE& scene)> show;
};

// Copies the built scene to the target (written beside it, then renamed over
// it), asks "Open <file> Now?" and opens it on a yes. A scene that cannot be
// read or a target that cannot be written refuses the command (vn::CommandRefused),
// the earlier file kept; true otherwise.
bool ExportScene(frmIE& scene, const std::string& target);

// The scene's sources in the program: the feature library's materials (rows 1
// to the last but one of its materials table, colour in column 5) and the
// linked projects the given function lists.
SceneSources SceneSourcesFor(frmLib& library, std::function<std::vector<std::string>()> linkedProjects);

// Registers the keywords; returns the scene, which the pane shares.
std::shared_ptr<frmIE> RegisterSceneCommands(vn::CommandKeywordTable& table, CADctrl& cad,
                                             SceneSources sources, ScenePane pane = {});

} // namespace vn::exchange
