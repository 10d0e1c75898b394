#include "AttributeLine.h"

#include "core/QivText.h"
#include "core/VbNumber.h"

namespace AttributeLine {

namespace {

// Position of the key in the line, any case; npos when absent.
std::size_t FindNoCase(const std::string& line, const std::string& key) {
    int at = Qivutils::InStrNoCase(line, key);
    return at > 0 ? static_cast<std::size_t>(at - 1) : std::string::npos;
}

// The value that starts at a position (step 4 of the reader).
std::string ValueAt(const std::string& line, std::size_t start) {
    if (start >= line.size()) return {};
    if (line[start] == '"') {
        std::size_t close = line.find('"', start + 1);
        return close == std::string::npos ? std::string() : line.substr(start + 1, close - start - 1);
    }
    if (line.find(':', start + 1) == std::string::npos) return line.substr(start);
    std::size_t blank = line.find(' ', start);
    return line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
}

std::string Word(const std::string& text, int n) {
    std::string word;
    int count = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t blank = text.find(' ', pos);
        std::string part = text.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
        if (++count == n) return part;
        if (blank == std::string::npos) break;
        pos = blank + 1;
    }
    return {};
}

} // namespace

std::string ExtractAttribute(std::string& request, const std::string& line) {
    if (request.empty()) return {}; // no key: no value (not the whole line)
    double factor = 0;
    if (std::size_t star = request.find("$*"); star != std::string::npos) {
        factor = vb::Val(std::string_view(request).substr(star + 2));
        request.resize(star + 1);
    }
    if (request.size() >= 2 && request.front() == '$' && request.back() == '$')
        request = request.substr(1, request.size() - 2) + ":";
    int index = 0;
    std::size_t at = FindNoCase(line, request);
    if (at == std::string::npos) {
        if (!request.empty() && request.back() == ':') request.pop_back();
        std::size_t digits = request.size();
        while (digits > 0 && request[digits - 1] >= '0' && request[digits - 1] <= '9') --digits;
        if (digits < request.size()) {
            index = vb::ClampedInt(vb::Val(std::string_view(request).substr(digits)));
            request.resize(digits);
        }
        request += ':';
        at = FindNoCase(line, request);
        if (at == std::string::npos) return {};
    }
    std::string value = ValueAt(line, at + request.size());
    if (index > 0) value = Word(value, index);
    std::erase(value, '\'');
    if (factor != 0) value = vb::NumberText(vb::Val(value) * factor);
    return value;
}

void AddAttributeToken(std::string& line, const std::string& key, const std::string& value) {
    if (FindNoCase(line, key) != std::string::npos) return;
    line += " " + key + value;
}

void SetAttributeValue(std::string& line, const std::string& key, const std::string& value) {
    if (FindNoCase(line, key) == std::string::npos) {
        line += " " + key + value;
        return;
    }
    std::string request = key;
    std::string current = ExtractAttribute(request, line);
    const std::string plain = key + current, quoted = key + "\"" + current + "\"";
    if (line.find(plain + " ") != std::string::npos) {
        line = Qivutils::ReplaceAll(line, plain + " ", key + value + " ");
    } else if (line.find(quoted + " ") != std::string::npos) {
        line = Qivutils::ReplaceAll(line, quoted + " ", key + "\"" + value + "\" ");
    } else if (line.ends_with(plain)) { // the last token, with no blank after it
        line.replace(line.size() - plain.size(), plain.size(), key + value);
    } else if (line.ends_with(quoted)) {
        line.replace(line.size() - quoted.size(), quoted.size(), key + "\"" + value + "\"");
    }
}

} // namespace AttributeLine
