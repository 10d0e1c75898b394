// The built library as the host loads it, and the vn5imp driver over it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "importer/DVN5FileImporter.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFile.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

namespace {

// Owns the dlopen handle for a test. RTLD_NOW resolves undefined symbols at load, so a missing one
// gives a null handle here rather than a failure at a later call; RTLD_LOCAL keeps the library's
// symbols out of the lookup for others. The handle is closed when this leaves scope, so a control
// must be destroyed before that, as its code lives in the library.
struct Library {
    Library() : handle(dlopen(IMPORTER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (handle) dlclose(handle);
    }
    void* handle;
};

// The host's own message routine, not installed in the host's core: the library
// can only reach it through the control.
class HostRoutine final : public vn::MessageRoutine {
public:
    int ShowMessage(const std::string& prompt, int, const std::string& title, const std::string&,
                    long) override {
        shown.push_back(title + ": " + prompt);
        return 1;
    }
    std::vector<std::string> shown;
};

TEST(ImporterLibrary, ExportsOnlyItsFactoryAndReportsThroughTheHostsRoutine) {
    vn::test::TempAppFolder app;
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    auto create =
        reinterpret_cast<VN5FileImporterCreateFn>(dlsym(library.handle, VN5FILEIMPORTER_CREATE_NAME));
    auto destroy =
        reinterpret_cast<VN5FileImporterDestroyFn>(dlsym(library.handle, VN5FILEIMPORTER_DESTROY_NAME));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);
    // The copies of the core services and the grid inside stay hidden.
    EXPECT_EQ(dlsym(library.handle, "_ZN2vn17SetMessageRoutineEPNS_14MessageRoutineE"), nullptr);
    // The mangled name of vn::grid::SaveGridFile(const Grid&, const std::string&, int), which the
    // test itself links and calls below. It has to follow any change of that signature, since
    // dlsym also gives null for a name that matches nothing.
    EXPECT_EQ(dlsym(library.handle,
                    "_ZN2vn4grid12SaveGridFileERKNS0_4GridERKNSt7__cxx1112basic_stringIcSt11char_"
                    "traitsIcESaIcEEEi"),
              nullptr);

    DVN5FileImporter* control = create();
    ASSERT_NE(control, nullptr);
    HostRoutine routine;
    // The control reports through this routine on later calls, so it must outlive the control;
    // destroy at the end runs while it is still in scope.
    control->SetMessageRoutine(&routine);
    std::string grid = app.root() + "/rawgrid.grd";
    vn::grid::SaveGridFile(vn::grid::Grid(1, 1, 1, 0), grid);
    control->SetGridOutFile(grid);
    // There are no station lines here, so the grid grows to 3 rows: the heading, the DATA row for
    // the file and the one observation of point 101.
    std::string job = app.write("a.job", "5=101 4=KERB\r\n7=123.4530\r\n8=90.0000\r\n9=5.000\r\n");
    std::int32_t mode = 100;
    EXPECT_TRUE(control->LoadFile(job, mode));
    vn::grid::Grid saved;
    vn::grid::LoadGridFile(saved, grid);
    EXPECT_EQ(saved.Rows(), 3);
    EXPECT_TRUE(routine.shown.empty());

