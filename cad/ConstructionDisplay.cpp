#include "ConstructionDisplay.h"

#include "SurfaceDisplay.h"
#include "core/NoLevel.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/Painter.h"

#include <cmath>

namespace cad {

using cadengine::Painter;
using cadengine::Point3;

namespace {

constexpr int kItemsPerCheck = 500;
constexpr int kPlainPointStyle = 1;
constexpr int kDefaultTextPixels = 8;
constexpr int kDefaultColour = 12;

// Label kinds in their stacking order.
enum LabelKind { kId, kLevel, kCode, kRemark };
constexpr std::int16_t kLabelBits[] = {4, 8, 16, 64};
constexpr std::int16_t kShotLinesBit = 32;
// What the labels' walk over the points draws: the labels and the shot lines.
constexpr std::int16_t kLabelWalkBits = 4 | 8 | 16 | 64 | kShotLinesBit;
constexpr const char* kLabelLayerEnds[] = {"_ID", "_Z", "_CODE", "_REM"};

// A point without a level (the survey's mark): its level label is empty.
std::string LevelLabel(double z) {
    return vn::IsSurveyNoLevel(z) ? std::string() : vb::FormatFixed(z, 3);
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

double PlanBearing(Point3 a, Point3 b) {
    return std::atan2(b.x - a.x, b.y - a.y);
}

} // namespace

ConstructionDisplay::ConstructionDisplay(CADctrl& cad, cadengine::Document& drawing)
    : user(&vn::App().UserSettings), cad_(cad), drawing_(drawing) {}

// ---- flags ----

void ConstructionDisplay::SetConstruction(std::int16_t& iFunction, bool bOn) {
    if (iFunction == -1) {
        iFunction = ConstructionFlags;
        return;
    }
    if (iFunction & kConstructionReplace) {
        ConstructionFlags = static_cast<std::int16_t>(iFunction - kConstructionReplace);
        iFunction = 0;
    } else if (bOn) {
        ConstructionFlags = static_cast<std::int16_t>(ConstructionFlags | iFunction);
    } else {
        ConstructionFlags = static_cast<std::int16_t>(ConstructionFlags & ~iFunction);
    }
    if (pointStyle) pointStyle((ConstructionFlags & 2) ? user->iSurveyPointStyle : kPlainPointStyle);
    ToggleControlShots();
    if (flagsChanged) flagsChanged();
    if (iFunction == 2)
        cad_.Regen();
    else
        cad_.Redraw();
}

void ConstructionDisplay::TempHideConstruction() {
    auto& grid = vn::App().UserSettings.ScreenGrid;
    savedFlags_ = ConstructionFlags;
    savedGrid_ = grid.bDoGrid;
    savedGridText_ = grid.bDoText;
    ConstructionFlags = 0;
    grid.bDoGrid = grid.bDoText = false;
}

void ConstructionDisplay::TempRestoreConstruction() {
    auto& grid = vn::App().UserSettings.ScreenGrid;
    ConstructionFlags = savedFlags_;
    grid.bDoGrid = savedGrid_;
    grid.bDoText = savedGridText_;
    savedFlags_ = 0;
    savedGrid_ = savedGridText_ = false;
}

void ConstructionDisplay::ToggleControlShots() {
    if (!drawing_.Layers().Find(kLayerComputations)) return;
    const int tool = controlShotsTool ? controlShotsTool() : -1;
    const bool on = tool >= 0 ? tool == 1 : (ConstructionFlags & 128) != 0;
    std::string value = on ? "T" : "F";
    // The layer shows what the switches show: a view, which no undo takes back.
    cad_.OutsideTheUndo([&] { cad_.Layers().setLayer("VIS", kLayerComputations, value); });
}

// ---- the display ----

std::vector<double> ConstructionDisplay::LabelOffsets(int n, double s) {
    switch (n) {
    case 1:
        return {0.0};
    case 2:
        return {-s / 2, s / 2};
    case 3:
        return {-s, 0.0, s};
    case 4:
        return {-2 * s, -s, s, 2 * s};
    default:
        return {};
    }
}

void ConstructionDisplay::DisplayConstructionInfo(Painter& render, bool capture) {
    running_ = true;
    const int pixels = user->iConstructionTextSize > 0 ? user->iConstructionTextSize : kDefaultTextPixels;
    const double h = pixels * render.PixelSize();
    const double s = h * 10 / 7;
    const int colour = user->iConstructionColour > 0 ? user->iConstructionColour : kDefaultColour;
    if (ConstructionFlags & 1) DrawArrows(render, h, s, colour);
    // The points' own style (2) is the drawing's point display: only labels
    // and shot lines need the walk over every point.
    if (ConstructionFlags & kLabelWalkBits) DrawLabels(render, capture, h, s, colour);
    running_ = false;
}

void ConstructionDisplay::DrawArrows(Painter& render, double h, double s, int colour) {
    render.SetPenIndex(colour, 0.0);
    for (const auto& e : drawing_.Model().entities) {
        const auto* line = cadengine::As<cadengine::PolylineEntity>(e.get());
        if (!line || !line->visible || !drawing_.IsShown(*line)) continue;
        if (StartsWith(line->layer, "CONTOUR") || StartsWith(line->layer, "$") ||
            EndsWith(line->layer, "Fluff"))
            continue;
        for (size_t i = 0; i + 1 < line->vertices.size(); ++i) {
            const Point3 a = line->vertices[i].point, b = line->vertices[i + 1].point;
            if (std::fabs(a.x - b.x) <= s && std::fabs(a.y - b.y) <= s) continue;
            SurfaceDisplay::drawRenderArrow(render, {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2},
                                            PlanBearing(a, b), h);
        }
    }
}

bool ConstructionDisplay::FeatureShown(const std::string& feature) const {
    const cadengine::Layer* layer = drawing_.Layers().Find(feature);
    return layer && layer->on;
}

void ConstructionDisplay::DrawLabels(Painter& render, bool capture, double h, double s, int colour) {
    if (!source || !source->HasPoints()) return;
    bool shown[4];
    int n = 0;
    for (int k = 0; k < 4; ++k) n += shown[k] = (ConstructionFlags & kLabelBits[k]) != 0;
    if (!source->HasRemarks()) shown[kRemark] = false;
    const std::vector<double> offsets = LabelOffsets(n, s);
    cadengine::Box window = render.View().VisibleBox();
    window = window.Grown((window.hi.x - window.lo.x) / 10);
    render.SetPenIndex(colour, 0.0);
    int items = 0;
    const std::function<bool(const ConstructionPoint&)> label = [&](const ConstructionPoint& p) {
        if (!FeatureShown(p.feature)) return true;
        const std::string texts[4] = {p.id, shown[kLevel] ? LevelLabel(p.at.z) : std::string(), p.code,
                                      p.remark};
        int line = 0;
        for (int k = 0; k < 4; ++k) {
            if (!(ConstructionFlags & kLabelBits[k])) continue;
            const Point3 at{p.at.x + h, p.at.y + offsets[line++], p.at.z};
            if (!shown[k] || ((k == kRemark || k == kLevel) && texts[k].empty())) continue;
            if (capture) {
                double height = h;
                std::string position = "F";
                cad_.CREATEtext({at.x, at.y, at.z}, texts[k], height, 0.0, position, "#0",
                                "$CONSTRUCTION_" + p.feature + kLabelLayerEnds[k], kColourWhite, "", false,
                                "");
            } else {
                render.Text(texts[k], at, h, 0.0, cadengine::kJustifyLeft, cadengine::kJustifyMiddle);
            }
            ++items;
        }
        if ((ConstructionFlags & kShotLinesBit) && p.isShot && p.hasStation) {
            render.SetPenIndex(p.stationRow % 255, 0.0);
            render.Line(p.station, p.at);
            render.SetPenIndex(colour, 0.0);
            ++items;
        }
        if (items >= kItemsPerCheck) {
            items = 0;
            render.SetPenIndex(colour, 0.0);
            if ((keepGoing && !keepGoing()) || !running_) {
                if (feedback) feedback("Draw Aborted");
                return false;
            }
        }
        return true;
    };
    // A capture labels every point; a paint only those in and around its window.
    if (capture)
        source->ForEachPoint(label);
    else
        source->ForEachPointIn(window, label);
}

} // namespace cad
