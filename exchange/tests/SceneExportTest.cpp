// The 3D scene export over a surface made by the surface control and drawn by
// the CAD control: the scene passes a strict VRML 2.0 reader, holds one face
// set per material with the model's triangles, shares corners within a shape
// only, places the symbols that have a model, and leaves the drawing as it
// was, also when the scene file cannot be written. The view pane shows the
// same triangles (screenshot) and "Add To Plan" makes unique pictures.
#include "VrmlGrammar.h"
#include "core/ProjectArchive.h"
#include "drawing/tests/DrawnSurfaceFixture.h"
#include "exchange/SceneCommands.h"
#include "exchange/ui/frmIEView.h"
#include "platform/cadengine/Colours.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/headless/AnswerQueue.h"

#include <QDir>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using cadengine::EntityKind;
using vrml_test::NodesOfType;
using vrml_test::ParseVrml;

// Three points a side make 2 by 2 squares, and two triangles in each square give 8.
constexpr int kModelTriangles = 8; // the known model: a 3 by 3 grid of points
constexpr int kModelPoints = 9;

// Keeps a work folder and a data folder for each test and points the scene sources at them. A test
// that needs other sources changes them before it makes its frmIE.
class SceneExport : public drawing_test::SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        sources.workFolder = work.path().string();
        sources.dataRoot = data.path().string();
        // The list is indexed by material number less one. Its length sets the number of shapes:
        // two entries give two face sets, even when no face has material 2.
        sources.materialColours = [] { return std::vector<int>{1, 3}; };
        vn::test::WriteFile(data / "VRML/TREE.wrl", "#VRML V2.0 utf8\nShape {}\n");
        vn::test::WriteFile(data / "VRML/BUSH.wrl", ""); // empty: left out
    }
    // Reads the scene back from the path MakeVRML returns, so the tests judge what reached the
    // disk.
    std::string Build() {
        vn::exchange::frmIE scene(cad.Control(), sources);
        const std::string file = scene.MakeVRML(false);
        return vn::test::ReadFile(file);
    }
    // Adds a triangle as a four-cornered face by giving the last corner twice. A null material
    // leaves the extended data off, which makes it a face the export has to pass over.
    std::string AddFace(cadengine::Point3 a, cadengine::Point3 b, cadengine::Point3 c, const char* material) {
        auto face = cad.Control().Drawing().NewEntity<cadengine::Face3DEntity>();
        face->corners = {a, b, c, c};
        face->layer = "HAND";
        if (material) face->SetXData("VRML-MATERIAL", 1070, material);
        return cad.Control().Drawing().Add(std::move(face))->HandleString();
    }
    void Insert(const std::string& block, cadengine::Point3 at, double rotation) {
        // The block is defined at its first use, so a second insert of the same name shares the
        // definition. One point entity is content enough, since the scene takes the symbol's shape
        // from the model file.
        if (!cad.Control().Drawing().FindBlock(block)) {
            cadengine::Block& b = cad.Control().Drawing().Tables().AddBlock(block, {0, 0, 0});
            auto point = cad.Control().Drawing().NewEntity<cadengine::PointEntity>();
            cad.Control().Drawing().Add(std::move(point), &b.entities);
        }
        auto insert = cad.Control().Drawing().NewEntity<cadengine::InsertEntity>();
        insert->blockName = block;
        insert->insertion = at;
        insert->rotation = rotation;
        // The two scales differ so that a mix-up of the axes shows in the exported numbers.
        insert->xScale = 2;
        insert->yScale = 3;
        cad.Control().Drawing().Add(std::move(insert));
    }
    // Counts the faces captured from the surface together with those the test added, so a captured
    // face left behind raises the number.
    size_t Faces() {
        size_t n = 0;
        for (const auto& e : cad.Control().Drawing().Model().entities) n += e->Kind() == EntityKind::Face3D;
        return n;
    }
    // The point and index lines of each shape, as the file has them.
    static std::vector<std::vector<std::string>> ShapeBlocks(const std::string& text, const char* opening,
                                                             const char* closing) {
        // A shape without lines still gets its own empty block, so a block's index stays the index
        // of its shape.
        std::vector<std::vector<std::string>> blocks;
        std::istringstream in(text);
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            // The file ends its lines with CR LF and getline takes off the LF alone. With the CR
            // left on, no line would equal the opening or closing text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == opening) {
                blocks.emplace_back(), inside = true;
                continue;
            }
            // Tested before the line is stored, so the closing bracket does not land in the block.
            if (line == closing) inside = false;
            if (inside) blocks.back().push_back(line);
        }
        return blocks;
    }

    vn::test::TempFolder work, data;
    vn::exchange::SceneSources sources;
};

