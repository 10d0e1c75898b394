#pragma once
// The find window's logic ("Find"): searches the raw grid's live shots for a
// point number, a field code, or a slope distance above or below a value, and
// makes the row found current. "Auto" decides by the text: a leading ">" or "<"
// is a slope-distance search, digits, "." and "-" a point number, anything else
// a field code (its first characters; inside double quotes the whole code).
// frmFindView (ui/) shows it; the command "find" opens it, or headless runs one
// search with its argument.
#include <functional>
#include <string>
#include <vector>

class frmGrids;

class frmFind {
public:
    static constexpr const char* kCaption = "Find";
    static inline const std::vector<std::string> kKinds = {"Auto", "PtNum", "Feature",
                                                           ">Sd",  "<Sd",   "Handle"};

    explicit frmFind(frmGrids& grids) : grids_(grids) {}

    std::string txtFind;
    std::string cboWhat = "Auto";
    bool forward = true;      // "&Forward", else "Backwards"
    bool fromCurrent = false; // "&Current Record", else "&First Record"

    // The message box ("<text> not found") and, when the raw grid is hidden,
    // the switch of the grid window to its raw tab.
    std::function<void(const std::string&)> message;
    std::function<void()> showRawTab;

    void txtFind_Change() { fromCurrent = false; }
    // Searches; the row found (now the raw grid's current row), -1 when none.
    int btnGo_Click();
    // Every live shot the text finds, top to bottom; they become the raw grid's
    // selection (the feature grid and the drawing follow, so that an edit of the
    // drawing's selection takes them) and the first the current row.
    std::vector<int> SelectAll();

private:
    bool Matches(int row, const std::string& kind, const std::string& text) const;
    std::string SearchKind(std::string& text) const;

    frmGrids& grids_;
};
