/*
 * Keeps the keywords in a hash map whose entries are either reserved or registered with a handler.
 * Both ways of registering pass through CheckFree, which tests the spelling and then refuses a
 * keyword whose entry is not merely reserved. CheckArgumentFirst wraps a handler that is already
 * there, so it has to come after that keyword's Register.
 */
#include "CommandKeywordTable.h"

#include "CommandTable.h"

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

void CommandKeywordTable::Register(std::initializer_list<std::string_view> keywords, CommandHandler run) {
    // All aliases are checked before the first is stored, so a refused one leaves the table
    // unchanged.
    for (std::string_view keyword : keywords) CheckFree(keyword);
    for (std::string_view keyword : keywords)
        entries_.insert_or_assign(std::string(keyword),
                                  CommandEntry{std::string(keyword), UndoClassOf(keyword), run});
}

void CommandKeywordTable::RegisterUnlisted(std::string_view keyword, UndoClass undo, CommandHandler run) {
    if (FindCommandRow(keyword))
        throw std::invalid_argument("command keyword \"" + std::string(keyword) +
                                    "\" has a row of the command table: its undo class is the row's");
    CheckFree(keyword);
    entries_.insert_or_assign(std::string(keyword), CommandEntry{std::string(keyword), undo, std::move(run)});
}

void CommandKeywordTable::Reserve(std::string_view keyword) {
    CheckKeyword(keyword);
    // emplace leaves an existing entry alone, so reserving a keyword after its registration does
    // not lose the handler.
    entries_.emplace(std::string(keyword),
                     CommandEntry{std::string(keyword), UndoClassOf(keyword), nullptr, true});
}

void CommandKeywordTable::CheckFree(std::string_view keyword) const {
    CheckKeyword(keyword);
    auto it = entries_.find(std::string(keyword));
    if (it != entries_.end() && !it->second.reserved)
        throw std::invalid_argument("command keyword \"" + std::string(keyword) + "\" is registered twice");
}

void CommandKeywordTable::CheckArgumentFirst(std::string_view keyword, CommandHandler check) {
    auto it = entries_.find(std::string(keyword));
    if (it == entries_.end() || !it->second.run) return;
    // The old handler is moved into the closure before the assignment, so the wrapper calls it and
    // not itself. Checks stack with the latest outermost: adding A, then B, runs B, A, handler.
    it->second.run = [check = std::move(check),
                      run = std::move(it->second.run)](const std::string& argument) {
        check(argument);
        run(argument);
    };
}

const CommandEntry* CommandKeywordTable::Find(std::string_view keyword) const {
    auto it = entries_.find(std::string(keyword));
    // The pointer survives later insertions, because unordered_map does not move its elements on a
    // rehash.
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
