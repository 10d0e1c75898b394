#pragma once
// Command scripts: text files of command lines run one after the other, as if
// typed. A line ends at CR LF, LF or a lone CR; an empty line or one starting
// with a quote (') is a remark; a line "STOP" ends the script. A command line is
// its keyword (up to the first blank, in lower case) and its argument (the rest,
// without leading or trailing blanks and tabs).
#include <cstddef>
#include <string>
#include <string_view>

namespace vn {

class CommandScriptReader {
public:
    explicit CommandScriptReader(std::string_view text) : text_(text) {}
    // The next command line; false at the end of the text or at "STOP".
    bool Next(std::string& line);

private:
    bool NextLine(std::string& line);

    std::string_view text_;
    std::size_t pos_ = 0;
    bool stopped_ = false;
};

struct CommandLineParts {
    std::string keyword;
    std::string argument;
};

CommandLineParts SplitCommandLine(std::string_view line);

} // namespace vn
