// The DTM display options: loading and applying the fields, refused numbers,
// the frame factor, the single datum keys and the range table's reset.
#include "SurfaceFixture.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "tools/surface/DisplayCommands.h"
#include "tools/surface/frmTriOpts.h"

#include <array>

namespace vn::surface::test {
namespace {

using DisplayOptionsTest = SurfaceTest;
using Box = frmTriOpts::Box;

ModelSettings& Settings() {
    return App().ProjectSettings.ModelSettings;
}

TEST_F(DisplayOptionsTest, LoadAndApplyRoundTripTheFields) {
    ModelSettings& m = Settings();
    m.bCont = true;
    m.dMajContour = 5;
    m.dMinContour = 1;
    m.dSmooth = 0.5;
    m.iContMethod = 2;
    m.dMargin = 0.025;
    m.strRanges = "11\t1\r12\t2";
    m.iSurface = 3;
    frmTriOpts opts(*tools);
    opts.Load();
    EXPECT_EQ(opts.HScrollSmooth, 2);
    EXPECT_EQ(opts.BoxText(Box::FrameFactor), "2.5");
    ASSERT_EQ(opts.ranges.size(), 2u);
    EXPECT_EQ(opts.ranges[1], (frmTriOpts::RangeRow{"12", "2"}));
    // A toolbar command changed the shown model; the next apply sets it back.
    m.iSurface = 0;
    opts.chkTri = true;
    opts.reApply();
    EXPECT_EQ(m.iSurface, 3);
    EXPECT_TRUE(m.bTRI);
    EXPECT_DOUBLE_EQ(m.dSmooth, 0.5);
    EXPECT_EQ(m.strRanges, "11\t1\r12\t2");
}

TEST_F(DisplayOptionsTest, BadNumbersAreRefusedNamingTheBoxAndChangeNothing) {
    Settings().dMajContour = 5;
    frmTriOpts opts(*tools);
    opts.Load();
    const ModelSettings before = Settings();
    struct Case {
        Box box;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {Box::Major, "abc", "Major: \"abc\" is not a number"},
        {Box::Minor, "0", "Minor: the contour interval must be above 0"},
        {Box::Bands, "2.5", "Bands: the number of bands must be a whole number from 1 to 255"},
        {Box::SingleDatum, "", "Single Datum: \"\" is not a number"},
        {Box::FrameFactor, "x1", "Frame Factor %: \"x1\" is not a number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opts.SetBox(c.box, c.text), c.reason);
        EXPECT_EQ(Settings(), before) << c.text;
    }
    EXPECT_EQ(opts.BoxText(Box::Major), "5");
    EXPECT_EQ(opts.SetRangeCell(0, 0, "1O"), "Z Range, row 1: \"1O\" is not a level");
    EXPECT_EQ(opts.SetRangeCell(0, 1, "300"), "Color, row 1: \"300\" is not a colour index from 0 to 255");
    EXPECT_EQ(Settings(), before);
}

TEST_F(DisplayOptionsTest, FrameFactorAndSingleDatumKeys) {
    frmTriOpts opts(*tools);
    opts.Load();
    EXPECT_EQ(opts.SetBox(Box::FrameFactor, "2.5"), "");
    EXPECT_DOUBLE_EQ(Settings().dMargin, 0.025);
    for (const char* text : {"0", "-3"}) {
        EXPECT_EQ(opts.SetBox(Box::FrameFactor, text), "");
        EXPECT_DOUBLE_EQ(Settings().dMargin, 0.1) << text;
    }
    EXPECT_EQ(opts.SetBox(Box::SingleDatum, "10"), "");
    opts.NudgeSingleDatum('q');
    EXPECT_EQ(opts.BoxText(Box::SingleDatum), "10.1");
    EXPECT_DOUBLE_EQ(Settings().dSingleDatum, 10.1);
    opts.NudgeSingleDatum('z');
    opts.NudgeSingleDatum('z');
    EXPECT_DOUBLE_EQ(Settings().dSingleDatum, 9.9);
}

TEST_F(DisplayOptionsTest, AnEmptyRangeTableLoadsAsOneEmptyRow) {
    frmTriOpts opts(*tools);
    opts.Load();
    ASSERT_EQ(opts.ranges.size(), 1u);
    EXPECT_EQ(opts.ranges[0], (frmTriOpts::RangeRow{"", ""}));
    opts.RefreshRangesGrid(); // written back untouched: still no ranges, no change of the settings
    EXPECT_EQ(Settings().strRanges, "");
}

TEST(BandLevels, SpreadTheSpanOverTheBands) {
    struct Case {
        double zmin, zmax;
        int n;
        std::vector<double> levels;
    };
    const Case cases[] = {
        {10.3, 15.7, 5, {11, 12, 13, 14, 15}},
        {10.3, 25.7, 3, {16, 24, 32}},
        {10.3, 11.2, 2, {11, 12}}, // span 0: no loop, a metre apart
        {10.3, 10.6, 1, {11}},     // no whole level at all
    };
    for (const Case& c : cases) EXPECT_EQ(BandLevels(c.zmin, c.zmax, c.n), c.levels) << c.zmax;
}

TEST_F(DisplayOptionsTest, ResetDerivesBandsFromTheModel) {
    // A plane rising from 10.3 to 15.7 across the model.
    Triangulate(GridPoints(11, 2, 10.0, [](double x, double) { return 10.3 + 0.054 * x; }));
    frmTriOpts opts(*tools);
    opts.Load();
    messages.answers = {vb::No};
    EXPECT_EQ(opts.SetBox(Box::Bands, "5"), "");
    EXPECT_TRUE(messages.shown.empty()); // span + 1 = 5: no tip
    EXPECT_EQ(Settings().strRanges, "11\t1\r12\t2\r13\t3\r14\t4\r15\t5");
    EXPECT_EQ(Settings().iNumContourBands, 5);

    // Six bands: the tip offers 5; Yes takes it.
    messages.answers = {vb::Yes};
    EXPECT_EQ(opts.SetBox(Box::Bands, "6"), "");
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Tip: For best Results use 5 Bands"});
    EXPECT_EQ(opts.ranges.size(), 5u);
    EXPECT_EQ(opts.BoxText(Box::Bands), "5");
}

TEST_F(DisplayOptionsTest, DifferenceModelResetAndColourSteps) {
    frmTriOpts opts(*tools);
    opts.Load();
    opts.showModel = 3;
    opts.reApply();
    opts.ranges = {{"1", "7"}, {"2", ""}};
    messages.answers = {vb::Yes};
    opts.ResetRanges();
    EXPECT_EQ(Settings().strRanges, "-999\t7\r-0.001\t\r0.001\t\r999\t");

    opts.colourRgb = [this](int index) {
        return entities.VdColorIndexToRGB(static_cast<std::int16_t>(index));
    };
    opts.lblFrom = 1; // red
    opts.lblTo = 5;   // blue
    opts.ReCalcRanges();
    EXPECT_EQ(opts.ranges.front()[1], "1");
    EXPECT_EQ(opts.ranges.back()[1], "5");
    opts.ranges[1][1] = "";
    opts.ChooseBandColour(1); // an empty cell takes 0 without a dialog
    EXPECT_EQ(opts.ranges[1][1], "0");
}

} // namespace
} // namespace vn::surface::test

namespace vn::surface::test {
namespace {

// The toolbar's banding switches: banding turned off ends the single-datum
// display "vol" leaves (the contours come back at their intervals).
TEST_F(DisplayOptionsTest, BandingToolsOffEndTheSingleDatum) {
    CommandKeywordTable table;
    const std::shared_ptr<SurfaceModelTools> shared(tools.get(), [](SurfaceModelTools*) {});
    RegisterDisplayCommands(table, shared, {});
    ModelSettings& m = Settings();
    for (const char* keyword : {"toolshading", "toolshadingoff", "toolmaterialon"}) {
        m.bBanding = m.bSingleDatum = true;
        table.Find(keyword)->run("");
        EXPECT_FALSE(m.bBanding) << keyword;
        EXPECT_FALSE(m.bSingleDatum) << keyword;
    }
    m.bBanding = false;
    m.bSingleDatum = true; // the datum feature's own display: banding already off
    table.Find("toolmaterial")->run("");
    EXPECT_TRUE(m.bSingleDatum);
}

// The keywords headless: the words apply in order; a refused word stops the
// command with its reason and leaves the settings as they were.
TEST_F(DisplayOptionsTest, KeywordsApplyWordsAndARefusalChangesNothing) {
    CommandKeywordTable table;
    const std::shared_ptr<SurfaceModelTools> shared(tools.get(), [](SurfaceModelTools*) {});
    RegisterDisplayCommands(table, shared, {});
    table.Find("triopts")->run("major=2 minor=0.5 show=iso tri=on");
    EXPECT_DOUBLE_EQ(Settings().dMajContour, 2);
    EXPECT_EQ(Settings().iSurface, 3);
    EXPECT_TRUE(Settings().bTRI);

    const ModelSettings before = Settings();
    for (const char* words : {"major=7 minor=x", "tri=maybe", "show=3d", "range=1,1O,2"}) {
        try {
            table.Find("toolcontopts")->run(words);
            ADD_FAILURE() << words << " was taken";
        } catch (const VnError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        EXPECT_EQ(Settings(), before) << words;
    }

    const std::pair<const char*, std::array<bool, 2>> toggles[] = {{"toolshading", {true, false}},
                                                                   {"toolmaterialon", {false, true}},
                                                                   {"toolshadingon", {true, false}},
                                                                   {"toolshadingoff", {false, false}}};
    for (const auto& [keyword, expected] : toggles) {
        table.Find(keyword)->run("");
        EXPECT_EQ(Settings().bBanding, expected[0]) << keyword;
        EXPECT_EQ(Settings().bMaterialView, expected[1]) << keyword;
    }
    table.Find("toolshowall")->run("");
    EXPECT_EQ(Settings().iSurface, -1);
}

// On screen the keyword alone opens the window; with words it applies them as
// headless and opens nothing (a typed "triopts cont=on" used to open the window
// with the words ignored).
TEST_F(DisplayOptionsTest, OnScreenWordsApplyWithoutTheWindow) {
    CommandKeywordTable table;
    const std::shared_ptr<SurfaceModelTools> shared(tools.get(), [](SurfaceModelTools*) {});
    int opened = 0;
    RegisterDisplayCommands(table, shared, [&](std::shared_ptr<frmTriOpts>) { ++opened; });
    Settings().bCont = false;
    table.Find("triopts")->run("");
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(Settings().bCont);
    table.Find("triopts")->run("cont=on major=1 minor=0.25");
    EXPECT_EQ(opened, 1) << "words given: no window";
    EXPECT_TRUE(Settings().bCont);
    EXPECT_DOUBLE_EQ(Settings().dMajContour, 1);
    EXPECT_DOUBLE_EQ(Settings().dMinContour, 0.25);
}

} // namespace
} // namespace vn::surface::test
