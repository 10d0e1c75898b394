#pragma once
// The visualisation table editor of the library editor's feature pane (gridVis
// of frmLib): the columns that follow the current item's kind, the formula
// token lists, typed and chosen changes of an item applied to the project
// drawing at once through drawing generation's library updates, colour and
// style choices, adding and removing items, and the preview, which draws the
// feature from one or two temporary shots in the preview drawing and leaves
// the project's grids and drawing as they were.
//
// A typed value that would make the item unusable (an offset on the first line
// item, a size or width that is neither a number, a number with "m", nor one
// token) is refused with the reason and the cell keeps its text. Handlers log
// their name and show the error box on a fault.
#include <functional>
#include <string>
#include <vector>

class LibraryEditor;

// The kind-dependent columns of the grid.
struct VisColumns {
    std::string col3, col4, col5;
    std::string list4;  // column 4's drop-down list, "" for none
    int dataType7 = -1; // column 7's data type, -1 unchanged
};

class VisualisationEditor {
public:
    // A formula token: the menu text and the token written.
    struct Token {
        const char* caption;
        const char* token;
    };
    // What a right click on the grid opens.
    enum class RightClick { Menu, TokenList, Refused, Nothing };

    static constexpr int kTypeCheckBox = 11, kTypeWholeNumber = 3, kTypePlain = 0; // column 7's data types
    static constexpr const char* kSymbolOrientations = "#0;Grid|#1;Sheet|#2;Segment";
    static constexpr const char* kTextOrientations = "#0;Grid|#1;Sheet|#2;Segment|#3;Feature|#4;Feat&Sheet";

    explicit VisualisationEditor(LibraryEditor& editor) : editor_(editor) {}

    // Choosers of the window; unset ones choose nothing.
    std::function<int(int current)> chooseColour; // the index, -1 cancelled
    std::function<std::string(const std::string& kind, const std::string& current)> chooseStyle; // "" none
    std::function<std::string(const std::string& prompt, std::string& defaultText)> ask;
    std::function<std::vector<std::string>()> hatchNames; // the drawing's hatch patterns

    static VisColumns ColumnsFor(const std::string& kind, const std::vector<std::string>& hatches);
    static const std::vector<Token>& TokenList(int list);
    // A size, offset or width: empty, a number (with one "m" for metres) or one token.
    static bool IsSizeFormula(const std::string& text);
    // The reference of an item in the depends table: "<feature>,LINE<n>".
    std::string LineReference(int row) const;
    std::string Kind(int row) const;

    // The columns of the current item (on every change of the current cell).
    void gridVis_SelChange();
    // A right click on a cell: which list or menu; list is set for TokenList.
    RightClick gridVis_RightClick(int row, int col, int& list);
    // A left click: the colour or style choice, or the column's list offered.
    void gridVis_LeftClick(int row, int col);
    // The Position list of a text item: the nine positions, the offsets, "Specify".
    std::string PositionList() const;
    // A token chosen from list n for a cell. Error 737.
    bool ShowList(int list, int row, int col, int choice);
    // Leaving an edited cell with a typed value.
    void gridVis_ValidateEdit(int row, int col, const std::string& text, bool& cancel);
    // A choice from a column's list (the chosen text).
    void gridVis_ChangeEdit(int row, int col, const std::string& chosen);

    void ProcessEdit(int row, int col, const std::string& value); // error 740
    void SelectNewColor(int row);                                 // error 734
    void SelectNewStyle(int row);                                 // error 735
    void SetDefaultColorUpdate();                                 // error 746
    void ColoriseGrid();                                          // error 733

    void mnuAddSym_Click();
    void mnuAddLine_Click();
    void mnuAddText_Click();
    void mnuAddFill_Click();
    void mnuVisDel_Click();

    // The preview of the current feature. Returns false when it failed (reported).
    bool btnPreview_Click();

private:
    void addItem(const char* handler, const std::vector<std::string>& cells, bool marksChange);
    void regenerate(int row, const std::string& kind);
    void updateItem(int row, const std::string& change, const std::string& value, bool stringLevel);
    std::string featureName() const;
    void preview();

    LibraryEditor& editor_;
};
