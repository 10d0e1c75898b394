#pragma once
// The survey properties pane ("Survey Properties"), apart from its widgets: it
// shows the survey point behind the feature grid's current row and writes every
// edit straight into the raw or feature grid, then reprocesses that one point
// or string so that the drawing follows at once. Everything shown is read again
// from the grids at each init; the pane keeps only the feature row it shows,
// the point's movement attributes and a change mark per edit box.
//
// The widget (survey/ui/frmSurveyPropView) copies the controls below to the
// screen after init and back before a commit, and calls the commit handlers
// when a box loses the focus or a list or box is clicked. Each commit that
// changes the survey runs through the survey's port for edits outside a
// command (frmGrids::outsideEdit): an undo entry of its own, counted as a change.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class frmGrids;

namespace survey {
class SurveyEdits;
}

// A text box with its change mark ("*" after a change, empty otherwise).
struct PropText {
    std::string text;
    std::string tag;
    bool visible = true;
};

// A choice list: its entries and the chosen position (-1 none).
struct PropList {
    std::vector<std::string> items;
    int index = -1;
    std::string tag; // change mark of the feature list
};

// What the pane asks of the main window; unset members do nothing.
struct SurveyPropHooks {
    // frmAlpha.ToggleVisLayer: the dependants of a handle of the types ("SYM",
    // "TEXT") made visible or not.
    std::function<void(const std::string& handle, const std::string& types, bool visible)> toggleVisLayer;
};

class frmSurveyProp {
public:
    // The attribute templates of the "?" button: caption, then the text appended.
    struct Template {
        const char* caption;
        const char* text;
    };
    static const std::vector<Template>& AttributeTemplates();

    frmSurveyProp(frmGrids& grids, survey::SurveyEdits& edits) : grids_(grids), edits_(edits) {
        txtRaw.visible = false; // "XYZ" is shown first
    }

    SurveyPropHooks hooks;

    // Controls, as the window shows them.
    PropText txtID, txtTh, txtATTR, txtXYZ, txtRaw;
    bool lblThVisible = true;
    std::string Label3 = "XYZ";
    PropList cboFeats, cboDTM, cboSEG;
    bool chkSuppAnno = false, chkSuppSym = false;
    bool Enabled = false;         // the window
    bool controlsEnabled = false; // every control (off with two raw rows selected)
    bool Visible = false;

    // Fills the pane from the feature grid's current row. Error 444.
    void init();
    // Fills the pane again with the point it shows, found by its shot (after
    // an undo or redo put the point back, under another row of the tree): the
    // current row when it is one of the shot's points, else the first of them;
    // the current row when the shot has none.
    void Reread();
    // Shows no point, disabled: nothing of the project it showed stays (the
    // project was replaced by a new or another one).
    void Clear();
    void LoadFeaturesList();
    // The position of the entry equal to the text (case ignored, the last of
    // equal ones); -1 for none. Error 441.
    static int FindInCombo(const PropList& list, const std::string& text);
    // The raw row's cells "7", "8", "9" joined by blanks; empty unless all three exist. Error 442.
    std::string CompileRawData(int rawRow);
    // "<ADJIO:>,<ADJLR:>" of an attribute text. Error 448.
    static std::string GetMovemoventAttributes(const std::string& attributes);
    // The raw grid's XYZ cell for what was typed in the XYZ box: two or three
    // numbers separated by commas (blanks around each allowed); with two, the
    // level of the cell before stays. Nothing for any other text.
    static std::optional<std::string> XYZCell(const std::string& typed, const std::string& before);
    // A combo list text ("#n;text" items at position n, others appended) as entries.
    static std::vector<std::string> ComboItems(const std::string& list);

    int CurrentFeatureRow() const { return featureRow_; }
    int RawRow() const;

    // Commits and clicks. The text handlers run only when the box's mark is set
    // (txtTh: when its text differs from its tag); the list and check box
    // handlers only while the window is enabled.
    void txtID_LostFocus();
    // Refuses, with a message naming the box, a text that is not two or three
    // numbers: the grid keeps its point and the box shows it again.
    void txtXYZ_LostFocus();
    void txtRaw_LostFocus();
    void txtTh_LostFocus();
    void txtATTR_LostFocus();
    void cboFeats_LostFocus();
    void cboDTM_Click();
    void cboSEG_Click();
    void chkSuppSym_Click();
    void chkSuppAnno_Click();
    // The "?" menu's choice (an index into AttributeTemplates()).
    void mnuAttrTemplate_Click(int index);
    void Label3_Click();

private:
    void fill(int row);
    void reprocessPoint();
    void applyModelChange();
    void commitRaw(const std::string& text);
    void commitAttributes();
    void toggleSuppression(bool ticked, const char* marker, const char* types);
    void switchFeature(const std::string& chosen);
    void selectStringByHandle(const std::string& handle);
    int rawCol(const char* key) const;

    frmGrids& grids_;
    survey::SurveyEdits& edits_;
    int featureRow_ = -1;
    int shownRaw_ = -1; // the raw row of the point shown: its shot
    std::string movement_;
};