TEST_F(SceneExport, SurfaceGivesOneFaceSetPerMaterialWithTheModelsTriangles) {
    KnownModel();
    model.bMaterialView = true; // every triangle of the model is material 1
    cad.Control().Surface().materialRows = [] { return 4; };
    cad.Control().Surface().materialCell = [](int, int) { return "1"; };
    const std::string text = Build();
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\n", text.find("\r\n") + 2), text.find("\r\n", text.find("\r\n") + 2) + 1)
        << "every line ends with CR LF";
    const auto scene = ParseVrml(text);
    const auto sets = NodesOfType(scene, "IndexedFaceSet");
    ASSERT_EQ(sets.size(), 2u) << "one per material, also an empty one";
    const auto& first = sets[0]->numbers.at("coordIndex");
    // In coordIndex a -1 ends each face, so counting them counts the triangles.
    EXPECT_EQ(std::count(first.begin(), first.end(), -1.0), kModelTriangles);
    const auto points = NodesOfType(scene, "Coordinate");
    // Nine points of three numbers make 27. Without sharing, 8 triangles with 3 corners each would
    // give 72.
    EXPECT_EQ(points[0]->numbers.at("point").size(), 3u * kModelPoints) << "shared corners once";
    for (double index : first) EXPECT_LT(index, kModelPoints);
    EXPECT_TRUE(points[1]->numbers.at("point").empty());
    EXPECT_TRUE(sets[1]->numbers.at("coordIndex").empty());
    // Material 1 is drawn in colour 1, material 2 in colour 3, from the engine palette.
    const auto materials = NodesOfType(scene, "Material");
    const cadengine::Rgb red = cadengine::PaletteRgb(1);
    // The tolerance is half a step in the third decimal, which leaves room for a colour written
    // with rounded decimals.
    EXPECT_NEAR(materials[0]->numbers.at("diffuseColor")[0], red.r / 255.0, 5e-4);
    EXPECT_EQ(materials[0]->numbers.count("transparency"), 0u) << "only row 1: nothing see-through";
    EXPECT_EQ(Faces(), 0u) << "the captured faces are removed again";
    EXPECT_EQ(NodesOfType(scene, "Viewpoint").size(), 1u);
}

// Checks the exact text of the points and indices. The first two faces share two corners, the
// third repeats corners of the first under another material, and the fourth repeats the third
// without a material and has to stay out.
TEST_F(SceneExport, CornersAreSharedWithinAShapeOnly) {
    KnownModel(); // drawn without the material view: its faces carry no material
    AddFace({1000, 2000, 50}, {1010, 2000, 51}, {1000, 2010, 52}, "1");
    AddFace({1010, 2000, 51}, {1000, 2010, 52}, {1010, 2010, 53}, "1"); // shares an edge
    AddFace({1000, 2000, 50}, {1005, 1990, 49}, {1010, 2000, 51}, "2");
    AddFace({1000, 2000, 50}, {1005, 1990, 49}, {1010, 2000, 51}, nullptr);
    const std::string text = Build();
    // The result is not needed here; the call throws if the text breaks the grammar.
    ParseVrml(text);
    const auto points = ShapeBlocks(text, "point [", "]");
    const auto indices = ShapeBlocks(text, "coordIndex [", "]");
    ASSERT_EQ(points.size(), 2u);
    // A drawing point x, y, z is written as x, z, -y, because the scene's Y axis points up: 1000,
    // 2000, 50 becomes 1000 50 -2000. Six corners shrink to four points, numbered as they are
    // first met.
    EXPECT_EQ(points[0],
              (std::vector<std::string>{"1000 50 -2000", "1010 51 -2000", "1000 52 -2010", "1010 53 -2010"}));
    // The second and third corners change places in the index line. The first face has points 0,
    // 1, 2 and is written 0 2 1; the second has points 1, 2, 3 and is written 1 3 2.
    EXPECT_EQ(indices[0], (std::vector<std::string>{"0 2 1 -1", "1 3 2 -1"}));
    // Two of these points are also in the first shape, yet they are written again, since an index
    // counts within its own shape.
    EXPECT_EQ(points[1], (std::vector<std::string>{"1000 50 -2000", "1005 49 -1990", "1010 51 -2000"}));
    EXPECT_EQ(Faces(), 4u) << "the drawing's own faces stay";
}

TEST_F(SceneExport, SymbolsWithAModelArePlacedOncePerInsert) {
    KnownModel();
    Insert("TREE", {100, 200, 5}, 0.5);
    Insert("TREE", {110, 210, 6}, 0);
    Insert("BUSH", {120, 220, 7}, 0);  // empty model
    Insert("STONE", {130, 230, 8}, 0); // no model
    const std::string text = Build();
    const auto scene = ParseVrml(text);
    const auto transforms = NodesOfType(scene, "Transform");
    ASSERT_EQ(transforms.size(), 2u);
    EXPECT_EQ(transforms[0]->numbers.at("translation"), (std::vector<double>{100, 5, -200}));
    // The drawing's Y scale of 3 becomes the scene's Z scale, and the height keeps 1. The rotation
    // below turns about the scene's upright Y axis by the angle of the insert.
    EXPECT_EQ(transforms[0]->numbers.at("scale"), (std::vector<double>{2, 1, 3}));
    EXPECT_EQ(transforms[0]->numbers.at("rotation"), (std::vector<double>{0, 1, 0, 0.5}));
    EXPECT_NE(text.find("children [ Inline {url\"" + data / "VRML/TREE.wrl" + "\"}]"), std::string::npos);
}

