#include "ImportCommandText.h"

#include <algorithm>
#include <cctype>

namespace vn::exchange {

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

constexpr const char* kTrimLink = "TRIMLINK=";

} // namespace

std::string ImportCommandText::TakeItem(const std::string& key) {
    const std::string marker = Upper(key) + "=\"";
    const std::size_t at = Upper(text).find(marker);
    if (at == std::string::npos) return {};
    const std::size_t valueStart = at + marker.size();
    const std::size_t close = text.find('"', valueStart);
    if (close == std::string::npos) return {};
    const std::string item = text.substr(at, close + 1 - at);
    const std::string value = text.substr(valueStart, close - valueStart);
    for (std::size_t found = text.find(item); found != std::string::npos; found = text.find(item))
        text.erase(found, item.size());
    return value;
}

bool ImportCommandText::HasTrimLinkMarker() const {
    return Upper(text).find(kTrimLink) != std::string::npos;
}

bool ImportCommandText::TakeTrimLinkMarker() {
    bool found = false;
    for (std::size_t at = Upper(text).find(kTrimLink); at != std::string::npos;
         at = Upper(text).find(kTrimLink)) {
        text.erase(at, std::string(kTrimLink).size());
        found = true;
    }
    return found;
}

std::vector<std::string> ImportCommandText::Files() const {
    std::vector<std::string> files;
    std::size_t open = text.find('"');
    while (open != std::string::npos) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        if (close > open + 1) files.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('"', close + 1);
    }
    return files;
}

std::string ImportCommandText::Trimmed() const {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string ShellImportCommand(const std::string& gridFile, const std::string& file) {
    std::string command = "gridfile=\"" + gridFile + "\"";
    if (!file.empty()) command += " \"" + file + "\"";
    return command;
}

} // namespace vn::exchange
