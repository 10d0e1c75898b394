/*
 * Saves, restores and extracts project archives in a temporary folder and checks the results from
 * outside: with libzip, with the unzip program and by comparing whole folders byte for byte. Tests
 * of saving fill a work folder and call VN5::ArchiveFolder; tests of reading also take archives
 * built by WriteZip, whose member names and contents are free. A failed call throws vn::VnError,
 * and ErrorNumberOf turns it into a number: 1428 for saving, 1430 for restoring, 1431 for
 * extracting one member, 1432 for an archive of the previous version. After a failure the old
 * archive or the work folder must be as it was.
 */
#include "core/ProjectArchive.h"
#include "core/AppGlobals.h"
#include "core/GridFileHeader.h"
#include "core/WorkThreads.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

namespace fs = std::filesystem;
using vn::test::FolderContents;
using vn::test::ReadFile;
using vn::test::TempFolder;
using vn::test::WriteFile;

namespace {

// Needed in front of grid members that are to be restored: a restore refuses a RAW.GRD that does
// not begin like this. Tests that only pack can write plain text such as "grid" instead.
const std::string kGrid = std::string(vn::kGridFileSignature) + "\x01"; // signature and version

struct MemberInfo {
    std::string name;
    int method;
};

// Lists the members in archive order with their raw names. An archive that cannot be opened fails
// the test and gives an empty list, so the caller's comparison still runs. The handle is closed
// with zip_discard, which writes nothing back.
std::vector<MemberInfo> MembersOf(const std::string& archive) {
    int code = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    EXPECT_NE(z, nullptr) << archive;
    std::vector<MemberInfo> members;
    if (!z) return members;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, i, ZIP_FL_ENC_RAW, &st);
        // The name is copied into the string here, since libzip's pointer is good only while the
        // archive is open.
        members.push_back({st.name, st.comp_method});
    }
    zip_discard(z);
    return members;
}

// The set drops order and duplicates, so a comparison with it says nothing about either.
std::set<std::string> NamesOf(const std::string& archive) {
    std::set<std::string> names;
    for (const MemberInfo& m : MembersOf(archive)) names.insert(m.name);
    return names;
}

// An archive written member by member, as another program (or an attacker) would.
void WriteZip(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& members) {
    fs::create_directories(fs::path(archive).parent_path());
    int code = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : members) {
        // The last argument 0 tells libzip not to free the buffer. It takes no copy either and
        // reads the bytes at zip_close, so the caller's list has to live until then; a temporary
        // list in the call does.
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Gives 0 when the call throws nothing, so a failure that goes unnoticed shows up as 0 against the
// expected number. Exceptions of other types pass through and fail the test.
long ErrorNumberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const vn::VnError& e) {
        return e.number();
    }
    return 0;
}

// The work folder of the member-selection rule: what packs and what stays out.
void MakeWorkFolder(const fs::path& work) {
    // The top level holds two files that pack and two "~bak" files that do not, one of them with
    // the mark in capitals and in front of the extension.
    WriteFile(work / "RAW.GRD", kGrid + "raw grid\r\n");
    WriteFile(work / "RAW.GRD~bak", "backup");
    WriteFile(work / "FEAT~BAK.GRD", "backup in capitals");
    WriteFile(work / "DRAWING.VDF", std::string(70000, 'x') + "\0tail");
    WriteFile(work / "RawData.$$$/job1.raw", "job one");
    WriteFile(work / "RawData.$$$/job1.raw~bak", "backup inside");
    WriteFile(work / "RawData.$$$/Deep.$$$/nested.txt", "nested");
    WriteFile(work / "RawData.$$$/Plain/kept.txt", "in a plain folder of a packed one");
    // Stays out because no folder above it ends in ".$$$". Plain/kept.txt lies in an equally plain
    // folder but packs, since RawData.$$$ is above it.
    WriteFile(work / "Old/x.txt", "old");
}

// The order of the fields matters: archive and work are built from temp, so temp has to be
// declared before them. TearDown clears the program's error object, which is shared by the tests,
// so that a failure provoked in one is not seen by the next.
class ProjectArchiveTest : public ::testing::Test {
protected:
    TempFolder temp;
    // Tests of failures read the description of its last entry to see that the message names the
    // cause.
    vn::test::RecordingProgramLog log;
    std::string archive = temp / "Proj.VN5";
    fs::path work = temp.path() / "work";
    void TearDown() override { vn::Err().Clear(); }
};

