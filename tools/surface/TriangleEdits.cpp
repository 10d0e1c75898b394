// Triangle selection and properties on the main model. The control keeps the
// selection and the properties in the model files and records each edit in
// the model's edit script, which the triangulation replays.
#include "SurfaceModelTools.h"

#include "SurfaceErrors.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"
#include "tessel/Tessel.h"

namespace vn::surface {

namespace {

// Selection codes and property codes of the surface control.
enum SelectCode : int32_t { kAtPoint = 1, kAlongLine = 2, kClear = 3, kInvert = 4 };
enum PropertyCode : int32_t { kHide = 1, kMaterialCode = 5, kSmoothness = 6 };
constexpr int32_t kAllSelected = -1;
constexpr long kRubberLine = 1;

std::string Main() {
    return App().strSurfaceFile;
}

std::string PlanText(const std::vector<double>& p) {
    return vb::FormatFixed(p[0], 3) + "," + vb::FormatFixed(p[1], 3);
}

// A pick loop that selected, or flipped, nothing is refused saying so.
void RefuseWhenNone(int done, const std::string& what) {
    if (done == 0) vn::RefuseNothingGiven("No triangle was picked; " + what);
}

} // namespace

void SurfaceModelTools::SelectEachLoop() {
    std::vector<double> p;
    CADUtility* input = Input().GetVDUtility();
    int selected = 0;
    while (input && input->GetPoint("New Survey Pt", p)) {
        if (Surface().SelectTriangle(Main(), kAtPoint, PlanText(p)) == 0) break;
        ++selected;
        Redraw();
    }
    RefuseWhenNone(selected, "none was selected");
}

void SurfaceModelTools::SelectLineLoop() {
    std::vector<double> a, b;
    int selected = 0;
    while (Input().getLine(a, b, "Select Xsection Line", kRubberLine, true)) {
        if (Surface().SelectTriangle(Main(), kAlongLine, PlanText(a) + "," + PlanText(b)) == 0) break;
        ++selected;
        Redraw();
    }
    RefuseWhenNone(selected, "none was selected");
}

void SurfaceModelTools::FlipTriangleLoop() {
    Guarded("FlipTriangleLoop", kErrFlipTriangleLoop, [&] {
        std::vector<double> p;
        CADUtility* input = Input().GetVDUtility();
        int flipped = 0;
        while (input && input->GetPoint("Select Edge To Flip", p))
            if (Surface().FlipTriangle(Main(), p[0], p[1], TESSELLib::Variant(int32_t{0})) == 1) {
                ++flipped;
                Redraw();
            }
        RefuseWhenNone(flipped, "no edge was flipped");
    });
}

int SurfaceModelTools::PickedTriangles() {
    TESSELLib::Variant answer{std::string()};
    if (Surface().GetTriangleInfo(Main(), "PICKED", answer) != 1) return -1; // unknown: as if some were
    return vb::ClampedInt(vb::Val(answer.AsString()));
}

void SurfaceModelTools::SelectTriangles(int code, const std::string& argument) {
    Surface().SelectTriangle(Main(), code, argument);
    Redraw();
}

// Hide, Show, Smooth or Straighten with no triangle picked would change
// nothing: the command is refused saying so. (Keep with none picked hides
// every triangle, as the inverted selection is all of them.)
void SurfaceModelTools::SetPickedTrianglesProperty(int code) {
    if (PickedTriangles() == 0)
        vn::RefuseInput("No triangle is selected: the triangle property changed nothing", vn::kInputRefused,
                        "SetPickedTrianglesProperty");
    SetSelectedProperty(code);
}

void SurfaceModelTools::SetSelectedProperty(int code, const std::string& value) {
    Surface().SetTriangleProperty(Main(), code, kAllSelected, value);
    Redraw();
}

// With no triangle picked the model is left as it is: its edit script gains no line.
void SurfaceModelTools::ClearTriangleSelection() {
    if (HasData(Main()) && PickedTriangles() != 0) Surface().SelectTriangle(Main(), kClear, "");
    if (hosts_.clearFeatureSelection) hosts_.clearFeatureSelection();
    Entities().MatchFeatGridSelection();
}

void SurfaceModelTools::KeepSelected() {
    Surface().SelectTriangle(Main(), kInvert, "");
    SetSelectedProperty(kHide);
}

void SurfaceModelTools::AssignMaterial() {
    if (PickedTriangles() == 0) vn::RefuseNothingGiven("No triangle is selected; no material was assigned");
    const int material = SelectMaterial();
    if (material < 0) vn::RefuseNothingGiven("No material was chosen; no material was assigned");
    SetSelectedProperty(kMaterialCode, std::to_string(material));
}

int SurfaceModelTools::SelectMaterial() {
    return Guarded("SelectMaterial", kErrSelectMaterial, [&]() -> int {
        // The table's first row is its header and its last an empty row for new entries.
        std::vector<std::string> offered = hosts_.materials ? hosts_.materials() : std::vector<std::string>();
        return ChooseItem("Assign Material", offered);
    });
}

int SurfaceModelTools::ChooseItem(const std::string& prompt, const std::vector<std::string>& offered) {
    if (hosts_.chooseFromMenu) return hosts_.chooseFromMenu(offered);
    std::string names;
    for (const std::string& name : offered) names += (names.empty() ? "" : ", ") + name;
    const std::string answer = vb::Trim(Ask(prompt + " (" + names + ")", {}, false));
    for (size_t i = 0; i < offered.size(); ++i)
        if (vb::EqualsNoCase(offered[i], answer)) return static_cast<int>(i);
    const auto number = vb::ParseNumber(answer);
    if (number && *number >= 0 && *number < static_cast<double>(offered.size()))
        return static_cast<int>(*number);
    return -1;
}

void SurfaceModelTools::AdjustSmoothness() {
    std::string value = "0";
    for (;;) {
        std::string reply = Ask("Straighten Factor (0 to 3)", value, false);
        if (reply.empty()) return;
        value = reply;
        SetSelectedProperty(kSmoothness, value);
    }
}

} // namespace vn::surface
