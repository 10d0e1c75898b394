// The Geodimeter job reader: pairs of a line, and a job read into the raw grid.
#include <gtest/gtest.h>

#include "ImporterFixture.h"
#include "core/VnError.h"
#include "importer/KnownPointSightings.h"
#include "importer/ModeLoader.h"
#include "importer/readers/JobReader.h"
#include "platform/grid/GridFile.h"

namespace importer {
namespace {

TEST(JobLinePairs, SplitsLinesAsTheJobFormatReadsThem) {
    struct Case {
        const char* line;
        std::vector<JobPair> pairs;
    };
    const Case cases[] = {
        {"5=101", {{"5", "101"}}},
        {">5=101", {{"5", "101"}}},
        {"05=101", {{"5", "101"}}},
        {"0042=x", {{"42", "x"}}},
        {"2.0=STN1", {{"2", "STN1"}}},
        {"2.5=x", {{"2.5", "x"}}},
        {"abc=free text", {{"0", "free text"}}},
        {"&H10=hex is no number here", {{"0", "hex is no number here"}}},
        {" 1 2 =x", {{"12", "x"}}},
        {"1D2=x", {{"100", "x"}}},
        {"21=90.0000", {{"7", "90.0000"}}},
        {"5=101 4=KERB", {{"5", "101"}, {"4", "KERB"}}},
        {"5=101 X 4=KERB", {{"5", "101 X"}, {"4", "KERB"}}},
        {"5=1014=KERB", {{"5", "101"}, {"4", "KERB"}}},
        {"5=10142=KERB", {{"5", "1014"}, {"2", "KERB"}}},
        {"05=101 4=KERB", {{"05", "101"}, {"4", "KERB"}}},
        {"21=1.0000 8=90.0000", {{"7", "1.0000"}, {"8", "90.0000"}}},
        {"4=KERB=C", {{"4", "KER"}, {"0", "C"}}}, // a value holding "=" reads as two pairs
        {"99=", {}},
        {"99=   ", {}},
        {"5=", {}},
        {"5==3", {{"0", "3"}}},
        {"ab", {}},
        {"no pair here", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(JobLinePairs(c.line), c.pairs);
    }
}

class JobReaderTest : public test::ImporterFixture {
protected:
    void Read(const std::string& text) {
        const std::string job = Write("in.job", text);
        LoadTextInto(grdIN, job, '\t');
        ImportContext ctx{grdIN, out, bar};
        Job2VN5(ctx);
        // The file read line by line gives the same rows, warnings and bar.
        vn::grid::Grid unused;
        RawGridWriter streamed;
        ProgressBar streamedBar;
        ImportContext streamedCtx{unused, streamed, streamedBar};
        ReadJobFile(streamedCtx, job);
        EXPECT_EQ(streamed.grid(), out.grid());
        EXPECT_EQ(streamed.Warnings(), out.Warnings());
        EXPECT_EQ(streamed.CurrentRow(), out.CurrentRow());
        EXPECT_EQ(streamedBar.Value(), bar.Value());
    }
    std::string Cell(int row, const char* key) const {
        int col = out.grid().Columns().Index(key);
        return col < 0 ? "<no column>" : out.grid().TextMatrix(row, col);
    }

    vn::grid::Grid grdIN;
    RawGridWriter out;
    ProgressBar bar;
};

TEST_F(JobReaderTest, ReadsSetupsShotsAndTextAcrossLineEnds) {
    Read("2=STN1\r\n3=1.550\n62=STN2\r21=90.0000\r\n5=101 4=KERB\r\n0=first\r\n0=second\r\n\r\nx\r\n"
         "5=102\r\n0=Geismar:T1\t0\t1435.2\t\t-3.5\r\n");
    EXPECT_EQ(out.CurrentRow(), 4);
    EXPECT_EQ(Cell(1, "5"), "STN1");
    EXPECT_EQ(Cell(1, "6"), "1.550");
    EXPECT_EQ(Cell(2, "7"), "090.00'00\"");
    EXPECT_EQ(Cell(3, "4"), "KERB");
    EXPECT_EQ(Cell(3, "0"), "second first");
    EXPECT_EQ(Cell(4, "5"), "102");
    // A value runs to the end of its line: a trolley record's tab-separated fields arrive whole.
    EXPECT_EQ(Cell(4, "0"), "Geismar:T1\t0\t1435.2\t\t-3.5");
    EXPECT_EQ(out.Warnings(), "");
}

// A shot is read whole or left out: one that lacks an angle or its distance
// and gives no coordinates of its own is named by its line and left out (it
// would stand on its set-up); a whole shot, a shot giving its coordinates, a
// point without observations and a backsight given by its angle alone stay.
TEST_F(JobReaderTest, AShotWithoutAValueItNeedsIsNamedAndLeftOut) {
    const std::string setup = "2=S1\r\n3=1.500\r\n62=S2\r\n7=0.0000\r\n";
    const struct {
        const char* what;
        std::string shot;
        const char* note; // "" when the shot stays
    } cases[] = {
        {"no distance", "5=T9\r\n4=KERB\r\n6=1.500\r\n7=60.0000\r\n8=90.0000\r\n",
         "line 5: the shot \"T9\" has no slope distance (nor coordinates of its own); it is left out"},
        {"a distance alone", "5=T9\r\n9=12.000\r\n",
         "line 5: the shot \"T9\" has no horizontal angle, vertical angle (nor coordinates of its own); "
         "it is left out"},
        {"whole", "5=T9\r\n7=60.0000\r\n8=90.0000\r\n9=12.000\r\n", ""},
        {"its coordinates given", "5=T9\r\n7=60.0000\r\n38=1.000\r\n37=2.000\r\n", ""},
        {"no observation", "5=T9\r\n4=KERB\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out = RawGridWriter();
        Read(setup + c.shot + "5=T10\r\n7=1.0000\r\n8=90.0000\r\n9=5.000\r\n");
        const bool kept = std::string(c.note).empty();
        EXPECT_EQ(out.CurrentRow(), kept ? 4 : 3);
        EXPECT_EQ(Cell(3, "5"), kept ? "T9" : "T10");
        if (kept)
            EXPECT_EQ(out.Warnings(), "");
        else
            EXPECT_TRUE(out.Warnings().ends_with(c.note)) << out.Warnings();
    }
}

// Angles without a distance to a station are a reference observation: kept,
// and made a control row that orients its set-up, whether the station is the
// set-up's back-sight, a set-up later in the job, a point the job gives by
// coordinates or a station of the survey before the job. Angles without a
// distance to a point that is no station (a detail point, one observed with
// a distance elsewhere) still stand nowhere: named and left out.
TEST_F(JobReaderTest, AnglesWithoutADistanceToAStationAreAReferenceObservation) {
    const std::string setup = "2=S1\r\n3=1.500\r\n62=S2\r\n7=0.0000\r\n";
    const std::string angles = "4=RO\r\n7=10.0000\r\n8=90.0000\r\n";
    const struct {
        const char* what;
        std::string before; // a job read into the survey first ("" none)
        std::string job;
        const char* target;
        bool kept;
    } cases[] = {
        {"the back-sight's station", "", setup + "5=S2\r\n" + angles, "S2", true},
        {"its horizontal angle alone", "", setup + "5=S2\r\n7=10.0000\r\n", "S2", true},
        {"a set-up later in the job", "", setup + "5=S3\r\n" + angles + "2=S3\r\n3=1.500\r\n", "S3", true},
        {"a point the job gives by coordinates", "",
         "5=CP1\r\n38=10.000\r\n37=20.000\r\n" + setup + "5=CP1\r\n" + angles, "CP1", true},
        {"a station of the survey before the job", "5=K9\r\n38=10.000\r\n37=20.000\r\n",
         setup + "5=K9\r\n" + angles, "K9", true},
        {"a detail point", "", setup + "5=T9\r\n" + angles, "T9", false},
        {"a point observed with a distance too", "",
         setup + "5=T8\r\n7=5.0000\r\n8=90.0000\r\n9=3.000\r\n5=T8\r\n" + angles, "T8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawGridWriter written;
        ProgressBar progress;
        vn::grid::Grid unused;
        ImportContext ctx{unused, written, progress};
        if (!c.before.empty()) ReadJobFile(ctx, Write("before.job", c.before));
        const int first = written.CurrentRow() + 1;
        ReadJobFile(ctx, Write("in.job", c.job));
        SightingsOfKnownPointsAsControl(written.grid(), first, written.CurrentRow());
        const vn::grid::Grid& grid = written.grid();
        const int id = grid.Columns().Index("5"), ha = grid.Columns().Index("7");
        int angleOnly = 0;
        for (int row = first; row <= written.CurrentRow(); ++row)
            if (grid.TextMatrix(row, id) == c.target && grid.TextMatrix(row, ha) == "010.00'00\"") {
                ++angleOnly;
                EXPECT_EQ(grid.TextMatrix(row, 0), "CONTROL");
            }
        EXPECT_EQ(angleOnly, c.kept ? 1 : 0);
        const std::string note = std::string("the shot \"") + c.target + "\" has no slope distance";
        EXPECT_EQ(written.Warnings().find(note) != std::string::npos, !c.kept) << written.Warnings();
    }
}

// A coordinate record without a code or observations names a station's known
// coordinates when its point is a set-up's or a backsight's of the job, before
// or after them; a coded record, one with observations or one of another point
// stays a shot.
TEST_F(JobReaderTest, UncodedCoordinatesOfAStationBecomeItsStationInformation) {
    const std::string observations =
        "2=S1\r\n3=1.500\r\n62=S2\r\n4=STN\r\n7=0.0000\r\n8=89.1220\r\n9=90.147\r\n";
    struct Case {
        const char* what;
        std::string job;
        const char* kind; // of the row of point S2 that holds 38=2050.000
    } const cases[] = {
        {"before the set-up", "5=S2\r\n37=5075.000\r\n38=2050.000\r\n39=101.250\r\n" + observations,
         "STNINFO"},
        {"after the observations", observations + "5=S2\r\n37=5075.000\r\n38=2050.000\r\n39=101.250\r\n",
         "STNINFO"},
        {"a level only", observations + "5=S2\r\n39=-1.000\r\n38=2050.000\r\n", "STNINFO"},
        {"coded", observations + "5=S2\r\n4=PEG\r\n37=5075.000\r\n38=2050.000\r\n", ""},
        {"with observations", observations + "5=S2\r\n38=2050.000\r\n7=10.0000\r\n8=90.0000\r\n9=5.000\r\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawGridWriter written;
        ProgressBar progress;
        vn::grid::Grid unused;
        ImportContext ctx{unused, written, progress};
        ReadJobFile(ctx, Write("in.job", c.job));
        MarkStationCoordinates(written.grid(), 1, written.CurrentRow());
        const vn::grid::Grid& grid = written.grid();
        int found = 0;
        for (int row = 1; row <= written.CurrentRow(); ++row)
            if (grid.TextMatrix(row, grid.Columns().Index("38")) == "2050.000") {
                ++found;
                EXPECT_EQ(grid.TextMatrix(row, 0), c.kind);
            }
        EXPECT_EQ(found, 1);
    }
    // Another point's record stays a shot.
    RawGridWriter written;
    ProgressBar progress;
    vn::grid::Grid unused;
    ImportContext ctx{unused, written, progress};
    ReadJobFile(ctx, Write("in.job", observations + "5=S9\r\n38=2050.000\r\n37=5075.000\r\n"));
    MarkStationCoordinates(written.grid(), 1, written.CurrentRow());
    EXPECT_EQ(written.grid().TextMatrix(written.CurrentRow(), 0), "");
}

// The number rule over each kind of bad job: the file is refused whole before
// anything is read, naming the line; a job cut inside its last value is read
// with a warning naming that line.
TEST_F(JobReaderTest, BadNumbersRefuseTheJobNamingTheLine) {
    const std::string sound = "2=S1\r\n3=1.550\r\n5=101\r\n7=180.0000\r\n8=90.1234\r\n9=40.000\r\n";
    std::string junk(10000, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(1 + (i * 7919) % 250);
    struct Case {
        const char* name;
        std::string text;
        const char* told;
    } const cases[] = {
        {"decimal comma in an angle", sound + "5=102\r\n7=180,00000\r\n",
         "line 8 is no job line: the value 7=180,00000 has a decimal comma"},
        {"decimal comma in a distance", "5=101\r\n9=40,000\r\n",
         "line 2 is no job line: the value 9=40,000 has a decimal comma"},
        {"NaN", sound + "8=NaN\r\n", "line 7 is no job line: the value 8=NaN is not a number"},
        {"inf", sound + "38=inf\r\n", "line 7"},
        {"1e308", sound + "9=1e308\r\n", "the value 9=1e308 is out of range"},
        {"junk and one sound line", junk + "\r\n5=101\r\n" + junk, "line 1 is no job line"},
        {"a 1 MB line", sound + std::string(1 << 20, 'x') + "\r\n", "line 7 is no job line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string job = Write("bad.job", c.text);
        try {
            CheckJobFile(job);
            ADD_FAILURE() << "not refused";
        } catch (const vn::CommandRefused& refused) {
            EXPECT_NE(refused.description().find(c.told), std::string::npos) << refused.description();
            EXPECT_NE(refused.description().find(job), std::string::npos) << refused.description();
        }
    }
    EXPECT_NO_THROW(CheckJobFile(Write("sound.job", sound + "4=KERB 1,2\r\n0=a note, 1,5\r\n")));

    // Cut inside the last value: "8=" of "8=90.1234" is warned about; a last
    // value that reads whole ("8=9", a good vertical angle), or an ended line, is not.
    for (const auto& [tail, warned] : std::vector<std::pair<std::string, bool>>{
             {"5=102\r\n8=", true}, {"5=102\r\n8=9", false}, {"5=102\r\n8=\r\n", false}}) {
        SCOPED_TRACE(tail);
        RawGridWriter cutOut;
        ProgressBar cutBar;
        ImportContext ctx{grdIN, cutOut, cutBar};
        ReadJobFile(ctx, Write("cut.job", sound + tail));
        EXPECT_EQ(cutOut.Warnings().find("line 8: the file ends inside this line: \"8=\" holds no value; it "
                                         "is left out") != std::string::npos,
                  warned)
            << cutOut.Warnings();
    }
}

// Every label whose value is a number (heights of instrument and target,
// angles, distances, coordinates and the height, 21 read as 7) is held to the
// number rule; a text label (point, code, station, note) keeps a decimal comma.
TEST_F(JobReaderTest, EveryNumberLabelRefusesADecimalCommaAndNoTextLabelDoes) {
    struct Case {
        const char* label;
        const char* told; // "" when the line is sound
    } const cases[] = {
        {"3", "the value 3=1,5 has a decimal comma"},
        {"6", "the value 6=1,5 has a decimal comma"},
        {"7", "the value 7=1,5 has a decimal comma"},
        {"8", "the value 8=1,5 has a decimal comma"},
        {"9", "the value 9=1,5 has a decimal comma"},
        {"10", "the value 10=1,5 has a decimal comma"},
        {"11", "the value 11=1,5 has a decimal comma"},
        {"17", "the value 17=1,5 has a decimal comma"},
        {"18", "the value 18=1,5 has a decimal comma"},
        {"21", "the value 7=1,5 has a decimal comma"},
        {"37", "the value 37=1,5 has a decimal comma"},
        {"38", "the value 38=1,5 has a decimal comma"},
        {"39", "the value 39=1,5 has a decimal comma"},
        {"0", ""},
        {"2", ""},
        {"4", ""},
        {"5", ""},
        {"62", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string job = Write("label.job", "5=101\r\n" + std::string(c.label) + "=1,5\r\n");
        std::string told;
        try {
            CheckJobFile(job);
        } catch (const vn::CommandRefused& refused) {
            told = refused.description();
        }
        if (*c.told == '\0') {
            EXPECT_EQ(told, "");
        } else {
            EXPECT_NE(told.find(std::string("line 2 is no job line: ") + c.told), std::string::npos) << told;
        }
    }
}

TEST_F(JobReaderTest, AValueThatCannotBeWrittenAddsAWarningNamingItsLineAndTheReadGoesOn) {
    Read("5=101\r\n=7 4=KERB\r\n");
    EXPECT_EQ(Cell(1, "4"), "KERB");
    EXPECT_NE(out.Warnings().find("Data Not Written =7 (Line 2)"), std::string::npos) << out.Warnings();
    EXPECT_EQ(vn::Err().Number, 0);
}

TEST_F(JobReaderTest, AnyBytesAreReadWithoutAFailure) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const char pick[] = {'=', ' ', '>', '5', '2', '0', '\r', '\n', '\t', '-', '.', '\0', '\xff'};
        bytes += (seed >> 24) < 128 ? pick[(seed >> 8) % sizeof pick] : static_cast<char>(seed >> 16);
    }
    Read(bytes);
    EXPECT_EQ(vn::Err().Number, 0);
    for (int c = 1; c < out.grid().Cols(); ++c) EXPECT_FALSE(out.grid().Columns().Key(c).empty());
}

// Read line by line, the file comes in blocks of 64 KiB: a line across a block
// end, and a CR LF whose LF opens the next block, are each one line.
TEST_F(JobReaderTest, LinesAcrossTheFileReadsBlockEndsAreWhole) {
    for (std::size_t crAt : {std::size_t{65535}, std::size_t{65540}}) {
        // Lines without "=" (read, giving nothing) up to 8 bytes before crAt, then
        // an 8-byte shot line whose CR lands on crAt.
        std::string job = "5=1\r\n";
        while (job.size() + 60 < crAt - 8) job += std::string(50, 'x') + "\r\n";
        job += std::string(crAt - 8 - job.size() - 2, 'x') + "\r\n";
        job += "5=000077\r\n4=LAST\r\n";
        ASSERT_EQ(job[crAt], '\r');
        SCOPED_TRACE(crAt);
        out = RawGridWriter();
        Read(job);
        EXPECT_EQ(out.CurrentRow(), 2);
        EXPECT_EQ(Cell(2, "5"), "000077");
        EXPECT_EQ(Cell(2, "4"), "LAST");
    }
}

TEST_F(JobReaderTest, TheBarRisesOncePerLineOfASmallJob) {
    std::vector<float> shown;
    bar.SetCallback([&](float v) { shown.push_back(v); });
    std::string job;
    for (int i = 1; i <= 10; ++i) job += "5=" + std::to_string(i) + "\r\n";
    Read(job);
    EXPECT_EQ(shown, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(JobReaderTest, TheBarOfALargeJobRisesByHundredthsAndStopsAt100) {
    int calls = 0;
    bar.SetCallback([&](float) { ++calls; });
    std::string job;
    for (int i = 1; i <= 5001; ++i) job += "9=1\r\n";
    Read(job);
    EXPECT_EQ(bar.Value(), 99);
    EXPECT_EQ(calls, 100); // the start at 0 and 99 steps of 50 rows
}

} // namespace
} // namespace importer
