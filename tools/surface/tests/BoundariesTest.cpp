// Boundaries and the second surface from the main model's outline and from
// closed polylines.
#include "SurfaceFixture.h"

#include "core/QivFiles.h"
#include "platform/cadengine/Document.h"
#include "tessel/Tessel.h"

#include <filesystem>

namespace vn::surface::test {
namespace {

double Ground(double x, double y) {
    return 10 + 0.05 * x + 0.02 * y;
}

using BoundariesTest = SurfaceTest;

TEST_F(BoundariesTest, AClosedThreeVertexPolylineWritesFourVertexLines) {
    const std::string handle = AddPolyline({{0, 0, 1.5}, {10, 0, 2}, {5, 8, 2.25}}, true);
    ASSERT_EQ(tools->CreateBoundaryFromHandle(handle, "BND"), Work("SURFACE2.SRT"));
    EXPECT_EQ(ReadFile(Work("SURFACE2.SRT")), "VN5 Secondary Surface Dump\r\n"
                                              "\"BND\",0.000,0.000,1.500,1,S,0,1\r\n"
                                              "\"BND\",10.000,0.000,2.000,2,S,0,1\r\n"
                                              "\"BND\",5.000,8.000,2.250,3,S,0,1\r\n"
                                              "\"BND\",0.000,0.000,1.500,4,S,0,1\r\n");
}

TEST_F(BoundariesTest, SelbndRefusesWhatIsNoPolyline) {
    const std::string line = cad.Control().CREATEline({0, 0, 0}, {10, 0, 0}, "0", 256);
    cad.Control().Selection().doSelect("CLR", "");
    cad.Control().Selection().cadSelect({5, 0, 0}, "");
    EXPECT_THROW(tools->ExtractBoundaryFromPolygon(), vn::CommandRefused);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"No PolyLine Selected"});
    EXPECT_FALSE(std::filesystem::exists(Work("SURFACE2.SRT")));
}

TEST_F(BoundariesTest, SelbndSpansThePolygonAndHidesWhatLiesOutside) {
    Triangulate(GridPoints(11, 11, 10.0, Ground));
    // An L: the notch 50..100 x 50..100 lies outside it but inside its hull.
    const std::string handle =
        AddPolyline({{0, 0, 5}, {100, 0, 5}, {100, 50, 5}, {50, 50, 5}, {50, 100, 5}, {0, 100, 5}}, true);
    cad.Control().Selection().doSelect("CLR", "");
    ASSERT_GT(cad.Control().Selection().cadSelect({100, 25, 0}, "VDPOLYLINE"), 0);
    tools->ExtractBoundaryFromPolygon();
    const ModelSettings& model = App().ProjectSettings.ModelSettings;
    EXPECT_EQ(model.strBoundary, "Polygon(" + handle + ")");
    EXPECT_EQ(model.iSurface, 2);
    TESSELLib::Variant inside{std::string(64, ' ')}, notch{std::string(64, ' ')};
    EXPECT_EQ(control->GetTriangleInfo(Work("SURFACE2.TRI"), "20.000,20.000", inside), 1);
    EXPECT_NE(control->GetTriangleInfo(Work("SURFACE2.TRI"), "80.000,80.000", notch), 1)
        << "hidden or absent";
    // The polygon surface is level at 5: 7500 m² of it.
    EXPECT_NEAR(control->doCalcVolToDatum2(Work("SURFACE2.TRI"), 4.0), 7500.0, 1e-6 * 7500);
}

TEST_F(BoundariesTest, GetbndOnAnEmptyProjectIsRefusedAndDoesNothing) {
    EXPECT_THROW(tools->ExtractBoundary(), vn::CommandRefused);
    EXPECT_EQ(dumpsWritten, 0) << "not even a triangulation";
    EXPECT_FALSE(std::filesystem::exists(Work("Surface2.SRT")));
}

TEST_F(BoundariesTest, GetbndMakesTheSecondSurfaceFromTheOutline) {
    Triangulate(GridPoints(6, 6, 10.0, Ground));
    tools->ExtractBoundary();
    EXPECT_EQ(App().ProjectSettings.ModelSettings.strBoundary, "Boundary");
    EXPECT_GT(Qivutils::GetFileLen(Qivutils::ResolveFileName(Work("SURFACE2.TRI"))), 0);
    EXPECT_EQ(ReadFile(Qivutils::ResolveFileName(Work("Surface2.SRT"))).rfind("VN5 Secondary Surface", 0),
              0u);
}

