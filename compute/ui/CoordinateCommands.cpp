#include "CoordinateCommands.h"

#include "AnswerQueue.h"
#include "AppGlobals.h"
#include "CADctrlWidget.h"
#include "CoordTransApply.h"
#include "Document.h"
#include "DrawingToSymbol.h"
#include "Messages.h"
#include "QivAngles.h"
#include "QivFormat.h"
#include "VbNumber.h"
#include "core/hosts/CADctrl.h"
#include "frmCoGoWindow.h"
#include "frmCoordTransWindow.h"
#include "survey/hosts/ShellServices.h"

#include <QPointer>

namespace vn::compute {

namespace {

void Tell(const std::string& text) {
    if (ShellServices* shell = App().pShell) shell->AddFeedBack(text);
}

bool OnScreen(QWidget* owner) {
    return owner && !vn::ui::IsHeadless();
}

// Every pick of the drawing goes to `receive` until the user ends picking (or,
// headless, the picks run out): the window's pick routing.
void RoutePicks(cad::CADctrlWidget& cad, const std::string& prompt,
                const std::function<bool(double, double, double)>& receive) {
    CADUtility* input = cad.GetVDUtility();
    std::vector<double> p;
    while (input && input->GetPoint(prompt, p))
        if (!receive(p[0], p[1], p.size() > 2 ? p[2] : 0.0)) break;
}

void ApplyToDrawing(cad::CADctrlWidget& cad, const frmCoordTrans& logic, const std::string& filter) {
    const int moved =
        ApplyTransformation(cad.Drawing(), logic.Params(), logic.chk2D, TransformFilter{filter});
    cad.ZoomFactor(-1);
    cad.Redraw();
    Tell("Transformed " + std::to_string(moved) + " entities");
}

std::string ParameterText(const frmCoordTrans& logic) {
    return "Translation " + logic.txtdeltas() + ", rotation " + logic.txtRotation() + ", scale " +
           logic.txtScale();
}

void Transform(cad::CADctrlWidget& cad, QWidget* owner, const std::string& filter) {
    if (OnScreen(owner)) {
        QPointer<frmCoordTransWindow> window = new frmCoordTransWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->applied = [&cad, filter](const frmCoordTrans& logic) { ApplyToDrawing(cad, logic, filter); };
        QObject::connect(window, &QObject::destroyed, [&cad] { cad.View().Input().EndInput(); });
        window->show();
        RoutePicks(cad, "Pick Old or New Point", [window](double x, double y, double z) {
            if (!window) return false;
            window->NewPick(x, y, z);
            return true;
        });
        return;
    }
    frmCoordTrans logic;
    RoutePicks(cad, "Pick Old or New Point", [&logic](double x, double y, double z) {
        logic.NewPick(x, y, z);
        return true;
    });
    if (!logic.lastMessage.empty()) {
        VN5::ShowMessage(logic.lastMessage, 0);
        return Tell(logic.lastMessage);
    }
    Tell(ParameterText(logic));
    ApplyToDrawing(cad, logic, filter);
}

void Cogo(cad::CADctrlWidget& cad, QWidget* owner, const std::function<void(const std::string&)>& run,
          const std::string& entry) {
    if (OnScreen(owner)) {
        auto* window = new frmCoGoWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->runCommand = run;
        window->Logic().sendCommand = run;
        window->show();
        window->ShowModeFrame(!cad.View().Input().Waiting());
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
        Tell("COGO " + line);
        run(line);
    };
    if (!logic.cogofunc(entry)) Tell("COGO: nothing to send for \"" + entry + "\"");
}

// Asks in turn for a 1pt, then a 2pt symbol; the last No ends the command.
void DrawingToSymbol(cad::CADctrlWidget& cad) {
    constexpr int kYesNo = 68, kYes = 6;
    bool done = false;
    if (VN5::ShowMessage("Transform into 1pt Symbol", kYesNo) == kYes) {
        done = TransformToOnePointSymbol(cad.Drawing());
    } else if (VN5::ShowMessage("Transform into 2pt Symbol", kYesNo) == kYes) {
        CADUtility* input = cad.GetVDUtility();
        std::vector<double> a, b;
        if (!input || !input->GetPoint("Select 2pt Insertion Points", a) ||
            !input->GetPointFrom(a, "Select 2pt Insertion Points", b))
            return;
        done = TransformToTwoPointSymbol(cad.Drawing(), {a[0], a[1], 0}, {b[0], b[1], 0});
    }
    if (!done) return;
    cad.iDrawingType = 3;
    cad.ZoomFactor(-1);
    cad.Redraw();
    Tell("The drawing is now a symbol");
}

} // namespace

void RegisterCoordinateCommands(CommandKeywordTable& table, cad::CADctrlWidget& cad,
                                std::function<void(const std::string&)> runCommandLine, QWidget* owner) {
    table.Register("transform", UndoClass::Reset,
                   [&cad, owner](const std::string& filter) { Transform(cad, owner, vb::Trim(filter)); });
    table.Register("transform2sym", UndoClass::Reset, [&cad](const std::string&) { DrawingToSymbol(cad); });
    table.Register("cogo", UndoClass::NoUndo,
                   [&cad, owner, run = std::move(runCommandLine)](const std::string& entry) {
                       Cogo(cad, owner, run, vb::Trim(entry));
                   });
}

} // namespace vn::compute
