// The track-machine file: the record layout and the station walk, against
// records built by hand from the format's rules.
#include "tools/rail/WinAlcExport.h"
#include "TrackFixture.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"
#include "tools/rail/frmDiamond.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vn::rail {
namespace {

TEST(WinAlcRecordTest, FieldsAndExponents) {
    EXPECT_EQ(ExponentText(0.004), "4.000e-003");
    EXPECT_EQ(ExponentText(1), "1.000e+000");
    EXPECT_EQ(ExponentText(-0.012), "-1.200e-002");
    EXPECT_EQ(ExponentText(0), "0.000e+000");
    EXPECT_EQ(WinAlcRecord(15, "0.004", -0.012, 1),
              "15.000   4.000e-003 -1.200e-002  1.000e+000   0.000e+00");
    EXPECT_EQ(WinAlcRecord(1230, "", 0.0215, 12),
              "1230.000               2.150e-002  1.200e+001   0.000e+00");
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A trolley grid of rows at the chainages, each with CL offset and rail
// levels: the right rail 15 mm under the design level (the fixture track's
// right-hand arc and the straight before it take the right rail), the left
// rail 30 mm under it.
struct Case {
    const char* name;
    std::vector<double> chainages;
    bool aligned;
    std::string records;
};

class WinAlcFile : public testing::TestWithParam<Case> {};

TEST_P(WinAlcFile, RecordsEveryFiveMetres) {
    const Case& c = GetParam();
    test::TestTrack track;
    track.loaded = c.aligned;
    vn::test::TempFolder folder;
    frmDiamond window({nullptr, nullptr, &track, [&] { return folder.path().string(); }, {}, {}});
    int row = 0;
    for (double chainage : c.chainages) {
        window.grdDiamond.SetRows(++row + 1);
        const double design = test::TestTrack::DesignLevel(chainage);
        window.grdDiamond.SetTextMatrix(row, ColChainage, vb::FormatFixed(chainage, 3));
        window.grdDiamond.SetTextMatrix(row, ColOffset, row % 2 ? "0.004" : "-0.011");
        window.grdDiamond.SetTextMatrix(row, ColLeft, "1,2," + vb::FormatFixed(design - 0.03, 3));
        window.grdDiamond.SetTextMatrix(row, ColRight, "1,2," + vb::FormatFixed(design - 0.015, 3));
    }
    const std::string path = window.btnGenerateWinALC_Click();
    EXPECT_EQ(path, folder / "tmp.ver");
    EXPECT_EQ(Read(path), "VerschHoehen         1.1Vorw___ ====EndOfFileHeader===\r\n"
                          "========= BeginOfTab =========\r\n" +
                              c.records + "========== EndOfTab ==========\r\n");
}

INSTANTIATE_TEST_SUITE_P(Walks, WinAlcFile,
                         testing::Values(Case{"Forward",
                                              {12.3, 16.8, 21.4},
                                              true,
                                              "15.000  -1.100e-002  1.500e-002  1.000e+000   0.000e+00\r\n"
                                              "20.000   4.000e-003  1.500e-002  2.000e+000   0.000e+00\r\n"},
                                         Case{"Backward",
                                              {21.4, 16.8, 12.3},
                                              true,
                                              "15.000  -1.100e-002  1.500e-002  1.000e+000   0.000e+00\r\n"
                                              "20.000   4.000e-003  1.500e-002  2.000e+000   0.000e+00\r\n"},
                                         Case{"NoAlignment",
                                              {12.3, 16.8, 21.4},
                                              false,
                                              "15.000  -1.100e-002  0.000e+000  1.000e+000   0.000e+00\r\n"
                                              "20.000   4.000e-003  0.000e+000  2.000e+000   0.000e+00\r\n"},
                                         Case{"SingleRow", {12.3}, true, ""},
                                         Case{"ExactlyOnTheStart",
                                              {10, 15, 15.5},
                                              true,
                                              "15.000   4.000e-003  1.500e-002  1.000e+000   0.000e+00\r\n"},
                                         Case{"GapsSkipStations",
                                              {2, 7.5, 31},
                                              true,
                                              "5.000  -1.100e-002  1.500e-002  1.000e+000   0.000e+00\r\n"
                                              "30.000   4.000e-003  1.500e-002  2.000e+000   0.000e+00\r\n"}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(WinAlcFileTest, LeftHandCurveTakesTheLeftRail) {
    // A track whose radius is negative: the left rail is the reference.
    struct LeftHand : test::TestTrack {
        bool CurrentRadius(double, double& radius) override { return radius = -300, true; }
    } track;
    vn::test::TempFolder folder;
    frmDiamond window({nullptr, nullptr, &track, [&] { return folder.path().string(); }, {}, {}});
    window.grdDiamond.SetRows(3);
    for (int row : {1, 2}) {
        const double chainage = row == 1 ? 12.3 : 16.8;
        const double design = test::TestTrack::DesignLevel(chainage);
        window.grdDiamond.SetTextMatrix(row, ColChainage, vb::FormatFixed(chainage, 3));
        window.grdDiamond.SetTextMatrix(row, ColLeft, "1,2," + vb::FormatFixed(design - 0.03, 3));
        window.grdDiamond.SetTextMatrix(row, ColRight, "1,2," + vb::FormatFixed(design - 0.015, 3));
    }
    window.btnGenerateWinALC_Click();
    EXPECT_NE(Read(folder / "tmp.ver").find("\r\n15.000               3.000e-002  1.000e+000"),
              std::string::npos);
}

// A full disk: the earlier track-machine file stays whole, and the command is
// refused (no program-error box) with the file and the reason told.
TEST(WinAlcFileTest, FullDiskKeepsTheEarlierFile) {
    test::TestTrack track;
    vn::test::TempFolder folder;
    vn::test::RecordingMessageRoutine messages;
    frmDiamond window({nullptr, nullptr, &track, [&] { return folder.path().string(); }, {}, {}});
    window.grdDiamond.SetRows(3);
    for (int row : {1, 2}) {
        window.grdDiamond.SetTextMatrix(row, ColChainage, row == 1 ? "12.300" : "16.800");
        window.grdDiamond.SetTextMatrix(row, ColRight, "1,2,10.000");
    }
    const std::string earlier = "VerschHoehen earlier run\r\n" + std::string(200, 'x');
    std::ofstream(folder / "tmp.ver", std::ios::binary) << earlier;
    {
        vn::test::FileSizeLimit full(40);
        EXPECT_THROW(window.btnGenerateWinALC_Click(), CommandRefused);
    }
    EXPECT_EQ(Read(folder / "tmp.ver"), earlier);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt,
              "Cannot write " + (folder / "tmp.ver") + ": " + vn::test::FileTooLargeText());
}

} // namespace
} // namespace vn::rail