    EXPECT_FALSE(control->LoadFile(app.root() + "/missing.job", mode));
    ASSERT_EQ(routine.shown.size(), 1u);
    EXPECT_EQ(routine.shown[0].rfind("Varnel Error: The File Importer Encountered an Error.", 0), 0u);
    EXPECT_NE(routine.shown[0].find("missing.job"), std::string::npos);
    EXPECT_NE(vn::test::TempAppFolder::read(app.appFolder() + "/prjVN5FileImporter.LOG").find("LoadFile"),
              std::string::npos);
    destroy(control);
}

struct DriverRun {
    // The exit code, or -1 when the pipe could not be opened or the process did not exit normally.
    int status;
    std::string output;
};

// With withErrors the driver's standard error comes into the output as well.
DriverRun RunDriver(const std::string& arguments, bool withErrors = false) {
    // The shell splits the arguments, so paths in them must hold no spaces or shell characters. By
    // default standard error is dropped, which lets tests compare the output exactly.
    std::string command =
        std::string(VN5IMP_PATH) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    DriverRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Vn5imp, LoadsIntoANewRawGridAndDumpsIt) {
    vn::test::TempAppFolder app;
    // Point 101 has two 9 lines: the later value wins, leaving 2 in the dump, and the load warns
    // of the duplicate yet ends with status 0.
    std::string job = app.write(
        "site.job", "2=STN1\r\n3=1.550\r\n5=101 4=KERB\r\n7=123.4530\r\n8=90.0000\r\n9=1\r\n9=2\r\n");
    std::string grid = app.root() + "/new.grd";
    DriverRun load = RunDriver("load " + grid + " " + job + " 100");
    EXPECT_EQ(load.status, 0);
    EXPECT_EQ(load.output, "Warnings:\r\nDuplicate Data 2(Pt 101)\n");
    // Angles in the job are packed as degrees, minutes and seconds: 123.4530 is 123 degrees 45'
    // 30", or 123.758333 degrees, which is 2.15999039345 in the radian column. Keys 2 and 3 of the
    // job become a SETUP row, with their values in columns 5 and 6.
    DriverRun dump = RunDriver("dump " + grid);
    EXPECT_EQ(dump.status, 0);
    // A job in the grid's own folder is stored by its place there, so the grid
    // still finds it when the folder moves.
    EXPECT_EQ(dump.output, "row\tkind\tsource\tlevel\tnode\titalic\t5\t6\t4\t7\t8\t9\t7 rad\t8 rad\n"
                           "1\tDATA\tsite.job\t1\t1\t0\tsite.job\t\t\t\t\t\t\t\n"
                           "2\tSETUP\t\t2\t1\t0\tSTN1\t1.550\t\t\t\t\t\t\n"
                           "3\t\t\t0\t0\t0\t101\t\tKERB\t123.45'30\"\t090.00'00\"\t2\t2.15999039345\t1."
                           "57079632679\n");
}

// Status 1 is for a known command that fails, 2 for a command the driver does not know.
// TempAppFolder::read gives "<missing>" for a file that is not there, so that comparison proves no
// grid was left.
TEST(Vn5imp, FailsWithStatus1AndLeavesNoGridBehind) {
    vn::test::TempAppFolder app;
    std::string grid = app.root() + "/new.grd";
    EXPECT_EQ(RunDriver("load " + grid + " " + app.root() + "/missing.job 100").status, 1);
    EXPECT_EQ(vn::test::TempAppFolder::read(grid), "<missing>");
    EXPECT_EQ(RunDriver("load " + grid + " x.job notanumber").status, 1);
    EXPECT_EQ(RunDriver("dump " + app.root() + "/missing.grd").status, 1);
    EXPECT_EQ(RunDriver("convert a.grd b.are -100").status, 1);
    EXPECT_EQ(RunDriver("frobnicate").status, 2);
}

// The driver over the fixtures in testdata/importer: each reader's file loaded
// and dumped, and each export written from the setting-out grid made of
// setout.csv, compared with the files under expected/ (checked by hand against
// the formats' rules).
std::string Fixture(const std::string& name) {
    return vn::test::TestDataPath("importer/" + name);
}

// A file that yields nothing by the mode asked for, and modes that do not
// exist, fail with a note instead of an empty grid and status 0.
TEST(Vn5imp, WrongFormatFilesAndUnknownModesFail) {
    vn::test::TempAppFolder app;
    const std::string text = app.write("notes.txt", "hello world\r\nthis is not survey data\r\n");
    const std::string grid = app.root() + "/new.grd";
    const std::string good = app.root() + "/good.grd";
    // Made from a sound file first, so that the last case can fail on its mode alone; the unknown
    // import mode is tried on the same file for the same reason.
    ASSERT_EQ(RunDriver("load " + good + " " + Fixture("coords.sdr") + " 121").status, 0);
    struct Case {
        const char* what;
        std::string arguments;
    };
    const Case cases[] = {
        {"text read as SDR coordinates", "load " + grid + " " + text + " 121"},
        {"text read as a GSI-16 job", "load " + grid + " " + text + " 116"},
        {"text read as comma coordinates", "load " + grid + " " + text + " 112"},
        {"an unknown import mode", "load " + grid + " " + Fixture("coords.sdr") + " 9999"},
        {"an unknown export mode", "convert " + good + " " + app.root() + "/out.txt 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDriver(c.arguments).status, 1);
        EXPECT_EQ(vn::test::TempAppFolder::read(grid), "<missing>");
    }
}

// A load that brings nothing in leaves an existing grid byte for byte as it
// was (no file row added), and a file that cannot be read is said plainly.
TEST(Vn5imp, AFailedLoadLeavesAnExistingGridAsItWas) {
    vn::test::TempAppFolder app;
    const std::string grid = app.root() + "/site.grd";
    ASSERT_EQ(RunDriver("load " + grid + " " + Fixture("coords.sdr") + " 121").status, 0);
    const std::string before = vn::test::TempAppFolder::read(grid);
    std::string random(5000, '\0');
    // Repeatable noise: each step adds 239 modulo 256, starting 13, 252, 235, so all byte values
    // occur, NUL among them. The key=value line then put into the middle has the shape of a job
    // line, and must not be enough for the load to succeed.
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 256);
    random.insert(2500, "\r\nkey=value\r\n");
    std::filesystem::create_directories(app.root() + "/folder.job");
    struct Case {
        const char* what;
        std::string file;
        std::int32_t mode;
        const char* told; // on standard error
    } const cases[] = {
        {"missing", app.root() + "/missing.job", 100, "the file was not found"},
        {"folder", app.root() + "/folder.job", 100, "is a folder"},
        {"empty", app.write("empty.job", ""), 100, "the file is empty"},
        {"text as SDR", app.write("notes.sdr", "hello world\r\n"), 121, "no observation was read"},
        {"random bytes with key=value as a job", app.write("random.job", random), 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DriverRun run = RunDriver("load " + grid + " " + c.file + " " + std::to_string(c.mode), true);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Varnel Error"), std::string::npos) << run.output;
        EXPECT_EQ(vn::test::TempAppFolder::read(grid), before);
    }
}

// Searching resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: find would match at each position and
// the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The setting-out order grid the export window would make of the comma text.
std::string SettingOutGrid(const vn::test::TempAppFolder& app) {
    vn::grid::Grid grid;
    vn::grid::LoadGridFile(grid, Fixture("setout.csv"), vn::grid::GridFileCommaText);
    // The first line of the comma text holds the headings; fixing it makes the points start at row
    // 1.
    grid.SetFixedRows(1);
    std::string path = app.root() + "/setout.grd";
    vn::grid::SaveGridFile(grid, path);
    return path;
}

TEST(Vn5impFixtures, EachReaderLoadsItsFixture) {
    struct Case {
        const char* file;
        int mode;
    } const cases[] = {{"points.csv", 101}, {"survey.400", 108},   {"station.tc3", 122}, {"strings.gio", 104},
                       {"field.job", 100},  {"survey.gsi16", 116}, {"survey.gsi8", 119}, {"survey.idx", 114},
                       {"coords.sdr", 121}, {"survey.700", 102},   {"survey.dc", 111},   {"gps.dcc", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        vn::test::TempAppFolder app;
        const std::string grid = app.root() + "/raw.grd", file = Fixture(c.file);
        DriverRun load = RunDriver("load " + grid + " " + file + " " + std::to_string(c.mode));
        EXPECT_EQ(load.status, 0);
        DriverRun dump = RunDriver("dump " + grid);
        // The fixture lies outside the grid's folder, so its path, which depends on the machine,
        // can appear in the output; the placeholder makes the text comparable. What the load
        // prints is part of the expected file, ahead of the dump.
        EXPECT_EQ(Replaced(load.output + dump.output, file, "<fixture>"),
                  vn::test::TempAppFolder::read(Fixture(std::string("expected/") + c.file + ".txt")));
    }
}

TEST(Vn5impFixtures, EachExportOfTheSettingOutGrid) {
    vn::test::TempAppFolder app;
    const std::string grid = SettingOutGrid(app);
    struct Case {
        const char* file;
        int mode;
    } const cases[] = {{"setout.are", 100}, {"setout.pts", 101}, {"setout.400", 102},
                       {"setout.xyz", 103}, {"setout.srt", 106}, {"setout.rec", 107}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string target = app.root() + "/" + c.file;
        const std::string arguments = grid + " " + target + " " + std::to_string(c.mode);
        // A fixed date keeps an export that carries one equal to its expected file on any day.
        EXPECT_EQ(RunDriver("convert " + arguments + " --date 2026-03-09").status, 0);
        EXPECT_EQ(vn::test::TempAppFolder::read(target),
                  vn::test::TempAppFolder::read(Fixture(std::string("expected/") + c.file)));
    }
    // 30 February is no date, so the driver must refuse it rather than roll over into March.
    EXPECT_EQ(RunDriver("convert " + grid + " " + app.root() + "/x.rec -107 --date 2026-02-30").status, 1);
}

TEST(Vn5impFixtures, CommaTextReadsBackAsTheSamePoints) {
    vn::test::TempAppFolder app;
    const std::string grid = SettingOutGrid(app), text = app.root() + "/setout.pts",
                      raw = app.root() + "/raw.grd";
    ASSERT_EQ(RunDriver("convert " + grid + " " + text + " -101").status, 0);
    ASSERT_EQ(RunDriver("load " + raw + " " + text + " 101").status, 0);
    vn::grid::Grid written, readBack;
    vn::grid::LoadGridFile(written, grid);
    vn::grid::LoadGridFile(readBack, raw);
    // The import puts its DATA row at row 1, so the point in row r of the setting-out grid is in
    // row r + 1 of the raw grid: row 1 answers to row 2.
    ASSERT_EQ(readBack.Rows(), written.Rows() + 1); // the DATA row as well
    for (int r = 1; r < written.Rows(); ++r) {
        SCOPED_TRACE(r);
        // The written grid is addressed by column position, the raw grid by key: columns 1 to 4
        // match 5, 38, 37 and 39. The first pair is spelled out because it fixes the type for the
        // bare braces after it.
        for (const auto& [col, key] : {std::pair{1, "5"}, {2, "38"}, {3, "37"}, {4, "39"}})
            EXPECT_EQ(readBack.TextMatrix(r + 1, readBack.Columns().Index(key)), written.TextMatrix(r, col))
                << key;
    }
}

} // namespace
