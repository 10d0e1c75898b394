// The row writer: which label starts which row, where each value goes, angles,
// duplicates, growth and the number entries.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/QivAngles.h"
#include "core/VnError.h"
#include "importer/ImporterAngles.h"
#include "importer/ImporterErrors.h"
#include "importer/RawGridWriter.h"
#include "testsupport/RecordingFakes.h"

namespace importer {
namespace {

using vn::grid::CellSetting;

// Each part adds with its own sign, so a negative angle is written by negating the whole result,
// as in -Degrees(0, 0, 1). Degrees(123, 45, 30) is 123 + 0.75 + 0.008333 = 123.758333 degrees,
// about 2.15999 radians.
double Degrees(double d, double m, double s) {
    return (d + m / 60 + s / 3600) * std::numbers::pi / 180;
}

// Each test gets its own log and writer, so rows, columns and warnings start afresh. The log is
// declared before the writer and so is built first and destroyed last; keep that order.
class RawGridWriterTest : public ::testing::Test {
protected:
    // Takes copies because AddDataItem writes the mapped label and the stored text back into its
    // arguments. Literals can then be passed, and the rewritten text is dropped; tests that check
    // the rewriting call AddDataItem with variables of their own.
    void Add(std::string label, std::string value) { writer.AddDataItem(label, value); }
    // A missing column gives a text of its own, so an expectation of "" passes only when the
    // column exists and its cell is empty.
    std::string Cell(int row, const char* key) const {
        int col = writer.grid().Columns().Index(key);
        return col < 0 ? "<no column>" : writer.grid().TextMatrix(row, col);
    }
    // Reads the number stored behind the cell, not its text. The column index goes on unchecked,
    // so the label must already have a column.
    double Radians(int row, const char* key) const {
        return writer.grid().Cell(CellSetting::Data, row, writer.grid().Columns().Index(key)).AsNumber();
    }
    std::string Kind(int row) const { return writer.grid().TextMatrix(row, 0); }

