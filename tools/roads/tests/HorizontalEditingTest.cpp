// The horizontal tab's construction commands and checks, on the grids and
// against the real road alignment control.
#include "tools/roads/HorizontalEditing.h"
#include "RoadFixture.h"
#include "core/AppGlobals.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"
#include "tools/roads/AlignorControl.h"
#include "tools/roads/frmRoads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace vn::roads {
namespace {

using test::Degrees;
using test::HorizontalBuilder;
using vn::grid::Grid;

std::string Row(const Grid& g, int row, std::initializer_list<int> cols) {
    std::string text;
    for (int col : cols) text += g.TextMatrix(row, col) + "|";
    return text;
}

AskFunction Replies(std::vector<std::string> replies) {
    return [replies = std::move(replies), next = size_t{0}](const std::string&, const std::string&) mutable {
        return next < replies.size() ? replies[next++] : std::string();
    };
}

TEST(HorizontalGrids, APolylineBecomesStraightsAndGrades) {
    RoadGrids grids;
    GridsFromVertices(grids, {{0, 0, 10}, {100, 0, 12}, {100, 100, 12}});
    const std::initializer_list<int> cols{kHrzType, kHrzStartChain, kHrzStartBrg, kHrzLength};
    ASSERT_EQ(grids.gridHRZ.Rows(), 4);
    EXPECT_EQ(Row(grids.gridHRZ, 1, cols), "Straight|0.000|090.00'00\"|100.000|");
    EXPECT_EQ(Row(grids.gridHRZ, 2, cols), "Straight|100.000|000.00'00\"|100.000|");
    EXPECT_EQ(Row(grids.gridHRZ, 3, cols), "End|200.000|000.00'00\"|0.000|");
    EXPECT_EQ(grids.gridVRT.TextMatrix(1, kVrtGradient), "2.000000");
    EXPECT_EQ(grids.gridVRT.TextMatrix(3, kVrtType), "End");
    EXPECT_EQ(grids.gridVRT.TextMatrix(3, kVrtGradient), "0.000000");
}

// East 100 m, a quarter arc of radius 50 to the left (bulge tan 22.5 degrees,
// anticlockwise), then a quarter arc of radius 25 to the right: each arc an
// "Arc" row with its start tangent, its signed radius and its arc length; the
// End row takes the last arc's end tangent.
TEST(HorizontalGrids, BulgedLegsBecomeArcsMeasuredAlongTheArc) {
    RoadGrids grids;
    const double quarter = std::tan(std::numbers::pi / 8);
    GridsFromPolyline(grids,
                      {{0, 0, 10, 0}, {100, 0, 10, quarter}, {150, 50, 10, -quarter}, {175, 75, 12, 0}});
    const std::initializer_list<int> cols{kHrzType, kHrzStartChain, kHrzStartBrg, kHrzRadius, kHrzLength};
    ASSERT_EQ(grids.gridHRZ.Rows(), 5);
    EXPECT_EQ(Row(grids.gridHRZ, 1, cols), "Straight|0.000|090.00'00\"||100.000|");
    EXPECT_EQ(Row(grids.gridHRZ, 2, cols), "Arc|100.000|090.00'00\"|-50.000|78.540|");
    EXPECT_EQ(Row(grids.gridHRZ, 3, cols), "Arc|178.540|000.00'00\"|25.000|39.270|");
    EXPECT_EQ(Row(grids.gridHRZ, 4, cols), "End|217.810|090.00'00\"||0.000|");
    // The grade runs over the arc's length, not its chord's.
    EXPECT_EQ(grids.gridVRT.TextMatrix(3, kVrtGradient),
              vb::FormatFixed(2.0 / (12.5 * std::numbers::pi) * 100, 6));
    EXPECT_EQ(grids.gridVRT.TextMatrix(4, kVrtStartChain), "217.810");
}

TEST(HorizontalGrids, TrdImportMergesEqualElements) {
    vn::test::TempFolder folder;
    const std::string path = (folder / "H1.TRD");
    std::ofstream(path, std::ios::binary)
        << "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n50,0,50,090.00'00\",9999999\r\n"
           "100,0,100,090.00'00\",300\r\n150,0,150,090.00'00\",9999999\r\n";
    RoadGrids grids;
    EXPECT_EQ(ImportTrd(grids.gridHRZ, path), "");
    ASSERT_EQ(grids.gridHRZ.Rows() - 1, 2);
    EXPECT_EQ(Row(grids.gridHRZ, 1, {kHrzType, kHrzStartChain, kHrzLength}), "Straight|0.000|100.000|");
    EXPECT_EQ(Row(grids.gridHRZ, 2, {kHrzType, kHrzStartChain, kHrzRadius}), "End|100.000|300|");
    // A negative radius is an arc to the left, a negative straight marker a straight.
    std::ofstream(path, std::ios::binary) << "MXDEF\r\n0,0,0,090.00'00\",-300\r\n"
                                             "50,0,50,090.00'00\",-9999999\r\n100,0,100,090.00'00\",300\r\n";
    EXPECT_EQ(ImportTrd(grids.gridHRZ, path), "");
    ASSERT_EQ(grids.gridHRZ.Rows() - 1, 2);
    EXPECT_EQ(Row(grids.gridHRZ, 1, {kHrzType, kHrzRadius, kHrzLength}), "Arc|-300|50.000|");
    EXPECT_EQ(Row(grids.gridHRZ, 2, {kHrzType, kHrzRadius}), "End||");
    // The closing line is no element: its radius is not read.
    std::ofstream(path, std::ios::binary) << "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n"
                                             "50,0,50,090.00'00\",300\r\n100,0,100,090.00'00\",0\r\n";
    EXPECT_EQ(ImportTrd(grids.gridHRZ, path), "");
    EXPECT_EQ(Row(grids.gridHRZ, 1, {kHrzType, kHrzLength}), "Straight|50.000|");
}

// A file that is no sound TRD file is refused whole, naming the file (and the
// line), and the alignment already loaded stays as it was.
TEST(HorizontalGrids, TrdImportRefusesABadFileAndKeepsTheAlignment) {
    vn::test::TempFolder folder;
    const std::string path = (folder / "BAD.TRD");
    struct Case {
        const char* name;
        const char* text; // nullptr: no file at all
        const char* told;
    } cases[] = {
        {"missing", nullptr, "the file was not found"},
        {"empty", "", "line 1 should start with MXDEF"},
        {"plain text", "hello world\r\nthis is not an alignment\r\n", "line 1 should start with MXDEF"},
        {"header only", "MXDEF\r\n", "holds no alignment"},
        {"garbage line", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\nkey=value\r\n", "line 3: expected E,N"},
        {"truncated", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n50,0,5", "line 3: expected E,N"},
        {"text in a number", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\nE,0,50,090.00'00\",9",
         "line 3: expected a number"},
        {"decimal comma in the radius", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n50,0,50,090.00'00\",300,5\r\n",
         "line 3: expected E,N,chainage,bearing,radius, found 6 fields (a decimal comma?)"},
        {"NaN", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\nNaN,0,50,090.00'00\",300\r\n",
         "line 3: expected a number in field 1, found \"NaN\", which is not a number"},
        {"inf", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n50,inf,50,090.00'00\",300\r\n",
         "line 3: expected a number in field 2, found \"inf\", which is not a number"},
        {"1e308", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n50,0,1e308,090.00'00\",300\r\n",
         "line 3: expected a number in field 3, found \"1e308\", which is out of range"},
        {"NaN bearing", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n50,0,50,NaN.00'00\",300\r\n",
         "line 3: expected a bearing in field 4"},
        {"1e308 bearing", "MXDEF\r\n0,0,0,1e308.00'00\",9999999\r\n50,0,50,090.00'00\",300\r\n",
         "line 2: expected a bearing in field 4"},
        {"75 minutes", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n50,0,50,090.75'00\",300\r\n",
         "line 3: expected a bearing in field 4"},
        {"60 seconds", "MXDEF\r\n0,0,0,090.00'60\",9999999\r\n50,0,50,090.00'00\",300\r\n",
         "line 2: expected a bearing in field 4"},
        {"bearing cut", "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n50,0,50,090.00,300\r\n",
         "line 3: expected a bearing in field 4"},
        // The radius's sign is the arc's direction; an arc of radius 0 has none.
        {"radius 0", "MXDEF\r\n0,0,0,090.00'00\",0\r\n50,0,50,090.00'00\",9999999\r\n",
         "line 2: expected a radius in field 5 other than 0 (9999999 for a straight), found \"0\""},
        {"radius -0.000",
         "MXDEF\r\n0,0,0,090.00'00\",9999999\r\n50,0,50,090.00'00\",-0.000\r\n\r\n"
         "80,0,80,090.00'00\",9999999\r\n",
         "line 3: expected a radius in field 5 other than 0 (9999999 for a straight), found \"-0.000\""},
        {"NaN radius", "MXDEF\r\n0,0,0,090.00'00\",NaN\r\n50,0,50,090.00'00\",300\r\n",
         "line 2: expected a number in field 5, found \"NaN\", which is not a number"},
        {"-inf radius", "MXDEF\r\n0,0,0,090.00'00\",-inf\r\n50,0,50,090.00'00\",300\r\n",
         "line 2: expected a number in field 5, found \"-inf\", which is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.text) std::ofstream(path, std::ios::binary) << c.text;
        RoadGrids grids;
        HorizontalBuilder(grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(100).End();
        const Grid before = grids.gridHRZ;
        const std::string why = ImportTrd(grids.gridHRZ, path);
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_NE(why.find(c.told), std::string::npos) << why;
        EXPECT_TRUE(grids.gridHRZ == before);
    }
    RoadGrids grids;
    const std::string why = ImportTrd(grids.gridHRZ, folder.path().string());
    EXPECT_NE(why.find("is a folder"), std::string::npos) << why;
}

struct HorizontalEditor : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(control.Load(VN_ALIGNOR_LIBRARY)) << control.Error();
        roads.SetControl(control.Control());
        vn::App().strWorkFolder = folder.path().string();
        roads.Start_Form();
    }
    void TearDown() override { vn::App().strWorkFolder.clear(); }
    // Straight 100, a 10 m gap, an arc of radius 300 for 60 m, a straight of 80.
    void GapBeforeArc(double radius = 300) {
        HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90))
            .Straight(100)
            .Straight(10)
            .Arc(radius, 60)
            .Straight(80)
            .End();
    }
    // The control's point at a chainage against the grid row that starts there.
    void ExpectControlAgreesWithRow(int row) {
        double x = 0, y = 0, z = kNotWanted, b = 0;
        const double c = CellValue(roads.grids.gridHRZ, row, kHrzStartChain);
        ASSERT_TRUE(roads.QuickGetXY(c, 0, x, y, z, b)) << "row " << row;
        EXPECT_NEAR(x, CellValue(roads.grids.gridHRZ, row, kHrzEasting), 0.0015) << "row " << row;
        EXPECT_NEAR(y, CellValue(roads.grids.gridHRZ, row, kHrzNorthing), 0.0015) << "row " << row;
    }

    vn::test::TempFolder folder;
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    AlignorControl control;
    frmRoads roads{nullptr, cad};
};

TEST_F(HorizontalEditor, InsertedTransitionKeepsTangentPointsOnTheControlsAlignment) {
    for (double radius : {300.0, -300.0}) {
        roads.grids.gridHRZ.SetRows(1);
        GapBeforeArc(radius);
        roads.grids.gridHRZ.Selection().Select(2, 1);
        roads.hosts.ask = Replies({"40"});
        ASSERT_TRUE(roads.EditPlanRow(InsertTransition)) << roads.LastProblem;
        const Grid& h = roads.grids.gridHRZ;
        EXPECT_EQ(Row(h, 2, {kHrzType, kHrzOrigin, kHrzLength, kHrzRadius}),
                  "Transition|100.000|40.000|12000.000|");
        EXPECT_EQ(Row(h, 3, {kHrzStartChain}), "140.000|");
        EXPECT_EQ(Row(h, 4, {kHrzStartChain}), "200.000|");
        EXPECT_EQ(Row(h, 5, {kHrzStartChain}), "280.000|");
        // Applied and read by the control: both tangent points and the later starts agree.
        for (int row = 2; row <= 4; ++row) ExpectControlAgreesWithRow(row);
    }
}

TEST_F(HorizontalEditor, TransitionsNeedAStraightAndAnArcAndALongerLength) {
    GapBeforeArc();
    struct Case {
        int row;
        const char* reply;
        const char* message;
    } cases[] = {
        {1, "40", "Transistions can only be 'Auto Generated' between Straights & Arcs"},
        {4, "40", "Transistions can only be 'Auto Generated' between Straights & Arcs"},
        {2, "8", "Transistion Length Must be larger than Segment Gap"},
    };
    for (const Case& c : cases) {
        roads.grids.gridHRZ.Selection().Select(c.row, 1);
        roads.hosts.ask = Replies({c.reply});
        EXPECT_FALSE(roads.EditPlanRow(InsertTransition));
        EXPECT_EQ(messages.messages.back().prompt, c.message);
        EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(2, kHrzType), "Straight");
    }
}

