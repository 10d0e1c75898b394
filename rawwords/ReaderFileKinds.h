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

// The format families the readers declare, so that a table of sound files can run
// each file under every converter code and importer mode that reads its family.
namespace family {
// Leica GSI set-up lines (11, 84 to 86, 88) and observation lines (11, 21, 22, 31, 87).
inline constexpr std::string_view kGsi16Setups = "GSI-16 set-ups";
inline constexpr std::string_view kGsi8Setups = "GSI-8 set-ups";
// Leica GSI coordinate lists: one point a line (11, 71, 81, 82, 83).
inline constexpr std::string_view kGsi16Coordinates = "GSI-16 coordinates";
inline constexpr std::string_view kGsi8Coordinates = "GSI-8 coordinates";
// Leica GSI set-ups with point lines among them (known points, before or after).
inline constexpr std::string_view kGsi16PointLines = "GSI-16 set-ups with point lines";
inline constexpr std::string_view kGsi8PointLines = "GSI-8 set-ups with point lines";
// Sokkia SDR files whole, and their coordinate records alone.
inline constexpr std::string_view kSdr = "SDR";
inline constexpr std::string_view kSdrCoordinates = "SDR coordinates";
// Leica IDX: the set-ups and observations with the database, and the point list alone.
inline constexpr std::string_view kIdx = "IDX";
inline constexpr std::string_view kIdxPoints = "IDX points";
// Nikon raw files (700 series) and Nikon 400 files.
inline constexpr std::string_view kNikonRaw = "Nikon raw";
inline constexpr std::string_view kNikon400 = "Nikon 400";
} // namespace family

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
