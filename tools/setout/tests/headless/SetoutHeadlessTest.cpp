// The program run headless on testdata/setout/setout.scr: a design ordered
// closest-next, written as a points file and to the paired handheld, then an
// as-built survey compared with it by id and the table saved.
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

using vn::test::TempAppFolder;

TEST(SetoutHeadless, DesignOrderedSentAndTheAsBuiltSurveyCompared) {
    TempAppFolder folder;
    const std::string device = folder.root() + "/sync/LM80 one";
    folder.write("config/varnel/varnel.ini", "[LM80]\r\nPartners=LM80 one=" + device + "\r\n");
    for (const char* fixture : {"design.csv", "site.csv"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("setout/") + fixture),
                                   folder.root() + "/" + fixture);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "setout/setout");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Setout order: 5 points, 24m to walk"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("As built: 5 rows, 1 out of tolerance"), std::string::npos) << run.output;
    // The error box of the first data row opens in the report window, for "Add To Plan".
    const size_t window = run.output.find("Varnel Notepad:");
    ASSERT_NE(window, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Pt:1KERB", window), std::string::npos) << run.output.substr(window);

    // Closest next from point 1: 5 (2 m), 3, 2, then the manhole.
    const std::string points = TempAppFolder::read(folder.root() + "/design-points.xyz");
    EXPECT_EQ(points, "1,1000.000,5000.000,10.000,KERB\r\n5,1002.000,5000.000,10.000,KERB\r\n"
                      "3,1005.000,5000.000,10.000,KERB\r\n2,1010.000,5000.000,10.000,KERB\r\n"
                      "4,1020.000,5010.000,11.000,MH\r\n");
    const std::string deviceList = TempAppFolder::read(device + "/Design.txt");
    EXPECT_EQ(deviceList.substr(0, 68),
              "Feature ,ID,E,N,Z,Code\r\nKERB,1,1000.000,5000.000,10.000,KERB\r\nKERB,5");
    EXPECT_TRUE(std::filesystem::exists(device + "/Design.dxf"));

    // The planted offsets of the survey come back as its errors.
    const std::string table = TempAppFolder::read(folder.root() + "/asbuilt.csv");
    EXPECT_NE(
        table.find(
            "1,KERB,1000.012,4999.995,10.020,1,KERB,1000.000,5000.000,10.000,0.012,-0.005,0.020,0.013,0.024"),
        std::string::npos)
        << table;
    EXPECT_NE(
        table.find(
            "2,KERB,1010.000,5000.050,10.000,2,KERB,1010.000,5000.000,10.000,0.000,0.050,0.000,0.050,0.050"),
        std::string::npos)
        << table;
}

