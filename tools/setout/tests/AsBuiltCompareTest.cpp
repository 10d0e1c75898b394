// The as-built comparison: matching by id, by nearest point and against the
// design drawing's linework; the differences, flags and the table's outputs.
#include "tools/setout/AsBuiltCompare.h"
#include "SetoutFixture.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "testsupport/FileSizeLimit.h"
#include "tools/setout/SetoutCommands.h"
#include "tools/setout/frmAsBuilt.h"

using namespace vn::setout;
using Match = CompareOptions::Match;

namespace {

// A raw-grid copy: kind, id ("5"), code ("4") and coordinates ("373839").
struct RawRow {
    const char* kind;
    const char* id;
    const char* code;
    const char* xyz;
};
vn::grid::Grid RawCopy(const std::vector<RawRow>& rows) {
    vn::grid::Grid g(1, 4, 1, 0);
    const char* keys[] = {"0", "5", "4", "373839"};
    for (int c = 0; c < 4; ++c) g.Columns().SetKey(c, keys[c]);
    for (const RawRow& r : rows) {
        const int row = g.Rows();
        g.SetRows(row + 1);
        g.SetTextMatrix(row, 0, r.kind);
        g.SetTextMatrix(row, 1, r.id);
        g.SetTextMatrix(row, 2, r.code);
        g.SetTextMatrix(row, 3, r.xyz);
    }
    return g;
}

vn::grid::Grid Compared(const vn::grid::Grid& asBuilt, const vn::grid::Grid& design,
                        const CompareOptions& o) {
    vn::grid::Grid table;
    SetUpCompareTable(table);
    doCompare(table, SurveyPoints(asBuilt), SurveyPoints(design), o);
    FormatCompareResults(table, o, nullptr);
    return table;
}

std::string Row(const vn::grid::Grid& t, int row) {
    return t.ClipRange(row, 0, row, kCompareColumns - 1);
}

const vn::grid::Grid kDesign = RawCopy({{"SETUP", "1000", "STN", "0,0,0"},
                                        {"", "1001", "PEG", "100,100,10"},
                                        {"", "1002", "PEG", "200,100,10"},
                                        {"", "1003", "K#1", "300,100,10"}});

} // namespace

TEST(AsBuiltCompareTest, ErrorsOfPlantedOffsetsAreThePlantedOffsets) {
    // As-built ids 1..3 against design 1001..1003 (offset 1000), each moved by a known amount.
    const vn::grid::Grid asBuilt = RawCopy({{"SETUP", "9", "STN", "0,0,0"},
                                            {"", "1", "PEG", "100.012,99.995,10.020"},
                                            {"", "2", "PEG", "200.003,100.004,9.990"},
                                            {"", "3", "K#1", "299.950,100.000,10.000"},
                                            {"", "4", "X", "500,500,0"}});
    CompareOptions o;
    o.match = Match::ById;
    o.offset = 1000;
    o.redTol = 0.02;
    const vn::grid::Grid t = Compared(asBuilt, kDesign, o);
    ASSERT_EQ(t.Rows(), kCompareHeaderRows + 3); // point 4 unmatched and not shown; station not a point
    EXPECT_EQ(Row(t, 2),
              "1\tPEG\t100.012\t99.995\t10.020\t1001\tPEG\t100\t100\t10\t0.012\t-0.005\t0.020\t0.013\t0.024");
    EXPECT_EQ(Row(t, 3),
              "2\tPEG\t200.003\t100.004\t9.990\t1002\tPEG\t200\t100\t10\t0.003\t0.004\t-0.010\t0.005\t0.011");
    EXPECT_EQ(
        Row(t, 4),
        "3\tK#1\t299.950\t100.000\t10.000\t1003\tK#1\t300\t100\t10\t-0.050\t0.000\t0.000\t0.050\t0.050");
    EXPECT_FALSE(IsFlagged(t, 2)); // 0.013 in plan
    EXPECT_FALSE(IsFlagged(t, 3));
    EXPECT_TRUE(IsFlagged(t, 4));
    o.tol3D = true; // 0.024 in space
    EXPECT_TRUE(IsFlagged(Compared(asBuilt, kDesign, o), 2));
}

