/*
 * Follows the selection the user should have and compares the program's with it. Before must run
 * ahead of each step and After behind it, because After relies on the entries and ids that Before
 * saved. Two maps keyed by undo entry carry selections across steps: a step that adds a visible
 * entry files the selection it started from, which an undo restores, and the undo files the one it
 * replaced, for a redo.
 */
#include "UsersSelection.h"

#include "shell/undo/CommandUndo.h"

#include <algorithm>
#include <iterator>

namespace vn::walks {

namespace {

std::set<std::int32_t> Visible(const CommandUndo& undo) {
    std::set<std::int32_t> ids;
    for (const UndoEntry& entry : undo.Entries())
        if (entry.visible) ids.insert(entry.id);
    return ids;
}

std::string Named(const std::set<int>& rows) {
    std::string text;
    std::size_t shown = 0;
    for (int row : rows) {
        // Nine rows or more print the first eight and an ellipsis.
        if (++shown > 8) return text + ", ...";
        text += (text.empty() ? "raw rows " : ", ") + std::to_string(row);
    }
    return text.empty() ? "none" : text;
}

} // namespace

void UsersSelection::Before(const CommandUndo& undo) {
    // Copied now because After changes selection_ before it files this under the step's new
    // entries.
    before_ = selection_;
    entries_ = Visible(undo);
    newest_ = undo.NewestUndoableId();
    // The front entry is read only while a redo is enabled; 0 stands for no redo waiting.
    waiting_ = undo.RedoToolEnabled() ? undo.Entries().front().id : 0;
}

std::vector<std::string> UsersSelection::After(const std::string& line, bool ran, bool selects,
                                               const std::set<int>& programs, const CommandUndo& undo) {
    std::vector<std::string> problems;
    if (!ran) return problems; // a refused step is held to the selection it found elsewhere
    const std::string keyword = line.substr(0, line.find(' '));
    bool held = false;
    if (keyword == "undo") {
        // Must be filed before selection_ is overwritten, or the redo would give back the wrong
        // selection.
        undoneFrom_[newest_] = selection_;
        if (const auto step = beforeStep_.find(newest_); step != beforeStep_.end()) selection_ = step->second;
        chosenWhileWaiting_ = false;
        held = true;
    } else if (keyword == "redo") {
        if (const auto undone = undoneFrom_.find(waiting_);
            undone != undoneFrom_.end() && !chosenWhileWaiting_)
            selection_ = undone->second;
        held = true;
    } else if (selects) {
        selection_ = programs;
        // Once set, this holds through later steps until an undo clears it, so a redo leaves the
        // newer choice alone.
        chosenWhileWaiting_ = chosenWhileWaiting_ || waiting_ != 0;
    } else if (keyword == "open" || keyword == "new") {
        selection_ = programs; // the selection saved with the project opened
    } else {
        // With the user's rows 3, 5, 8 and the program's 5, 8, 9, row 9 is reported and 5, 8
        // become the selection; row 3 is dropped without complaint.
        std::set<int> added, kept;
        std::set_difference(programs.begin(), programs.end(), selection_.begin(), selection_.end(),
                            std::inserter(added, added.end()));
        std::set_intersection(programs.begin(), programs.end(), selection_.begin(), selection_.end(),
                              std::inserter(kept, kept.end()));
        if (!added.empty())
            problems.push_back("selection: \"" + line + "\" left " + std::to_string(added.size()) +
                               " points selected that the user did not choose (" + Named(added) + ")");
        selection_ = std::move(kept);
    }
    if (held && programs != selection_)
        problems.push_back("selection: after \"" + line + "\" the program selects " + Named(programs) +
                           ", where the user's selection is " + Named(selection_));
    // An entry hidden before the step and visible after it counts as new, and its filed selection
    // is replaced.
    for (std::int32_t id : Visible(undo))
        if (!entries_.count(id)) beforeStep_[id] = before_;
    return problems;
}

} // namespace vn::walks