    vn::test::RecordingProgramLog log;
    RawGridWriter writer;
};

// All the cases go into one writer, so each label must also open a new row below the last,
// whatever kind of row that was.
TEST_F(RawGridWriterTest, RowStartingLabelsGiveTheirKindOutlineAndColumn) {
    struct Case {
        const char* label;
        const char* value;
        const char* kind;
        int level;
        bool node;
        const char* column;
        const char* written;
    };
    // The two "-1" cases show a path cut to its last part at either kind of slash. Labels 2, 62
    // and 102 all put their name under "5", so the kind in column 0 is what tells these rows
    // apart; blanks around a value are trimmed.
    const Case cases[] = {
        {"-1", "/data/jobs/site.job", "DATA", 1, true, "5", "site.job"},
        {"-1", "C:\\jobs\\site.job", "DATA", 1, true, "5", "site.job"},
        {"2", "STN1", "SETUP", 2, true, "5", "STN1"},
        {"62", "STN2", "CONTROL", 3, true, "5", "STN2"},
        {"102", "STN3", "STNINFO", 0, false, "5", "STN3"},
        {"50", "JOB7", "INFO", 0, false, "50", "JOB7"},
        {"5", " 101 ", "", 0, false, "5", "101"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + "=" + c.value);
        std::string label = c.label, value = c.value;
        writer.AddDataItem(label, value);
        ++row;
        EXPECT_EQ(writer.CurrentRow(), row);
        EXPECT_EQ(Kind(row), c.kind);
        EXPECT_EQ(writer.grid().Outline().Level(row), c.level);
        EXPECT_EQ(writer.grid().Outline().IsSubTotal(row), c.node);
        EXPECT_EQ(Cell(row, c.column), c.written);
        EXPECT_EQ(label, c.column); // the caller's variables hold what was written
        EXPECT_EQ(value, c.written);
    }
    // The file's header row keeps the full path as the data of its kind cell.
    EXPECT_EQ(writer.grid().Cell(CellSetting::Data, 1, 0).Text(), "/data/jobs/site.job");
    // Row 0 holds every column's key as its header.
    for (int c = 1; c < writer.grid().Cols(); ++c)
        EXPECT_EQ(writer.grid().TextMatrix(0, c), writer.grid().Columns().Key(c));
}

// Every label here must stay on the set-up's row. Only the exact labels are mapped: "05" keeps a
// column of its own, and if it were read as "5" it would start row 2 and fail the row check.
TEST_F(RawGridWriterTest, OtherLabelsFillTheCurrentRowUnderTheirMappedColumn) {
    Add("2", "STN1");
    struct Case {
        const char* label;
        const char* column;
    } const cases[] = {{"3", "6"},   {"17", "7"},    {"18", "8"},    {"4", "4"},   {"37", "37"},
                       {"05", "05"}, {" 91 ", "91"}, {"017", "017"}, {"-2", "-2"}, {"1002", "1002"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string label = c.label, value = "1.550";
        writer.AddDataItem(label, value);
        EXPECT_EQ(label, c.column);
        EXPECT_EQ(writer.CurrentRow(), 1);
    }
    EXPECT_EQ(Cell(1, "6"), "1.550");
    EXPECT_EQ(Cell(1, "05"), "1.550");
    // Label 17 goes to an angle column, so "1.550" is read as DDD.MMSS: 1 degree, 55 minutes and,
    // with the missing digit taken as zero, 0 seconds.
    EXPECT_EQ(Cell(1, "7"), "001.55'00\"");
    EXPECT_EQ(Cell(1, "017"), "1.550"); // written as such: no angle, no other column's label
    EXPECT_EQ(Radians(1, "017"), 0.0);
}

TEST_F(RawGridWriterTest, AnEmptyValueWritesNothingAndStartsNoRow) {
    Add("5", "100");
    // If this empty point name started a row, KERB would land on row 2 instead of beside point
    // 100.
    Add("5", "");
    Add("4", "KERB");
    EXPECT_EQ(writer.CurrentRow(), 1);
    EXPECT_EQ(Cell(1, "4"), "KERB");
    std::string point, code = "WALL";
    // With no point name AddPoint starts no row, so its code replaces KERB on the row already
    // open.
    writer.AddPoint(point, code);
    EXPECT_EQ(writer.CurrentRow(), 1);
    EXPECT_EQ(Cell(1, "4"), "WALL");
    // A value of blanks is written as an empty cell.
    Add("99", "   ");
    // The helper gives "" and not its missing-column text, so the blank value did create column
    // 99.
    EXPECT_EQ(Cell(1, "99"), "");
}

TEST_F(RawGridWriterTest, AnglesKeepDmsTextAndRadians) {
    struct Case {
        const char* value;
        const char* text;
        double radians;
    } const cases[] = {
        {"123.4530", "123.45'30\"", Degrees(123, 45, 30)},   {"90.0000", "090.00'00\"", Degrees(90, 0, 0)},
        {"45.301560", "045.30'16\"", Degrees(45, 30, 15.6)}, // seconds rounded in the text only
        {"12o30'00\"", "012.30'00\"", Degrees(12, 30, 0)},   {"KERB", "000.00'00\"", 0.0},
    };
    // Each case opens its own row with label 5, so no angle is written twice to one cell. The text
    // is compared exactly and the radians within 1e-12: 15.6 seconds shows as 16 but must still be
    // stored as 15.6. Text that is no number gives a zero angle.
    for (const char* label : {"7", "8", "21"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(label) + "=" + c.value);
            Add("5", "1");
            Add(label, c.value);
            EXPECT_EQ(Cell(writer.CurrentRow(), label), c.text);
            EXPECT_NEAR(Radians(writer.CurrentRow(), label), c.radians, 1e-12);
        }
    }
}

// Angles handed over as the writer's own text are written as AddRawData writes
// them: the text read back and written again is the text, over the seconds on
// either side of every minute of the circle, either way round, and a spread of
// the seconds between (every second of the circle was checked once).
TEST_F(RawGridWriterTest, DisplayedAnglesAreWrittenAsTheWriterWouldWriteThem) {
    constexpr int kSecondsInCircle = 360 * 3600;
    int differing = 0;
    std::string first;
    // Takes k seconds to text, reads the text back to radians and displays it again. Angles that
    // read back as zero are passed over. Differences are counted and the first text kept, so a
    // fault gives one report instead of thousands.
    auto check = [&](int k) {
        const std::string text = Qivutils::RadToDMS(k * (std::numbers::pi / 180 / 3600));
        const double radians = dConvertToRads(text, DegMinSec);
        if (radians == 0 || sDisplayAngle(radians, DegMinSec) == text) return;
        if (differing++ == 0) first = text;
    };
    // The circle has 1,296,000 seconds, so this visits 43,201 whole minutes from minus to plus one
    // turn, with the second on either side of each: 129,603 checks where rounding could carry into
    // the next minute.
    for (int minute = -kSecondsInCircle; minute <= kSecondsInCircle; minute += 60)
        for (int k = minute - 1; k <= minute + 1; ++k) check(k);
    // 37 has no factor in common with 60, so successive steps come to every value of the seconds
    // within a minute, not just a few of them.
    for (int k = -kSecondsInCircle; k <= kSecondsInCircle; k += 37) check(k);
    EXPECT_EQ(differing, 0) << "first: " << first;

    struct Case {
        double radians;
    } const cases[] = {{Degrees(359, 59, 59.7)},
                       {-Degrees(0, 0, 1)},
                       {-Degrees(0, 0, 0.2)},
                       {-2 * std::numbers::pi},
                       {Degrees(123, 45, 30)}};
    // Each case writes two rows from the same texts, one by each method, and compares them cell by
    // cell. The radians must be exactly equal, not just near. The cases include angles within half
    // a second of zero and of a full circle, where the rounded text reaches the end of the range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radians);
        std::string h = Qivutils::RadToDMS(c.radians), v = h, d = "10.000", t = "1.300";
        // The second call needs its own copies, taken before the first call can change the strings
        // it is given.
        std::string h2 = h, v2 = v, d2 = d, t2 = t;
        Add("5", "1");
        writer.AddRawData(h, v, d, t);
        Add("5", "2");
        writer.AddDisplayedRawData(h2, v2, d2, t2);
        const int row = writer.CurrentRow();
        for (const char* label : {"7", "8", "9", "6"}) {
            SCOPED_TRACE(label);
            EXPECT_EQ(Cell(row, label), Cell(row - 1, label));
            EXPECT_EQ(Radians(row, label), Radians(row - 1, label));
        }
    }
}

// A label written twice on a row normally keeps the later value and adds a warning naming that
// value and the row's point. Label 0 instead collects its texts without a warning, and so does a
// remark added through AddRemark.
TEST_F(RawGridWriterTest, DuplicatesAndCollectedText) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> items; // after a shot row "100"
        bool remarkAfter;
        const char* column;
        const char* cell;
        const char* warnings;
    };
    const Case cases[] = {
        {"second slope distance",
         {{"9", "9.990"}, {"9", "10.000"}},
         false,
         "9",
         "10.000",
         "\r\nDuplicate Data 10.000(Pt 100)"},
        {"free text, newest first", {{"0", "A"}, {"0", "B"}}, false, "0", "B A", ""},
        {"remark joined", {{"99", "one"}}, true, "99", "one,two", ""},
        {"remark twice by label",
         {{"99", "one"}, {"99", "two"}},
         false,
         "99",
         "two",
         "\r\nDuplicate Data two(Pt 100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new writer for each case, since warnings add up over a writer's life and would
        // otherwise carry into the next comparison.
        RawGridWriter fresh;
        std::string l = "5", v = "100";
        fresh.AddDataItem(l, v);
        for (auto [label, value] : c.items) {
            std::string a = label, b = value;
            fresh.AddDataItem(a, b);
        }
        if (c.remarkAfter) {
            std::string text = "two";
            fresh.AddRemark(text);
            // AddRemark hands the joined text back to the caller. The same label given to
            // AddDataItem replaces the remark instead, as the last case shows.
            EXPECT_EQ(text, "one,two");
        }
        EXPECT_EQ(fresh.grid().TextMatrix(1, fresh.grid().Columns().Index(c.column)), c.cell);
        EXPECT_EQ(fresh.Warnings(), c.warnings);
    }
}

