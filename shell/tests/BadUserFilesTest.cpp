// Every command that reads a user's file, run headless on files that are cut
// short, of another kind, empty, missing, a folder, wrongly named or random
// bytes with one "key=value" line: each is refused (the run fails), the user
// hears which file, never the program-error box, and the project saved after
// the refusals holds exactly what it held before.
#include "ShellFixture.h"
#include "core/CommandTable.h"
#include "core/SharedUtils.h"
#include "survey/frmLib.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string_view>

using vn::test::ProgramRun;
using vn::test::RunProgram;
using vn::test::TempAppFolder;
using vn::test::TestDataPath;

namespace {

std::string Piped(const std::string& command) {
    std::string text;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (pipe) ::pclose(pipe);
    return text;
}

// The archive's members and their bytes, as an independent unpacker gives
// them (one run for the whole archive), but the command log (its lines carry
// the time and the commands run, refused ones included).
std::map<std::string, std::string> Members(const std::string& archive) {
    const vn::test::TempFolder unpacked;
    Piped("unzip -qq -o '" + archive + "' -d '" + unpacked.path().string() + "' 2>&1");
    std::map<std::string, std::string> members = vn::test::FolderContents(unpacked.path());
    members.erase("QivWSPH.BIN");
    return members;
}

std::string RandomBytesWithOneSetting() {
    std::mt19937 random(105);
    std::string bytes = "UNITS=METRES\r\n";
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

// A command and a sound file of its kind: cut to `cut` bytes it is the
// truncated case, kept whole under a ".txt" name the wrongly named one (empty
// sound: the cases that need it are left out, as for a reader that takes any
// name).
struct Reader {
    const char* command;
    const char* extension;
    std::string sound;
    std::size_t cut;
    bool renamedRefused = true; // false: a sound file under another name is read
};

class BadUserFilesTest : public testing::Test {
protected:
    void SetUp() override {
        vn::test::WriteMasterLibrarySettings(folder);
        folder.write("survey.dc", TempAppFolder::read(TestDataPath("importer/survey.dc")));
        ASSERT_EQ(Run("import survey.dc\r\nsaveas base.VN5\r\n", "").status, 0);
        ASSERT_EQ(Run("saveas ref.VN5\r\n", "base.VN5").status, 0);
        reference = Members(folder.root() + "/ref.VN5");
        ASSERT_TRUE(reference.count("RAW.GRD") && reference.count("DRAWING.VDF") &&
                    reference.count("rawgrid.grd") && reference.count("RawData.$$$/survey.dc"));
    }

    ProgramRun Run(const std::string& script, const std::string& project) {
        folder.write("s.scr", script);
        return RunProgram(folder, "--headless --script s.scr " + project);
    }

    // The bad files of a reader, written under the folder: their names.
    std::vector<std::string> BadFiles(const Reader& reader) {
        const std::string stem =
            std::string(reader.command).substr(std::string(reader.command).rfind(' ') + 1);
        const auto name = [&](const char* kind) { return stem + "-" + kind + reader.extension; };
        std::vector<std::string> files{name("garbage"), name("empty"), name("missing"), name("folder"),
                                       name("random")};
        folder.write(files[0], "this is not what its name says\r\n");
        folder.write(files[1], "");
        std::filesystem::create_directories(folder.root() + "/" + files[3]);
        folder.write(files[4], RandomBytesWithOneSetting());
        if (!reader.sound.empty()) {
            files.push_back(name("cut"));
            folder.write(files.back(), reader.sound.substr(0, reader.cut));
            if (reader.renamedRefused) {
                files.push_back(stem + "-renamed.txt");
                folder.write(files.back(), reader.sound);
            }
        }
        return files;
    }

    // A command refused and what its failure's reason must hold.
    struct Refused {
        std::string command;
        std::string told;
    };

    // Runs the commands one after another on the project, each followed by a
    // save (with savesByKeyword, the last of each keyword's run of cases):
    // each fails saying why, and each save holds exactly what the project held
    // before.
    void ExpectRefusals(const std::string& project, const std::vector<Refused>& cases,
                        const std::string& hooks = "", bool savesByKeyword = false) {
        ASSERT_EQ(Run("saveas before.VN5\r\n", project).status, 0);
        const std::map<std::string, std::string> before = Members(folder.root() + "/before.VN5");
        const auto keyword = [&](std::size_t i) {
            return cases[i].command.substr(0, cases[i].command.find(' '));
        };
        const auto saved = [&](std::size_t i) {
            return !savesByKeyword || i + 1 == cases.size() || keyword(i) != keyword(i + 1);
        };
        std::string script;
        for (std::size_t i = 0; i < cases.size(); ++i)
            script += cases[i].command + "\r\n" +
                      (saved(i) ? "saveas out" + std::to_string(i) + ".VN5\r\n" : std::string());
        folder.write("s.scr", script);
        const ProgramRun run = RunProgram(folder, "--headless --script s.scr " + hooks + " " + project);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
        std::size_t from = 0; // the commands fail in order: a repeated one is found after the last
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].command);
            const std::string failedLine = cases[i].command + " failed: ";
            const std::size_t failed = run.output.find(failedLine, from);
            ASSERT_NE(failed, std::string::npos) << run.output;
            from = failed + 1;
            const std::size_t reason = failed + failedLine.size();
            const std::string line = run.output.substr(reason, run.output.find('\n', reason) - reason);
            EXPECT_NE(line.find(cases[i].told), std::string::npos) << line;
            if (!saved(i)) continue;
            const std::string archive = folder.root() + "/out" + std::to_string(i) + ".VN5";
            EXPECT_TRUE(Members(archive) == before) << "the saved project changed";
            std::filesystem::remove(archive);
        }
    }

    TempAppFolder folder;
    std::map<std::string, std::string> reference;
};

