// The Dwy line file of a pole-line GPS survey: the records of a fixture against
// records written out by hand (each exactly 76 characters), the point number,
// feature and string rules by table, repeated line names, bends, and bad input
// failing the conversion before anything is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "ImporterFixture.h"
#include "importer/readers/DwyLines.h"
#include "testsupport/TempAppFolder.h"

namespace importer {
namespace {

using vn::test::TempAppFolder;

std::int32_t kGPSLineData = 106;

// A record with texts at 0-based columns.
std::string At(std::initializer_list<std::pair<std::size_t, std::string>> fields) {
    std::string line;
    for (const auto& [column, text] : fields) {
        if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
        line.replace(column, text.size(), text);
    }
    return line;
}
std::string Line(const std::string& name, const std::string& start, double n1, double e1, double h1,
                 const std::string& end, double n2, double e2, double h2) {
    auto num = [](double v) { return std::to_string(v); };
    return At({{0, "D6NM"},
               {4, name},
               {62, start},
               {78, num(n1)},
               {94, num(e1)},
               {110, num(h1)},
               {126, end},
               {142, num(n2)},
               {158, num(e2)},
               {174, num(h2)}});
}
std::string Point(const std::string& name, const std::string& code = "") {
    return At({{0, "67NM"}, {4, name}, {68, code.empty() ? " " : code}});
}
std::string Attribute(const std::string& type, const std::string& name, const std::string& value) {
    return At({{0, type + "NM"}, {4, name}, {24, value}});
}
std::string OnLine(const std::string& line, const std::string& base) {
    return At({{0, "A1NM"}, {4, line}, {21, base}});
}
std::string Offset(const std::string& along, const std::string& offset, const std::string& dh) {
    return At({{0, "A7NM"}, {4, along}, {20, offset}, {36, dh}});
}

std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The 23 header lines with the job name and units texts.
std::vector<std::string> HeaderLines(const std::string& job, const std::string& units) {
    std::vector<std::string> lines(23);
    lines[0] = "*01";
    lines[16] = "*02";
    lines[19] = job;
    lines[22] = units;
    return lines;
}

class DwyLinesTest : public test::ReaderFixture {
protected:
    // Converts under mode 106 and gives the Dwy file's lines.
    std::vector<std::string> Convert(const std::vector<std::string>& lines, bool succeeds = true) {
        std::string grid = NewRawGrid();
        control.SetGridOutFile(grid);
        EXPECT_EQ(control.LoadFile(Write("poles.dc", Text(lines)), kGPSLineData), succeeds);
        // The Dwy lines never take the raw grid's place: it keeps its header row (and the file's DATA row).
        EXPECT_LE(LoadSaved(grid).Rows(), 2);
        return DatLines();
    }
    std::vector<std::string> DatLines() const {
        std::vector<std::string> lines;
        const std::string text = TempAppFolder::read(app.root() + "/poles.dat");
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = std::min(text.find("\r\n", at), text.size());
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
};

TEST_F(DwyLinesTest, PolesAndDetailPointsAsFixedRecords) {
    const std::vector<std::string> file = {
        At({{0, "00NM"}, {24, "METRES"}}),
        At({{0, "10NM"}, {4, "JOB1"}}),
        Point("P1", "POL"),
        Point("P2", "POL"),
        Line("L1", "P1", 1000, 1000, 10, "P2", 1100, 1000, 20),
        Point("KB12"),
        Attribute("88", "Height", "2.5"),
        Attribute("88", "Colour", "red"),
        At({{0, "13NM"}, {4, "near the gate"}}),
        OnLine("L1", "0"),
        Offset("-25", "1.000", "0.5"),
        Point("105", "fn,,kerb,,lawn"),
        OnLine("L1", "10"),
        Offset("-30", "-0.999", "0"),
    };
    std::vector<std::string> expected = HeaderLines("JOB1", "METRES");
    const std::string blank31(31, ' ');
    for (const std::string& line : std::initializer_list<std::string>{
             // The first section's start pole: its code as the remark, then the height record.
             std::string("   1POLE      1 111     0.000   0.000  10.000POL                 ") +
                 std::string(11, ' '),
             "   1POLE      1 711     0.000   0.000  10.000" + blank31,
             // KB12: number 12, feature KB, string 12, off the line; level 0.1 x 25 + 10 - 0.5.
             "  12KB       12 112    25.000   1.000  12.000" + blank31,
             "  12KB       12 712    25.000   1.000  14.500" + blank31,
             // 105: its code's feature and remark and land use, string 1.
             " 105FN        1 111    40.000  -0.999  14.000kerb                lawn       ",
             "   2POLE      1 111   100.000   0.000  20.000POL                 " + std::string(11, ' '),
         })
        expected.push_back(line);
    expected.insert(expected.begin() + 23, "*03");
    expected.push_back("*05");
    expected.push_back("*99");
    const std::vector<std::string> dat = Convert(file);
    EXPECT_EQ(dat, expected);
    for (std::size_t i = 24; i + 2 < dat.size(); ++i) EXPECT_EQ(dat[i].size(), kDwyRecordLength) << dat[i];
    EXPECT_EQ(TempAppFolder::read(app.root() + "/poles.log"),
              "KB12                Attribute:Colour=red\r\nKB12                near the gate\r\n");
}

// Point number, feature and string fields of one record after another (the last
// number and feature carry over), through DwyLine itself.
TEST(DwyLine, PointNumberFeatureAndStringRules) {
    struct Case {
        std::string point, code;
        double offset;
        const char* fields; // columns 0-18 of the record
    } const cases[] = {
        {"41", "WALL", 0, "  41WALL      1 111"},
        {"KB12", "", 0, "  12KB       12 111"},
        {"105", "", 0.999, " 105KB        1 111"}, // the last feature; a numeric name gives string 1
        {"ABC", "", 1.0, " 106ABC       1 112"},   // no digits: the last number plus 1
        {"X7", "pol,9", 0, "   7POL       1 111"}, // POL always has string 1
        {"T1", "", -1.5, "   1T         1 112"},
        {"9", "", 0, "   9T         1 111"}, // the last feature field
    };
    vn::grid::Grid in(1, 1, 0, 0);
    RawGridWriter out;
    ProgressBar bar;
    ImportContext ctx{in, out, bar, "poles.dc"};
    DwyState state;
    for (const Case& c : cases) {
        in.SetTextMatrix(0, 0, Point(c.point, c.code));
        std::string code;
        const std::string line = DwyLine(ctx, 0, 1, c.offset, 2, code, state);
        EXPECT_EQ(line.substr(0, 19), c.fields) << c.point;
        EXPECT_EQ(line.find('\t'), kDwyRecordLength) << c.point;
        EXPECT_EQ(code, c.code) << c.point; // an empty code becomes the record's
    }
}

TEST_F(DwyLinesTest, SectionsBendsRepeatedLinesAndDoubledReadings) {
    const std::vector<std::string> file = {
        Point("P1", "POL"),
        Point("P2", "POL"),
        Point("P3", "POL"),
        Line("L1", "P1", 0, 0, 10, "P2", 100, 0, 10),
        Line("L1", "P2", 0, 0, 10, "P3", 0, 100, 10),     // a repeated line name makes no section
        Line("L2", "P2", 100, 0, 10, "P3", 100, 100, 10), // bearing 90: a bend of -90 degrees
        Point("8"),
        Point("9"),
        OnLine("L2", "0"),
        Offset("-5", "0", "0"),
    };
    const std::vector<std::string> dat = Convert(file);
    std::vector<std::string> sectionLines(dat.begin() + 23, dat.end());
    for (std::string& line : sectionLines) line = line.substr(0, 45);
    const std::vector<std::string> expected = {
        "*03",
        "   1POLE      1 111     0.000   0.000  10.000",
        "   1POLE      1 711     0.000   0.000  10.000",
        "   2POLE      1 111   100.000   0.000  10.000",
        "*04",
        "2       L2         2-1.5707963",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "*03",
        "   2POLE      1 711   100.000   0.000  10.000", // later start poles: the height record only
        "   2CP        1 111   100.000   0.000  10.000",
        "   2START     1 111   100.000   0.000  10.000",
        "   9POL       1 111   105.000   0.000  10.000",
        "   3POLE      1 111   200.000   0.000  10.000",
        "*05",
        "*99",
    };
    EXPECT_EQ(sectionLines, expected);
    EXPECT_EQ(TempAppFolder::read(app.root() + "/poles.log"),
              "9                   Duplicate GPS Reading\r\n"
              "9                   Duplicate GPS Reading\r\n"); // each section walks to the end
}

// A file of no line section (one point, or one byte) has nothing to convert:
// it is refused naming why, and the Dwy line file and log the user had beside it
// stay byte for byte; the conversion that follows replaces them whole.
TEST_F(DwyLinesTest, AFileOfNoSectionIsRefusedAndTheUsersFilesStay) {
    const std::string dat = app.root() + "/poles.dat", log = app.root() + "/poles.log";
    for (const std::vector<std::string>& file : {std::vector<std::string>{Point("1")}, {"x"}}) {
        SCOPED_TRACE(file.front());
        app.write("poles.dat", "the user's own lines\r\n");
        app.write("poles.log", "the user's own log\r\n");
        Convert(file, false);
        EXPECT_EQ(TempAppFolder::read(dat), "the user's own lines\r\n");
        EXPECT_EQ(TempAppFolder::read(log), "the user's own log\r\n");
        EXPECT_NE(LogText().find("poles.dc was not imported: it holds no pole line section (no \"D6\" "
                                 "record), so there is nothing to convert; nothing was written"),
                  std::string::npos)
            << LogText();
    }
    const std::vector<std::string> written =
        Convert({Point("P1", "POL"), Point("P2", "POL"), Line("L1", "P1", 0, 0, 10, "P2", 100, 0, 10)});
    ASSERT_GT(written.size(), 23u);
    EXPECT_EQ(written.back(), "*99");
    EXPECT_EQ(TempAppFolder::read(log), "");
}

TEST_F(DwyLinesTest, BadInputFailsBeforeAnythingIsWritten) {
    struct Case {
        std::vector<std::string> file;
        std::string reason;
    } const cases[] = {
        {{At({{0, "D6NM"}, {4, "L1"}, {94, "east"}})},
         "poles.dc was not imported: line 1: the start east \"east\" is not a number"},
        {{Line("L1", "P1", 5, 5, 0, "P2", 5, 5, 1)},
         "poles.dc was not imported: line 1: the line section \"L1\" has no length"},
        {{Line("L1", "P1", 0, 0, 0, "P2", 9, 0, 0), Point("5"), OnLine("L1", "0"), Offset("1", "0", "x")},
         "poles.dc was not imported: line 4: the height difference \"x\" is not a number"},
        {{Point("P1"), Attribute("88", "String", "99999"), Line("L1", "P1", 0, 0, 0, "P2", 9, 0, 0)},
         "poles.dc was not imported: line 2: the String attribute \"99999\" is not a whole number"},
    };
    for (const Case& c : cases) {
        std::remove((app.root() + "/poles.dat").c_str());
        Convert(c.file, false);
        EXPECT_FALSE(std::filesystem::exists(app.root() + "/poles.dat")) << c.reason;
        EXPECT_NE(LogText().find(c.reason), std::string::npos) << c.reason;
    }
}

} // namespace
} // namespace importer
