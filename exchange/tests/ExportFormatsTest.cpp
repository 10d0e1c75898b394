// The exports' text forms: coordinate lines, GENIO labels and records.
#include "exchange/ExportFormats.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace vn::exchange;

struct LineCase {
    const char* record;
    const char* order;
    const char* separator;
    int decimals;
    const char* line;
};

TEST(FormatXYZLine, TokensWidthsSeparatorsAndNumbers) {
    const LineCase cases[] = {
        {"17,1234.5,2345.25,10,KERB#3", "P,E,N,Z,C", "0", 3, "17,1234.500,2345.250,10.000,KERB#3"},
        // Below 1 the leading zero goes; with no decimals the value is rounded.
        {"1,0.5,-0.5,12.6,", "P,E,N,Z,C", "0", 3, "1,.500,-.500,12.600"},
        {"1,0.5,-0.5,12.6,", "Z", "0", 0, "13"},
        // Widths: left-justified (cut), right-justified; separator "3" runs them together.
        {"P17,1234.5,2345.25,10,K", "P8,E-12,N-12,Z-9", "3", 3, "P17         1234.500    2345.250   10.000"},
        {"LONGPOINTID,1,2,3,K", "P4,E-3", "3", 3, "LONG000"},
        // Tab, space and literal separators; the line ends after its last value.
        {"5,1,2,3,", "P,E,C", "1", 1, "5\t1.0"},
        {"5,1,2,3,C", "P,S,C", "2", 0, "5   C"},
        {"5,1,2,3,C", "P,E,C", ";", 2, "5;1.00;C"},
        // No order: an empty line; an unknown letter is skipped.
        {"5,1,2,3,C", "", "0", 3, ""},
        {"5,1,2,3,C", "P,X,C", "0", 3, "5,C"},
        // -999 is the survey's "no level": never written as a level, nor as 0,
        // and the code stays in its own column: every empty field keeps its
        // separator, or its width in blanks.
        {"5,1,2,-999,C", "P,E,N,Z,C", "0", 3, "5,1.000,2.000,,C"},
        {"5,1,2,,C", "P,E,N,Z,C", "1", 3, "5\t1.000\t2.000\t\tC"},
        {"5,1,2,-999,C", "P,Z,E,N,C", "0", 3, "5,,1.000,2.000,C"},
        {"5,1,2,-999.000,C", "Z", "0", 3, ""},
        {"P17,1,2,-999,KB#3", "P6,E-8,N-8,Z-7,C", "3", 1, "P17        1.0     2.0       KB#3"},
        {"P17,1,2,-999,", "P6,E-8,N-8,Z-7,C", "3", 1, "P17        1.0     2.0"},
        // An empty id or code in the middle keeps its column too.
        {",1,2,3,C", "P,E,N,Z,C", "0", 0, ",1,2,3,C"},
        {"5,1,2,3,", "P,C,E", "0", 0, "5,,1"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(FormatXYZLine(c.record, c.order, c.separator, c.decimals), c.line)
            << c.record << " / " << c.order;
}

// The importer's record keeps every field in its place: no level stays empty.
TEST(ImporterXYZRecord, NoLevelStaysEmpty) {
    std::string out;
    AppendImporterXYZRecord(out, 3, "ST1", "1000,2000,-999.000", "STN");
    EXPECT_EQ(out, "STN,ST1,1000.000,2000.000,");
    out.clear();
    AppendImporterXYZRecord(out, 3, "103", "1020.5,5002.75,", "TREE");
    EXPECT_EQ(out, "TREE,103,1020.500,5002.750,");
}

// The fast number path agrees with the general formatter, halves and the
// binary near-halves (2.675, 1.0005) included.
TEST(XYZNumber, AppendedFormAgreesWithTheGeneralOne) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-2e6, 2e6);
    std::vector<double> values{0,     0.5,    -0.5,    0.25,   -0.0004,    12.6,
                               2.675, 1.0005, -1.0005, 0.0005, 999999.9995};
    for (int i = 0; i < 20000; ++i) values.push_back(spread(random) / (i % 7 == 0 ? 1e6 : 1));
    for (int decimals : {0, 1, 2, 3, 4, 6, 8})
        for (double value : values) {
            std::string appended = "x";
            AppendXYZNumber(appended, value, decimals);
            ASSERT_EQ(appended, "x" + XYZNumber(value, decimals)) << value << " with " << decimals;
        }
}

TEST(GenioNames, Base36AndStringLabels) {
    const std::pair<long, const char*> base36[] = {{0, "0"},  {9, "9"},   {10, "A"},
                                                   {35, "Z"}, {36, "10"}, {46655, "ZZZ"}};
    for (const auto& [value, text] : base36) EXPECT_EQ(ToBase36(value), text) << value;
    const std::tuple<const char*, long, const char*> labels[] = {
        {"KE", 1, "KE01"},  {"KE", 2, "KE02"},   {"KE", 36, "KE10"},  {"K", 1, "K001"},
        {"KRB", 1, "KRB1"}, {"KRB", 37, "KRB1"}, {"TREE", 5, "TREE"}, {"", 46655, "0ZZZ"}};
    for (const auto& [prefix, number, label] : labels) EXPECT_EQ(MakeGenioStringLabel(prefix, number), label);
    EXPECT_THROW(MakeGenioStringLabel("KERBS", 1), std::runtime_error);
}

