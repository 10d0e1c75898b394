/*
 * Turns coded drawing text into plain text in one left-to-right scan per function, and writes
 * plain text back in multi-line form. The multi-line resolver strips its backslash codes and
 * braces first, then hands the result to the percent resolver. Nothing is rejected: unknown or
 * cut-off codes fall through as ordinary characters.
 */
#include "DxfTextCodes.h"

#include <cctype>

namespace cadengine {

std::string ResolvePercentCodes(std::string_view text) {
    if (text.find("%%") == std::string_view::npos) return std::string(text);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%%" with nothing after it is kept as text, which also keeps text[i + 2] in range.
        if (text.compare(i, 2, "%%") != 0 || i + 2 >= text.size()) {
            out += text[i];
            continue;
        }
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
        size_t used = 3;
        if (c == 'd') {
            // Single Windows-1252 bytes, not UTF-8 sequences.
            out += '\xB0';
        } else if (c == 'p') {
            out += '\xB1';
        } else if (c == 'c') {
            out += '\xD8';
        } else if (c == '%') {
            out += '%';
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            unsigned code = 0;
            // Counts the two percent signs, then up to three digits: "%%0659" reads 065, gives "A"
            // and leaves the 9 as text. Zero or a value above 255 becomes "?".
            used = 2;
            while (used < 5 && i + used < text.size() &&
                   std::isdigit(static_cast<unsigned char>(text[i + used])))
                code = code * 10 + static_cast<unsigned>(text[i + used++] - '0');
            out += code > 0 && code < 256 ? static_cast<char>(code) : '?';
        } else if (c != 'u' && c != 'o') {
            // Only the first percent sign is consumed, so the scan resumes at the second.
            used = 1; // not a code: kept as written
            out += text[i];
        }
        i += used - 1;
    }
    return out;
}

std::string MTextPlainText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '}') continue;
        // A lone backslash at the end is kept.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char code = text[++i];
        const size_t end = text.find(';', i);
        switch (code) {
        case 'P':
            out += '\n';
            break;
        case '~':
            out += ' ';
            break;
        case '\\':
        case '{':
        case '}':
            out += code;
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break;
        case 'S': {
            // Without a closing ";" the stack runs to the end of the text; "\S1#2;" gives "1/2".
            std::string stacked(text.substr(i + 1, end == std::string_view::npos ? text.npos : end - i - 1));
            for (char& s : stacked)
                if (s == '^' || s == '#') s = '/';
            out += stacked;
            i = end == std::string_view::npos ? text.size() : end;
            break;
        }
        case 'f':
        case 'F':
        case 'H':
        case 'W':
        case 'Q':
        case 'T':
        case 'A':
        case 'C':
        case 'c':
        case 'p':
            i = end == std::string_view::npos ? text.size() : end;
            break;
        default: // not a code: kept as written
            out += '\\';
            out += code;
        }
    }
    // Runs last, so a code split by a brace, as in "%%{d}", still resolves.
    return ResolvePercentCodes(out);
}

std::string MTextContents(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "\\P";
        else if (c == '\\' || c == '{' || c == '}')
            out += '\\', out += c;
        else if (c != '\r')
            out += c;
    }
    return out;
}

} // namespace cadengine
