#pragma once
// The command-line box's memory of the commands run: one text, newest first, each
// command kept as "," + command + "," (so the newest is comma field 1), never
// trimmed; completion of what the user types from it; and the main window's seven
// last-command menu items kept in step, newest first, no command twice.
#include <optional>
#include <string>

class RecentCommandsMenu;

class CommandLineHistory {
public:
    struct Completion {
        std::string text;
        int selectionStart;  // the caret goes to the end of the selection
        int selectionLength; // 0: nothing selected
    };

    const std::string& Text() const { return history_; }
    // Puts a command at the head of the history (once) and of the menu, when one is given.
    void Update(const std::string& command, RecentCommandsMenu* menu);
    // Takes a command out of the history and the menu (a line that ran nothing is
    // not offered again).
    void Forget(const std::string& command, RecentCommandsMenu* menu);
    // What typed text completes to: a single blank recalls the newest command; other
    // text takes the newest command that begins with it (case-sensitive), the part
    // beyond what was typed selected. Nothing for empty text, text with a comma, or
    // when the history has no match.
    std::optional<Completion> Complete(const std::string& typed) const;

private:
    std::string history_;
};

// Shifts the last-command items so that item 0 shows the command and none shows it twice.
void ShiftLastCommandMenu(RecentCommandsMenu& menu, const std::string& command);
// Removes the command from the last-command items, the items after it moving up.
void DropFromLastCommandMenu(RecentCommandsMenu& menu, const std::string& command);
