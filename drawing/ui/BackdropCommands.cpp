#include "BackdropCommands.h"

#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/NationalGridUnavailable.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/clsGeodesy.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/ui/CadView.h"

namespace drawing {

namespace {

// The site calibration the online map converts the view centre with.
bool CentreToWgs84(double e, double n, double& latitude, double& longitude) {
    clsGeodesy calibration;
    std::string error;
    const std::string file = VN5::VN5GetINI("OnlineMap", "CalibrationFile");
    return !file.empty() && LoadCalibration(calibration, file, error) &&
           GridToWgs84(calibration, e, n, latitude, longitude);
}

// "ll2xy": the texts' longitudes and latitudes to grid positions through the
// online map's site calibration; without one the national grid would be
// needed, which this build lacks, and the command is refused.
void TextLatLongToGrid(cad::CADctrlWidget& cad) {
    constexpr long kRefused = 1;
    clsGeodesy calibration;
    std::string error;
    const std::string file = VN5::VN5GetINI("OnlineMap", "CalibrationFile");
    if (file.empty())
        throw vn::CommandRefused(kRefused,
                                 vn::NationalGridRefusal("national grid of Great Britain") +
                                     " ([OnlineMap] CalibrationFile)",
                                 "TextLatLongToGrid");
    std::optional<int> moved;
    if (LoadCalibration(calibration, file, error))
        moved = drawing::TextLatLongToGrid(cad.Control().Drawing(), calibration, error);
    if (!moved) throw vn::CommandRefused(kRefused, error, "TextLatLongToGrid");
    cad.Control().Redraw();
    if (cad.Control().feedback) cad.Control().feedback(std::to_string(*moved) + " texts moved to the grid");
}

} // namespace

std::shared_ptr<BackdropDraw> RegisterBackdropCommands(vn::CommandKeywordTable& table,
                                                       cad::CADctrlWidget& cad, BackdropHosts hosts) {
    auto draw = std::make_shared<BackdropDraw>();
    cad::CADctrlWidget* control = &cad;
    draw->feedback = [control](const std::string& line) {
        if (control->Control().feedback) control->Control().feedback(line);
    };
    draw->gridToWgs84 = CentreToWgs84;
    cadengine::CadView& view = cad.View();
    auto surfacePass = view.hooks.beforeDraw;
    view.hooks.beforeDraw = [draw, control, surfacePass](cadengine::Painter& render) {
        const cadengine::Document& drawing = control->Control().Drawing();
        draw->DoFullBackgroundDraw(render, drawing.settings.renderMode,
                                   !cadengine::NamesEqual(drawing.ActiveLayout().name, "Model"), surfacePass);
    };
    table.Register("togglegoogle", [draw, control, hosts](const std::string&) {
        bool* tick = hosts.toolTick ? hosts.toolTick("togglegoogle") : nullptr;
        if (!tick) return;
        *tick = !*tick;
        if (hosts.toolsChanged) hosts.toolsChanged();
        draw->SetGoogle(*tick, control->View());
    });
    table.Register("ll2xy", [control](const std::string&) { TextLatLongToGrid(*control); });
    // "cv" shows the backdrop: the image with its world file set in the
    // options when there is one (the plan backdrop otherwise, which this
    // version lacks); "cv" with any argument hides it. Nothing is redrawn.
    table.Register("cv", [](const std::string& argument) {
        vn::EcwSettings& backdrop = vn::App().ProjectSettings.EcwSettings;
        const bool image = backdrop.sURL.size() > 1 && Qivutils::FileHasData(backdrop.sURL);
        backdrop.iShow = !argument.empty() ? 0 : image ? 1 : 2;
    });
    return draw;
}

} // namespace drawing
