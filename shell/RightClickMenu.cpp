#include "RightClickMenu.h"

#include "core/VbNumber.h"

#include <algorithm>
#include <cctype>

namespace vn::shell {

std::string PlainCaption(const std::string& caption) {
    std::string plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&')
            plain += '&', ++i;
        else if (caption[i] != '&')
            plain += caption[i];
    }
    return plain;
}

// The menu's own entries are searched before its sub-menus, so that an entry
// of the menu wins over one of the same caption in a sub-menu ("&Keep").
const MenuEntry* FindShownEntry(const std::vector<MenuEntry>& menu, const std::string& caption) {
    const std::string wanted = vb::LCase(caption);
    for (const MenuEntry& entry : menu)
        if (entry.shown && entry.children.empty() &&
            (vb::LCase(PlainCaption(entry.caption)) == wanted ||
             (!entry.name.empty() && vb::LCase(entry.name) == wanted)))
            return &entry;
    for (const MenuEntry& entry : menu)
        if (entry.shown)
            if (const MenuEntry* inner = FindShownEntry(entry.children, caption)) return inner;
    return nullptr;
}

} // namespace vn::shell
