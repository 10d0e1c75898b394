#include "EditScript.h"

#include <cstdio>
#include <memory>

#include "TriangleEdits.h"

namespace TESSELLib {

bool AppendScriptLine(const ModelFileSet& set, std::string_view verb, int32_t first, std::string_view second,
                      std::string_view text) {
    std::string line(verb);
    line.append(",").append(std::to_string(first)).append(",").append(second).append(",").append(text);
    line.append("\r\n");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(set.Name("SCR").c_str(), "ab"),
                                                         std::fclose);
    return file && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size() &&
           std::fflush(file.get()) == 0;
}

std::string TriangleField(int32_t mut, int32_t from, int32_t to) {
    return std::to_string(mut) + "@" + std::to_string(from) + "-" + std::to_string(to);
}

bool TriangleFieldEdge(std::string_view field, int32_t& from, int32_t& to) {
    size_t at = field.find('@'), dash = field.find('-', at == std::string_view::npos ? 0 : at + 2);
    if (at == std::string_view::npos || dash == std::string_view::npos) return false;
    from = LeadingWhole(field.substr(at + 1, dash - at - 1));
    to = LeadingWhole(field.substr(dash + 1));
    return from > 0 && to > 0;
}

bool ReadScript(const ModelFileSet& set, std::vector<std::string>& lines) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(set.Name("SCR").c_str(), "rb"),
                                                         std::fclose);
    if (!file) return false;
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) text.append(buffer, got);
    if (std::ferror(file.get())) return false;
    lines.clear();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return true;
}

} // namespace TESSELLib
