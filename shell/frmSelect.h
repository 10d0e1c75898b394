#pragma once
// The drawing selection window's logic ("Select"): builds up the selection set
// "Click" with "+" (add), "-" (remove) and "*" (keep only what both hold), by
// window, crossing box, layer or colour. Each pick (two corners for a box, one
// entity for a layer or colour) fills the working set "SelectClick", which the
// operation then applies to "Click"; the picks repeat until the user ends them.
// frmSelectView (ui/) shows it; the command "select" without a selection
// keyword opens it on screen.
#include <functional>
#include <string>
#include <vector>

#include "platform/cadengine/Document.h"

class frmSelect {
public:
    static constexpr const char* kCaption = "Select";
    static inline const std::vector<std::string> kMethods = {"Colour", "Crossing", "Layer", "Window"};

    // Finds or makes the two sets.
    explicit frmSelect(cadengine::Document& drawing);
    ~frmSelect(); // the working set is emptied and both sets released

    std::string cmbMethod = "Colour";
    std::string txtResults; // the handles of "Click", comma-separated

    // The picks: two corners ("Select Window"), or one point whose entity is
    // taken; false when the user ends the picking.
    std::function<bool(cadengine::Point3& a, cadengine::Point3& b)> pickBox;
    std::function<bool(std::string& handle)> pickEntity;
    std::function<void()> redraw;

    // "+", "-" or "*" with the chosen method.
    void Operate(char operation);

private:
    bool FillWorkingSet();
    void Apply(char operation);
    void ListResults();

    cadengine::Document& drawing_;
};