TEST_F(BadUserFilesTest, EveryReaderRefusesABadFileNamingItAndTheProjectKeepsItsBytes) {
    const std::string drawing = reference["DRAWING.VDF"];
    const Reader readers[] = {
        {"links", ".vdf", drawing, 200},
        {"importvn5", ".VN5", TempAppFolder::read(folder.root() + "/base.VN5"), 3000},
        {"importdwg", ".dwg", "", 0},
        {"open", ".ASC", TempAppFolder::read(TestDataPath("importer/survey.asc")), 400, false},
        {"import", ".job", TempAppFolder::read(TestDataPath("importer/field.job")), 10},
        {"roads importtrd", ".trd", "", 0}, // any name is read as a TRD file
        {"roads importxgd", ".xgd", "", 0},
        {"importstn", ".stn", "", 0}, // any name is read as a station file
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.command);
        const std::vector<std::string> files = BadFiles(reader);
        std::string script;
        for (const std::string& file : files) script += std::string(reader.command) + " " + file + "\r\n";
        const ProgramRun run = Run(script + "saveas out.VN5\r\n", "base.VN5");
        EXPECT_EQ(run.status, 1);
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            EXPECT_NE(run.output.find(std::string(reader.command) + " " + file + " failed: "),
                      std::string::npos)
                << run.output;
            // The message box the user sees names the file.
            const std::size_t told = run.errors.find("VN51: message [Orlith Varnel]: ");
            EXPECT_NE(told, std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(file, told), std::string::npos) << run.errors;
        }
        EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
        EXPECT_TRUE(Members(folder.root() + "/out.VN5") == reference) << "the saved project changed";
        std::filesystem::remove(folder.root() + "/out.VN5");
    }
}

