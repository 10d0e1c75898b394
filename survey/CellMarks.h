#pragma once
// The marks the survey keeps in a raw cell's data: the string edits in the
// point-id cell (StringEditMarks.h) and the tree edits in the code cell
// (TreeEditMarks.h). One form for both: entries each ended by ";", an entry a
// fixed number of fields between ",", its last field taking the rest of the
// entry. An entry with fewer fields is text of another kind, passed over.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace survey {

// The entries of the text, each as its `fields` fields (views into the text).
std::vector<std::vector<std::string_view>> MarkEntries(std::string_view text, std::size_t fields);
// One entry of these fields appended to the text.
void AppendMarkEntry(std::string& text, std::initializer_list<std::string_view> fields);

} // namespace survey