TEST_F(ProjectArchiveTest, PacksExactlyTheSelectedMembersAndUnpacksIdenticalBytes) {
    MakeWorkFolder(work);
    VN5::ArchiveFolder(archive, work.string(), "");

    // Every file below a ".$$$" folder, under its own path, however deep.
    EXPECT_EQ(NamesOf(archive),
              (std::set<std::string>{"RAW.GRD", "DRAWING.VDF", "RawData.$$$/job1.raw",
                                     "RawData.$$$/Deep.$$$/nested.txt", "RawData.$$$/Plain/kept.txt"}));
    for (const MemberInfo& m : MembersOf(archive)) EXPECT_EQ(m.method, ZIP_CM_DEFLATE) << m.name;
    // An independent reader accepts the archive.
    EXPECT_EQ(std::system(("unzip -tqq '" + archive + "' >/dev/null").c_str()), 0);

    const fs::path restored = temp.path() / "restored";
    VN5::RestoreFolder(archive, restored.string());
    EXPECT_EQ(FolderContents(restored),
              (std::map<std::string, std::string>{
                  {"RAW.GRD", ReadFile(work / "RAW.GRD")},
                  {"DRAWING.VDF", ReadFile(work / "DRAWING.VDF")},
                  {"RawData.$$$/job1.raw", "job one"},
                  {"RawData.$$$/Deep.$$$/nested.txt", "nested"},
                  {"RawData.$$$/Plain/kept.txt", "in a plain folder of a packed one"}}));
}

// Survey-like text that deflate cannot shrink to nothing: the members span several chunks.
std::string SurveyLines(std::size_t bytes, unsigned seed) {
    // Repeatable for a given seed, since unsigned arithmetic wraps. Seed 1 becomes 1103527590,
    // whose last five digits make the first line "0,27590.123,KERB"; it is 18 bytes long, so the
    // next line starts with "18,". The final resize cuts the last line to reach the exact size.
    std::string text;
    while (text.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        text += std::to_string(text.size()) + "," + std::to_string(seed % 100000) + ".123,KERB\r\n";
    }
    text.resize(bytes);
    return text;
}

TEST_F(ProjectArchiveTest, ArchiveBytesDoNotDependOnTheThreadCount) {
    MakeWorkFolder(work);
    // Large members are deflated in parts side by side; smaller ones whole.
    WriteFile(work / "BIG.VDF", SurveyLines((33u << 19) + 17, 1)); // 16.5 MiB
    // 2.5 MiB. The 17 extra bytes here and in BIG.VDF keep the sizes off round boundaries, so that
    // a short last piece is covered too.
    WriteFile(work / "MID.VDF", SurveyLines((5u << 19) + 17, 2));
    WriteFile(work / "EMPTY.TXT", "");
    for (int i = 0; i < 20; ++i)
        WriteFile(work / ("F" + std::to_string(i) + ".TXT"), SurveyLines(3000 + i, i));

    // Starts from the real folder and takes away the four files that the selection rule leaves
    // out; everything written above has to come back.
    auto expected = FolderContents(work);
    expected.erase("RAW.GRD~bak");
    expected.erase("FEAT~BAK.GRD");
    expected.erase("RawData.$$$/job1.raw~bak");
    expected.erase("Old/x.txt");

    // The quickest packing (the rescue archive's) deflates the large member whole.
    for (const VN5::Packing packing : {VN5::Packing::Smallest, VN5::Packing::Quickest}) {
        const std::string kind = packing == VN5::Packing::Smallest ? "smallest" : "quickest";
        SCOPED_TRACE(kind);
        std::vector<std::string> archives;
        // Each count writes its own archive, named after packing and count, such as
        // "smallest1.VN5", so both are there to be compared.
        for (unsigned threads : {1u, 0u}) {
            archives.push_back(temp / (kind + std::to_string(threads) + ".VN5"));
            VN5::ArchiveFolder(archives.back(), work.string(), packing, threads);
        }
        const std::string one = ReadFile(archives.front());
        // Compared as a bool, so that a difference prints the archive's name and not megabytes of
        // bytes.
        for (const std::string& other : archives) EXPECT_EQ(ReadFile(other) == one, true) << other;

        EXPECT_EQ(std::system(("unzip -tqq '" + archives.front() + "' >/dev/null").c_str()), 0);
        for (const MemberInfo& m : MembersOf(archives.front())) EXPECT_EQ(m.method, ZIP_CM_DEFLATE) << m.name;
        // A folder of its own for each packing, as a restore keeps sub-folders that are already
        // there and could hide a missing member.
        const fs::path restored = temp.path() / ("restored-" + kind);
        VN5::RestoreFolder(archives.front(), restored.string());
        EXPECT_EQ(FolderContents(restored), expected);
    }
}

