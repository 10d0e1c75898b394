// The cache of parsed element files: a settled file is read once, and every way of
// changing what its path names is seen on the next call.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "ElementCache.h"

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

// Long enough for a file's time stamps to count as settled.
void Settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElementCache<std::string> cache(CountingParser);
        Write(file, "aaaa");
        Settle();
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
