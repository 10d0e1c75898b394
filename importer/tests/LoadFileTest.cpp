// LoadFile: the header row, the mode table and its inline rules, the saved grid,
// and what a failed load leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "ImporterFixture.h"
#include "importer/ModeLoader.h"
#include "importer/VN5FileImporter.h"

namespace importer {
namespace {

using vn::grid::CellSetting;
using vn::grid::Grid;

// Readers that note how they were called and what the input grid held.
struct ReaderCalls {
    std::vector<std::string> names;
    using Rows = std::vector<std::vector<std::string>>;
    std::map<std::string, Rows> inputs; // the cells of grdIN as each reader found them
    Rows inputRows;                     // as the last reader found them
    int startRow = -1;
    bool flag = false;
    int first = -1, last = -1;
};

class RecordingReaders final : public ModeReaders {
public:
    explicit RecordingReaders(ReaderCalls& calls) : calls_(calls) {}
    void XYZ2VN5(ImportContext& ctx, int startRow, bool flag) override {
        note("XYZ2VN5", ctx);
        calls_.startRow = startRow;
        calls_.flag = flag;
    }
    void TrimbleDC2VN5(ImportContext& ctx) override {
        note("TrimbleDC2VN5", ctx);
        std::string point = "DC1", code;
        ctx.out.AddPoint(point, code);
    }
    void OldTrimbleDC2VN5(ImportContext& ctx) override {
        note("OldTrimbleDC2VN5", ctx);
        std::string point = "DC1", code;
        ctx.out.AddPoint(point, code);
    }
    void dcjobfile(ImportContext& ctx, int& first, int& last) override {
        note("dcjobfile", ctx);
        calls_.first = first;
        calls_.last = last;
    }
    void dcCSVfile(ImportContext& ctx, int first, int last) override {
        note("dcCSVfile", ctx);
        calls_.first = first;
        calls_.last = last;
    }

private:
    void note(const char* name, ImportContext& ctx) {
        calls_.names.push_back(name);
        calls_.inputRows.clear();
        for (int r = 0; r < ctx.grdIN.Rows(); ++r) {
            auto& row = calls_.inputRows.emplace_back();
            for (int c = 0; c < ctx.grdIN.Cols(); ++c) row.push_back(ctx.grdIN.TextMatrix(r, c));
        }
        calls_.inputs[name] = calls_.inputRows;
    }
    ReaderCalls& calls_;
};

class LoadFileTest : public test::ImporterFixture {
protected:
    bool Load(const std::string& source, std::int32_t mode) { return control.LoadFile(source, mode); }
    std::string Cell(const Grid& grid, int row, const char* key) const {
        int col = grid.Columns().Index(key);
        return col < 0 ? "<no column>" : grid.TextMatrix(row, col);
    }