TEST_F(HorizontalEditor, EditsMoveTheRestOfTheAlignmentAndItStillApplies) {
    struct Case {
        const char* name;
        int row;
        frmRoads::RowEdit edit;
        const char* reply;
        double lastStart; // the End row's start chainage after the edit
    } cases[] = {
        {"chainage of row 1", 1, EditChainage, "1000", 1250},
        {"chainage of row 3", 3, EditChainage, "115", 255},
        {"length of row 1", 1, EditLength, "120", 270},
        {"bearing of row 1", 1, EditBearing, "045.00'00\"", 250},
    };
    for (const Case& c : cases) {
        roads.grids.gridHRZ.SetRows(1);
        GapBeforeArc();
        roads.grids.gridHRZ.Selection().Select(c.row, 1);
        roads.hosts.ask = Replies({c.reply});
        ASSERT_TRUE(roads.EditPlanRow(c.edit)) << c.name << ": " << roads.LastProblem;
        EXPECT_DOUBLE_EQ(CellValue(roads.grids.gridHRZ, 5, kHrzStartChain), c.lastStart) << c.name;
        for (int row = 2; row <= 4; ++row) ExpectControlAgreesWithRow(row);
    }
    EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(2, kHrzStartBrg),
              "045.00'00\""); // later elements turned with it
    EXPECT_NEAR(CellValue(roads.grids.gridHRZ, 2, kHrzNorthing), 2000 + 100 * std::sqrt(0.5), 0.0015);
}

