/*
 * Checks how a text dump of points becomes a model's point, feature and report files. Most tests
 * write S.SRT, run Index on it and read the resulting S files back from disk, comparing records,
 * whole bytes or the messages the host received. Two tests call the line parser and the line
 * splitter directly. Points are numbered by their place in the dump, while the number written in a
 * line only sets the order of the chain, so the two must be kept apart when reading the expected
 * values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>

#include "TesselFixtures.h"
#include "tessel/FailureCodes.h"
#include "tessel/ModelRecords.h"
#include "tessel/ModelState.h"
#include "tessel/PointDump.h"

using namespace TESSELLib;
using tessel_test::ReadBytes;
using tessel_test::ReadRecords;

namespace {

// Each helper goes back to the S files when called, so a result taken before another Index does
// not follow it.
class PointDumpTest : public tessel_test::TesselTest {
protected:
    std::vector<PointRecord> Points() { return ReadRecords<PointRecord>(PathOf("S.BXY")); }
    std::vector<FeatureRecord> Features() { return ReadRecords<FeatureRecord>(PathOf("S.FTR")); }
    // The pents of a feature's chain from its start, following scent.
    std::vector<int32_t> Chain(const FeatureRecord& f) {
        auto points = Points();
        std::vector<int32_t> chain;
        // An open string ends at scent 0 and a ring on returning to its start. The size test stops
        // a broken chain that circles without meeting its start; it then comes out one longer than
        // the point count and fails the comparison.
        for (int32_t p = f.Start; p != 0 && chain.size() <= points.size(); p = points[p - 1].scent) {
            chain.push_back(p);
            if (points[p - 1].scent == f.Start) break;
        }
        return chain;
    }
};

// A line holds code, x, y, z, point number, type and two flags, the second for breaklines. Numbers
// 5, 3, 4 sit in records 1, 2, 3, so ascending order visits records 2, 3, 1.
TEST_F(PointDumpTest, OutOfOrderStringIsChainedInPointNumberOrder) {
    std::string dump =
        WriteDump("S.SRT", {"\"A\",1,1,1,5,S,0,1", "\"A\",2,2,2,3,S,0,1", "\"A\",3,3,3,4,S,0,1"});
    ASSERT_TRUE(Index(dump));
    auto f = Features();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].Name(), "A");
    EXPECT_EQ(f[0].Num, 3);
    EXPECT_EQ(f[0].Start, 2);
    EXPECT_EQ(f[0].End, 1);
    EXPECT_EQ(Chain(f[0]), (std::vector<int32_t>{2, 3, 1}));
    auto p = Points();
    // Record 1 has number 5, the highest, so the chain ends there although its line came first.
    EXPECT_EQ(p[0].scent, 0);
    EXPECT_FALSE(p[0].Has(kBseg)) << "the open string's last point keeps no breakline";
    EXPECT_TRUE(p[1].Has(kBseg));
    EXPECT_TRUE(p[2].Has(kStr));
    EXPECT_TRUE(host.messages.empty());
}

// Same points as the open string but of type A: the highest number links back to the lowest, and
// its breakline flag stays because a closing segment now leaves it.
TEST_F(PointDumpTest, ClosedStringBecomesARing) {
    std::string dump =
        WriteDump("S.SRT", {"\"A\",1,1,1,5,A,0,1", "\"A\",2,2,2,3,A,0,1", "\"A\",3,3,3,4,A,0,1"});
    ASSERT_TRUE(Index(dump));
    auto p = Points();
    EXPECT_EQ(p[0].scent, 2) << "number 5 links back to number 3";
    EXPECT_TRUE(p[0].Has(kBseg));
    EXPECT_EQ(Chain(Features()[0]), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(PointDumpTest, ShuffledStringOfManyPointsIsChainedInOrder) {
    std::vector<int32_t> numbers(3000);
    // Numbers run from -1000 to 1999, so negative ones must sort as signed values.
    std::iota(numbers.begin(), numbers.end(), -1000);
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    std::vector<std::string> lines;
    for (int32_t n : numbers) lines.push_back("\"K\",1,2,3," + std::to_string(n) + ",S,0,0");
    // The other feature interrupts K, whose last line must still join the first feature. Its
    // number 1 also occurs in K, which is allowed because numbers need to be unique only within a
    // feature.
    lines.push_back("\"Q\",1,2,3,1,S,0,0");
    lines.push_back("\"K\",1,2,3,5000,S,0,0");
    ASSERT_TRUE(Index(WriteDump("S.SRT", lines)));
    auto points = Points();
    auto chain = Chain(Features()[0]);
    ASSERT_EQ(chain.size(), numbers.size() + 1);
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        ASSERT_LT(points[chain[i] - 1].pt, points[chain[i + 1] - 1].pt) << i;
    EXPECT_EQ(points[chain.front() - 1].pt, -1000);
    // Number 5000 is both the highest and the last line, so the End of K is the last record of the
    // file.
    EXPECT_EQ(Features()[0].End, static_cast<int32_t>(points.size()));
}

// The first line of T says P, so the S on its second line is ignored. Type X, being other than P,
// still makes a string.
TEST_F(PointDumpTest, FeatureTypeComesFromItsFirstLine) {
    ASSERT_TRUE(
        Index(WriteDump("S.SRT", {"\"T\",1,1,1,1,P,1,1", "\"T\",2,2,2,2,S,0,1", "\"R\",3,3,3,1,X,0,0"})));
    auto f = Features();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].Type, 'P');
    EXPECT_EQ(f[1].Type, 'X');
    auto p = Points();
    EXPECT_FALSE(p[0].Has(kStr));
    EXPECT_FALSE(p[1].Has(kStr)) << "a point feature's points are not strings whatever their own type";
    EXPECT_TRUE(p[2].Has(kStr));
    EXPECT_TRUE(p[0].Has(kNonc));
    EXPECT_EQ(p[1].find, 1);
    EXPECT_EQ(p[2].find, 2);
}

TEST_F(PointDumpTest, TitleOnlyDumpGivesAnEmptyModel) {
    ASSERT_TRUE(Index(WriteDump("S.SRT", {})));
    EXPECT_TRUE(Points().empty());
    EXPECT_TRUE(Features().empty());
    // With no points the extents keep their starting values, lows at 1e32 and highs at -1e32,
    // printed as the nearest double. The ranges are high minus low, hence -2e32.
    EXPECT_EQ(
        ReadBytes(PathOf("S.RPT")),
        "Model Summary\r\n--------------\r\nNum Points  : 0  \r\n"
        "XY Extents  : 100000000000000005366162204393472.000,100000000000000005366162204393472.000 to "
        "-100000000000000005366162204393472.000,-100000000000000005366162204393472.000\r\n"
        "Z Extents   : 100000000000000005366162204393472.000 to -100000000000000005366162204393472.000\r\n"
        "XY Range    : -200000000000000010732324408786944.000m x -200000000000000010732324408786944.000m\r\n"
        "Z Range     : -200000000000000010732324408786944.000m\r\n\r\n"
        "nfeat=0\r\n\r\nadditional links if any:\r\n\r\n");
}

TEST_F(PointDumpTest, ReportHoldsSummaryAndFeatureChains) {
    ASSERT_TRUE(
        Index(WriteDump("S.SRT", {"\"KERB\",10.5,20.25,-10000,7,S,0,1", "\"KERB\",11.5,19.75,3.5,2,S,0,1",
                                  "\"TREE\",12,21,4.125,1,P,0,0"})));
    // The level -10000 is left out of the Z extents, which run from 3.5 to 4.125, but that point's
    // x of 10.5 still counts as the lowest easting. KERB lists record 2 first because its number 2
    // comes before 7.
    EXPECT_EQ(
        ReadBytes(PathOf("S.RPT")),
        "Model Summary\r\n--------------\r\nNum Points  : 3  \r\n"
        "XY Extents  : 10.500,19.750 to 12.000,21.000\r\n"
        "Z Extents   : 3.500 to 4.125\r\n"
        "XY Range    : 1.500m x 1.250m\r\n"
        "Z Range     : 0.625m\r\n\r\n"
        "nfeat=2\r\n"
        "\r\nFeature 1  =KERB                                    \r\nType=S Num=2   Start=2   End=1  \r\n"
        "Pnt 2   links to 1  \r\nPnt 1   links to 0  \r\n"
        "\r\nFeature 2  =TREE                                    \r\nType=P Num=1   Start=3   End=3  \r\n"
        "Pnt 3   links to 0  \r\n"
        "\r\nadditional links if any:\r\n\r\n");
}

// Puts a little-endian value at an offset of a record image.
template <class T> void Put(std::string& bytes, size_t offset, T value) {
    // Copying bytes puts no alignment demand on the offset. The string must already reach past
    // offset + sizeof value, since nothing here grows it.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TEST_F(PointDumpTest, RecordLayoutsByteByByte) {
    ASSERT_TRUE(
        Index(WriteDump("S.SRT", {"\"EDGE\",100.25,-2.5,7.75,9,A,1,1", "\"EDGE\",101,-3,8,4,A,0,1"})));
    // Two records of 56 bytes. Bytes not set below stay zero, so the comparison also requires
    // zeros in the gaps at 4 to 7, 32 to 39 and 52 to 55 of each record.
    std::string points(112, '\0');
    Put<int32_t>(points, 0, 9);
    Put<double>(points, 8, 100.25);
    Put<double>(points, 16, -2.5);
    Put<double>(points, 24, 7.75);
    Put<uint32_t>(points, 40, 0x04 | 0x08 | 0x10); // nonc, str, bseg
    Put<int32_t>(points, 44, 2);                   // the ring returns to number 4
    Put<int32_t>(points, 48, 1);
    Put<int32_t>(points, 56 + 0, 4);
    Put<double>(points, 56 + 8, 101.0);
    Put<double>(points, 56 + 16, -3.0);
    Put<double>(points, 56 + 24, 8.0);
    Put<uint32_t>(points, 56 + 40, 0x08 | 0x10);
    Put<int32_t>(points, 56 + 44, 1);
    Put<int32_t>(points, 56 + 48, 1);
    EXPECT_EQ(ReadBytes(PathOf("S.BXY")), points);

    std::string feature = ReadBytes(PathOf("S.FTR"));
    ASSERT_EQ(feature.size(), 56u);
    // The explicit length keeps the closing zero byte in the expected text, so the stored name
    // must end right after EDGE.
    EXPECT_EQ(feature.substr(0, 5), std::string("EDGE\0", 5));
    EXPECT_EQ(feature[40], 'A');
    std::string counts(12, '\0');
    Put<int32_t>(counts, 0, 2); // Num
    Put<int32_t>(counts, 4, 2); // Start: number 4
    Put<int32_t>(counts, 8, 1); // End: number 9
    // The three counts fill the rest of the record, from 44 to 56.
    EXPECT_EQ(feature.substr(44), counts);
}

// One dump that must be refused; its lines follow the title.
struct BadDumpCase {
    const char* what;
    std::vector<std::string> lines;
    size_t pointsKept; // points written before the failing line
};

TEST_F(PointDumpTest, UnreadableDumpsFailWithCode100AndKeepWhatWasWritten) {
    // The longest code accepted; one more character makes the 40 that a case below expects to
    // fail.
    const std::string code39(39, 'C');
    // Six characters and 80 zeros pass the 79-character limit inside the first number, so the
    // first piece lacks its remaining fields.
    const std::string longLine = "\"A\",1." + std::string(80, '0') + ",2,3,4,S,0,0";
    const BadDumpCase cases[] = {
        {"repeated point number", {"\"A\",1,1,1,3,S,0,0", "\"A\",2,2,2,3,S,0,0"}, 1},
        {"repeated end number out of order",
         {"\"A\",1,1,1,3,S,0,0", "\"A\",1,1,1,2,S,0,0", "\"A\",1,1,1,2,S,0,0"},
         2},
        {"empty code", {"\"A\",1,1,1,1,S,0,0", "\"\",1,1,1,2,S,0,0"}, 1},
        {"comma in code", {"\"A,B\",1,1,1,1,S,0,0"}, 0},
        {"no opening quote", {"A\",1,1,1,1,S,0,0"}, 0},
        {"non-numeric level", {"\"A\",1,1,1,1,S,0,0", "\"A\",1,1,zz,2,S,0,0"}, 1},
        {"non-numeric point number", {"\"A\",1,1,1,x1,S,0,0"}, 0},
        {"coordinate that is no number", {"\"A\",1,1,1,1,S,0,0", "\"A\",nan,1,1,2,S,0,0"}, 1},
        {"infinite level", {"\"A\",1,1,inf,1,S,0,0"}, 0},
        {"easting beyond 1e9", {"\"A\",1,1,1,1,S,0,0", "\"A\",1000000000.5,1,1,2,S,0,0"}, 1},
        {"northing of 1e33", {"\"A\",1,1e33,1,1,S,0,0"}, 0},
        {"level below -1e9", {"\"A\",1,1,-2e9,1,S,0,0"}, 0},
        {"missing fields", {"\"A\",1,1,1,1,S,0"}, 0},
        {"truncated line", {"\"A\",1,1,1,1,S,0,0", "\"AB\",1.5,1.5"}, 1},
        {"blank before the type", {"\"A\",1,1,1,1, S,0,0"}, 0},
        {"point number beyond 32 bits", {"\"A\",1,1,1,4294967296,S,0,0"}, 0},
        {"code of 40 characters", {"\"" + code39 + "X\",1,1,1,1,S,0,0"}, 0},
        {"line split at 79 characters", {longLine}, 0},
        {"ten characters are parsed", {"abcdefghij"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over the cases; clearing them lets the check below demand exactly one
        // for each.
        host.messages.clear();
        EXPECT_FALSE(Index(WriteDump("S.SRT", c.lines)));
        EXPECT_EQ(host.messages, std::vector<std::string>{FailureText(kDumpUnreadable)});
        EXPECT_FALSE(Model().bxy.IsOpen()) << "the files are closed";
        // Read back from disk, so this shows that the points before the bad line were really
        // written.
        EXPECT_EQ(Points().size(), c.pointsKept);
    }
}

TEST_F(PointDumpTest, AcceptedEdgeLines) {
    const std::string code39(39, 'C');
    // Nine characters and an empty line are passed over without a point, whereas ten are parsed
    // and refused in the test above. The last line tries doubled quotes, a plus sign, an exponent,
    // blanks and a tab before numbers, and text after the flags.
    ASSERT_TRUE(Index(WriteDump("S.SRT", {"abcdefghi", "", "\"" + code39 + "\",1,1,1,1,S,0,0",
                                          "\"\"Q\"\",+1.5, -2e1,\t3,  -4,S,1,2 trailing text"})));
    auto f = Features();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].Name(), code39);
    EXPECT_EQ(f[1].Name(), "Q");
    auto p = Points();
    EXPECT_EQ(p[1].x, 1.5);
    EXPECT_EQ(p[1].y, -20.0);
    EXPECT_EQ(p[1].pt, -4);
    EXPECT_TRUE(p[1].Has(kNonc));
    // The field holds 2, whose bit 0 is clear.
    EXPECT_FALSE(p[1].Has(kBseg)) << "only bit 0 of the flags counts";
}

// Every coordinate text reads as the nearest double, as strtod reads it: the
// short decimals the writers produce and the forms that need the full reader.
TEST(DumpLineNumbers, CoordinatesReadAsTheNearestDouble) {
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and must round to the even one,
    // 9007199254740992. Values beyond 1e9 are accepted here although Index refuses them: the limit
    // is not part of parsing a line.
    std::vector<std::string> texts = {"0",
                                      "-0.000",
                                      "512000.125",
                                      "0.1",
                                      "-2.675",
                                      "1e5",
                                      "1.5E-3",
                                      "123456789012345678",
                                      "9007199254740993",
                                      "1234567890.123456789",
                                      "0.0000000000000000000000001",
                                      "00012.5000",
                                      "7."};
    std::mt19937_64 random(3);
    for (int i = 0; i < 2000; ++i) {
        char text[48];
        // Zero to six decimals, with values between about -1,003,009 and 1,003,009.
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 7),
                      (static_cast<double>(random() % 2000000000) - 1e9) / 997.0);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        DumpLine line;
        ASSERT_TRUE(ParseDumpLine("\"A\"," + text + "," + text + ",0,1,P,0,0", line));
        double expected = std::strtod(text.c_str(), nullptr);
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal; "-0.000" needs this.
        EXPECT_EQ(std::memcmp(&line.x, &expected, sizeof expected), 0) << line.x << " vs " << expected;
    }
}

TEST_F(PointDumpTest, AnyLineEndReadsTheSame) {
    // CR LF, then LF with the last line left unended, then CR alone. Number 1 is on the second
    // line, so record 2 starts the chain and links to record 1.
    const char* bodies[] = {"T\r\n\"A\",1,1,1,2,S,0,1\r\n\"A\",2,2,2,1,S,0,1\r\n",
                            "T\n\"A\",1,1,1,2,S,0,1\n\"A\",2,2,2,1,S,0,1",
                            "T\r\"A\",1,1,1,2,S,0,1\r\"A\",2,2,2,1,S,0,1\r"};
    for (const char* body : bodies) {
        tessel_test::WriteBytes(PathOf("S.SRT"), body);
        ASSERT_TRUE(Index(PathOf("S.SRT")));
        auto p = Points();
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[1].scent, 1);
        EXPECT_EQ(Features()[0].Start, 2);
    }
}

// The dump is read a chunk at a time, each ending after a line end, chunks read
// on several threads while the points of the ones before are filed: lines of every
// length and line end, or of one line end only, the edges of the reads falling at
// different places (a CR LF pair across the first read's edge, at 32 KiB, or
// across a later one, at 480 KiB, where the reads are 128 KiB), all read as one
// text; an unreadable line in a later chunk keeps the points before it.
TEST_F(PointDumpTest, DumpLargerThanAReadBlockReadsWhole) {
    constexpr size_t kSize = size_t{1} << 22;
    const char* ends[] = {"\r\n", "\n", "\r"};
    // An empty string stands for a mix of all three line ends.
    for (std::string only : {"", "\r", "\r\n"}) {
        std::string body;
        int count = 0;
        for (; body.size() < kSize + 5000; ++count) {
            // Code lengths cycle through 1 to 39, so line ends fall at shifting offsets.
            std::string code(static_cast<size_t>(1 + count % 39), 'A' + static_cast<char>(count % 26));
            body +=
                "\"" + code + "\"," + std::to_string(count) + ".5,2,3," + std::to_string(count) + ",P,0,0";
            body += only.empty() ? ends[count % 3] : only;
            // Seven characters are too few to be parsed, so these lines add no point and `count`
            // stays the number expected.
            if (count % 1000 == 7) body += "skipped" + (only.empty() ? std::string("\n") : only);
        }
        // Title lengths, and those that put a CR LF across a read's edge.
        std::vector<size_t> titles = {1, 2, 3};
        for (size_t edge : {size_t{32} << 10, size_t{480} << 10}) {
            // The body starts at title + 2, so a title of edge - 3 - pair puts the CR at edge - 1
            // and the LF on the edge. With the edge at 32768 and a pair at 32750 the title is 15
            // long, and 15 + 2 + 32750 = 32767. Searching from edge - 8 keeps the title at 5 or
            // more, apart from the lengths 1 to 3; the test below caps it at 78, within the line
            // limit.
            const size_t pair = body.rfind("\r\n", edge - 8);
            if (pair != std::string::npos && pair + 81 >= edge) titles.push_back(edge - 3 - pair);
        }
        for (size_t title : titles) {
            SCOPED_TRACE(testing::Message() << "line end " << only.size() << ", title " << title);
            tessel_test::WriteBytes(PathOf("S.SRT"), "T" + std::string(title - 1, 't') + "\r\n" + body);
            ASSERT_TRUE(Index(PathOf("S.SRT")));
            auto p = Points();
            ASSERT_EQ(p.size(), static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) ASSERT_EQ(p[static_cast<size_t>(i)].x, i + 0.5) << i;
        }
        host.messages.clear();
        // The bad line stands between two copies of the body, so only the first copy's points may
        // remain.
        tessel_test::WriteBytes(PathOf("S.SRT"), "T\r\n" + body + "\"A\",1,1,zz,1,P,0,0\n" + body);
        EXPECT_FALSE(Index(PathOf("S.SRT")));
        EXPECT_EQ(host.messages, std::vector<std::string>{FailureText(kDumpUnreadable)});
        EXPECT_EQ(Points().size(), static_cast<size_t>(count));
    }
}

TEST_F(PointDumpTest, PiecesFollowTheLineLimit) {
    // A line end counts as one character, even CR LF. So 78 and its end make 79; 79 fill a piece
    // and leave the end alone as 1; 81 without an end split into 79 and 2.
    std::string text = std::string(78, 'a') + "\n" + std::string(79, 'b') + "\r\n" + std::string(81, 'c');
    DumpPieces pieces(text);
    std::string_view piece;
    size_t length = 0;
    std::vector<size_t> lengths;
    while (pieces.Next(piece, length)) lengths.push_back(length);
    EXPECT_EQ(lengths, (std::vector<size_t>{79, 79, 1, 79, 2}));
}

TEST_F(PointDumpTest, DebugStopAfterReadingEndsWithSuccess) {
    Model().debugMode = true;
    // Answering no at the debug prompt stops the run after reading, yet Index still reports
    // success.
    host.answerNo = true;
    ASSERT_TRUE(Index(WriteDump("S.SRT", {"\"A\",1,1,1,5,S,0,1", "\"A\",2,2,2,3,S,0,1"})));
    EXPECT_EQ(host.messages, std::vector<std::string>{"\nAdded npts 2\nFiles Generated\n"});
    // Record 1 has the highest number, so closing the string would have cleared this flag, as the
    // first test shows.
    EXPECT_TRUE(Points()[0].Has(kBseg)) << "stopped before the features were closed";
    EXPECT_FALSE(Model().bxy.IsOpen());
}

TEST_F(PointDumpTest, DebugModeDumpsThePoints) {
    Model().debugMode = true;
    ASSERT_TRUE(Index(WriteDump("S.SRT", {"\"A\",1,2,3,5,S,0,1"})));
    std::string report = ReadBytes(PathOf("S.RPT"));
    // Searched for within the report, which holds other text as well. The bseg column is 0
    // although the line's flag is 1: the only point is also the last of an open string, so the
    // points are listed after the features are closed.
    EXPECT_NE(report.find("pent pt code find scent link agent fag excl nonc str bseg lex rex x y z\r\n"
                          "1 5 <A> 1 0 0 0 0 0 0 1 0 0 0 1.00000000 2.00000000 3.000\r\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(host.messages.size(), 3u);
}

} // namespace
