// The import command's sequence on the survey grids: the field-code check, the
// refusal to add unknown codes, the library offer on a first import, and the
// large-file rule that draws coordinate files straight into the drawing.
#include "exchange/ImportSequence.h"
#include "ImportFixture.h"
#include "core/SharedUtils.h"
#include "core/VnError.h"
#include "core/hosts/CadSelectionPort.h"
#include "exchange/frmImport.h"
#include "survey/hosts/Computations.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingDrawingGeneration.h"
#include "testsupport/RecordingShellServices.h"
#include "testsupport/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using vn::exchange::ImportDrawingPorts;
using vn::exchange::ImportSequence;
using vn::exchange::ImportSequenceHost;

// The selection port's entity count; every other member is unused here.
struct CountingSelection final : CadSelectionPort {
    std::string total;
    std::string GetSelectionInfo(const std::string& keyword) override {
        return keyword == "TOTALCOUNT" ? total : "";
    }
    std::int32_t doSelect(const std::string&, const std::string&) override { return 0; }
    std::int32_t cadSelect(const std::vector<double>&, const std::string&) override { return 0; }
    void AddToSelection(std::int16_t, const std::string&) override {}
    void AcadSelect() override {}
    bool SelectTwoStrings(const std::string&, const std::string&) override { return false; }
    void MatchVDGridSelection() override {}
    std::vector<std::string> SelectedHandles() override { return {}; }
    void SelectHandles(const std::vector<std::string>&) override {}
    bool GetSelectionInsertionPoint(std::vector<double>&) override { return false; }
    void doSelectionFunction(std::int32_t, const std::string&) override {}
    void MoveSelection(double, double) override {}
    void Copy(bool) override {}
    void Paste(const std::string&, bool) override {}
    void ToBack(bool) override {}
};

class ImportSequenceTest : public vn::test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        vn::App().pShell = &shell;
        grids.SetDrawing(&drawing);
        library.Reset();
        library.ExternalFeatureAdd("KB", "1");
    }
    void TearDown() override { vn::App().pShell = nullptr; }
    // The host whose import window appends `rows` coordinate rows coded by `codeOf`.
    ImportSequenceHost Host(int rows, std::function<std::string(int)> codeOf) {
        ImportSequenceHost host;
        host.startImportWindow = [this, rows, codeOf](const std::string&) {
            for (int i = 0; i < rows; ++i) {
                std::string id = std::to_string(i + 1);
                RawRows::AddShot(grids.gridRAW, codeOf(i), {1000.0 + i, 2000.0 + i % 7, 10}, id);
            }
            return true;
        };
        return host;
    }
    // The drawing's roles as the composition root passes them: all the control.
    ImportDrawingPorts Ports() { return {&cad, &cad, &cad}; }
    int CadCalls(const std::string& call) const {
        return static_cast<int>(std::count(cad.calls.begin(), cad.calls.end(), call));
    }

    vn::test::RecordingCADctrl cad;
    vn::test::RecordingShellServices shell;
    vn::test::RecordingDrawingGeneration drawing;
};

TEST_F(ImportSequenceTest, FieldCodesParsedOncePerRunAndListedOnce) {
    library.globals.txtSep = "/";
    const char* codes[] = {"KB1", "KB1", "KB1", "KB/T1", "KB2"};
    for (const char* code : codes) {
        std::string id;
        RawRows::AddShot(grids.gridRAW, code, {1, 2, 3}, id);
    }
    for (int i = 0; i < 50; ++i) {
        std::string id;
        RawRows::AddShot(grids.gridRAW, i % 2 ? "FENCE" : "T1", {1, 2, 3}, id);
    }
    ImportSequence sequence(grids, {});
    EXPECT_EQ(sequence.ParseFieldCodes(), ",T1,FENCE,");
}