// A number typed in reply is read whole: a decimal comma or a unit is refused
// naming the prompt, and the alignment stays as it was.
TEST_F(HorizontalEditor, ANumberReplyThatIsNotWhollyANumberIsRefused) {
    GapBeforeArc();
    const Grid before = roads.grids.gridHRZ;
    struct Case {
        int row;
        frmRoads::RowEdit edit;
        const char* reply;
        const char* message;
    } cases[] = {
        {1, EditLength, "120,5", "New Segment Length: \"120,5\" is not a number"},
        {3, EditChainage, "115m", "New Start Chainage for Element 3: \"115m\" is not a number"},
        {2, InsertTransition, "40,5", "Transistion Length To Insert: \"40,5\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        roads.grids.gridHRZ.Selection().Select(c.row, 1);
        roads.hosts.ask = Replies({c.reply});
        EXPECT_THROW(roads.EditPlanRow(c.edit), vn::CommandRefused);
        EXPECT_EQ(messages.messages.back().prompt, c.message);
        for (int row = 1; row < before.Rows(); ++row)
            for (int col = 0; col < before.Cols(); ++col)
                EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(row, col), before.TextMatrix(row, col));
    }
    // The checks' comma fields likewise.
    roads.hosts.ask = Replies({"50,2m"});
    EXPECT_THROW(ChnOffCheck(roads, roads.hosts.ask), vn::CommandRefused);
    EXPECT_EQ(messages.messages.back().prompt, "Enter Chainage,Offset: \"2m\" is not a number");
    roads.hosts.ask = Replies({"1050m,2000"});
    EXPECT_THROW(ENCheck(roads, roads.hosts.ask), vn::CommandRefused);
    EXPECT_EQ(messages.messages.back().prompt, "Enter E,N: \"1050m\" is not a number");
}