    ReaderCalls calls;
    std::string rawGrid = NewRawGrid();
    VN5FileImporter control{std::make_unique<RecordingReaders>(calls)};
};

TEST_F(LoadFileTest, AJobBecomesDataSetupControlAndShotRowsInTheSavedGrid) {
    std::string job =
        Write("jobs/site.job", test::JobText({"2=STN1", "3=1.550", "62=STN2", "7=0.0000", "5=101 4=KERB",
                                              "7=123.4530", "8=90.0000", "9=10.000"}));
    control.SetGridOutFile(rawGrid);
    EXPECT_TRUE(Load(job, 100));
    Grid saved = LoadSaved(rawGrid);
    ASSERT_EQ(saved.Rows(), 5);
    EXPECT_EQ(saved.FixedRows(), 1);
    struct Row {
        const char* kind;
        int level;
        bool node;
        const char* point;
    } const rows[] = {{"DATA", 1, true, "site.job"},
                      {"SETUP", 2, true, "STN1"},
                      {"CONTROL", 3, true, "STN2"},
                      {"", 0, false, "101"}};
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(saved.TextMatrix(r, 0), rows[r - 1].kind);
        EXPECT_EQ(saved.Outline().Level(r), rows[r - 1].level);
        EXPECT_EQ(saved.Outline().IsSubTotal(r), rows[r - 1].node);
        EXPECT_EQ(Cell(saved, r, "5"), rows[r - 1].point);
    }
    // The job lies in the output grid's folder (the project's work folder): it is
    // stored by its place there, which stays true wherever the project is opened.
    EXPECT_EQ(saved.Cell(CellSetting::Data, 1, 0).Text(), "jobs/site.job");
    EXPECT_EQ(Cell(saved, 2, "6"), "1.550");
    EXPECT_EQ(Cell(saved, 4, "4"), "KERB");
    EXPECT_EQ(Cell(saved, 4, "7"), "123.45'30\"");
    double expected = (123 + 45 / 60.0 + 30 / 3600.0) * std::numbers::pi / 180;
    EXPECT_NEAR(saved.Cell(CellSetting::Data, 4, saved.Columns().Index("7")).AsNumber(), expected, 1e-12);
    for (int c = 1; c < saved.Cols(); ++c) EXPECT_EQ(saved.TextMatrix(0, c), saved.Columns().Key(c));
}

TEST_F(LoadFileTest, UnknownModesAddTheHeaderRowOnlyAndSave) {
    std::string source = Write("anything.xml", "whatever\r\n5=101\r\n");
    for (std::int32_t mode : {105, 99, 200, 127, -100}) {
        SCOPED_TRACE(mode);
        control.SetGridOutFile(NewRawGrid());
        EXPECT_TRUE(Load(source, mode));
        Grid saved = LoadSaved(rawGrid);
        ASSERT_EQ(saved.Rows(), 2);
        EXPECT_EQ(saved.TextMatrix(1, 0), "DATA");
        EXPECT_EQ(Cell(saved, 1, "5"), "anything.xml");
    }
    EXPECT_TRUE(calls.names.empty());
}

TEST_F(LoadFileTest, DCFilesInTwoPartsAreSplitAtTheAsteriskLine) {
    struct Case {
        const char* name;
        std::int32_t mode;
        std::string text;
        std::vector<std::string> readers;
        std::size_t dcLines; // rows grdIN held for the DC reader
    };
    const Case cases[] = {
        {"no separator", 113, "a\tb\r\nc\r\n", {}, 0},
        {"separator first", 113, "**********\r\na\r\n", {}, 0},
        {"separator inside a longer line", 113, "a\r\n**********x\r\n", {}, 0},
        {"job part", 113, "a\tb\r\nc\r\n**********\r\nd,e\r\n", {"TrimbleDC2VN5", "dcjobfile"}, 2},
        {"csv part", 120, "a\tb\r\n**********\r\nd,e\r\n", {"OldTrimbleDC2VN5", "dcCSVfile"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = ReaderCalls{};
        control.SetGridOutFile(NewRawGrid());
        ASSERT_TRUE(Load(Write("dc.dc", c.text), c.mode));
        EXPECT_EQ(calls.names, c.readers);
        if (c.readers.empty()) {
            EXPECT_EQ(LoadSaved(rawGrid).Rows(), 2); // the header row only
            continue;
        }
        // The DC reader sees the lines before the separator; the second part the
        // whole file again, split at tabs (job) or commas (CSV).
        EXPECT_EQ(calls.inputs[c.readers[0]].size(), c.dcLines);
        const auto& whole = calls.inputs[c.readers[1]];
        EXPECT_EQ(whole.size(), c.dcLines + 2);
        EXPECT_EQ(whole.back()[0], c.mode == 113 ? "d,e" : "d");
        // For the rows the DC reader added: the header is row 1, the DC reader wrote row 2.
        EXPECT_EQ(calls.first, 2);
        EXPECT_EQ(calls.last, 2);
    }
}

// The header's names say which plan column is which; where they do not, the
// second character of the second field decides ("E" for an easting first).
TEST_F(LoadFileTest, XYZHeaderRuleSetsTheReadersFlag) {
    struct Case {
        const char* firstLine;
        bool flag;
    } const cases[] = {{"Point,East,North,Height", false},
                       {"Point,Easting,Northing,Height,Code", false},
                       {"Point,\"North\",\"East\",\"Height\"", true},
                       {"Name,N,E,Z", true},
                       {"P,X,Y", false},
                       {"Point,\"Up\",\"North\",\"Height\"", true},
                       {"Point,\"Elev\",\"North\",\"Height\"", false},
                       {"P,EE,N,H", false},
                       {"only one field", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        control.SetGridOutFile(NewRawGrid());
        ASSERT_TRUE(Load(Write("pts.txt", std::string(c.firstLine) + "\r\n1,2,3,4\r\n"), 118));
        ASSERT_EQ(calls.names.back(), "XYZ2VN5");
        EXPECT_EQ(calls.startRow, 1);
        EXPECT_EQ(calls.flag, c.flag);
    }
}

TEST_F(LoadFileTest, CoordinateLinesWithoutNamesAreNumberedInFrontOfTheirFields) {
    control.SetGridOutFile(rawGrid);
    ASSERT_TRUE(Load(Write("pts.txt", "10.0,20.0,5.0,KERB\r\n11.0,21.0,5.5,KERB,extra\r\n12.0\r\n"), 103));
    ASSERT_EQ(calls.names, std::vector<std::string>{"XYZ2VN5"});
    EXPECT_EQ(calls.startRow, 0);
    EXPECT_FALSE(calls.flag);
    using Row = std::vector<std::string>;
    EXPECT_EQ(calls.inputRows, (std::vector<Row>{{"1", "10.0", "20.0", "5.0", "KERB"},
                                                 {"2", "11.0", "21.0", "5.5", "KERB"},
                                                 {"3", "12.0", "", "", ""}}));
}

TEST_F(LoadFileTest, LoadsFollowOneAnotherWithoutAnEmptyRow) {
    std::string a = Write("a.job", "5=1\r\n7=0.0000\r\n8=90.0000\r\n9=1.000\r\n9=2.000\r\n");
    std::string b = Write("b.job", "5=2\r\n");
    control.SetGridOutFile(rawGrid);
    ASSERT_TRUE(Load(a, 100));
    ASSERT_TRUE(Load(b, 100));
    Grid saved = LoadSaved(rawGrid);
    ASSERT_EQ(saved.Rows(), 5);
    EXPECT_EQ(Cell(saved, 3, "5"), "b.job");
    EXPECT_EQ(Cell(saved, 4, "5"), "2");
    // A new output grid file starts the warnings anew.
    EXPECT_EQ(control.Warnings(), "\r\nDuplicate Data 2.000(Pt 1)");
    control.SetGridOutFile(rawGrid);
    EXPECT_EQ(control.Warnings(), "");
    ASSERT_TRUE(Load(b, 100));
    saved = LoadSaved(rawGrid);
    ASSERT_EQ(saved.Rows(), 7);
    EXPECT_EQ(saved.TextMatrix(5, 0), "DATA");
}

// The host takes the output raw grid in memory instead of reading the saved file
// back: it must be what that read would give, cell for cell (down to each row's
// cell count), also when the last load failed and was rolled back.
TEST_F(LoadFileTest, TheOutputGridHandedOverIsWhatTheSavedFileReadsBack) {
    const std::string job = Write("a.job", test::JobText({"2=STN1", "3=1.550", "5=101 4=KERB", "7=123.4530",
                                                          "8=90.0000", "5=102", "0=note"}));
    for (bool failLast : {false, true}) {
        SCOPED_TRACE(failLast ? "after a failed load" : "after a load");
        const std::string grid = NewRawGrid("handed.grd");
        control.SetGridOutFile(grid);
        ASSERT_TRUE(Load(job, 100));
        if (failLast) {
            EXPECT_FALSE(Load(app.root() + "/missing.job", 100));
        }
        const Grid saved = LoadSaved(grid);
        Grid taken;
        ASSERT_TRUE(control.TakeOutputGrid(taken));
        EXPECT_EQ(taken, saved);
        ASSERT_EQ(taken.Rows(), saved.Rows());
        for (int r = 0; r < taken.Rows(); ++r)
            EXPECT_EQ(taken.RowAt(r).cells.size(), saved.RowAt(r).cells.size()) << "row " << r;
        // The output is unset until the next SetGridOutFile.
        EXPECT_FALSE(control.TakeOutputGrid(taken));
        EXPECT_FALSE(Load(job, 100));
    }
}

TEST_F(LoadFileTest, AFailedLoadReportsNamesTheFileAndLeavesTheGridFileAndOutputAsTheyWere) {
    std::string good = Write("good.job", "5=1\r\n");
    control.SetGridOutFile(rawGrid);
    ASSERT_TRUE(Load(good, 100));
    const std::string before = vn::test::TempAppFolder::read(rawGrid);
    struct Case {
        const char* name;
        std::string source;
        std::int32_t mode;
    } const cases[] = {
        {"missing job", app.root() + "/missing.job", 100},
        {"folder as job", app.root(), 100},
        {"missing GENIO file", app.root() + "/missing.gio", 109},
        {"empty GENIO file", Write("empty.gio", ""), 104},
        {"missing DC file", app.root() + "/missing.dc", 113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        EXPECT_FALSE(Load(c.source, c.mode));
        EXPECT_EQ(vn::test::TempAppFolder::read(rawGrid), before);
        ASSERT_FALSE(messages.messages.empty());
        const auto& box = messages.messages.back();
        EXPECT_EQ(box.title, "Varnel Error");
        EXPECT_EQ(box.prompt.rfind("The File Importer Encountered an Error.", 0), 0u) << box.prompt;
        EXPECT_NE(box.prompt.find(c.source), std::string::npos) << box.prompt;
        EXPECT_NE(box.prompt.find("prjVN5FileImporter.LOG"), std::string::npos);
        EXPECT_EQ(vn::Err().Number, 0);
    }
    EXPECT_NE(LogText().find("LoadFile"), std::string::npos);
    // Nothing of the failed files stays behind for the next load to save.
    ASSERT_TRUE(Load(good, 100));
    Grid saved = LoadSaved(rawGrid);
    ASSERT_EQ(saved.Rows(), 5);
    EXPECT_EQ(saved.TextMatrix(3, 0), "DATA");
    EXPECT_EQ(Cell(saved, 3, "5"), "good.job");
}

// A file that is no job (text, binary junk with one key=value line) is the
// user's: a plain message naming the file and line, no program-error box, and
// nothing written: no column is made of its labels.
TEST_F(LoadFileTest, AFileThatIsNoJobIsRefusedPlainlyAndAddsNothing) {
    std::string random(20000, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 256);
    random.insert(9000, "\r\nkey=value\r\n");
    struct Case {
        const char* name;
        std::string text;
        const char* told;
    } const cases[] = {
        {"random bytes with one key=value line", random, " was not imported: it is not a text file"},
        {"plain text", "hello world\r\nthis is not survey data\r\n",
         " was not imported: line 1 is no job line"},
        {"key=value lines", "5=1\r\nname=site\r\n", " was not imported: line 2 is no job line"},
        {"truncated binary", std::string("5=1\r\n\x01\x02", 7), " was not imported: line 2 is no job line"},
    };
    control.SetGridOutFile(rawGrid);
    const std::string before = vn::test::TempAppFolder::read(rawGrid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string job = Write("bad.job", c.text);
        messages.messages.clear();
        EXPECT_FALSE(Load(job, 100));
        EXPECT_EQ(vn::test::TempAppFolder::read(rawGrid), before);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].title, "Varnel Error");
        EXPECT_EQ(messages.messages[0].prompt.rfind("The file " + job + c.told, 0), 0u)
            << messages.messages[0].prompt;
    }
    Grid taken;
    std::string good = Write("good.job", "5=1\r\n");
    ASSERT_TRUE(Load(good, 100));
    ASSERT_TRUE(control.TakeOutputGrid(taken));
    EXPECT_LT(taken.Columns().Index("key"), 0);
}

// A previous raw grid that is no grid file, and a GPS line file whose numbers
// are not numbers, are the user's files: a plain message naming the file and
// why, never the program-error box, and nothing written.
TEST_F(LoadFileTest, AFileOfTheUserThatTheModeCannotReadIsRefusedPlainly) {
    const std::string d6 = "D6NM" + std::string(58, ' ') + "P1              1000.000        2000,000000";
    const struct {
        std::string file, told;
        std::int32_t mode;
    } cases[] = {
        {Write("old.grd", "not a grid"), " was not imported: it is no raw grid file (not a grid file)", 107},
        {Write("poles.dc", "00NM\r\n" + d6 + "\r\n"),
         " was not imported: line 2: the start east \"2000,000000\" has a decimal comma", 106},
    };
    control.SetGridOutFile(rawGrid);
    const std::string before = vn::test::TempAppFolder::read(rawGrid);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        messages.messages.clear();
        EXPECT_FALSE(Load(c.file, c.mode));
        EXPECT_EQ(vn::test::TempAppFolder::read(rawGrid), before);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].title, "Varnel Error");
        EXPECT_EQ(messages.messages[0].prompt, "The file " + c.file + c.told);
    }
}

TEST_F(LoadFileTest, AnOutputGridFileThatIsNoGridFileIsReportedAndNeverWritten) {
    std::string notAGrid = Write("notes.grd", "my notes\r\n");
    std::string job = Write("a.job", "5=1\r\n");
    const std::string before = vn::test::TempAppFolder::read(rawGrid);
    control.SetGridOutFile(rawGrid);
    control.SetGridOutFile(notAGrid);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find(notAGrid), std::string::npos) << messages.messages[0].prompt;
    EXPECT_NE(LogText().find("GridOutFile"), std::string::npos);
    EXPECT_FALSE(Load(job, 100));
    EXPECT_EQ(vn::test::TempAppFolder::read(notAGrid), "my notes\r\n");
    EXPECT_EQ(vn::test::TempAppFolder::read(rawGrid), before);
}

TEST_F(LoadFileTest, WithoutAnOutputGridFileNothingIsRead) {
    EXPECT_FALSE(Load(Write("a.job", "5=1\r\n"), 100));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("no output grid file"), std::string::npos);
}

} // namespace
} // namespace importer
