// Command scripts without a window: the script reader and the dispatcher's split
// of each line into keyword and argument, run against the program's whole
// vocabulary. Each handler reads its argument as the commands do (a leading
// number, math(...) expressions). A script line never holds a line end, a remark
// or "STOP"; a keyword is lower case without a blank; an argument is trimmed; a
// keyword the vocabulary knows is found in the table.
#include "FuzzSupport.h"
#include "core/CommandKeywordTable.h"
#include "core/CommandScript.h"
#include "core/VbNumber.h"
#include "core/clsMathParse.h"
#include "shell/ReservedCommands.h"

#include <cctype>

namespace {

const vn::CommandKeywordTable& Vocabulary() {
    static const vn::CommandKeywordTable table = [] {
        vn::CommandKeywordTable made;
        for (const std::string& keyword : vn::shell::CommandKeywords())
            made.Register(keyword, [](const std::string& argument) {
                fuzz::Check(argument.find_first_of(" \t") != 0, "an argument starts with a blank");
                fuzz::Check(argument.empty() || (argument.back() != ' ' && argument.back() != '\t'),
                            "an argument ends with a blank");
                (void)vb::Val(argument);
                clsMathParse math;
                (void)math.Expression(argument);
            });
        return made;
    }();
    return table;
}

void Dispatch(const std::string& line) {
    if (line.rfind("XYZ:", 0) == 0 || line.rfind("snap", 0) == 0) return; // not keyword lines
    const vn::CommandLineParts parts = vn::SplitCommandLine(line);
    fuzz::Check(parts.keyword.find(' ') == std::string::npos, "a keyword holds a blank");
    for (unsigned char c : parts.keyword) fuzz::Check(!std::isupper(c), "a keyword is not lower case");
    if (const vn::CommandEntry* entry = Vocabulary().Find(parts.keyword)) entry->run(parts.argument);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vn::CommandScriptReader script(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string line;
    int lines = 0;
    while (script.Next(line)) {
        fuzz::Check(line.find_first_of("\r\n") == std::string::npos, "a script line holds a line end");
        fuzz::Check(!line.empty() && line.front() != '\'' && line != "STOP", "a remark or STOP was run");
        fuzz::Check(++lines <= static_cast<int>(size), "more lines than bytes");
        Dispatch(line);
    }
    fuzz::Check(!script.Next(line), "a finished script gave another line");
    return 0;
}
