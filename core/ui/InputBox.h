#pragma once
// The program's text input box: the general prompt dialog's first frame, whose
// ruler button lets the user measure a distance in the drawing instead of typing.
#include <string>

namespace VN5 {

// Asks for a text (error 1425). After the ruler the dialog opens again with the
// measured plan distance ("0.000") as its default, which the caller's variable
// receives too; an abandoned pick keeps the default. Cancel gives empty text.
std::string myInputBox(const std::string& prompt, std::string& defaultText, bool rulerShown);

} // namespace VN5
