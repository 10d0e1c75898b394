// The cache of parsed element files: a settled file is read once, and every way of
// changing what its path names is seen on the next call.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "alignor/ElementCache.h"

using namespace ROADSLib;
namespace fs = std::filesystem;

namespace {

int reads = 0;

std::optional<std::string> CountingParser(std::string_view bytes) {
    ++reads;
    return std::string(bytes);
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Clocks by which files count as settled: an hour after now every file written so
// far is settled; one that stands still at the epoch finds every file just written.
int64_t AnHourLater() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           3'600'000'000'000;
}
int64_t TheEpoch() {
    return 0;
}

// Restores the system clock however the test ends.
struct FileClockSet {
    explicit FileClockSet(vn::files::FileClock clock) { vn::files::SetFileClock(clock); }
    ~FileClockSet() { vn::files::SetFileClock(nullptr); }
};

} // namespace

TEST(ElementCache, EveryChangeUnderTheNameIsSeen) {
    const fs::path folder = fs::temp_directory_path() / ("alignor_cache_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "ROAD.HRZ";
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* expected; // nullptr: no file
    };
    const Case cases[] = {
        {"rewritten in place, same size", [&] { Write(file, "bbbb"); }, "bbbb"},
        {"another file renamed over it",
         [&] {
             Write(folder / "OTHER", "cccc");
             fs::rename(folder / "OTHER", file);
         },
         "cccc"},
        {"renamed away", [&] { fs::rename(file, folder / "AWAY"); }, nullptr},
        {"deleted", [&] { fs::remove(file); }, nullptr},
    };
    const FileClockSet settled(AnHourLater);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElementCache<std::string> cache(CountingParser);
        Write(file, "aaaa");
        reads = 0;
        ASSERT_NE(cache.Get(file.string()), nullptr);
        EXPECT_EQ(*cache.Get(file.string()), "aaaa");
        EXPECT_EQ(reads, 1) << "a settled file is read once";
        c.change();
        const std::string* now = cache.Get(file.string());
        if (c.expected) {
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(*now, c.expected);
        } else {
            EXPECT_EQ(now, nullptr);
        }
    }
    fs::remove_all(folder);
}

// A file whose times lie within the file system's timestamp step of the clock could
// be rewritten unseen: it is read afresh at every call until it has settled.
TEST(ElementCache, AFileJustWrittenIsReadAgainUntilItSettles) {
    const fs::path folder = fs::temp_directory_path() / ("alignor_unsettled_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "ROAD.VRT";
    Write(file, "aaaa");
    ElementCache<std::string> cache(CountingParser);
    reads = 0;
    {
        const FileClockSet justWritten(TheEpoch);
        EXPECT_EQ(*cache.Get(file.string()), "aaaa");
        EXPECT_EQ(*cache.Get(file.string()), "aaaa");
        EXPECT_EQ(reads, 2);
    }
    const FileClockSet settled(AnHourLater);
    EXPECT_EQ(*cache.Get(file.string()), "aaaa");
    EXPECT_EQ(*cache.Get(file.string()), "aaaa");
    EXPECT_EQ(reads, 3) << "read once more, then kept";
    fs::remove_all(folder);
}
