// Path arguments and drawing exports headless: one rule takes a path quoted or
// bare for every writer; a drawing export that writes nothing fails the run
// with the reason and without the program-error box.
#include <filesystem>
#include <string>

#include "core/QivFiles.h"
#include "shell/ProjectLifecycle.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(PathArguments, QuotedOrBareNameTheSameFile) {
    for (const char* argument : {"a b/c d.dgn", "\"a b/c d.dgn\"", "  \"a b/c d.dgn\" ", " a b/c d.dgn"})
        EXPECT_EQ(Qivutils::PathArgument(argument), "a b/c d.dgn") << argument;
    EXPECT_EQ(Qivutils::PathArgument("\""), "\"");
    EXPECT_EQ(Qivutils::PathArgument(""), "");
    // Beyond ASCII: a script's UTF-8 as it is, a name typed in a window
    // (Windows-1252) as the file system's UTF-8.
    for (const char* argument : {"\"Vermessung S\xC3\xBC"
                                 "d/Punkte \xC3\xA9.csv\"",
                                 "Vermessung S\xFC"
                                 "d/Punkte \xE9.csv"})
        EXPECT_EQ(Qivutils::PathArgument(argument), "Vermessung S\xC3\xBC"
                                                    "d/Punkte \xC3\xA9.csv")
            << argument;
}

// Commands of several words ("dtmgrid file=... interval=...") split outside
// quotes only, so a quoted path with blanks is one word.
TEST(PathArguments, AQuotedPathIsOneWordAmongOthers) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(Qivutils::ArgumentWords(" file=\"a b/c d.grd\"  interval=5\t"),
              (Words{"file=\"a b/c d.grd\"", "interval=5"}));
    EXPECT_EQ(Qivutils::PathArgument(Qivutils::ArgumentWords("file=\"a b/c d.grd\"")[0].substr(5)),
              "a b/c d.grd");
    EXPECT_EQ(Qivutils::ArgumentWords("\"a b\" c"), (Words{"\"a b\"", "c"}));
    EXPECT_EQ(Qivutils::ArgumentWords("   "), Words{});
}

TEST(PathArguments, EveryWriterTakesAQuotedPathWithBlanks) {
    vn::test::TempAppFolder folder;
    fs::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/extra.job");
    fs::create_directories(folder.root() + "/a b");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "shell/quoted-paths");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* name : {"c d.dgn", "c d.jpg", "c d.xyz", "c d.dxf", "c d.VN5", "c e.gio"})
        EXPECT_GT(Qivutils::GetFileLen(folder.root() + "/a b/" + name), 0) << name << "\n" << run.output;
    for (const auto& entry : fs::directory_iterator(folder.root()))
        EXPECT_EQ(entry.path().filename().string().find('"'), std::string::npos) << entry.path();
}

// Names beyond ASCII, from a script, the file chooser's answers and the
// program's own command line: each file read or written under its own name,
// and every name shown as it is (not "SÃ¼d").
TEST(PathArguments, NamesBeyondAsciiRoundTrip) {
    vn::test::TempAppFolder folder;
    const std::string place = folder.root() + "/Vermessung S\xC3\xBC"
                                              "d/";
    fs::create_directories(place);
    fs::copy_file(vn::test::TestDataPath("exchange/extra.job"), place + "Punkte \xC3\xA9.job");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "shell/non-ascii-names");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* name : {"Ausgabe \xC3\xB6.xyz", "Projekt \xC3\xA4.VN5", "Absteckung \xC3\xBC.xyz"})
        EXPECT_GT(Qivutils::GetFileLen(place + name), 0) << name << "\n" << run.output;
    const std::string said = run.output + run.errors;
    EXPECT_NE(said.find("Saved Vermessung S\xC3\xBC"
                        "d/Projekt \xC3\xA4.VN5"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("\xC3\x83"), std::string::npos) << said; // no "Ã": nothing encoded twice

    // The saved project opened from the command line and written out again.
    folder.write("again.scr", "exportxyz \"Vermessung S\xC3\xBC"
                              "d/Wieder \xC3\xA9.xyz\"\r\n");
    const vn::test::ProgramRun again =
        vn::test::RunProgram(folder, "--headless --script again.scr 'Vermessung S\xC3\xBC"
                                     "d/Projekt \xC3\xA4.VN5'");
    ASSERT_EQ(again.status, 0) << again.output << again.errors;
    EXPECT_EQ(Qivutils::GetFileLen(place + "Wieder \xC3\xA9.xyz"),
              Qivutils::GetFileLen(place + "Ausgabe \xC3\xB6.xyz"));
    EXPECT_EQ((again.output + again.errors).find("\xC3\x83"), std::string::npos)
        << again.output << again.errors;
}

TEST(DrawingExport, ANameWithoutExtensionTakesTheChosenFiltersOne) {
    const std::string filter = "Dwg Files (*.dwg)|*.dwg|DXF Files (*.dxf)|*.dxf";
    const struct {
        std::string path;
        int index;
        std::string expected;
    } cases[] = {
        {"/w/Day", 2, "/w/Day.dxf"},     {"/w/Day", 1, "/w/Day.dwg"}, {"/w/Day.dxf", 1, "/w/Day.dxf"},
        {"/w.x/Day", 2, "/w.x/Day.dxf"}, {"/w/Day", 3, "/w/Day"},     {"", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFilterExtension(c.path, filter, c.index), c.expected) << c.path << " " << c.index;
    EXPECT_EQ(WithFilterExtension("Day", "All Files (*.*)|*.*", 1), "Day");
}

TEST(DrawingExport, ANameWithoutExtensionIsRefusedWithoutTheErrorBox) {
    vn::test::TempAppFolder folder;
    fs::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/extra.job");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "shell/export-no-extension");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    const std::string said = run.output + run.errors;
    EXPECT_NE(said.find("nothing was written to Day"), std::string::npos) << said;
    EXPECT_EQ(said.find("Exported OK"), std::string::npos) << said;
    EXPECT_EQ(said.find("encountered an error"), std::string::npos) << said;
}

} // namespace

namespace {

TEST(HeadlessFileChooser, NoAnswerLeftFailsTheCommandAndSaysSo) {
    vn::test::TempAppFolder folder;
    folder.write("s.scr", "saveas\r\n");
    const vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script s.scr");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("no answer left, no file chosen"), std::string::npos) << run.errors;
}

} // namespace
