// The CAD control's drawing styles (ControlStyles.h).
#include "ControlStyles.h"
#include "MemberLog.h"
#include "PatternLineStyle.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"

namespace cad {

// The cad:: prefix is needed to reach the free function, which this method's name hides. Without a
// table source, an empty table is passed.
bool ControlStyles::ApplyVNlinestyle(const std::string& name, cadengine::Entity& figure) {
    return cad::ApplyVNlinestyle(lineStyleRows ? lineStyleRows() : StyleRows{}, name, figure);
}

// The first argument is not used. A handle that names no polyline changes nothing.
void ControlStyles::ApplyLStyle(const std::string&, const std::string& name, const std::string& width,
                                const std::string& handle) {
    auto* polyline = cadengine::As<cadengine::PolylineEntity>(drawing_.FindByHandle(handle));
    if (!polyline) return;
    bool plain = false;
    // The edit reports whether the name was a plain style; only if it was not does the pattern get
    // laid.
    drawing_.Edit(*polyline, [&](cadengine::Entity& e) { plain = ApplyVNlinestyle(name, e); });
    if (!plain) AddFluffToPoly(*polyline, name, width);
}

void ControlStyles::makeInvisible(const std::string& handle) {
    if (cadengine::Entity* e = drawing_.FindByHandle(handle))
        drawing_.Edit(*e, [](cadengine::Entity& x) { x.lineType = cadengine::kInvisibleLineType; });
}

// The style's drawing is a block named after the style, loaded from the
// line-style folder the first time; a missing drawing leaves the polyline with
// its style reset and draws nothing.
void ControlStyles::AddFluffToPoly(cadengine::PolylineEntity& polyline, const std::string& name,
                                   const std::string& width) {
    cadengine::Document& doc = drawing_;
    // A pattern needs a line to follow, so a polyline without vertices is left with its old style.
    if (polyline.vertices.empty()) {
        VN5::ShowMessage("Empty polyline");
        return;
    }
    // The former line style is reset before the new pattern's name and width are stored. That
    // happens before the drawing is looked for, so the polyline keeps its pattern name even if
    // nothing can be laid.
    doc.Edit(polyline, [&](cadengine::Entity& e) {
        ApplyVNlinestyle("", e);
        StorePattern(e, name, width);
    });
    entities_.Layers().SafeLayer(FluffLayer(polyline.layer));
    const std::string file = vn::App().UserSettings.strLStylesFolder + "/" + name + ".VDF";
    // The file is loaded only when the drawing has no block of that name yet.
    if (!doc.FindBlock(name) && !entities_.LoadSymbol(Qivutils::ResolveFileName(file), false)) return;
    const cadengine::Block* style = doc.FindBlock(name);
    // Written as a negation so that a length that is not a number is refused too. Without a
    // positive length there is no step by which to repeat the pattern.
    if (!style || !(FindRepeatLength(*style).length > 0.0)) {
        RemoveFluffConstructionLayers(doc);
        return;
    }
    if (PatternPainter* painter = entities_.patternPainter) {
        // The handle is taken before the parts are laid, and the polyline is then looked up again
        // by it. It is hidden only after its parts are drawn; without a painter it stays visible.
        const std::string handle = polyline.HandleString();
        LayPatternParts(polyline, *style, name, width, *painter);
        makeInvisible(handle);
    } else {
        Log("AddFluffToPoly", "the pattern line style " + name + " is not laid: no drawing generation");
    }
    RemoveFluffConstructionLayers(doc);
}

void ControlStyles::UpdateLStyle(cadengine::PolylineEntity& polyline, const std::string& name) {
    // Layers with "FLUFF" in their name are passed over, so a pattern is not laid on the parts of
    // another pattern.
    if (vb::UCase(polyline.layer).find("FLUFF") != std::string::npos) return;
    // Read before the edit below, which may remove the stored pattern.
    const StoredPattern stored = StoredPatternOf(polyline);
    const std::string style = name.empty() ? stored.name : name;
    if (style.empty()) return; // never given a style: it has no parts either
    // The old parts go first, or the new ones would be drawn on top of them.
    if (entities_.patternPainter) entities_.patternPainter->RemovePatternParts(polyline.HandleString());
    bool plain = false;
    drawing_.Edit(polyline, [&](cadengine::Entity& e) {
        plain = ApplyVNlinestyle(style, e);
        // Once the polyline has a plain style, the pattern data must not stay on it.
        if (plain) e.RemoveXData(kFluffStyleProperty);
    });
    // A new style name keeps the width stored with the old one.
    if (!plain) AddFluffToPoly(polyline, style, stored.width);
}

void ControlStyles::MakeFancy() {
    cadengine::Document& doc = drawing_;
    // Fewer than two sets means there is no selection beside the engine's own set at position 0.
    if (doc.SelectionSets().Count() < 2) return;
    // Handles are gathered before any styling, because laying a pattern edits the drawing while
    // the set would still be walked.
    std::vector<std::string> handles;
    const cadengine::SelectionSet& set = doc.SelectionSets().At(1);
    for (size_t i = 0; i < set.Count(); ++i)
        if (const auto* p = cadengine::As<cadengine::PolylineEntity>(set.Item(i)))
            handles.push_back(p->HandleString());
    for (const std::string& handle : handles) ApplyLStyle("", "FLUFFPATTERN1", "", handle);
}

void ControlStyles::UpdateHatch(cadengine::PolylineEntity& polyline, const std::string& name) {
    drawing_.EditAs<cadengine::PolylineEntity>(
        polyline, [&](cadengine::PolylineEntity& p) { cad::UpdateHatch(p, name); });
}

void ControlStyles::UpdateHatchs() {
    cad::UpdateHatchs(drawing_, [](const std::string& section, const std::string& key) {
        return VN5::VN5GetINI(section, key);
    });
}

void ControlStyles::UpdateTextStyleDropDown() {
    cadengine::Document& doc = drawing_;
    // The scale is asked for at each call, so the styles follow a changed printing scale. The
    // first style of the drawing's table is then reported as the current one.
    textStyleBox_ = DefineTextStyles(doc, textStyleRows ? textStyleRows() : StyleRows{}, printScale_());
    if (textStyleBoxChanged) textStyleBoxChanged(textStyleBox_, doc.Tables().TextStyles().Item(0).name);
}

void ControlStyles::ReinitStyles() {
    // The line types are brought up to date before the style boxes are refilled.
    UpdateLineStyles();
    UpdateLineStyleDropDown();
    UpdateTextStyleDropDown();
    UpdateHatchs();
}

bool ControlStyles::ApplyVNtextstyle(const std::string& name, cadengine::TextEntity& text) {
    return cad::ApplyVNtextstyle(drawing_, name, text, printScale_());
}

bool ControlStyles::isTextStyleFixedColor(const std::string& name) const {
    return cad::isTextStyleFixedColor(drawing_, name);
}

} // namespace cad