// The autosave packs its rescue archive over the last one: a kill at any
// moment of the packing leaves an archive that is whole, the last one or the
// new one.
TEST_F(ProjectArchiveTest, AKillWhilePackingLeavesTheLastArchiveWhole) {
    WriteFile(work / "DRAWING.VDF", SurveyLines(20u << 20, 1)); // deflated whole
    WriteFile(work / "Belev.txt", SurveyLines(3u << 20, 2));
    VN5::ArchiveFolder(archive, work.string(), VN5::Packing::Quickest);
    const std::string last = ReadFile(archive);
    // Changes one file after the last archive was packed. The new archive therefore differs from
    // the last one, and the bytes alone tell which of the two a kill has left.
    WriteFile(work / "Belev.txt", SurveyLines(3u << 20, 3));
    const auto contents = FolderContents(work);
    int old = 0, renewed = 0;
    // The delays run from a kill right after the fork to one a full second later, to hit different
    // moments of the packing.
    for (const int afterMs : {0, 2, 5, 10, 20, 40, 80, 160, 1000}) {
        SCOPED_TRACE(afterMs);
        const pid_t child = fork();
        if (child == 0) {
            VN5::ArchiveFolder(archive, work.string(), VN5::Packing::Quickest);
            // Ends the child without running destructors or exit handlers, which belong to the
            // test process it was copied from.
            _exit(0);
        }
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(afterMs) * 1000);
        ::kill(child, SIGKILL);
        // Waits until the child is really gone, so nothing can still write when the archive is
        // read. A child that finished before the kill is still there to be collected, so this
        // holds for the long delays too.
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        const std::string now = ReadFile(archive);
        // Only two outcomes are allowed. Either the bytes are exactly the last archive's, or the
        // archive is taken for the new one and has to pass unzip and restore to the changed
        // folder; a half-written file fails there.
        if (now == last) {
            ++old;
            continue;
        }
        ++renewed;
        EXPECT_EQ(std::system(("unzip -tqq '" + archive + "' >/dev/null").c_str()), 0);
        const fs::path restored = temp.path() / ("restored" + std::to_string(afterMs));
        VN5::RestoreFolder(archive, restored.string());
        EXPECT_EQ(FolderContents(restored), contents);
        WriteFile(archive, last); // the next kill is over the last archive again
    }
    // Without one early kill the test would have shown nothing about an interrupted packing. The
    // count of new archives is only printed, since it depends on the speed of the machine.
    EXPECT_GT(old, 0) << "a kill came while packing";
    std::printf("%d kills left the last archive, %d the new one whole\n", old, renewed);
}

// The program's thread setting decides how many threads deflate; 1 deflates on the
// caller's thread alone. The bytes are the same either way.
TEST_F(ProjectArchiveTest, ArchiveBytesDoNotDependOnTheThreadSetting) {
    // Cut into parts: plain bytes after survey lines, which deflate quickly.
    WriteFile(work / "BIG.VDF", SurveyLines(1u << 20, 3) + std::string(16u << 20, 'x'));
    // Sizes from 0 to 220000 bytes, so an empty member and several small ones are packed beside
    // the large one.
    for (int i = 0; i < 12; ++i)
        WriteFile(work / ("F" + std::to_string(i) + ".TXT"), SurveyLines(20000 * i, i));
    std::map<std::size_t, std::string> packed;
    for (std::size_t threads : {1u, 4u}) {
        // Lives for one pass of the loop. The call below names no thread count, so this setting is
        // all that differs between the two archives.
        vn::ScopedWorkThreads setting(threads);
        const std::string archive = temp / ("S" + std::to_string(threads) + ".VN5");
        VN5::ArchiveFolder(archive, work.string());
        packed[threads] = ReadFile(archive);
    }
    // Keeps two empty or missing archives from passing as equal.
    EXPECT_GT(packed[1].size(), 1000u);
    EXPECT_TRUE(packed[1] == packed[4]);
}

