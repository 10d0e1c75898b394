/*
 * Cuts a script into command lines, and a command line into keyword and argument. Next calls
 * NextLine until it meets a command, STOP or the end of the text. The reader holds only a view, so
 * the script text must outlive it.
 */
#include "CommandScript.h"

#include <algorithm>
#include <cctype>

namespace vn {

bool CommandScriptReader::NextLine(std::string& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = text_.find_first_of("\r\n", pos_);
    line.assign(text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_));
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    // CR LF is one line end: in "a\r\nb" the CR is at 1, and pos_ goes to 2, then 3.
    if (end != std::string_view::npos && text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
        ++pos_;
    return true;
}

bool CommandScriptReader::Next(std::string& line) {
    while (!stopped_ && NextLine(line)) {
        if (line.empty() || line.front() == '\'') continue;
        if (line == "STOP") break;
        return true;
    }
    // Once set, later calls return false even when text follows STOP.
    stopped_ = true;
    return false;
}

CommandLineParts SplitCommandLine(std::string_view line) {
    CommandLineParts parts;
    const std::size_t blank = line.find(' ');
    parts.keyword = std::string(line.substr(0, blank));
    std::transform(parts.keyword.begin(), parts.keyword.end(), parts.keyword.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (blank == std::string_view::npos) return parts;
    std::string_view rest = line.substr(blank + 1);
    const std::size_t first = rest.find_first_not_of(" \t");
    // "VOL  12.5 " gives "vol" and "12.5"; a rest of blanks alone leaves the argument empty.
    if (first != std::string_view::npos)
        parts.argument = std::string(rest.substr(first, rest.find_last_not_of(" \t") - first + 1));
    return parts;
}

} // namespace vn
