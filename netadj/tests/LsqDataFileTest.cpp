/*
 * Checks how text files with fixed columns are split into records and numbers. Most tests write
 * exact bytes to a temporary file, open it and step through it with Next, whose result says what
 * kind of line was read; text, name, fields and line number then belong to that record until the
 * next step. A quoted header line sets the columns for the data lines after it, and its keywords
 * decide which role each column plays. The last test feeds a reader from a log of records and
 * holds it against one that parses the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "netadj/LsqDataFile.h"
#include "netadj/LsqText.h"

namespace Netadj {
namespace {

struct NumberCase {
    const char* field;
    FieldState state;
    double value;
};

TEST(LsqFieldNumber, ReadsFixedColumnNumbers) {
    // A comma counts as a decimal mark once, and a second one ends the number: "1,234,5" gives
    // 1.234. Text after a blank is ignored, but a letter directly after the digits makes the field
    // invalid. An asterisk means missing only as the first character; after a blank it is invalid.
    const NumberCase cases[] = {
        {"12,345", FieldState::Present, 12.345},  {"1,234,5", FieldState::Present, 1.234},
        {"   -3.5  ", FieldState::Present, -3.5}, {"+2", FieldState::Present, 2},
        {"12 junk", FieldState::Present, 12},     {"*", FieldState::Missing, kMissing},
        {"*12", FieldState::Missing, kMissing},   {"     ", FieldState::Missing, kMissing},
        {"", FieldState::Missing, kMissing},      {" *", FieldState::Invalid, kMissing},
        {"12a", FieldState::Invalid, kMissing},   {"abc", FieldState::Invalid, kMissing},
        {" - ", FieldState::Invalid, kMissing},
    };
    for (const NumberCase& c : cases) {
        FieldNumber n = ReadFieldNumber(c.field);
        EXPECT_EQ(n.state, c.state) << '"' << c.field << '"';
        // Missing and invalid fields both carry kMissing, so the state is needed to tell them
        // apart.
        EXPECT_DOUBLE_EQ(n.value, c.value) << '"' << c.field << '"';
    }
}

// The file is named after the running test, so different tests don't share one. A second Write in
// the same test replaces the contents under the same path.
class LsqDataFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& content) {
        path_ = std::filesystem::temp_directory_path() /
                ("lsqdata_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
        // Binary mode keeps CR, LF and the DOS letters exactly as the test spells them.
        std::ofstream(path_, std::ios::binary) << content;
        return path_.string();
    }
    // Runs after the test body has ended, when the readers declared there are already destroyed
    // and no longer hold the file.
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_;
};

TEST_F(LsqDataFileTest, ClassifiesRecordsAndCutsFieldsAtHeaderCommas) {
    // Tabs expand to the next multiple of 8; comments are cut; any line end is accepted.
    LsqDataFile file;
    ASSERT_TRUE(file.Open(Write("Title one\r\n/* comment\n 8 skipped\r"
                                "&_Decimals E,N: 3\r\n"
                                "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type  '\n"
                                // columns 0-9, 11-22, 24-35: a comma inside a field is a decimal mark
                                " 12        6000,5         0500.25 /* tail\n"
                                "ab\tX\n"
                                " 7\n")));
    EXPECT_EQ(file.Next(), RecordKind::Title);
    EXPECT_EQ(file.Text(), "Title one ");
    EXPECT_EQ(file.Next(), RecordKind::Setting);
    EXPECT_EQ(file.Text(), "Decimals E,N: 3 ");
    ASSERT_EQ(file.Next(), RecordKind::Data);
    EXPECT_EQ(file.Name(), "12");
    // The header keywords decide the role, not the order of the columns: N stands before E in this
    // file, yet N is Second and E is First.
    EXPECT_DOUBLE_EQ(file.Number(Role::Second).value, 6000.5);
    EXPECT_DOUBLE_EQ(file.Number(Role::First).value, 500.25);
    EXPECT_EQ(file.Number(Role::Level).state, FieldState::Missing);   // padded short line
    EXPECT_EQ(file.Number(Role::Heights).state, FieldState::Missing); // no column
    ASSERT_EQ(file.Next(), RecordKind::Data);
    EXPECT_EQ(file.Text().substr(0, 9), "ab      X"); // tab at column 2 (0-based): 6 spaces
    ASSERT_EQ(file.Next(), RecordKind::Data);
    EXPECT_EQ(file.LineNumber(), 8);
    EXPECT_EQ(file.Next(), RecordKind::End);
}

TEST_F(LsqDataFileTest, ExpandsTabsToMultiplesOfEight) {
    struct TabCase {
        const char* line;
        size_t spaces;
    };
    for (TabCase c : {TabCase{"abc\tX", 5}, TabCase{"abcdefgh\tX", 8}, TabCase{"\tX", 8}}) {
        LsqDataFile file;
        ASSERT_TRUE(file.Open(Write(c.line)));
        ASSERT_EQ(file.Next(), RecordKind::Title);
        std::string text = file.Text();
        size_t x = text.find('X');
        size_t start = std::string(c.line).find('\t');
        // X directly follows the tab, so the distance between them is the number of spaces put in.
        // A tab already at a multiple of 8 moves on by a full 8: from column 8 to 16.
        EXPECT_EQ(x - start, c.spaces) << c.line;
    }
}

TEST_F(LsqDataFileTest, ConvertsDosDanishLetters) {
    LsqDataFile file;
    ASSERT_TRUE(file.Open(Write("M\x8f"
                                "LEDATA \x86\x91\x92\x9b\x9d")));
    ASSERT_EQ(file.Next(), RecordKind::Title);
    // Each DOS byte becomes one ISO 8859-1 byte, so converting a line doesn't shift its columns.
    EXPECT_EQ(file.Text(), "M\xc5LEDATA \xe5\xe6\xc6\xf8\xd8 ");
}

TEST_F(LsqDataFileTest, RejectsHeaderWithoutClosingQuoteAndOverlongLines) {
    LsqDataFile file;
    ASSERT_TRUE(file.Open(Write("' PKT.NR  , N \n")));
    EXPECT_EQ(file.Next(), RecordKind::BadHeader);
    // The same reader is opened again after an error and starts afresh, with line numbers from 1.
    ASSERT_TRUE(file.Open(Write("Title\n" + std::string(256, 'x') + "\n")));
    EXPECT_EQ(file.Next(), RecordKind::Title);
    EXPECT_EQ(file.Next(), RecordKind::TooLong);
    EXPECT_EQ(file.LineNumber(), 2);
    // 255 characters without the line end are the longest line accepted; 256 are too many.
    ASSERT_TRUE(file.Open(Write(std::string(255, 'x') + "\n")));
    EXPECT_EQ(file.Next(), RecordKind::Title);
}

TEST_F(LsqDataFileTest, HeaderKeywordsPickTheirColumns) {
    LsqDataFile file;
    ASSERT_TRUE(file.Open(
        Write("'Art , Pkt.Nr. ,  Kode ,Retning ,  Zdist ,Skr\x86 afst, Sh. , Anm\x91rkning          '\n"
              "SATS1 17                 100.0000 099.5000 0123.4560 1.500\n")));
    ASSERT_EQ(file.Next(), RecordKind::Data);
    EXPECT_EQ(file.Name(), "17");
    // The roles are shared between kinds of table. First and Second, which hold easting and
    // northing in a plan table, are here the direction and the zenith distance, while Level takes
    // the slope distance and Heights the Sh. column.
    EXPECT_DOUBLE_EQ(file.Number(Role::First).value, 100.0);
    EXPECT_DOUBLE_EQ(file.Number(Role::Second).value, 99.5);
    EXPECT_DOUBLE_EQ(file.Number(Role::Level).value, 123.456);
    EXPECT_DOUBLE_EQ(file.Number(Role::Heights).value, 1.5);
    EXPECT_EQ(file.Field(Role::Kind).substr(0, 5), "SATS1");
}

// A log made while a file is read gives the later readers the same records: kinds,
// texts, lines and fields, across a change of column header, a bad header, converted
// letters and tabs, comments, an over-long line and a last line without its end.
TEST_F(LsqDataFileTest, LoggedRecordsReadAsTheFile) {
    const std::string path = Write("Title\r\n&_Decimals E,N: 3\r\n"
                                   "' PKT.NR  ,   N meter  ,   E meter  '\r\n"
                                   " 12        6000,5         0500.25\r\n"
                                   "/* comment\r\n"
                                   "'Art , Pkt.Nr. ,  Kode ,Retning ,  Zdist ,Skr\x86 afst, Sh. '\r\n"
                                   "SATS1 17                 100.0000 099.5000 0123.4560 1.500\r\n"
                                   "&_SE Horizontal Angle (secs): 3.0\r\n"
                                   "' unclosed\r\n"
                                   "OPST  4\t\r\n"
                                   "SATS1                    001.0000\r\n"
                                   "SATS1 B\x9b  /* a comment after a converted letter\r\n" +
                                   std::string(300, 'x') + "\r\n&_Decimals E,N: 2");
    LsqDataFile parsed, logged;
    ASSERT_TRUE(parsed.Open(path));
    auto log = std::make_shared<RecordLog>();
    ASSERT_TRUE(logged.Open(path));
    logged.RecordInto(log);
    // The log is filled as the records are read, so this reader has to run to the end before
    // another one can replay the whole file.
    while (logged.Next() != RecordKind::End) {
    }
    LsqDataFile replayed;
    replayed.Use(std::shared_ptr<const RecordLog>(log));
    int records = 0;
    for (;;) {
        const RecordKind kind = parsed.Next();
        // Both readers advance together, and a different kind stops the test at once, since
        // everything after it would be compared out of step.
        ASSERT_EQ(replayed.Next(), kind) << "record " << records;
        if (kind == RecordKind::End) break;
        ++records;
        EXPECT_EQ(replayed.Text(), parsed.Text());
        EXPECT_EQ(replayed.LineNumber(), parsed.LineNumber());
        EXPECT_EQ(replayed.HeaderSeen(), parsed.HeaderSeen());
        if (kind != RecordKind::Data) continue;
        // Goes through all roles, including those without a column in the current header, so a
        // field kept from an earlier header would be noticed.
        for (int role = 0; role < static_cast<int>(Role::Count); ++role) {
            EXPECT_EQ(replayed.Field(static_cast<Role>(role)), parsed.Field(static_cast<Role>(role)))
                << "line " << parsed.LineNumber() << " role " << role;
        }
    }
    // The file has 14 lines; the two valid headers and the comment line give no record, which
    // leaves 11. The count also shows that the loop did not end early with both readers agreeing.
    EXPECT_EQ(records, 11);
}

} // namespace
} // namespace Netadj
