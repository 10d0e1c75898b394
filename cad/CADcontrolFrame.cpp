// The CAD control's set-up after every new or opened drawing: point display,
// the drawing kind from the project file's folder (grid, snap, limits),
// colours, the layers that kind needs, styles, the layer box and the plan view.
#include "CADcontrol.h"
#include "DrawingKind.h"
#include "LayerRules.h"
#include "MemberLog.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/hosts/ShellServices.h"

#include <array>
#include <cmath>

namespace cad {

namespace {

constexpr int kDefaultBackground = 249;

int SettingNumber(const char* section, const char* key) {
    return int(std::lround(vb::Val(VN5::VN5GetINI(section, key))));
}

// An empty drawing reads back the default extents window.
bool HasDefaultExtents(const std::array<double, 6>& e) {
    return e[0] == 0 && e[1] == 0 && e[3] == 12 && e[4] == 9;
}

} // namespace

void CADcontrol::AfterOpenReInit() {
    cadengine::Document& doc = main_.document;
    const vn::UserSettings& user = vn::App().UserSettings;
    doc.settings.pointDisplayMode = user.iSurveyPointStyle;
    doc.settings.pointDisplaySize = user.dSurveyPointSize;
    doc.settings.pickBoxSize = user.iCursorPickBoxSize;
    doc.settings.crossHairSize = 0;

    Regen();
    if (HasDefaultExtents(doc.ExtentsValues(doc.ActiveLayout())))
        Screen().ZoomWindow({1000, 1000, 0}, {1100, 1100, 0});
    doc.Journal().SetRecording(true);
    undo_.SetDocument(doc);

    const DrawingKind kind =
        KindOfFolder(FolderOf(vn::App().strProjectFile),
                     {user.strSymbolsFolder, user.strLStylesFolder, user.strTitleBlocksFolder});
    iDrawingType = kind.type;
    doc.settings.gridX = kind.gridX, doc.settings.gridY = kind.gridY;
    doc.settings.snapX = kind.snapX, doc.settings.snapY = kind.snapY;
    if (kind.limitsLow) doc.settings.limitsLow = {kind.limitsLow->first, kind.limitsLow->second, 0};
    if (kind.limitsHigh) doc.settings.limitsHigh = {kind.limitsHigh->first, kind.limitsHigh->second, 0};

    if (iDrawingType == kProjectDrawing) {
        const int background = SettingNumber("Display", "BkgndColor");
        doc.Model().backgroundColour = background == 0 ? kDefaultBackground : background;
        const int grip = SettingNumber("Display", "GripColor");
        if (grip > 0 && grip < 255) doc.settings.gripColour = grip;
        layers_.SafeLayer(kPointsLayer);
        const int pointColour = SettingNumber("DISPLAY", "SurveyPointColour");
        if (pointColour > 0) doc.Layers().Find(kPointsLayer)->colour = pointColour;
    } else {
        doc.Model().backgroundColour = kLibraryBackground;
    }
    for (const std::string& layer : kind.extraLayers) layers_.SafeLayer(layer);
    styles_.ReinitStyles();
    layers_.SetLayerBox(LayerBoxNames(doc), true);
    if (vn::App().pCAD) views_.Go3D(0);
    paperSpace_.ForgetLastLayout();
    Hooks().ReInitialised();
}

// With no screen shown the layout's texts are filled and stay empty where no
// value is known.
void CADcontrol::RunUserVariablesWindow() {
    if (Hooks().UserVariablesWindow()) return;
    paperSpace_.UpdateUserVars(main_.document.ActiveLayout().name);
    Log("User Variables", "no screen: the layout keeps its empty variables");
}

void CADcontrol::Feedback(const std::string& line) {
    if (feedback)
        feedback(line);
    else if (vn::App().pShell)
        vn::App().pShell->AddFeedBack(line);
}

} // namespace cad
