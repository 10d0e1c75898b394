#include "platform/profile/FileContents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

} // namespace
