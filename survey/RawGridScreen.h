#pragma once
// The raw grid's tab of the survey grid window, apart from its widgets: what a
// click, a key, a double click, a right click and a cell edit do, the pop-up
// menu's kind changes, the guarded master edit mode with its row insert and
// delete, and the three views ("Grouped", "XYZ View", "STN View"). The window
// (survey/ui/frmGridsView) raises the events and shows the menus and check
// boxes this class keeps.
//
// Handlers log their own name and show the error box on a fault; the other
// operations follow the error convention.
#include <functional>
#include <string>
#include <vector>

class frmGrids;

// What the raw tab asks of the program around it: the shell's editors of a
// target height and a field code, the drawing's and the column menu, and the
// text prompt. Unset members do nothing (the prompt answers empty).
struct RawGridHooks {
    std::function<void()> editTargetHeight; // frmAlpha.EditRawTargetHeight
    std::function<void()> editFieldCode;    // frmAlpha.mnuEditFieldCode_Click
    std::function<void()> drawingMenu;      // frmAlpha.CAD_Rclick
    std::function<void()> columnMenu;       // frmGrids.HideGridColoumMenu on the raw grid
    std::function<void()> kindMenu;         // shows mnuRawRightClick at the mouse
    std::function<std::string(const std::string& prompt, std::string& defaultText)> ask;
};

class RawGridScreen {
public:
    static constexpr int kRightButton = 2;
    static constexpr int kKeyUp = 38, kKeyDown = 40;
    // The undo entries of the edits typed in the grid ("Undo Master Edit").
    static constexpr const char* kMasterEditCaption = "Master Edit";
    static constexpr const char* kEditValueCaption = "Edit Value";

    explicit RawGridScreen(frmGrids& grids) : grids_(grids) {}

    RawGridHooks hooks;

    // Check boxes of the tab, as the window shows them.
    bool chkRAWgrouped = true;
    bool chkXYZ = false;
    bool chkSTNview = false;
    bool groupedEnabled = true, xyzEnabled = true;
    std::string chkXYZTag; // SaveColVis's text while "XYZ View" is ticked
    // The pop-up menu's check entry; "Insert Row" and "Delete Row" show with it.
    bool mnuMasterEdit = false;

    // Events of gridRAW.
    void gridRAW_Click();
    void gridRAW_SelChange();
    void gridRAW_KeyDown(int keyCode, int shift);
    void gridRAW_DblClick();
    void gridRAW_ValidateEdit(int row, int col, bool& cancel);
    void gridRAW_MouseDown(int button, int shift);

    // The pop-up menu.
    void ChangeObsType();
    void mnuRawRightClick_ChangeControl_Click();
    void mnuRawRightClick_ChangeSetup_Click();
    void mnuRawRightClick_Detail_Click();
    void mnuMasterEdit_Click();
    void mnuRawInsertRow_Click();
    void mnuRawDeleteRow_Click();

    // The views.
    void chkRAWgrouped_Click();
    void chkXYZ_Click();
    void chkSTNview_Click();
    std::string SaveColVis() const;
    void RestoreColVis(const std::string& list);
    // The grid as a project stores it ("XYZ View" and "STN View" cleared,
    // "Grouped" set), each change remembered: the result puts the boxes back.
    std::function<void()> ShowStoredView();

private:
    void changeKind(const char* handler, const std::string& kind, int level);
    void recomputeAndRedraw(int firstRow);
    void hideAllButCoordinates();
    void renumberRawRefs(const std::vector<int>& deleted);

    frmGrids& grids_;
    bool arrowKey_ = false;
};
