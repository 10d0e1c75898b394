#include "platform/profile/PrivateProfile.h"
#include "platform/profile/FileContents.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vn::profile::GetString;
using vn::profile::WriteString;

namespace {

struct ProfileFiles : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vn_profile_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Make(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        vn::profile::ForgetCachedFiles();
        return path;
    }
    std::string Contents(const std::string& path) {
        return vn::files::ReadWholeFile(path).value_or("<missing>");
    }
};

TEST_F(ProfileFiles, ReadsWithTheWindowsRules) {
    // Lines end with CR only, LF and CR LF mixed.
    std::string ini = Make("a.ini", "stray=before any section\r"
                                    "[General]\n"
                                    "  PrintScale = 200  \r\n"
                                    "Quoted=\"  spaced  \"\r\n"
                                    "Single='x'\r\n"
                                    "Empty=\r\n"
                                    "NoEquals\r\n"
                                    "printscale=second copy\r\n"
                                    "Path=C:\\Data\\a=b.LIB\r"
                                    "[ general ]\r\n"
                                    "Other=ignored, the first section wins\r\n"
                                    "[Model]\r\n"
                                    "dMargin=0.5");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"GENERAL", "printscale", "200"},    // case and blanks
        {"General", "Quoted", "  spaced  "}, // quotes removed, inner blanks kept
        {"General", "Single", "x"},
        {"General", "Empty", ""},
        {"General", "NoEquals", "<default>"},     // a line without "=" is no key
        {"General", "Path", "C:\\Data\\a=b.LIB"}, // split at the first "="
        {"General", "Other", "<default>"},        // second [general] is not read
        {"Model", "dMargin", "0.5"},              // last line without a line end
        {"Model", "missing", "<default>"},
        {"Nowhere", "dMargin", "<default>"},
        {"", "stray", "<default>"}, // lines before a section never match
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetString(ini, c.section, c.key, "<default>"), c.expected) << c.section << " " << c.key;

    EXPECT_EQ(GetString((dir / "missing.ini").string(), "General", "PrintScale", "d"), "d");
    EXPECT_EQ(GetString(Make("empty.ini", ""), "General", "PrintScale"), "");
    EXPECT_EQ(vn::profile::SectionNames(ini), (std::vector<std::string>{"General", "Model"}));
    EXPECT_EQ(vn::profile::KeyNames(ini, "general"),
              (std::vector<std::string>{"PrintScale", "Quoted", "Single", "Empty", "Path"}));
}

TEST_F(ProfileFiles, WritesKeepTheRestOfTheFile) {
    std::string ini = Make("w.ini", "; comment\n[A]\nk1=1\n\n[B]\nx=9\n");
    ASSERT_TRUE(WriteString(ini, "a", "K1", "one")); // replaced in place, file spelling kept
    ASSERT_TRUE(WriteString(ini, "A", "k2", "two")); // added at the end of [A], before the blank line
    ASSERT_TRUE(WriteString(ini, "C", "new", ""));   // new section at the end, empty value kept
    EXPECT_EQ(Contents(ini), "; comment\r\n[A]\r\nk1=one\r\nk2=two\r\n\r\n[B]\r\nx=9\r\n[C]\r\nnew=\r\n");
    EXPECT_EQ(GetString(ini, "A", "k2"), "two");

    std::string fresh = (dir / "sub" / "new.ini").string();
    EXPECT_FALSE(WriteString(fresh, "S", "k", "v")); // folder missing: nothing written
    std::string created = (dir / "created.ini").string();
    ASSERT_TRUE(WriteString(created, "S", "k", "v"));
    EXPECT_EQ(Contents(created), "[S]\r\nk=v\r\n");

    // A line break would smuggle further keys or sections into the file.
    const std::string before = Contents(ini);
    EXPECT_FALSE(WriteString(ini, "A", "k1", "x\r\n[B]\r\nx=evil"));
    EXPECT_FALSE(WriteString(ini, "A", "k\n1", "x"));
    EXPECT_FALSE(WriteString(ini, "A\r", "k1", "x"));
    EXPECT_EQ(Contents(ini), before);
    EXPECT_EQ(GetString(ini, "B", "x"), "9");

    EXPECT_TRUE(vn::profile::DeleteKey(ini, "B", "X"));
    EXPECT_EQ(GetString(ini, "B", "x", "gone"), "gone");
}

TEST_F(ProfileFiles, AFailedWriteLeavesTheOldFile) {
    std::string ini = Make("full.ini", "[A]\nk=1\n");
    // A file size limit makes the write of the new contents fail part-way (the
    // disk-full case), whoever runs the test.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool written = WriteString(ini, "A", "k", std::string(200, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_EQ(Contents(ini), "[A]\nk=1\n");
    EXPECT_EQ(GetString(ini, "A", "k"), "1");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary left
}

