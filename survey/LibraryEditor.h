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
#include <optional>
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

    AskText ask; // the input box; unset answers empty
    // The colour dialog with the current index: the chosen index, nullopt when
    // cancelled; with a caption it has a by-layer button, which answers -1.
    std::function<std::optional<int>(int current, const std::string& byLayerCaption)> chooseColour;
    // The hatch pattern chooser with the current name: the chosen name, "" when cancelled.
    std::function<std::string(const std::string& current)> choosePattern;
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
    // The sample drawing of a line-style entry: a 10 m line on layer "CAD" with
    // the entry's line type, weight and scale, on the library's white background,
    // saved as "<name>.VDF" in the line-style folder; its path ("" for a row
    // without a name). Written after every valid edit of an entry. Error 721.
    std::string WriteLineStyleSample(int row);
    // A click on a materials cell of an entry: the colour cells (Above, Below
    // and VRML Colour) open the colour dialog (1 when empty), the pattern cells
    // (Above and Below Pattern) the hatch pattern chooser ("1" when empty); the
    // choice is stored. True when a cell changed.
    bool grdMaterials_Click(int row, int col);
    // The mouse released on a text style's Colour cell: the colour dialog with
    // the cell's colour (-1 when empty) and a "By Layer" button; the choice is
    // stored and the cell painted in it. True when the cell changed.
    bool grdTextStyles_MouseUp(int row, int col);
    // The feature pane's DTM and breakline boxes applied to the feature's points. Error 713.
    void ApplyNewDTMStatus();
    // The globals pane's separator box: an empty text or a single blank is refused.
    bool txtSep_Validate(const std::string& text);
    // The decimals box: a text that is not a number is refused with the reason;
    // a new number is stored and the drawing's formula texts computed again.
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
    void lineStyleEdited(int row);
    void styleTableEdited();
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