namespace {

std::string Listing(const std::string& archive) {
    std::string listing;
    std::FILE* pipe = ::popen(("unzip -l '" + archive + "'").c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) listing += buffer;
    if (pipe) ::pclose(pipe);
    return listing;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

// A design that cannot be read fails "asbuilt" with a message naming it (no
// program-error box) and leaves the project as it was; a design path with a
// blank can be given in quotes, and a compare adds nothing to the saved
// project and writes nothing into the program's folder.
TEST(SetoutHeadless, AsBuiltRefusesABadDesignAndTakesAQuotedPath) {
    TempAppFolder folder;
    for (const char* fixture : {"design.csv", "site.csv"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("setout/") + fixture),
                                   folder.root() + "/" + fixture);
    std::filesystem::create_directories(folder.root() + "/site jobs");
    std::filesystem::create_directories(folder.root() + "/jobs.VN5");
    folder.write("make.scr", "open design.csv\r\nsaveas " + folder.root() +
                                 "/site jobs/Design.VN5\r\nnew\r\nopen site.csv\r\nsaveas Site.VN5\r\n");
    ASSERT_EQ(vn::test::RunProgram(folder, "--headless --script make.scr").status, 0);
    const std::string site = folder.root() + "/Site.VN5";
    const std::string siteBytes = TempAppFolder::read(site);

    std::string random(4000, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(1 + (i * 7919) % 250);
    random.insert(2000, "\r\nkey=value\r\n");
    struct Case {
        const char* name;
        std::string file; // under the folder
        std::string contents;
        const char* told;
    } cases[] = {
        {"missing", "none.VN5", "", "the file was not found"},
        {"folder", "jobs.VN5", "", "is a folder"},
        {"empty", "empty.VN5", "", "the file is empty"},
        {"garbage", "garbage.VN5", "hello world\r\n", "is no project archive"},
        {"random bytes with key=value", "random.VN5", random, "is no project archive"},
        {"wrong extension", "site.csv", "", "is no project archive"},
        {"truncated", "cut.VN5", TempAppFolder::read(site).substr(0, 200), "is no project archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.root() + "/" + c.file;
        if (!c.contents.empty() || c.file == "empty.VN5") folder.write(c.file, c.contents);
        folder.write("s.scr", "asbuilt design=\"" + path + "\" id compare\r\n");
        const vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script s.scr Site.VN5");
        EXPECT_EQ(run.status, 1) << run.output << run.errors;
        EXPECT_NE(run.errors.find("VN51: message [Orlith Varnel]: The design " + path), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find(c.told), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
        EXPECT_EQ(TempAppFolder::read(site), siteBytes);
    }

    folder.write("good.scr", "asbuilt design=\"" + folder.root() +
                                 "/site jobs/Design.VN5\" id compare close\r\nsave\r\n");
    const vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script good.scr Site.VN5");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("As built: 5 rows"), std::string::npos) << run.output;
    const std::string listing = Listing(site);
    EXPECT_EQ(Count(Lower(listing), "raw.grd"), 1) << listing;
    EXPECT_EQ(listing.find("Design/"), std::string::npos) << listing;
    EXPECT_TRUE(std::filesystem::exists(folder.root() + "/config/varnel/LinkedPros.ini"));
}

// "export continue" writes the chosen file in its extension's format; one
// whose extension has no export mode writes nothing, says why, keeps the
// earlier file and fails the run.
TEST(SetoutHeadless, ContinueWritesTheFileOrFailsSayingWhy) {
    TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("setout/design.csv"), folder.root() + "/design.csv");
    folder.write("design.zzz", "kept\r\n");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "setout/continue");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find("5 points written to design.are"), std::string::npos) << run.output;
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/design.are").substr(0, 18), "5=1\r\n38=1000.000\r\n");
    EXPECT_NE(run.errors.find("No setting-out export format is set up for \".zzz\" files (the extension has "
                              "no export mode): design.zzz was not written"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.output.find("export continue close failed: \"continue\" wrote no file"), std::string::npos)
        << run.output;
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/design.zzz"), "kept\r\n");
}

// "export csv close" that writes nothing fails the run and says why: a file
// that cannot be written (the message names it and the reason), or no file
// chosen. An earlier file of that name stays as it was.
TEST(SetoutHeadless, ExportCsvThatWritesNothingFailsTheRun) {
    TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("setout/design.csv"), folder.root() + "/design.csv");
    folder.write("s.scr", "open design.csv\r\nexport csv close\r\n");
    const std::string kept = folder.write("kept.xyz/keep.txt", "kept");
    struct Case {
        const char* name;
        std::string answers;
        std::string told;
    } cases[] = {
        {"missing folder", "OK\r\nnone/points.xyz\r\n",
         "Cannot write none/points.xyz: the folder does not exist"},
        {"a folder in the way", "OK\r\nkept.xyz\r\n", "Cannot write kept.xyz: it is a folder"},
        {"no file chosen", "OK\r\n", "export csv close failed: \"csv\" wrote no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("s.answers", c.answers);
        const vn::test::ProgramRun run =
            vn::test::RunProgram(folder, "--headless --script s.scr --answers s.answers");
        EXPECT_EQ(run.status, 1) << run.output << run.errors;
        EXPECT_NE((run.output + run.errors).find(c.told), std::string::npos) << run.output << run.errors;
        EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
    }
    EXPECT_EQ(TempAppFolder::read(kept), "kept");
}

// Points chosen in the survey (two or more) are the only ones the setting-out
// file and the coordinate export write, and each says so with the count it
// left out: no chosen subset is taken for the whole project in silence.
TEST(SetoutHeadless, AChoiceOfPointsIsWrittenAndSaidSo) {
    TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("setout/design.csv"), folder.root() + "/design.csv");
    folder.write("s.scr",
                 "open design.csv\r\nselect FEAT KERB\r\nexport csv close\r\nexportxyz chosen.xyz\r\n");
    folder.write("s.answers", "OK\r\nsetout.xyz\r\n");
    const vn::test::ProgramRun run =
        vn::test::RunProgram(folder, "--headless --script s.scr --answers s.answers");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* told :
         {"Setout order: 4 selected points of 5, 18m to walk", "4 selected points of 5 written to setout.xyz",
          "4 selected points of 5 written to chosen.xyz"})
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/setout.xyz").find("4,1020.000"), std::string::npos);
}

// An erased set-up station is no point to set out: the setting-out file leaves
// it out as the coordinate export does, and writes the stations still live.
TEST(SetoutHeadless, AnErasedStationIsNotWritten) {
    TempAppFolder folder;
    folder.write("config/varnel/varnel.ini", "[ImportSettings]\r\nHideDialog=1\r\nAdjustLSQ=1\r\n");
    for (const char* fixture : {"site.gsi", "control.stn"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("day/") + fixture),
                                   folder.root() + "/" + fixture);
    const vn::test::ProgramRun imported = vn::test::RunScenario(folder, "day/import");
    ASSERT_EQ(imported.status, 0) << imported.output << imported.errors;
    folder.write("s.scr", "select JUSTWINDOW 5030.8,8086.9,-1000,5030.95,8087.1,1000\r\nrclick Erase\r\n"
                          "export csv close\r\nexportxyz all.xyz\r\n");
    folder.write("s.answers", "setout.xyz\r\n");
    const vn::test::ProgramRun run =
        vn::test::RunProgram(folder, "--headless --script s.scr --answers s.answers Day.VN5");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* file : {"setout.xyz", "all.xyz"}) {
        const std::string written = TempAppFolder::read(folder.root() + "/" + file);
        EXPECT_EQ(written.find("S2,"), std::string::npos) << file << "\n" << written;
        EXPECT_NE(written.find("S1,5014.895,8035.583,42.980"), std::string::npos) << file << "\n" << written;
    }
}

