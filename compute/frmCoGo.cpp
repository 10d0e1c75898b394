/*
 * Holds the reference points as text and works new points out from them. A Do button builds a
 * one-letter entry from the typed boxes; cogofunc checks it, evaluates it against the references,
 * rolls the result into them and sends it to the command line. Picks take another path: NewPick
 * puts each one in the box named by iNextBox, then refreshes the connection report or the radius
 * analysis. The two paths meet in strInitialRefs, which either of them empties once the user has
 * moved on from the initial references.
 */
#include "frmCoGo.h"

#include "core/QivAngles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"

namespace vn::compute {

namespace {

// Indexed by function number, so slot 0 only fills the gap: DoitFunc accepts 1 to 7. A doubled
// ampersand shows as a single one on a button.
constexpr const char* kDoCaptions[] = {
    "Do",        "Bearing && Dist", "delta X&&Y",       "Chn && Offset",
    "Turn Left", "Turn Right",      "Continue Forward", "2 Distance Intersect"};

std::string F3(const std::string& box) {
    return Qivutils::Format3DP(std::string_view(box));
}

} // namespace

frmCoGo::frmCoGo() {
    tabFunc_Click(0);
    tabMethod_Click(0);
}

void frmCoGo::tabFunc_Click(int tab) {
    iFuncTab = tab;
    SetNextBox(tab == 0 ? 0 : tab == 1 ? 2 : 4);
}

std::vector<ReferenceMark> frmCoGo::ReferenceMarks() const {
    std::vector<ReferenceMark> marks;
    auto mark = [&marks](const char* label, const std::string& box) {
        if (box.empty()) return;
        marks.push_back({label, Qivutils::GetCommaFieldVal(0, box), Qivutils::GetCommaFieldVal(1, box)});
    };
    if (iFuncTab == 0) {
        mark("Pt1", txtRef1);
        if (ref2Visible) mark("Pt2", txtRef2);
    } else if (iFuncTab == 1) {
        mark("Pt1", txtRef1b);
        mark("Pt2", txtRef2b);
    }
    return marks;
}

// Rolling is switched off for tabs 2 and 3 (chainage and offset, two distances), so several points
// can be worked out from the same two references. Tab 4 starts at function 4, Turn Left; functions
// 5 and 6 are reached through DoitFunc alone.
void frmCoGo::tabMethod_Click(int tab) {
    static constexpr int kFunction[] = {1, 2, 3, 7, 4};
    if (tab < 0 || tab > 4) return;
    chkRoll = tab != 2 && tab != 3;
    DoitFunc(kFunction[tab]);
    const bool wasVisible = ref2Visible;
    ref2Visible = tab >= 2;
    // Must follow the change of ref2Visible, which decides the box each initial point goes to.
    if (!strInitialRefs.empty()) SetupInitials();
    if (ref2Visible != wasVisible && redraw) redraw(); // the marks follow
}

// The string holds two points of three fields each. With Ref 2 shown, the first point goes to Ref
// 2 and the second to Ref 1: "1,2,3,4,5,6" puts 4,5,6 in Ref 1. Otherwise Ref 1 takes the first
// point and the second is not used.
void frmCoGo::SetupInitials() {
    auto fields = [&](int first) {
        return PointText({Qivutils::GetCommaFieldVal(first, strInitialRefs),
                          Qivutils::GetCommaFieldVal(first + 1, strInitialRefs),
                          Qivutils::GetCommaFieldVal(first + 2, strInitialRefs)});
    };
    if (ref2Visible) {
        txtRef2 = fields(0);
        txtRef1 = fields(3);
    } else {
        txtRef1 = fields(0);
        txtRef2.clear();
    }
}

void frmCoGo::DoitFunc(int function) {
    if (function < 1 || function > 7) return;
    iDoFunction = function;
    btnDoitCaption = kDoCaptions[function];
}

void frmCoGo::btnDoit_Click() {
    // The boxes as typed: one that is not wholly a number is refused (lastFault),
    // never read in part ("1x" as 1).
    const std::string typed[] = {"",
                                 ">" + txtBrg + "," + txtDist,
                                 "@" + TxtX + "," + txtY,
                                 "C" + txtChn + "," + txtOff,
                                 "L" + txtLft,
                                 "R" + txtRgt,
                                 "F" + txtFor,
                                 "T" + txtD1 + "," + txtD2};
    // The assignment inside the condition also clears an old fault when the entry is good. A
    // refused entry returns with the boxes and strInitialRefs untouched.
    if (iDoFunction >= 1 && iDoFunction <= 7 && !(lastFault = CogoEntryFault(typed[iDoFunction])).empty())
        return;
    switch (iDoFunction) {
    case 1: {
        double bearing = Qivutils::DMSToRad(txtBrg);
        // A relative bearing is added to the last one kept in lblBrg: 300 degrees typed after 90
        // makes 390, normalised to 30.
        if (chkRelative) bearing = Qivutils::NormaliseAngle(bearing + Qivutils::DMSToRad(lblBrg));
        const std::string dms = Qivutils::RadToDMS(bearing);
        cogofunc(">" + dms + "," + F3(txtDist));
        if (chkRelative) lblBrg = dms;
        break;
    }
    case 2:
        cogofunc("@" + F3(TxtX) + "," + F3(txtY));
        break;
    case 3:
        cogofunc("C" + F3(txtChn) + "," + F3(txtOff));
        break;
    case 4:
        cogofunc("L" + F3(txtLft));
        break;
    case 5:
        cogofunc("R" + F3(txtRgt));
        break;
    case 6:
        cogofunc("F" + F3(txtFor));
        break;
    case 7:
        cogofunc("T" + F3(txtD1) + "," + F3(txtD2));
        break;
    default:
        break;
    }
    // From here on a change of method tab must not put the initial references back over the
    // current ones.
    strInitialRefs.clear();
}

// Each check comes before the first change, so a refused entry neither rolls the references nor
// sends anything. Ref 2 is read only for entries that use it.
bool frmCoGo::cogofunc(const std::string& entry) {
    lastFault = CogoEntryFault(entry);
    if (!lastFault.empty()) return false;
    const pt3d ref1 = PointOfText(txtRef1);
    const pt3d ref2 = CogoEntryUsesRef2(entry) ? PointOfText(txtRef2) : pt3d{};
    pt3d result;
    if (!EvaluateCogoEntry(entry, ref1, ref2, result)) return false;
    // The point worked out from far references or distances is a typed point too.
    for (const auto& [name, value] : {std::pair{"easting", result.x}, std::pair{"northing", result.y}})
        if (lastFault = vb::CoordinateFault(name, value); !lastFault.empty()) return false;
    const std::string text = PointText(result);
    if (chkRoll) doAutoRoll(text);
    if (sendCommand) sendCommand("XYZ:" + text);
    return true;
}

// Moves the references on so that the next entry continues from the new point. With A and B in the
// boxes and result C, they become B and C; Ref 1 has to be copied first, or B would be lost.
void frmCoGo::doAutoRoll(const std::string& result) {
    if (ref2Visible) {
        txtRef1 = txtRef2;
        txtRef2 = result;
    } else {
        txtRef1 = result;
    }
}

void frmCoGo::NewPick(double x, double y, double z) {
    strInitialRefs.clear();
    const std::string point = PointText({x, y, z});
    switch (iNextBox) {
    case 0:
        txtRef1 = point;
        // With Ref 2 shown, picks alternate between the two boxes; otherwise each one replaces Ref
        // 1.
        SetNextBox(ref2Visible ? 1 : 0);
        break;
    case 1:
        txtRef2 = point;
        SetNextBox(0);
        break;
    case 2:
        txtRef1b = point;
        SetNextBox(3);
        break;
    case 3:
        // The next box stays 3, so later picks extend the report. Picks A, B, C report A to B,
        // then B to C with chkRollb set, or A to C without it.
        if (!txtRef2b.empty() && chkRollb) txtRef1b = txtRef2b;
        txtRef2b = point;
        FormUpdate();
        break;
    case 4:
        // In string mode the picked position itself is not used; the points of the current string
        // are added instead.
        if (optString) {
            AddAllNodes();
        } else {
            lstCoords.push_back(Qivutils::Format3DP(x) + "," + Qivutils::Format3DP(y));
        }
        lblNum = std::to_string(lstCoords.size());
        // Cleared first so that no old centre is drawn when there are too few points or no circle
        // is found.
        lstTag.clear();
        if (lstCoords.size() > 2) AnalysisCoords();
        RedrawRadius();
        break;
    default:
        break;
    }
}

void frmCoGo::FormUpdate() {
    ComputeConnectionReport(PointOfText(txtRef1b), PointOfText(txtRef2b), report);
}

void frmCoGo::PickReportLine(const pt3d& first, const pt3d& second) {
    txtRef1b = PointText(first);
    txtRef2b = PointText(second);
    FormUpdate();
}

// The first reference stays fixed and the second moves to suit the edited value; the whole report
// is then recomputed so that its other values agree.
void frmCoGo::EditReport(ReportBox box, const std::string& value) {
    const pt3d moved = EditConnection(box, value, PointOfText(txtRef1b), PointOfText(txtRef2b), report);
    txtRef1b = PointText(PointOfText(txtRef1b));
    txtRef2b = PointText(moved);
    FormUpdate();
}

void frmCoGo::AnalysisCoords() {
    std::vector<pt2d> points;
    for (const std::string& line : lstCoords)
        points.push_back({Qivutils::GetCommaFieldVal(0, line), Qivutils::GetCommaFieldVal(1, line)});
    const RadiusAnalysis a = AnalyseRadius(points);
    if (a.circles == 0) return;
    using Qivutils::Format3DP;
    // The extremes build up over successive analyses until a reset: a stored minimum of 12.5 gives
    // way to 10 but not to 14. Both "0" and empty mean no minimum yet, and the empty test must
    // come before std::stod, which throws on empty text.
    if (lblMin == "0" || lblMin.empty() || std::stod(lblMin) > a.minimum) lblMin = Format3DP(a.minimum);
    if (lblMax.empty() || a.maximum > std::stod(lblMax)) lblMax = Format3DP(a.maximum);
    lstTag = Format3DP(a.centre.x) + "," + Format3DP(a.centre.y);
    lblRad = Format3DP(a.best);
}

void frmCoGo::RedrawRadius() {
    if (!drawRadius) return;
    std::vector<pt2d> points;
    for (const std::string& line : lstCoords)
        points.push_back({Qivutils::GetCommaFieldVal(0, line), Qivutils::GetCommaFieldVal(1, line)});
    drawRadius(points, lstTag, Qivutils::GetCommaFieldVal(0, lblRad));
}

void frmCoGo::AddAllNodes() {
    if (!currentString) return;
    std::vector<pt2d> points;
    const int row = currentString(points);
    // Picking the same string twice running adds it once. The empty-list test lets it be loaded
    // again after a reset, which leaves lastStringRow_ as it was.
    if (row < 0 || (row == lastStringRow_ && !lstCoords.empty())) return;
    for (const pt2d& p : points) lstCoords.push_back(vb::NumberText(p.x) + "," + vb::NumberText(p.y));
    lastStringRow_ = row;
}

void frmCoGo::btnReset_Click() {
    lstCoords.clear();
    lstTag.clear();
    lblRad = lblMin = lblMax = "";
    lblNum = "0";
    if (drawRadius) drawRadius({}, "", 0);
}

} // namespace vn::compute
