#pragma once
// The 3D scene export: the drawing's surface triangles, grouped by material,
// and the 3D models of its symbols, written as a VRML 2.0 scene "vrml.wrl" in
// the work folder's "vrml" folder. The surface is captured from the CAD
// control's surface display as 3D faces for the build and removed again
// afterwards, also when the build fails, so the drawing is left as it was.
//
// Axes: a drawing point (E, N, H) is written as x = E, y = H, z = -N. Each
// material of the feature library gives one shape (also an empty one); a face
// belongs to material j when its "VRML-MATERIAL" property holds j. Linked
// projects (ticked as linked projects in the linked-files table) add their
// drawing's faces as see-through shapes. A symbol B with a non-empty model
// "B.wrl" in the data root's "VRML" folder is placed once per insert.
//
// The scene also stays in memory as shapes of points and faces, for our own
// viewer pane (no VRML viewer is at hand on the desktop).
#include <array>
#include <functional>
#include <string>
#include <vector>

class CADctrl;

namespace cadengine {
class Document;
}

namespace vn::exchange {

// Where the scene's inputs come from.
struct SceneSources {
    // The engine colour index of each material, material 1 first.
    std::function<std::vector<int>()> materialColours;
    // The project archives of the linked projects taking part (the current
    // project excluded).
    std::function<std::vector<std::string>()> linkedProjects;
    // Empty: the program's work folder and data root at the time of the build.
    std::string workFolder;
    std::string dataRoot;
};

// One shape of the scene: its colour and the triangles of its material.
struct SceneShape {
    int material = 0;
    double red = 0.0, green = 0.0, blue = 0.0; // 0 to 1
    bool linked = false;                       // from a linked project: see-through
    std::vector<std::array<double, 3>> points; // VRML axes
    std::vector<std::array<int, 3>> faces;     // point indices, in the written order
};

// One placed symbol model.
struct SceneSymbol {
    std::string block, modelFile;
    std::array<double, 3> translation{};
};

class frmIE {
public:
    frmIE(CADctrl& cad, SceneSources sources);

    // Builds and writes the scene; with show the viewer is told to show it.
    // Returns the scene file's path.
    std::string MakeVRML(bool show);

    // The builders, in the order MakeVRML runs them; each appends lines.
    void AddWorldInfo(); // empties the buffer first
    void AddNavigationInfo();
    void AddDefaultCamera();
    void AddSurfaces();
    void AddSymbols();
    void grdAddRow(const std::string& text);
    // Writes every buffered line with CR LF; the folder is made when missing.
    void SaveFile(const std::string& path);

    // "<work folder>/vrml/vrml.wrl".
    std::string SceneFile() const;
    std::string WorkFolder() const;
    std::string DataRoot() const;

    // The line buffer: lines 0 to lineCount - 1 are the scene; it grows by
    // 1000 lines whenever full.
    std::vector<std::string> grdVRML;
    int lineCount = 0;

    // What the last build put into the scene, for the viewer.
    std::vector<SceneShape> shapes;
    std::vector<SceneSymbol> symbols;
    std::array<double, 3> cameraPosition{};

    // Shows the scene file (set by the pane on screen).
    std::function<void(const std::string& sceneFile)> showScene;

private:
    void AddShapes(cadengine::Document& source, bool linked);
    void AddShape(cadengine::Document& source, int material, int colour, bool linked);
    void AddLinkedProject(const std::string& archive);
    void AddSymbolsOf(cadengine::Document& drawing, const std::string& block, const std::string& model);

    CADctrl& cad_;
    SceneSources sources_;
};

// A point's text in the scene's axes, each number in plain decimal text.
std::string VrmlPointText(double e, double n, double h);

} // namespace vn::exchange
