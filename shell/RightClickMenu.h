#pragma once
// The drawing's right-click menu as data: entries with their captions ("&"
// marking the access key), whether each shows at this click, and what it runs.
// CAD_Rclick builds it anew at every right click from the click mode and the
// selection; the window pops it up, a script runs an entry by its caption.
#include <functional>
#include <string>
#include <vector>

namespace vn::shell {

struct MenuEntry {
    std::string caption;
    bool shown = true;
    std::function<void()> run;
    std::vector<MenuEntry> children; // a sub-menu when not empty
    bool checked = false;
    std::string name; // a script's name for an entry whose caption changes
};

// The caption without its "&" marks ("&&" stays one "&").
std::string PlainCaption(const std::string& caption);

// The shown entry whose plain caption (or name) equals the text (letter case
// aside), searched in the menu first and then through its sub-menus; null
// when none.
const MenuEntry* FindShownEntry(const std::vector<MenuEntry>& menu, const std::string& caption);

} // namespace vn::shell
