// The CAD control's styles: plain and pattern line styles, hatches, text
// styles, the style boxes and the colour functions.
#include "CADctrlWidget.h"
#include "PatternLineStyle.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"

#include <QColorDialog>

namespace cad {

namespace {

void Log(const std::string& member, const std::string& text) {
    std::string line = member + ": " + text;
    vn::GetProgramLog().WriteLog(line);
}

} // namespace

bool CADctrlWidget::ApplyVNlinestyle(const std::string& name, cadengine::Entity& figure) {
    return cad::ApplyVNlinestyle(lineStyleRows ? lineStyleRows() : StyleRows{}, name, figure);
}

void CADctrlWidget::ApplyLStyle(const std::string&, const std::string& name, const std::string& width,
                                const std::string& handle) {
    auto* polyline = cadengine::As<cadengine::PolylineEntity>(main_.document.FindByHandle(handle));
    if (!polyline) return;
    bool plain = false;
    main_.document.Edit(*polyline, [&](cadengine::Entity& e) { plain = ApplyVNlinestyle(name, e); });
    if (!plain) AddFluffToPoly(*polyline, name, width);
}

void CADctrlWidget::makeInvisible(const std::string& handle) {
    if (cadengine::Entity* e = main_.document.FindByHandle(handle))
        main_.document.Edit(*e, [](cadengine::Entity& x) { x.lineType = cadengine::kInvisibleLineType; });
}

// The style's drawing is a block named after the style, loaded from the
// line-style folder the first time; a missing drawing leaves the polyline with
// its style reset and draws nothing.
void CADctrlWidget::AddFluffToPoly(cadengine::PolylineEntity& polyline, const std::string& name,
                                   const std::string& width) {
    cadengine::Document& doc = main_.document;
    if (polyline.vertices.empty()) {
        VN5::ShowMessage("Empty polyline");
        return;
    }
    doc.Edit(polyline, [&](cadengine::Entity& e) {
        ApplyVNlinestyle("", e);
        StorePattern(e, name, width);
    });
    SafeLayer(FluffLayer(polyline.layer));
    const std::string file = vn::App().UserSettings.strLStylesFolder + "/" + name + ".VDF";
    if (!doc.FindBlock(name) && !LoadSymbol(Qivutils::ResolveFileName(file), false)) return;
    const cadengine::Block* style = doc.FindBlock(name);
    if (!style || !(FindRepeatLength(*style).length > 0.0)) {
        RemoveFluffConstructionLayers(doc);
        return;
    }
    if (patternPainter) {
        const std::string handle = polyline.HandleString();
        LayPatternParts(polyline, *style, name, width, *patternPainter);
        makeInvisible(handle);
    } else {
        Log("AddFluffToPoly", "the pattern line style " + name + " is not laid: no drawing generation");
    }
    RemoveFluffConstructionLayers(doc);
}

void CADctrlWidget::UpdateLStyle(cadengine::PolylineEntity& polyline, const std::string& name) {
    if (vb::UCase(polyline.layer).find("FLUFF") != std::string::npos) return;
    const StoredPattern stored = StoredPatternOf(polyline);
    const std::string style = name.empty() ? stored.name : name;
    if (style.empty()) return; // never given a style: it has no parts either
    if (patternPainter) patternPainter->RemovePatternParts(polyline.HandleString());
    bool plain = false;
    main_.document.Edit(polyline, [&](cadengine::Entity& e) {
        plain = ApplyVNlinestyle(style, e);
        if (plain) e.RemoveXData(kFluffStyleProperty);
    });
    if (!plain) AddFluffToPoly(polyline, style, stored.width);
}

void CADctrlWidget::MakeFancy() {
    cadengine::Document& doc = main_.document;
    if (doc.SelectionSetCount() < 2) return;
    std::vector<std::string> handles;
    const cadengine::SelectionSet& set = doc.SelectionSetAt(1);
    for (size_t i = 0; i < set.Count(); ++i)
        if (const auto* p = cadengine::As<cadengine::PolylineEntity>(set.Item(i)))
            handles.push_back(p->HandleString());
    for (const std::string& handle : handles) ApplyLStyle("", "FLUFFPATTERN1", "", handle);
}

void CADctrlWidget::UpdateHatch(cadengine::PolylineEntity& polyline, const std::string& name) {
    main_.document.EditAs<cadengine::PolylineEntity>(
        polyline, [&](cadengine::PolylineEntity& p) { cad::UpdateHatch(p, name); });
}

void CADctrlWidget::UpdateHatchs() {
    cad::UpdateHatchs(main_.document, [](const std::string& section, const std::string& key) {
        return VN5::VN5GetINI(section, key);
    });
}

void CADctrlWidget::UpdateTextStyleDropDown() {
    cadengine::Document& doc = main_.document;
    textStyleBox_ = DefineTextStyles(doc, textStyleRows ? textStyleRows() : StyleRows{}, printScale_);
    if (textStyleBoxChanged) textStyleBoxChanged(textStyleBox_, doc.TextStyles().Item(0).name);
}

void CADctrlWidget::ReinitStyles() {
    UpdateLineStyles();
    UpdateLineStyleDropDown();
    UpdateTextStyleDropDown();
    UpdateHatchs();
}

bool CADctrlWidget::ApplyVNtextstyle(const std::string& name, cadengine::TextEntity& text) {
    return cad::ApplyVNtextstyle(main_.document, name, text, printScale_);
}

bool CADctrlWidget::isTextStyleFixedColor(const std::string& name) const {
    return cad::isTextStyleFixedColor(main_.document, name);
}

// Our palette dialog: the standard colour dialog, its answer snapped to the
// nearest palette index. Headless the default index is kept (there is nobody
// to choose), logged.
std::int16_t CADctrlWidget::GetFromColorDlg(std::int16_t defaultIndex, bool,
                                            const std::string& byLayerCaption) {
    if (!isVisible()) {
        Log("GetFromColorDlg", "no screen: colour " + std::to_string(defaultIndex) + " kept");
        return defaultIndex == 0 ? -1 : defaultIndex;
    }
    const cadengine::Rgb start = cadengine::PaletteRgb(defaultIndex);
    const QColor chosen =
        QColorDialog::getColor(QColor(start.r, start.g, start.b), this,
                               QString::fromStdString(byLayerCaption.empty() ? "Colour" : byLayerCaption));
    if (!chosen.isValid()) return -1;
    const int index = cadengine::NearestPaletteIndex(
        {std::uint8_t(chosen.red()), std::uint8_t(chosen.green()), std::uint8_t(chosen.blue())});
    return index == 0 ? -1 : std::int16_t(index);
}

} // namespace cad