// Builds a second project with one face of material 2, packs it as an archive and links it. Its
// shapes follow the project's own, each with the transparency 0.4.
TEST_F(SceneExport, LinkedProjectsAddSeeThroughShapesOfTheirFaces) {
    KnownModel();
    vn::test::TempFolder linked;
    cadengine::Document drawing;
    auto face = drawing.NewEntity<cadengine::Face3DEntity>();
    face->corners = {{{500, 600, 7}, {510, 600, 8}, {500, 610, 9}, {500, 610, 9}}};
    face->SetXData("VRML-MATERIAL", 1070, "2");
    drawing.Add(std::move(face));
    // The drawing has to be in the folder before the folder is packed, or the archive would hold
    // no face.
    cadengine::SaveDrawing(drawing, linked / "DRAWING.VDF");
    const std::string archive = work / "Other.VN5";
    VN5::ArchiveFolder(archive, linked.path().string());
    sources.linkedProjects = [archive] { return std::vector<std::string>{archive}; };

    const std::string text = Build();
    const auto scene = ParseVrml(text);
    const auto materials = NodesOfType(scene, "Material");
    ASSERT_EQ(materials.size(), 4u) << "two materials of the project, two of the linked one";
    EXPECT_EQ(materials[1]->numbers.count("transparency"), 0u);
    EXPECT_EQ(materials[2]->numbers.at("transparency"), std::vector<double>{0.4});
    const auto points = ShapeBlocks(text, "point [", "]");
    // Shapes 0 and 1 belong to the project and 2 and 3 to the linked one, so its material 2 is
    // found at index 3.
    EXPECT_EQ(points[3], (std::vector<std::string>{"500 7 -600", "510 8 -600", "500 9 -610"}));
}

TEST_F(SceneExport, AFailedWriteLeavesTheDrawingAsItWas) {
    KnownModel();
    model.bMaterialView = true;
    cad.Control().Surface().materialRows = [] { return 4; };
    cad.Control().Surface().materialCell = [](int, int) { return "1"; };
    AddFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, "1");
    // A plain file takes the name of the folder the scene is written to, so the write fails after
    // the surface has been set up for capture.
    vn::test::WriteFile(work / "vrml", "a file where the folder belongs");
    vn::exchange::frmIE scene(cad.Control(), sources);
    // The scene object is still alive when the faces are counted below, so the clean-up must have
    // happened inside MakeVRML and not in a destructor.
    EXPECT_THROW(scene.MakeVRML(false), vn::VnError);
    EXPECT_EQ(Faces(), 1u) << "the captured faces are gone, the drawing's own face stays";
}

TEST_F(SceneExport, ViewPaneShowsTheTrianglesAndAddsUniquePictures) {
    KnownModel();
    model.bMaterialView = true;
    cad.Control().Surface().materialRows = [] { return 4; };
    cad.Control().Surface().materialCell = [](int, int) { return "3"; };
    Insert("TREE", {10, 10, 5}, 0);
    vn::exchange::frmIE scene(cad.Control(), sources);
    // The pane is made before the scene is built, so that it is there when MakeVRML(true) shows
    // the result.
    vn::exchange::frmIEView pane(scene, cad.Control());
    pane.resize(640, 480);
    pane.show();
    scene.MakeVRML(true);
    // The tree adds nothing to the count, because its model is a Shape without geometry.
    EXPECT_EQ(pane.WWW()->TriangleCount(), static_cast<size_t>(kModelTriangles));
    EXPECT_TRUE(pane.fraVRMLButtons()->isVisible());
    EXPECT_FALSE(pane.fraButtons()->isVisible());
    pane.WWW()->SetOrbit(0.6, 0.5);
    pane.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/scene-view.png");

    // Too narrow a pane keeps its layout.
    const QRect before = pane.WWW()->geometry();
    pane.resize(90, 480);
    EXPECT_EQ(pane.WWW()->geometry(), before);
    pane.resize(640, 480);

    // The switch does not belong to the pane, so it is set back after the two copies and does not
    // reach later tests.
    vn::ui::SetHeadless(true); // the placing pick ends at once
    const std::string first = pane.btnCopy_Click();
    const std::string second = pane.btnCopy_Click();
    vn::ui::SetHeadless(false);
    EXPECT_EQ(first, work / "VRML.BMP");
    // The first picture still exists, so the second copy takes a numbered name instead of
    // overwriting it.
    EXPECT_EQ(second, work / "VRML(1).BMP");
    EXPECT_TRUE(std::filesystem::file_size(first) > 0);
}

} // namespace
