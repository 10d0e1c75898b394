// DC, SDR and IDX files written from the formats' record layouts (tests/fixtures/dc,
// sdr, idx), each converted by the dispatcher to the job beside it, byte for byte.
#include <gtest/gtest.h>

#include "rawconv/RunConverter.h"
#include "rawconv/tests/RawconvFixtures.h"

namespace rawconv {
namespace {

TEST(RecordFixtures, ConvertToTheJobsBesideThem) {
    struct Case {
        const char* input;
        int code;
        const char* expected;
    };
    const Case cases[] = {
        {"dc/v1070.dc", 12, "dc/v1070.job"},      {"dc/earlier.dc", 12, "dc/earlier.job"},
        {"sdr/sdr2x.sdr", 4, "sdr/sdr2x.job"},    {"sdr/sdr33-nez.sdr", 4, "sdr/sdr33-nez.job"},
        {"idx/survey.idx", 10, "idx/points.job"}, {"idx/survey.idx", 59, "idx/theodolite.job"},
    };
    const std::string fixtures = std::string(RAWCONV_FIXTURES) + "/";
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string job = folder.Path("out.job");
        EXPECT_TRUE(RunConverter(fixtures + c.input, job, c.code, false));
        EXPECT_EQ(test::ReadBytes(job), test::ReadBytes(fixtures + c.expected));
    }
}

// The readers' notes reach the user through the dispatcher, also when a reader fails.
TEST(RecordFixtures, NotesAreShownAfterTheRun) {
    test::ScratchFolder folder;
    test::RecordedMessages messages;
    const std::string idx = folder.Write("no-points.idx", "HEADER\r\nTHEODOLITE\r\n");
    EXPECT_FALSE(RunConverter(idx, folder.Path("a.job"), 10, false));
    const std::string gsi16 = std::string(RAWCONV_FIXTURES) + "/gsi/gsi16-dms-m.gsi";
    EXPECT_FALSE(RunConverter(gsi16, folder.Path("b.job"), 8, false)); // words of the other width
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_NE(messages.texts[0].find("line 2: no POINTS section"), std::string::npos) << messages.texts[0];
    EXPECT_NE(messages.texts[1].find("line 1: GSI-16 words read as GSI-8"), std::string::npos)
        << messages.texts[1];
}

} // namespace
} // namespace rawconv
