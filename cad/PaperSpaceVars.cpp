#include "PaperSpaceVars.h"

#include <algorithm>

namespace cad {

std::string frmPaperSpaceVars::Entry::Label() const {
    std::string label = name;
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

void frmPaperSpaceVars::Form_Load(const std::string& userVarsResult) {
    entries.clear();
    size_t at = userVarsResult.find('~');
    while (at != std::string::npos) {
        const size_t next = userVarsResult.find('~', at + 1);
        const std::string item =
            userVarsResult.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        const size_t bar = item.find('|');
        Entry entry{item.substr(0, bar), bar == std::string::npos ? "" : item.substr(bar + 1)};
        if (!entry.name.empty() && std::none_of(entries.begin(), entries.end(),
                                                [&](const Entry& e) { return e.name == entry.name; }))
            entries.push_back(entry);
        at = next;
    }
}

void frmPaperSpaceVars::btnGo_Click(const std::function<void(const std::string&, const std::string&)>& write,
                                    const std::function<void(bool all)>& refill) const {
    for (const Entry& e : entries) write(e.name, e.value);
    refill(updateAllLayouts);
}

} // namespace cad
