#pragma once
// The construction display: survey information drawn over the drawing on
// every redraw, at a fixed screen size and only around the visible window,
// without entering the drawing: direction arrows on the strings, point labels
// (id, level, code, remark) stacked on the right of each point, lines from each
// shot to its station, and the survey point style. A capture pass (mode 99)
// turns the labels into texts on "$CONSTRUCTION_<feature>_ID" (_Z, _CODE, _REM).
//
// The flags are bits: 1 arrows, 2 points, 4 ids, 8 levels, 16 codes, 32 shots,
// 64 remarks, 128 control shots (the computation graphics layer).
#include "core/hosts/CADctrl.h"

#include "core/AppGlobals.h"
#include "platform/cadengine/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cadengine {
class Document;
class Painter;
} // namespace cadengine

namespace cad {

// One survey point as the display labels it.
struct ConstructionPoint {
    std::string feature; // the feature's layer name
    cadengine::Point3 at;
    std::string id, code, remark;
    bool isShot = false;     // observed from a station
    bool hasStation = false; // the station was found
    cadengine::Point3 station;
    std::int32_t stationRow = 0;
};

// The survey points, as the survey grids hold them (the program's start-up
// provides this over the grids).
class ConstructionSource {
public:
    virtual ~ConstructionSource() = default;
    // False when there is nothing to label (a raw grid of its two heading rows).
    virtual bool HasPoints() = 0;
    virtual bool HasRemarks() = 0;
    // Calls `each` for every point of every string; stops when it returns false.
    virtual void ForEachPoint(const std::function<bool(const ConstructionPoint&)>& each) = 0;
    // The same for the points whose plan position lies inside the window (a
    // paint's). A source that keeps its points parsed passes over the others
    // without making them.
    virtual void ForEachPointIn(const cadengine::Box& window,
                                const std::function<bool(const ConstructionPoint&)>& each) {
        ForEachPoint([&](const ConstructionPoint& p) {
            const bool inside =
                p.at.x > window.lo.x && p.at.x < window.hi.x && p.at.y > window.lo.y && p.at.y < window.hi.y;
            return !inside || each(p);
        });
    }
};

// The flag bits and their command keywords.
struct ConstructionToggle {
    const char* keyword;
    std::int16_t bit;
};
inline constexpr ConstructionToggle kConstructionToggles[] = {
    {"arrows", 1}, {"points", 2}, {"ids", 4},      {"levels", 8},
    {"codes", 16}, {"shots", 32}, {"remarks", 64}, {"togglecontrolshots", 128}};
inline constexpr std::int16_t kConstructionReplace = 256;
inline constexpr const char* kLayerComputations = "$Computations";

class ConstructionDisplay {
public:
    ConstructionDisplay(CADctrl& cad, cadengine::Document& drawing);

    const vn::UserSettings* user;
    ConstructionSource* source = nullptr;
    // The checked state of the toolbar tool "ToggleControlShots": -1 when the
    // window has no such tool (the flag bit 128 then says).
    std::function<int()> controlShotsTool;
    std::function<bool()> keepGoing; // polled every 500 items; false stops the pass
    std::function<void(const std::string&)> feedback;
    // The view's point display style changed.
    std::function<void(int style)> pointStyle;
    // Optional: the flags were set (the window's construction tools follow them).
    std::function<void()> flagsChanged;

    std::int16_t ConstructionFlags = 0;

    // -1: the flags come back in iFunction. With bit 256: the flags become
    // iFunction - 256. Otherwise the bits of iFunction are switched on or off.
    void SetConstruction(std::int16_t& iFunction, bool bOn);
    void TempHideConstruction();
    void TempRestoreConstruction();
    void ToggleControlShots();
    // Draws the display; in a capture pass (capture true) the labels become texts.
    void DisplayConstructionInfo(cadengine::Painter& render, bool capture = false);
    // Escape: clears the running mark, so a pass stops at its next check.
    void Escape() { running_ = false; }
    bool Running() const { return running_; }

    // Label line offsets of n kinds shown, in label pitches s.
    static std::vector<double> LabelOffsets(int n, double s);

private:
    void DrawArrows(cadengine::Painter& render, double h, double s, int colour);
    void DrawLabels(cadengine::Painter& render, bool capture, double h, double s, int colour);
    bool FeatureShown(const std::string& feature) const;

    CADctrl& cad_;
    cadengine::Document& drawing_;
    bool running_ = false;
    std::int16_t savedFlags_ = 0;
    bool savedGrid_ = false, savedGridText_ = false;
};

} // namespace cad
