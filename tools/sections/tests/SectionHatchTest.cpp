// Cut and fill hatching between two profiles and the table rows under a
// section: the stretches between crossings against analytic areas, the hatch
// entities and areas of a drawn section, and the values each row kind writes.
#include "SectionsFixture.h"

#include "tools/sections/SectionGeometry.h"

#include <cmath>
#include <map>
#include <numbers>

namespace vn::sections::test {
namespace {

// ---- the stretches between two profiles ----

struct StretchCase {
    const char* name;
    ProfilePoints a, b;
    std::vector<bool> cut;     // per stretch, left to right
    std::vector<double> areas; // analytic, per stretch
    bool stopped;
};

class HatchStretchTest : public ::testing::TestWithParam<StretchCase> {};

TEST_P(HatchStretchTest, AreasMatchTheAnalyticAreas) {
    const StretchCase& c = GetParam();
    bool stopped = false;
    const std::vector<HatchStretch> stretches = HatchStretches(c.a, c.b, stopped);
    EXPECT_EQ(stopped, c.stopped);
    ASSERT_EQ(stretches.size(), c.areas.size());
    for (size_t i = 0; i < stretches.size(); ++i) {
        EXPECT_EQ(stretches[i].cut, c.cut[i]) << i;
        EXPECT_NEAR(stretches[i].pictureArea, c.areas[i], 1e-9) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HatchStretchTest,
    ::testing::Values(
        // Two planes that never cross: one cut over the common range 2..10.
        StretchCase{"NoCrossing", {{0, 5, 0}, {10, 5, 0}}, {{2, 2, 0}, {12, 2, 0}}, {true}, {24}, false},
        // y = 1 + x/2 against y = 3: fill left of x = 4, cut right of it.
        StretchCase{
            "OneCrossing", {{0, 1, 0}, {10, 6, 0}}, {{0, 3, 0}, {10, 3, 0}}, {false, true}, {4, 9}, false},
        // A V against y = 2: cut, fill, cut, crossing at 2.5 and 7.5.
        StretchCase{"TwoCrossings",
                    {{0, 4, 0}, {5, 0, 0}, {10, 4, 0}},
                    {{0, 2, 0}, {10, 2, 0}},
                    {true, false, true},
                    {2.5, 5, 2.5},
                    false},
        // Crossing at a shared vertex is one crossing, not a stretch of width 0.
        StretchCase{"CrossingAtAVertex",
                    {{-3, -1.5, 0}, {0, 0, 0}, {4, 2, 0}},
                    {{-3, 0, 0}, {4, 0, 0}},
                    {false, true},
                    {2.25, 4},
                    false},
        // No common range: the side test finds no level and stops.
        StretchCase{"Apart", {{0, 1, 0}, {5, 1, 0}}, {{6, 0, 0}, {9, 0, 0}}, {}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- hatching and rows of a drawn cross section with two sources ----

TEST_F(TwoSourcesTest, CutAndFillAreHatchedLabelledAndCountedOnce) {
    Draw(kGround, kDesign);
    const auto hatches = Hatches();
    ASSERT_EQ(hatches.size(), 2u);
    EXPECT_EQ(hatches[0]->colour, 3); // fill first (left), the default material's fill
    EXPECT_EQ(hatches[0]->hatchName, "LINE");
    EXPECT_EQ(hatches[1]->colour, 1);
    EXPECT_EQ(hatches[1]->hatchName, "GRATE");
    for (const auto* h : hatches) {
        EXPECT_TRUE(h->IsClosed());
        EXPECT_DOUBLE_EQ(h->hatchScale, 0.05);
        EXPECT_NEAR(h->Area(), 20.0, 1e-9); // in the picture, exaggerated 2 x
    }
    const std::vector<std::string> upright = Texts(0);
    EXPECT_EQ(std::count(upright.begin(), upright.end(), std::string("10.000")), 2);
    EXPECT_EQ(Area(2), "10.000");
    EXPECT_EQ(Area(3), "10.000");

    sections.SettingChanged(); // drawn anew: the areas are not added twice
    EXPECT_EQ(Area(2), "10.000");
    EXPECT_EQ(Area(3), "10.000");
}

// The sections drawing defines the patterns it hatches with, so that a saved
// drawing carries them: the project drawing's own definition, else a stand-in.
TEST_F(TwoSourcesTest, TheHatchPatternsAreDefinedInTheSectionsDrawing) {
    const cadengine::HatchLine levelEveryTwo{0, 0, 0, 0, 2, {}};
    plan.Tables().HatchPatterns().Ensure("GRATE").lines = {levelEveryTwo};
    Draw(kGround, kDesign);
    const cadengine::HatchPattern* grate = sections.VDPreview.Tables().HatchPatterns().Find("GRATE");
    ASSERT_NE(grate, nullptr);
    ASSERT_EQ(grate->lines.size(), 1u);
    EXPECT_EQ(grate->lines[0].offsetY, 2); // the project's, not the stand-in's grid
    const cadengine::HatchPattern* line = sections.VDPreview.Tables().HatchPatterns().Find("LINE");
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->lines.size(), 1u);
    EXPECT_EQ(line->lines[0].angle, 0); // level lines, as the picture draws them
}

TEST_F(TwoSourcesTest, ASmallAreaCountsWithoutALabel) {
    // 2 m wide, 0.01 m apart: a true area of 0.02, 0.04 in the picture.
    Draw({"0,0,-1,12.01,", "0,0,1,12.01,"}, {"0,0,-1,12,", "0,0,1,12,"});
    ASSERT_EQ(Hatches().size(), 1u);
    const std::vector<std::string> texts = Texts(0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("0.020")), 0);
    EXPECT_EQ(Area(2), "0.020");
    EXPECT_EQ(Area(3), "0");
}

TEST_F(TwoSourcesTest, MaterialVisibilityAndFallback) {
    sections.Services().materials = [] {
        return std::vector<MaterialRow>{{"Material", "", "", "", ""},
                                        {"Default", "1", "GRATE", "3", "LINE"},
                                        {"Rock", "5", "ANSI31", "", "DOTS"}};
    };
    Draw(kGround, kDesign);
    struct Case {
        const char* material;
        const char* vis;
        size_t hatches;
        int cutColour, fillColour;
    };
    for (const Case& c : {Case{"2", "-1", 2, 5, 3}, // empty fill colour: 3
                          Case{"7", "-1", 2, 1, 3}, // beyond the grid: row 1
                          Case{"2", "0", 0, 0, 0}}) {
        sections.grdAreas.SetTextMatrix(1, 1, c.material);
        sections.grdAreas.SetTextMatrix(1, 2, c.vis);
        sections.SettingChanged();
        const auto hatches = Hatches();
        ASSERT_EQ(hatches.size(), c.hatches) << c.material << " " << c.vis;
        if (c.hatches == 0) continue;
        EXPECT_EQ(hatches[1]->colour, c.cutColour) << c.material;
        EXPECT_EQ(hatches[0]->colour, c.fillColour) << c.material;
    }
}

TEST_F(TwoSourcesTest, RowsWriteTrueLevelsDifferencesAndCodes) {
    sections.grdRows.SetRows(1);
    sections.grdRows.AddItem("Elevation\t1\t3\t2");
    sections.grdRows.AddItem("Ht Diff\t2-1\t3\t3");
    sections.grdRows.AddItem("Code\t1\t3\t0");
    sections.grdRows.AddItem("Offset\t\t4\t1");
    // The profile breaks after 12.3456 ("-"): two pieces, -10 to 0 and 5 to 10.
    Draw({"0,0,-10,10,", "0,0,0,12.3456,-+", "0,0,5,13,", "0,0,10,14,-+KERB"}, kDesign);
    // Auto datum 10, kink row 1: the bands stand from 9 downwards.
    const auto bands = Bands();
    using Texts = std::vector<std::string>;
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands.at(6), (Texts{"10.00", "12.35", "13.00", "14.00"}));
    EXPECT_EQ(bands.at(3), (Texts{"2.000", "-0.346", "-1.000", "-2.000"}));
    EXPECT_EQ(bands.at(0), (Texts{"KERB"})); // "-+" alone writes nothing
    EXPECT_EQ(bands.at(-4), (Texts{"-10.0", "0.0", "5.0", "10.0"}));
    EXPECT_DOUBLE_EQ(sections.settings.dRowY, -4);
}

} // namespace
} // namespace vn::sections::test
