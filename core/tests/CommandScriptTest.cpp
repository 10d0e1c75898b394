#include "core/CommandScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    vn::CommandScriptReader script(text);
    std::vector<std::string> lines;
    for (std::string line; script.Next(line);) lines.push_back(line);
    return lines;
}

TEST(CommandScript, LinesSkipRemarksAndStopAtStop) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF, LF and lone CR", "open a\r\nsave\nclose\rexit", {"open a", "save", "close", "exit"}},
        {"remarks and empty lines", "' note\r\n\r\nsave\r\n'\r\n", {"save"}},
        {"STOP ends the script", "save\r\nSTOP\r\nexit\r\n", {"save"}},
        {"stop in lower case is a command", "stop\r\n", {"stop"}},
        {"CR at the very end", "save\r", {"save"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << c.what;
}

TEST(CommandScript, ALineSplitsIntoLowerCaseKeywordAndTrimmedArgument) {
    struct Case {
        const char* line;
        const char* keyword;
        const char* argument;
    };
    const Case cases[] = {
        {"OPEN  C:\\Jobs\\a b.vn5 \t", "open", "C:\\Jobs\\a b.vn5"},
        {"Save", "save", ""},
        {"exportxyz \t ", "exportxyz", ""},
        {" lead", "", "lead"},
    };
    for (const Case& c : cases) {
        const vn::CommandLineParts parts = vn::SplitCommandLine(c.line);
        EXPECT_EQ(parts.keyword, c.keyword) << c.line;
        EXPECT_EQ(parts.argument, c.argument) << c.line;
    }
}

} // namespace