// Each command refused for what was typed or named (a file it cannot take, a
// number that is not wholly one, a fit it cannot solve, an engine that is not
// there) fails the run, says why naming the value or file, and the project
// saved right after it holds exactly what it held before: a road imported from
// LINE.TRD, the alignment a bad TRD or XGD file must leave alone.
TEST_F(BadUserFilesTest, RefusedCommandsFailNamingWhatAndChangeNothing) {
    folder.write("LINE.TRD", TempAppFolder::read(TestDataPath("exchange/LINE.TRD")));
    ASSERT_EQ(Run("roads importtrd LINE.TRD\r\nsaveas road.VN5\r\n", "base.VN5").status, 0);
    ASSERT_EQ(Run("saveas roadref.VN5\r\n", "road.VN5").status, 0);
    const std::map<std::string, std::string> road = Members(folder.root() + "/roadref.VN5");
    ASSERT_NE(road.at("ROADS.$$$/HRZ.GRD").find("090.00'00\""), std::string::npos);
    // A plan whose levels end short of it, and a plan cut inside its last value.
    const std::string plan = TempAppFolder::read(TestDataPath("day/road.xgd"));
    std::string levels = TempAppFolder::read(TestDataPath("day/road.vgd"));
    levels.replace(levels.find("2,End,94.963,44.424"), 19, "2,End,90.000,44.350");
    folder.write("short.xgd", plan);
    folder.write("short.vgd", levels);
    folder.write("cut.xgd", plan.substr(0, plan.find("51.546") + 4));

    for (const char* bearing : {"NaN", "inf", "1e308"})
        folder.write(std::string(bearing) + ".TRD",
                     std::string("MXDEF\r\n1000,2000,0,") + bearing +
                         ".00'00\",9999999\r\n1150,2000,150,090.00'00\",9999999\r\n");
    folder.write("empty.txt", "");
    std::filesystem::create_directories(folder.root() + "/afolder.txt");
    // The three "textfile 0" files (each refusal's message box asks nothing).
    folder.write("a.answers", "missing.txt\nempty.txt\nafolder.txt\n");
    folder.write("p.picks", "0,0\n10,0\n0,0\n20,0\n"); // two pairs whose old points coincide
    const std::vector<Refused> cases = {
        {"textfile 0", "missing.txt cannot be shown: the file was not found"},
        {"textfile 0", "empty.txt cannot be shown: the file is empty"},
        {"textfile 0", "afolder.txt cannot be shown: it is a folder or a device, not a file"},
        {"textfile notes.txt", "not \"notes.txt\""},
        {"roads importtrd NaN.TRD", "NaN.TRD, line 2: expected a bearing"},
        {"roads importtrd inf.TRD", "inf.TRD, line 2: expected a bearing"},
        {"roads importtrd 1e308.TRD", "1e308.TRD, line 2: expected a bearing"},
        {"dtmgrid interval=abc", "the interval \"abc\""},
        {"dtmgrid interval=NaN", "the interval \"NaN\""},
        {"dtmgrid interval=inf", "the interval \"inf\""},
        {"dtmgrid interval=0", "the interval \"0\""},
        {"dtmgrid total=1e308", "the total \"1e308\""},
        {"dtmgrid file=\"a b/c d.grd\" interval=abc", "the interval \"abc\""},
        {"transform", "OOPS - Cannot solve"},
        {"exportsurface", "The data-transfer engine is not installed"},
        {"ptbetween + NOSTRING NOSTRING", "The string \"NOSTRING\" is not in the drawing"},
        {"xsectgoto abc", "Chainage: \"abc\" is not a number"},
        {"xsectgoto 12,5", "Chainage: \"12,5\" is not a number"},
        {"go3dview top", "View: \"top\" is not a number"},
        {"dim 1,5", "Dimension type: \"1,5\" is not a number"},
        {"links \"dir with space/no file.vdf\"", "dir with space/no file.vdf"},
        {"splitdwg", "splitdwg needs a name"},
        {"splitdwg tiles,500abc", "Tile size: \"500abc\" is not a number"},
        {"splitdwg tiles,0", "Tile size: 0 is not above 0"},
        {"fz 1,5", "Zoom: \"1,5\" is not a number"},
        {"roads importxgd short.xgd", "row 2 starts at 94.963. The road was not applied"},
        {"roads importxgd cut.xgd",
         "cut.xgd, line 3: the file ends inside this line, its last value \"51.5\""},
    };
    ExpectRefusals("road.VN5", cases, "--answers a.answers --picks p.picks");

    // With no road: a build that cannot start saves no road grids.
    ExpectRefusals("base.VN5", {{"roads build", "Two Rows Required"},
                                {"triopts cont=maybe", "cont: \"maybe\" is neither on nor off"},
                                {"triopts frame=abc", "Frame Factor %: \"abc\" is not a number"},
                                {"hvol 5", "hvol takes no word: \"5\""},
                                {"roads tab 9", "roads tab: 9 is no tab"},
                                {"splitdwg tiles,1e300", "Tile size: \"1e300\" is too large"},
                                // The system's own folders hold no files of the user's: no "full disk".
                                {"saveas /proc/out.VN5", "is one of the system's own (such as /proc"},
                                {"exportxyz /proc/out.xyz", "is one of the system's own (such as /proc"},
                                {"exportraw out", "for a name without an extension (the extension chooses"}});

    // With a surface model and its report of a volume to 43.5: a refused
    // datum keeps the report, a scene with nowhere to go leaves the drawing.
    folder.write("m.answers", "43.5\n");
    folder.write("m.scr", "tri\r\nvol\r\nsaveas model.VN5\r\n");
    ASSERT_EQ(RunProgram(folder, "--headless --script m.scr --answers m.answers base.VN5").status, 0);
    folder.write("v.answers", "4x3.5\n");
    ExpectRefusals("model.VN5",
                   {{"vol", "Datum Level: \"4x3.5\" is not a number"},
                    {"exportvrml missing/site.wrl", "missing/site.wrl: the folder does not exist"},
                    {"trihide", "No triangle is selected: the triangle property changed nothing"},
                    {"tristraight", "No triangle is selected: the triangle property changed nothing"}},
                   "--answers v.answers");

    // A command that did nothing fails saying what was missing: a script, a
    // file chosen, a pick, a model, a rescue archive, a word it knows.
    std::filesystem::create_directories(folder.root() + "/afolder.scr");
    folder.write("data/Outbox", "a file where the e-mails' folder would be");
    folder.write("no.answers", "No\n"); // the DXF offered for the DWG declined; then no answer is left
    ExpectRefusals("base.VN5",
                   {{"exportdwg out.dwg", "the export was declined; nothing was written to out.dwg"},
                    {"rs nosuch.scr", "Error Opening nosuch.scr: the file was not found"},
                    {"rs afolder.scr", "Error Opening afolder.scr: it is a folder"},
                    {"rs", "no script was chosen; nothing ran"},
                    {"import", "no file was chosen; nothing was imported"},
                    {"importvn5", "no file was chosen; nothing was merged"},
                    {"gridedit 99", "column \"99\" has no editor"},
                    {"ptbetween NOPE1", "no master string"},
                    {"select NOSUCHWORD", "\"NOSUCHWORD\" is no selection function"},
                    {"lib nosuch.lib", "lib takes no word: \"nosuch.lib\""},
                    {"batters fill=2 feature=NOPE accept", "feature: \"NOPE\" is not a string feature"},
                    {"batters fill=2 accept", "No batter string picked"},
                    {"emailsupport", "No e-mail was made"},
                    {"cogo", "COGO: nothing to send for \"\""},
                    {"tocvo a,b", "No CVO Convertor"},
                    {"rescue", "There is no rescue archive to open"},
                    {"rclick Nothing Here", "\"Nothing Here\" is not in the right-click menu now"},
                    {"trihide", "There is no surface model yet"},
                    {"trishow", "There is no surface model yet"},
                    {"triinvert", "There is no surface model yet"},
                    {"trikeep", "There is no surface model yet"},
                    {"trismooth", "There is no surface model yet"},
                    {"tristraight", "There is no surface model yet"},
                    {"hiddenshow 2", "take 1 (hide) or 0 (show), not \"2\""},
                    {"annoshow on", "take 1 (hide) or 0 (show), not \"on\""},
                    {"mksym", "mksym needs a block name"},
                    {"mksym KERBS", "Nothing selected; no block made"},
                    {"updatesymcolours sym,1,abc", "updatesymcolours needs <folder>"},
                    {"updatesymcolours nofolder,1,2", "No folder nofolder"},
                    // A word a command reads but cannot use is refused naming it, never
                    // passed over for the command without it.
                    {"options Nowhere", "The options have no page \"Nowhere\""},
                    {"tb barNowhere", "There is no toolbar \"barNowhere\""},
                    {"tooltoolsfly dock", "not \"dock\""},
                    {"togtext 3", "not \"3\""},
                    {"resize big", "resize takes MAX or NORMAL, not \"big\""},
                    {"grid on", "not \"on\""},
                    {"ps Sheet9", "The drawing has no layout \"Sheet9\""},
                    {"zeb yes", "not \"yes\""},
                    {"ccolor 12.5", "not an index from 0 to 256: \"12.5\""},
                    {"todxf nosuch.vdf", "there is no drawing \"nosuch.vdf\""},
                    // In a script as on the command line, a keyword that takes no word refuses one.
                    {"surveypt 1e308,8056,43", "surveypt takes no word: \"1e308,8056,43\""},
                    {"zi 2", "zi takes no word: \"2\""},
                    {"exit now", "exit takes no word: \"now\""}},
                   "--answers no.answers");
}

