// Every refusal has a sound twin: beside each refusal the project's tables
// hold, the nearest sound input succeeds (testdata/twins/table). The refused
// steps of the command sequences (testdata/sequences/table) each have a twin
// script run on the same starting project, which exits 0, refuses nothing
// and says what it did; every command the command table has fail when given
// nothing has a walk that gives it its input, or is named as still to get one.
// A refusal added to those tables without its twin fails here. (The readers'
// spoilt files have theirs in the fixture table: every fixture they spoil
// imports whole, FixturesImportTest.cpp; the computations' and the station
// file's refusals have theirs beside them.)
#include "ShellFixture.h"
#include "core/CommandTable.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using vn::test::ProgramRun;
using vn::test::TempAppFolder;

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct Twin {
    std::string script;
    std::string says; // what its output holds ("" nothing asked)
};

struct TwinTable {
    std::map<std::string, Twin> twins;  // by the refused step
    std::set<std::string> openKeywords; // commands whose walks still lack their input
};

TwinTable ReadTwins() {
    TwinTable table;
    for (const std::string& line : FileLines(vn::test::TestDataPath("twins/table"))) {
        const std::vector<std::string> words = Words(line);
        if (words.size() >= 3 && words[0] == "twin") {
            Twin twin{words[2], ""};
            for (std::size_t i = 3; i < words.size(); ++i) twin.says += (i > 3 ? " " : "") + words[i];
            table.twins[words[1]] = twin;
        } else if (!words.empty() && words[0] == "open") {
            table.openKeywords.insert(words.begin() + 1, words.end());
        }
    }
    return table;
}

// The command sequences' starting projects (their steps) and the refused steps
// of their rows, each with the start it runs on.
struct SequenceTable {
    std::map<std::string, std::vector<std::string>> starts;
    std::set<std::pair<std::string, std::string>> refused; // start, step
};

SequenceTable ReadSequences() {
    SequenceTable table;
    for (const std::string& line : FileLines(vn::test::TestDataPath("sequences/table"))) {
        const std::vector<std::string> words = Words(line);
        if (words.size() >= 3 && words[0] == "start") {
            table.starts[words[1]] = {words.begin() + 2, words.end()};
        } else if (words.size() >= 5 && words[0] == "row") {
            for (const std::string& side : {words[2], words[3]}) {
                const std::string start = side.substr(0, side.find(':'));
                std::stringstream steps(side.substr(side.find(':') + 1));
                for (std::string step; std::getline(steps, step, '+');)
                    if (step.starts_with("!")) table.refused.emplace(start, step.substr(1));
            }
        }
    }
    return table;
}

// A script of a folder with its answers and picks, run on the project (none: "").
ProgramRun RunStep(const TempAppFolder& folder, const std::string& scripts, const std::string& name,
                   const std::string& project) {
    std::string arguments = "--headless --script " + name + ".scr";
    fs::copy_file(scripts + "/" + name + ".scr", folder.root() + "/" + name + ".scr",
                  fs::copy_options::overwrite_existing);
    for (const char* kind : {"answers", "picks"}) {
        const std::string source = scripts + "/" + name + "." + kind;
        if (!fs::exists(source)) continue;
        fs::copy_file(source, folder.root() + "/" + name + "." + kind, fs::copy_options::overwrite_existing);
        arguments += std::string(" --") + kind + " " + name + "." + kind;
    }
    if (!project.empty()) arguments += " " + project;
    return vn::test::RunProgram(folder, arguments);
}