// A row or column the window's words name that the list or the raw grid does
// not have refuses the command naming the word (never the program's error box),
// and the words after it are not run: no file is written. The same words with
// a row that is there delete it and write the rest.
TEST(SetoutHeadless, ARowOrColumnThatIsNotThereIsRefusedNamingTheWord) {
    TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("setout/design.csv"), folder.root() + "/design.csv");
    folder.write("s.answers", "OK\r\nsetout.xyz\r\n");
    struct Case {
        const char* line;
        const char* told;
    } cases[] = {
        {"export delete 99 csv close", "\"delete 99\" names no row of the list (1 to 5)"},
        {"export delete -5 csv close", "\"delete -5\" names no row of the list (1 to 5)"},
        {"export row=99999 csv close", "\"row=99999\" names no row of the raw grid (1 to "},
        {"export sort 9 csv close", "\"sort 9\" names no column of the list (0 to 5)"},
        {"trimsend delete 99 csv close", "\"delete 99\" names no row of the list (1 to 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::filesystem::remove(folder.root() + "/setout.xyz");
        folder.write("s.scr", "open design.csv\r\n" + std::string(c.line) + "\r\n");
        const vn::test::ProgramRun run =
            vn::test::RunProgram(folder, "--headless --script s.scr --answers s.answers");
        EXPECT_EQ(run.status, 1) << run.output << run.errors;
        EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(folder.root() + "/setout.xyz"));
    }
    folder.write("s.scr", "open design.csv\r\nexport delete 2 csv close\r\n");
    const vn::test::ProgramRun run =
        vn::test::RunProgram(folder, "--headless --script s.scr --answers s.answers");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("4 points written to setout.xyz"), std::string::npos) << run.output;
}
