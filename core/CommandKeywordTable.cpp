#include "CommandKeywordTable.h"

#include <algorithm>
#include <stdexcept>

namespace vn {

namespace {

void CheckKeyword(std::string_view keyword) {
    const bool wellFormed = !keyword.empty() && std::none_of(keyword.begin(), keyword.end(), [](char c) {
        return c == ' ' || (c >= 'A' && c <= 'Z');
    });
    if (!wellFormed)
        throw std::invalid_argument("command keyword \"" + std::string(keyword) + "\" is not lower case");
}

} // namespace

void CommandKeywordTable::Register(std::initializer_list<std::string_view> keywords, UndoClass undo,
                                   CommandHandler run) {
    for (std::string_view keyword : keywords) {
        CheckKeyword(keyword);
        auto it = entries_.find(std::string(keyword));
        if (it != entries_.end() && !it->second.reserved)
            throw std::invalid_argument("command keyword \"" + std::string(keyword) +
                                        "\" is registered twice");
    }
    for (std::string_view keyword : keywords)
        entries_.insert_or_assign(std::string(keyword), CommandEntry{std::string(keyword), undo, run});
}

void CommandKeywordTable::Reserve(std::string_view keyword, UndoClass undo) {
    CheckKeyword(keyword);
    entries_.emplace(std::string(keyword), CommandEntry{std::string(keyword), undo, nullptr, true});
}

void CommandKeywordTable::CheckArgumentFirst(std::string_view keyword, CommandHandler check) {
    auto it = entries_.find(std::string(keyword));
    if (it == entries_.end() || !it->second.run) return;
    it->second.run = [check = std::move(check),
                      run = std::move(it->second.run)](const std::string& argument) {
        check(argument);
        run(argument);
    };
}

const CommandEntry* CommandKeywordTable::Find(std::string_view keyword) const {
    auto it = entries_.find(std::string(keyword));
    return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandKeywordTable::Keywords() const {
    std::vector<std::string> keywords;
    keywords.reserve(entries_.size());
    for (const auto& entry : entries_) keywords.push_back(entry.first);
    std::sort(keywords.begin(), keywords.end());
    return keywords;
}

} // namespace vn