// The words each keyword takes, written here apart from the command table
// (core/CommandTable.cpp) that the commands follow: the keywords whose command
// reads its words itself, and those with number words, "#" where the number
// goes. Every other keyword takes no word.
const std::set<std::string_view> kReadsItsWords = {
    "open",
    "toolopen",
    "saveas",
    "import",
    "importdwg",
    "importdgn",
    "importvn5",
    "links",
    "runtestsuite",
    "exportdwg",
    "exportdgn",
    "exportjpg",
    "options",
    "printdata",
    "todxf",
    "tocvo",
    "exportvrml",
    "resize",
    "tb",
    "tooltoolsfly",
    "toolroadsfly",
    "rs",
    "transform",
    "cogo",
    "importstn",
    "cv",
    "ptbetween",
    "textfile",
    "updatesymcolours",
    "exportgenio",
    "exportxyz",
    "exportraw",
    "sands",
    "optimal",
    "diamond",
    "find",
    "togtext",
    "mksym",
    "write",
    "writesel",
    "clayer",
    "clinestyle",
    "grid",
    "ps",
    "hiddenshow",
    "annoshow",
    "zeb",
    "rclick",
    "gridedit",
    "elevbaseline",
    "elevfence",
};
const std::map<std::string_view, std::string_view> kNumberWords = {
    {"mru", "#"},
    {"datamru", "#"},
    {"printscale", "#"},
    {"export", "sort #|delete #|row=#"},
    {"trimsend", "sort #|delete #|row=#"},
    {"roads",
     "tab #|nextstart #|instrans #|editbrg #|editlength #|editchn #|recalc #|vrtnextstart #|vrtchains "
     "#|vrtlevs #"},
    {"rovask",
     "cadtol=#|floortol=#|mincorners=#|minfloor=#|setouttol=#|corneruse=#:1|flooruse=#:1|setoutuse=#:1"},
    {"reprocess", "#"},
    {"rebuild", "#"},
    {"triopts", "major=#|minor=#|bands=#|frame=#|datum=#|smooth=#|range=#,1,1"},
    {"tooltriopts", "major=#|minor=#|bands=#|frame=#|datum=#|smooth=#|range=#,1,1"},
    {"toolcontopts", "major=#|minor=#|bands=#|frame=#|datum=#|smooth=#|range=#,1,1"},
    {"polyedit", "move #"},
    {"setbulk", "#"},
    {"vol", "#"},
    {"ndatum", "#"},
    {"batters", "cut=#|fill=#|level=#"},
    {"dtmgrid", "interval=#|points=#|total=#"},
    {"asbuilt", "tol=#|closest=#|cad=#|id=#|error=#"},
    {"select", "15 #|4 #|7 #"},
    {"fz", "#"},
    {"qz", "#|1,#"},
    {"go3dview", "#"},
    {"splitdwg", "tiles,#"},
    {"dim", "#"},
    {"ccolor", "#"},
    {"cadscale", "#,0,0,2|0,#,0,2|0,0,#,2|0,0,0,#"},
    {"carve", "seg,#,2|seg,1,#"},
    {"coorddisplay", "#,0"},
    {"xsectexport", "#"},
    {"xsectsections", "#"},
    {"xsectscroll", "#"},
    {"xsectgoto", "#"},
};

