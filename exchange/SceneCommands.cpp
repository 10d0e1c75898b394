/*
 * Ties the scene builder to its command keywords and copies the finished scene file to where the
 * user wants it. The keyword handlers share one frmIE, which they keep alive and which is also
 * returned, so each build replaces the scene the pane sees. An export settles its target first,
 * then builds, and only then calls ExportScene, which reads the file that MakeVRML has just
 * written.
 */
#include "SceneCommands.h"

#include "ExportSupport.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/ShellServices.h"
#include "platform/headless/AnswerQueue.h"
#include "survey/frmLib.h"

#include <optional>
#include <system_error>

namespace vn::exchange {

bool ExportScene(frmIE& scene, const std::string& target) {
    std::string why;
    const std::optional<std::string> text =
        vn::files::ReadWholeFile(Qivutils::NativePath(scene.SceneFile()), &why);
    if (!text || text->empty())
        vn::RefuseInput("The 3D scene could not be exported: " + (text ? "the scene is empty" : why) + "; " +
                            target + " was not written",
                        vn::kInputRefused, "exportvrml");
    WriteExportFile(target, *text); // beside the target, then renamed over it
    if (ShellServices* shell = vn::App().pShell) shell->AddFeedBack("3D scene written to " + target);
    // Headless nothing is opened: the question is not asked.
    if (!vn::ui::IsHeadless() && VN5::ShowMessage("Open " + target + " Now?", vb::YesNo) == vb::Yes)
        Qivutils::ShellOpen(target);
    return true;
}

SceneSources SceneSourcesFor(frmLib& library, std::function<std::vector<std::string>()> linkedProjects) {
    SceneSources sources;
    constexpr int kColourColumn = 5;
    // The table is read anew at each call, so a build takes the colours as they stand then. The
    // library is held by reference and must outlive the sources.
    sources.materialColours = [&library] {
        std::vector<int> colours;
        const vn::grid::Grid& materials = library.grdMaterials;
        // A row's place in the list is its material number, so each row adds an entry whatever its
        // colour text. A table of 5 rows gives rows 1 to 3, which are materials 1 to 3.
        for (int row = 1; row < materials.Rows() - 1; ++row)
            colours.push_back(vb::ClampedInt(vb::Val(materials.TextMatrix(row, kColourColumn))));
        return colours;
    };
    sources.linkedProjects = std::move(linkedProjects);
    return sources;
}

std::shared_ptr<frmIE> RegisterSceneCommands(vn::CommandKeywordTable& table, CADctrl& cad,
                                             SceneSources sources, ScenePane pane) {
    auto scene = std::make_shared<frmIE>(cad, std::move(sources));
    // The scene's file is the pane's own, in the work folder: the user is
    // told what was shown, and how to keep it.
    auto view = [scene, pane](const std::string&) {
        if (pane.show) pane.show(*scene);
        scene->MakeVRML(true);
        if (ShellServices* shell = vn::App().pShell)
            shell->AddFeedBack(pane.show
                                   ? "3D scene shown; exportvrml saves it to a file"
                                   : "3D scene built (no scene pane here); exportvrml saves it to a file");
    };
    table.Register("vr", view);
    table.Register("vrml", view);
    table.Register("exportvrml", [scene](const std::string& argument) {
        std::string target = Unquoted(argument);
        if (target.empty()) target = ChooseTarget("VRML Files (*.wrl)|*.wrl", "VRML");
        if (target.empty()) RefuseNoFileChosen();
        RefuseUnwritableTarget(target); // the scene is made in the drawing: only for a target it can reach
        // With false the viewer is not called, but the work folder's scene file and the shapes in
        // memory are replaced all the same.
        scene->MakeVRML(false);
        ExportScene(*scene, target);
    });
    return scene;
}

} // namespace vn::exchange
