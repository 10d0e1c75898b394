// The computation reports: the table writer's marks, the combined report's
// sections and file handling, and the least-squares page from real listings,
// checked by tidy.
#include "compute/Reports.h"
#include "RawFixture.h"
#include "compute/CompSettingsTable.h"
#include "compute/ControlExtraction.h"
#include "compute/LeastSquares.h"
#include "compute/MensorControl.h"
#include "compute/StationSolving.h"
#include "compute/TableCells.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vn::compute {
namespace {

using namespace modVarnelComps;
using test::RawBuilder;
using vn::grid::CellSetting;
using vn::grid::Grid;
using vn::grid::GridValue;
namespace fs = std::filesystem;

using vn::test::ReadFile;

// The tests build raw grids in memory, run the report code over them and look for exact markup in
// the page it writes. Each test makes its own Computation over the settings and module held here,
// and what the user would be told is collected in messages. All paths hang from folder, which is
// initialised from temp, so temp must stay declared above it. Tests of the combined report call
// MakeReport, which may change the path it is given; tests of the least-squares page read the file
// named by strTempLSQ.
struct Reports : ::testing::Test {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    CompSettings settings;
    CompModuleState module;
    vn::test::TempFolder temp;
    std::string folder = temp.path().string();
};

TEST_F(Reports, CellsCarryTheirMarksAndAreEscaped) {
    // Row 0 is the header and column 0 stays unset: the page is expected to begin at column 1,
    // with "Use" as its first heading.
    Grid g(3, 4, 1, 0);
    g.SetTextMatrix(0, 1, "Use");
    g.SetTextMatrix(0, 2, "Name");
    g.SetTextMatrix(0, 3, "Value");
    SetTicked(g, 1, true);
    g.SetTextMatrix(1, 2, "<b>&");
    g.SetTextMatrix(1, 3, "12.5");
    // Both marks go on one cell, so the check below also fixes how they nest: italic outside,
    // colour inside.
    g.SetCell(CellSetting::FontItalic, 1, 3, 1, 3, GridValue(true));
    SetForeColour(g, 1, 3, kRed);
    SetTicked(g, 2, false);
    HtmlPage page;
    page.Table(g);
    const std::string& text = page.Text();
    EXPECT_NE(text.find("<TD><I><FONT COLOR=\"RED\">12.5</FONT></I></TD>\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<TD>&lt;b&gt;&amp;</TD>\r\n"), std::string::npos);
    EXPECT_NE(text.find("<TD><INPUT TYPE=\"checkbox\" CHECKED></TD>\r\n<TD>&lt;b&gt;"), std::string::npos);
    // Row 2 has only its box. Its empty cells must still be written as <TD></TD>, or the row would
    // be shorter than the header.
    EXPECT_NE(text.find("<TD><INPUT TYPE=\"checkbox\"></TD>\r\n<TD></TD>\r\n<TD></TD>\r\n</TR>"),
              std::string::npos);
    // rfind with position 0 can match only at the start, so this tests that the page begins with
    // the table.
    EXPECT_EQ(
        text.rfind("<TABLE RULES=\"GROUPS\" BORDER=\"5\" FRAME=\"BORDER\" >\r\n<THEAD><TR><TH>Use</TH>", 0),
        0u);
}

// The tables print their numbers as the computations window shows them: a
// distance of full precision in a ".###" column is written to the millimetre.
TEST_F(Reports, NumbersArePrintedInTheirColumnsFormat) {
    Grid g(3, 3, 1, 0);
    g.SetTextMatrix(0, 1, "HDist");
    g.SetTextMatrix(0, 2, "Name");
    g.Columns().SetFormat(1, "#.###");
    // The name column has a number format too. "STN1" is no number and must come through
    // unchanged.
    g.Columns().SetFormat(2, ".###");
    g.SetTextMatrix(1, 1, "123.456789012");
    g.SetTextMatrix(1, 2, "STN1");
    g.SetTextMatrix(2, 1, "0.5000000001");
    HtmlPage page;
    page.Table(g);
    const std::string& text = page.Text();
    EXPECT_NE(text.find("<TD>123.457</TD>\r\n<TD>STN1</TD>\r\n"), std::string::npos) << text;
    // 0.5000000001 rounds to .5: "#.###" writes neither a leading zero nor trailing zeros. The
    // empty name beside it stays an empty cell.
    EXPECT_NE(text.find("<TD>.5</TD>\r\n<TD></TD>\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("123.456789"), std::string::npos) << text;
}

TEST_F(Reports, EveryBoxUntickedWritesTheIndexLineAndTheFooterOnly) {
    // grid() returns a reference into a builder that dies at the end of this line, so the grid is
    // copied, not bound to a reference.
    Grid raw = RawBuilder().grid();
    Computation c(raw, settings, module);
    std::string path = folder + "/combined";
    // This stands at the name the report will get once ".html" is added. The comparison of the
    // whole file below would fail if the report were appended to it.
    std::ofstream(path + ".html") << "an older report";
    ReportSections none;
    none.settings = none.rawData = none.horizDist = none.trigHts = none.ha = none.levelling = none.results =
        none.lsq = none.stations = none.diagram = false;
    ASSERT_TRUE(MakeReport(c, path, none));
    EXPECT_EQ(path, folder + "/combined.html") << "a path without an extension gets .html";
    EXPECT_EQ(ReadFile(path), "\r\n<H5>Varnel Computations  v5.1.116</H5>\r\n");
    // An extension in capitals counts as one: the path must come back as given, without a second
    // ".html".
    std::string htm = folder + "/kept.HTM";
    ASSERT_TRUE(MakeReport(c, htm, none));
    EXPECT_EQ(htm, folder + "/kept.HTM");
}

TEST_F(Reports, AReportThatCannotBeWrittenSaysSoAndLeavesTheOldOne) {
    Grid raw = RawBuilder().grid();
    Computation c(raw, settings, module);
    // The folder is never created, so the file cannot be opened. The path has its extension
    // already, so the message can be compared with it as it stands.
    std::string path = folder + "/missing-folder/report.html";
    EXPECT_FALSE(MakeReport(c, path));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt.rfind("Error Opening " + path, 0), 0u);
}

// A report asked for without a path goes to the data root, else the work
// folder, else the program's temporary folder: never into the folder the
// process was started from (a bench once left "Report.html" there).
TEST_F(Reports, TheDefaultReportNeverLandsInTheProcessFolder) {
    const std::string data = folder + "/data", work = folder + "/work";
    fs::create_directories(data);
    fs::create_directories(work);
    // The process is moved into an empty folder of its own, so that a file written to a relative
    // path would show up there.
    vn::test::TempFolder started;
    const fs::path before = fs::current_path();
    fs::current_path(started.path());
    // Each case takes away one more choice: with both folders set the data root wins, with it
    // empty the work folder, and with both empty the temporary folder.
    const struct {
        std::string dataRoot, workFolder, expected;
    } cases[] = {{data, work, data}, {"", work, work}, {"", "", Qivutils::FindTempFolder()}};
    Grid raw = RawBuilder().grid();
    for (const auto& k : cases) {
        Computation c(raw, settings, module);
        c.dataRoot = k.dataRoot;
        c.workFolder = k.workFolder;
        // An empty path asks for the default one. MakeReport fills it in, so each case needs a new
        // string.
        std::string path;
        // The loop uses EXPECT, since a failed ASSERT would return before the current folder is
        // put back, and later tests would run in the wrong place.
        EXPECT_TRUE(MakeReport(c, path, ReportSections{}));
        EXPECT_EQ(path, k.expected + "/Report.html");
        EXPECT_TRUE(fs::is_empty(started.path())) << "written into the process's folder";
    }
    // The third case wrote outside the fixture's folder, so its report has to be removed by hand.
    fs::remove(Qivutils::FindTempFolder() + "/Report.html");
    fs::current_path(before);
}

TEST_F(Reports, NoListingsGiveAnEmptyLeastSquaresPage) {
    Grid raw = RawBuilder().grid();
    Computation c(raw, settings, module);
    c.workFolder = folder;
    c.strTempLSQ = folder + "/TempLSQ.html";
    // With no listing in the work folder, LoadReports must still empty the old page, or results of
    // an earlier run would be shown again.
    std::ofstream(c.strTempLSQ) << "stale";
    LoadReports(c);
    EXPECT_TRUE(fs::exists(c.strTempLSQ));
    EXPECT_EQ(fs::file_size(c.strTempLSQ), 0u);
}

// Readings of a small network with two fixed stations.
struct ReportPt {
    std::string name;
    double E, N, Z;
};
// Each of the four points is set up on in turn and sights the other three, which gives 12
// observations calculated from the coordinates. Only A and B get station rows, so P<1> and Q have
// to be computed. The name P<1> holds markup characters on purpose, to show whether the pages
// escape names.
RawBuilder SmallNetwork() {
    const std::vector<ReportPt> net = {
        {"A", 1000, 2000, 50}, {"B", 1300, 2050, 52}, {"P<1>", 1150, 2200, 51}, {"Q", 1210, 1880, 48}};
    RawBuilder raw;
    raw.Station("A", "1000", "2000", "50");
    raw.Station("B", "1300", "2050", "52");
    // o turns the circle of each setup by another amount, 0.2, 1.1, 2.0 and 2.9 radians, so
    // directions are not bearings. wobble alternates between 0.0007 and 0, so every second
    // distance is 0.7 mm long and the adjustment has something to distribute.
    double o = 0.2, wobble = 0;
    for (const ReportPt& at : net) {
        // Instrument and target heights are both 1.500 and cancel out, so angles and distances can
        // be calculated directly between the points.
        raw.Setup(at.name, "1.500");
        for (const ReportPt& t : net) {
            if (t.name == at.name) continue;
            double h = Qivutils::Dist2D(at.E, at.N, t.E, t.N), dz = t.Z - at.Z;
            wobble = -wobble + 0.0007;
            // The difference of bearing and o can be negative and must be normalised: from Q to B
            // the bearing is about 0.49 and o is 2.9. The vertical angle is measured from the
            // zenith, hence atan2(h, dz) and not atan2(dz, h). Four decimals are needed to keep
            // the 0.0007 in the distance.
            raw.Control(
                t.name, "1.500",
                Qivutils::RadToDMS(Qivutils::NormaliseAngle(Qivutils::GetBearing(at.E, at.N, t.E, t.N) - o)),
                Qivutils::RadToDMS(std::atan2(h, dz)), vb::FormatFixed(std::hypot(h, dz) + wobble, 4));
        }
        o += 0.9;
    }
    return raw;
}

// The report says which stations the run held and where their coordinates
// came from: the file noted on the raw row that holds them (a station file),
// else the raw data; a survey on assumed coordinates says that instead.
TEST_F(Reports, HeldStationsAreListedWithTheSourceOfTheirCoordinates) {
    RawBuilder raw = SmallNetwork();
    Grid& g = raw.grid();
    const int a = 1, east = g.Columns().Index("38");
    // Guards the row number: the source noted below must land on the row of station A.
    ASSERT_EQ(g.TextMatrix(a, g.Columns().Index("5")), "A");
    g.SetCell(CellSetting::Data, a, east, a, east, GridValue(std::string("station file control.stn")));
    Computation c(g, settings, module);
    c.dataRoot = folder;
    GetSettings(c, false);
    GetRawData(c);
    ResetStations(c, false);
    // The sections not switched off here keep their defaults, which leaves the stations section.
    ReportSections only;
    only.settings = only.rawData = only.horizDist = only.trigHts = only.ha = only.levelling = only.results =
        only.lsq = only.diagram = false;
    // Left empty, so MakeReport puts the report into dataRoot and hands back its path. The second
    // report below reuses that path and replaces the first.
    std::string path;
    ASSERT_TRUE(MakeReport(c, path, only));
    const std::string report = ReadFile(path);
    // The searches below start from this heading, so a coordinate row printed before it cannot
    // satisfy them.
    const std::size_t held = report.find("<H2>FIXED STATIONS</H2>");
    ASSERT_NE(held, std::string::npos) << report;
    EXPECT_NE(report.find("<TD>A</TD><TD>1000.000</TD><TD>2000.000</TD><TD>50.000</TD><TD>FIX</TD>"
                          "<TD>station file control.stn</TD>",
                          held),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("<TD>B</TD><TD>1300.000</TD><TD>2050.000</TD><TD>52.000</TD><TD>FIX</TD>"
                          "<TD>raw data</TD>",
                          held),
              std::string::npos)
        << report;
    // Both searches must stop at the same cell. A row for Q in the held list would be found first
    // from there, and the two positions would differ.
    EXPECT_EQ(report.find("<TD>Q</TD>", held), report.find("<TD>Q</TD>", report.find("FINAL COORDINATES")))
        << "a computed station is not listed as held";

    // A raw grid without station rows holds nothing fixed, so the report has to say so in words.
    Grid unplaced = RawBuilder().grid();
    Computation none(unplaced, settings, module);
    none.dataRoot = folder;
    ASSERT_TRUE(MakeReport(none, path, only));
    EXPECT_NE(ReadFile(path).find("No station was held"), std::string::npos);
}

// The small network adjusted by the real library, its pages in the folder.
void RunLeastSquares(Computation& c, MensorControl& mensor, const std::string& folder) {
    // ASSERT leaves only this function, so after a failed load the calling test still goes on.
    // mensor belongs to the caller because c.mensor is taken from it and is used after this
    // function returns.
    ASSERT_TRUE(mensor.Load(VN_MENSOR_LIBRARY)) << mensor.Error();
    c.mensor = mensor.Control();
    c.workFolder = folder;
    c.dataRoot = folder;
    c.netadjPath = VN_NETADJ_LIBRARY;
    // The pages go into the test's folder, where the caller reads them back through the same
    // members.
    c.strTempLSQ = folder + "/TempLSQ.html";
    c.strTempTrav = folder + "/TempTrav.html";
    // The order matters: settings and raw rows are taken in first, then the stations are reset,
    // and only then is the adjustment started.
    GetSettings(c, false);
    GetRawData(c);
    ResetStations(c, false);
    btnLsq_Click_Handler(c);
}

// A table of a page: the heading above it and its rows, each row's cells
// (a cell spanning columns counted once per column; a note row across the
// table, "COLSPAN", marked).
struct PageTable {
    std::string heading;
    struct Row {
        std::vector<std::string> cells;
        // Set for a row with a cell across the table, which the width check must leave out.
        bool note = false;
    };
    std::vector<Row> rows;
};

// Reads the page line by line and is no general HTML parser. It relies on the page's layout: a
// heading alone on its line, a row opened by a line starting with "<TR", and each cell opened and
// closed on one line. A table's first cell must not come before its first such row line.
std::vector<PageTable> TablesOf(const std::string& page) {
    std::vector<PageTable> tables;
    std::string heading;
    std::istringstream lines(page);
    std::string line;
    PageTable* table = nullptr;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Nine characters are markup, four in front and five behind: "<H3>Statistics</H3>" has 19,
        // which leaves the 10 of "Statistics". The heading stays in force until the next one, so
        // several tables can share it.
        if (line.starts_with("<H2>") || line.starts_with("<H3>")) heading = line.substr(4, line.size() - 9);
        if (line.starts_with("<TABLE")) {
            tables.push_back({heading, {}});
            // Adding a table can move the vector's elements, so the pointer is taken anew after
            // each push_back and cleared at </TABLE>.
            table = &tables.back();
        }
        if (!table) continue;
        if (line.starts_with("<TR")) table->rows.emplace_back();
        // "<T" finds row and table tags as well as cells, so the next line passes over those.
        // Closing tags start with "</" and do not match.
        for (std::size_t at = line.find("<T"); at != std::string::npos; at = line.find("<T", at + 1)) {
            if (line.compare(at, 3, "<TD") != 0 && line.compare(at, 3, "<TH") != 0) continue;
            const std::size_t open = line.find('>', at), close = line.find("</T", open);
            table->rows.back().cells.push_back(line.substr(open + 1, close - open - 1));
            // One spanning cell is enough to mark the row, and later cells do not clear the mark.
            table->rows.back().note |= line.compare(at, 11, "<TD COLSPAN") == 0;
        }
        if (line.find("</TABLE>") != std::string::npos) table = nullptr;
    }
    return tables;
}

// Every row of every table of the least-squares page has as many cells as the
// table's header, and each table holds its own rows: the heights table a
// height and its standard error (not the easting and northing), the fixed
// elevations the fixed stations (not the standard-error settings that follow
// them in the listing), the standard errors those settings.
TEST_F(Reports, EveryLeastSquaresTableHoldsItsOwnRowsUnderItsHeader) {
    RawBuilder raw = SmallNetwork();
    Computation c(raw.grid(), settings, module);
    MensorControl mensor;
    RunLeastSquares(c, mensor, folder);
    const std::string page = ReadFile(c.strTempLSQ);
    const std::vector<PageTable> tables = TablesOf(page);
    ASSERT_GT(tables.size(), 6u);
    // The pointers lead into tables, which is const and so cannot move its elements. Tables with
    // the same heading are kept in page order.
    std::map<std::string, std::vector<const PageTable*>> byHeading;
    for (const PageTable& t : tables) {
        byHeading[t.heading].push_back(&t);
        ASSERT_FALSE(t.rows.empty()) << t.heading;
        // The first row is the header and sets the width for the rest.
        const std::size_t width = t.rows[0].cells.size();
        for (const PageTable::Row& row : t.rows) {
            if (row.note) continue;
            std::string cells;
            for (const auto& cell : row.cells) cells += cell + " | ";
            EXPECT_EQ(row.cells.size(), width) << t.heading << ": " << cells;
            // A colon would mean that a title line of the listing, such as "Final Coordinates and
            // Error Ellipses:", was taken for a row.
            for (const auto& cell : row.cells)
                EXPECT_EQ(cell.find(':'), std::string::npos) << t.heading << ": " << cells;
        }
    }
    // at() throws if the heading is missing, which fails the test with no need for a check of its
    // own.
    const PageTable& heights = *byHeading.at("Computed Heights").at(0);
    ASSERT_EQ(heights.rows.size(), c.tables.STNGrid.Rows()); // the header and one row a station
    for (std::size_t r = 1; r < heights.rows.size(); ++r) {
        std::string name = heights.rows[r].cells[0];
        // The page's name is turned back into the plain one for the lookup, "P&lt;1&gt;" into
        // "P<1>". &amp; comes last, or an escaped "&lt;" in a name would be undone twice.
        for (auto [escaped, plain] :
             {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
            for (std::size_t at; (at = name.find(escaped)) != std::string::npos;)
                name.replace(at, std::string(escaped).size(), plain);
        const StnInfo s = GetStnInfo(c, name);
        EXPECT_NEAR(vb::Val(heights.rows[r].cells[1]), s.Z, 0.001) << s.name;
        // A held height has no standard error; an adjusted one has its own.
        const std::string& error = heights.rows[r].cells[2];
        if (name == "A" || name == "B")
            EXPECT_EQ(error, "") << name;
        else
            EXPECT_TRUE(vb::ParseNumber(error).has_value()) << name << ": \"" << error << "\"";
    }
    const PageTable& fixed = *byHeading.at("Fixed Elevations").at(0);
    ASSERT_EQ(fixed.rows.size(), 3u) << "A and B";
    EXPECT_EQ(fixed.rows[1].cells[0], "A");
    EXPECT_EQ(fixed.rows[2].cells[1], "52.000");
    // The plan and the level adjustment each have a table with this heading, and both must appear.
    const std::vector<const PageTable*>& errors = byHeading.at("Standard Errors");
    ASSERT_EQ(errors.size(), 2u) << "plan and levels";
    EXPECT_GT(errors[1]->rows.size(), 0u);
    // The count is fixed at two here, because a comparison with the first row would pass if all
    // the rows were wrong alike.
    for (const PageTable::Row& row : errors[1]->rows) EXPECT_EQ(row.cells.size(), 2u);
}

// A heights listing's final line holds, after the level, the position's
// standard error and ellipse when the adjustment gave them, then the level's
// standard error: the table takes the level's, after an ellipse or alone, and
// never a word of the ellipse.
TEST_F(Reports, AHeightsStandardErrorIsReadAfterAnEllipseOrAlone) {
    // Pads a level of six characters with three blanks to fill its nine columns. A level must not
    // be longer than nine, or the unsigned subtraction would wrap round; a name over 36 characters
    // is cut.
    const auto line = [](const std::string& name, const std::string& level, const std::string& after) {
        std::string text = name;
        text.resize(36, ' ');
        text += std::string(9 - level.size(), ' ') + level + after; // the level in columns 36 to 44
        return text;
    };
    // The stream is a temporary and closes at the end of the statement, so the listing is complete
    // on disk before LoadReports reads it.
    std::ofstream(folder + "/BElev.txt")
        << "Final Coordinates and Error Ellipses:\r\n"
        << "' Pt.nr   ,  Easting   , Northing  ,  Level  ,SE Pt ,EllMax,EllMin,EllBg,SE Lev'\r\n\r\n"
        << line("HELD", "50.000", "") << "\r\n"
        << line("ALONE", "51.000", "                                  0.004") << "\r\n"
        << line("ELLIPSE", "52.000", "  0.011  0.009  0.006  87.5825   0.007") << "\r\n"
        << line("NOLEVELSE", "53.000", "  0.011  0.009  0.006  87.5825") << "\r\n\r\n";
    Grid raw = RawBuilder().grid();
    Computation c(raw, settings, module);
    c.workFolder = folder;
    c.strTempLSQ = folder + "/TempLSQ.html";
    LoadReports(c);
    const std::vector<PageTable> tables = TablesOf(ReadFile(c.strTempLSQ));
    // The folder holds one listing, so one table is due. The ASSERT also protects the accesses to
    // tables[0] below.
    ASSERT_EQ(tables.size(), 1u) << ReadFile(c.strTempLSQ);
    ASSERT_EQ(tables[0].heading, "Computed Heights");
    // ELLIPSE has five numbers after its level and the fifth is wanted. NOLEVELSE has four, the
    // last being the bearing 87.5825, which must not be taken for a standard error.
    const std::vector<std::vector<std::string>> expected = {{"Station", "Elevation", "SE Elevation"},
                                                            {"HELD", "50.000", ""},
                                                            {"ALONE", "51.000", "0.004"},
                                                            {"ELLIPSE", "52.000", "0.007"},
                                                            {"NOLEVELSE", "53.000", ""}};
    ASSERT_EQ(tables[0].rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(tables[0].rows[r].cells, expected[r]);
}

TEST_F(Reports, TheCombinedReportOfARealRunPassesTidy) {
    RawBuilder raw = SmallNetwork();
    Computation c(raw.grid(), settings, module);
    MensorControl mensor;
    RunLeastSquares(c, mensor, folder);
    // A run that goes well tells the user nothing, so each recorded message counts as a failure
    // and is printed.
    for (const auto& m : messages.messages) ADD_FAILURE() << "message: " << m.prompt;

    std::string lsq = ReadFile(c.strTempLSQ);
    for (const char* part :
         {"<H2>Computed Coordinates and Error Ellipses</H2>", "<H3>Fixed Coordinates</H3>",
          "<H3>Observations</H3>", "<H3>Statistics</H3>", "<H2>Computed Heights</H2>", "<TD>P&lt;1&gt;</TD>"})
        EXPECT_NE(lsq.find(part), std::string::npos) << part << "\n" << lsq;
    EXPECT_EQ(lsq.find("<TD>P<1></TD>"), std::string::npos) << "names are escaped";

    std::string path;
    int pictures = 0;
    // The callback stands in for drawing the diagram. It returns whether the file was written;
    // three letters will do, since tidy looks only at the markup.
    ASSERT_TRUE(MakeReport(c, path, {}, [&](const std::string& jpg) {
        ++pictures;
        return static_cast<bool>(std::ofstream(jpg) << "jpg");
    }));
    EXPECT_EQ(path, folder + "/Report.html");
    EXPECT_EQ(pictures, 1);
    std::string report = ReadFile(path);
    // The picture is named without its folder, so report and picture can be moved together.
    EXPECT_NE(report.find("<IMG SRC=\"Report.html.jpg\""), std::string::npos);
    EXPECT_NE(report.find("<A NAME=\"Least Squares\">Least Squares</A>"), std::string::npos);
    // -e has tidy report problems without printing the page, and -q drops its summary. The output
    // is kept in a file for the failure message.
    std::string command = "tidy -e -q '" + path + "' >'" + folder + "/tidy.txt' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_NE(status, -1);
    // tidy exits with 0 for no findings, 1 for warnings and 2 for errors, so warnings are
    // accepted. A shell that cannot find tidy exits with 127 and fails here as well.
    EXPECT_LT(WEXITSTATUS(status), 2) << ReadFile(folder + "/tidy.txt");
}

} // namespace
} // namespace vn::compute
