// The road editor's keywords and the script actions of "roads".
#include "tools/roads/RoadCommands.h"
#include "core/AppGlobals.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"
#include "tools/roads/RoadGrids.h"
#include "tools/roads/frmRoads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vn::roads {
namespace {

// The steps share one form and build on each other: the keyword is registered, the pane is shown,
// then hidden, and the later actions run on the pane that was left hidden.
TEST(RoadCommands, ShowAndHideThePaneAndRunTheEditorsButtons) {
    vn::test::TempFolder folder;
    // The work folder is global and outlives the test, so it is set before the form is built and
    // cleared again at the end. The form's RoadFolder is expected directly beneath it.
    vn::App().strWorkFolder = folder.path().string();
    // The recorder is not handed to the form or the table: constructing it is enough for the
    // messages to arrive here.
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    frmRoads roads(nullptr, cad);
    vn::CommandKeywordTable table;
    // Reserving the keyword first lets the check below prove that registration replaces a reserved
    // entry instead of leaving it standing.
    table.Reserve("roads");
    RegisterRoadCommands(table, roads);
    ASSERT_FALSE(table.Find("roads")->reserved);
    // Showing the editor changes nothing: the undo list stays (its entries as before).
    EXPECT_EQ(table.Find("toolroadsfly")->undo, vn::UndoClass::Undoable);

    std::vector<bool> shown;
    // The hook notes each request in order. The whole vector is compared, so a missing, extra or
    // swapped request fails: "roads" must give true, then "toolroadsfly" false.
    roads.hosts.showPane = [&](bool visible) { shown.push_back(visible); };
    table.Find("roads")->run("");
    table.Find("toolroadsfly")->run("");
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(roads.RoadFolder, folder / "ROADS.$$$");

    // An action shows the pane first; a refused one fails the command.
    table.Find("roads")->run("tab 1");
    // The pane was hidden by "toolroadsfly" just before, so it can be visible here only because
    // the action itself showed it.
    EXPECT_TRUE(roads.Visible);
    EXPECT_EQ(roads.SSTab1, kTabVertical);
    // A fresh vertical grid holds its heading and one empty row, so row 1 exists but has no values
    // to work from.
    EXPECT_THROW(table.Find("roads")->run("vrtnextstart 1"),
                 vn::CommandRefused); // the empty row is incomplete
    EXPECT_EQ(messages.messages.back().prompt, "Line Incomplete");
    // For these two actions the test fixes the exception type alone and leaves the wording of the
    // message open.
    EXPECT_THROW(table.Find("roads")->run("fly"), vn::CommandRefused);
    EXPECT_THROW(table.Find("roads")->run("vrtlevs"), vn::CommandRefused);
    vn::App().strWorkFolder.clear();
}

// A bad alignment file is the user's: the command is refused naming the file
// (and the line), the user is told once, and the loaded alignment stays.
TEST(RoadCommands, BadAlignmentFilesAreRefusedAndTheAlignmentKept) {
    // Ten kinds of file go through both import actions, less the one pairing that is sound. A
    // refusal must hold in three places: the exception text, the single message and the unchanged
    // grids.
    vn::test::TempFolder folder;
    vn::App().strWorkFolder = folder.path().string();
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    frmRoads roads(nullptr, cad);
    vn::CommandKeywordTable table;
    RegisterRoadCommands(table, roads);
    roads.ShowRoadsBar(); // the editor open, so that a command does not start it afresh
    // The bytes come from a formula, so they are the same in each run. 251 is prime and does not
    // divide 7919, so any 251 successive bytes take every value from 0 to 250 once. The first is
    // 13, and the first zero stands at index 9: 9 * 7919 + 13 = 71284 = 284 * 251.
    std::string random(4096, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
    // A well-formed key=value line in the middle must not make the reader take the rest for a
    // usable file.
    random.insert(2000, "\r\nkey=value\r\n");
    // This text is sound for importtrd: a heading, then two points 100 m apart in easting and in
    // chainage. It serves as the wrong kind of file for importxgd.
    const std::string trd =
        "MXDEF\r\n1000,2000,0,090.00'00\",9999999\r\n1100,2000,100,090.00'00\",9999999\r\n";
    const std::string gsi = "11....+00000000000000S1 84...0+0000000000000000 85...0+0000000000000000 \r\n"
                            "*11....+00000000000000S5 71....+0000000000000STN 87...0+0000000000001500 \r\n";
    // The told texts are fragments searched for in the refusal, not whole messages. The two
    // readers differ, so each kind has one for each action. The table keeps bare pointers into
    // random, trd and gsi, so those strings must stay alive and unchanged while it is used.
    struct Kind {
        const char* name;
        const char* contents; // nullptr: no file; "<folder>": a folder of that name
        // An empty text means that importtrd can read the file, and the loop then skips that
        // pairing.
        const char* trdTold;
        // A long first line is quoted shortened: the survey file's expected text breaks off with
        // dots after "85...0+00000".
        const char* xgdTold;
    } kinds[] = {
        {"missing", nullptr, "the file was not found", "the file was not found"},
        {"folder", "<folder>", "is a folder", "is a folder"},
        {"empty", "", "line 1 should start with MXDEF", "the file is empty"},
        {"garbage", "hello world\r\nnot an alignment\r\nat all\r\n", "line 1 should start with MXDEF",
         "is not an XGD alignment file (plan elements): its line 1 should be the heading "
         "\"Seg,Type,StartChain,Easting,Northing,...\", found \"hello world\""},
        {"random bytes with key=value", random.c_str(), "line 1 should start with MXDEF", ": "},
        {"truncated", "MXDEF\r\n1000,2000,0,090.00'00\",9999999\r\n1100,20", "line 3: expected",
         "is not an XGD alignment file"},
        {"the other kind", trd.c_str(), "",
         "is not an XGD alignment file (plan elements): its line 1 should be"},
        {"a raw survey file", gsi.c_str(), "line 1 should start with MXDEF",
         "is not an XGD alignment file (plan elements): its line 1 should be the heading "
         "\"Seg,Type,StartChain,Easting,Northing,...\", found \"11....+00000000000000S1 "
         "84...0+0000000000000000 "
         "85...0+00000...\""},
        {"an alignment missing its heading", "1,Straight,0.000,5012.000,8040.000,082.03'24\",,,43.417\r\n",
         "line 1 should start with MXDEF", "should be the heading"},
        // Every line reads, but the first element ends 640 m from where the second starts.
        {"elements that do not join",
         "MXDEF\r\n1000,2000,0,090.00'00\",9999999\r\n1500,2500,100,045.00'00\",9999999\r\n"
         "1570.711,2570.711,200,045.00'00\",9999999\r\n",
         "Horizontal alignment row 1: the element ends at 1100.000, 2000.000, 640.312 m from the start of "
         "row 2",
         "is not an XGD alignment file (plan elements): its line 1 should be"},
    };
    // In the kind that does not join, row 1 runs 100 m at 90 degrees from 1000, 2000 and so ends
    // at 1100, 2000. Row 2 starts at 1500, 2500, which is 400 and 500 m away: the root of 410000
    // is 640.312. Row 2 itself does meet the third point, since 100 m at 45 degrees adds 70.711 to
    // each coordinate, so row 1 is the one to be named.
    for (const Kind& kind : kinds) {
        for (const char* action : {"importtrd", "importxgd"}) {
            const bool isTrd = std::string(action) == "importtrd";
            const char* told = isTrd ? kind.trdTold : kind.xgdTold;
            if (!*told) continue; // a sound file of the kind the action reads
            SCOPED_TRACE(std::string(action) + " " + kind.name);
            const std::string path = folder / (std::string("bad") + (isTrd ? ".TRD" : ".XGD"));
            // All kinds share one path for each action. Without this the folder from an earlier
            // round would stand where the next round has to write a file.
            std::filesystem::remove_all(path);
            // The random bytes are written from the std::string, because reading them through the
            // char pointer would end at the zero byte at index 9. Each stream is a temporary, so
            // the file is closed before the command opens it.
            if (kind.contents && std::string(kind.contents) == "<folder>")
                std::filesystem::create_directory(path);
            else if (kind.contents)
                std::ofstream(path, std::ios::binary)
                    << (std::string(kind.name) == "random bytes with key=value" ? random : kind.contents);
            // One row leaves the heading alone. Refilling the grid in each round gives every
            // refusal the same alignment to preserve, a 100 m straight running due east.
            roads.grids.gridHRZ.SetRows(1);
            AppendGridRow(roads.grids.gridHRZ, {"1", "Straight", "0.000", "1000.000", "2000.000",
                                                "090.00'00\"", "", "", "100.000"});
            AppendGridRow(roads.grids.gridHRZ,
                          {"2", "End", "100.000", "1100.000", "2000.000", "090.00'00\""});
            // These are copies, not references, so they keep the state from before the command.
            const vn::grid::Grid plan = roads.grids.gridHRZ, levels = roads.grids.gridVRT;
            // Cleared after the setup, so the count below belongs to this one command.
            messages.messages.clear();
            // The exception is caught by hand because its description is examined. An exception of
            // another type escapes and fails the test.
            try {
                table.Find("roads")->run(std::string(action) + " " + path);
                ADD_FAILURE() << "not refused";
            } catch (const vn::CommandRefused& refused) {
                EXPECT_NE(refused.description().find(path), std::string::npos) << refused.description();
                EXPECT_NE(refused.description().find(told), std::string::npos) << refused.description();
            }
            // The assertion stops the test here if no message came, since the next line reads the
            // first one.
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_NE(messages.messages[0].prompt.find(path), std::string::npos);
            EXPECT_TRUE(roads.grids.gridHRZ == plan);
            // The levels are compared too, so an import that fails must not have replaced either
            // half of the road.
            EXPECT_TRUE(roads.grids.gridVRT == levels);
        }
    }
    vn::App().strWorkFolder.clear();
}

// A preview built without two template usage rows is refused as the user's:
// told "Two Rows Required" once, and no program error.
TEST(RoadCommands, APreviewWithoutTwoUsageRowsIsRefused) {
    vn::test::TempFolder folder;
    vn::App().strWorkFolder = folder.path().string();
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    frmRoads roads(nullptr, cad);
    vn::CommandKeywordTable table;
    RegisterRoadCommands(table, roads);
    roads.ShowRoadsBar();
    // Emptied after the editor is opened, so that no row from the opening is left. Only the
    // heading remains, which makes no usage rows where two are needed.
    roads.grids.gridTMP.SetRows(1);
    // The type matters here: a different exception would count as a program error and fail the
    // expectation.
    EXPECT_THROW(table.Find("roads")->run("build"), vn::CommandRefused);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "Two Rows Required");
    vn::App().strWorkFolder.clear();
}

// An alignment file's levels come from the file of the same name with the
// extension VGD in any case: "road.xgd" beside "road.vgd" as well as
// "ROAD.XGD" beside "ROAD.VGD".
TEST(RoadCommands, AnAlignmentsLevelFileIsFoundWhateverTheCaseOfItsExtension) {
    struct Case {
        const char* plan;
        const char* levels;
    } cases[] = {{"road.xgd", "road.vgd"}, {"ROAD.XGD", "ROAD.VGD"}, {"road.xgd", "road.VGD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        // Each case has its own folder, because on a file system that ignores case "road.vgd" and
        // "ROAD.VGD" are the same file. The form is new as well, so no levels can be left from the
        // case before.
        vn::test::TempFolder folder;
        vn::App().strWorkFolder = folder.path().string();
        vn::test::RecordingMessageRoutine messages;
        vn::test::RecordingCADctrl cad;
        frmRoads roads(nullptr, cad);
        vn::CommandKeywordTable table;
        RegisterRoadCommands(table, roads);
        roads.ShowRoadsBar();
        // The closing line has eight commas, which makes nine empty fields, one for each heading
        // column.
        std::ofstream(folder / c.plan, std::ios::binary)
            << "Seg,Type,StartChain,Easting,Northing,StartBrg,Radius,Origin,Length\r\n"
               "1,Straight,0.000,1000.000,2000.000,090.00'00\",,,100.000\r\n,,,,,,,,\r\n";
        // Levels have eight columns, so their closing line has seven commas. The values agree with
        // each other: 1.5 per cent over 100 m lifts 43.000 to 44.500.
        std::ofstream(folder / c.levels, std::ios::binary)
            << "Seg,Type,StartChain,Level,Gradient,Radius,BValue,Length\r\n"
               "1,Straight,0.000,43.000,1.5,,,\r\n2,End,100.000,44.500,,,,\r\n,,,,,,,\r\n";
        // The slash binds before the plus, so the path is joined first and the action's name is
        // put in front. The command names the plan alone; the level file has to be found from it.
        table.Find("roads")->run("importxgd " + folder / c.plan);
        // Rows counts the heading, so two means that at least one level row can be read below.
        ASSERT_GE(roads.grids.gridVRT.Rows(), 2);
        EXPECT_EQ(roads.grids.gridVRT.TextMatrix(1, kVrtLevel), "43.000");
        vn::App().strWorkFolder.clear();
    }
}

// An alignment file written with decimal commas, or holding NaN or 1e308, is
// refused naming its line; the road loaded before stays.
TEST(RoadCommands, AnAlignmentFileWithBadNumbersIsRefusedNamingTheLine) {
    const std::string heading = "Seg,Type,StartChain,Easting,Northing,StartBrg,Radius,Origin,Length\r\n";
    const std::string sound = "1,Straight,0.000,1000.000,2000.000,090.00'00\",,,100.000\r\n,,,,,,,,\r\n";
    struct Case {
        const char* name;
        std::string text;
        const char* told;
    } const cases[] = {
        {"decimal commas", "1,Straight,0,000,1000,000,2000,000,090.00'00\",,,100,000\r\n,,,,,,,,\r\n",
         "road.xgd, line 2: more than"},
        {"NaN", "1,Straight,0.000,NaN,2000.000,090.00'00\",,,100.000\r\n,,,,,,,,\r\n", "road.xgd, line 2"},
        {"1e308", "1,Straight,0.000,1000.000,1e308,090.00'00\",,,100.000\r\n,,,,,,,,\r\n",
         "road.xgd, line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vn::test::TempFolder folder;
        vn::App().strWorkFolder = folder.path().string();
        vn::test::RecordingMessageRoutine messages;
        vn::test::RecordingCADctrl cad;
        frmRoads roads(nullptr, cad);
        vn::CommandKeywordTable table;
        RegisterRoadCommands(table, roads);
        roads.ShowRoadsBar();
        std::ofstream(folder / "good.xgd", std::ios::binary) << heading << sound;
        // A sound file is loaded first, so that the comparison at the end protects a real
        // alignment and not an empty grid.
        table.Find("roads")->run("importxgd " + folder / "good.xgd");
        const vn::grid::Grid before = roads.grids.gridHRZ;
        std::ofstream(folder / "road.xgd", std::ios::binary) << heading << c.text;
        EXPECT_THROW(table.Find("roads")->run("importxgd " + folder / "road.xgd"), vn::CommandRefused);
        ASSERT_FALSE(messages.messages.empty());
        // Messages are not cleared after the good import, so the last one is the one that belongs
        // to the refusal.
        EXPECT_NE(messages.messages.back().prompt.find(c.told), std::string::npos)
            << messages.messages.back().prompt;
        EXPECT_EQ(roads.grids.gridHRZ, before);
        vn::App().strWorkFolder.clear();
    }
}

// An empty line after the closing line is no element, a heading in other
// words is still a heading, and a file without its final line end ends in its
// whole closing line of empty fields: the plan reads as the sound one, its
// levels beside it too.
TEST(RoadCommands, AnAlignmentFileWithATrailingBlankLineOrItsOwnHeadingWordsReadsAsTheSoundOne) {
    const std::string plan = "Seg,Type,StartChain,Easting,Northing,StartBrg,Radius,Origin,Length\r\n"
                             "1,Straight,0.000,1000.000,2000.000,090.00'00\",,,100.000\r\n"
                             "2,End,100.000,1100.000,2000.000,090.00'00\",,,\r\n,,,,,,,,\r\n";
    vn::test::TempFolder folder;
    vn::App().strWorkFolder = folder.path().string();
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    frmRoads roads(nullptr, cad);
    vn::CommandKeywordTable table;
    RegisterRoadCommands(table, roads);
    roads.ShowRoadsBar();
    std::ofstream(folder / "road.xgd", std::ios::binary) << plan;
    table.Find("roads")->run("importxgd " + folder / "road.xgd");
    const vn::grid::Grid sound = roads.grids.gridHRZ;
    // Heading, straight and end make three rows: the closing line of empty fields adds none.
    ASSERT_EQ(sound.Rows(), 3);
    // The text from the first line end onwards is kept, so the heading's words are the sole
    // difference.
    const std::string ownHeading =
        "Segment,Element,Chainage,E,N,Bearing,R,Centre,Len" + plan.substr(plan.find("\r\n"));
    // Dropping the last two characters removes the final line end and leaves the eight commas of
    // the closing line whole.
    const std::string noLineEnd = plan.substr(0, plan.size() - 2);
    for (const std::string& variant : {plan + "\r\n", plan + "\r\n\r\n", ownHeading, noLineEnd}) {
        // Opening the stream again truncates the file, so nothing of a longer variant remains
        // behind a shorter one.
        std::ofstream(folder / "blank.xgd", std::ios::binary) << variant;
        table.Find("roads")->run("importxgd " + folder / "blank.xgd");
        // A refused file would also leave the grid equal, but it would throw out of run and fail
        // the test before this line.
        EXPECT_EQ(roads.grids.gridHRZ, sound);
    }
    const std::string levels = "Seg,Type,StartChain,Level,Gradient,Radius,BValue,Length\r\n"
                               "1,Straight,0.000,43.000,1.5,,,\r\n2,End,100.000,44.500,,,,\r\n,,,,,,,";
    for (const std::string& ending : {"\r\n", ""}) {
        SCOPED_TRACE(ending[0] ? "levels with their final line end" : "levels without their final line end");
        std::ofstream(folder / "levels.xgd", std::ios::binary) << noLineEnd;
        std::ofstream(folder / "levels.vgd", std::ios::binary) << levels + ending;
        table.Find("roads")->run("importxgd " + folder / "levels.xgd");
        EXPECT_EQ(roads.grids.gridHRZ, sound);
        // Heading and two level rows: the closing line is no row, with or without its line end.
        ASSERT_EQ(roads.grids.gridVRT.Rows(), 3);
        EXPECT_EQ(roads.grids.gridVRT.TextMatrix(2, kVrtLevel), "44.500");
    }
    // The messages of all imports in this test are still collected here. Other notices are
    // allowed, but none may complain about a line.
    for (const auto& message : messages.messages)
        EXPECT_EQ(message.prompt.find("line"), std::string::npos) << message.prompt;
    vn::App().strWorkFolder.clear();
}

} // namespace
} // namespace vn::roads
