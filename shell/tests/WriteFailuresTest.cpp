// Every writer of a user's file, run headless against a full disk, a
// read-only folder, a missing folder and a folder in the target's place: the
// earlier file stays byte for byte, the run fails (exit 1), a message names the
// file and the reason, nothing of the write is left behind, and the
// program-error box never appears. The full and read-only disks are a small
// tmpfs mounted in a private mount namespace ("unshare"); where the test may
// not mount one, those two rows are skipped and say so.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The writers: a command and the file it writes into the folder "m". The
// coordinate and raw exports run once through each of their paths: written
// directly, through the importer control (".are", ".pts": an intermediate grid
// and the importer's own file) and through the converter (".rec": an
// intermediate job).
struct Writer {
    const char* command;
    const char* target;
};
constexpr Writer kWriters[] = {
    {"exportxyz", "out.xyz"},   {"exportxyz", "out.are"}, {"exportraw", "out.rec"}, {"exportraw", "out.pts"},
    {"exportgenio", "out.gio"}, {"printdata", "out.pdf"}, {"exportdwg", "out.dxf"}, {"exportdgn", "out.dgn"},
    {"exportjpg", "out.jpg"},   {"saveas", "out.VN5"},
};

enum class Place { FullDisk, ReadOnly, MissingFolder, FolderAsTarget };

struct Case {
    Place place;
    const char* name;
    std::vector<std::string> reasons; // one of them names the cause
};

const Case kCases[] = {
    {Place::FullDisk, "full disk", {"the disk is full"}},
    {Place::ReadOnly, "read-only folder", {"read-only"}},
    {Place::MissingFolder, "missing folder", {"the folder does not exist"}},
    {Place::FolderAsTarget, "folder as target", {"it is a folder"}},
};

bool NeedsMount(Place place) {
    return place == Place::FullDisk || place == Place::ReadOnly;
}

bool CanMountPrivately() {
    return std::system("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' >/dev/null 2>&1") == 0;
}

// The earlier file of a target: a few kilobytes the writer must leave alone.
std::string EarlierBytes(const std::string& target) {
    std::string bytes;
    while (bytes.size() < 3000) bytes += "earlier " + target + " ";
    return bytes;
}

std::string Script() {
    std::string script = "new\r\nimport extra.job\r\n";
    for (const Writer& w : kWriters) script += std::string(w.command) + " m/" + w.target + "\r\n";
    return script;
}

// The shell lines that make the place, run the program, and copy what the
// place holds afterwards out to "after" (a tmpfs of a private namespace is gone
// when it ends).
std::string RunLines(const vn::test::TempAppFolder& folder, Place place) {
    std::string lines = "cd '" + folder.root() + "'\n";
    if (NeedsMount(place)) {
        lines += "mkdir -p m && mount -t tmpfs -o size=256k tmpfs m || exit 90\ncp earlier/* m/\n";
        if (place == Place::FullDisk) lines += "dd if=/dev/zero of=m/filler bs=4096 2>/dev/null\n";
        if (place == Place::ReadOnly) lines += "mount -o remount,ro m || exit 91\n";
    }
    lines += "XDG_CONFIG_HOME='" + folder.root() + "/config' VARNEL_DATA='" + folder.dataRoot() +
             "' '" VN51_PROGRAM "' --headless --script w.scr >out.txt 2>err.txt\necho $? >status.txt\n";
    lines += "ls -A m >listing.txt 2>/dev/null\nmkdir after\ncp -a m/out.* after/ 2>/dev/null\nexit 0\n";
    return lines;
}

struct Outcome {
    int status = -1;
    std::string said; // standard output and error
    std::string listing;
};

