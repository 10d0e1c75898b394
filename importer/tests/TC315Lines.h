#pragma once
// TC315 record lines built by position: the record kind at column 17, a text
// record's text at 21, a point record's code and name in the 17 characters at 31,
// then value blocks "|" key, two blanks, value, blank, unit.
#include <string>

namespace importer::test {

inline std::string PadTo(std::string line, std::size_t width) {
    if (line.size() < width) line.resize(width, ' ');
    return line;
}

inline std::string TC315Text(const std::string& text, const std::string& blocks = {}) {
    return PadTo(PadTo("  1", 17) + "TI  " + text, 31) + blocks;
}

// code and name right-aligned in their 17 characters: "TREE        2001".
inline std::string TC315Point(const std::string& code, const std::string& name, const std::string& blocks) {
    std::string field = code + std::string(17 - code.size() - name.size(), ' ') + name;
    return PadTo("  2", 17) + "PI1" + std::string(11, ' ') + field + blocks;
}

inline std::string TC315Block(const std::string& key, const std::string& value, const std::string& unit) {
    return PadTo("|" + key + "  " + value + " " + unit, 24);
}

} // namespace importer::test
