// Control shots, station fixing and the station file.
#include <gtest/gtest.h>

#include <filesystem>

#include "RawGridFixture.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "testsupport/RecordingComputations.h"
#include "testsupport/RecordingDocumentViewer.h"
#include "testsupport/TempFolder.h"

namespace vn::test {
namespace {

class ControlShotsTest : public RawGridFixture {
protected:
    ControlShotsTest() { grids.rcol("6", true); }
    std::string Kind(int row) { return grids.gridRAW.TextMatrix(row, 0); }
};

TEST_F(ControlShotsTest, StationCodedShotsBecomeControlRows) {
    int stn = Raw("", {{"4", "STN"}});
    int follows = Raw("", {});
    int tree = Raw("", {{"4", "TREE"}});
    int after = Raw("", {});
    int lower = Raw("", {{"4", "stn"}});
    int filled = Raw("", {});
    grids.LookForControlShots();
    EXPECT_EQ(Kind(stn), "CONTROL");
    EXPECT_EQ(grids.gridRAW.RowOutlineLevel(stn), 3);
    EXPECT_TRUE(grids.gridRAW.IsSubTotal(stn));
    EXPECT_EQ(Kind(follows), "CONTROL");
    EXPECT_EQ(RawCell(follows, "4"), "STN");
    EXPECT_EQ(Kind(tree), "");
    EXPECT_EQ(Kind(after), "");
    EXPECT_EQ(RawCell(after, "4"), "");
    EXPECT_EQ(Kind(lower), "CONTROL");
    EXPECT_EQ(RawCell(filled, "4"), "STN");
}

// The run of one code does not carry over to the next code's walk.
TEST_F(ControlShotsTest, EachCodeWalksFromTheTop) {
    int first = Raw("", {});
    int ro = Raw("", {{"4", "RO"}});
    Raw("", {{"4", "STN"}});
    grids.LookForControlShots();
    EXPECT_EQ(Kind(first), "");
    EXPECT_EQ(Kind(ro), "CONTROL");
}

TEST_F(ControlShotsTest, TargetHeightsAndLevellingRows) {
    int early = Raw("CONTROL", {});
    Raw("", {{"6", "1.600"}});
    Raw("SETUP", {{"6", "1.450"}, {"4", "LevelBS"}});
    int control = Raw("CONTROL", {});
    int lower = Raw("", {{"4", "levelbs"}});
    grids.LookForControlShots();
    EXPECT_EQ(RawCell(early, "6"), "");
    EXPECT_EQ(RawCell(control, "6"), "1.600");
    EXPECT_EQ(Kind(3), "LEVEL");
    EXPECT_EQ(grids.gridRAW.RowOutlineLevel(3), 3);
    EXPECT_EQ(Kind(lower), "");
}

TEST_F(ControlShotsTest, StationCoordinatesIntoTheFixedColumns) {
    int both = Raw("SETUP", {{"373839", "1000.000,2000.000,50.000"}});
    int eastOnly = Raw("SETUP", {{"373839", "1,2,3"}, {"38", "9"}});
    int shot = Raw("", {{"373839", "4,5,6"}});
    grids.LookForControlShots();
    EXPECT_EQ(grids.rcol("37", false), -1); // off unless the setting says "1"
    VN5::VN5SetINI("ImportSettings", "FixStnsInDataFile", "1", VN5::SystemLevel);
    grids.LookForControlShots();
    EXPECT_EQ(RawCell(both, "38"), "1000.000");
    EXPECT_EQ(RawCell(both, "37"), "2000.000");
    EXPECT_EQ(RawCell(both, "39"), "50.000");
    EXPECT_EQ(RawCell(eastOnly, "38"), "9");
    EXPECT_EQ(RawCell(eastOnly, "37"), "");
    EXPECT_EQ(RawCell(eastOnly, "39"), "3");
    EXPECT_EQ(RawCell(shot, "39"), "");
}

TEST_F(ControlShotsTest, FixStationsMarksStationsBelowTheFiles) {
    int data = Raw("DATA", {});
    int setup = Raw("SETUP", {});
    int shot = Raw("", {});
    Raw("DATA", {});
    int other = Raw("SETUP", {});
    int xyz = grids.rcol("373839", false);
    auto setData = [&](int row, const std::string& text) {
        grids.gridRAW.SetCell(vn::grid::CellSetting::Data, row, xyz, row, xyz, vn::grid::GridValue(text));
    };
    auto data6 = [&](int row) { return grids.gridRAW.Cell(vn::grid::CellSetting::Data, row, xyz).Text(); };
    setData(setup, "1,2,3,0.1,0.1,0,ADJ");
    setData(shot, "1,2,3");
    setData(other, "1,2,3,0,0,0,UNK");
    grids.FixStations(data);
    EXPECT_EQ(data6(setup), "1,2,3,0.1,0.1,0,FIX");
    EXPECT_EQ(data6(shot), "1,2,3"); // fewer than seven fields: unchanged
    EXPECT_EQ(data6(other), "1,2,3,0,0,0,FIX");
}

TEST_F(ControlShotsTest, ExternalComputations) {
    RecordingComputations computations;
    grids.SetComputations(&computations);
    Raw("", {});
    EXPECT_FALSE(grids.ExternalComps(false));
    EXPECT_EQ(shell.feedback, (std::vector<std::string>{"No Control...", "Control OK"}));
    EXPECT_TRUE(computations.starts.empty());
    Raw("SETUP", {});
    EXPECT_TRUE(grids.ExternalComps(false));
    EXPECT_EQ(computations.starts, std::vector<bool>{false});
    EXPECT_EQ(shell.feedback[2], "Processing Control...");
    EXPECT_EQ(grids.gridRAW.Columns().Width(0), 2000 / 15) << "2000 twips in the grid's pixels";
}

class StationFileTest : public RawGridFixture {
protected:
    StationFileTest() { grids.SetViewer(&viewer); }
    int Import(const std::string& text) {
        std::string path = temp / "in.stn";
        WriteFile(path, text);
        shell.fileAnswers = {path};
        grids.Stations().ImportStns();
        return grids.gridRAW.Rows();
    }
    std::vector<std::string> StationPoints() {
        std::vector<std::string> ids;
        auto group = FeatureRows::Find(grids.gridFeat, "STATION Features");
        if (!group) return ids;
        for (auto point = group->getNode(vn::grid::NodeFirstChild)->getNode(vn::grid::NodeFirstChild); point;
             point = point->getNode(vn::grid::NodeNextSibling))
            ids.push_back(point->text());
        return ids;
    }
    TempFolder temp;
    RecordingDocumentViewer viewer;
};

TEST_F(StationFileTest, StatusPrefixesAndStationsNamedLikeThem) {
    Import("FIX,S1,100,200,30,STN\r\nFIX,100,200,30,STN\n");
    EXPECT_EQ(StationPoints(), (std::vector<std::string>{"S1", "FIX"}));
    int s1 = 2;
    EXPECT_EQ(RawCell(s1, "5"), "S1");
    EXPECT_EQ(XYZ(s1), "100.000,200.000,30.000");
    EXPECT_EQ(RawCell(s1, "38"), "100");
    EXPECT_EQ(RawCell(s1, "37"), "200");
    EXPECT_EQ(RawCell(s1, "39"), "30");
    EXPECT_EQ(RawCell(s1, "4"), "STN");
    EXPECT_EQ(RawCell(3, "5"), "FIX");
    EXPECT_EQ(XYZ(3), "100.000,200.000,30.000");
}

// A description after the code is read past: the station is read as its five fields say.
TEST_F(StationFileTest, ADescriptionColumnIsReadPast) {
    Import("S1,5014.895,8035.583,42.980,STN,nail in kerb\r\nS2,5050.000,8000.000,40.125,STN,\"peg, "
           "painted\"\r\n");
    EXPECT_EQ(StationPoints(), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(XYZ(2), "5014.895,8035.583,42.980");
    EXPECT_EQ(RawCell(2, "4"), "STN");
    EXPECT_EQ(XYZ(3), "5050.000,8000.000,40.125");
}

TEST_F(StationFileTest, KnownStationsChangeFourCellsAndNothingIsAddedTwice) {
    Import("A,1,2,3,STN\r\nB,4,5,6,STN\r\n");
    int rows = grids.gridRAW.Rows(), features = grids.gridFeat.Rows();
    Import("A,10,20,30,STN\r\n");
    EXPECT_EQ(grids.gridRAW.Rows(), rows);
    EXPECT_EQ(grids.gridFeat.Rows(), features);
    EXPECT_EQ(XYZ(2), "10,20,30");
    EXPECT_EQ(RawCell(2, "38"), "10");
    EXPECT_EQ(RawCell(2, "37"), "20");
    EXPECT_EQ(RawCell(2, "39"), "30");
    EXPECT_EQ(StationPoints(), (std::vector<std::string>{"A", "B"}));
    int pointRow = FeatureRows::Find(grids.gridFeat, "STATION Features")->Row() + 2;
    EXPECT_EQ(grids.gridFeat.TextMatrix(pointRow, FieldOrder.FeatRaw), "2");
    EXPECT_EQ(grids.gridFeat.TextMatrix(pointRow - 1, FieldOrder.FeatModel2), "P");
}

// A station already computed (an accepted position with its status in the data
// of the coordinate cell, on every row of its id) is held at the file's
// coordinates: the accepted positions go, so that the next computations take the
// fixed columns; the row that holds them names the file as their source.
TEST_F(StationFileTest, StationsComputedBeforeAreHeldAtTheFilesCoordinates) {
    int setup = Raw("SETUP", {{"5", "S1"}});
    int control = Raw("CONTROL", {{"5", "S1"}});
    int other = Raw("CONTROL", {{"5", "S9"}});
    int xyz = grids.rcol("373839", true);
    auto data = [&](int row, int col) {
        return grids.gridRAW.Cell(vn::grid::CellSetting::Data, row, col).Text();
    };
    for (int row : {setup, control, other})
        grids.gridRAW.SetCell(vn::grid::CellSetting::Data, row, xyz, row, xyz,
                              vn::grid::GridValue(std::string("1000,2000,50,0,0,000.00'00\",UNK")));
    Import("S1,5014.895,8035.583,42.980\r\n");
    EXPECT_EQ(RawCell(setup, "38"), "5014.895");
    EXPECT_EQ(RawCell(setup, "37"), "8035.583");
    EXPECT_EQ(data(setup, xyz), "");
    EXPECT_EQ(data(control, xyz), "");
    EXPECT_EQ(data(other, xyz), "1000,2000,50,0,0,000.00'00\",UNK"); // another station: untouched
    EXPECT_EQ(data(setup, grids.rcol("38", false)), "station file in.stn");
}

// The whole file is checked first: a bad line stops the import, naming its line.
TEST_F(StationFileTest, BadLinesChangeNothing) {
    Import("A,1,2,3,STN\r\n");
    vn::grid::Grid rawBefore = grids.gridRAW.VSFlexgrid(), featBefore = grids.gridFeat.VSFlexgrid();
    for (const std::string& text :
         {std::string("B,1,2,3\r\nC,1,x,3\r\n"), std::string("B,1,2,3\r\nC,1,2\r\n")}) {
        try {
            Import(text);
            ADD_FAILURE() << text;
        } catch (const CommandRefused& e) { // the user's file: no program-error box
            EXPECT_NE(e.description().find("line 2"), std::string::npos) << e.description();
        }
        EXPECT_EQ(grids.gridRAW.VSFlexgrid(), rawBefore);
        EXPECT_EQ(grids.gridFeat.VSFlexgrid(), featBefore);
    }
    Import(",7,8,9\r\n\r\nD,1,2,3\r\n" + std::string(1 << 20, 'x') + ",1,2,3\r\n"); // no id: skipped
    EXPECT_EQ(StationPoints().size(), 3u);
    bool logged = false;
    for (const auto& entry : log.entries)
        logged = logged || entry.text.find("line 1 has no point id") != std::string::npos;
    EXPECT_TRUE(logged);
}

// A file that ends inside its last value (no line end, fewer decimals than the
// line before) is noted, naming the line; a sound last line is not.
TEST_F(StationFileTest, ALastValueCutShortIsNoted) {
    for (const char* tail : {"42", "42.17\r\n", "42.170"}) {
        shell.feedback.clear();
        Import(std::string("S1,5014.895,8035.583,40.125\r\nS2,5050.000,8000.000,") + tail);
        bool noted = false;
        for (const std::string& line : shell.feedback)
            noted = noted || line.find("line 2: the file ends inside this line") != std::string::npos;
        EXPECT_EQ(noted, std::string(tail) == "42") << tail;
    }
}

// A file that cannot be taken is refused as the user's, naming it (and the
// line), the user told once and the grids left as they were; a cancelled
// dialog does nothing. Each refusal's sound twin, the file with its station
// written whole, is imported with the station where it says.
TEST_F(StationFileTest, UnreadableFilesAreRefusedAndCancelledDialogsDoNothing) {
    Import("A,1,2,3,STN\r\n");
    const vn::grid::Grid rawBefore = grids.gridRAW.VSFlexgrid(), featBefore = grids.gridFeat.VSFlexgrid();
    const std::string path = temp / "bad.stn";
    std::string random(3000, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(1 + (i * 7919) % 250);
    random.insert(1500, "\r\nkey=value\r\n");
    struct Case {
        const char* name;
        std::string contents;
        bool file; // false: nothing at the path; "<folder>" makes a folder
        const char* told;
        std::string twin = "S1,5014.895,8035.583,42.980\r\n"; // the file holding its station whole
    } cases[] = {
        {"missing", "", false, "the file was not found"},
        {"folder", "<folder>", true, "is a folder"},
        {"empty", "", true, "the file is empty"},
        {"blank lines", "\r\n  \r\n", true, "holds no station"},
        {"garbage", "hello world\r\n", true, "line 1"},
        {"truncated", "B,1,2,3\r\nC,1,", true, "line 2", "B,1,2,3\r\nC,1,2,3\r\n"},
        {"random bytes with key=value", random, true, ", line "},
        {"decimal commas", "S1,5014,895,8035,583,42,980\r\n", true, "line 1 has 7 fields"},
        // One decimal comma moves every field after it by one: a number in the code column.
        {"one decimal comma", "S1,5014,895,8035.583,42.980,STN\r\n", true,
         "line 1 has 6 fields and the number \"42.980\" where the code stands",
         "S1,5014.895,8035.583,42.980,STN\r\n"},
        {"decimal commas beside a description", "S1,5014.895,8035,583,42.980,STN,nail in kerb\r\n", true,
         "line 1 has 7 fields", "S1,5014.895,8035.583,42.980,STN,nail in kerb\r\n"},
        {"NaN", "S1,NaN,8035.583,42.980\r\n", true, "\"NaN\" is not a coordinate: it is not a number"},
        {"inf", "S1,5014.895,inf,42.980\r\n", true, "line 1"},
        {"1e308", "S1,5014.895,8035.583,1e308\r\n", true,
         "\"1e308\" is not a coordinate: it is out of range"},
        {"junk and one station line", random + "\r\nS1,5014.895,8035.583,42.980\r\n", true, ", line "},
        {"a 1 MB line", std::string(1 << 20, 'x') + "\r\nS1,5014.895,8035.583,42.980\r\n", true, "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        if (c.contents == "<folder>")
            std::filesystem::create_directory(path);
        else if (c.file)
            WriteFile(path, c.contents);
        messages.messages.clear();
        shell.fileAnswers = {path};
        try {
            grids.Stations().ImportStns();
            ADD_FAILURE() << "not refused";
        } catch (const CommandRefused& e) {
            EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
            EXPECT_NE(e.description().find(c.told), std::string::npos) << e.description();
        }
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(log.errorBoxes.empty());
        EXPECT_EQ(grids.gridRAW.VSFlexgrid(), rawBefore);
        EXPECT_EQ(grids.gridFeat.VSFlexgrid(), featBefore);
    }
    shell.fileAnswers.clear();
    grids.Stations().ImportStns(); // cancelled
    EXPECT_EQ(grids.gridRAW.VSFlexgrid(), rawBefore);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", its sound twin");
        std::filesystem::remove_all(path);
        WriteFile(path, c.twin);
        shell.fileAnswers = {path};
        const StationFileRun run = grids.Stations().ImportStns();
        EXPECT_EQ(run.path, path) << run.why;
        const std::string first = c.twin.substr(0, c.twin.find(','));
        const std::string easting =
            c.twin.substr(first.size() + 1, c.twin.find(',', first.size() + 1) - first.size() - 1);
        bool placed = false;
        for (int row = 1; row < grids.gridRAW.Rows(); ++row)
            placed = placed || (RawCell(row, "5") == first && RawCell(row, "38") == easting);
        EXPECT_TRUE(placed) << first << " at " << easting;
    }
}

TEST_F(StationFileTest, ExportThenImportElsewhere) {
    grids.Stations().ExportStns();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "No Stations To Export");
    EXPECT_TRUE(shell.fileCalls.empty());

    Import("A,1.5,2.25,3,STN\r\nB,4,5,6,STN\r\n");
    std::string out = temp / "out.stn";
    shell.fileAnswers = {out};
    grids.Stations().ExportStns();
    EXPECT_EQ(shell.fileCalls.back().kindOrFilter, "Station Files (*.stn)|*.stn");
    EXPECT_FALSE(shell.fileCalls.back().open);
    EXPECT_EQ(ReadFile(out), "A,1.500,2.250,3.000,STN\r\nB,4.000,5.000,6.000,STN\r\n");
    EXPECT_EQ(viewer.shownText, std::vector<std::string>{out});

    frmGrids elsewhere(lib);
    shell.fileAnswers = {out};
    elsewhere.Stations().ImportStns();
    EXPECT_EQ(elsewhere.gridRAW.TextMatrix(2, elsewhere.rcol("373839", false)), "1.500,2.250,3.000");
    EXPECT_EQ(elsewhere.gridRAW.TextMatrix(3, elsewhere.rcol("373839", false)), "4.000,5.000,6.000");
}

// A station file written and read back keeps each station's code, and a
// station without a level stays without one (its height written empty).
TEST_F(StationFileTest, CodesAndMissingLevelsComeBack) {
    Import("A,1.5,2.25,-3,CP\r\nB,4,5,,STN NAIL\r\nC,7,8,0\r\n");
    EXPECT_EQ(RawCell(2, "4"), "CP");
    EXPECT_EQ(RawCell(3, "4"), "STN NAIL");
    EXPECT_EQ(RawCell(4, "4"), "STN");
    EXPECT_EQ(XYZ(3), "4.000,5.000,-999.000");
    EXPECT_EQ(RawCell(3, "39"), "");
    const std::string out = temp / "out.stn";
    shell.fileAnswers = {out};
    grids.Stations().ExportStns();
    const std::string written = ReadFile(out);
    EXPECT_EQ(written, "A,1.500,2.250,-3.000,CP\r\nB,4.000,5.000,,STN NAIL\r\nC,7.000,8.000,0.000,STN\r\n");

    frmGrids elsewhere(lib);
    shell.fileAnswers = {out};
    elsewhere.Stations().ImportStns();
    const int code = elsewhere.rcol("4", false), xyz = elsewhere.rcol("373839", false);
    EXPECT_EQ(elsewhere.gridRAW.TextMatrix(2, code), "CP");
    EXPECT_EQ(elsewhere.gridRAW.TextMatrix(3, code), "STN NAIL");
    EXPECT_EQ(elsewhere.gridRAW.TextMatrix(3, xyz), "4.000,5.000,-999.000");
    shell.fileAnswers = {out};
    elsewhere.Stations().ExportStns();
    EXPECT_EQ(ReadFile(out), written);
}

} // namespace
} // namespace vn::test
