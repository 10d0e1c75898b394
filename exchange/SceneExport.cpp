/*
 * Builds a VRML scene from the drawing, as text lines and, alongside, as shapes and symbols in
 * memory. MakeVRML captures the surface as 3D faces, runs the builders one after another and saves
 * the lines. The surface is written in one pass over the shown faces for each material, the
 * symbols in one pass over the inserts for each block with a model. The builders share the line
 * buffer and its counter, so AddWorldInfo, which resets them, has to come first and SaveFile last.
 */
#include "SceneExport.h"

#include "core/AppGlobals.h"
#include "core/ProjectArchive.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"

#include <filesystem>
#include <map>
#include <set>

namespace vn::exchange {

namespace {

// The procedures' own error numbers (the error convention).
enum SceneError : long {
    // The entries below count up from this one, to 12227 for kErrSaveFile; one inserted in between
    // would shift the numbers after it.
    kErrMakeVRML = 12220,
    kErrAddWorldInfo,
    kErrAddNavigationInfo,
    kErrAddDefaultCamera,
    kErrAddSurfaces,
    kErrAddSymbols,
    kErrGrdAddRow,
    kErrSaveFile,
};

constexpr int kBufferGrowth = 1000;
// The camera stands this far above the drawing's highest point.
constexpr double kCameraHeightAboveTop = 200.0;
constexpr const char* kMaterialProperty = "VRML-MATERIAL";
constexpr const char* kSceneSet = "VRML";
// Surface capture modes of the CAD control: the triangles as faces, and their removal.
constexpr std::int16_t kCaptureTriangles = 1;
constexpr std::int16_t kRemoveCapture = -1;

std::string Fixed3(double value) {
    return vb::FormatFixed(value, 3);
}

// The faces are captured into the drawing to be read and taken out again,
// with the layers made for them: a scratch change no undo records, so that a
// redo waiting stays and the drawing is as it was.
class CapturedFaces {
public:
    // The layer names are noted before the capture, so that the destructor can tell the layers
    // made for it from those the drawing already had. Noted later, the new ones would stay behind.
    explicit CapturedFaces(CADctrl& cad) : cad_(cad) {
        if (cadengine::Document* doc = Drawing())
            for (const auto& layer : doc->Layers()) layers_.insert(layer->name);
        cad_.OutsideTheUndo([&] { cad_.Explode(kCaptureTriangles, ""); });
    }
    ~CapturedFaces() {
        cad_.OutsideTheUndo([&] {
            // The faces go before the layers are looked at, as a layer still in use is kept.
            cad_.Explode(kRemoveCapture, "");
            cadengine::Document* doc = Drawing();
            if (!doc) return;
            std::vector<std::string> made;
            for (const auto& layer : doc->Layers())
                if (!layers_.count(layer->name) && !doc->Tables().LayerInUse(layer->name))
                    made.push_back(layer->name);
            // The names are gathered first and removed here, so that the layer list does not
            // change while it is being walked.
            for (const std::string& name : made) doc->Layers().Remove(name);
        });
    }
    CapturedFaces(const CapturedFaces&) = delete;
    CapturedFaces& operator=(const CapturedFaces&) = delete;

private:
    cadengine::Document* Drawing() { return cad_.GetVD() ? cad_.GetVD()->Engine() : nullptr; }
    CADctrl& cad_;
    std::set<std::string> layers_;
};

// A colour component (0 to 255) as a fraction with three decimals.
std::string Fraction(int component) {
    // For example 128 gives 0.502.
    return Fixed3(component / 255.0);
}

// Every shown entity of the type in the document's model space, gathered in a
// selection named "VRML" that is removed again afterwards.
template <class T> std::vector<const T*> ShownOfType(cadengine::Document& doc) {
    cadengine::SelectionSet& set = doc.SelectionSets().Add(kSceneSet);
    set.Clear();
    cadengine::SelectionFilter filter;
    filter.types = {cadengine::TypeNameOf(T::kKind)};
    set.SelectFiltered(filter);
    std::vector<const T*> shown;
    // The filter goes by type alone, so hidden entities are dropped here. The pointers refer to
    // the document's entities, not to the set, and hold only while the document keeps those
    // entities.
    for (size_t i = 0; i < set.Count(); ++i)
        if (const T* e = cadengine::As<T>(set.Item(i)); e && doc.IsShown(*e)) shown.push_back(e);
    doc.SelectionSets().Remove(kSceneSet);
    return shown;
}

} // namespace

// The point E 10, N 20, H 5 becomes "10 5 -20".
std::string VrmlPointText(double e, double n, double h) {
    return vb::NumberText(e) + " " + vb::NumberText(h) + " " + vb::NumberText(-n);
}

frmIE::frmIE(CADctrl& cad, SceneSources sources) : cad_(cad), sources_(std::move(sources)) {}

std::string frmIE::WorkFolder() const {
    return sources_.workFolder.empty() ? vn::App().strWorkFolder : sources_.workFolder;
}

std::string frmIE::DataRoot() const {
    return sources_.dataRoot.empty() ? vn::App().strMyData : sources_.dataRoot;
}

std::string frmIE::SceneFile() const {
    return WorkFolder() + "/vrml/vrml.wrl";
}

std::string frmIE::MakeVRML(bool show) {
    return vn::Guarded("MakeVRML", kErrMakeVRML, [&] {
        const std::string file = SceneFile();
        {
            const CapturedFaces faces(cad_); // taken out again when the scene is written, or failed
            AddWorldInfo();
            AddNavigationInfo();
            AddDefaultCamera();
            AddSurfaces();
            AddSymbols();
            SaveFile(file);
        }
        // The block above has ended, so the captured faces are out of the drawing before the
        // viewer is called.
        if (show && showScene) showScene(file);
        return file;
    });
}

void frmIE::grdAddRow(const std::string& text) {
    vn::Guarded("grdAddRow", kErrGrdAddRow, [&] {
        // With 1000 lines in a buffer of 1000 it grows to 2000. It is not shrunk between builds,
        // so lines from lineCount on may be left from a longer scene, and the vector's size does
        // not tell the scene's length.
        if (lineCount >= static_cast<int>(grdVRML.size())) grdVRML.resize(grdVRML.size() + kBufferGrowth);
        grdVRML[lineCount++] = text;
    });
}

void frmIE::AddWorldInfo() {
    vn::Guarded("AddWorldInfo", kErrAddWorldInfo, [&] {
        // Shapes and symbols are emptied together with the counter, so that the text and the scene
        // in memory describe the same build.
        lineCount = 0;
        shapes.clear();
        symbols.clear();
        // A VRML 2.0 file must begin with this header line, another reason for this builder to run
        // first.
        for (const char* line : {"#VRML V2.0 utf8", "WorldInfo {", "title \"Varnel 5 VRML Export\"",
                                 "info [\"Orlith Ltd\"]", "}"})
            grdAddRow(line);
    });
}

void frmIE::AddNavigationInfo() {
    vn::Guarded("AddNavigationInfo", kErrAddNavigationInfo, [&] {
        for (const char* line :
             {"NavigationInfo {", "avatarSize [0.25, 1.6, 0.75]", "headlight TRUE", "type \"ANY\"", "}"})
            grdAddRow(line);
    });
}

void frmIE::AddDefaultCamera() {
    vn::Guarded("AddDefaultCamera", kErrAddDefaultCamera, [&] {
        double llx = 0, lly = 0, urx = 0, ury = 0, zLow = 0, zHigh = 0;
        cad_.Views().GetScreenExtents(llx, lly, urx, ury);
        cad_.Views().GetExtentsZ(zLow, zHigh);
        // The plan position comes from the view on screen, the height from the drawing's Z
        // extents. A view from N 1000 to 1200 has its centre at 1100 and a height of 200, so the
        // camera stands at N 900, written as z = 200 - 1100 = -900; with the highest point at 50
        // it is at y = 250.
        const double centreE = (llx + urx) / 2, centreN = (lly + ury) / 2, viewHeight = ury - lly;
        // One view height south of the view centre, looking north, tilted down.
        cameraPosition = {centreE, zHigh + kCameraHeightAboveTop, viewHeight - centreN};
        grdAddRow("Viewpoint {");
        grdAddRow("position " + vb::NumberText(cameraPosition[0]) + " " + vb::NumberText(cameraPosition[1]) +
                  " " + vb::NumberText(cameraPosition[2]));
        // A VRML camera looks along -z, which is north here; the turn of -0.5 radians about the x
        // axis tips it down by about 29 degrees.
        grdAddRow("orientation 1 0 0 -.5");
        grdAddRow("description \"Camera_1\"");
        grdAddRow("}");
    });
}

void frmIE::AddSurfaces() {
    vn::Guarded("AddSurfaces", kErrAddSurfaces, [&] {
        cadengine::Document* main = cad_.GetVD() ? cad_.GetVD()->Engine() : nullptr;
        if (!main) throw VnError(kErrAddSurfaces, "The drawing has no engine document", "AddSurfaces");
        // The main drawing's shapes come first, then a full set for each linked project: 3
        // materials and 2 linked projects give 9 shapes.
        AddShapes(*main, false);
        if (sources_.linkedProjects)
            for (const std::string& archive : sources_.linkedProjects()) AddLinkedProject(archive);
    });
}

void frmIE::AddLinkedProject(const std::string& archive) {
    const std::string drawing =
        VN5::ExtractLinkedFile(archive, vn::project::kDrawingFile, false, WorkFolder());
    cadengine::Document linked;
    // A project without a drawing adds empty shapes, as one without faces does.
    if (!drawing.empty()) cadengine::OpenDrawing(linked, drawing);
    // No surface is captured for a linked drawing; the faces found are those it already holds.
    // Their coordinates are copied, so the document can go when this method ends.
    AddShapes(linked, true);
}

void frmIE::AddShapes(cadengine::Document& source, bool linked) {
    const std::vector<int> colours =
        sources_.materialColours ? sources_.materialColours() : std::vector<int>{};
    for (size_t j = 0; j < colours.size(); ++j) AddShape(source, static_cast<int>(j) + 1, colours[j], linked);
}

void frmIE::AddShape(cadengine::Document& source, int material, int colour, bool linked) {
    SceneShape shape;
    shape.material = material;
    shape.linked = linked;
    const std::int32_t bgr = cad_.VdColorIndexToRGB(static_cast<std::int16_t>(colour));
    // Red is in the lowest byte: 0x0080FF gives red 255, green 128 and blue 0.
    const int red = bgr & 0xFF, green = (bgr >> 8) & 0xFF, blue = (bgr >> 16) & 0xFF;
    shape.red = red / 255.0, shape.green = green / 255.0, shape.blue = blue / 255.0;

    grdAddRow("Shape {");
    grdAddRow("appearance Appearance");
    grdAddRow("{ texture ImageTexture {url \"LAWN.jpg\" }");
    grdAddRow("textureTransform TextureTransform  { scale 25 25 }");
    grdAddRow("material Material");
    grdAddRow("{ ambientIntensity    0.5");
    grdAddRow("diffuseColor " + Fraction(red) + " " + Fraction(green) + " " + Fraction(blue));
    grdAddRow("specularColor       0.2 0.2 0.2");
    grdAddRow("emissiveColor      0.0 0.1 0.0");
    grdAddRow("shininess 0.3");
    if (linked) grdAddRow("transparency        0.4");
    for (const char* line : {"}", "}", "geometry IndexedFaceSet {", "coord Coordinate {", "point ["})
        grdAddRow(line);

    // Each distinct corner text once per shape; the index of a corner is its
    // place among the shape's points.
    std::map<std::string, int> pointIndex;
    // Points and indices are found in the same pass, but the point list has to be complete before
    // the index list starts, so the index lines wait here.
    std::vector<std::string> indexLines;
    for (const auto* face : ShownOfType<cadengine::Face3DEntity>(source)) {
        const auto* property = face->FindXData(kMaterialProperty);
        // A face without the property, or with a number that no material has, appears in no shape.
        if (!property || vb::Val(property->value) != material) continue;
        std::array<int, 3> index{};
        for (int c = 0; c < 3; ++c) {
            const cadengine::Point3 p = face->corners[c];
            const std::string text = VrmlPointText(p.x, p.y, p.z);
            // Corners are matched by their text, so two triangles sharing an edge write 4 points,
            // not 6. The new index is the number of points so far; the map, the written lines and
            // shape.points must therefore grow together, or the indices would name wrong points.
            auto [at, added] = pointIndex.emplace(text, static_cast<int>(shape.points.size()));
            if (added) {
                grdAddRow(text);
                shape.points.push_back({p.x, p.z, -p.y});
            }
            index[c] = at->second;
        }
        // Corners 1, 3 and 2: the written order turns the face the other way round.
        shape.faces.push_back({index[0], index[2], index[1]});
        // The -1 ends each face in a VRML index list, as in "0 2 1 -1" for corners 0, 1 and 2. As
        // the shape is written with solid TRUE, a viewer may leave out back faces, so the corner
        // order decides from which side the surface is seen.
        indexLines.push_back(std::to_string(index[0]) + " " + std::to_string(index[2]) + " " +
                             std::to_string(index[1]) + " -1");
    }
    grdAddRow("]");
    grdAddRow("}");
    grdAddRow("coordIndex [");
    for (const std::string& line : indexLines) grdAddRow(line);
    for (const char* line : {"]", "solid TRUE", "}", "}"}) grdAddRow(line);
    shapes.push_back(std::move(shape));
}

void frmIE::AddSymbols() {
    vn::Guarded("AddSymbols", kErrAddSymbols, [&] {
        cadengine::Document* main = cad_.GetVD() ? cad_.GetVD()->Engine() : nullptr;
        // AddSurfaces, which runs earlier in a build, has already raised an error for a missing
        // document.
        if (!main) return;
        std::vector<std::string> blocks;
        for (const auto& b : main->Tables().Blocks()) blocks.push_back(b->name);
        for (const std::string& block : blocks) {
            const std::string model = Qivutils::ResolveFileName(DataRoot() + "/VRML/" + block + ".wrl");
            // A symbol without a model file, or with an empty one, stays out.
            if (Qivutils::GetFileLen(model) <= 0) continue;
            AddSymbolsOf(*main, block, model);
        }
    });
}

void frmIE::AddSymbolsOf(cadengine::Document& drawing, const std::string& block, const std::string& model) {
    for (const auto* insert : ShownOfType<cadengine::InsertEntity>(drawing)) {
        if (insert->blockName != block) continue;
        const cadengine::Point3 p = insert->insertion;
        grdAddRow("Transform {");
        grdAddRow("translation " + Fixed3(p.x) + " " + Fixed3(p.z) + " " + Fixed3(-p.y));
        // The drawing's y axis lies along the scene's z axis, so yScale goes third and the height
        // keeps its size.
        grdAddRow("scale " + Fixed3(insert->xScale) + " 1 " + Fixed3(insert->yScale));
        // The turn is about the vertical axis and written as stored; VRML takes the number as
        // radians.
        grdAddRow("rotation 0 1 0 " + Fixed3(insert->rotation));
        grdAddRow("children [ Inline {url\"" + model + "\"}]");
        grdAddRow("}");
        symbols.push_back({block, model, {p.x, p.z, -p.y}});
    }
}

void frmIE::SaveFile(const std::string& path) {
    vn::Guarded("SaveFile", kErrSaveFile, [&] {
        std::filesystem::create_directories(std::filesystem::path(Qivutils::NativePath(path)).parent_path());
        std::string text;
        for (int i = 0; i < lineCount; ++i) text += grdVRML[i] + "\r\n";
        // The file is replaced only once the whole text is put together, up to lineCount and
        // without older lines behind it.
        cadengine::ReplaceFileWith(Qivutils::NativePath(path), text);
    });
}

} // namespace vn::exchange
