#include "Cp1252Text.h"

#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace cp1252 {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the bytes Windows-1252 leaves undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void Count(std::size_t* unmapped) {
    if (unmapped) ++*unmapped;
}

// The iconv name of a code page as drawing files and settings spell it.
std::string IconvName(std::string_view codePage) {
    std::string upper;
    for (char c : codePage) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.rfind("ANSI_", 0) == 0) return "CP" + upper.substr(5);
    if (upper.rfind("DOS", 0) == 0 && upper.size() > 3 && std::isdigit(static_cast<unsigned char>(upper[3])))
        return "CP" + upper.substr(3);
    return upper;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence of two to four bytes at i, 0
// when there is none: no overlong form, no surrogate, nothing past U+10FFFF,
// and no C1 control (U+0080..U+009F, which no name holds).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0xA0, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

} // namespace

char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kHigh[byte - 0x80] != 0) return kHigh[byte - 0x80];
    return byte;
}

char ByteOf(char32_t code, std::size_t* unmapped) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == code || (kHigh[i] == 0 && code == static_cast<char32_t>(0x80 + i)))
            return static_cast<char>(0x80 + i);
    Count(unmapped);
    return '?';
}

std::string FromUtf8(std::string_view utf8, std::size_t* unmapped) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        bool valid = length > 0 && i + length <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            Count(unmapped);
            out += '?';
            ++i;
            continue;
        }
        out += ByteOf(code, unmapped);
        i += length;
    }
    return out;
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string ShownAsUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = Utf8SequenceAt(text, i); length > 0) {
            out.append(text, i, length);
            i += length;
        } else {
            AppendUtf8(out, CodePointOf(static_cast<unsigned char>(text[i++])));
        }
    }
    return out;
}

bool FromCodePage(std::string_view codePage, std::string_view text, std::string& out, std::size_t* unmapped) {
    const std::string name = IconvName(codePage);
    if (name == "CP1252" || name.empty()) {
        out.assign(text);
        return true;
    }
    if (name == "UTF-8" || name == "UTF8") {
        out = FromUtf8(text, unmapped);
        return true;
    }
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out.assign(text);
        return false;
    }
    out.clear();
    std::vector<char> wide(4 * (text.size() + 1));
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* to = wide.data();
        std::size_t toLeft = wide.size();
        const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
        for (const char* p = wide.data(); p + 4 <= to; p += 4) {
            char32_t code = 0;
            for (int k = 3; k >= 0; --k) code = (code << 8) | static_cast<unsigned char>(p[k]);
            out += ByteOf(code, unmapped);
        }
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) { // a byte the code page lacks
            Count(unmapped);
            out += '?';
            ++in, --inLeft;
        }
    }
    iconv_close(cd);
    return true;
}

} // namespace cp1252