TEST_F(BoundariesTest, DrawbndCancelledAtTheLevelPromptChangesNothing) {
    replies = {""};
    EXPECT_THROW(tools->DrawBoundary(1), vn::CommandRefused);
    EXPECT_EQ(prompts, std::vector<std::string>{"Confirm New Polygon Level"});
    EXPECT_FALSE(std::filesystem::exists(Work("SURFACE2.SRT")));
}

TEST_F(BoundariesTest, Drawbnd2TakesTheVertexLevelsFromTheModel) {
    Triangulate(GridPoints(11, 11, 10.0, Ground));
    Pick({{10, 10}, {90, 10}, {50, 80}});
    tools->DrawBoundary(2);
    const std::string dump = ReadFile(Work("SURFACE2.SRT"));
    EXPECT_NE(dump.find("10.000,10.000,10.700,1,S,0,1\r\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("50.000,80.000,14.100,3,S,0,1\r\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("10.000,10.000,10.700,4,S,0,1\r\n"), std::string::npos) << dump;
    EXPECT_EQ(App().ProjectSettings.ModelSettings.strBoundary, "FreeHand");
}

TEST_F(BoundariesTest, TheSecondSurfaceNameOutlivesAReopenInTheVolumeTitle) {
    Triangulate(GridPoints(11, 11, 10.0, Ground));
    Pick({{10, 10}, {90, 10}, {50, 80}});
    tools->DrawBoundary(2);
    // A reopen loads the model settings without the second surface's name.
    App().ProjectSettings.ModelSettings.strBoundary.clear();
    tools->ISOVolume();
    EXPECT_NE(Feedback().find(" And FreeHand\" in "), std::string::npos) << Feedback();
}

// A polygon the model cannot answer for: with a vertex far off the model, its
// difference from the model holds no area, and the volume between them is
// refused naming how far it reaches, never told as 0 (the same polygon over
// the model gives its volume); drawn from the model's levels, a vertex off the
// model has no level, and the polygon is refused before anything is drawn.
TEST_F(BoundariesTest, APolygonReachingFarOffTheModelIsRefusedNeverAVolumeOfZero) {
    Triangulate(GridPoints(11, 11, 10.0, Ground));
    replies = {"12"};
    Pick({{20, 20}, {80, 20}, {80, 50}, {20, 50}});
    tools->DrawBoundary(1);
    tools->ISOVolume();
    EXPECT_NE(Feedback().find("Volume between the surfaces: "), std::string::npos) << Feedback();
    const std::string sound = ReadFile(Work("SURFACEISO.RPT"));
    EXPECT_NE(sound.find("Plan Area   : 1800.000"), std::string::npos) << sound;

    replies = {"12"};
    Pick({{20, 20}, {1e7, 20}, {80, 50}, {20, 50}});
    tools->DrawBoundary(1);
    const int shownBefore = App().ProjectSettings.ModelSettings.iSurface;
    try {
        tools->ISOVolume();
        ADD_FAILURE() << "a volume was given: " << Feedback();
    } catch (const vn::CommandRefused& refused) {
        EXPECT_NE(std::string(refused.what())
                      .find("No volume between the surfaces: their difference holds no area (the second "
                            "surface, 20.000,20.000 to 10000000.000,50.000, reaches 9999900 m beyond the "
                            "model, 0.000,0.000 to 100.000,100.000): draw its boundary over the model"),
                  std::string::npos)
            << refused.what();
    }
    EXPECT_EQ(App().ProjectSettings.ModelSettings.iSurface, shownBefore) << "the display stays";

    std::filesystem::remove(Work("SURFACE2.SRT"));
    const std::size_t entities = cad.Control().Drawing().Model().entities.Count();
    Pick({{10, 10}, {250, 10}, {50, 80}});
    EXPECT_THROW(tools->DrawBoundary(2), vn::CommandRefused);
    EXPECT_FALSE(std::filesystem::exists(Work("SURFACE2.SRT")));
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), entities) << "nothing drawn";
}

} // namespace
} // namespace vn::surface::test
