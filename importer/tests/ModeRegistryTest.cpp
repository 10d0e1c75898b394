// The mode registry against the mode table: every mode the options window lists has
// a reader, and no reader is registered for a mode the table does not name.
#include <gtest/gtest.h>

#include <algorithm>

#include "ModeNames.h"
#include "ModeRegistry.h"

namespace importer {
namespace {

TEST(ModeRegistryTest, EveryListedModeHasAReaderAndEveryReaderAListedMode) {
    const std::vector<std::int32_t> listed = ImportModeNumbers();
    const std::vector<std::int32_t> registered = RegisteredModes();
    for (std::int32_t mode : listed)
        EXPECT_NE(FindModeStep(mode), nullptr) << "mode " << mode << " has no reader";
    for (std::int32_t mode : registered)
        EXPECT_NE(std::find(listed.begin(), listed.end(), mode), listed.end())
            << "a reader is registered for mode " << mode << ", which the mode table does not name";
    for (std::int32_t unread : {105, 127, 99, -100}) EXPECT_EQ(FindModeStep(unread), nullptr) << unread;
}

} // namespace
} // namespace importer
