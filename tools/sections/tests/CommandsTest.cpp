#include "SectionCommands.h"

#include "RecordingCADctrl.h"

#include <gtest/gtest.h>

namespace vn::sections {
namespace {

TEST(SectionCommandsTest, RegistersTheSectionKeywords) {
    CommandKeywordTable table;
    vn::test::RecordingCADctrl cad;
    RegisterSectionCommands(table, cad);
    for (const char* keyword : {"xsect", "toolxsect", "lsect", "xsect2"}) {
        const CommandEntry* entry = table.Find(keyword);
        ASSERT_NE(entry, nullptr) << keyword;
        EXPECT_FALSE(entry->reserved) << keyword;
    }
}

} // namespace
} // namespace vn::sections
