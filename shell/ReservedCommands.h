#pragma once
// The program's whole command vocabulary: every keyword a tool, menu or script
// may run (core/CommandTable.h holds each one's undo class). Keywords whose subsystem has not
// registered a handler are reserved: the dispatcher knows them (they are not
// "not recognized") and says that the command is not available yet.
#include "core/CommandKeywordTable.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vn::shell {

using vn::CommandEntry;
using vn::CommandHandler;
using vn::CommandKeywordTable;
using vn::UndoClass;

std::vector<std::string> CommandKeywords();
// Reserves every keyword of the vocabulary that nobody has registered yet.
void ReserveCommandKeywords(CommandKeywordTable& table);
// Every registered keyword whose row takes no word refuses a word typed after
// it, naming the word, before its command runs or changes anything.
void RefuseWordsWhereNoneIsTaken(CommandKeywordTable& table);
// The reserved keywords of a table (no handler yet), sorted.
std::vector<std::string> UnbuiltKeywords(const CommandKeywordTable& table);
// The commands that, given nothing, only change what the screen shows
// (zooms, pans, redraws, panes and toolbars shown or hidden), as the command
// table says: a look around changes nothing of the project, so the dispatcher
// counts none of them as a change (closing asks nothing, no autosave falls due).
std::vector<std::string> ViewKeywords();
// The exports: they write files of the project's data outside it (the
// setting-out order window, opened and cancelled or used, among them) and
// change nothing of it, so none of them counts as a change either.
std::span<const std::string_view> ExportOnlyKeywords();
// Whether a command line counts as a change of the project: not a view (by
// its row, with the words typed), not an export, and not a script ("rs"),
// whose lines count for themselves.
bool CountsAsAChange(std::string_view keyword, std::string_view argument);

} // namespace vn::shell
