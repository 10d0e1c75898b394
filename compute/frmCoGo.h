#pragma once
// The COGO window's state and behaviour without Qt: the reference boxes and
// where the next pick goes, the Do functions that send typed coordinates
// ("XYZ:E,N,Z") to the drawing command waiting for a point, the connection
// report and the radius analysis. The Qt window (ui/) shows it.
#include "CogoGeometry.h"

#include <functional>
#include <string>
#include <vector>

namespace vn::compute {

// A reference point marked over the drawing while the window takes the picks.
struct ReferenceMark {
    std::string label; // "Pt1", "Pt2"
    double x = 0.0, y = 0.0;
};

class frmCoGo {
public:
    frmCoGo();

    // "Create" tab
    std::string txtRef1, txtRef2;
    bool ref2Visible = false;
    bool chkRoll = true;
    bool chkRelative = false;
    std::string lblBrg = "0";
    std::string txtBrg, txtDist, TxtX, txtY, txtChn, txtOff, txtD1, txtD2, txtLft, txtRgt, txtFor;
    int iDoFunction = 1;
    std::string btnDoitCaption = "Do";
    // "Report" tab
    std::string txtRef1b, txtRef2b;
    bool chkRollb = true;
    ConnectionReport report;
    // "Radius" tab
    bool optString = false;
    std::vector<std::string> lstCoords; // "x,y"
    std::string lstTag;                 // mean centre "x,y" of the last analysis
    std::string lblNum = "0", lblMin = "0", lblMax = "0", lblRad = "0";

    int iNextBox = 0; // 0/1 Create Ref 1/2, 2/3 Report Ref 1/2, 4 the point list
    int iFuncTab = 0; // the function tab shown: 0 Create, 1 Report, 2 Radius
    std::string strInitialRefs;

    // Ports: the command line, the radius drawing and the survey string under
    // the feature table's cursor (its row, or -1, and its points).
    std::function<void(const std::string&)> sendCommand;
    std::function<void(const std::vector<pt2d>& points, const std::string& centre, double radius)> drawRadius;
    std::function<int(std::vector<pt2d>& points)> currentString;
    // Redraws the drawing, so that the reference marks follow (optional).
    std::function<void()> redraw;

    void tabFunc_Click(int tab);
    void tabMethod_Click(int tab);
    void SetNextBox(int box) { iNextBox = box; }
    void SetupInitials();
    void DoitFunc(int function);
    void btnDoit_Click();
    // Works the entry out and sends its point; false, with lastFault saying why
    // when the entry or its point is refused, when nothing is sent.
    bool cogofunc(const std::string& entry);
    std::string lastFault;
    void NewPick(double x, double y, double z);
    void FormUpdate();
    // The report's two references from a line picked in the drawing (the ".." button).
    void PickReportLine(const pt3d& first, const pt3d& second);
    void EditReport(ReportBox box, const std::string& value);
    void AnalysisCoords();
    void RedrawRadius();
    void AddAllNodes();
    void btnReset_Click();
    // The marks of the reference boxes: on "Create" Ref 1 and the shown Ref 2,
    // on "Report" its Ref 1 and Ref 2, each when not empty; none on "Radius".
    std::vector<ReferenceMark> ReferenceMarks() const;

private:
    void doAutoRoll(const std::string& result);
    int lastStringRow_ = -1;
};

} // namespace vn::compute
