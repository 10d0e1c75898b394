// The points file and the manual setting-out report from a set-up station.
#include "tools/setout/StationReport.h"
#include "SetoutFixture.h"
#include "core/VnError.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "testsupport/FileSizeLimit.h"
#include "tools/setout/SetoutCommands.h"
#include "tools/setout/frmSetoutOrder.h"

using namespace vn::setout;

// Checks the setting-out output at two levels. The first two tests fill a list by hand and compare
// the generated lines, with no window or file involved. The handler tests build a raw grid with a
// station row and a shot row, queue the dialog answers, then run the menu handlers and look at the
// prompts, the bytes written and the remembered folder. Answers must be queued before the handler
// call that uses them.
TEST(StationReportTest, BearingsAndDistancesEqualHandComputedValues) {
    SetoutList list;
    struct Case {
        const char* id;
        const char* code;
        double e, n;
        const char* line;
    };
    // Station at (1000, 2000). Hand values: 3-4-5 triangles and the four quarters.
    const Case cases[] = {
        {"1", "PEG", 1000, 2000, "1         PEG             0.000     000.00'00\""},
        {"2", "PEG", 1010, 2000, "2         PEG             10.000    090.00'00\""},
        {"3", "PEG", 1000, 1990, "3         PEG             10.000    180.00'00\""},
        {"4", "PEG", 1003, 2004, "4         PEG             5.000     036.52'12\""},
        {"5", "PEG", 996, 1997, "5         PEG             5.000     233.07'48\""},
        {"LONGPOINTID12", "A-VERY-LONG-CODE-NAME", 990, 2000,
         "LONGPOINTIA-VERY-LONG-CODE10.000    270.00'00\""},
    };
    // Bearings run clockwise from north. Point 4 lies 3 east and 4 north: distance 5, bearing
    // 36.87 degrees, printed 036.52'12". Point 5 lies 4 west and 3 south: 180 + 53.13 =
    // 233.07'48". The long row shows the fixed columns, its id cut to 10 characters and its code
    // to 16.
    for (const Case& c : cases) list.AddSurveyRow(c.code, c.id, c.e, c.n, 0);
    const Station station = StationFromCells("100", "1000,2000", "STN");
    const std::vector<std::string> lines = StationReportLines(list, station);
    // Six heading lines come before the points; an ASSERT, because the checks below index up to
    // the last line.
    ASSERT_EQ(lines.size(), 6u + std::size(cases));
    EXPECT_EQ(lines[0], "Bearings and Distances From Station :100 STN");
    EXPECT_EQ(lines[1], "Station Coordiantes                 :1000,2000,0"); // a missing height reads 0
    EXPECT_EQ(lines[4], "ID        CODE            Hdist     Bearing  ");
    EXPECT_EQ(lines[5], std::string(46, '-'));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lines[6 + i], cases[i].line) << cases[i].id;
}

TEST(StationReportTest, PointsFileHasIdCoordinatesAndCodeInListOrder) {
    SetoutList list;
    list.AddSurveyRow("K#1", "7", 1.5, 2.25, 3);
    list.AddSurveyRow("WALL", "8", -4, 0, 0.0004);
    EXPECT_EQ(PointsFileLines(list),
              (std::vector<std::string>{"7,1.500,2.250,3.000,K#1", "8,-4.000,0.000,0.000,WALL"}));
}

class StationReportHandlerTest : public vn::test::SetoutFixture {
protected:
    void SetUp() override {
        SetoutFixture::SetUp();
        grids.NewGrids();
        std::string id = "100";
        RawRows::AddShot(grids.gridRAW, "STN", {500, 500, 10}, id);
        id = "101";
        RawRows::AddShot(grids.gridRAW, "PEG", {510, 500, 10}, id);
        // The first shot landed on row 2 and becomes the station; row 3 stays an ordinary shot,
        // which the report refuses.
        grids.gridRAW.SetTextMatrix(2, 0, "SETUP"); // row 1 is the job's DATA row
        window.list.AddSurveyRow("PEG", "101", 510, 500, 10);
        VN5::VN5SetINI("FOLDERS", "SETOUTREPORTS", "/kept", VN5::SystemLevel);
    }
    // Members are built in declaration order and grids takes library in its constructor, so
    // library must stay above it.
    frmLib library;
    frmGrids grids{library};
    frmSetoutOrder window;
};

