#pragma once
// The HTML line writer of the computation pages: a tag alone gives "<tag>", a tag
// with a text gives the opening tag, the text (escaped) and the closing tag named by
// the tag's first word, a text alone is written as it is (it is markup already).
#include <string>

namespace vn::compute::modVarnelComps {

// Appends one line (CR LF) to the page; nothing when the path is empty.
void PrintHTMLFile(const std::string& path, const std::string& tag, const std::string& text);
// "<" tag " " attributes ">": a tag whose closing keeps only its first word.
std::string HTMLAddTag(const std::string& tag, const std::string& attributes);

} // namespace vn::compute::modVarnelComps
