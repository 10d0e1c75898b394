#pragma once
// Lines of a data collector's record file for the tests: a two-character type,
// two flag characters, then 16-character fields, each left-aligned.
#include <string>
#include <vector>

namespace importer::test {

inline std::string DCRecord(const std::string& type, const std::vector<std::string>& fields) {
    std::string line = type + "NM";
    for (const std::string& field : fields)
        line += field + std::string(field.size() < 16 ? 16 - field.size() : 0, ' ');
    return line;
}

// The header: angle unit at character 41, distance unit at 42, "2" at 45 when
// eastings come before northings.
inline std::string DCHeader(char angleUnit, char distanceUnit, bool eastFirst = false) {
    std::string line = "00NM" + std::string(60, ' ');
    line[40] = angleUnit;
    line[41] = distanceUnit;
    line[44] = eastFirst ? '2' : '1';
    return line;
}

inline std::string DCText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

} // namespace importer::test
