#pragma once
// The library editor ("Feature Library") apart from its widgets: opening it
// (the working copy saved, the project drawing and depends grid kept aside in
// "Safe.VDF" and "DEPENDS.GRD" of the work folder), the tree's selection rule
// and menu (add, rename, remove features and field codes), the style tables'
// entry rule, the model boxes applied to the feature tree, and the buttons:
// Accept rebuilds what the edits need, Cancel puts the library, the drawing and
// the depends grid back as they were when the editor opened.
//
// The panes themselves are frmLib's (its LibGlobalsPane, LibFieldCodePane and
// LibFeaturePane); the window (survey/ui/frmLibView) shows them and calls this
// class. Messages use the title "Orlith Varnel"; handlers log their name and
// show the error box on a fault.
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace cadengine {
class Document;
}
namespace vn::grid {
class Grid;
}
class frmGrids;
class frmLib;

class LibraryEditor {
public:
    using AskText = std::function<std::string(const std::string& prompt, std::string& defaultText)>;

    LibraryEditor(frmLib& library, frmGrids& grids);
    ~LibraryEditor();

    AskText ask;                           // the input box; unset answers empty
    std::function<void()> drawingReplaced; // the drawing was opened again from "Safe.VDF"
    std::function<void()> hide;            // hides the window

    frmLib& Library() { return lib_; }
    frmGrids& Grids() { return grids_; }
    // The preview drawing (VDsample).
    cadengine::Document& Preview() { return *preview_; }
    const std::string& SafeDrawingPath() const { return safePath_; }
    bool advanced = false;   // "&Advanced": the style tables shown
    bool hideUnused = false; // "Hide Unused"

    // Opening. Error 769.
    void StartShow();
    // The selection rule: the old row's pane stored into it, the new row's loaded.
    void SelectRow(int row);
    // The feature of the current row: a section's key, a field code's section text. Error 730.
    std::string GetNodesFeatureName();
    // Whether an edit of a style table may be stored; stores it when it may.
    // defaults: the new entry's columns 1 onwards (comma text). Error 723.
    bool ValidateGlobalGridEntry(vn::grid::Grid& table, int row, int col, const std::string& text,
                                 const std::string& defaults);
    // The feature pane's DTM and breakline boxes applied to the feature's points. Error 713.
    void ApplyNewDTMStatus();
    // The globals pane's separator box: an empty text or a single blank is refused.
    bool txtSep_Validate(const std::string& text);
    // The decimals box: a text that is not a number is refused with the reason.
    bool txtDefaultDecimalPlaces_Validate(const std::string& text);

    // The tree's menu.
    void mnuAddFeature_Click();
    void mnuAddFieldCode_Click();
    void mnuRename_Click();
    void mnuRemove_Click();
    bool RemoveEnabled() const;

    // Buttons.
    void btnAccept_Click();
    void btnCancel_Click();
    void btnSaveas_Click();
    void btnUpdateMaster_Click();
    void chkHideUnused_Click();

private:
    void noteEdits();
    void redrawChanged();
    void renameTextStyle(const std::string& oldName, const std::string& newName);

    frmLib& lib_;
    frmGrids& grids_;
    std::unique_ptr<cadengine::Document> preview_;
    std::string safePath_;
    std::set<std::string> changedFeatures_; // sections whose field codes were stored edited
    bool globalsChanged_ = false;
    bool structureChanged_ = false; // codes or features added, renamed or removed
};