TEST_F(ProfileFiles, SeesChangesMadeByOthers) {
    std::string ini = Make("c.ini", "[A]\nk=1\n");
    EXPECT_EQ(GetString(ini, "A", "k"), "1");
    std::ofstream(ini, std::ios::binary) << "[A]\nk=22\n"; // another size: re-read without being told
    EXPECT_EQ(GetString(ini, "A", "k"), "22");
    fs::remove(ini);
    EXPECT_EQ(GetString(ini, "A", "k"), "");

    // Replaced by a rename within one clock tick: same size, same time, another file.
    std::string d = Make("d.ini", "[A]\nk=1\n");
    EXPECT_EQ(GetString(d, "A", "k"), "1");
    std::string next = (dir / "next.ini").string();
    std::ofstream(next, std::ios::binary) << "[A]\nk=2\n";
    fs::last_write_time(next, fs::last_write_time(d));
    fs::rename(next, d);
    EXPECT_EQ(GetString(d, "A", "k"), "2");
}

// Bytes that are no 8-bit text are named before a reader quotes them (a NUL
// would cut the message short): UTF-16 with or without its byte-order mark,
// and other NUL bytes by their place.
TEST(FileText, UTF16AndNulBytesAreNamedPlainTextIsNot) {
    using namespace std::string_literals;
    const std::pair<std::string, const char*> cases[] = {
        {"S1,1000.0,2000.0,10.0\r\n", ""},
        {"\xEF\xBB\xBFS1,1000.0\r\n", ""}, // UTF-8 with its mark is text
        {"\xFF\xFES\0001\0"s, "it is UTF-16 text"},
        {"\xFE\xFF\0S\0001"s, "it is UTF-16 text"},
        {"S\0001\0,\0"s, "it is UTF-16 text"},
        {"S1,1000\0,2000"s, "it holds NUL bytes at byte 8"},
    };
    for (const auto& [bytes, said] : cases) {
        const std::string why = vn::files::WhyNotText(bytes);
        EXPECT_EQ(why.substr(0, std::string(said).size()), said) << why;
        EXPECT_EQ(why.empty(), *said == '\0');
    }
}

} // namespace

// Inside a write batch an existing file is put back once, when the batch ends;
// reads see the held values meanwhile, a new file is made at once, and nothing
// held is lost when the cache is dropped inside the batch.
TEST_F(ProfileFiles, AWriteBatchPutsEachFileBackOnce) {
    const std::string ini = Make("batch.ini", "[A]\r\nkept=1\r\n");
    const std::string fresh = (dir / "fresh.ini").string();
    {
        const vn::profile::WriteBatch batch;
        const vn::profile::WriteBatch nested;
        EXPECT_TRUE(WriteString(ini, "A", "one", "1"));
        EXPECT_TRUE(WriteString(ini, "B", "two", "2"));
        EXPECT_EQ(GetString(ini, "B", "two"), "2") << "a held value reads back";
        EXPECT_EQ(Contents(ini), "[A]\r\nkept=1\r\n") << "not yet on disc";
        EXPECT_TRUE(WriteString(fresh, "N", "k", "v"));
        EXPECT_EQ(Contents(fresh), "[N]\r\nk=v\r\n") << "a new file is made at once";
    }
    EXPECT_EQ(Contents(ini), "[A]\r\nkept=1\r\none=1\r\n[B]\r\ntwo=2\r\n");
    {
        const vn::profile::WriteBatch batch;
        EXPECT_TRUE(WriteString(ini, "A", "one", "changed"));
        vn::profile::ForgetCachedFiles();
        EXPECT_EQ(GetString(ini, "A", "one"), "changed");
    }
    EXPECT_EQ(GetString(ini, "A", "one"), "changed");
}

// A batch's file that cannot be written when the batch ends (the disk is full):
// the file keeps its older contents and the session keeps the values it was
// told were written.
TEST_F(ProfileFiles, AHeldFileThatCannotBeWrittenKeepsItsValuesForTheSession) {
    const std::string ini = Make("heldfull.ini", "[A]\nk=1\n");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    {
        const vn::profile::WriteBatch batch;
        EXPECT_TRUE(WriteString(ini, "A", "k", std::string(200, 'x')));
        rlimit small = old;
        small.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(Contents(ini), "[A]\nk=1\n");
    EXPECT_EQ(GetString(ini, "A", "k"), std::string(200, 'x'));
}