TEST_F(ImportSequenceTest, DecliningToAddUnknownCodesKeepsTheRowsWithoutFeaturesOrDrawing) {
    messages.answers = {vb::No};
    ImportSequence sequence(grids, Host(3, [](int i) { return std::string(i == 1 ? "FENCE" : "WALL1"); }),
                            Ports());
    sequence.ImportSurvey("");
    EXPECT_EQ(grids.gridRAW.Rows(), 5); // header, DATA and the three rows
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Unrecognised Field Codes");
    EXPECT_NE(messages.messages[0].prompt.find("\r\n\r\nWALL1,FENCE,\r\n\r\nAdd to Library and continue?"),
              std::string::npos)
        << messages.messages[0].prompt;
    EXPECT_EQ(grids.gridFeat.Rows(), 1);
    EXPECT_TRUE(drawing.calls.empty());
}

// Coordinate files of 15000 rows or more (header row included) without a
// set-up are coordinated once and drawn from their features; the rest go
// through the full reprocess. Both keep the rows as they came (ids, codes,
// order, data group) and get the feature tree built from them.
TEST_F(ImportSequenceTest, LargeCoordinateFilesAreDrawnFromTheirFeatures) {
    struct Case {
        int dataRows;
        bool setup;
        bool drawnByCode;
    };
    const Case cases[] = {{15000, false, true}, {14997, false, false}, {15000, true, false}};
    for (const Case& c : cases) {
        grids.NewGrids();
        cad.calls.clear();
        drawing.calls.clear();
        // Codes: a kerb string in two parts and trees, interleaved.
        ImportSequence sequence(grids,
                                Host(c.dataRows,
                                     [](int i) {
                                         return std::string(i % 3 == 0 ? "TREE" : i % 2 ? "KB1" : "KB2");
                                     }),
                                Ports());
        if (c.setup) {
            grids.gridRAW.AddItem("SETUP");
            grids.gridRAW.SetRowOutlineLevel(1, 2);
        }
        sequence.ImportSurvey("");
        const int rows = grids.gridRAW.Rows();
        EXPECT_EQ(rows >= vn::exchange::kProcessAsCADRows, c.dataRows == 15000) << rows;
        // The rows the window brought in are the rows the project keeps: after
        // the header and the DATA row (or the set-up) each shot in its order.
        ASSERT_EQ(rows, 2 + c.dataRows) << c.dataRows;
        EXPECT_EQ(grids.gridRAW.TextMatrix(1, 0), c.setup ? "SETUP" : "DATA");
        const int idCol = grids.gridRAW.Columns().Index("5"), codeCol = grids.gridRAW.Columns().Index("4");
        for (int i : {0, 1, 2, c.dataRows - 1}) {
            const int row = 2 + i;
            EXPECT_EQ(grids.gridRAW.TextMatrix(row, idCol), std::to_string(i + 1)) << row;
            EXPECT_EQ(grids.gridRAW.TextMatrix(row, codeCol), i % 3 == 0 ? "TREE"
                                                              : i % 2    ? "KB1"
                                                                         : "KB2")
                << row;
        }
        EXPECT_GT(grids.gridFeat.Rows(), 1);
        EXPECT_NE(grids.gridFeat.FindRow(vn::grid::GridValue(std::string("TREE")), 1, 0), -1);
        // No entity is drawn past the survey drawing: what is drawn belongs
        // to the features (a rebuild removes it and draws the same).
        EXPECT_EQ(CadCalls("CREATEpoly KB1") + CadCalls("CREATEpoly KB") + CadCalls("CREATEpoint TREE"), 0);
        if (c.drawnByCode) {
            // Shots coordinated once, the features drawn from the tree.
            EXPECT_EQ(drawing.calls, (std::vector<std::string>{"Reprocess 2", "Reprocess 8"}));
            // The drawing's progress is not left in the command line to run on with what is typed.
            ASSERT_FALSE(shell.commandLines.empty());
            EXPECT_EQ(shell.commandLines.back(), "");
            EXPECT_TRUE(std::any_of(shell.feedback.begin(), shell.feedback.end(),
                                    [](const std::string& line) { return line.starts_with("Drew "); }));
            // Nothing asks to replace the survey: it is not replaced.
            for (const auto& message : messages.messages)
                EXPECT_EQ(message.prompt.find("replace"), std::string::npos) << message.prompt;
        } else {
            EXPECT_EQ(drawing.calls, std::vector<std::string>{"Reprocess 10"}) << c.dataRows;
        }
        EXPECT_EQ(shell.feedback.back(), "Import Complete!");
    }
}