// Every number word, given text that is not wholly a number (none at all, or
// a number followed by more): the command is refused naming that text, before
// it asks, picks or changes anything.
TEST_F(BadUserFilesTest, EveryNumberWordOfTheCommandTableRefusesANonNumberNamingIt) {
    std::vector<Refused> cases;
    for (const auto& [keyword, words] : kNumberWords) {
        std::string_view patterns = words;
        while (!patterns.empty()) {
            const std::size_t bar = patterns.find('|');
            const std::string pattern(patterns.substr(0, bar));
            patterns = bar == std::string_view::npos ? std::string_view() : patterns.substr(bar + 1);
            if (pattern.find('#') == std::string::npos) continue; // no number word
            for (const char* typed : {"abc", "12.5m"}) {
                std::string words = pattern;
                words.replace(words.find('#'), 1, typed);
                cases.push_back({std::string(keyword) + " " + words, typed});
            }
        }
    }
    ASSERT_GT(cases.size(), 40u);
    ExpectRefusals("base.VN5", cases, "", true);
}

// The command table's words column is the one written above, row for row: a
// row added or changed there is added or changed here too.
TEST(CommandWordsTest, TheTablesWordsAreTheOnesWrittenHere) {
    for (const vn::CommandRow& row : vn::CommandRows()) {
        const auto number = kNumberWords.find(row.keyword);
        const std::string_view expected = number != kNumberWords.end()        ? number->second
                                          : kReadsItsWords.count(row.keyword) ? vn::kReadsItsWords
                                                                              : vn::kTakesNoWord;
        EXPECT_EQ(row.words, expected) << row.keyword;
    }
    for (const std::string_view keyword : kReadsItsWords)
        EXPECT_NE(vn::FindCommandRow(keyword), nullptr) << keyword;
    for (const auto& [keyword, words] : kNumberWords)
        EXPECT_NE(vn::FindCommandRow(keyword), nullptr) << keyword;
}