// An erased shot (its point id in italics), as-built or design, is compared
// with nothing and flags nothing: the erased as-built point 2 is not in the
// table, and the design's erased 1003 matches no as-built point.
TEST(AsBuiltCompareTest, ErasedShotsAreLeftOutOnBothSides) {
    vn::grid::Grid asBuilt = RawCopy({{"", "1", "PEG", "100.012,99.995,10.020"},
                                      {"", "2", "PEG", "205,100,10"},
                                      {"", "3", "K#1", "300,100,10"}});
    vn::grid::Grid design = kDesign;
    asBuilt.SetCell(vn::grid::CellSetting::FontItalic, 2, 1, 2, 1, vn::grid::GridValue(true));
    design.SetCell(vn::grid::CellSetting::FontItalic, 4, 1, 4, 1, vn::grid::GridValue(true));
    CompareOptions o;
    o.match = Match::ById;
    o.offset = 1000;
    o.redTol = 0.02;
    const vn::grid::Grid t = Compared(asBuilt, design, o);
    ASSERT_EQ(t.Rows(), kCompareHeaderRows + 1) << "the erased points took part";
    EXPECT_EQ(t.TextMatrix(2, 0), "1");
    EXPECT_EQ(CoordinatedRows(design).size(), 3u); // the station, 1001 and 1002
}

// A shot without a level (empty, or the survey's mark -999) on either side
// has no level difference: no dZ or d3D is written, and it is judged in plan
// even against a 3D tolerance, never "out of tolerance" by 1009 m of level.
TEST(AsBuiltCompareTest, AShotWithoutALevelIsComparedInPlan) {
    const vn::grid::Grid asBuilt = RawCopy({{"", "1001", "PEG", "100.005,100,-999.000"},
                                            {"", "1002", "PEG", "200.005,100,"},
                                            {"", "1003", "K#1", "300.005,100,10.010"}});
    const vn::grid::Grid design = RawCopy({{"", "1001", "PEG", "100,100,10"},
                                           {"", "1002", "PEG", "200,100,10"},
                                           {"", "1003", "K#1", "300,100,-999.000"}});
    CompareOptions o;
    o.match = Match::ById;
    o.redTol = 0.02;
    o.tol3D = true;
    const vn::grid::Grid t = Compared(asBuilt, design, o);
    ASSERT_EQ(t.Rows(), kCompareHeaderRows + 3);
    const char* rows[] = {"1001\tPEG\t100.005\t100\t\t1001\tPEG\t100\t100\t10\t0.005\t0.000\t\t0.005\t",
                          "1002\tPEG\t200.005\t100\t\t1002\tPEG\t200\t100\t10\t0.005\t0.000\t\t0.005\t",
                          "1003\tK#1\t300.005\t100\t10.010\t1003\tK#1\t300\t100\t\t0.005\t0.000\t\t0.005\t"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(t, kCompareHeaderRows + i), rows[i]);
        EXPECT_FALSE(IsFlagged(t, kCompareHeaderRows + i)) << rows[i];
    }
}

// The tolerance a row is judged by: its length in space where both sides have
// a level and a 3D tolerance is asked for, else its length in plan. A shot
// without a level is judged in plan under a 3D tolerance too: 0.030 m off in
// plan is out of a 0.02 tolerance whatever its level.
TEST(AsBuiltCompareTest, EachRowIsJudgedInSpaceOnlyWhereBothSidesHaveALevel) {
    const vn::grid::Grid design = RawCopy({{"", "1", "P", "100,100,10"}});
    struct Case {
        const char* asBuilt;
        bool tol3D;
        const char* row;
        bool flagged;
    } cases[] = {
        {"100.030,100,-999.000", true, "1\tP\t100.030\t100\t\t1\tP\t100\t100\t10\t0.030\t0.000\t\t0.030\t",
         true},
        {"100.030,100,", true, "1\tP\t100.030\t100\t\t1\tP\t100\t100\t10\t0.030\t0.000\t\t0.030\t", true},
        {"100.010,100,", true, "1\tP\t100.010\t100\t\t1\tP\t100\t100\t10\t0.010\t0.000\t\t0.010\t", false},
        {"100.010,100,10.030", true,
         "1\tP\t100.010\t100\t10.030\t1\tP\t100\t100\t10\t0.010\t0.000\t0.030\t0.010\t0.032", true},
        {"100.010,100,10.030", false,
         "1\tP\t100.010\t100\t10.030\t1\tP\t100\t100\t10\t0.010\t0.000\t0.030\t0.010\t0.032", false},
    };
    for (const Case& c : cases) {
        CompareOptions o;
        o.redTol = 0.02;
        o.tol3D = c.tol3D;
        const vn::grid::Grid t = Compared(RawCopy({{"", "1", "P", c.asBuilt}}), design, o);
        ASSERT_EQ(t.Rows(), kCompareHeaderRows + 1) << c.asBuilt;
        EXPECT_EQ(Row(t, kCompareHeaderRows), c.row) << c.asBuilt << (c.tol3D ? " 3D" : " 2D");
        EXPECT_EQ(IsFlagged(t, kCompareHeaderRows), c.flagged) << c.asBuilt << (c.tol3D ? " 3D" : " 2D");
    }
}

