// The redraw cycle (one block per chainage, the plan marker, settings that
// clear the view drawing, closing a set) and the sections laid into a plan
// drawing "XS<tick>.vdf" that reads back with its blocks.
#include "SectionsFixture.h"

#include "platform/cadengine/DrawingFiles.h"

#include <algorithm>
#include <cmath>

namespace vn::sections::test {
namespace {

// One straight plan line with one source, already started, so each test begins with a cross
// section on show and its marker in the plan. The tests look at the view drawing and the plan
// themselves, so they check what was really drawn.
class RedrawCycleTest : public SectionsTest {
protected:
    // Cross sections along x = 0 from y = -10 to 20: chainages 0, 10, 20, 30.
    void SetUp() override {
        // The scripted surface writes these same two lines for every cut. All sections therefore
        // have one profile and one height, which the layout test relies on when it works out its
        // row step.
        surface.report = {"0.000000, 0.000000, 5.000000, , ,", "10.000000, 0.000000, 6.000000, , ,"};
        SetUpOn({{0, -10}, {0, 20}}, 1);
        // A fixed tick makes the saved drawing's name known beforehand: XS12345.vdf.
        sections.Services().tickCount = [] { return 12345LL; };
        sections.Start();
    }
    // Sorted, so that the comparisons do not depend on the order in which the blocks were drawn.
    std::vector<std::string> BlockNames() const {
        std::vector<std::string> names;
        for (const auto& b : sections.VDPreview.Tables().Blocks()) names.push_back(b->name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Entities of another type give null from As and are skipped. The pointers belong to the plan,
    // so fetch a new list after a step that may delete or redraw entities.
    template <class T> std::vector<const T*> PlanEntities() const {
        std::vector<const T*> out;
        for (size_t i = 0; i < plan.Model().entities.Count(); ++i)
            if (auto* e = cadengine::As<T>(plan.Model().entities.Item(i))) out.push_back(e);
        return out;
    }
    // Finds the insert on show through the handle kept in the settings. Callers dereference the
    // result, so a section has to be on show.
    const cadengine::InsertEntity* Shown() const {
        return cadengine::As<cadengine::InsertEntity>(
            sections.VDPreview.FindByHandle(sections.settings.objInsert));
    }
};

TEST_F(RedrawCycleTest, ABlockPerChainageReusedUntilASettingChanges) {
    sections.navigation.GotoChainage(20);
    sections.navigation.GotoChainage(10);
    // Counted once both chainages are drawn. The surface records every cut it is asked for, so an
    // unchanged count after going back to 20 proves that the block was reused.
    const size_t cuts = surface.cuts.size();
    sections.navigation.GotoChainage(20);
    EXPECT_EQ(surface.cuts.size(), cuts) << "CH20.000 is shown again, not drawn";
    EXPECT_EQ(Shown()->blockName, "CH20.000");
    EXPECT_EQ(BlockNames(), (std::vector<std::string>{"CH0.000", "CH10.000", "CH20.000"}));

    // A new scale makes every drawn block out of date. Only the chainage on show is drawn again at
    // once, so the blocks of 0 and 10 are gone.
    sections.controls.txtScale = "500";
    sections.SettingChanged();
    EXPECT_EQ(BlockNames(), (std::vector<std::string>{"CH20.000"}));
    EXPECT_EQ(Shown()->blockName, "CH20.000");
}

TEST_F(RedrawCycleTest, PlanMarkerFollowsTheChainageAndMarksKeptSectionsUntilCleanUp) {
    sections.navigation.GotoChainage(10);
    auto lines = PlanEntities<cadengine::LineEntity>();
    // Start has already marked the first chainage, so a single line here means that the marker was
    // replaced and not added to.
    ASSERT_EQ(lines.size(), 1u);
    // Chainage 10 is y = 0; the design offsets are 50 each side, left is west.
    EXPECT_EQ(lines[0]->start, (cadengine::Point3{-50, 0, 0}));
    EXPECT_EQ(lines[0]->end, (cadengine::Point3{50, 0, 0}));

    // With a false chainage of 1000 the section at 20 is listed as 1020. Navigation, block name
    // and plan label all use the listed value.
    sections.controls.txtFalseCh = "1000";
    sections.txtFalseCh_LostFocus();
    sections.bKeepPlanMarks = true;
    sections.navigation.GotoChainage(1020); // as listed, with the false chainage
    EXPECT_NE(sections.VDPreview.FindBlock("CH1020.000"), nullptr);
    const auto labels = PlanEntities<cadengine::TextEntity>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text, "CH 1020.000");
    // Two lines but one label. CleanUp below takes one line away and leaves the other and the
    // label.
    EXPECT_EQ(PlanEntities<cadengine::LineEntity>().size(), 2u);

    // The result tells whether there was anything to clean up: true here, false for the second
    // call below. The one polyline that stays is the plan line the sections were set up on.
    EXPECT_TRUE(sections.CleanUp());
    EXPECT_EQ(PlanEntities<cadengine::LineEntity>().size(), 1u) << "the last marker goes, kept ones stay";
    EXPECT_EQ(PlanEntities<cadengine::TextEntity>().size(), 1u);
    EXPECT_EQ(PlanEntities<cadengine::PolylineEntity>().size(), 1u) << "the highlighted copy is deleted";
    EXPECT_FALSE(sections.CleanUp());

    // A reset leaves each table with its heading row alone.
    sections.ResetSections();
    for (const vn::grid::Grid* g :
         {&sections.grdXSChainage, &sections.grdXSSource, &sections.grdRows, &sections.grdAreas})
        EXPECT_EQ(g->Rows(), 1);
}

TEST_F(RedrawCycleTest, LongSectionHasNoPlanMarker) {
    // Without chainages the view shows the long section, a single block with the fixed name LSEC.
    sections.controls.chkShowChainages = false;
    sections.SettingChanged();
    EXPECT_EQ(Shown()->blockName, "LSEC");
    EXPECT_EQ(PlanEntities<cadengine::LineEntity>().size(), 1u)
        << "only the cross section's marker from Start";
}

// ---- sections into the plan ----

struct ReadBack {
    std::vector<std::string> blocks;
    std::vector<const cadengine::InsertEntity*> inserts;
};

TEST_F(RedrawCycleTest, AllTickedSectionsLaidOutInRowsAndReadBack) {
    // Chainage 20 unticked: its block goes, and so does its place in the layout.
    sections.grdXSChainage.SetCell(vn::grid::CellSetting::Checked, 3, 1, 3, 1, vn::grid::GridValue(0));
    // The argument says whether the sections are closed afterwards: they stay open here and are
    // closed in the next test, which passes true. No answer is scripted for the question, and all
    // ticked sections are added.
    const std::string path = sections.MakeIntoBlock(false);
    EXPECT_EQ(path, work / "XS12345.vdf");
    EXPECT_EQ(messages.shown.back(), "Add ALL x-Sections to Plan ?");

    // Read into a fresh document, so that the checks see what the file holds.
    cadengine::Document back;
    cadengine::OpenDrawing(back, path);
    std::vector<std::string> names;
    for (const auto& b : back.Tables().Blocks()) names.push_back(b->name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CH0.000", "CH10.000", "CH30.000"}));
    std::vector<cadengine::Point3> at;
    for (size_t i = 0; i < back.Model().entities.Count(); ++i)
        at.push_back(cadengine::As<cadengine::InsertEntity>(back.Model().entities.Item(i))->insertion);
    // Four chainage rows: Int(sqrt 4) - 1 = 1 section per row, each row one
    // step of (1.25 x its height \ 10) x 10 + 10 below the one before; every
    // section here has the same height.
    ASSERT_EQ(at.size(), 3u);
    // An insert has no size of its own: its bounds come from the block, which is looked up in the
    // document passed in.
    const cadengine::Box first = back.Model().entities.Item(0)->Bounds(&back);
    const double height = first.hi.y - first.lo.y;
    const double step = std::floor(std::nearbyint(1.25 * height) / 10) * 10 + 10;
    EXPECT_GT(height, 0);
    EXPECT_EQ(at[0], (cadengine::Point3{0, -step, 0}));
    EXPECT_EQ(at[1], (cadengine::Point3{0, -2 * step, 0}));
    EXPECT_EQ(at[2], (cadengine::Point3{0, -3 * step - 10, 0})) << "the unticked row steps down by 10";
    EXPECT_TRUE(sections.bActive) << "Save leaves the sections open";
    for (int r = 1; r < sections.grdXSChainage.Rows(); ++r)
        for (int c : {2, 3})
            EXPECT_TRUE(sections.grdXSChainage.TextView(r, c).empty()) << "the area cells keep their areas";
}

TEST_F(RedrawCycleTest, OnlyTheCurrentSectionOrTheLongSectionAndClosing) {
    bool hidden = false;
    sections.Services().hideSectionsPane = [&hidden] { hidden = true; };
    sections.navigation.GotoChainage(10);
    // No to adding all sections leaves just the one on show.
    messages.answers = {vb::No};
    cadengine::Document back;
    cadengine::OpenDrawing(back, sections.MakeIntoBlock(true));
    ASSERT_EQ(back.Tables().Blocks().Count(), 1u);
    EXPECT_EQ(back.Tables().Blocks().Item(0).name, "CH10.000");
    ASSERT_EQ(back.Model().entities.Count(), 1u);
    // A section added alone sits at the origin, without the row steps of the full layout.
    EXPECT_EQ(cadengine::As<cadengine::InsertEntity>(back.Model().entities.Item(0))->insertion,
              (cadengine::Point3{0, 0, 0}));
    EXPECT_FALSE(sections.bActive);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(PlanEntities<cadengine::LineEntity>().empty()) << "the plan marker went with the sections";

    // Closing cleared bActive, so it is set again before the test goes on with the same object.
    sections.bActive = true;
    sections.controls.chkShowChainages = false;
    sections.SettingChanged();
    cadengine::Document longSection;
    cadengine::OpenDrawing(longSection, sections.MakeIntoBlock(false));
    ASSERT_EQ(longSection.Model().entities.Count(), 1u);
    const auto* insert = cadengine::As<cadengine::InsertEntity>(longSection.Model().entities.Item(0));
    EXPECT_EQ(insert->blockName, "LSEC");
    EXPECT_EQ(insert->layer, "CAD");
}

// Laying the sections out keeps the areas the volume report reads.
TEST_F(TwoSourcesTest, AddingAllSectionsKeepsTheAreas) {
    Draw(kGround, kDesign);
    sections.Services().tickCount = [] { return 1LL; };
    sections.MakeIntoBlock(false);
    // The report takes its areas from the chainage list, so both must still be there once the
    // layout is done.
    EXPECT_EQ(Area(2), "10.000");
    EXPECT_EQ(Area(3), "10.000");
}

} // namespace
} // namespace vn::sections::test
