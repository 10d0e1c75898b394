#pragma once
// The multi-line text block: a block of one text per line, each 1.2 below the
// one before (height 1, baseline justified), framed by a closed polyline one
// unit clear of the texts: (-1, 1), (-1, -1.2 n - 1), (w + 1, -1.2 n - 1),
// (w + 1, 1), n lines and w the largest right-hand x of the texts as a whole
// number. Three lines give a frame bottom of -4.6.
#include "platform/cadengine/Document.h"

#include <string>
#include <vector>

namespace cad {

constexpr const char* kFixedTextStyle = "Fixed";

// "TEXTBLK" followed by the hundredths of a second since midnight.
std::string TextBlockName();
// The lines of a text with CR LF line breaks.
std::vector<std::string> TextBlockLines(const std::string& text);
// Makes the block of the lines in the document (base point 0, 0); the texts
// take the style "Fixed" when the document has it. Returns the block.
cadengine::Block& MakeTextBlock(cadengine::Document& doc, const std::string& name,
                                const std::vector<std::string>& lines);

} // namespace cad
