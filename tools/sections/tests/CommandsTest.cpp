#include "tools/sections/SectionCommands.h"

#include "core/VnError.h"
#include "testsupport/RecordingCADctrl.h"
#include "tools/sections/SectionOutputFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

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

// Without sections every keyword of the sections view does nothing, so it
// fails (exit 1 headless) saying why; the sections stay unset.
TEST(SectionCommandsTest, WithoutSectionsTheViewKeywordsFailSayingWhy) {
    CommandKeywordTable table;
    vn::test::RecordingCADctrl cad;
    const auto buttons = RegisterSectionCommands(table, cad);
    const std::pair<const char*, const char*> typed[] = {
        {"xsectscroll", "10"}, {"xsectgoto", "10"},  {"xsectnext", ""},  {"xsectprev", ""},
        {"xsectfly", ""},      {"xsectplan", ""},    {"xsectclose", ""}, {"xsectsections", "1"},
        {"xsectexport", ""},   {"xsectvolumes", ""}, {"xsectsave", ""},
    };
    for (const auto& [keyword, argument] : typed) {
        try {
            table.Find(keyword)->run(argument);
            ADD_FAILURE() << keyword << " did nothing and passed";
        } catch (const CommandRefused& refused) {
            EXPECT_EQ(std::string(refused.what()).rfind("no sections are ", 0), 0u)
                << keyword << ": " << refused.what();
        }
    }
    EXPECT_FALSE(buttons->Sections().bActive);
    EXPECT_EQ(buttons->Sections().chkSections, 0);
    EXPECT_NO_THROW(table.Find("toolsectionsfly")->run("")) << "no screen: the view cannot be shown";
    EXPECT_NO_THROW(table.Find("polyedit")->run("insert 1")) << "no drawing: nothing to edit";
}

// A save dialog's filter gives a bare name its suffix; a typed name chooses
// the filter by its extension only when that names exactly one.
TEST(SectionOutputFilesTest, SuffixOfTheChosenFilterAndFilterOfATypedName) {
    const std::string drawings = kSaveFilter;
    const std::string texts = "P,Ch,El (*.txt)|*.txt|P,E,N,Ch,El|*.txt|";
    struct Case {
        std::string filter, path;
        int index;
        std::string suffixed;
        int typed;
    } cases[] = {
        {drawings, "/d/sections", 1, "/d/sections.dxf", 1},
        {drawings, "/d/sections", 2, "/d/sections.dgn", 2},
        {drawings, "/d/Sections.DGN", 1, "/d/Sections.DGN", 2},
        {drawings, "/d.v2/sections", 2, "/d.v2/sections.dgn", 2},
        {drawings, "/d/site.dwg", 1, "/d/site.dwg", 1},
        {texts, "/d/road-20", 2, "/d/road-20.txt", 2},
        {texts, "/d/road-20.txt", 2, "/d/road-20.txt", 2}, // both filters match: the index stays
        {texts, "", 1, "", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithFilterSuffix(c.path, c.filter, c.index), c.suffixed) << c.path;
        EXPECT_EQ(FilterIndexOfName(c.filter, c.path, c.index), c.typed) << c.path;
    }
}

std::string ReadSource(const std::string& relativePath) {
    std::ifstream in(std::string(VN_SOURCE_TREE) + "/" + relativePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The menu and side-bar captions say what each section command makes: "xsect"
// and "lsect" a long section (along a picked line, along a polyline), "xsect2"
// cross sections.
TEST(SectionCommandsTest, MenuAndSideBarCaptionsSayWhatTheSectionCommandsMake) {
    std::vector<std::pair<std::string, std::string>> captions; // keyword, caption
    const std::string menu = ReadSource("resources/menu.tb2");
    const std::regex tool(R"re(<tool [^>]*name="(xsect2?|toolxsect|lsect)" caption="([^"]*)")re");
    for (std::sregex_iterator it(menu.begin(), menu.end(), tool), end; it != end; ++it)
        captions.emplace_back((*it)[1], (*it)[2]);
    const std::string sidebar = ReadSource("resources/sidebar.txt");
    const std::regex link(R"re(\n ([^,\r\n]*),(xsect2?|toolxsect|lsect)(?=\r?\n))re");
    for (std::sregex_iterator it(sidebar.begin(), sidebar.end(), link), end; it != end; ++it)
        captions.emplace_back((*it)[2], (*it)[1]);
    ASSERT_EQ(captions.size(), 7u);
    for (const auto& [keyword, caption] : captions) {
        const bool cross = caption.find("Cross") != std::string::npos;
        EXPECT_EQ(cross, keyword == "xsect2") << keyword << ": \"" << caption << "\"";
    }
}

} // namespace
} // namespace vn::sections
