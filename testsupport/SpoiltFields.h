#pragma once
// The spoilt variants of a sound file that the reader tables (every importer
// mode, every converter code) feed their readers: the fields of one sound line
// spoilt one at a time. Each number field is written with a decimal comma and
// emptied (unless the format lets it be empty); where the format fixes a
// value's width it is also cut (the file ending inside a fixed column, three
// characters off a GSI word inside its line); each GSI word identifier is
// written as NaN, inf and 1e308.
#include <string>
#include <vector>

#include "testsupport/BadInputBytes.h"

namespace vn::test {

enum class Layout { Delimited, FixedColumns, GsiWords };

struct SpoiltField {
    std::string text;
    bool mayBeEmpty = false;
};

// A sound line and its fields, in the order they stand on it.
struct SpoilableLine {
    std::string line;
    std::vector<SpoiltField> numbers;
    Layout layout = Layout::Delimited;
    std::vector<std::string> words = {};
};

// A spoilt variant: its text, and the line that must be named when what is
// read differs from what `truth` reads (for a file cut inside the line: the
// sound file up to the end of that line).
struct Spoilt {
    std::string kind, text;
    int line;
    std::string truth;
};

inline std::vector<Spoilt> SpoiltVariants(const std::string& text, const SpoilableLine& sound) {
    std::vector<Spoilt> spoilt;
    const std::size_t lineAt = text.find(sound.line);
    if (lineAt == std::string::npos) return spoilt;
    const int line = LineAt(text, lineAt);
    const std::string upToLineEnd = text.substr(0, text.find('\n', lineAt) + 1);
    auto replaced = [&](std::size_t at, std::size_t length, const std::string& by) {
        return text.substr(0, at) + by + text.substr(at + length);
    };
    std::size_t from = 0;
    for (const SpoiltField& field : sound.numbers) {
        const std::size_t inLine = sound.line.find(field.text, from);
        if (inLine == std::string::npos) continue;
        from = inLine + field.text.size();
        const std::size_t at = lineAt + inLine, size = field.text.size();
        std::string comma = field.text;
        const std::size_t point = comma.find('.');
        comma[point == std::string::npos ? comma.size() / 2 : point] = ',';
        spoilt.push_back({"decimal comma in " + field.text, replaced(at, size, comma), line, text});
        const std::string blank = sound.layout == Layout::FixedColumns ? std::string(size, ' ') : "";
        if (!field.mayBeEmpty)
            spoilt.push_back({"empty " + field.text, replaced(at, size, blank), line, text});
        // A fixed column the file ends inside is told where the line goes on
        // after it; the line's last value, its trailing blanks trimmed, may be short.
        const bool textAfter = sound.line.find_first_not_of(' ', inLine + size) != std::string::npos;
        if (sound.layout == Layout::FixedColumns && textAfter)
            spoilt.push_back(
                {"cut in " + field.text, text.substr(0, at + (size + 1) / 2), line, upToLineEnd});
        else if (sound.layout == Layout::GsiWords)
            spoilt.push_back({"cut in " + field.text, replaced(at + size - 3, 3, ""), line, text});
    }
    from = 0;
    for (const std::string& word : sound.words) {
        const std::size_t inLine = sound.line.find(word, from);
        if (inLine == std::string::npos) continue;
        from = inLine + word.size();
        for (const char* by : {"NaN", "inf", "1e308"})
            spoilt.push_back(
                {"word " + word + " written " + by, replaced(lineAt + inLine, word.size(), by), line, text});
    }
    return spoilt;
}

} // namespace vn::test