Outcome RunPlace(const vn::test::TempAppFolder& folder, Place place) {
    fs::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/extra.job");
    // The raw data formats of ".rec" (through the converter) and ".pts" (through the importer).
    folder.write("config/varnel/varnel.ini",
                 "[exportsettings]\r\nFileTypes=rec\t3\tComma records|pts\t-101\tPoints\r\n");
    folder.write("w.scr", Script());
    for (const Writer& w : kWriters) folder.write(std::string("earlier/") + w.target, EarlierBytes(w.target));
    if (place == Place::FolderAsTarget)
        for (const Writer& w : kWriters) fs::create_directories(folder.root() + "/m/" + w.target);
    const std::string runner = folder.write("run.sh", RunLines(folder, place));
    const std::string command = (NeedsMount(place) ? "unshare -rm sh '" : "sh '") + runner + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Outcome outcome;
    std::istringstream(vn::test::TempAppFolder::read(folder.root() + "/status.txt")) >> outcome.status;
    outcome.said = vn::test::TempAppFolder::read(folder.root() + "/out.txt") + "\n" +
                   vn::test::TempAppFolder::read(folder.root() + "/err.txt");
    outcome.listing = vn::test::TempAppFolder::read(folder.root() + "/listing.txt");
    return outcome;
}

// A line that names the file and one of the reasons.
bool NamesFileAndReason(const std::string& said, const std::string& target,
                        const std::vector<std::string>& reasons) {
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("m/" + target) == std::string::npos) continue;
        for (const std::string& reason : reasons)
            if (line.find(reason) != std::string::npos) return true;
    }
    return false;
}

// Every file of "m" that the run's messages name: the text after "m/" up to a
// blank, quote, colon, bracket or line end. A message names the user's target, never an
// intermediate or temporary file the user has not seen.
std::vector<std::string> NamedInFolder(const std::string& said) {
    std::vector<std::string> named;
    for (std::size_t at = said.find("m/"); at != std::string::npos; at = said.find("m/", at + 2)) {
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(said[at - 1])) || said[at - 1] == '.'))
            continue;
        const std::size_t end = said.find_first_of(" '\":,<>()\r\n", at + 2);
        named.push_back(said.substr(at + 2, end == std::string::npos ? end : end - at - 2));
    }
    return named;
}

bool IsTarget(const std::string& name) {
    for (const Writer& w : kWriters)
        if (name == w.target) return true;
    return false;
}

class WriteFailures : public ::testing::TestWithParam<Case> {};

TEST_P(WriteFailures, KeepTheEarlierFileFailTheRunAndSayWhy) {
    const Case& c = GetParam();
    if (NeedsMount(c.place) && !CanMountPrivately())
        GTEST_SKIP() << "no private tmpfs can be mounted here for the " << c.name;
    vn::test::TempAppFolder folder;
    const Outcome run = RunPlace(folder, c.place);
    EXPECT_EQ(run.status, 1) << run.said;
    EXPECT_EQ(run.said.find("encountered an error"), std::string::npos) << run.said;
    EXPECT_EQ(run.said.find("[Varnel Error]"), std::string::npos) << run.said;
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(std::string(w.command) + " m/" + w.target + " on a " + c.name);
        EXPECT_TRUE(NamesFileAndReason(run.said, w.target, c.reasons)) << run.said;
        if (NeedsMount(c.place))
            EXPECT_TRUE(vn::test::TempAppFolder::read(folder.root() + "/after/" + w.target) ==
                        EarlierBytes(w.target))
                << "the earlier file changed";
        if (c.place == Place::FolderAsTarget) EXPECT_TRUE(fs::is_directory(folder.root() + "/m/" + w.target));
    }
    for (const std::string& name : NamedInFolder(run.said))
        EXPECT_TRUE(IsTarget(name)) << "a message names m/" << name << " on a " << c.name << ":\n"
                                    << run.said;
    // Nothing but the earlier files (and the filler) is left in the folder.
    std::istringstream names(run.listing);
    for (std::string name; std::getline(names, name);) {
        const bool earlier = name.rfind("out.", 0) == 0 && name.find(".tmp") == std::string::npos;
        EXPECT_TRUE(earlier || name == "filler") << "left behind: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, WriteFailures, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
