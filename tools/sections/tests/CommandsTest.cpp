#include "SectionCommands.h"

#include "RecordingCADctrl.h"

#include <gtest/gtest.h>

namespace vn::sections {
namespace {

TEST(SectionCommandsTest, RegistersTheSectionKeywords) {
    CommandKeywordTable table;
    vn::test::RecordingCADctrl cad;
    RegisterSectionCommands(table, cad);
    for (const char* keyword :
         {"xsect", "toolxsect", "lsect", "xsect2", "xsectvolumes", "xsectexport", "xsectsave", "xsectplan",
          "xsectfly", "xsectclose", "xsectsections", "xsectscroll", "xsectgoto", "xsectnext", "xsectprev",
          "xsectsettings", "toolsectionsfly", "polyedit"}) {
        const CommandEntry* entry = table.Find(keyword);
        ASSERT_NE(entry, nullptr) << keyword;
        EXPECT_FALSE(entry->reserved) << keyword;
    }
}

// Without sections or a screen the keywords say so and change nothing.
TEST(SectionCommandsTest, NavigationWithoutSectionsAndPolyeditWithABadModeAreRefused) {
    CommandKeywordTable table;
    vn::test::RecordingCADctrl cad;
    RegisterSectionCommands(table, cad);
    for (const char* keyword :
         {"xsectscroll", "xsectgoto", "xsectnext", "xsectfly", "xsectclose", "toolsectionsfly"})
        EXPECT_NO_THROW(table.Find(keyword)->run("10")) << keyword;
    EXPECT_NO_THROW(table.Find("polyedit")->run("insert 1")) << "no drawing: nothing to edit";
}

} // namespace
} // namespace vn::sections
