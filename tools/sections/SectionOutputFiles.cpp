#include "SectionOutputFiles.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vn::sections {

namespace {

// The suffix of each filter, in order: "*.txt" gives ".txt".
std::vector<std::string> Suffixes(const std::string& filter) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= filter.size()) {
        const size_t bar = std::min(filter.find('|', from), filter.size());
        parts.push_back(filter.substr(from, bar - from));
        from = bar + 1;
    }
    std::vector<std::string> suffixes;
    for (size_t i = 1; i < parts.size(); i += 2)
        suffixes.push_back(parts[i].rfind("*", 0) == 0 ? parts[i].substr(1) : std::string());
    return suffixes;
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    if (end.empty() || text.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

int FilterIndexOfName(const std::string& filter, const std::string& path, int filterIndex) {
    const std::vector<std::string> suffixes = Suffixes(filter);
    int found = 0, matches = 0;
    for (size_t i = 0; i < suffixes.size(); ++i)
        if (EndsWithNoCase(path, suffixes[i])) found = static_cast<int>(i) + 1, ++matches;
    return matches == 1 ? found : filterIndex;
}

std::string WithFilterSuffix(const std::string& path, const std::string& filter, int filterIndex) {
    const std::vector<std::string> suffixes = Suffixes(filter);
    if (path.empty() || filterIndex < 1 || filterIndex > static_cast<int>(suffixes.size())) return path;
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.find('.') == std::string::npos ? path + suffixes[static_cast<size_t>(filterIndex) - 1] : path;
}

} // namespace vn::sections