// Label 50 starts a row without creating column "5", so the warning has no point name to look up
// and leaves it blank.
TEST_F(RawGridWriterTest, ADuplicateOnAGridWithoutAPointColumnIsStillWritten) {
    Add("50", "JOB1");
    Add("51", "01/01/2020");
    Add("51", "02/01/2020");
    EXPECT_EQ(Cell(1, "51"), "02/01/2020");
    EXPECT_EQ(writer.Warnings(), "\r\nDuplicate Data 02/01/2020(Pt )");
}

TEST_F(RawGridWriterTest, AValueWithoutALabelFailsWithTheWritersNumberAndWritesNothing) {
    Add("5", "100");
    // Taken after the point row is written, so that the later comparison shows the failed call
    // added no column.
    const int cols = writer.grid().Cols();
    std::string label = "  ", value = "101";
    try {
        writer.AddDataItem(label, value);
        FAIL() << "no failure";
    } catch (const vn::VnError& failure) {
        EXPECT_EQ(failure.number(), ErrAddDataItem);
    }
    // The error state reached through vn::Err() is not part of the fixture, so it is cleared here
    // and not left for later code to find.
    vn::Err().Clear();
    EXPECT_EQ(writer.grid().Cols(), cols);
    // This must stop the test when it fails, because back() on an empty list is undefined.
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.back().text, "AddDataItem");
}

