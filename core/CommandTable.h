#pragma once
// The program's command vocabulary as data: one row a keyword, with the undo
// class of its command (and why) and the subsystem that registers its handler. The
// dispatcher's keyword table (CommandKeywordTable.h) is filled from the
// subsystems' registrations; the keywords of the rows nobody registered are
// reserved from here, and the rows of the subsystem "unbuilt" are exactly those
// (`VN51 --list-unbuilt`). Adding a command is a row here and a handler in its
// subsystem's Register...Commands, which takes the row's undo class.
#include "CommandKeywordTable.h"

#include <span>
#include <string>
#include <string_view>

namespace vn {

// Where a keyword's handler is registered: the source folder of its
// Register...Commands, or Unbuilt for a keyword nobody handles yet.
enum class CommandOwner { Shell, Survey, Compute, Cad, Drawing, Exchange, Tools, Unbuilt };

// A tool keyword has a tool in the toolbars (and may be typed or scripted); a
// typed one is run by name only: typed, from a script, or by the program's own
// windows (a pop-up menu's entry, a grid's cell editor, a pane's buttons).
enum class CommandKind { Tool, Typed };

// The words of a row that takes none: a word typed after the keyword is
// refused naming it (CommandWords.h RefuseAnyWord) before its command runs.
inline constexpr std::string_view kTakesNoWord = "-";
// The words of a row whose command reads the words typed after it itself (a
// file, a name, a sub-command) and refuses one it cannot use.
inline constexpr std::string_view kReadsItsWords = "*";

// How the undo list treats a command, and why: the one place a command's undo
// class is set. The registrations take it from here (CommandKeywordTable), the
// undo framework reads it around every command, the guide lists the commands
// that empty the list from it, and a test runs every row on the day's project
// against it.
struct UndoRule {
    UndoClass undo = UndoClass::Undoable;
    // Reset: why the command empties the undo list (the user is told so when
    // it empties a list that held something, in these words); NoUndo: why the
    // command changes no data; Ignored: whose the command is.
    std::string_view why = {};
    // An undoable or no-undo command that empties the list in one case: that
    // case and why, told and listed as for Reset.
    std::string_view emptiesWhen = {};
};

// An undoable command: an entry in the undo list, its undo gives back what it changed.
inline constexpr UndoRule kUndoable{};
// The command empties the undo list, for the reason given.
constexpr UndoRule EmptiesTheList(std::string_view why) {
    return {UndoClass::Reset, why};
}
// The command changes no data (an undo group and no entry), for the reason given.
constexpr UndoRule ChangesNoData(std::string_view why) {
    return {UndoClass::NoUndo, why};
}
// The undo list's own commands and "exit": the undo framework leaves them alone.
constexpr UndoRule UndoListsOwn(std::string_view why) {
    return {UndoClass::Ignored, why};
}
// An undoable command that empties the list in one case, named with its reason.
constexpr UndoRule UndoableUnless(std::string_view emptiesWhen) {
    return {UndoClass::Undoable, {}, emptiesWhen};
}

struct CommandRow {
    constexpr CommandRow(std::string_view keyword, UndoRule rule, CommandOwner owner,
                         std::string_view words = {}, CommandKind kind = CommandKind::Tool,
                         std::string_view succeedsWithNothing = {}, bool viewWithWords = false)
        : keyword(keyword), undo(rule.undo), undoWhy(rule.why), emptiesWhen(rule.emptiesWhen), owner(owner),
          words(words), kind(kind), succeedsWithNothing(succeedsWithNothing), viewWithWords(viewWithWords) {}

    std::string_view keyword;
    UndoClass undo;
    std::string_view undoWhy;     // UndoRule::why
    std::string_view emptiesWhen; // UndoRule::emptiesWhen
    CommandOwner owner;
    // What may follow the keyword: kTakesNoWord, kReadsItsWords, or the words
    // that take a number (CommandWords.h), "|" between them, "#" where the
    // number goes: "tol=#|closest=#" for "asbuilt tol=0.02", "#" for a number
    // typed straight after the keyword ("vol 12.5"), "tab #" for "roads tab
    // 1"; a command with such words reads its other words itself. Tests give
    // every number word a non-number and every keyword that takes no word a
    // word, and expect a refusal naming it; "" (a row nobody has classified
    // yet) fails a test.
    std::string_view words = {};
    CommandKind kind = CommandKind::Tool;
    // Why the command succeeds when given nothing (no pick, no answer, no
    // selection): a view, a toggle or a report the user asked for, or a step
    // over the whole project that needs nothing chosen. Empty: given nothing it
    // has nothing to do, so it fails saying what was missing and changes
    // nothing. A test runs every row so on the day's project.
    std::string_view succeedsWithNothing = {};
    // A view whatever words follow the keyword ("fz 500", "qz 2"): the command
    // changes what the screen shows and nothing of the project. A view given
    // nothing says so as the reason it succeeds (kAView).
    bool viewWithWords = false;
};

// Whether the command empties the undo list, always (Reset) or in one case.
constexpr bool MayEmptyTheUndoList(const CommandRow& row) {
    return row.undo == UndoClass::Reset || !row.emptiesWhen.empty();
}
// Why the command empties the undo list, in its row's words: the reason of a
// Reset row, the case of an UndoableUnless one; "" for a row that keeps the list.
constexpr std::string_view WhyItEmptiesTheUndoList(const CommandRow& row) {
    return row.undo == UndoClass::Reset ? row.undoWhy : row.emptiesWhen;
}
// The line the user is told when the command emptied an undo list that held
// something: "\"new\" emptied the undo list: <why>".
std::string EmptiedTheUndoListLine(const CommandRow& row);

// The start of the reason a view succeeds given nothing: "a view",
// "a view: a pane or toolbar shown or hidden".
inline constexpr std::string_view kAView = "a view";

// Whether the command, run with that argument, only changes what the screen
// shows (a zoom, a pan, a redraw, a pane or toolbar shown or hidden): no
// change of the project. Given words, a command whose reason is a view given
// nothing ("roads", "roads commit") is a view only when its row says so.
constexpr bool OnlyChangesTheView(const CommandRow& row, std::string_view argument) {
    return row.viewWithWords || (argument.empty() && row.succeedsWithNothing.starts_with(kAView));
}

// Whether a word typed after the row's keyword is refused before its command runs.
constexpr bool TakesNoWord(const CommandRow& row) {
    return row.words == kTakesNoWord;
}

// Every row: the tools' in the order of the vocabulary, then the typed ones.
std::span<const CommandRow> CommandRows();
// Null for a keyword without a row.
const CommandRow* FindCommandRow(std::string_view keyword);
// The undo class of a name: its row's; undoable for a name without a row (a
// caption under which an edit brackets itself, "Move Text").
UndoClass UndoClassOf(std::string_view name);
// "shell", "survey", ... "unbuilt".
std::string_view OwnerName(CommandOwner owner);

} // namespace vn
