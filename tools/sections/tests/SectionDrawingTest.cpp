// The frame of the section picture: dropdowns, drop lines, captions, level axis
// and the chainage caption over the view.
#include "SectionsFixture.h"

#include "tools/sections/SectionPointFile.h"

#include <algorithm>

namespace vn::sections::test {
namespace {

class SectionDrawingTest : public SectionsTest {
protected:
    // A set of sections whose first source has the given cached lines at the
    // chainage on show; the section block exists and is empty.
    void WithProfile(int mode, const std::vector<std::string>& lines) {
        SetUpOn({{0, -100}, {0, 100}}, mode);
        sections.SetupSection();
        sections.settings.iSectionMode = mode;
        sections.grdFileStore.Add(sections.SectionKey(App().strSurfaceFile), lines);
        sections.settings.objBlock = "TEST";
        sections.VDPreview.Tables().AddBlock("TEST", {0, 0, 0});
    }
    std::vector<double> DropXs() const {
        std::vector<double> xs;
        for (const DropDown& d : sections.grdDropDowns) xs.push_back(d.x);
        return xs;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        const cadengine::Block* block = sections.VDPreview.FindBlock("TEST");
        for (size_t i = 0; i < block->entities.Count(); ++i)
            if (auto* t = cadengine::As<cadengine::TextEntity>(block->entities.Item(i)))
                out.push_back(t->text);
        return out;
    }
};

TEST_F(SectionDrawingTest, CloseDropdownsMergeAndFarOnesStay) {
    sections.controls.chkLblModel = false;
    WithProfile(0, {"0,0,5.0000,10,", "0,0,5.0005,10,"});
    sections.SetLabelPositions();
    EXPECT_EQ(sections.grdDropDowns.size(), 1u);

    sections.grdFileStore.Clear();
    sections.grdFileStore.Add(sections.SectionKey(App().strSurfaceFile), {"0,0,5.000,10,", "0,0,5.002,10,"});
    sections.SetLabelPositions();
    EXPECT_EQ(DropXs(), (std::vector<double>{5.0, 5.002}));
}

TEST_F(SectionDrawingTest, LabelsSpreadAcrossTheKinkRow) {
    // Design values: kink row 1, text 2 mm at 1:200 = 0.4 drawing units.
    WithProfile(1, {"0,0,0.3,10,", "0,0,0.5,10,"});
    sections.SetLabelPositions();
    ASSERT_EQ(DropXs(), (std::vector<double>{0, 0.3, 0.5}));
    EXPECT_DOUBLE_EQ(sections.grdDropDowns[1].labelX, 0.8);
    EXPECT_DOUBLE_EQ(sections.grdDropDowns[2].labelX, 1.6);

    sections.controls.txtKinkRowHeight = "0";
    sections.SetupSection();
    sections.SetLabelPositions();
    EXPECT_DOUBLE_EQ(sections.grdDropDowns[1].labelX, 0.3);
}

TEST_F(SectionDrawingTest, AutoDatumAndRegularDropdowns) {
    sections.controls.txtYAxisInterval = "5";
    sections.controls.txtDropDownInterval = "10";
    sections.controls.chkLblModel = false;
    WithProfile(1, {"0,0,-23.4,12.3,", "0,0,0.7,14,", "0,0,15,13,"});
    sections.SetLabelPositions();
    EXPECT_DOUBLE_EQ(sections.settings.dDatum, 10);
    // CLng(-23.4) = -23, -23 \ 10 = -2: the first regular dropdown is -20 + 10.
    EXPECT_EQ(DropXs(), (std::vector<double>{-23.4, -10, 0, 10, 15}));

    sections.controls.txtYAxisInterval = "0";
    sections.SetupSection();
    sections.SetLabelPositions();
    EXPECT_DOUBLE_EQ(sections.settings.dDatum, 12);
}

TEST_F(SectionDrawingTest, DropLinesRunFromTheProfileThroughTheTable) {
    sections.controls.txtVertExag = "1";
    sections.controls.chkAutoDatum = false;
    sections.controls.txtDatumHt = "8";
    WithProfile(1, {"0,0,-10,10,", "0,0,10,12,"});
    sections.grdXSSource.SetTextMatrix(1, 2, sections.MakePolysFromXSFile(App().strSurfaceFile, 2, 3));
    sections.SetLabelPositions();
    sections.DrawDropLines();
    const std::vector<std::string> texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "CL"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "No Vertical Exageration"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Datum 8.000m"), texts.end());
    // The drop line at 0 starts on the profile (level 11) and ends at the table's foot.
    const cadengine::Block* block = sections.VDPreview.FindBlock("TEST");
    bool found = false;
    for (size_t i = 0; i < block->entities.Count(); ++i) {
        auto* p = cadengine::As<cadengine::PolylineEntity>(block->entities.Item(i));
        if (!p || p->vertices.size() != 4 || p->vertices[0].point.x != 0) continue;
        found = true;
        EXPECT_DOUBLE_EQ(p->vertices[0].point.y, 11);
        EXPECT_DOUBLE_EQ(p->vertices[1].point.y, 8);
        EXPECT_DOUBLE_EQ(p->vertices[3].point.y, sections.settings.dRowY);
    }
    EXPECT_TRUE(found);
}

TEST_F(SectionDrawingTest, ExaggerationCaptionAndLevelAxisLabels) {
    sections.controls.txtYAxisInterval = "0.25";
    WithProfile(0, {"0,0,0,10.3,", "0,0,20,10.1,"});
    sections.grdXSSource.SetTextMatrix(1, 2, sections.MakePolysFromXSFile(App().strSurfaceFile, 2, 3));
    sections.SetLabelPositions();
    sections.DrawDropLines();
    sections.DrawYAxis();
    const std::vector<std::string> texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2 x Vertical Exageration"), texts.end());
    // Two decimals; the first label is the first multiple of 0.25 above 10.3.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "10.50"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "10.75"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "10.00"), 2); // the datum
}

// A level axis interval small against the section's height is refused saying
// how many levels it would label; the section keeps everything else.
TEST_F(SectionDrawingTest, ALevelAxisOfTooManyLevelsIsRefusedAndTheSectionKept) {
    sections.controls.txtYAxisInterval = "0.0000001";
    WithProfile(0, {"0,0,0,10.3,", "0,0,20,10.1,"});
    sections.grdXSSource.SetTextMatrix(1, 2, sections.MakePolysFromXSFile(App().strSurfaceFile, 2, 3));
    sections.SetLabelPositions();
    sections.DrawDropLines();
    const std::vector<std::string> before = Texts();
    sections.DrawYAxis();
    EXPECT_EQ(Texts(), before);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_NE(messages.shown.back().find("A Y-axis interval of 0.0000001 from level 10.100 to 10.300 would "
                                         "make 2,000,002 levels, more than the 10,000 allowed; the level "
                                         "axis was not drawn"),
              std::string::npos)
        << messages.shown.back();
}

TEST_F(SectionDrawingTest, ChainageCaptionOnlyOverCrossSections) {
    sections.controls.txtFalseCh = "1000";
    WithProfile(1, {});
    sections.settings.dChainage = 12.5;
    cadengine::Box visible = cadengine::Box::Of({0, 0, 0}, {200, 100, 0});
    const auto caption = sections.VDPreview_DrawAfter(visible);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text, "CH 1012.500");
    EXPECT_DOUBLE_EQ(caption->x, 100);
    EXPECT_DOUBLE_EQ(caption->y, 90);
    EXPECT_DOUBLE_EQ(caption->height, 5);
    sections.settings.iSectionMode = 0;
    EXPECT_FALSE(sections.VDPreview_DrawAfter(visible));
}

} // namespace
} // namespace vn::sections::test