// The library is found beside the master library or in the data root's
// library folder: "STYLES", the one the program makes, or the lower-case
// "styles" of an older installation.
TEST_F(ImportSequenceTest, LibraryNamedLikeTheRawFileOfferedOnTheFirstImportOnly) {
    const std::string data = vn::App().strMyData;
    for (const std::string& where : {data + "/masters", data + "/STYLES", data + "/styles"}) {
        SCOPED_TRACE(where);
        std::filesystem::remove_all(data + "/STYLES");
        std::filesystem::remove_all(data + "/styles");
        grids.NewGrids();
        messages.messages.clear();
        vn::App().ProjectSettings.strMasterLib = data + "/masters/Master.LIB";
        vn::test::WriteFile(where + "/SITE1.LIB", "not read: the answer is No");
        messages.answers = {vb::No};
        ImportSequenceHost host = Host(2, [](int) { return std::string("KB1"); });
        auto window = host.startImportWindow;
        host.startImportWindow = [this, window](const std::string& command) {
            window(command);
            grids.gridRAW.SetTextMatrix(1, 1, "SITE1.RAW");
            return true;
        };
        ImportSequence sequence(grids, host, Ports());
        const std::string raw = folder.write("data/SITE1.RAW", "read by the fake import window\r\n");
        sequence.ImportSurvey(raw);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].prompt, "Load 'SITE1' Library");
        sequence.ImportSurvey(raw);
        EXPECT_EQ(messages.messages.size(), 1u); // the grid was not empty: no offer
        std::filesystem::remove(where + "/SITE1.LIB");
    }
}

// The import asks whether to append only when the selection port says the
// drawing holds something; without a selection port (or with an empty drawing)
// it appends without asking. A cancelled question imports nothing.
TEST_F(ImportSequenceTest, AppendIsAskedOnlyWhenTheSelectionPortCountsEntities) {
    struct Case {
        bool port;
        const char* total;
        bool asked;
    };
    for (const Case c : {Case{false, "", false}, Case{true, "0", false}, Case{true, "12", true}}) {
        grids.NewGrids();
        messages.messages.clear();
        messages.answers = {vb::Cancel};
        CountingSelection selection;
        selection.total = c.total;
        ImportDrawingPorts ports = Ports();
        ports.selection = c.port ? &selection : nullptr;
        ImportSequence sequence(grids, Host(2, [](int) { return std::string("KB1"); }), ports);
        const int rows = grids.gridRAW.Rows();
        // A cancelled question imports nothing and fails the command.
        if (c.asked)
            EXPECT_THROW(sequence.ImportSurvey(""), vn::CommandRefused);
        else
            sequence.ImportSurvey("");
        const bool asked =
            !messages.messages.empty() && messages.messages[0].prompt == "Append Import To Current Project";
        EXPECT_EQ(asked, c.asked) << c.total;
        if (c.asked) EXPECT_EQ(grids.gridRAW.Rows(), rows) << "cancelled: nothing imported";
    }
}

