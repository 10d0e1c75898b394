#include "ReservedCommands.h"

#include "core/CommandTable.h"
#include "core/CommandWords.h"

#include <algorithm>
#include <array>

namespace vn::shell {

std::vector<std::string> CommandKeywords() {
    std::vector<std::string> keywords;
    for (const vn::CommandRow& row : vn::CommandRows())
        if (row.kind == vn::CommandKind::Tool) keywords.emplace_back(row.keyword);
    return keywords;
}

void ReserveCommandKeywords(CommandKeywordTable& table) {
    for (const vn::CommandRow& row : vn::CommandRows())
        if (!table.Contains(row.keyword)) table.Reserve(row.keyword);
}

void RefuseWordsWhereNoneIsTaken(CommandKeywordTable& table) {
    for (const vn::CommandRow& row : vn::CommandRows())
        if (vn::TakesNoWord(row))
            table.CheckArgumentFirst(row.keyword, [keyword = row.keyword](const std::string& argument) {
                vn::RefuseAnyWord(keyword, argument);
            });
}

std::vector<std::string> UnbuiltKeywords(const CommandKeywordTable& table) {
    std::vector<std::string> unbuilt;
    for (const std::string& keyword : table.Keywords())
        if (table.Find(keyword)->reserved) unbuilt.push_back(keyword);
    return unbuilt;
}

namespace {
constexpr auto kExportOnly = std::to_array<std::string_view>(
    {"export", "exportxyz", "exportraw", "exportgenio", "exportdgn", "exportjpg"});
} // namespace

std::span<const std::string_view> ExportOnlyKeywords() {
    return kExportOnly;
}

bool CountsAsAChange(std::string_view keyword, std::string_view argument) {
    // A script's lines count for themselves: a script of zooms is none.
    if (keyword == "rs") return false;
    if (const vn::CommandRow* row = vn::FindCommandRow(keyword);
        row && vn::OnlyChangesTheView(*row, argument))
        return false;
    return std::find(kExportOnly.begin(), kExportOnly.end(), keyword) == kExportOnly.end();
}

std::vector<std::string> ViewKeywords() {
    std::vector<std::string> views;
    for (const vn::CommandRow& row : vn::CommandRows())
        if (vn::OnlyChangesTheView(row, "")) views.emplace_back(row.keyword);
    return views;
}

} // namespace vn::shell
