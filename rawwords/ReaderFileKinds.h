#pragma once
// What a reader declares about the files it reads: its number (an importer mode
// or a converter code), the name the file dialog shows, the extensions it is the
// default reader of, and whether it has a first-bytes rule. The importer and the
// converter each keep the declarations beside their readers and hand them to the
// program as one text (FormatFileKinds), which the program reads back
// (ParseFileKinds); a first-bytes rule is asked through the library's own export.
//
// The text: one kind a row, rows ended by "\n", fields separated by tabs:
// number, name, extensions separated by ";", and "sniffs" or "".
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace rawwords {

struct FileKind {
    int mode = 0;
    std::string name;
    std::vector<std::string> extensions; // lower case, without the dot
    bool sniffs = false;
};

// A first-bytes rule: whether the file's first bytes (up to kSniffBytes) are in
// the reader's format. A rule answers only what it can tell for certain.
using SniffRule = bool (*)(std::string_view head);
inline constexpr std::size_t kSniffBytes = 512;

namespace filekinds_detail {

inline std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(at, start)) != std::string_view::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace filekinds_detail

// One extension list "a;b" as the declarations spell it, lower-cased.
inline std::vector<std::string> SplitExtensions(std::string_view list) {
    std::vector<std::string> extensions;
    if (list.empty()) return extensions;
    for (std::string_view part : filekinds_detail::Split(list, ';')) {
        std::string ext(part);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!ext.empty()) extensions.push_back(ext);
    }
    return extensions;
}

inline std::string FormatFileKinds(const std::vector<FileKind>& kinds) {
    std::string text;
    for (const FileKind& kind : kinds) {
        std::string extensions;
        for (const std::string& ext : kind.extensions) extensions += (extensions.empty() ? "" : ";") + ext;
        text += std::to_string(kind.mode) + "\t" + kind.name + "\t" + extensions + "\t" +
                (kind.sniffs ? "sniffs" : "") + "\n";
    }
    return text;
}

// Rows that do not hold four fields and a number are passed over.
inline std::vector<FileKind> ParseFileKinds(std::string_view text) {
    std::vector<FileKind> kinds;
    for (std::string_view row : filekinds_detail::Split(text, '\n')) {
        const std::vector<std::string_view> fields = filekinds_detail::Split(row, '\t');
        if (fields.size() != 4) continue;
        FileKind kind;
        const auto [end, error] =
            std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), kind.mode);
        if (error != std::errc() || end != fields[0].data() + fields[0].size()) continue;
        kind.name = std::string(fields[1]);
        kind.extensions = SplitExtensions(fields[2]);
        kind.sniffs = fields[3] == "sniffs";
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

// The first line of a file's first bytes that is not blank, without its line end.
inline std::string_view FirstTextLine(std::string_view head) {
    std::size_t start = 0;
    while (start < head.size()) {
        std::size_t end = head.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view line = head.substr(start, end - start);
        if (line.find_first_not_of(" \t") != std::string_view::npos) return line;
        start = end + 1;
    }
    return {};
}

} // namespace rawwords