// "No" to appending starts a new project once the file has been read: the
// project that closes (and the archive its close may save) keeps only its own
// copies of raw files, and the new project gets the copy of the file it was
// made from. The command log names the user whoever the environment says.
TEST_F(ImportSequenceTest, NewProjectTakesTheCopyOfTheFileItWasMadeFrom) {
    namespace fs = std::filesystem;
    const std::string oldWork = vn::App().strWorkFolder, newWork = folder.root() + "/work2";
    const std::string copies = std::string("/") + "RawData.$$$";
    fs::create_directories(oldWork + copies);
    std::ofstream(oldWork + copies + "/old.job") << "old";
    CountingSelection counted;
    counted.total = "5";
    ImportSequenceHost host = Host(2, [](int) { return std::string("KB1"); });
    // The import window copies the file beside its grid file, as the real one does.
    auto window = host.startImportWindow;
    host.startImportWindow = [window](const std::string& command) {
        const std::size_t from = command.find('"') + 1;
        const fs::path grid = command.substr(from, command.find('"', from) - from);
        fs::create_directories(grid.parent_path() / "RawData.$$$");
        std::ofstream(grid.parent_path() / "RawData.$$$" / "site2.job") << "new";
        return window(command);
    };
    std::vector<std::string> keptAtClose;
    host.newSurvey = [&] {
        for (const auto& entry : fs::directory_iterator(oldWork + copies))
            keptAtClose.push_back(entry.path().filename().string());
        fs::remove_all(oldWork);
        vn::App().strWorkFolder = newWork;
        fs::create_directories(newWork);
        grids.NewGrids();
        return true;
    };
    std::vector<std::string> log;
    host.commandLog = [&log](const std::string& line) { log.push_back(line); };
    const char* user = std::getenv("USER");
    const std::string savedUser = user ? user : "";
    ::unsetenv("USER");
    messages.answers = {vb::No};
    ImportSequence sequence(grids, host, {&cad, &counted, &cad});
    const std::string raw = folder.write("data/site2.job", "read by the fake import window\r\n");
    sequence.ImportSurvey(raw);
    if (!savedUser.empty()) ::setenv("USER", savedUser.c_str(), 1);

    EXPECT_EQ(keptAtClose, std::vector<std::string>{"old.job"});
    EXPECT_TRUE(fs::exists(newWork + copies + "/site2.job"));
    EXPECT_FALSE(fs::exists(oldWork + ".import")) << "the reading folder is removed";
    EXPECT_EQ(grids.gridRAW.Rows(), 4); // header, DATA and the two rows
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Data Imported by " + VN5::userID() + " (" + raw + ")");
    EXPECT_FALSE(VN5::userID().empty());
}

// Empty rows left at the end of the raw grid (the window drops them before it
// reads) do not count as rows the project had: a new project keeps every row
// the file brought, and an append of as many rows as there were empty ones is
// still an import.
TEST_F(ImportSequenceTest, EmptyRowsAtTheEndOfTheGridAreNotCountedAsTheProjectsRows) {
    struct Case {
        int answer;
        int rowsAfter; // the first new shot ("1") is the row before the last
    };
    const auto rowHolds = [this](int row, const std::string& text) {
        for (int col = 0; col < grids.gridRAW.Cols(); ++col)
            if (grids.gridRAW.TextMatrix(row, col) == text) return true;
        return false;
    };
    // Header, DATA and shots 101 and 102, then two empty rows: a new project
    // keeps the header and the two new shots, an append adds them to the four.
    for (const Case c : {Case{vb::No, 3}, Case{vb::Yes, 6}}) {
        grids.NewGrids();
        for (std::string id : {"101", "102"})
            RawRows::AddShot(grids.gridRAW, "KB1", {1000.0, 2000.0, 10}, id);
        grids.gridRAW.SetRows(grids.gridRAW.Rows() + 2);
        CountingSelection counted;
        counted.total = "5";
        ImportSequenceHost host = Host(2, [](int) { return std::string("KB1"); });
        auto window = host.startImportWindow;
        host.startImportWindow = [this, window](const std::string& command) {
            vn::exchange::TidyRawGrid(grids.gridRAW); // as the window does before reading
            return window(command);
        };
        host.newSurvey = [this] {
            grids.NewGrids();
            return true;
        };
        messages.answers = {c.answer};
        ImportSequence sequence(grids, host, {&cad, &counted, &cad});
        sequence.ImportSurvey(folder.write("data/site3.job", "read by the fake import window\r\n"));
        const char* route = c.answer == vb::No ? "new project" : "appended";
        ASSERT_EQ(grids.gridRAW.Rows(), c.rowsAfter) << route;
        EXPECT_TRUE(rowHolds(c.rowsAfter - 2, "1")) << route << ": the first new shot is there";
    }
}

