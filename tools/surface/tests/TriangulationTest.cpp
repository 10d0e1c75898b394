// The triangulation command: a missing model forces a full triangulation, the
// replay question over recorded triangle edits, the DUP file from the real
// control's report, and the deletion of the model files.
#include "SurfaceFixture.h"

#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "tessel/Tessel.h"
#include "tools/surface/ModelTriangles.h"
#include "tools/surface/SurfaceErrors.h"

#include <filesystem>

namespace vn::surface::test {
namespace {

namespace fs = std::filesystem;

double Plane(double x, double y) {
    return 10 + 0.05 * x + 0.02 * y;
}

class TriangulationTest : public SurfaceTest {
protected:
    // Hides the triangle under (x, y) through the control, which records it in the edit script.
    void HideAt(double x, double y) {
        ASSERT_EQ(control->SelectTriangle(App().strSurfaceFile, 1,
                                          vb::FormatFixed(x, 3) + "," + vb::FormatFixed(y, 3)),
                  1);
        ASSERT_EQ(control->SetTriangleProperty(App().strSurfaceFile, 1, -1, ""), 1);
    }
};

TEST_F(TriangulationTest, TriWithoutAModelTriangulatesTheDumpAndListsTheDuplicates) {
    dumpPoints = GridPoints(5, 4, 10.0, Plane);
    dumpPoints.push_back({10.0, 10.0, Plane(10, 10) + 0.5, "KERB"}); // on top of a grid point
    bool full = false, ask = true;
    tools->FullTriangulation(full, ask);
    EXPECT_TRUE(full) << "a missing model forces a full triangulation";
    EXPECT_EQ(dumpsWritten, 1);
    const ModelSettings& model = App().ProjectSettings.ModelSettings;
    EXPECT_EQ(model.strModelFile, Work("SURFACE1.TRI"));
    EXPECT_TRUE(model.bTRI) << "a full triangulation shows the triangles";
    EXPECT_GT(Qivutils::GetFileLen(Work("SURFACE1.TRI")), 0);
    const std::string report = ReadFile(Work("SURFACE1.RPT"));
    ASSERT_NE(report.find("for duplicate"), std::string::npos) << report;
    // The DUP line is the group's second point as the report writes it.
    const std::string dup = ReadFile(Work("SURFACE1.DUP"));
    EXPECT_TRUE(dup == "DUP 10.000,10.000,11.200\r\n" || dup == "DUP 10.000,10.000,10.700\r\n")
        << dup << report;
    EXPECT_NE(Feedback().find("1 Duplicate Points, 0 Crossing Breaklines"), std::string::npos) << Feedback();
    EXPECT_TRUE(messages.shown.empty()) << "no edits recorded: no replay question";
}

// Two breaklines that cross are listed; so is one breakline that crosses
// itself (a string joined in the order its points were observed): its later
// segment is not forced and the crossing is marked.
TEST_F(TriangulationTest, CrossingBreaklinesAreCountedAStringCrossingItselfToo) {
    struct Case {
        const char* name;
        std::vector<DumpPoint> strings;
    };
    const auto at = [](double x, double y, const char* code) {
        return DumpPoint{x, y, Plane(x, y), code, true};
    };
    const Case cases[] = {
        {"two strings", {at(15, 15, "KB#1"), at(65, 46, "KB#1"), at(15, 46, "BK#2"), at(65, 15, "BK#2")}},
        {"one string", {at(15, 15, "KB#1"), at(65, 46, "KB#1"), at(65, 15, "KB#1"), at(15, 46, "KB#1")}},
    };
    for (const Case& c : cases) {
        shell.feedback.clear();
        std::vector<DumpPoint> points = GridPoints(9, 7, 10.0, Plane);
        points.insert(points.end(), c.strings.begin(), c.strings.end());
        Triangulate(points);
        EXPECT_NE(Feedback().find("0 Duplicate Points, 1 Crossing Breaklines"), std::string::npos)
            << c.name << ": " << Feedback() << ReadFile(Work("SURFACE1.RPT"));
        EXPECT_NE(ReadFile(Work("SURFACE1.DUP")).find("XBL 40.000,30.500"), std::string::npos) << c.name;
    }
}

// Markers placed after a triangulation end shown, whatever the switch was;
// without the tool the switch leaves the layers alone.
TEST_F(TriangulationTest, PlacedMarkersEndShown) {
    struct Case {
        bool present, ticked;
        std::string visible;
    };
    for (const Case& c : {Case{true, true, "T"}, Case{true, false, "T"}, Case{false, false, "F"}}) {
        for (const char* layer : {"$DTM-Duplicate Points", "$DTM-Crossing Breaklines"}) {
            cad.Control().Layers().SafeLayer(layer);
            std::string off = "F";
            cad.Control().Layers().setLayer("VIS", layer, off);
        }
        xblsPresent = c.present;
        xblsTicked = c.ticked;
        markersPlaced = 2;
        Triangulate(GridPoints(3, 3, 10.0, Plane));
        std::string visible;
        cad.Control().Layers().setLayer("GETVIS", "$DTM-Duplicate Points", visible);
        EXPECT_EQ(visible, c.visible) << c.present << c.ticked;
        if (c.present) EXPECT_TRUE(xblsTicked);
    }
}

TEST_F(TriangulationTest, ReplayQuestionKeepsOrDeletesTheRecordedEdits) {
    Triangulate(GridPoints(5, 4, 10.0, Plane));
    HideAt(12, 11);
    ASSERT_EQ(tools->CalcModelZ(12, 11), kNoLevel);
    const std::string script = Work("SURFACE1.SCR");
    ASSERT_GT(Qivutils::GetFileLen(script), 0);

    // Yes: the edits are replayed on the new model.
    messages.answers = {vb::Yes};
    Triangulate(dumpPoints);
    ASSERT_EQ(messages.shown, std::vector<std::string>{"Replay Triangle Edits After Hard Triangulation?"});
    EXPECT_EQ(tools->CalcModelZ(12, 11), kNoLevel) << "the hidden triangle hidden again";

    // No: the script is deleted and the next triangulation asks nothing.
    messages.answers = {vb::No};
    Triangulate(dumpPoints);
    EXPECT_FALSE(fs::exists(script));
    EXPECT_NEAR(tools->CalcModelZ(12, 11), Plane(12, 11), 1e-9);
    Triangulate(dumpPoints);
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(TriangulationTest, TriOnAnExistingModelReplaysWithoutAsking) {
    Triangulate(GridPoints(5, 4, 10.0, Plane));
    HideAt(12, 11);
    bool full = false, ask = true;
    tools->FullTriangulation(full, ask);
    EXPECT_FALSE(full);
    EXPECT_EQ(dumpsWritten, 1) << "the model's own points";
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(tools->CalcModelZ(12, 11), kNoLevel);
}

// No points (an empty project, or one whose import was refused): the stale
// model goes and the user is told plainly why there is none, as the volume
// that needs a model is; the surface library is never asked.
TEST_F(TriangulationTest, AnEmptyDumpDeletesTheModelAndIsRefusedPlainly) {
    Triangulate(GridPoints(3, 3, 10.0, Plane));
    dumpPoints.clear();
    bool full = true, ask = true;
    EXPECT_THROW(tools->FullTriangulation(full, ask), vn::CommandRefused);
    EXPECT_FALSE(fs::exists(Work("SURFACE1.TRI")));
    EXPECT_EQ(App().ProjectSettings.ModelSettings.strModelFile, "");
    messages.shown.clear();
    App().strSurfaceFile = Work("SURFACE1.TRI");
    EXPECT_THROW(tools->VolumToDatum(), vn::CommandRefused);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], vn::surface::kNoPointsToTriangulate);
}

TEST_F(TriangulationTest, RemovingBothModelsDeletesOnlyTheirTriFiles) {
    Triangulate(GridPoints(3, 3, 10.0, Plane));
    WriteDump(Work("SURFACE2"), GridPoints(3, 3, 10.0, Plane));
    TESSELLib::Variant silent(int32_t{2});
    control->BatchTriangulate(Work("SURFACE2.SRT"), silent);
    ASSERT_TRUE(fs::exists(Work("SURFACE2.TRI")));
    tools->RemoveTriangiulation(3);
    EXPECT_FALSE(fs::exists(Work("SURFACE1.TRI")));
    EXPECT_FALSE(fs::exists(Work("SURFACE2.TRI")));
    EXPECT_TRUE(fs::exists(Work("SURFACE1.BXY")));
    EXPECT_EQ(App().ProjectSettings.ModelSettings.strModelFile, "");
    EXPECT_EQ(App().strSurfaceFile, Work("SURFACE1.TRI"));
}

} // namespace
} // namespace vn::surface::test
