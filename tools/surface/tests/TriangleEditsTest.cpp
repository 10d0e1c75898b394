// Triangle selection and properties through the real control: picks from the
// pick queue, the edits recorded in the model's edit script.
#include "SurfaceFixture.h"

#include "tessel/Tessel.h"
#include "tools/surface/ModelTriangles.h"

#include <filesystem>

namespace vn::surface::test {
namespace {

double EditGround(double x, double y) {
    return 10 + 0.05 * x + 0.02 * y;
}

class TriangleEditsTest : public SurfaceTest {
protected:
    void SetUp() override { Triangulate(GridPoints(5, 4, 10.0, EditGround)); }
    int Visible() {
        int visible = 0;
        for (const ModelTriangle& t : ReadModelTriangles(App().strSurfaceFile)) visible += t.hidden ? 0 : 1;
        return visible;
    }
};

TEST_F(TriangleEditsTest, KeepWithNothingSelectedHidesEveryTriangle) {
    ASSERT_GT(Visible(), 0);
    tools->KeepSelected();
    EXPECT_EQ(Visible(), 0);
    EXPECT_EQ(tools->CalcModelZ(15, 15), kNoLevel);
}

TEST_F(TriangleEditsTest, PickedTrianglesAreHiddenAndShownAgain) {
    const int all = Visible();
    Pick({{12, 11}, {33, 21}});
    tools->SelectEachLoop();
    tools->SetSelectedProperty(1);
    EXPECT_EQ(Visible(), all - 2);
    EXPECT_EQ(tools->CalcModelZ(12, 11), kNoLevel);
    tools->SetSelectedProperty(2);
    EXPECT_EQ(Visible(), all);
    const std::string script = ReadFile(Work("SURFACE1.SCR"));
    EXPECT_NE(script.find("12.000,11.000"), std::string::npos) << script;
}

TEST_F(TriangleEditsTest, ClearWithoutAModelStillClearsTheDrawingSelection) {
    tools->RemoveTriangiulation(1);
    tools->ClearTriangleSelection();
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
}

TEST_F(TriangleEditsTest, FlipLoopFlipsTheEdgeNearestEachPick) {
    // The cell 10..20 x 10..20 is cut along its rising diagonal; a pick on
    // that diagonal flips it, the model stays whole.
    const int all = Visible();
    Pick({{15.1, 14.9}});
    tools->FlipTriangleLoop();
    EXPECT_EQ(Visible(), all);
    EXPECT_NE(ReadFile(Work("SURFACE1.SCR")).find("15.100,14.900"), std::string::npos);
}

TEST_F(TriangleEditsTest, NoMaterialChosenChangesNothing) {
    replies = {"none of them"};
    EXPECT_THROW(tools->AssignMaterial(), vn::CommandRefused);
    EXPECT_FALSE(std::filesystem::exists(Work("SURFACE1.SCR")));
}

} // namespace
} // namespace vn::surface::test