// The first item makes room for the header and 1000 data rows, hence 1001. Row 1000 fills that
// block and row 1001 brings the next thousand.
TEST_F(RawGridWriterTest, GrowsInThousandsAndFitsWidthsOnceAtRow1000) {
    Add("5", "1");
    EXPECT_EQ(writer.grid().Rows(), 1001);
    const int pointCol = writer.grid().Columns().Index("5");
    for (int i = 2; i < 1000; ++i) Add("5", std::to_string(i));
    EXPECT_EQ(writer.grid().Columns().Width(pointCol), -1);
    Add("5", "1000");
    const int fitted = writer.grid().Columns().Width(pointCol);
    EXPECT_GT(fitted, 0);
    EXPECT_EQ(writer.grid().Rows(), 1001);
    // This longer name would need a wider column, so the unchanged width below proves that fitting
    // is not repeated after row 1000.
    Add("5", "a much longer point name than any before");
    EXPECT_EQ(writer.grid().Rows(), 2001);
    EXPECT_EQ(writer.grid().Columns().Width(pointCol), fitted);
    // Trimming drops the unused rows and leaves the header and 1001 data rows, 1002 in all.
    writer.Trim();
    EXPECT_EQ(writer.grid().Rows(), 1002);
}

TEST_F(RawGridWriterTest, RollBackRemovesRowsColumnsAndWarningsAddedSince) {
    Add("5", "1");
    Add("9", "1.0");
    const RawGridWriter::Mark mark = writer.Remember();
    // A copy of the grid, so the changes that follow do not reach it and its sizes can be compared
    // after the roll back.
    const vn::grid::Grid before = writer.grid();
    // From here each line adds one thing to undo: a duplicate warning, a new row and a new column.
    Add("9", "2.0");
    Add("5", "2");
    Add("77", "x");
    writer.RollBack(mark);
    EXPECT_EQ(writer.CurrentRow(), 1);
    EXPECT_EQ(writer.Warnings(), "");
    EXPECT_EQ(writer.grid().Cols(), before.Cols());
    EXPECT_EQ(writer.grid().Rows(), before.Rows());
    EXPECT_EQ(writer.grid().Columns().Index("77"), -1);
}

