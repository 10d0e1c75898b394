// The 3D scene keywords headless, end to end, on the ground project made by
// the program from testdata/surface/ground.csv (a plane shot every 20 m over
// 200 m by 100 m): "vrml" writes the scene with the surface's triangles, and
// "exportvrml" copies it to the file named, which a strict VRML 2.0 reader
// takes.
#include "VrmlGrammar.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace {

TEST(SceneHeadless, VrmlWritesAndExportsTheSurfaceScene) {
    vn::test::TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("surface/ground.csv"), folder.root() + "/ground.csv");
    const vn::test::ProgramRun setup = vn::test::RunScenario(folder, "surface/setup");
    ASSERT_EQ(setup.status, 0) << setup.output << setup.errors;
    const vn::test::ProgramRun run =
        vn::test::RunScenario(folder, "exchange/scene", "'" + folder.root() + "/Job.VN5'");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("3D scene written to"), std::string::npos) << run.output;
    // "vrml" tells what it made, not the pane's own file in the work folder.
    EXPECT_NE(run.output.find("3D scene built (no scene pane here); exportvrml saves it to a file"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("vrml/vrml.wrl"), std::string::npos) << run.output;
    const std::string text = vn::test::ReadFile(folder.root() + "/Scene.wrl");
    const auto scene = vrml_test::ParseVrml(text);
    const auto sets = vrml_test::NodesOfType(scene, "IndexedFaceSet");
    ASSERT_FALSE(sets.empty());
    int faces = 0;
    for (const auto* set : sets) {
        const auto& index = set->numbers.at("coordIndex");
        faces += static_cast<int>(std::count(index.begin(), index.end(), -1.0));
    }
    // 11 by 6 shots on a 20 m grid: 10 by 5 squares of two triangles each.
    EXPECT_EQ(faces, 100);
}

} // namespace
