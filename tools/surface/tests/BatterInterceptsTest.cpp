// The batter intercepts: the source string's closing vertices, the mode, the
// definition file, and the toe lines checked against a hand-worked plane.
#include "SurfaceFixture.h"
#include "core/AppGlobals.h"
#include "tools/surface/SurfaceFiles.h"
#include "tools/surface/frmBatters.h"

#include <cmath>

namespace vn::surface::test {
namespace {

using BatterInterceptsTest = SurfaceTest;

TEST(BatterSource, ClosedStringsAndModes) {
    const SourceString closed = CleanSourceString({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 0, 1}});
    EXPECT_TRUE(closed.closed);
    EXPECT_EQ(closed.vertices.size(), 3u);
    EXPECT_EQ(CleanSourceString({{0, 0, 1}, {0.01, 0, 1}}).vertices.size(), 1u);
    EXPECT_FALSE(CleanSourceString({{0, 0, 1}, {5, 0, 1}}).closed);
    EXPECT_EQ(BatterMode(true, 0), 1);
    EXPECT_EQ(BatterMode(true, 1), 3);
    EXPECT_EQ(BatterMode(true, 2), 7);
    EXPECT_EQ(BatterMode(false, 1), 2);
}

// Ground: the plane z = 10. A design string at z = 12 along y = 50 lies in
// fill; at 1 in 2 the batter falls 2 m over 4 m, so the toe runs 4 m either
// side: y = 46 on the right (travelling east), y = 54 on the left.
class BatterPlaneTest : public BatterInterceptsTest {
protected:
    void SetUp() override {
        Triangulate(GridPoints(11, 11, 10.0, [](double, double) { return 10.0; }));
        source = AddPolyline({{20, 50, 12}, {80, 50, 12}}, false);
        batters = std::make_unique<frmBatters>(*tools);
        batters->Load();
        batters->NewClick(source);
    }
    std::vector<Vertex> Line(const std::string& handle) {
        std::vector<Vertex> v;
        v = PolylineVertices(cad.Control(), handle);
        return v;
    }
    std::string source;
    std::unique_ptr<frmBatters> batters;
};

TEST_F(BatterPlaneTest, FillToeLiesAtTheAnalyticOffsetOnBothSides) {
    EXPECT_EQ(batters->SetRatio(frmBatters::Ratio::Fill, "2"), "");
    batters->chkRight = true;
    batters->PreviewBatterString(source);
    ASSERT_FALSE(batters->previewRight.empty());
    ASSERT_FALSE(batters->previewLeft.empty());
    for (const auto& [handle, y] :
         {std::pair{batters->previewRight, 46.0}, std::pair{batters->previewLeft, 54.0}}) {
        const std::vector<Vertex> toe = Line(handle);
        ASSERT_GE(toe.size(), 2u);
        for (const Vertex& p : toe) {
            EXPECT_NEAR(p[1], y, 1e-3);
            EXPECT_NEAR(p[2], 10.0, 1e-3);
            EXPECT_GE(p[0], 20.0 - 1e-3);
            EXPECT_LE(p[0], 80.0 + 1e-3);
        }
    }
    // The left-hand file was written last: the string reversed.
    EXPECT_EQ(ReadFile(WithExtension(App().strSurfaceFile, "BDF")),
              "80.000,50.000,12.000\r\n20.000,50.000,12.000\r\n");
}

TEST_F(BatterPlaneTest, CutToeAndLevelAdjustment) {
    // Lowered by 4 m to z = 8 the string lies in cut: at 1 in 1 the toe is 2 m out.
    batters->VScrollLevel(frmBatters::kLevelMiddle + 40);
    EXPECT_EQ(batters->lblAdjusted, "-4");
    EXPECT_NEAR(Line(source)[0][2], 8.0, 1e-9);
    batters->PreviewBatterString(source);
    const std::vector<Vertex> toe = Line(batters->previewLeft);
    ASSERT_FALSE(toe.empty());
    for (const Vertex& p : toe) EXPECT_NEAR(p[1], 52.0, 1e-3);
    // "Adjust Level" 1.25: 12.5 steps, halves to the even number.
    batters->AdjustLevelBy("1.25");
    EXPECT_EQ(batters->levelPosition, frmBatters::kLevelMiddle + 40 - 12);
    EXPECT_EQ(batters->lblAdjusted, "-2.8");
}

TEST_F(BatterPlaneTest, RefusedRatiosAndEmptyPreviews) {
    EXPECT_EQ(batters->SetRatio(frmBatters::Ratio::Cut, "one"), "Cut Gradient: \"one\" is not a number");
    EXPECT_EQ(batters->SetRatio(frmBatters::Ratio::Fill, "-2"),
              "Fill Gradient: the ratio 1:-2 must be above 0");
    EXPECT_EQ(batters->txtCut, "1");
    EXPECT_EQ(batters->txtFill, "1");
    batters->txtFill = "0"; // a zero ratio reaching the preview: nothing, silently
    batters->PreviewBatterString(source);
    EXPECT_TRUE(batters->previewLeft.empty());
    EXPECT_TRUE(messages.shown.empty());
    batters->PreviewBatterString("");
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Not a String!"});
}

TEST_F(BatterPlaneTest, AcceptConvertsThePreviewAndUnloadWithoutItDeletes) {
    batters->batterFeatures = {"TOE", "CREST"};
    std::vector<std::pair<std::string, std::string>> converted;
    batters->convertPolyToSurvey = [&](const std::string& h, const std::string& f) {
        converted.push_back({h, f});
    };
    batters->PreviewBatterString(source);
    const std::string line = batters->previewLeft;
    EXPECT_EQ(batters->AcceptQuestion(), "Convert Batter Intercept(s) To 'TOE' Survey Feature(s)?");
    EXPECT_FALSE(batters->Accept(vb::Cancel));
    EXPECT_TRUE(converted.empty());
    EXPECT_TRUE(batters->Accept(vb::Yes));
    EXPECT_EQ(converted, (std::vector<std::pair<std::string, std::string>>{{line, "TOE"}}));
    batters->Unload();
    EXPECT_FALSE(Line(line).empty()); // accepted: kept

    frmBatters other(*tools);
    other.Load();
    other.PreviewBatterString(source);
    const std::string preview = other.previewLeft;
    ASSERT_FALSE(preview.empty());
    other.Unload();
    EXPECT_TRUE(Line(preview).empty());
}

TEST_F(BatterPlaneTest, QuickVolumeNeedsExactlyOnePreview) {
    batters->txtFill = "2";
    batters->chkRight = true;
    batters->PreviewBatterString(source);
    double v = 0;
    EXPECT_FALSE(batters->QuickVolume(v)); // both sides: nothing
    // The batter surface needs a toe that is not one straight line: a bend,
    // whose right-hand toe wraps round the design string.
    const std::string bend = AddPolyline({{20, 50, 12}, {50, 50, 12}, {50, 80, 12}}, false);
    batters->chkLeft = false;
    batters->NewClick(bend);
    batters->PreviewBatterString(bend);
    messages.shown.clear();
    ASSERT_TRUE(batters->QuickVolume(v)) << (messages.shown.empty() ? "" : messages.shown.back());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].rfind("Quick Volume = ", 0), 0u) << messages.shown[0];
    // The design string lies 2 m above its fill toe: the volume is positive.
    EXPECT_GT(v, 0);
    EXPECT_NE(messages.shown[0].find("ABOVE"), std::string::npos);
    // The program's text is 8-bit: the cube sign is one byte.
    EXPECT_NE(messages.shown[0].find("m\xB3\n"), std::string::npos) << messages.shown[0];
    // The difference model's report goes to the report window (named in the
    // feedback when, as here, there is none).
    EXPECT_NE(Feedback().find(" - Volume Between Design & Batter\" in "), std::string::npos) << Feedback();
    EXPECT_NE(Feedback().find("BatterISO.RPT"), std::string::npos) << Feedback();
}

// The reference models: the link table's projects, the current one first; a
// new window chooses the last, a loaded one keeps the model it had.
TEST_F(BatterPlaneTest, ReferenceModelChoiceAtLoad) {
    frmBatters window(*tools);
    window.loadReferenceModels = [] { return std::vector<std::string>{"here.vnp", "a.vnp", "b.vnp"}; };
    window.Load();
    EXPECT_EQ(window.cboRefModel, 2);
    window.cboRefModel = 1;
    window.Load();
    EXPECT_EQ(window.cboRefModel, 1);
    window.loadReferenceModels = [] {
        return std::vector<std::string>{"here.vnp", "x.vnp", "a.vnp", "c.vnp"};
    };
    window.Load(); // the same project, now the third item
    EXPECT_EQ(window.cboRefModel, 2);
    window.loadReferenceModels = [] { return std::vector<std::string>{"here.vnp", "b.vnp", "c.vnp"}; };
    window.Load(); // no longer linked: the last again
    EXPECT_EQ(window.cboRefModel, 2);
}

} // namespace
} // namespace vn::surface::test