// The writer remembers the column it found for each label: a column rolled back,
// or a grid started afresh with its columns in another order, must not leave a
// value in the column that held the label before.
TEST_F(RawGridWriterTest, ALabelFindsItsColumnAgainAfterRollBackAndANewStart) {
    Add("5", "1");
    const RawGridWriter::Mark mark = writer.Remember();
    Add("77", "x");
    writer.RollBack(mark);
    // 78 can now take the place that 77 held before the roll back. A remembered position for 77
    // would then put "z" over "y".
    Add("78", "y");
    Add("77", "z");
    EXPECT_EQ(Cell(1, "78"), "y");
    EXPECT_EQ(Cell(1, "77"), "z");
    EXPECT_EQ(writer.grid().TextMatrix(0, writer.grid().Columns().Index("77")), "77");

    vn::grid::Grid loaded(1, 4, 1, 0);
    const char* keys[] = {"kind", "77", "78", "5"};
    for (int c = 0; c < 4; ++c) {
        loaded.Columns().SetKey(c, keys[c]);
        loaded.SetTextMatrix(0, c, keys[c]);
    }
    // Start takes over the loaded grid, and the next row is row 1 under its header. The labels
    // must be found by the loaded keys, 77 in column 1, 78 in 2 and 5 in 3, with no fifth column
    // added.
    writer.Start(std::move(loaded));
    Add("5", "2");
    Add("78", "b");
    Add("77", "a");
    EXPECT_EQ(writer.grid().Cols(), 4);
    EXPECT_EQ(writer.grid().TextMatrix(1, 1), "a");
    EXPECT_EQ(writer.grid().TextMatrix(1, 2), "b");
    EXPECT_EQ(writer.grid().TextMatrix(1, 3), "2");
}

TEST_F(RawGridWriterTest, AddersWriteTheirLabelsInOrder) {
    std::string station = "S1", height = "1.5", code = "", point = "P1", pcode = "(KERB)";
    writer.AddSetup(station, height, code);
    std::string h = "10.0000", v = "", d = "5.000", t = "1.300";
    // AddRawData starts no row, so these values join the set-up's row. The empty zenith angle is
    // skipped altogether, and no column "8" is created for it.
    writer.AddRawData(h, v, d, t);
    EXPECT_EQ(Kind(1), "SETUP");
    EXPECT_EQ(Cell(1, "6"), "1.300"); // target height overwrites the instrument height
    EXPECT_EQ(writer.Warnings(), "\r\nDuplicate Data 1.300(Pt S1)");
    EXPECT_EQ(writer.grid().Columns().Index("8"), -1);

    // Coordinates go in as x, y, z but the labels are not in number order: x belongs to 38, y to
    // 37 and z to 39.
    std::string x = "1", y = "2", z = "3";
    writer.AddRO(point, code);
    writer.AddCoords(x, y, z);
    EXPECT_EQ(Kind(2), "CONTROL");
    EXPECT_EQ(Cell(2, "38"), "1");
    EXPECT_EQ(Cell(2, "37"), "2");
    EXPECT_EQ(Cell(2, "39"), "3");

    std::string d1 = "0.5", d2 = "", d3 = "2";
    writer.AddStnInfo(point, pcode);
    writer.AddDims(d1, d2, d3);
    EXPECT_EQ(Kind(3), "STNINFO");
    EXPECT_EQ(Cell(3, "4"), "(KERB)");
    EXPECT_EQ(Cell(3, "91"), "0.5");
    EXPECT_EQ(writer.grid().Columns().Index("92"), -1);
    EXPECT_EQ(Cell(3, "93"), "2");

    // Marks the current row, the third, by setting italics on every cell including the kind in
    // column 0. The row above must keep its plain font.
    writer.MarkRowDeleted();
    for (int c = 0; c < writer.grid().Cols(); ++c)
        EXPECT_TRUE(writer.grid().Cell(CellSetting::FontItalic, 3, c).AsBoolean()) << c;
    EXPECT_FALSE(writer.grid().Cell(CellSetting::FontItalic, 2, 0).AsBoolean());
}