TEST_F(StationReportHandlerTest, ShotRowStopsBeforeAnyDialogAndCancelKeepsTheFolder) {
    grids.gridRAW.SetRow(3);
    window.mnuSaveReport_Click(grids);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "SETUP Station not Selected");
    EXPECT_TRUE(shell.fileCalls.empty());

    grids.gridRAW.SetRow(2);
    shell.fileAnswers.push_back(""); // cancelled
    messages.answers.push_back(vb::Yes);
    window.mnuSaveReport_Click(grids);
    // The question is still the last message, so cancelling the file dialog adds no further one.
    EXPECT_EQ(messages.messages.back().prompt, "Generate a Manual Setout Report based on Station 100");
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "SETOUTREPORTS"), "/kept");
}

TEST_F(StationReportHandlerTest, ChosenFileGetsTheReportAndItsFolderIsRemembered) {
    grids.gridRAW.SetRow(2);
    const std::string path = folder.root() + "/out/stn.rpt";
    std::filesystem::create_directories(folder.root() + "/out");
    shell.fileAnswers.push_back(path);
    messages.answers.push_back(vb::Yes);
    window.mnuSaveReport_Click(grids);
    // The one listed peg is 10 east of the station, hence 10.000 and 90 degrees. The last line
    // ends in CR LF too.
    EXPECT_EQ(Read(path), "Bearings and Distances From Station :100 STN\r\n"
                          "Station Coordiantes                 :" +
                              grids.gridRAW.TextMatrix(2, "373839") +
                              "\r\n\r\n\r\n"
                              "ID        CODE            Hdist     Bearing  \r\n" +
                              std::string(46, '-') +
                              "\r\n101       PEG             10.000    090.00'00\"\r\n");
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "SETOUTREPORTS"), folder.root() + "/out");
}

// A full disk: the file already there stays whole. Run as a command's word the
// refusal reaches the dispatcher (vn::CommandRefused); from the menu it ends in
// the event, the user having been told. Either way the message names the file
// and the reason.
TEST_F(StationReportHandlerTest, AFileThatCannotBeWrittenKeepsTheEarlierOneAndIsTold) {
    grids.gridRAW.SetRow(2);
    vn::App().pGrids = &grids;
    const std::string path = folder.write("out/kept.txt", std::string(100, 'k'));
    for (const char* word : {"csv", "report"}) {
        for (const bool fromMenu : {false, true}) {
            SCOPED_TRACE(std::string(word) + (fromMenu ? " from the menu" : " as a word"));
            messages.messages.clear();
            shell.fileAnswers.push_back(path);
            // Only the report asks a question first. Comparing with a std::string compares the
            // text, not the pointers.
            if (word == std::string("report")) messages.answers.push_back(vb::Yes);
            {
                // Twenty bytes cannot hold either output: the peg's row in the points file form is
                // already 30 characters. The inner block ends the limit's life before the file is
                // read back.
                vn::test::FileSizeLimit full(20);
                if (fromMenu)
                    word == std::string("csv") ? window.mnuSaveXYZ_Click()
                                               : window.mnuSaveReport_Click(grids);
                else
                    EXPECT_THROW(RunOrderWords(window, word), vn::CommandRefused);
            }
            EXPECT_EQ(Read(path), std::string(100, 'k'));
            ASSERT_FALSE(messages.messages.empty());
            EXPECT_EQ(messages.messages.back().prompt,
                      "Cannot write " + path + ": " + vn::test::FileTooLargeText());
        }
    }
    // The grids are a fixture member and go with the test, so the global pointer must not outlast
    // them.
    vn::App().pGrids = nullptr;
}
