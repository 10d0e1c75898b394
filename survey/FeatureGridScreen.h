#pragma once
// The feature grid on screen, apart from its widget: a click or an arrow key
// follows a point into the drawing, Left and Right fold the tree, the right
// button matches the drawing's selection and opens its menu (or the column
// menu over the header), an Attribute edit opens the survey-properties pane,
// and a choice in the Curve or Model list changes the flags of the points.
// Handlers log their own name and show the error box on a fault.
#include <functional>
#include <string>

class frmGrids;

struct FeatureGridHooks {
    std::function<void()> drawingMenu;    // frmAlpha.CAD_Rclick
    std::function<void()> columnMenu;     // frmGrids.HideGridColoumMenu on the feature grid
    std::function<void()> showProperties; // frmAlpha.mnuShowSurvetProp_Click
};

class FeatureGridScreen {
public:
    static constexpr int kRightButton = 2;
    static constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;

    explicit FeatureGridScreen(frmGrids& grids) : grids_(grids) {}

    FeatureGridHooks hooks;

    void gridFeat_Click();
    void gridFeat_SelChange();
    void gridFeat_KeyDown(int keyCode, int shift);
    void gridFeat_MouseDown(int button, int shift);
    void gridFeat_StartEdit(int row, int col, bool& cancel);
    void gridFeat_ChangeEdit();

    // The code of a combo list's entry whose text is chosen ("#n;text"): n; the
    // text itself when no entry shows it.
    static std::string ComboCode(const std::string& list, const std::string& chosen);

private:
    void applyCurve(const std::string& code);

    frmGrids& grids_;
    bool followSelection_ = false;
};
