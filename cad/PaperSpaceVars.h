#pragma once
// The "User Variables" window's logic: one entry per user variable that a
// layout's template texts use (from UpdateUserVars' "~name|value" list), the
// "Update ALL Layouts" choice, and OK, which stores each value in the
// settings section "USERVARS" and fills the layouts again.
#include <functional>
#include <string>
#include <vector>

namespace cad {

class frmPaperSpaceVars {
public:
    struct Entry {
        std::string name, value;
        std::string Label() const; // the name with "_" shown as blanks
    };
    std::vector<Entry> entries;
    bool updateAllLayouts = false;

    // The entries of an UpdateUserVars result, each name once, in order.
    void Form_Load(const std::string& userVarsResult);
    // Writes every value (name, value), then refills the active layout or all.
    void btnGo_Click(const std::function<void(const std::string&, const std::string&)>& write,
                     const std::function<void(bool all)>& refill) const;
    // Twips: label i's top, and the window's height for n entries.
    static int LabelTop(int i, int labelHeight) { return i * (labelHeight + 50); }
};

} // namespace cad