// Every keyword of the command table that takes no word by the lists above,
// one after another in one program: a word typed after it ("new zzqq",
// "surveypt 1e308,8056,43") fails the command naming the word, and the
// project saved after them all holds exactly what it held before. ("exit",
// which the dispatcher runs itself, is tried in a program of its own above.)
TEST(CommandWordsTest, EveryKeywordThatTakesNoWordRefusesOneNamingItAndChangesNothing) {
    vn::test::StartedProgram p;
    ASSERT_TRUE(p.started);
    p.run("import " + p.write("survey.dc", TempAppFolder::read(TestDataPath("importer/survey.dc"))));
    const std::string before = p.folder.root() + "/before.VN5", after = p.folder.root() + "/after.VN5";
    p.run("saveas " + before);
    const std::map<std::string, std::string> saved = Members(before);
    ASSERT_TRUE(saved.count("RAW.GRD") && saved.count("DRAWING.VDF")) << "the project was not saved";
    int tried = 0;
    for (const vn::CommandRow& row : vn::CommandRows()) {
        if (kReadsItsWords.count(row.keyword) || kNumberWords.count(row.keyword) || row.keyword == "exit")
            continue;
        for (const char* word : {"zzqq", "1e308,8056,43"}) {
            const std::string keyword(row.keyword), line = keyword + " " + word;
            SCOPED_TRACE(line);
            const int failed = p.alpha().CommandsFailed;
            p.run(line);
            EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
            const std::string& feedback = p.alpha().Status().FeedBack();
            EXPECT_TRUE(feedback.ends_with(line + " failed: " + keyword + " takes no word: \"" + word +
                                           "\"; nothing was done"))
                << feedback.substr(feedback.rfind('\n') + 1);
        }
        ++tried;
    }
    EXPECT_GT(tried, 200);
    p.run("saveas " + after);
    EXPECT_TRUE(Members(after) == saved) << "the saved project changed";
}

// Headless, "saveas" without a name says none was given (the project has
// one) and fails; a new project has none yet.
TEST_F(BadUserFilesTest, SaveasWithoutANameSaysWhatIsMissing) {
    for (const auto& [project, told] :
         {std::pair{"base.VN5", "Nothing was saved: no file name was given"},
          std::pair{"", "Nothing was saved: the project has no file name yet"}}) {
        const ProgramRun run = Run("saveas\r\n", project);
        EXPECT_EQ(run.status, 1) << project;
        EXPECT_NE(run.output.find(told), std::string::npos) << run.output;
    }
}