TEST(GenioRecords, FixedAndDoubleLayouts) {
    EXPECT_EQ(GenioXYZLine("1,512.678,312.6,45.25", "", kGenioFixed),
              "        512.678        312.600         45.250");
    EXPECT_EQ(GenioXYZLine("1,-12.5,.25,3", "", kGenioFixed),
              "-        12.500           .250          3.000");
    EXPECT_EQ(GenioXYZLine("", "", kGenioFixed), "           .000           .000           .000");
    // The label follows Z directly: character 46 onwards.
    EXPECT_EQ(GenioXYZLine("ST1,1,2,3", "ST1", kGenioFixed).substr(45), "ST1");
    // A value too wide for 15 characters loses its leading characters.
    EXPECT_EQ(GenioFixed(123456789012.5), "23456789012.500");
    EXPECT_EQ(GenioFixed(1234567890123.5), "34567890123.500");
    EXPECT_EQ(GenioXYZLine("1,512.678,312.6,45.25", "", kGenioDouble),
              "0.00051267800000000D+060.00031260000000000D+060.45250000000000000D+02");
    EXPECT_EQ(GenioXYZLine("1,9999999.999,0,999.99", "", kGenioDouble).size(), 69u);
}

// A point without a level (none, or the survey's -999) has its level field
// blank in both layouts, never 0 or -999; the string's closing record stays 0, 0, 0.
TEST(GenioRecords, AMissingLevelIsABlankField) {
    for (const char* record : {"1,512.678,312.6,", "1,512.678,312.6,-999.000", "1,512.678,312.6"}) {
        EXPECT_EQ(GenioXYZLine(record, "P9", kGenioFixed),
                  "        512.678        312.600" + std::string(15, ' ') + "P9")
            << record;
        EXPECT_EQ(GenioXYZLine(record, "", kGenioDouble),
                  "0.00051267800000000D+060.00031260000000000D+06" + std::string(23, ' '))
            << record;
    }
    EXPECT_EQ(GenioXYZLine("", "", kGenioFixed), "           .000           .000           .000");
}

// Every double field is 23 characters: a value whose sign or whole part needs
// more places keeps fewer decimals, and reads back equal to the printed
// decimals (the GENIO reader's test reads these very lines).
TEST(GenioRecords, DoubleFieldsFitTheirWidthAndReadBackEqual) {
    const struct {
        const char* record;
        const char* line;
        double east, north, height;
    } cases[] = {
        {"1,20089999.999,6000000.5,-50",
         "20.0899999990000000D+066.00000050000000000D+06-0.5000000000000000D+02", 20089999.999, 6000000.5,
         -50},
        {"2,512345.678,6123456.789,999.999",
         "0.51234567800000000D+066.12345678900000000D+069.99999000000000000D+02", 512345.678, 6123456.789,
         999.999},
        {"3,512345.678,6123456.789,1000",
         "0.51234567800000000D+066.12345678900000000D+0610.0000000000000000D+02", 512345.678, 6123456.789,
         1000},
        {"4,512345.678,6123456.789,2500.125",
         "0.51234567800000000D+066.12345678900000000D+0625.0012500000000000D+02", 512345.678, 6123456.789,
         2500.125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const std::string line = GenioXYZLine(c.record, "", kGenioDouble);
        EXPECT_EQ(line, c.line);
        const double expected[] = {c.east, c.north, c.height};
        for (std::size_t i = 0; i < 3; ++i) {
            std::string field = line.substr(i * kGenioDoubleWidth, kGenioDoubleWidth);
            field[field.find('D')] = 'E';
            EXPECT_NEAR(std::stod(field), expected[i], 5e-4) << field;
        }
    }
    EXPECT_EQ(GenioDouble(-12.5, 10, "D+01"), "-1.2500000000000000D+01"); // a text line's angle
}

TEST(GenioRecords, TextStringLines) {
    const std::pair<std::size_t, const char*> counts[] = {{0, "05"}, {2, "05"}, {3, "06"},
                                                          {6, "06"}, {7, "07"}, {44, "16"}};
    for (const auto& [length, count] : counts)
        EXPECT_EQ(GenioTextLines(std::string(length, 'x'), 0, 0, 1, 0, kGenioFixed)[0],
                  std::string("080,*000,,5=0.000,0.000,17") + count)
            << length;
    const std::string fifty(50, 'T');
    const std::vector<std::string> lines = GenioTextLines(fifty, 100, 200, 2.5, 0, kGenioFixed);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].ends_with("1716"));
    EXPECT_EQ(lines[1], "        100.000        200.000          2.500");
    EXPECT_EQ(lines[2], "          1.571" + std::string(44, 'T'));
    EXPECT_EQ(lines[3], "           .000           .000           .000");
    EXPECT_EQ(lines[4], lines[2]);
    const std::vector<std::string> doubled = GenioTextLines("AB", 100, 200, 2.5, 0, kGenioDouble);
    EXPECT_EQ(doubled[1], "0.00010000000000000D+060.00020000000000000D+060.25000000000000000D+01");
    EXPECT_EQ(doubled[2], "0.15707963267948900D+01AB");
}

} // namespace
