#pragma once
// The program's command vocabulary as data: one row a keyword, with the undo
// class of its command and the subsystem that registers its handler. The
// dispatcher's keyword table (CommandKeywordTable.h) is filled from the
// subsystems' registrations; the keywords of the rows nobody registered are
// reserved from here, and the rows of the subsystem "unbuilt" are exactly those
// (`VN51 --list-unbuilt`). Adding a command is a row here and a handler in its
// subsystem's Register...Commands.
#include "CommandKeywordTable.h"

#include <span>
#include <string_view>

namespace vn {

// Where a keyword's handler is registered: the source folder of its
// Register...Commands, or Unbuilt for a keyword nobody handles yet.
enum class CommandOwner { Shell, Survey, Compute, Cad, Drawing, Exchange, Tools, Unbuilt };

// A tool keyword has a tool in the toolbars (and may be typed or scripted); a
// typed one is run by name only: typed, from a script, or by the program's own
// windows (a pop-up menu's entry, a grid's cell editor, a pane's buttons).
enum class CommandKind { Tool, Typed };

struct CommandRow {
    std::string_view keyword;
    UndoClass undo;
    CommandOwner owner;
    CommandKind kind = CommandKind::Tool;
    // The words that take a number (CommandWords.h), "|" between them, "#"
    // where the number goes: "tol=#|closest=#" for "asbuilt tol=0.02", "#"
    // for a number typed straight after the keyword ("vol 12.5"), "tab #" for
    // "roads tab 1". A test gives each a non-number and expects a refusal
    // naming it; "" for a keyword that takes none.
    std::string_view numbers = {};
};

// Every row: the tools' in the order of the vocabulary, then the typed ones.
std::span<const CommandRow> CommandRows();
// Null for a keyword without a row.
const CommandRow* FindCommandRow(std::string_view keyword);
// "shell", "survey", ... "unbuilt".
std::string_view OwnerName(CommandOwner owner);

} // namespace vn
