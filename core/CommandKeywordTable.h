#pragma once
// The command keywords of the program. Every subsystem registers its own
// keywords here when the main window starts (a keyword not registered is "not
// recognized" by the dispatcher). A keyword is lower case and has no blank; the
// dispatcher looks it up exactly. Each keyword carries the undo class of its
// command, taken from its row of the command table (CommandTable.h), the one
// place it is set: whether the command is listed for undo, changes no data, or
// empties the undo list.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VnError.h"

namespace vn {

// A command refused for the user's input throws vn::CommandRefused (VnError.h).

enum class UndoClass {
    Undoable, // gets an undo group and an entry in the undo list
    NoUndo,   // changes no data: an undo group and no entry
    Reset,    // replaces the project or the model: clears the undo history
    Ignored,  // the undo framework does nothing for it ("exit", "undo", "redo")
};

// A command's handler receives the argument: the text after the keyword's
// first blank, trimmed ("" when there is none).
using CommandHandler = std::function<void(const std::string& argument)>;

struct CommandEntry {
    std::string keyword;
    UndoClass undo = UndoClass::Undoable;
    CommandHandler run;
    bool reserved = false; // known, but its subsystem has not registered a handler yet
};

class CommandKeywordTable {
public:
    // Registers one handler under one or more aliases, each with its row's undo
    // class (undoable for a keyword without a row). Throws std::invalid_argument
    // for a keyword that is empty, not lower case, holds a blank or is taken (a
    // reserved keyword is not taken).
    void Register(std::initializer_list<std::string_view> keywords, CommandHandler run);
    void Register(std::string_view keyword, CommandHandler run) { Register({keyword}, std::move(run)); }
    // A keyword whose handler comes later: known to the dispatcher, which says
    // the command is not available yet. Register replaces it.
    void Reserve(std::string_view keyword);
    // Puts `check` before the keyword's handler: it is given the argument
    // first, and one that throws (a refusal) keeps the handler from running.
    // Nothing for a keyword without a handler.
    void CheckArgumentFirst(std::string_view keyword, CommandHandler check);
    // Null for a keyword nobody registered or reserved.
    const CommandEntry* Find(std::string_view keyword) const;
    bool Contains(std::string_view keyword) const { return Find(keyword) != nullptr; }
    // Every keyword, sorted.
    std::vector<std::string> Keywords() const;

private:
    // A keyword of no row of the command table (a test's own) under the class
    // given; one with a row is refused (std::invalid_argument): its class is
    // the row's. Tests reach it through testsupport/UnlistedCommands.h.
    friend struct CommandKeywordTableSeam;
    void RegisterUnlisted(std::string_view keyword, UndoClass undo, CommandHandler run);
    // Throws for a keyword not well formed or registered already.
    void CheckFree(std::string_view keyword) const;
    std::unordered_map<std::string, CommandEntry> entries_;
};

} // namespace vn