// Against the design drawing, a line at the survey's mark -999 has no level:
// the shot 0.030 m beside it is judged in plan (within 0.05), with no level
// difference of 1009 m.
TEST(AsBuiltCompareTest, ADrawingLineWithoutALevelIsComparedInPlan) {
    cadengine::Document drawing;
    auto line = std::make_unique<cadengine::LineEntity>();
    line->start = {90, 100, -999}, line->end = {110, 100, -999};
    drawing.Add(std::move(line));
    CompareOptions o;
    o.match = Match::ByCAD;
    o.closest = 1;
    o.redTol = 0.05;
    o.tol3D = true;
    vn::grid::Grid t;
    SetUpCompareTable(t);
    doCADCompare(t, CoordinatedRows(RawCopy({{"", "7", "K", "100,100.030,10"}})), &drawing, o);
    FormatCompareResults(t, o, nullptr);
    ASSERT_EQ(t.Rows(), kCompareHeaderRows + 1);
    EXPECT_EQ(Row(t, kCompareHeaderRows),
              "7\tK\t100\t100.030\t10\t-1\tCAD\t100.000\t100.000\t\t0.000\t0.030\t\t0.030\t");
    EXPECT_FALSE(IsFlagged(t, kCompareHeaderRows));
}

// Two design rows of one id (a peg set out twice): the as-built point is
// compared with the first, by the table and by the single look-up alike.
TEST(AsBuiltCompareTest, AnIdHeldTwiceInTheDesignMatchesItsFirstRow) {
    const vn::grid::Grid design = RawCopy({{"", "1002", "PEG", "200,100,10"},
                                           {"", "1001", "PEG", "100,100,10"},
                                           {"", "1002", "OLD", "250,150,12"}});
    const vn::grid::Grid asBuilt = RawCopy({{"", "2", "PEG", "200.010,100,10"}});
    CompareOptions o;
    o.match = Match::ById;
    o.offset = 1000;
    const vn::grid::Grid t = Compared(asBuilt, design, o);
    ASSERT_EQ(t.Rows(), kCompareHeaderRows + 1);
    EXPECT_EQ(Row(t, 2),
              "2\tPEG\t200.010\t100\t10\t1002\tPEG\t200\t100\t10\t0.010\t0.000\t0.000\t0.010\t0.010");
    EXPECT_EQ(FindDesignRecord(SurveyPoints(asBuilt)[0], SurveyPoints(design), -1, 1000), 0);
}

