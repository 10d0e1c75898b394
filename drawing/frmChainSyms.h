#pragma once
// The chainage symbols window's logic: a symbol placed at regular chainage
// intervals along a master string, either on the string itself or, with an
// "align" string, half-way across to it, turned across the gap and stretched to
// it (bank and ditch hatching). In tadpole mode (symbol "TADPOLE") the symbols
// are slope marks on "$DTM-TADPOLES", each turned towards the lower string as the
// surface model reads it.
//
// Strings reach the window by picks or typed as string ids; a typed id is
// looked up in the feature grid when Go is pressed. While the window is active
// it listens to the drawing's selection event (after the handler it found
// there, which keeps the grids in step, as for the click modes): a picked
// string, or a point of one, fills the next box (NewClick with the string's id
// and drawing handle). Unloading gives the event back.
#include <functional>
#include <string>

#include "SurveyRows.h"

class CadEntitiesPort;
class CadInputPort;

namespace drawing {

inline constexpr const char* kTadpoleSymbol = "TADPOLE";
inline constexpr const char* kTadpoleLayer = "$DTM-TADPOLES";
inline constexpr int kChainSymsClickMode = 15;
inline constexpr int kSurveySelectClickMode = 99;

struct ChainSymsHooks {
    std::function<void(int mode)> setClickMode;
    std::function<double(double x, double y)> modelLevel; // the current surface model's level
    // Set by the window on screen, optional headless (no window to show):
    // the symbol browser ("" when cancelled), the focus of a box (1 master,
    // 2 align), and closing the window.
    std::function<std::string()> chooseSymbol;
    std::function<void(int box)> focusBox;
    std::function<void()> unload;
};

class frmChainSyms {
public:
    // The symbols go in through the entities role; the picks come from the
    // input role's selection event.
    frmChainSyms(frmGrids& grids, CadEntitiesPort& entities, CadInputPort& input, ChainSymsHooks hooks = {});
    ~frmChainSyms();
    frmChainSyms(const frmChainSyms&) = delete;
    frmChainSyms& operator=(const frmChainSyms&) = delete;

    // The controls.
    std::string Caption = "Chainage Symbols";
    std::string txtSym;
    std::string txtMaster, txtMasterToolTip; // string id; its drawing handle
    std::string txtAlign, txtAlignToolTip;
    std::string txtInterval = "1";
    bool chkAuto = false;
    std::string txtSize = "1";
    bool chkScaled = false;
    bool optForward = true, optRev = false, optTad = false;
    bool txtIntervalEnabled = true, txtSizeEnabled = false, txtSymEnabled = true;
    bool Frame2Visible = true, btnSymSelectVisible = true;
    int currentBox = 1; // the box the next pick goes to

    // The window on screen sets the parts it provides.
    ChainSymsHooks& Hooks() { return hooks_; }

    void Form_Activate();
    void Form_Unload();
    void chkAuto_Click(bool checked);
    void chkScaled_Click(bool checked);
    void txtMaster_GotFocus() { currentBox = 1; }
    void txtAlign_GotFocus() { currentBox = 2; }
    void btnSymSelect_Click();
    void btnCancel_Click();
    // Places the symbols; the number placed (0 when refused or declined).
    int btnGo_Click();
    // Why the last Go placed nothing: a symbol that cannot be found, a string
    // id that names no string in the drawing, a bad interval, no model, the
    // single string declined; "" when it placed symbols.
    std::string lastProblem;

    void NewClick(const std::string& stringId, const std::string& handle);
    // A pick in the drawing: the string of the entity (a string's polyline or
    // one of its points) goes to NewClick; anything else is ignored.
    void PickFromDrawing(const std::string& handle);
    // Told after a pick filled a box (the window shows the form again).
    std::function<void()> picked;
    int PointsBetweenLines();
    // The nearest crossing, within 100 m of P, of the line square to the
    // bearing through P with a segment of the align vertices.
    static bool FindPointOnSecondary(const Point& p, double bearing, const PointArray& align, int count,
                                     Point& q, double& segmentBearing);

private:
    // Why the symbols would be too many to place ("" when they are not).
    std::string TooManySymbols() const;
    bool tadpoles() const;
    std::string handleOfString(const std::string& id) const;
    double level(const Point& p) const;
    int rowOfHandle(const std::string& handle) const;
    void listenToPicks();
    void stopListening();

    frmGrids& grids_;
    CadEntitiesPort& entities_;
    CadInputPort& input_;
    ChainSymsHooks hooks_;
    bool listening_ = false;
    std::function<void(std::string&)> previousSelection_; // the drawing's handler before ours
};

} // namespace drawing