// A save killed half-way leaves its temporary file beside the archive; the
// next save of that archive removes it, and only what is its own: a save still
// running (its process alive), another archive's, and other names stay.
TEST_F(ProjectArchiveTest, TheNextSaveRemovesTheTemporaryFileOfAKilledSave) {
    // The child exists only to supply a process number that was in use and now belongs to nobody.
    // It has to be waited for, because an ended child keeps its number until then.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child); // a process that is gone
    // The parent of the test process serves as the running save, as it is alive while the test
    // runs.
    const std::string dead = std::to_string(child), alive = std::to_string(getppid());
    const std::string stale = ".Proj.VN5." + dead + "-1804289383.tmp";
    // Each name misses the pattern of the stale file in one respect: the process is alive, the
    // archive is another one, there is no process number, or the leading dot is absent.
    const std::vector<std::string> kept = {".Proj.VN5." + alive + "-1804289383.tmp",
                                           ".Other.VN5." + dead + "-1.tmp", ".Proj.VN5.notes.tmp",
                                           "Proj.VN5." + dead + "-1.tmp"};
    WriteFile(temp / stale, "half an archive");
    for (const std::string& name : kept) WriteFile(temp / name, "not ours to remove");
    WriteFile(work / "RAW.GRD", "grid");
    VN5::ArchiveFolder(archive, work.string(), "");
    EXPECT_FALSE(fs::exists(temp / stale));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(temp / name)) << name;
    EXPECT_EQ(NamesOf(archive), std::set<std::string>{"RAW.GRD"});
    std::size_t temporaries = 0;
    // Each name ending in ".tmp" adds 1, so the total has to be the four kept files.
    for (const auto& entry : fs::directory_iterator(temp.path()))
        temporaries += entry.path().filename().string().ends_with(".tmp");
    EXPECT_EQ(temporaries, kept.size()); // the save left none of its own
}

// The second save must not add to the first archive: gone.txt was in it, has left the folder since
// and may not turn up again.
TEST_F(ProjectArchiveTest, PackingOverAnArchiveStartsANewOne) {
    WriteFile(work / "gone.txt", "gone");
    VN5::ArchiveFolder(archive, work.string(), "");
    fs::remove(work / "gone.txt");
    WriteFile(work / "kept.txt", "kept");
    VN5::ArchiveFolder(archive, work.string(), "");
    EXPECT_EQ(NamesOf(archive), std::set<std::string>{"kept.txt"});
}

// Covers both moments at which the archive could pick itself up: while it is first being written,
// and when a finished one already lies among the files to be packed.
TEST_F(ProjectArchiveTest, AnArchiveSavedIntoTheFolderItPacksHoldsNoCopyOfItself) {
    WriteFile(work / "RAW.GRD", "grid");
    VN5::ArchiveFolder((work / "Rescue.VN5").string(), work.string(), "");
    EXPECT_EQ(NamesOf((work / "Rescue.VN5").string()), std::set<std::string>{"RAW.GRD"});
    VN5::ArchiveFolder((work / "Rescue.VN5").string(), work.string(), ""); // the old one is there now
    EXPECT_EQ(NamesOf((work / "Rescue.VN5").string()), std::set<std::string>{"RAW.GRD"});
}

TEST_F(ProjectArchiveTest, EmptyFolderPacksToLengthZeroWhichRestoresToNothing) {
    fs::create_directories(work);
    VN5::ArchiveFolder(archive, work.string(), "");
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_EQ(fs::file_size(archive), 0u);

    // A restore normally clears the files at the top of its target folder. With an archive of
    // length zero it must not, so mine.txt stays.
    const fs::path other = temp.path() / "other";
    WriteFile(other / "mine.txt", "mine");
    VN5::RestoreFolder(archive, other.string());
    EXPECT_EQ(FolderContents(other), (std::map<std::string, std::string>{{"mine.txt", "mine"}}));
}