TEST(AsBuiltCompareTest, FindDesignRecordByIdByClosestAndTheirEdges) {
    const std::vector<SurveyPoint> design = SurveyPoints(
        RawCopy({{"", "1005", "A", "10,0,0"}, {"", "1006", "B", "0,10,0"}, {"", "7", "C", "abc"}}));
    auto point = [](const char* id, double e, double n) {
        SurveyPoint p;
        p.id = id, p.e = e, p.n = n;
        return p;
    };
    struct Case {
        SurveyPoint p;
        double d;
        int offset;
        int expected;
    };
    const Case cases[] = {
        {point("5", 0, 0), -1, 1000, 0},   // by id with offset 1000: 5 matches 1005
        {point("5", 0, 0), 0, 1000, 0},    // a distance of 0 matches by id too
        {point("5.4", 0, 0), -1, 1000, 0}, // ids are rounded
        {point("9", 0, 0), -1, 1000, -1},  // no such id
        {point("x", 0, 0), -1, 7, 2},      // not a number reads 0: 7 - 7 = 0
        {point("1", 10, 10), 20, 0, 0},    // equally near (10 m): the upper design row
        {point("1", 1, 9), 20, 0, 1},      {point("1", 0, 0), 10, 0, 2}, // "abc" reads 0,0,0 and lies at 0 m
        {point("1", 50, 50), 10, 0, -1},                                 // nothing closer than d
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindDesignRecord(c.p, design, c.d, c.offset), c.expected) << c.p.id << " d " << c.d;
}

TEST(AsBuiltCompareTest, ToleranceBoundaryAndTheOutOfToleranceFilter) {
    const vn::grid::Grid design = RawCopy({{"", "1", "P", "0,0,0"}, {"", "2", "P", "10,0,0"}});
    const vn::grid::Grid asBuilt =
        RawCopy({{"", "1", "P", "0.020,0,0"}, {"", "2", "P", "10.021,0,0"}, {"", "3", "P", "99,99,0"}});
    CompareOptions o;
    o.redTol = 0.02;
    o.showUnMated = true;
    vn::grid::Grid t = Compared(asBuilt, design, o);
    ASSERT_EQ(t.Rows(), 5);
    EXPECT_FALSE(IsFlagged(t, 2)); // exactly on the tolerance
    EXPECT_TRUE(IsFlagged(t, 3));  // 0.001 above it
    EXPECT_EQ(Row(t, 4), "3\tP\t99\t99\t0\t\t\t\t\t\t\t\t\t\t");
    o.ootOnly = true; // the unmatched row goes too, though un-matched points are asked for
    t = Compared(asBuilt, design, o);
    ASSERT_EQ(t.Rows(), 3);
    EXPECT_EQ(t.TextMatrix(2, CmpId), "2");
}

TEST(AsBuiltCompareTest, DrawingMatchSnapsToLineworkAndPrefersTheFootOnATie) {
    cadengine::Document drawing;
    auto addLine = [&](cadengine::Point3 a, cadengine::Point3 b) {
        auto line = std::make_unique<cadengine::LineEntity>();
        line->start = a, line->end = b;
        drawing.Add(std::move(line));
    };
    addLine({0, 0, 0}, {10, 0, 0});
    addLine({5, -5, 0}, {5, 5, 0}); // crosses the first at (5, 0)
    const vn::grid::Grid asBuilt = RawCopy({{"", "1", "K", "2,0.3,0"},
                                            {"", "2", "K", "5.1,0.05,0"},
                                            {"", "3", "K", "50,50,0"},
                                            {"SETUP", "S", "STN", "9,0.2,0"}});
    CompareOptions o;
    o.match = Match::ByCAD;
    o.closest = 1;
    vn::grid::Grid t;
    SetUpCompareTable(t);
    doCADCompare(t, CoordinatedRows(asBuilt), &drawing, o);
    ASSERT_EQ(t.Rows(), 5); // the station is searched too; point 3 finds nothing
    EXPECT_EQ(t.TextMatrix(2, CmpDesignId), "-1");
    EXPECT_EQ(t.TextMatrix(2, CmpDesignCode), "CAD");
    EXPECT_EQ(t.ClipRange(2, CmpDesignX, 2, CmpDesignZ), "2.000\t0.000\t0.000"); // foot on the line
    // The foot on the nearer line beats the crossing and the other line's foot.
    EXPECT_EQ(t.ClipRange(3, CmpDesignX, 3, CmpDesignY), "5.100\t0.000");
    EXPECT_EQ(t.TextMatrix(4, CmpId), "S");
    // A point on the perpendicular foot and the crossing alike: the foot (same place) is used.
    const vn::grid::Grid onCross = RawCopy({{"", "9", "K", "5,0,0"}});
    EXPECT_EQ((*FindClosestEnt(drawing, SurveyPoints(onCross)[0], 1))[0], 5);
}

