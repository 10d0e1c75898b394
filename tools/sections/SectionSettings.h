#pragma once
// The settings and running state of a set of sections: read from the settings
// window's boxes before every redraw (frmSections::SetupSection) and read by the
// cutting, the chainage list and the drawing of the section on show.
#include <string>
#include <vector>

namespace vn::sections {

// The plan vertices of the section line.
using PlanVertices = std::vector<std::vector<double>>;

// Reset values of the picture ranges before a redraw. The level maximum has one
// nine fewer than the others; kept, since the reset values are read back by
// nothing but the widening comparisons.
inline constexpr double kResetMin = 999999999.0;
inline constexpr double kResetMax = -999999999.0;
inline constexpr double kResetMaxLevel = -99999999.0;

struct SectionSettings {
    double dFalseCh = 0;    // added to every chainage shown or written
    double dTextHeight = 0; // drawing units: text size in mm x dScale / 1000
    double dScale = 0;      // scale denominator of the section drawing
    double dMinX = kResetMin, dMaxX = kResetMax;
    double dMinZ = kResetMin, dMaxZ = kResetMaxLevel;
    double dDropDownInterval = 0; // regular drop-down interval (0: none)
    double dRowY = 0;             // lower edge of the last table band drawn
    double dDatum = 0;
    double dVertExag = 1;
    double dKinkRowHeight = 0;
    double dTitleBoxWidth = 0;
    PlanVertices vAlignment; // plan x, y of the section line
    double dStartChainage = 0;
    double dEndChainage = 0;
    double dChainageInterval = 10;
    double dMaxOffsetLeft = 20;
    double dMaxOffsetRight = 20;
    int iSectionMode = 0;           // 0 long section, 1 cross sections
    std::string strAlignmentHandle; // the highlighted copy of the section line
    double dChainage = 0;           // chainage on show, without dFalseCh
    std::string objBlock;           // name of the block holding the section on show
    std::string objInsert;          // handle of the insert showing it
    std::string objPlanLine;        // handle of the plan line marking the cross section
    std::string objPlanLabel;
    int iNumColumns = 2;
    bool bCutStrings = false; // sections only from string crossings
    bool bSetChZero = false;  // cross sections drawn from offset 0
    double dChZeroShift = 0;
    double dYAxisInterval = 0; // level axis interval (0: none)
};

// The window's boxes and ticks, holding their design values until the user
// changes them; they are kept for the whole run (the window is only hidden).
struct SectionControls {
    std::string txtFalseCh = "0";
    std::string txtTextSize = "2";
    std::string txtScale = "200";
    std::string txtDropDownInterval = "0";
    std::string txtDatumHt = "0";
    std::string txtVertExag = "2";
    std::string txtKinkRowHeight = "1";
    std::string txtTitleBoxWidth = "10";
    std::string txtStartChainage = "0";
    std::string txtEndChainage = "1000";
    std::string txtChainageInterval = "10";
    std::string txtMaxOffsetLeft = "50";
    std::string txtMaxOffsetRight = "50";
    std::string txtNumColumns = "0";
    std::string txtYAxisInterval = "0";
    std::string txtLayer = "0";
    std::string txtColour = "0";
    std::string txtAddCh = "1";
    bool chkAutoDatum = true;
    bool chkShowChainages = false; // hidden: "Create Cross Sections"
    bool optCutStrings = false;    // "Cut Strings" chosen instead of "Cut Model"
    bool chkSetChZero = false;
    bool chkIPSections = true;
    bool chkLblModel = true;
    bool chkLblStrings = true;
    int tab = 0; // 0 "Settings", 1 "Chainages"
};

// The sections view's scroll bar (whole numbers) and its cross-section toggle.
struct SectionScrollBar {
    int min = 0, max = 0, smallChange = 1, largeChange = 10, value = 0;
};

} // namespace vn::sections
