#pragma once
// Windows-1252, the program's 8-bit text, against Unicode. Outside text (UTF-8
// files, other code pages) is converted at the edge, where it is read; a
// character Windows-1252 cannot hold becomes "?" and is counted, so a reader can
// report how many were lost.
#include <cstddef>
#include <string>
#include <string_view>

namespace cp1252 {

// The Unicode code point of a byte; the five bytes Windows-1252 leaves undefined
// stand for the C1 control of the same value.
char32_t CodePointOf(unsigned char byte);
// The byte of a code point, or '?' when Windows-1252 has none.
char ByteOf(char32_t code, std::size_t* unmapped = nullptr);

// UTF-8 text as Windows-1252; malformed sequences count as unmapped characters.
std::string FromUtf8(std::string_view utf8, std::size_t* unmapped = nullptr);
std::string ToUtf8(std::string_view text);

// Program text as UTF-8 for the user's eyes (a terminal, a window). A file's
// name is kept as the file system holds it, in UTF-8, inside program text
// ("Saved /jobs/Vermessung S\xC3\xBCd/Site.VN5"): a well-formed UTF-8 sequence
// of a printable character beyond ASCII stays as it is; every other byte is
// Windows-1252 and is converted as ToUtf8 does.
std::string ShownAsUtf8(std::string_view text);

// Text in a named code page ("ANSI_1250", "CP1251", "UTF-8", "ISO-8859-1" ...) as
// Windows-1252. False when the code page is not known here (the text is then
// kept as it is).
bool FromCodePage(std::string_view codePage, std::string_view text, std::string& out,
                  std::size_t* unmapped = nullptr);

} // namespace cp1252
