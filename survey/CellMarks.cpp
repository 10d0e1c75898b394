#include "CellMarks.h"

namespace survey {

namespace {

constexpr char kEntryEnd = ';';
constexpr char kFieldEnd = ',';

// The entry's fields, none when it has fewer than `fields`.
std::vector<std::string_view> FieldsOf(std::string_view entry, std::size_t fields) {
    std::vector<std::string_view> found;
    for (std::size_t i = 0; i < fields; ++i) {
        const bool last = i + 1 == fields;
        const std::size_t end = last ? entry.size() : entry.find(kFieldEnd);
        if (end == std::string_view::npos) return {};
        found.push_back(entry.substr(0, end));
        entry = last ? std::string_view() : entry.substr(end + 1);
    }
    return found;
}

} // namespace

std::vector<std::vector<std::string_view>> MarkEntries(std::string_view text, std::size_t fields) {
    std::vector<std::vector<std::string_view>> entries;
    while (!text.empty()) {
        const std::size_t end = text.find(kEntryEnd);
        if (std::vector<std::string_view> entry = FieldsOf(text.substr(0, end), fields); !entry.empty())
            entries.push_back(std::move(entry));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return entries;
}

void AppendMarkEntry(std::string& text, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) text += kFieldEnd;
        text += field;
        first = false;
    }
    text += kEntryEnd;
}

} // namespace survey