// A starting project as the command sequences make it: the day's site files,
// a fresh installation with least squares on, the start's steps in turn on
// Day.VN5 (each from the sequences' folder, else the day's).
void MakeStart(const TempAppFolder& folder, const std::vector<std::string>& steps) {
    const std::string day = vn::test::TestDataPath("day"), sequences = vn::test::TestDataPath("sequences");
    for (const char* file : {"site.gsi", "site.job", "control.stn", "road.xgd", "road.vgd"})
        fs::copy_file(day + "/" + file, folder.root() + "/" + file, fs::copy_options::overwrite_existing);
    if (fs::is_directory(sequences + "/files"))
        for (const auto& entry : fs::directory_iterator(sequences + "/files"))
            fs::copy_file(entry.path(), folder.root() + "/" + entry.path().filename().string(),
                          fs::copy_options::overwrite_existing);
    fs::create_directories(folder.dataRoot() + "/Templates");
    fs::copy_file(day + "/TEMPLATE1.TPD", folder.dataRoot() + "/Templates/TEMPLATE1.TPD");
    folder.write("config/varnel/varnel.ini", "[ImportSettings]\r\nHideDialog=1\r\nAdjustLSQ=1\r\n");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string scripts = fs::exists(sequences + "/" + steps[i] + ".scr") ? sequences : day;
        const ProgramRun run = RunStep(folder, scripts, steps[i], i > 0 ? "Day.VN5" : "");
        ASSERT_EQ(run.status, 0) << steps[i] << "\n" << run.output << run.errors;
    }
}

// Each refused step of the command sequences has its twin, which succeeds on
// the same starting project and says what it did.
TEST(SoundTwins, EveryRefusedStepOfTheCommandSequencesHasATwinThatSucceeds) {
    const TwinTable twins = ReadTwins();
    const SequenceTable sequences = ReadSequences();
    ASSERT_FALSE(sequences.refused.empty());
    std::map<std::string, std::vector<std::string>> twinsOnStart;
    for (const auto& [start, step] : sequences.refused) {
        const auto twin = twins.twins.find(step);
        if (twin == twins.twins.end()) {
            ADD_FAILURE() << "the refused step " << step << " has no sound twin in testdata/twins/table";
            continue;
        }
        twinsOnStart[start].push_back(step);
    }
    for (const auto& [start, steps] : twinsOnStart) {
        SCOPED_TRACE("start " + start);
        TempAppFolder made;
        MakeStart(made, sequences.starts.at(start));
        if (testing::Test::HasFatalFailure()) return;
        for (const std::string& step : steps) {
            const Twin& twin = twins.twins.at(step);
            SCOPED_TRACE(step + " -> " + twin.script);
            TempAppFolder folder;
            fs::copy(made.root(), folder.root(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            const ProgramRun run = RunStep(folder, vn::test::TestDataPath("twins"), twin.script, "Day.VN5");
            EXPECT_EQ(run.status, 0) << run.output << run.errors;
            EXPECT_EQ(run.output.find(" failed: "), std::string::npos) << run.output;
            EXPECT_NE(run.output.find(twin.says), std::string::npos) << run.output;
        }
    }
}

// The walks' recipes: by keyword, whether a walk gives the command more than
// the keyword alone.
std::map<std::string, bool> WalkedWithInput() {
    std::map<std::string, bool> walked;
    for (const std::string& line : FileLines(vn::test::TestDataPath("walks/recipes"))) {
        if (!line.starts_with("walk ")) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string keyword = line.substr(5, colon - 5);
        const bool input = line.find_first_not_of(' ', colon + 1) != std::string::npos;
        walked[keyword] = walked[keyword] || input;
    }
    return walked;
}

// A command that fails given nothing (the no-pick table) has its twin in a walk
// that gives it its picks or answers; the commands still walked alone are
// named in the twins' table, and leave it once their walk gives their input.
TEST(SoundTwins, EveryCommandRefusedGivenNothingIsWalkedWithItsInput) {
    const TwinTable twins = ReadTwins();
    const std::map<std::string, bool> walked = WalkedWithInput();
    for (const vn::CommandRow& row : vn::CommandRows()) {
        if (row.owner == vn::CommandOwner::Unbuilt || !row.succeedsWithNothing.empty()) continue;
        const std::string keyword(row.keyword);
        const auto walk = walked.find(keyword);
        const bool twin = walk != walked.end() && walk->second;
        if (twins.openKeywords.count(keyword))
            EXPECT_FALSE(twin) << keyword << " is walked with its input now: take it out of the open list";
        else
            EXPECT_TRUE(twin) << keyword << " fails given nothing and no walk gives it its input";
    }
}

} // namespace
