#include "platform/profile/FileContents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct WholeFiles : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("vn_whole_files_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

// Every byte value, at lengths round the read's block and far past it.
TEST_F(WholeFiles, EveryByteOfAFileOfAnyLengthIsRead) {
    for (const std::size_t length : {0ul, 1ul, 65535ul, 65536ul, 65537ul, (1ul << 20) + 3}) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7919) % 256);
        const std::string path = (dir / ("f" + std::to_string(length))).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(length));
        std::string error;
        const auto read = vn::files::ReadWholeFile(path, &error);
        ASSERT_TRUE(read) << length << ": " << error;
        EXPECT_EQ(*read, bytes) << length;
    }
}

// A file whose length says nothing of its bytes (the system's own files say 0)
// is read to its end.
TEST_F(WholeFiles, AFileLongerThanItsLengthSaysIsReadToItsEnd) {
    const auto status = vn::files::ReadWholeFile("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Pid:"), std::string::npos);
    EXPECT_EQ(status->back(), '\n');
}

TEST_F(WholeFiles, WhatCannotBeReadIsRefusedWithItsReason) {
    const struct {
        std::string path, reason;
    } cases[] = {{dir.string(), ": is a folder, not a file"},
                 {(dir / "missing.txt").string(), ": cannot be opened: No such file or directory"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(vn::files::ReadWholeFile(c.path, &error)) << c.path;
        EXPECT_EQ(error, c.path + c.reason);
    }
}

// The system's own folders are no full disk: writing there is refused saying
// what they are.
TEST_F(WholeFiles, TheSystemsOwnFoldersAreNamedNotTakenForAFullDisk) {
    for (const char* path : {"/proc/x.VN5", "/proc/self/x.dxf"}) {
        const std::string why = vn::files::WhyUnwritable(path);
        EXPECT_NE(why.find("one of the system's own"), std::string::npos) << path << ": " << why;
        EXPECT_EQ(why.find("full"), std::string::npos) << path << ": " << why;
    }
    EXPECT_EQ(vn::files::WhyUnwritable((dir / "x.VN5").string()), "");
}

// A write in progress leaves a mark in the marks' folder naming its hidden
// temporary file, gone once the write is done; a mark whose program has ended
// (a write killed half-way) takes its temporary file with it at the next
// start, and a running program's write is left alone.
TEST_F(WholeFiles, AWriteKilledHalfWayLeavesNoTemporaryFileBeyondTheNextStart) {
    const fs::path marks = dir / "TEMP", target = dir / "out" / "grid.xyz";
    fs::create_directories(marks);
    fs::create_directories(target.parent_path());
    vn::files::MarkWritesIn(marks.string());
    std::vector<fs::path> during;
    ASSERT_TRUE(vn::files::ReplaceFileContentsWith(target.string(), [&](const vn::files::ContentSink& sink) {
        for (const auto& entry : fs::directory_iterator(marks)) during.push_back(fs::read_symlink(entry));
        sink("1,2,3\r\n");
    }));
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].parent_path(), target.parent_path());
    EXPECT_TRUE(during[0].filename().string().starts_with(".grid.xyz."));
    EXPECT_TRUE(fs::is_empty(marks));

    // A program that has ended (a child waited for) and one still running (this one).
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    int status = 0;
    ::waitpid(ended, &status, 0);
    const fs::path killed = target.parent_path() / ".grid.xyz.Ab12Cd",
                   running = target.parent_path() / ".grid.xyz.Zz99Yy";
    std::ofstream(killed) << "half a grid";
    std::ofstream(running) << "a grid on its way";
    fs::create_symlink(killed, marks / (".write-" + std::to_string(ended) + "-1-Ab12Cd"));
    fs::create_symlink(running, marks / (".write-" + std::to_string(::getppid()) + "-1-Zz99Yy"));
    EXPECT_EQ(vn::files::RemoveAbandonedWrites(), 1);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_EQ(std::distance(fs::directory_iterator(marks), fs::directory_iterator()), 1);
    vn::files::MarkWritesIn("");
}

} // namespace