// A quoted path with blanks is one argument wherever a command takes a path,
// and a file chooser's answer in quotes names the file inside them.
TEST_F(BadUserFilesTest, QuotedPathsWithBlanksNameTheFile) {
    folder.write("dir with space/in file.vdf", reference["DRAWING.VDF"]);
    std::filesystem::create_directories(folder.root() + "/a b");
    folder.write("q.answers", "\"a b/set out.xyz\"\r\n");
    folder.write("s.scr", "links \"dir with space/in file.vdf\"\r\ndtmgrid file=\"a b/c d.grd\"\r\n"
                          "export csv close\r\n");
    const ProgramRun run = RunProgram(folder, "--headless --script s.scr --answers q.answers base.VN5");
    EXPECT_TRUE(std::filesystem::exists(folder.root() + "/a b/set out.xyz")) << run.output << run.errors;
    EXPECT_NE(run.output.find("Link 1: dir with space/in file.vdf shown"), std::string::npos) << run.output;
    // No surface model: the refusal names the grid file, which is not written.
    EXPECT_NE(run.output.find("a b/c d.grd was not written"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/a b/c d.grd"));
    EXPECT_EQ(run.output.find("unknown word"), std::string::npos) << run.output;
}

// "VN51 --help" prints the usage and succeeds.
TEST(ProgramHelpTest, HelpPrintsTheUsage) {
    const TempAppFolder folder;
    const ProgramRun run = RunProgram(folder, "--help");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output.rfind("usage: VN51", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("--headless --script FILE.scr"), std::string::npos) << run.output;
}

// An export with nothing to export fails and leaves the file named alone.
TEST_F(BadUserFilesTest, OptimalWithNoAlignmentIsRefusedAndWritesNothing) {
    const ProgramRun run = Run("optimal poles.dat\r\n", "base.VN5");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Nothing was exported to poles.dat: no horizontal alignment"),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/poles.dat"));
}