class AsBuiltOutputsTest : public vn::test::SetoutFixture {
protected:
    void SetUp() override {
        SetoutFixture::SetUp();
        SetUpCompareTable(window.gridCompare);
        const vn::grid::Grid asBuilt = RawCopy(
            {{"", "101", "K#1", "1.010,2.000,3.000"}, {"", "102", "P", "5,5,5"}, {"", "103", "P", "7,7,7"}});
        doCompare(window.gridCompare, SurveyPoints(asBuilt), SurveyPoints(asBuilt), window.options);
        window.gridCompare.SetTextMatrix(2, CmpDesignX, "1.000");
        FormatCompareResults(window.gridCompare, window.options, nullptr);
    }
    frmAsBuilt window;
};

TEST_F(AsBuiltOutputsTest, CopyTakesSelectedRowsOrAllAndLeavesHiddenColumnsOut) {
    for (int c = CmpDesignId; c < kCompareColumns; ++c) window.hiddenColumns[c] = true;
    EXPECT_EQ(window.CopyText(), "101\tK#1\t1.010\t2.000\t3.000\r\n102\tP\t5\t5\t5\r\n103\tP\t7\t7\t7\r\n");
    window.gridCompare.Selection().SetIsSelected(2, true);
    window.gridCompare.Selection().SetIsSelected(4, true);
    EXPECT_EQ(window.CopyText(), "101\tK#1\t1.010\t2.000\t3.000\r\n103\tP\t7\t7\t7\r\n");
    // The text table: the titles and every row, visible cells padded to 10.
    EXPECT_EQ(window.TextTable().substr(0, 52), "ID        Code      X         Y         Z         \r\n");
}

TEST_F(AsBuiltOutputsTest, ErrorBoxReadsItsFixedColumnsEvenWhenHidden) {
    window.hiddenColumns[CmpDX] = true;
    const auto [text, place] = window.ErrorBox(2);
    EXPECT_EQ(text, "Pt:101K#1\r\ndE:0.010\r\ndN:0.000\r\ndZ:0.000");
    EXPECT_EQ(place, "1.010,2.000,3.000");
    EXPECT_EQ(window.ErrorBox(1).first, "");
    EXPECT_EQ((*window.CentreOf(2, 7))[0], 1.0);  // past column 4: the design point
    EXPECT_EQ((*window.CentreOf(2, 2))[0], 1.01); // else the as-built point
    EXPECT_FALSE(window.CentreOf(1, 2));
}

TEST_F(AsBuiltOutputsTest, SaveOntoAnExistingFileAnsweredNoWritesNothing) {
    const std::string path = folder.write("out/table.csv", "kept");
    shell.fileAnswers.push_back(path);
    messages.answers.push_back(vb::No);
    window.mnuSaveas_Click();
    EXPECT_EQ(messages.messages.at(0).prompt, "Warning! File Exists. OK to Overwrite?");
    EXPECT_EQ(Read(path), "kept");
    shell.fileAnswers.push_back(path);
    messages.answers.push_back(vb::Yes);
    window.mnuSaveas_Click();
    EXPECT_EQ(Read(path).substr(0, 42), "AsBuilt,AsBuilt,AsBuilt,AsBuilt,AsBuilt,De");
}

// A full disk: the table already there stays whole; the "save" word refuses the
// command, the menu item ends in its event; both tell the file and the reason.
TEST_F(AsBuiltOutputsTest, AFullDiskKeepsTheEarlierTable) {
    const std::string path = folder.write("out/table.csv", std::string(100, 'k'));
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "from the menu" : "as a word");
        messages.messages.clear();
        shell.fileAnswers.push_back(path);
        messages.answers.push_back(vb::Yes); // overwrite
        {
            vn::test::FileSizeLimit full(20);
            if (fromMenu)
                window.mnuSaveas_Click();
            else
                EXPECT_THROW(RunAsBuiltWords(window, "save"), vn::CommandRefused);
        }
        EXPECT_EQ(Read(path), std::string(100, 'k'));
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages.back().prompt,
                  "Cannot write " + path + ": " + vn::test::FileTooLargeText());
    }
}
