#pragma once
// The control codes inside DXF texts, resolved to the plain text the engine
// draws, and the multi-line text's own codes written back.
#include <string>
#include <string_view>

namespace cadengine {

// A single-line text's codes: %%d degree, %%p plus-minus, %%c diameter, %%%
// a percent sign, %%nnn the character of that code; the underline and
// overline switches (%%u, %%o) are dropped.
std::string ResolvePercentCodes(std::string_view text);

// A multi-line text's formatting: \P a line break, \~ a space, \\ \{ \} the
// characters, { } groups and the switches (\L \l \O \o \K \k) dropped, the
// settings (\f \F \H \W \Q \T \A \C \c \p, to their ";") dropped, a stacked
// fraction \Sa/b; (or a^b, a#b) as "a/b"; then the %% codes.
std::string MTextPlainText(std::string_view text);

// A plain text with line breaks ('\n') as a multi-line text's contents.
std::string MTextContents(std::string_view text);

} // namespace cadengine
