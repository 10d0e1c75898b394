#pragma once
// The CAD control's drawing styles: plain and pattern line styles laid on
// polylines, hatches, text styles sized for the printing scale, and the style
// toolbar's line-style and text-style boxes. It takes the drawing, the
// entities port (layers, symbol drawings, the pattern painter and the redraw)
// and the printing scale it sizes text styles for.
#include "Styles.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadStylesPort.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"

#include <functional>
#include <string>
#include <vector>

namespace cad {

class ControlStyles final : public CadStylesPort {
public:
    ControlStyles(cadengine::Document& drawing, CadEntitiesPort& entities, std::function<double()> printScale)
        : drawing_(drawing), entities_(entities), printScale_(std::move(printScale)) {}

    // The feature library's line-style and text-style tables, header row first
    // (empty when no library is loaded).
    std::function<StyleRows()> lineStyleRows, textStyleRows;
    void SetStyleTables(std::function<StyleRows()> lineStyles, std::function<StyleRows()> textStyles) {
        lineStyleRows = std::move(lineStyles);
        textStyleRows = std::move(textStyles);
    }

    // ---- line styles ----
    bool ApplyVNlinestyle(const std::string& name, cadengine::Entity& figure);
    // A plain style of the table, else the pattern line style of that name.
    void ApplyLStyle(const std::string& ignored, const std::string& name, const std::string& width,
                     const std::string& handle) override;
    void AddFluffToPoly(cadengine::PolylineEntity& polyline, const std::string& name,
                        const std::string& width);
    // Lays a polyline's pattern again (with its stored style when the name is empty).
    void UpdateLStyle(cadengine::PolylineEntity& polyline, const std::string& name);
    void MakeFancy(); // the pattern "FLUFFPATTERN1" on the selected polylines
    void UpdateLineStyles() { cad::UpdateLineStyles(drawing_); }
    // The line-style box lives in the program's style toolbar: the host refills it.
    void UpdateLineStyleDropDown() override {
        if (lineStyleDropDownRefill) lineStyleDropDownRefill();
    }
    std::function<void()> lineStyleDropDownRefill;

    // ---- hatches ----
    void UpdateHatch(cadengine::PolylineEntity& polyline, const std::string& name);
    void UpdateHatchs(); // the hatch patterns of the settings

    // ---- text styles ----
    bool ApplyVNtextstyle(const std::string& name, cadengine::TextEntity& text);
    bool isTextStyleFixedColor(const std::string& name) const;
    void UpdateTextStyleDropDown();
    const std::vector<std::string>& TextStyleBox() const { return textStyleBox_; }
    // The main window's text-style box: entries and current entry.
    std::function<void(const std::vector<std::string>& names, const std::string& current)>
        textStyleBoxChanged;

    // After every new or opened drawing: the line types, the style boxes and
    // the hatch patterns of the settings.
    void ReinitStyles();

private:
    void makeInvisible(const std::string& handle);

    cadengine::Document& drawing_;
    CadEntitiesPort& entities_;
    std::function<double()> printScale_;
    std::vector<std::string> textStyleBox_;
};

} // namespace cad