// The reported import time leaves out the time the user spent in the window's
// file dialog: by the import's clock the window ran 12.625 s, 12.5 s of them
// waiting on the user, so the import took 0.125 s.
TEST_F(ImportSequenceTest, ImportTimeLeavesOutTheTimeSpentWaitingOnTheUser) {
    using Clock = std::chrono::steady_clock;
    ImportSequenceHost host = Host(2, [](int) { return std::string("KB1"); });
    Clock::time_point clock{};
    host.now = [&clock] { return clock; };
    auto window = host.startImportWindow;
    host.startImportWindow = [&clock, window](const std::string& command) {
        clock += std::chrono::milliseconds(12625); // the file dialog was open most of it
        return window(command);
    };
    host.secondsWaitingForUser = [] { return 12.5; };
    ImportSequence sequence(grids, host, Ports());
    ASSERT_TRUE(sequence.ExternalLoadRaw("/data/SITE1.RAW"));
    const auto line = std::find_if(shell.feedback.begin(), shell.feedback.end(),
                                   [](const std::string& text) { return text.starts_with("Imported in "); });
    ASSERT_NE(line, shell.feedback.end());
    EXPECT_EQ(*line, "Imported in 0.125secs !");
}

// An import that brought nothing in is no import: the feedback never says
// "Imported in". A named file that is missing fails at once: no question, no
// import window.
TEST_F(ImportSequenceTest, AFailedImportSaysNoImportTimeAndAMissingFileFailsAtOnce) {
    const std::string refusedFile = folder.write("in/refused.csv", "not, coordinates\r\n");
    struct Case {
        std::string path;
        bool windowRuns;
    };
    const Case cases[] = {{refusedFile, true}, {folder.root() + "/in/nosuch.gsi", false}};
    for (const Case& c : cases) {
        shell.feedback.clear();
        messages.messages.clear();
        int windows = 0;
        ImportSequenceHost host = Host(0, [](int) { return std::string("KB1"); });
        auto window = host.startImportWindow;
        host.startImportWindow = [&](const std::string& command) {
            ++windows;
            return window(command);
        };
        host.importFailures = [&c] {
            return std::vector<std::string>{"The file " + c.path + " was not imported"};
        };
        ImportSequence sequence(grids, host, Ports());
        EXPECT_THROW(sequence.ImportSurvey(c.path), vn::CommandRefused) << c.path;
        EXPECT_EQ(windows, c.windowRuns ? 1 : 0) << c.path;
        for (const std::string& line : shell.feedback) EXPECT_FALSE(line.starts_with("Imported in")) << line;
        if (!c.windowRuns) {
            ASSERT_EQ(messages.messages.size(), 1u) << "only the reason, no question first";
            EXPECT_NE(messages.messages[0].prompt.find("the file was not found"), std::string::npos);
        }
    }
}