TEST_F(ProjectArchiveTest, FailedSaveKeepsTheOldArchive) {
    WriteFile(work / "a.txt", "first");
    VN5::ArchiveFolder(archive, work.string(), "");
    const std::string before = ReadFile(archive);

    WriteFile(work / "big.txt", SurveyLines(3u << 20, 2)); // packed before the failure
    // Each entry gives a name and a way to create something under it that cannot be packed. The
    // link points to a file that is never created; the pipe exists but is not a plain file.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
        {"b.txt", [&](const fs::path& p) { fs::create_symlink(temp / "nowhere", p); }}, // cannot be read
        {"c.fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},   // not a plain file
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        make(work / name);
        EXPECT_EQ(ErrorNumberOf([&] { VN5::ArchiveFolder(archive, work.string(), ""); }), 1428);
        EXPECT_EQ(ReadFile(archive), before);
        // The two entries are Proj.VN5 and the work folder; a temporary file left beside the
        // archive would make three.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 2)
            << "no temporary file left";
        EXPECT_THAT(log.entries.back().description, ::testing::HasSubstr(name));
        // Takes the obstacle away, so that the next case fails through its own and the log names
        // the right one. For the link this removes the link itself.
        fs::remove(work / name);
    }
}

// A folder the new archive cannot be written into, as on a full disk.
TEST_F(ProjectArchiveTest, SaveIntoAReadOnlyFolderKeepsTheOldArchive) {
    WriteFile(work / "a.txt", "first");
    fs::create_directories(temp.path() / "locked");
    const std::string locked = temp / "locked/Proj.VN5";
    VN5::ArchiveFolder(locked, work.string(), "");
    const std::string lockedBefore = ReadFile(locked);
    // Without write permission no file can be created beside the archive, while the archive itself
    // can still be read.
    fs::permissions(temp.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access((temp / "locked").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as root: folders stay writable";
    EXPECT_EQ(ErrorNumberOf([&] { VN5::ArchiveFolder(locked, work.string(), ""); }), 1428);
    // Given back before the checks that follow, so that the files in the folder can be deleted
    // again.
    fs::permissions(temp.path() / "locked", fs::perms::owner_all);
    EXPECT_EQ(ReadFile(locked), lockedBefore);
}

TEST_F(ProjectArchiveTest, RestoreReplacesTheFolderFilesAndKeepsItsSubFolders) {
    WriteFile(work / "RAW.GRD", kGrid + "new");
    WriteFile(work / "RawData.$$$/job1.raw", "new job");
    VN5::ArchiveFolder(archive, work.string(), "");

    const fs::path target = temp.path() / "target";
    // The target has one file to be replaced, one the archive does not know and two in
    // sub-folders. Only stale.txt goes: files at the top are cleared, while sub-folders are
    // merged, so other.raw ends up beside the new job1.raw.
    WriteFile(target / "RAW.GRD", "old");
    WriteFile(target / "stale.txt", "stale");
    WriteFile(target / "Old/keep.txt", "keep");
    WriteFile(target / "RawData.$$$/other.raw", "other");
    VN5::RestoreFolder(archive, target.string());
    EXPECT_EQ(FolderContents(target),
              (std::map<std::string, std::string>{{"RAW.GRD", kGrid + "new"},
                                                  {"Old/keep.txt", "keep"},
                                                  {"RawData.$$$/job1.raw", "new job"},
                                                  {"RawData.$$$/other.raw", "other"}}));
}

// A backslash in a member name counts as a folder separator, so job1.raw lands inside RawData.$$$
// and not in a file with a backslash in its name.
TEST_F(ProjectArchiveTest, ReadsMembersStoredWithBackslashes) {
    WriteZip(archive, {{"RAW.GRD", kGrid}, {"RawData.$$$\\job1.raw", "job"}});
    VN5::RestoreFolder(archive, work.string());
    EXPECT_EQ(FolderContents(work),
              (std::map<std::string, std::string>{{"RAW.GRD", kGrid}, {"RawData.$$$/job1.raw", "job"}}));
}

// Every bad archive gives a clear failure and leaves the work folder as it was.
TEST_F(ProjectArchiveTest, BadArchivesFailAndLeaveTheFolderAsItWas) {
    std::string noise(5000, ' ');
    unsigned seed = 7;
    // Takes bits 16 to 23 of each number, as the low bits of such a generator repeat quickly.
    // Bytes like these hardly deflate, which keeps the packed member near 5000 bytes long.
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    WriteFile(temp / "good/RAW.GRD", kGrid + noise);
    VN5::ArchiveFolder(temp / "good.VN5", temp / "good", "");
    const std::string good = ReadFile(temp / "good.VN5");

    // The text in what labels the case and names its file; make writes the archive to the path it
    // is given, or nothing at all for the missing one; descriptionHas is a part of the message
    // that has to be logged.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* descriptionHas;
    };
    const std::vector<Case> cases = {
        {"missing", [](const std::string&) {}, "does not exist"},
        {"truncated", [&](const std::string& a) { WriteFile(a, good.substr(0, good.size() / 2)); },
         "cannot be read"},
        {"not a zip", [](const std::string& a) { WriteFile(a, "PK this is no archive"); }, "cannot be read"},
        {"damaged data",
         [&](const std::string& a) {
             std::string bad = good;
             // Flips four bits of one byte. Offset 2000 is well past the local header and well
             // before the end of the member.
             bad[2000] ^= 0x55; // inside the deflated data of the only member
             WriteFile(a, bad);
         },
         "RAW.GRD"},
        {"holds more than it declares",
         [&](const std::string& a) {
             // The unpacked size in the local and central headers says 10 bytes.
             std::string bad = good;
             // Overwrites four bytes at a distance from the first place where the signature
             // occurs. The length stays the same, so all other positions in the archive remain
             // right. The explicit lengths are needed because the zero bytes would otherwise end
             // the strings.
             auto patch = [&](const char* signature, size_t offset) {
                 const size_t at = bad.find(std::string(signature, 4));
                 ASSERT_NE(at, std::string::npos);
                 bad.replace(at + offset, 4, std::string("\x0a\0\0\0", 4));
             };
             patch("PK\x03\x04", 22);
             patch("PK\x01\x02", 24);
             WriteFile(a, bad);
         },
         "RAW.GRD"},
        {"parent path",
         [](const std::string& a) {
             // The good member comes first, so a restore that wrote members while still checking
             // them would leave ok.txt behind.
             WriteZip(a, {{"ok.txt", "ok"}, {"../evil", "x"}});
         },
         "../evil"},
        {"inner parent path",
         [](const std::string& a) {
             // Begins inside the folder, but one step down and two up end in its parent.
             WriteZip(a, {{"a/../../evil", "x"}});
         },
         "leaves"},
        {"backslash parent",
         [](const std::string& a) {
             WriteZip(a, {{"..\\evil", "x"}});
         },
         "leaves"},
        {"absolute",
         [](const std::string& a) {
             WriteZip(a, {{"/tmp/evil", "x"}});
         },
         "leaves"},
        {"drive letter",
         [](const std::string& a) {
             WriteZip(a, {{"C:\\evil.txt", "x"}});
         },
         "leaves"},
        {"case twins",
         [](const std::string& a) {
             // Two names that differ only in case would be one file on a file system that ignores
             // case, and one grid would overwrite the other.
             WriteZip(a, {{"RAW.GRD", kGrid}, {"raw.grd", kGrid}});
         },
         "both 'RAW.GRD' and 'raw.grd'"},
        {"case twins in a sub-folder",
         [](const std::string& a) {
             WriteZip(a, {{"Jobs.$$$/a.raw", "1"}, {"JOBS.$$$/A.RAW", "2"}});
         },
         "both 'Jobs.$$$/a.raw' and 'JOBS.$$$/A.RAW'"},
        {"symbolic link",
         [](const std::string& a) {
             WriteZip(a, {{"ok.txt", "ok"}, {"link", "/etc/passwd"}});
             int code = 0;
             zip_t* z = zip_open(a.c_str(), 0, &code);
             ASSERT_NE(z, nullptr);
             // Index 1 is the second member, "link". On Unix the upper 16 bits of these attributes
             // hold the file mode, hence the shift; the member's content is then the path the link
             // points to.
             ASSERT_EQ(zip_file_set_external_attributes(z, 1, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16), 0);
             ASSERT_EQ(zip_close(z), 0);
         },
         "'link', a symbolic link"},
        {"a file where a folder goes",
         [](const std::string& a) {
             // The name parts would have to be a file and a folder at once.
             WriteZip(a, {{"parts", "x"}, {"parts/b.txt", "y"}});
         },
         "member 'parts/b.txt'"},
        {"not a grid",
         [](const std::string& a) {
             WriteZip(a, {{"RAW.GRD", "5=KERB\r\n4=1\r\n"}});
         },
         "'RAW.GRD' of the project archive"},
        // The head is checked as the member streams in: nothing of its
        // megabytes is unpacked.
        {"a newer grid",
         [](const std::string& a) {
             WriteZip(a, {{"RAW.GRD",
                           std::string(vn::kGridFileSignature) + "\x02" + std::string(8u << 20, '\0')}});
         },
         "it is a grid file of version 2, this program reads up to version 1"},
        {"a grid version past one byte",
         [](const std::string& a) {
             WriteZip(a,
                      {{"RAW.GRD", std::string(vn::kGridFileSignature) + "\x85\x01" + std::string(64, 'x')}});
         },
         "it is a grid file of a later version"},
        {"a grid with version 0",
         [](const std::string& a) {
             // Added as a char, because a literal "\0" would be taken for an empty string and
             // append nothing.
             WriteZip(a, {{"DEPENDS.GRD", std::string(vn::kGridFileSignature) + '\0'}});
         },
         "'DEPENDS.GRD' of the project archive"},
        {"bomb",
         [](const std::string& a) {
             // 24 MiB of zeros deflate to a tiny part of that size, and this disproportion is what
             // the restore has to refuse.
             WriteZip(a, {{"FEAT.GRD", kGrid + std::string(24u << 20, '\0')}});
         },
         "'FEAT.GRD', which unpacks from"},
        {"beyond any project grid",
         [&](const std::string& a) {
             // Both headers declare 2 GiB for the grid.
             std::string bad = good;
             for (auto [signature, offset] : {std::pair{"PK\x03\x04", 22}, std::pair{"PK\x01\x02", 24}}) {
                 const size_t at = bad.find(std::string(signature, 4));
                 ASSERT_NE(at, std::string::npos);
                 // The size is stored with its lowest byte first, so 0x80 in the fourth byte means
                 // 128 times 16777216, the 2147483648 of the message. The data itself stays small.
                 bad.replace(at + offset, 4, std::string("\0\0\0\x80", 4));
             }
             WriteFile(a, bad);
         },
         "'RAW.GRD', which unpacks to 2147483648 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = temp / (std::string("bad-") + c.what + ".VN5");
        c.make(bad);
        // Written again for each case, so that damage done by one does not carry over into the
        // next.
        WriteFile(work / "RAW.GRD", "the user's work");
        WriteFile(work / "RawData.$$$/job1.raw", "job");
        const auto before = FolderContents(work);

        EXPECT_EQ(ErrorNumberOf([&] { VN5::RestoreFolder(bad, work.string()); }), 1430);
        EXPECT_THAT(log.entries.back().description, ::testing::HasSubstr(c.descriptionHas));
        EXPECT_EQ(FolderContents(work), before);
        // The two entries are RAW.GRD and RawData.$$$.
        EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 2)
            << "no unpack folder left";
        // This is where "../evil" would land, seen from the work folder.
        EXPECT_FALSE(fs::exists(temp.path() / "evil"));
        // A file of that name may be there for other reasons, so only one with the content "x"
        // counts as written by the restore.
        EXPECT_FALSE(fs::exists("/tmp/evil") && ReadFile("/tmp/evil") == "x");
    }
}

TEST_F(ProjectArchiveTest, ExtractLinkedFileTakesOneMemberUnderTheArchiveTitle) {
    const std::string other = temp / "jobs/ProjB.VN5";
    WriteZip(other, {{"DRAWING.VDF", "drawing"}, {"RAW.GRD", kGrid}, {"EMPTY.TXT", ""}});
    const std::string workFolder = temp / "work";

    // With true the extracted file takes the archive's title and keeps its own extension:
    // DRAWING.VDF from ProjB.VN5 becomes ProjB.VDF in a folder ProjB.
    EXPECT_EQ(VN5::ExtractLinkedFile(other, "DRAWING.VDF", true, workFolder),
              workFolder + "/ProjB/ProjB.VDF");
    EXPECT_EQ(ReadFile(workFolder + "/ProjB/ProjB.VDF"), "drawing");
    // The member is found whatever the case of the request, and the path returned has the name as
    // stored.
    EXPECT_EQ(VN5::ExtractLinkedFile(other, "raw.grd", false, workFolder), workFolder + "/ProjB/RAW.GRD");

    vn::App().strWorkFolder = workFolder; // the program's work folder by default
    EXPECT_EQ(VN5::ExtractLinkedFile(other, "RAW.GRD", false), workFolder + "/ProjB/RAW.GRD");
    vn::ResetAppState();
    // An empty result has several meanings: no such member, a member of length zero, or a pattern
    // in place of one name. The empty member is still written to disk, as the check below shows.
    EXPECT_EQ(VN5::ExtractLinkedFile(other, "MISSING.VDF", false, workFolder), "");
    EXPECT_EQ(VN5::ExtractLinkedFile(other, "EMPTY.TXT", false, workFolder), "");
    EXPECT_EQ(VN5::ExtractLinkedFile(other, "*.*", false, workFolder), "");
    EXPECT_TRUE(fs::exists(workFolder + "/ProjB/EMPTY.TXT"));
    // Renamed although empty: a model's empty feature file goes beside its other files.
    EXPECT_EQ(VN5::ExtractLinkedFile(other, "EMPTY.TXT", true, workFolder), "");
    EXPECT_TRUE(fs::exists(workFolder + "/ProjB/ProjB.TXT"));

    EXPECT_EQ(ErrorNumberOf([&] { VN5::ExtractLinkedFile(temp / "none.VN5", "A", false, workFolder); }),
              1431);
    // The first member is harmless and the second climbs from work/evil up to the temporary
    // folder. A.TXT must not appear either, so the names have to be checked before anything is
    // written.
    WriteZip(temp / "evil.VN5", {{"A.TXT", "a"}, {"../../escape.txt", "x"}});
    EXPECT_EQ(ErrorNumberOf([&] { VN5::ExtractLinkedFile(temp / "evil.VN5", "*.*", false, workFolder); }),
              1431);
    EXPECT_FALSE(fs::exists(workFolder + "/evil/A.TXT"));
    EXPECT_FALSE(fs::exists(temp / "escape.txt"));
}

TEST_F(ProjectArchiveTest, PreviousVersionArchivesAreReportedAsUnreadable) {
    vn::test::RecordingMessageRoutine messages;
    WriteFile(temp / "old.GEO", "old grid archive bytes");
    WriteFile(work / "keep.txt", "keep");

    // Does not throw: the file is copied into the work folder and the failure to open it is
    // reported as a message. Unlike a normal restore, this leaves keep.txt where it is.
    VN5::QivRestoreFolder(temp / "old.GEO", nullptr, work.string());
    EXPECT_EQ(ReadFile(work / "old.GEO"), "old grid archive bytes");
    EXPECT_EQ(ReadFile(work / "keep.txt"), "keep");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_THAT(messages.messages[0].prompt,
                ::testing::StartsWith("An error occurred while processing " + (work / "old.GEO").string()));
    EXPECT_THAT(messages.messages[0].prompt, ::testing::HasSubstr("cannot be opened"));
    EXPECT_EQ(messages.messages[0].title, "Orlith Varnel");

    // Only a file that does not exist raises an error.
    EXPECT_EQ(ErrorNumberOf([&] { VN5::QivRestoreFolder(temp / "none.GEO", nullptr, work.string()); }), 1432);
}

} // namespace
