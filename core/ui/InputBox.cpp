/*
 * Asks for a text with the general dialog and repeats as long as the user chooses the ruler. The
 * dialog answers through the program-wide reply string; on the ruler's marker, two points picked
 * in the drawing supply the next default. Any other reply ends the loop.
 */
#include "InputBox.h"

#include "core/AppGlobals.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/VnError.h"
#include "core/hosts/CadInputPort.h"
#include "frmGeneralView.h"

namespace VN5 {
namespace {

constexpr long kRubberBandLine = 1;

// The plan distance the user measures in the drawing; false when the pick is abandoned.
bool MeasureDistance(std::string& distance) {
    // Having no input port counts as an abandoned pick. The distance is written only after a
    // successful pick, so points (0,0) and (3,4) give "5.000" and a failure leaves the old text.
    CadInputPort* cad = vn::App().CadInput();
    std::vector<double> first, second;
    if (!cad || !cad->getLine(first, second, "Select 2pts", kRubberBandLine, false)) return false;
    distance =
        Qivutils::Format3DP(Qivutils::PtDist2D(Qivutils::VptToPt3D(first), Qivutils::VptToPt3D(second)));
    return true;
}

} // namespace

std::string myInputBox(const std::string& prompt, std::string& defaultText, bool rulerShown) {
    return vn::Guarded("myInputBox", 1425, [&] {
        std::string& reply = vn::Core().strGeneralReply;
        for (;;) {
            frmGeneral dialog(reply, frmGeneralView::LabelMeasure());
            dialog.Form_Load();
            dialog.Configure(0, prompt, defaultText);
            dialog.btnMyRuler.Visible = rulerShown;
            frmGeneralView::ShowModal(dialog);
            if (reply != frmGeneral::kRulerReply) return reply;
            MeasureDistance(defaultText);
        }
    });
}

} // namespace VN5