TEST_F(RawGridWriterTest, NumberEntriesWriteThreeDecimalsAndDmsText) {
    std::string station = "S1", point = "P7", code = "(KERB)(2)";
    double height = 1.5, e = 1000.1234, n = 2000, z = -3.4567;
    writer.vn4AddRAWSETUPentry(station, height);
    EXPECT_EQ(Cell(1, "6"), "1.500");
    double ha = Degrees(123, 45, 30), va = Degrees(90, 10, 20), sd = 25.34, th = 1.3;
    writer.vn4AddRAWentry(point, ha, va, sd, code, th);
    // The number entry strips the brackets and writes the result back to the caller, so
    // "(KERB)(2)" becomes "KERB2". AddStnInfo, by contrast, keeps "(KERB)" as given.
    EXPECT_EQ(code, "KERB2");
    EXPECT_EQ(Cell(2, "5"), "P7");
    EXPECT_EQ(Cell(2, "4"), "KERB2");
    EXPECT_EQ(Cell(2, "7"), "123.45'30\"");
    EXPECT_EQ(Cell(2, "8"), "090.10'20\"");
    EXPECT_EQ(Cell(2, "9"), "25.340");
    EXPECT_EQ(Cell(2, "6"), "1.300");
    writer.vn4AddRAWSTNSHOTentry(point, ha, va, sd, th);
    EXPECT_EQ(Kind(3), "CONTROL");
    std::string xyzPoint = "P8", xyzCode = "";
    writer.vn4AddXYZentry(xyzPoint, e, n, z, xyzCode);
    EXPECT_EQ(Cell(4, "38"), "1000.123");
    EXPECT_EQ(Cell(4, "37"), "2000.000");
    EXPECT_EQ(Cell(4, "39"), "-3.457");
    writer.vn4AddSTNentry(station, e, n, z);
    EXPECT_EQ(Kind(5), "SETUP");
    // Column 6 exists from the earlier rows, but this entry takes no instrument height, so its
    // cell stays empty.
    EXPECT_EQ(Cell(5, "6"), "");
    EXPECT_EQ(Cell(5, "38"), "1000.123");
}

TEST(ImporterAngles, ConvertAndDisplayByAngleType) {
    // The decimal conversion uses pi as 3.141592654, which puts 45 degrees about 1e-10 above pi /
    // 4. The exact comparison below would fail if the constant were replaced by the precise one.
    EXPECT_DOUBLE_EQ(dConvertToRads("45", DecDeg), 45 * 3.141592654 / 180);
    EXPECT_NEAR(dConvertToRads("45", DecDeg), 0.7853981635, 1e-10);
    EXPECT_NE(dConvertToRads("45", DecDeg), std::numbers::pi / 4); // the legacy pi, on purpose
    EXPECT_EQ(dConvertToRads("45", grad), 0);
    EXPECT_EQ(dConvertToRads("45", Rads), 0);
    // The sign covers the minutes too: -10.3000 is -10.5 degrees, not -10 plus 30 minutes.
    EXPECT_NEAR(dConvertToRads("-10.3000", DegMinSec), -Degrees(10, 30, 0), 1e-12);
    // 59.6 seconds rounds to 60 and must carry into the minutes instead of showing as 60. In the
    // next case the carry runs through to 360 degrees, which is shown as zero.
    EXPECT_EQ(sDisplayAngle(Degrees(10, 0, 59.6), DegMinSec), "010.01'00\"");
    EXPECT_EQ(sDisplayAngle(Degrees(359, 59, 59.7), DegMinSec), "000.00'00\"");
    EXPECT_EQ(sDisplayAngle(1.0, DecDeg), "");
}

} // namespace
} // namespace importer