// The coordinate export to ".are" writes a Geodimeter job of coordinate records
// and to ".pts" comma text; a ".pts" file, whose extension names no import
// format, is refused saying so, and the project keeps its bytes.
TEST_F(BadUserFilesTest, AreAndPtsExportsHaveTheirFormatsAndAPtsImportIsRefusedPlainly) {
    const ProgramRun run =
        Run("exportxyz site.are\r\nexportxyz site.pts\r\nimport site.pts\r\nsaveas out.VN5\r\n", "base.VN5");
    EXPECT_EQ(run.status, 1);
    const std::string are = TempAppFolder::read(folder.root() + "/site.are");
    const std::string pts = TempAppFolder::read(folder.root() + "/site.pts");
    EXPECT_EQ(are.rfind("5=", 0), 0u) << are;
    EXPECT_NE(are.find("\r\n38="), std::string::npos) << are;
    ASSERT_FALSE(pts.empty());
    EXPECT_EQ(pts.find('='), std::string::npos) << pts;
    EXPECT_NE(run.output.find("import site.pts failed: "), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find("no import format is set up for \".pts\" files"), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
    EXPECT_TRUE(Members(folder.root() + "/out.VN5") == reference) << "the saved project changed";
}

// After a refused import there is no model: "tri" and "vol" say so plainly.
TEST_F(BadUserFilesTest, TriangulationAndVolumeWithNoPointsSayThereIsNoModel) {
    folder.write("r.raw", RandomBytesWithOneSetting());
    const ProgramRun run = Run("new\r\nimport r.raw\r\ntri\r\nvol\r\n", "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("tri failed: There is no surface model yet"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("vol failed: There is no surface model yet"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors.find("Err : "), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("Error Opening"), std::string::npos) << run.errors;
}

// A station file saved as UTF-16 is refused as such, the whole message told
// (a NUL of the file quoted in it would cut it short), the project unchanged.
TEST_F(BadUserFilesTest, AUtf16StationFileIsRefusedSayingSo) {
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("S1,1000.000,2000.000,10.000\r\n")) utf16 += std::string{c, '\0'};
    folder.write("control16.stn", utf16);
    const ProgramRun run = Run("importstn control16.stn\r\nsaveas out.VN5\r\n", "base.VN5");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("The station file control16.stn was not imported: it is UTF-16 text, which is "
                              "not read here: save it as plain (ANSI) or UTF-8 text"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(Members(folder.root() + "/out.VN5") == reference) << "the saved project changed";
}

// A line of fixed columns: each text at its column (from 0).
std::string AtColumns(std::initializer_list<std::pair<std::size_t, std::string>> texts) {
    std::string line;
    for (const auto& [column, text] : texts) {
        if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
        line.replace(column, text.size(), text);
    }
    return line;
}

// GPS pole-line data under the user's own file-type row (importer mode 106): a
// sound file is converted into its Dwy line file and log beside it, which the
// run tells, and the run succeeds; a file refused (one byte, a section whose
// number is not one) fails the run and writes nothing: the user's own Dwy line
// file and log beside it, and the project, keep their bytes.
TEST_F(BadUserFilesTest, GpsLineDataIsConvertedAndARefusedFileLeavesTheUsersFilesAsTheyWere) {
    const std::string settings = TempAppFolder::read(folder.appFolder() + "/varnel.ini");
    folder.write("config/varnel/varnel.ini",
                 settings + "\r\n[importsettings]\r\nFileTypes=u106\t106\tGPS Lines\r\n");
    const auto section = [](const std::string& startNorth) {
        return AtColumns({{0, "D6NM"},
                          {4, "L1"},
                          {62, "P1"},
                          {78, startNorth},
                          {94, "1000.000"},
                          {110, "10.000"},
                          {126, "P2"},
                          {142, "1100.000"},
                          {158, "1000.000"},
                          {174, "20.000"}});
    };
    const std::string poles = AtColumns({{0, "67NM"}, {4, "P1"}, {68, "POL"}}) + "\r\n" +
                              AtColumns({{0, "67NM"}, {4, "P2"}, {68, "POL"}}) + "\r\n";
    folder.write("in.u106", "x");
    folder.write("bad.u106", poles + section("north") + "\r\n");
    for (const char* name : {"in", "bad"}) {
        folder.write(std::string(name) + ".dat", "the user's own lines\r\n");
        folder.write(std::string(name) + ".log", "the user's own log\r\n");
    }
    ExpectRefusals("base.VN5", {{"import in.u106", "it holds no pole line section"},
                                {"import bad.u106", "the start north \"north\" is not a number"}});
    for (const char* name : {"in", "bad"}) {
        EXPECT_EQ(TempAppFolder::read(folder.root() + "/" + name + ".dat"), "the user's own lines\r\n")
            << name;
        EXPECT_EQ(TempAppFolder::read(folder.root() + "/" + name + ".log"), "the user's own log\r\n") << name;
    }

    folder.write("in.u106", poles + section("1000.000") + "\r\n");
    const ProgramRun run = Run("import in.u106\r\nsaveas out.VN5\r\n", "base.VN5");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("in.u106 was converted: its Dwy line file and log are written beside it"),
              std::string::npos)
        << run.output;
    const std::string dat = TempAppFolder::read(folder.root() + "/in.dat");
    EXPECT_EQ(dat.rfind("*01\r\n", 0), 0u) << dat;
    EXPECT_NE(dat.find("   1POLE      1 111     0.000   0.000  10.000POL"), std::string::npos) << dat;
    EXPECT_NE(dat.find("   2POLE      1 111   100.000   0.000  20.000POL"), std::string::npos) << dat;
    EXPECT_TRUE(dat.ends_with("*05\r\n*99\r\n")) << dat;
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/in.log"), "");
    EXPECT_TRUE(Members(folder.root() + "/out.VN5") == reference) << "the project took no rows";
}

// Headless, the importer's notes on lines it left out reach the run's output.
TEST_F(BadUserFilesTest, ImporterNotesOnLinesLeftOutReachTheOutput) {
    folder.write("cut.csv", "P1,1000,2000,10,KERB\r\nP2,1001");
    const ProgramRun run = Run("new\r\nimport cut.csv\r\n", "");
    EXPECT_NE(run.output.find("cut.csv line 2: "), std::string::npos) << run.output;
}

} // namespace
