#include "CoordinateCommands.h"

#include <algorithm>

#include "CoordTransApply.h"
#include "DrawingToSymbol.h"
#include "cad/ClickRouting.h"
#include "cad/ui/CADctrlWidget.h"
#include "compute/SurveyPointWriteBack.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivAngles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "frmCoGoWindow.h"
#include "frmCoordTransWindow.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Painter.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/OwnedWindowPlacing.h"

#include <cstdint>

namespace vn::compute {

namespace {

void TellUser(const std::string& text) {
    if (ShellServices* shell = App().pShell) shell->AddFeedBack(text);
}

constexpr double kReferenceMarkPixels = 10.0;

bool OnScreen(QWidget* owner) {
    return owner && !vn::ui::IsHeadless();
}

// The drawing's picks and swallow methods, through the control's input port.
CadInputPort& Input(cad::CADctrlWidget& cad) {
    return cad.Control();
}

// Every pick of the drawing goes to `receive` until the user ends picking (or,
// headless, the picks run out): the window's pick routing.
void RoutePicks(cad::CADctrlWidget& cad, const std::string& prompt,
                const std::function<bool(double, double, double)>& receive) {
    CADUtility* input = Input(cad).GetVDUtility();
    std::vector<double> p;
    while (input && input->GetPoint(prompt, p))
        if (!receive(p[0], p[1], p.size() > 2 ? p[2] : 0.0)) break;
}

// While `window` is open the drawing's picks of the swallow method go to
// `receive` (picks of the other methods still reach the receiver that was
// there before); its closing ends the routing. Returns the drawing's last two
// picks, "x,y,z,x,y,z" with the latest first.
std::string SwallowPicks(cad::CADctrlWidget& cad, QWidget& window, std::int16_t method,
                         std::function<void(double, double, double)> receive) {
    auto previous = cad.pickReceiver;
    cad.pickReceiver = [previous, method, receive = std::move(receive)](int m, cadengine::Point3 p) {
        if (m == method) return receive(p.x, p.y, p.z);
        if (previous) previous(m, p);
    };
    QObject::connect(&window, &QObject::destroyed, &cad, [&cad, previous] {
        Input(cad).setSwallowMethod(cad::kSwallowNone);
        cad.pickReceiver = previous;
    });
    return Input(cad).setSwallowMethod(method);
}

// The radius analysis in the drawing's temporary graphics: "P1", "P2" ... at
// the points and, once there is a centre, "CEN" with the best-fit circle. No
// points clears them.
void DrawRadius(cad::CADctrlWidget& cad, const std::vector<pt2d>& points, const std::string& centre,
                double radius) {
    cad.Control().group(-1);
    if (!points.empty()) {
        cad.Control().group(1);
        auto label = [&cad](double x, double y, const std::string& text) {
            double height = -10; // screen pixels
            std::string centred = "E";
            cad.Control().CREATEtext({x, y, 0}, text, height, 0, centred, "", "", 0, "", false, "");
        };
        for (std::size_t i = 0; i < points.size(); ++i)
            label(points[i].x, points[i].y, "P" + std::to_string(i + 1));
        if (!centre.empty()) {
            const double x = Qivutils::GetCommaFieldVal(0, centre), y = Qivutils::GetCommaFieldVal(1, centre);
            label(x, y, "CEN");
            cad.Control().CREATEcircle({x, y, 0}, radius, "", 0);
        }
    }
    cad.Control().Redraw();
}

void ApplyToDrawing(cad::CADctrlWidget& cad, const frmCoordTrans& logic, const std::string& filter,
                    const SurveyPointRows& survey) {
    SurveyPointMoved writeBack;
    std::vector<int> movedRows;
    if (survey.rawGrid && survey.rawRowOfPoint)
        writeBack = [&survey, &movedRows, theta = logic.Params().Theta](const std::string& handle, double e,
                                                                        double n, double z) {
            const int row = survey.rawRowOfPoint(handle);
            WriteMovedSurveyPoint(survey.rawGrid(), row, e, n, z, theta);
            movedRows.push_back(row);
        };
    const int moved = ApplyTransformation(cad.Control().Drawing(), logic.Params(), logic.chk2D,
                                          TransformFilter{filter}, writeBack);
    if (survey.shotsMoved) survey.shotsMoved(movedRows);
    cad.Control().Views().ZoomFactor(-1);
    cad.Control().Redraw();
    TellUser("Transformed " + std::to_string(moved) + " entities");
}

std::string ParameterText(const frmCoordTrans& logic) {
    return "Translation " + logic.txtdeltas() + ", rotation " + logic.txtRotation() + ", scale " +
           logic.txtScale();
}

void Transform(cad::CADctrlWidget& cad, QWidget* owner, const std::string& filter,
               const SurveyPointRows& survey) {
    if (OnScreen(owner)) {
        auto* window = new frmCoordTransWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->applied = [&cad, filter, survey](const frmCoordTrans& logic) {
            ApplyToDrawing(cad, logic, filter, survey);
        };
        SwallowPicks(cad, *window, cad::kSwallowTransform,
                     [window](double x, double y, double z) { window->NewPick(x, y, z); });
        vn::ui::ShowOnOwnersScreen(*window, owner); // over the main window, as the COGO window
        return;
    }
    frmCoordTrans logic;
    int picked = 0;
    RoutePicks(cad, "Pick Old or New Point", [&logic, &picked](double x, double y, double z) {
        logic.NewPick(x, y, z);
        ++picked;
        return true;
    });
    // No pick leaves the fit at none: the drawing would be written again unmoved.
    if (picked == 0) vn::RefuseNothingGiven("No old or new point was picked; nothing was transformed");
    // Without a pair picked there is no transformation to apply: the drawing and
    // the survey stay as they are.
    const bool paired = std::any_of(logic.rows.begin(), logic.rows.end(), [](const CoordTransRow& row) {
        return !row.oldText.empty() && !row.newText.empty();
    });
    if (!paired)
        vn::RefuseInput(
            "No pair of points was picked (an old point, then its new place); nothing was transformed",
            vn::kInputRefused, "transform");
    // A fit that cannot be solved moves nothing and fails the command, saying why.
    if (!logic.lastMessage.empty())
        vn::RefuseInput(logic.lastMessage + "; nothing was transformed", vn::kInputRefused, "transform");
    TellUser(ParameterText(logic));
    ApplyToDrawing(cad, logic, filter, survey);
}

// "Pt1" and "Pt2" at the COGO window's references, 10 pixels high.
void DrawReferenceMarks(cadengine::Painter& render, const std::vector<ReferenceMark>& marks) {
    render.SetPenIndex(1);
    for (const ReferenceMark& mark : marks)
        render.Text(mark.label, {mark.x, mark.y, 0.0}, kReferenceMarkPixels * render.PixelSize(), 0.0,
                    cadengine::kJustifyCentre, cadengine::kJustifyMiddle);
}

// While the window takes the drawing's picks its references are marked over
// the drawing after each draw pass.
void MarkReferences(cad::CADctrlWidget& cad, frmCoGoWindow& window) {
    const std::string name = "cogo references " + std::to_string(reinterpret_cast<std::uintptr_t>(&window));
    cad.Overlays().Register(name, [&cad, &window](cadengine::Painter& render) {
        if (cad.SwallowMethod() == cad::kSwallowCoGo)
            DrawReferenceMarks(render, window.Logic().ReferenceMarks());
    });
    QObject::connect(&window, &QObject::destroyed, &cad, [&cad, name] {
        cad.Overlays().Unregister(name);
        cad.Control().Redraw();
    });
    window.Logic().redraw = [&cad] { cad.Control().Redraw(); };
}

// The COGO window, modeless over the owner, its picks routed to it while it is open.
// The current string is the survey's, where the window offers it to the
// radius analysis.
using CurrentString = std::function<int(std::vector<pt2d>& points)>;

frmCoGoWindow* OpenCogoWindow(cad::CADctrlWidget& cad, QWidget* owner,
                              const std::function<void(const std::string&)>& run,
                              const CurrentString& currentString) {
    auto* window = new frmCoGoWindow(owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    MarkReferences(cad, *window);
    window->runCommand = run;
    window->Logic().sendCommand = run;
    window->Logic().currentString = currentString;
    window->Logic().drawRadius = [&cad](const std::vector<pt2d>& points, const std::string& centre,
                                        double radius) { DrawRadius(cad, points, centre, radius); };
    window->Logic().strInitialRefs =
        SwallowPicks(cad, *window, cad::kSwallowCoGo,
                     [window](double x, double y, double z) { window->NewPick(x, y, z); });
    if (!window->Logic().strInitialRefs.empty()) window->Logic().SetupInitials();
    window->ShowState();
    vn::ui::ShowOnOwnersScreen(*window, owner); // its placement is saved, never read back
    cad.Control().Redraw();
    return window;
}

// "toolruler": the COGO window as the connection report between two points.
// Its ".." button switches the window's pick routing off and takes a line in
// the drawing. Headless the two picks fill the references and the report is
// written to the feedback.
void ShowConnectionReport(cad::CADctrlWidget& cad, QWidget* owner,
                          const std::function<void(const std::string&)>& run,
                          const CurrentString& currentString) {
    if (OnScreen(owner)) {
        frmCoGoWindow* window = OpenCogoWindow(cad, owner, run, currentString);
        window->pickReportLine = [&cad](pt3d& first, pt3d& second) {
            Input(cad).setSwallowMethod(cad::kSwallowNone);
            std::vector<double> a, b;
            if (!Input(cad).getLine(a, b, "Select Reference Points", 1, false)) return false;
            first = {a[0], a[1], a.size() > 2 ? a[2] : 0.0};
            second = {b[0], b[1], b.size() > 2 ? b[2] : 0.0};
            return true;
        };
        window->ShowAsConnectionReport();
        return;
    }
    frmCoGo logic;
    logic.tabFunc_Click(1);
    RoutePicks(cad, "Pick Reference Point", [&logic](double x, double y, double z) {
        logic.NewPick(x, y, z);
        return logic.txtRef2b.empty();
    });
    if (logic.txtRef2b.empty())
        vn::RefuseNothingGiven("Connection Report: two points were not picked; nothing was reported");
    const ConnectionReport& r = logic.report;
    TellUser("Connection Report " + logic.txtRef1b + " to " + logic.txtRef2b + ": slope " + r.slope +
             ", plan " + r.plan + ", vertical " + r.vertical + ", gradient " + r.percentage + " (" + r.ratio +
             "), bearing " + r.bearing);
}

void Cogo(cad::CADctrlWidget& cad, QWidget* owner, const std::function<void(const std::string&)>& run,
          const CurrentString& currentString, const std::string& entry) {
    if (OnScreen(owner)) {
        OpenCogoWindow(cad, owner, run, currentString)->ShowModeFrame(!cad.View().Input().Waiting());
        return;
    }
    // Headless: the picks fill the references, then the entry is worked out and
    // sent as typed coordinates.
    frmCoGo logic;
    logic.tabMethod_Click(CogoEntryUsesRef2(entry) ? 4 : 0);
    logic.chkRoll = false;
    const bool absolute =
        !entry.empty() && std::string_view("@>FLRCT").find(entry[0]) == std::string_view::npos;
    if (!absolute)
        RoutePicks(cad, "Pick Reference Point", [&logic](double x, double y, double z) {
            logic.NewPick(x, y, z);
            return !(logic.ref2Visible ? !logic.txtRef2.empty() : !logic.txtRef1.empty());
        });
    logic.sendCommand = [&run](const std::string& line) {
        TellUser("COGO " + line);
        run(line);
    };
    if (logic.cogofunc(entry)) return;
    if (!logic.lastFault.empty())
        vn::RefuseInput("COGO \"" + entry + "\" refused: " + logic.lastFault + "; nothing was sent",
                        vn::kInputRefused, "cogo");
    vn::RefuseInput("COGO: nothing to send for \"" + entry + "\"", vn::kInputRefused, "cogo");
}

// Asks in turn for a 1pt, a 2pt, then a 3pt symbol; the last No ends the command.
void DrawingToSymbol(cad::CADctrlWidget& cad) {
    constexpr int kYesNo = 68, kYes = 6;
    bool done = false;
    if (VN5::ShowMessage("Transform into 1pt Symbol", kYesNo) == kYes) {
        done = TransformToOnePointSymbol(cad.Control().Drawing());
    } else if (VN5::ShowMessage("Transform into 2pt Symbol", kYesNo) == kYes) {
        CADUtility* input = Input(cad).GetVDUtility();
        std::vector<double> a, b;
        if (!input || !input->GetPoint("Select 2pt Insertion Points", a) ||
            !input->GetPointFrom(a, "Select 2pt Insertion Points", b))
            return;
        done = TransformToTwoPointSymbol(cad.Control().Drawing(), {a[0], a[1], 0}, {b[0], b[1], 0});
    } else if (VN5::ShowMessage("Transform into 3pt Symbol", kYesNo) == kYes) {
        CADUtility* input = Input(cad).GetVDUtility();
        const std::string prompt = "Select 3pt Insertion Points";
        std::vector<double> a, b, c;
        if (!input || !input->GetPoint(prompt, a) || !input->GetPointFrom(a, prompt, b) ||
            !input->GetPointFrom(b, prompt, c))
            return;
        done = TransformToThreePointSymbol(cad.Control().Drawing(), {a[0], a[1], 0}, {b[0], b[1], 0},
                                           {c[0], c[1], 0});
    }
    if (!done) return;
    cad.Control().iDrawingType = 3;
    cad.Control().Views().ZoomFactor(-1);
    cad.Control().Redraw();
    TellUser("The drawing is now a symbol");
}

} // namespace

void RegisterCoordinateCommands(CommandKeywordTable& table, cad::CADctrlWidget& cad,
                                std::function<void(const std::string&)> runCommandLine, QWidget* owner,
                                SurveyPointRows survey) {
    const CurrentString currentString = survey.currentString;
    table.Register("transform", [&cad, owner, survey = std::move(survey)](const std::string& filter) {
        Transform(cad, owner, vb::Trim(filter), survey);
    });
    table.Register("transform2sym", [&cad](const std::string&) { DrawingToSymbol(cad); });
    table.Register("toolruler", [&cad, owner, run = runCommandLine, currentString](const std::string&) {
        ShowConnectionReport(cad, owner, run, currentString);
    });
    table.Register("cogo",
                   [&cad, owner, run = std::move(runCommandLine), currentString](const std::string& entry) {
                       Cogo(cad, owner, run, currentString, vb::Trim(entry));
                   });
}

} // namespace vn::compute
