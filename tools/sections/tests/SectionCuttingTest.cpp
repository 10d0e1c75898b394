// Cutting the sources of the section on show, the cache of cut profiles and the
// profiles drawn into the section block.
#include "SectionsFixture.h"

#include "tessel/Tessel.h"
#include "tessel/tests/ModelFixture.h"
#include "tools/sections/SectionPointFile.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace vn::sections::test {
namespace {

std::vector<cadengine::PolylineEntity*> Profiles(frmSections& s, int sourceRow) {
    std::vector<cadengine::PolylineEntity*> out;
    for (std::string_view h : CommaFields(s.grdXSSource.TextView(sourceRow, 2)))
        if (auto* p = cadengine::As<cadengine::PolylineEntity>(s.VDPreview.FindByHandle(h))) out.push_back(p);
    return out;
}

TEST_F(SectionsTest, CrossSectionOfAPlaneMatchesThePlaneAtEveryVertex) {
    // z = ax + by + c; the line y = 5.5 crosses grid edges at whole and half
    // eastings, where every level is a multiple of 1/8 (exact in 3 decimals).
    auto plane = [](double x, double y) { return 0.5 * x + 0.25 * y + 10.0; };
    tessel_test::WriteModel(work / "SURFACE1", tessel_test::GridModel(11, 11, 0.0, 0.0, 1.0, plane));
    std::unique_ptr<TESSELLib::_DTessel, void (*)(TESSELLib::_DTessel*)> control(CreateTesselCtrl(),
                                                                                 DestroyTesselCtrl);
    surface.real = &control->Host();
    sections.controls.txtMaxOffsetLeft = "3.5"; // across x = 4, from 0.5 to 7.5
    sections.controls.txtMaxOffsetRight = "3.5";
    SetUpOn({{4, 0}, {4, 10}}, 1);
    sections.Start();
    sections.settings.dChainage = 5.5;
    sections.redoSection();

    const int col = sections.grdFileStore.Find(sections.SectionKey(App().strSurfaceFile));
    ASSERT_GE(col, 0) << ::testing::PrintToString(messages.shown) << ::testing::PrintToString(surface.cuts);
    const std::vector<std::string>& lines = sections.grdFileStore.Lines(col);
    ASSERT_GE(lines.size(), 8u);
    for (const std::string& line : lines) {
        const auto f = CommaFields(line);
        EXPECT_NEAR(FieldNumber(f, 3), plane(FieldNumber(f, 0), FieldNumber(f, 1)), 1e-9) << line;
        EXPECT_NEAR(FieldNumber(f, 2), FieldNumber(f, 0) - 4.0, 1e-9) << line; // offset from the alignment
    }
    const auto profiles = Profiles(sections, 1);
    ASSERT_EQ(profiles.size(), 1u);
    const auto& v = profiles[0]->vertices;
    EXPECT_DOUBLE_EQ(v.front().point.x, -3.5);
    EXPECT_DOUBLE_EQ(v.back().point.x, 3.5);
    for (const cadengine::Vertex& vertex : v) // drawn exaggerated: back to true levels
        EXPECT_NEAR(sections.UnexaggerateZ(vertex.point.y), plane(4.0 + vertex.point.x, 5.5), 1e-9);
}

TEST_F(SectionsTest, CachedProfilesAreNotCutAgainAndFailedCutsAre) {
    surface.report = {"0.000000, 0.000000, 5.000000, , ,", "10.000000, 0.000000, 6.000000, , ,"};
    SetUpOn({{0, -10}, {0, 30}}, 1);
    sections.Start();
    ASSERT_EQ(surface.cuts.size(), 1u);
    sections.VDPreview.New(); // a settings change: the section is drawn anew
    sections.settings.objInsert.clear();
    sections.redoSection();
    EXPECT_EQ(surface.cuts.size(), 1u);
    EXPECT_EQ(Profiles(sections, 1).size(), 1u);

    surface.answer = -1;
    sections.navigation.GotoChainage(10);
    ASSERT_EQ(surface.cuts.size(), 2u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Error Producing:" + App().strSurfaceFile + " at " + surface.cuts[1]);
    EXPECT_EQ(sections.grdFileStore.Cols(), 1);
    sections.redoSection();
    EXPECT_EQ(surface.cuts.size(), 3u); // tried again
}

// The profiles written by the text export, format 1 ("n,offset,level" lines).
std::string ExportedProfiles(frmSections& s, const std::string& path) {
    s.Services().exportFileDialog = [path](const std::string&, int& format) {
        format = kExportChainageLevel;
        return path;
    };
    EXPECT_GT(s.btnExport_Click().points, 0);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A surface changed on disk since it was cut (an erase, a breakline, a new
// triangulation) is cut again: for the section on show when it is exported,
// and for one drawn before the change when it is shown again. Its report,
// which each cut writes, is no change.
TEST_F(SectionsTest, ASurfaceChangedSinceItWasCutIsCutAgain) {
    surface.report = {"0.000000, 0.000000, 5.000000, , ,", "10.000000, 0.000000, 6.000000, , ,"};
    SetUpOn({{0, -10}, {0, 30}}, 1);
    sections.Start();
    sections.navigation.GotoChainage(10);
    sections.navigation.GotoChainage(0);
    ASSERT_EQ(surface.cuts.size(), 2u);
    EXPECT_EQ(ExportedProfiles(sections, work / "before.txt"), "1,0.000,5.000\r\n2,10.000,6.000\r\n");
    EXPECT_EQ(surface.cuts.size(), 2u);

    surface.report = {"0.000000, 0.000000, 7.000000, , ,", "10.000000, 0.000000, 8.000000, , ,"};
    vn::test::WriteFile(work / "SURFACE1.TRI", "the model after an erase");
    EXPECT_EQ(ExportedProfiles(sections, work / "after.txt"), "1,0.000,7.000\r\n2,10.000,8.000\r\n");
    EXPECT_EQ(surface.cuts.size(), 3u);
    sections.navigation.GotoChainage(10);
    EXPECT_EQ(surface.cuts.size(), 4u) << "drawn before the change: cut again";
    sections.navigation.GotoChainage(0);
    EXPECT_EQ(surface.cuts.size(), 4u) << "drawn since: shown as it is";
}

// A section shown again is the one exported, in its own levels: not the
// profile of the section drawn last, nor levels read against another datum.
TEST_F(SectionsTest, ASectionShownAgainIsExportedAsDrawn) {
    sections.controls.txtVertExag = "2";
    surface.report = {"0.000000, 0.000000, 5.000000, , ,", "10.000000, 0.000000, 6.000000, , ,"};
    SetUpOn({{0, -10}, {0, 30}}, 1);
    sections.Start();
    surface.report = {"0.000000, 0.000000, 50.000000, , ,", "10.000000, 0.000000, 61.000000, , ,"};
    sections.navigation.GotoChainage(10);
    sections.navigation.GotoChainage(0);
    EXPECT_EQ(ExportedProfiles(sections, work / "ch0.txt"), "1,0.000,5.000\r\n2,10.000,6.000\r\n");
    sections.navigation.GotoChainage(10);
    EXPECT_EQ(ExportedProfiles(sections, work / "ch10.txt"), "1,0.000,50.000\r\n2,10.000,61.000\r\n");
    EXPECT_EQ(surface.cuts.size(), 2u);
}

struct SplitCase {
    const char* name;
    bool cutStrings;
    std::vector<std::string> report;
    size_t polylines;
};

class ProfileSplitTest : public SectionsTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ProfileSplitTest, PiecesEndAtBreaks) {
    const SplitCase& c = GetParam();
    surface.report = c.report;
    sections.controls.optCutStrings = c.cutStrings;
    SetUpOn({{0, -10}, {0, 30}}, 1);
    sections.Start();
    EXPECT_EQ(Profiles(sections, 1).size(), c.polylines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSplitTest,
    ::testing::Values(
        SplitCase{"BreakInTheMiddle",
                  false,
                  {"-5.0, 0.0, 5.0, , ,", "-1.0, 0.0, 5.5,-, ,", "1.0, 0.0, 6.0, , ,", "5.0, 0.0, 6.5, , ,"},
                  2},
        SplitCase{"OnePointPieceDropped",
                  false,
                  {"-5.0, 0.0, 5.0,-, ,", "1.0, 0.0, 6.0,-, ,", "5.0, 0.0, 6.5, , ,"},
                  1},
        SplitCase{"CutStringsWithoutNames", true, {"-5.0, 0.0, 5.0, , ,", "5.0, 0.0, 6.5, , ,"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionsTest, DatumSourceIsAFlatLineAcrossTheWidth) {
    App().ProjectSettings.ModelSettings.bSingleDatum = true;
    App().ProjectSettings.ModelSettings.dSingleDatum = 12.5;
    SetUpOn({{0, -10}, {0, 30}}, 1);
    sections.Start();
    const int datumRow = sections.grdXSSource.Rows() - 1;
    ASSERT_EQ(sections.grdXSSource.TextMatrix(datumRow, 3), "Datum");
    const auto profiles = Profiles(sections, datumRow);
    ASSERT_EQ(profiles.size(), 1u);
    const auto& v = profiles[0]->vertices;
    ASSERT_EQ(v.size(), 2u);
    EXPECT_DOUBLE_EQ(v[0].point.x, -50);
    EXPECT_DOUBLE_EQ(v[1].point.x, 50);
    for (const auto& vertex : v) EXPECT_DOUBLE_EQ(sections.UnexaggerateZ(vertex.point.y), 12.5);
}

TEST_F(SectionsTest, LongSectionCutsAlongTheWholeLineFromTheFalseChainage) {
    surface.report = {"0.0, 0.0, 10.0, , ,", "15.0, 20.0, 11.0, , ,", "30.0, 40.0, 12.0, , ,"};
    sections.controls.txtFalseCh = "100";
    SetUpOn({{0, 0}, {30, 40}, {30, 100}}, 0);
    sections.Start();
    ASSERT_EQ(surface.cuts.size(), 1u);
    EXPECT_EQ(surface.cuts[0], "0.000,0.000,30.000,40.000,30.000,100.000");
    EXPECT_EQ(sections.Pline2String(sections.settings.strAlignmentHandle, 3),
              "0.000,0.000,0.000,30.000,40.000,0.000,30.000,100.000,0.000");
    const int col = sections.grdFileStore.Find(App().strSurfaceFile + ".XXX");
    ASSERT_GE(col, 0);
    EXPECT_EQ(sections.grdFileStore.Lines(col)[2], "30.000,40.000,150.000,12.000,");
}

} // namespace
} // namespace vn::sections::test
