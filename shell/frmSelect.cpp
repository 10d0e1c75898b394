/*
 * Builds up a selection from repeated picks, using two named selection sets in the drawing: one
 * holds the running result, the other the latest pick. Operate alternates FillWorkingSet and Apply
 * until the picking ends, and Apply merges the pick into the result, redraws and refreshes the
 * handle list. The result set stays in the drawing after this object is gone; the working set does
 * not.
 */
#include "frmSelect.h"

#include <vector>

namespace {
constexpr const char* kMainSet = "Click";
constexpr const char* kWorkingSet = "SelectClick";
} // namespace

frmSelect::frmSelect(cadengine::Document& drawing) : drawing_(drawing) {
    drawing_.SelectionSets().Add(kMainSet);
    drawing_.SelectionSets().Add(kWorkingSet);
    ListResults();
}

frmSelect::~frmSelect() {
    if (cadengine::SelectionSet* working = drawing_.SelectionSets().Find(kWorkingSet)) working->Clear();
    drawing_.SelectionSets().Remove(kWorkingSet);
}

// One pick's entities in the working set; false when the picking ended.
bool frmSelect::FillWorkingSet() {
    cadengine::SelectionSet& working = drawing_.SelectionSets().Add(kWorkingSet);
    // Each pick starts empty, so that Apply handles only the newest entities.
    working.Clear();
    if (cmbMethod == "Window" || cmbMethod == "Crossing") {
        cadengine::Point3 a, b;
        if (!pickBox || !pickBox(a, b)) return false;
        working.Select(cmbMethod == "Window" ? "W" : "C", a, b);
        return true;
    }
    std::string handle;
    // An empty handle ends the picking, while a handle that finds no entity returns true below and
    // lets it go on.
    if (!pickEntity || !pickEntity(handle) || handle.empty()) return false;
    const cadengine::Entity* picked = drawing_.FindByHandle(handle);
    if (!picked) return true; // names no drawable entity: skipped
    for (const auto& e : drawing_.Model().entities) {
        const bool same = cmbMethod == "Layer" ? e->layer == picked->layer : e->colour == picked->colour;
        if (same) working.Add(e.get());
    }
    return true;
}

void frmSelect::Apply(char operation) {
    cadengine::SelectionSet& main = drawing_.SelectionSets().Add(kMainSet);
    cadengine::SelectionSet& working = drawing_.SelectionSets().Add(kWorkingSet);
    // With A, B, C in the main set and B, D picked, "-" leaves A, C and "*" leaves B.
    std::vector<cadengine::Entity*> members;
    for (size_t i = 0; i < working.Count(); ++i)
        if (cadengine::Entity* e = working.Item(i)) members.push_back(e);
    if (operation == '+') {
        for (cadengine::Entity* e : members) main.Add(e);
    } else if (operation == '-') {
        // The highlight goes off before the removal; the call below lights only the main set and
        // would not reach entities that have left it.
        working.SetHighlight(false);
        for (cadengine::Entity* e : members) main.Remove(e);
    } else if (operation == '*') {
        working.SetHighlight(false);
        main.SetHighlight(false);
        // Collected first, since removing entities while walking the set by index could skip some.
        std::vector<cadengine::Entity*> outside;
        for (size_t i = 0; i < main.Count(); ++i)
            if (cadengine::Entity* e = main.Item(i); e && !working.Contains(e)) outside.push_back(e);
        for (cadengine::Entity* e : outside) main.Remove(e);
    }
    working.Clear();
    main.SetHighlight(true);
    if (redraw) redraw();
    ListResults();
}

// Each pick takes effect before the next one is asked for, so the user sees the result grow or
// shrink.
void frmSelect::Operate(char operation) {
    while (FillWorkingSet()) Apply(operation);
}

void frmSelect::ListResults() {
    txtResults.clear();
    const cadengine::SelectionSet* main = drawing_.SelectionSets().Find(kMainSet);
    for (size_t i = 0; main && i < main->Count(); ++i)
        if (const cadengine::Entity* e = main->Item(i))
            txtResults += (txtResults.empty() ? "" : ",") + e->HandleString();
}
