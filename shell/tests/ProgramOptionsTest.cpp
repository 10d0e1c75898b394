// The program's command line.
#include "shell/ProgramOptions.h"

#include <gtest/gtest.h>

using vn::shell::ParseProgramOptions;
using vn::shell::ProgramOptions;

namespace {

TEST(ProgramOptionsTest, OptionsThenTheProjectPathWhole) {
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(ParseProgramOptions({"--headless", "--script", "a.scr", "--answers", "b.txt", "--picks",
                                     "c.txt", "\"/My", "Jobs/x.VN5\""},
                                    o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.scr");
    EXPECT_EQ(o.answers, "b.txt");
    EXPECT_EQ(o.picks, "c.txt");
    EXPECT_EQ(o.project, "\"/My Jobs/x.VN5\"");
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case bad[] = {
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--script"}, "--script needs a file"},
        {{"--colour", "x"}, "unknown option --colour"},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(ParseProgramOptions(c.arguments, o, error));
        EXPECT_EQ(error, c.error);
    }
}

// --help (or -h) asks only for the usage, wherever it stands among the options.
TEST(ProgramOptionsTest, HelpAsksForTheUsageOnly) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--headless", "--help"}, {"--help", "--colour"}}) {
        ProgramOptions o;
        std::string error;
        EXPECT_TRUE(ParseProgramOptions(arguments, o, error)) << arguments.back() << ": " << error;
        EXPECT_TRUE(o.help) << arguments.back();
    }
}

} // namespace
