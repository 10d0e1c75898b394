#pragma once
// The user's own selection as the walks follow it, by shot (the raw rows of
// the points, which a rename or a redraw leaves): what a selection command
// chose (a find, a window, a grid's row clicked), given back by an undo as it
// was before the undone command, whatever came between, and by a redo as it
// was when the undo took the command back (the redo gives back what the undo
// took), unless the user chose another while the redo waited. Any other
// command may take points out of it (an erase does) but never add one. The program's selection after each
// step is held to it: a point selected that the user did not choose is named, and after an undo or a redo the
// program's selection is the user's exactly. The exports are held to it by the project check
// (CheckScope::selection).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CommandUndo;

namespace vn::walks {

class UsersSelection {
public:
    // The selection of the project as opened: the user's, saved with it.
    explicit UsersSelection(std::set<int> opened) : selection_(std::move(opened)) {}

    // Before a step: the undo list as it stands.
    void Before(const CommandUndo& undo);
    // After the step (ran: the program did not refuse it; selects: it is a
    // selection command), with the program's selection then: the problems.
    std::vector<std::string> After(const std::string& line, bool ran, bool selects,
                                   const std::set<int>& programs, const CommandUndo& undo);
    const std::set<int>& Selection() const { return selection_; }

private:
    std::set<int> selection_, before_;
    std::set<std::int32_t> entries_;                   // the visible entries before the step
    std::int32_t newest_ = 0, waiting_ = 0;            // what an undo takes back, what a redo gives back
    std::map<std::int32_t, std::set<int>> beforeStep_; // by entry: the selection before its step
    std::map<std::int32_t, std::set<int>> undoneFrom_; // by entry: the selection its undo found
    bool chosenWhileWaiting_ = false;
};

} // namespace vn::walks