TEST_F(HorizontalEditor, CalcNextStartAppendsTheEndRowOrRefusesAnIncompleteRow) {
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(100).Arc(300, 50);
    roads.grids.gridHRZ.Selection().Select(2, 1);
    ASSERT_TRUE(roads.btnCalcNextStart_Click()) << roads.LastProblem;
    ASSERT_EQ(roads.grids.gridHRZ.Rows(), 4);
    EXPECT_EQ(Row(roads.grids.gridHRZ, 3, {kHrzSeg, kHrzType, kHrzStartChain}), "3|End|150.000|");
    ExpectControlAgreesWithRow(3);

    roads.grids.gridHRZ.SetTextMatrix(2, kHrzRadius, "");
    EXPECT_FALSE(roads.btnCalcNextStart_Click());
    EXPECT_EQ(messages.messages.back().prompt, "Line Incomplete");
    EXPECT_EQ(roads.grids.gridHRZ.Rows(), 4);
}

TEST_F(HorizontalEditor, ChecksShowWhatTheControlAnswersAndFlagAMillimetre) {
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(100).End();
    ASSERT_TRUE(roads.ReloadDisplay());
    roads.hosts.ask = Replies({"50,2"});
    EXPECT_EQ(ChnOffCheck(roads, roads.hosts.ask),
              "Chn:off:\t50,2\nX,Y:\t1050.000,1998.000\nZ:\t100.000\nBrg:\t090.00'00\"");
    // A point planted a millimetre off the line and off its chainage.
    roads.hosts.ask = Replies({"1050.001,2000.001"});
    EXPECT_EQ(ENCheck(roads, roads.hosts.ask), "E,N:\t1050.001,2000.001\nChain:\t50.001\nOffset:\t-0.001");
    roads.hosts.ask = Replies({"2000,0"}); // off the alignment: zeros
    EXPECT_EQ(ChnOffCheck(roads, roads.hosts.ask),
              "Chn:off:\t2000,0\nX,Y:\t0.000,0.000\nZ:\t0.000\nBrg:\t000.00'00\"");
    roads.hosts.ask = Replies({});
    EXPECT_EQ(ENCheck(roads, roads.hosts.ask), "");
}

TEST_F(HorizontalEditor, APickedStringMustBeAPolyline) {
    EXPECT_FALSE(roads.GenerateHRZGeomtry("1F"));
    EXPECT_EQ(messages.messages.back().prompt, "Incorrect Type");
    EXPECT_EQ(roads.RoadName, "MANUAL");
}

} // namespace
} // namespace vn::roads