// The computations of the import refusing (a tolerance file with a number that
// is not one) or the drawing failing after the rows came in: the import fails
// and takes its rows back, so the project is the one before it, raw rows,
// columns, features and the copies of the files read alike; the sound twin, the same import with the
// computations accepting, keeps its rows.
TEST_F(ImportSequenceTest, AFailedImportTakesItsRowsBack) {
    struct RefusingComputations final : Computations {
        bool refuse = true;
        bool StartComputations(bool&) override {
            if (refuse) vn::RefuseInput("The tolerance file LOCALCOPY.tol: \"0,9996\" has a decimal comma");
            return true;
        }
    } computations;
    grids.SetComputations(&computations);
    std::string id = "OLD";
    RawRows::AddShot(grids.gridRAW, "KB", {1, 2, 3}, id);
    auto text = [](const OrlithGrid& g) {
        std::string all;
        for (int r = 0; r < g.Rows(); ++r)
            for (int col = 0; col < g.Cols(); ++col)
                all += g.TextMatrix(r, col) + (col + 1 < g.Cols() ? "\t" : "\n");
        return all;
    };
    const std::string before = text(grids.gridRAW);
    const int columns = grids.gridRAW.Cols(), features = grids.gridFeat.Rows();
    const std::string copies = vn::App().strWorkFolder + "/RawData.$$$";
    std::filesystem::create_directories(copies);
    std::ofstream(copies + "/earlier.gsi") << "an earlier import's copy";
    ImportSequenceHost host;
    host.startImportWindow = [this, &copies](const std::string&) {
        OrlithGrid& raw = grids.gridRAW;
        const int setup = raw.Rows();
        raw.AddItem("");
        raw.SetTextMatrix(setup, 0, kKindSetup);
        raw.SetTextMatrix(setup, raw.Columns().Index("5"), "S1");
        raw.SetRowOutlineLevel(setup, 2);
        std::string shot = "1001";
        RawRows::AddShot(raw, "KB", {10, 20, 30}, shot);
        grids.rcol("NEWCOL", true);
        // The window's copy of the file it read, beside the project's other copies.
        std::filesystem::create_directories(copies);
        std::ofstream(copies + "/in.gsi") << "read";
        return true;
    };
    const struct {
        const char* name;
        bool refuse, drawingFails, failed;
    } cases[] = {
        {"the computations refuse", true, false, true},
        {"the drawing fails", false, true, true},
        {"the sound twin", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        computations.refuse = c.refuse;
        drawing.onReprocess = [&c] {
            if (c.drawingFails) throw std::runtime_error("the drawing failed");
        };
        ImportSequence sequence(grids, host, Ports());
        bool failed = false;
        try {
            sequence.ImportSurvey("");
        } catch (const vn::VnError&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.failed);
        EXPECT_TRUE(std::filesystem::exists(copies + "/earlier.gsi")) << "an earlier copy stays";
        EXPECT_EQ(std::filesystem::exists(copies + "/in.gsi"), !c.failed) << "the copy of the file read";
        if (!c.failed) {
            EXPECT_GT(grids.gridRAW.Rows(), 3) << "the sound import keeps its rows";
            continue;
        }
        EXPECT_EQ(text(grids.gridRAW), before);
        EXPECT_EQ(grids.gridRAW.Cols(), columns);
        EXPECT_EQ(grids.gridFeat.Rows(), features);
    }
    grids.SetComputations(nullptr);
}

// The import window takes its files from a command text where each file stands
// between double quotes: a path holding one would be read as another file (or
// none), so it is refused before the window runs and the raw grid is untouched.
TEST_F(ImportSequenceTest, PathHoldingADoubleQuoteIsRefusedBeforeTheImportWindow) {
    std::string commandSeen;
    ImportSequenceHost host = Host(2, [](int) { return std::string("KB1"); });
    auto window = host.startImportWindow;
    host.startImportWindow = [&commandSeen, window](const std::string& command) {
        commandSeen = command;
        return window(command);
    };
    ImportSequence sequence(grids, host, Ports());
    const int rows = grids.gridRAW.Rows();
    try {
        sequence.ImportSurvey("/data/a\"b.job");
        ADD_FAILURE() << "the import went on";
    } catch (const vn::VnError& error) {
        EXPECT_NE(error.description().find("/data/a\"b.job"), std::string::npos) << error.description();
    }
    EXPECT_EQ(commandSeen, "");
    EXPECT_EQ(grids.gridRAW.Rows(), rows);
}

} // namespace
