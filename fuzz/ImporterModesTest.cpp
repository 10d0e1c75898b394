// The importer's fuzz target reaches every mode a reader registers, and only
// those, and its seeds keep the mode their names give.
#include "ImporterModes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

TEST(ImporterFuzzModes, EveryRegisteredModeAndNoOtherIsPicked) {
    std::set<std::int32_t> picked;
    for (int first = 0; first < 256; ++first) picked.insert(fuzz::FuzzedImporterMode(std::uint8_t(first)));
    const std::vector<std::int32_t> registered = importer::RegisteredModes();
    ASSERT_FALSE(registered.empty());
    EXPECT_EQ(picked, std::set<std::int32_t>(registered.begin(), registered.end()));
}

// A seed named "<mode>-<name>" is read under that mode.
TEST(ImporterFuzzModes, EachSeedIsReadUnderTheModeItsNameGives) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VN_FUZZ_IMPORTER_SEEDS)) {
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        char first = 0;
        ASSERT_TRUE(in.get(first)) << name;
        EXPECT_EQ(fuzz::FuzzedImporterMode(static_cast<std::uint8_t>(first)), std::stoi(name)) << name;
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}
