#include "QivText.h"

#include <optional>

#include "VbNumber.h"
#include "VnError.h"

namespace Qivutils {
namespace {

constexpr long kInvalidArgument = 5; // "Invalid procedure call or argument"

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where field n starts (index of its first character), or nullopt when the text
// has fewer than n separators.
std::optional<size_t> FieldStart(int n, std::string_view text, std::string_view separator) {
    if (n < 0 || separator.empty()) return n == 0 ? std::optional<size_t>(0) : std::nullopt;
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        size_t hit = text.find(separator, start);
        if (hit == std::string_view::npos) return std::nullopt;
        start = hit + separator.size();
    }
    return start;
}

// The separator that ends the field starting at `start`, or npos when it is the last field.
size_t FieldEnd(std::string_view text, size_t start, std::string_view separator) {
    return separator.empty() ? std::string_view::npos : text.find(separator, start);
}

} // namespace

std::string GetField(int n, std::string_view text, std::string_view separator) {
    auto start = FieldStart(n, text, separator);
    if (!start) return {};
    size_t end = FieldEnd(text, *start, separator);
    return std::string(
        text.substr(*start, end == std::string_view::npos ? std::string_view::npos : end - *start));
}

std::string GetCommaField(int n, std::string_view text) {
    return GetField(n, text, ",");
}
std::string GetBarField(int n, std::string_view text) {
    return GetField(n, text, "|");
}

double GetCommaFieldVal(int n, std::string_view text) {
    return vb::Val(GetCommaField(n, text));
}

int GetCommaFieldLen(int n, std::string_view text) {
    if (text.empty()) return 0;
    auto start = FieldStart(n, text, ",");
    if (!start) return -1;
    size_t end = FieldEnd(text, *start, ",");
    if (end == std::string_view::npos) {
        if (n == 0) return -1; // field 0 is measured to the first comma only
        end = text.size();
    }
    return static_cast<int>(end - *start);
}

std::string SetCommaField(int n, std::string_view text, std::string_view value) {
    auto start = FieldStart(n, text, ",");
    if (!start) return std::string(text);
    std::string result(text.substr(0, *start));
    result += value;
    size_t end = FieldEnd(text, *start, ",");
    if (end != std::string_view::npos) result += text.substr(end);
    return result;
}

std::string SetCommaField(int n, std::string_view text, double value) {
    return SetCommaField(n, text, vb::NumberText(value));
}

std::vector<std::string> SplitFields(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        fields.emplace_back(text.substr(start, at - start));
    fields.emplace_back(text.substr(start));
    return fields;
}

std::vector<std::string> NonEmptyFields(std::string_view text, char separator) {
    std::vector<std::string> fields = SplitFields(text, separator);
    std::erase_if(fields, [](const std::string& field) { return field.empty(); });
    return fields;
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string GetFieldsAfter(int n, std::string_view text, std::string_view separator) {
    auto start = FieldStart(n, text, separator);
    return start ? std::string(text.substr(*start)) : std::string();
}

int CountOccurrences(std::string_view text, std::string_view substring) {
    if (substring.empty()) return 0;
    int count = 0;
    for (size_t hit = text.find(substring); hit != std::string_view::npos;
         hit = text.find(substring, hit + 1))
        ++count;
    return count;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string result;
    size_t pos = 0;
    for (size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, pos)) {
        result.append(text.substr(pos, hit - pos)).append(to);
        pos = hit + from.size();
    }
    result.append(text.substr(pos));
    return result;
}

std::string EncodeCommas(std::string_view text) {
    return ReplaceAll(text, ",", "-comma-");
}
std::string DecodeCommas(std::string_view text) {
    return ReplaceAll(text, "-comma-", ",");
}

std::string StripNulls(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

int InStrNoCase(std::string_view text, std::string_view sought) {
    size_t hit = vb::UCase(text).find(vb::UCase(sought));
    return hit == std::string::npos ? 0 : static_cast<int>(hit) + 1;
}

std::string PadString(std::string_view text, int width) {
    if (width == 0) return std::string(text);
    size_t size = static_cast<size_t>(width > 0 ? width : -width);
    if (text.size() >= size)
        return std::string(width > 0 ? text.substr(0, size) : text.substr(text.size() - size));
    std::string padding(size - text.size(), ' ');
    return width > 0 ? std::string(text) + padding : padding + std::string(text);
}

std::string TrimLeadingChars(std::string_view text, std::string_view set) {
    size_t first = text.find_first_not_of(set);
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

bool IsNumericText(std::string_view text) {
    for (char c : text)
        if (!IsDigit(c) && c != '.' && c != '-') return false;
    return true;
}

bool StartsWithNumber(std::string_view text) {
    if (text.empty()) vn::Raise(kInvalidArgument);
    return IsDigit(text[0]) || text[0] == ':';
}

bool StartsWithLetter(std::string_view text) {
    if (text.empty()) vn::Raise(kInvalidArgument);
    return IsLetter(text[0]);
}

bool HasNumbers(std::string_view text) {
    for (char c : text)
        if (IsDigit(c)) return true;
    return false;
}

std::string StripNumbers(std::string_view text) {
    std::string result;
    for (char c : text)
        if (!IsDigit(c) && c != ':') result += c;
    return result;
}

std::string GetTrailingNumber(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && !IsDigit(text[end - 1])) --end;
    if (end == 0) return {};
    size_t begin = end;
    while (begin > 0 && IsDigit(text[begin - 1])) --begin;
    if (text.substr(0, begin).find(' ') != std::string_view::npos) return {};
    return std::string(text.substr(begin, end - begin));
}

} // namespace Qivutils
