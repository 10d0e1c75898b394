// The mode registry: every registered mode names the files it reads, no
// extension has two readers, the options window lists the registered modes, and
// a mode without a registration reads nothing.
#include <gtest/gtest.h>

#include <map>

#include "importer/ModeLoader.h"
#include "importer/ModeNames.h"
#include "importer/ModeRegistry.h"

namespace importer {
namespace {

TEST(ModeRegistryTest, EveryReaderNamesItsFilesAndTheOptionsListTheRegisteredModes) {
    std::map<std::string, int> declaredBy;
    const std::string list = ImportTypesList();
    for (const rawwords::FileKind& kind : RegisteredFileKinds()) {
        EXPECT_NE(FindModeStep(kind.mode), nullptr) << kind.mode;
        EXPECT_FALSE(kind.name.empty()) << "mode " << kind.mode << " has no name";
        EXPECT_NE(list.find("#" + std::to_string(kind.mode) + ";" + kind.name + "|"), std::string::npos)
            << kind.mode;
        for (const std::string& ext : kind.extensions) {
            const auto [at, first] = declaredBy.emplace(ext, kind.mode);
            EXPECT_TRUE(first) << "." << ext << " is declared by " << at->second << " and " << kind.mode;
        }
    }
    EXPECT_EQ(RegisteredFileKinds().size(), RegisteredModes().size());
    EXPECT_EQ(declaredBy.at("job"), ModeGeodimeterJob);
    EXPECT_EQ(declaredBy.at("csv"), ModeXYZ);
    EXPECT_EQ(declaredBy.at("dc"), ModeTrimbleDC);
    for (std::int32_t unread : {105, 127, 99, -100}) {
        EXPECT_EQ(FindModeStep(unread), nullptr) << unread;
        EXPECT_EQ(list.find("#" + std::to_string(unread) + ";"), std::string::npos) << unread;
    }
    EXPECT_FALSE(ModeLooksLike(127, "50=JOB").has_value());
}

} // namespace
} // namespace importer
