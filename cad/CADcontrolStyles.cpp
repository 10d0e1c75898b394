// The CAD control's styles: plain and pattern line styles, hatches, text
// styles, the style boxes and the printing scale they are sized for.
#include "CADcontrol.h"
#include "MemberLog.h"
#include "PatternLineStyle.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"

namespace cad {

// Returns true when the name was applied as a plain line style; on false, ApplyLStyle and
// UpdateLStyle go on to lay a pattern. With no row source set, the lookup runs on an empty table.
bool CADcontrol::ApplyVNlinestyle(const std::string& name, cadengine::Entity& figure) {
    return cad::ApplyVNlinestyle(lineStyleRows ? lineStyleRows() : StyleRows{}, name, figure);
}

// A handle that finds nothing, or finds something other than a polyline, is ignored. The plain
// style is tried first, and the pattern is laid only when that fails.
void CADcontrol::ApplyLStyle(const std::string&, const std::string& name, const std::string& width,
                             const std::string& handle) {
    auto* polyline = cadengine::As<cadengine::PolylineEntity>(main_.document.FindByHandle(handle));
    if (!polyline) return;
    bool plain = false;
    main_.document.Edit(*polyline, [&](cadengine::Entity& e) { plain = ApplyVNlinestyle(name, e); });
    if (!plain) AddFluffToPoly(*polyline, name, width);
}

// Only the line type changes: the entity stays in the document and can still be found by its
// handle.
void CADcontrol::makeInvisible(const std::string& handle) {
    if (cadengine::Entity* e = main_.document.FindByHandle(handle))
        main_.document.Edit(*e, [](cadengine::Entity& x) { x.lineType = cadengine::kInvisibleLineType; });
}

// The style's drawing is a block named after the style, loaded from the
// line-style folder the first time; a missing drawing leaves the polyline with
// its style reset and draws nothing.
void CADcontrol::AddFluffToPoly(cadengine::PolylineEntity& polyline, const std::string& name,
                                const std::string& width) {
    cadengine::Document& doc = main_.document;
    if (polyline.vertices.empty()) {
        VN5::ShowMessage("Empty polyline");
        return;
    }
    // The name and width are stored before the style's drawing is looked for, so they stay on the
    // polyline even when nothing can be laid.
    doc.Edit(polyline, [&](cadengine::Entity& e) {
        ApplyVNlinestyle("", e);
        StorePattern(e, name, width);
    });
    SafeLayer(FluffLayer(polyline.layer));
    const std::string file = vn::App().UserSettings.strLStylesFolder + "/" + name + ".VDF";
    if (!doc.FindBlock(name) && !LoadSymbol(Qivutils::ResolveFileName(file), false)) return;
    const cadengine::Block* style = doc.FindBlock(name);
    // Written as a negated comparison so that a NaN repeat length is turned away along with zero
    // and negative ones.
    if (!style || !(FindRepeatLength(*style).length > 0.0)) {
        RemoveFluffConstructionLayers(doc);
        return;
    }
    if (patternPainter) {
        // The handle is copied before the parts are laid, so hiding the polyline afterwards looks
        // it up afresh. It is hidden only on this branch; with no painter it stays visible.
        const std::string handle = polyline.HandleString();
        LayPatternParts(polyline, *style, name, width, *patternPainter);
        makeInvisible(handle);
    } else {
        Log("AddFluffToPoly", "the pattern line style " + name + " is not laid: no drawing generation");
    }
    RemoveFluffConstructionLayers(doc);
}

// An empty name means the stored style is laid again. Polylines on a layer with FLUFF anywhere in
// its name, in any letter case, are left alone.
void CADcontrol::UpdateLStyle(cadengine::PolylineEntity& polyline, const std::string& name) {
    if (vb::UCase(polyline.layer).find("FLUFF") != std::string::npos) return;
    const StoredPattern stored = StoredPatternOf(polyline);
    const std::string style = name.empty() ? stored.name : name;
    if (style.empty()) return; // never given a style: it has no parts either
    // The old parts go first, whichever kind of style follows; otherwise they would remain beside
    // a plain line or under the new pattern.
    if (patternPainter) patternPainter->RemovePatternParts(polyline.HandleString());
    bool plain = false;
    main_.document.Edit(polyline, [&](cadengine::Entity& e) {
        plain = ApplyVNlinestyle(style, e);
        if (plain) e.RemoveXData(kFluffStyleProperty);
    });
    if (!plain) AddFluffToPoly(polyline, style, stored.width);
}

// Works on the second selection set (index 1), so it needs at least two sets.
void CADcontrol::MakeFancy() {
    cadengine::Document& doc = main_.document;
    if (doc.SelectionSets().Count() < 2) return;
    // Handles are gathered before any style is applied, because applying one edits the drawing. A
    // set of polyline, text, polyline gives two handles.
    std::vector<std::string> handles;
    const cadengine::SelectionSet& set = doc.SelectionSets().At(1);
    for (size_t i = 0; i < set.Count(); ++i)
        if (const auto* p = cadengine::As<cadengine::PolylineEntity>(set.Item(i)))
            handles.push_back(p->HandleString());
    for (const std::string& handle : handles) ApplyLStyle("", "FLUFFPATTERN1", "", handle);
}

void CADcontrol::UpdateHatch(cadengine::PolylineEntity& polyline, const std::string& name) {
    main_.document.EditAs<cadengine::PolylineEntity>(
        polyline, [&](cadengine::PolylineEntity& p) { cad::UpdateHatch(p, name); });
}

void CADcontrol::UpdateHatchs() {
    cad::UpdateHatchs(main_.document, [](const std::string& section, const std::string& key) {
        return VN5::VN5GetINI(section, key);
    });
}

void CADcontrol::UpdateTextStyleDropDown() {
    cadengine::Document& doc = main_.document;
    textStyleBox_ = DefineTextStyles(doc, textStyleRows ? textStyleRows() : StyleRows{}, printScale_);
    if (textStyleBoxChanged) textStyleBoxChanged(textStyleBox_, doc.Tables().TextStyles().Item(0).name);
}

void CADcontrol::ReinitStyles() {
    UpdateLineStyles();
    UpdateLineStyleDropDown();
    UpdateTextStyleDropDown();
    UpdateHatchs();
}

bool CADcontrol::ApplyVNtextstyle(const std::string& name, cadengine::TextEntity& text) {
    return cad::ApplyVNtextstyle(main_.document, name, text, printScale_);
}

bool CADcontrol::isTextStyleFixedColor(const std::string& name) const {
    return cad::isTextStyleFixedColor(main_.document, name);
}

// Passing -1 only asks: after SetPrintingScale(500), SetPrintingScale(-1) returns 500 and changes
// nothing. A new scale is just stored here; UpdateTextStyleDropDown must run again to define the
// text styles with it.
double CADcontrol::SetPrintingScale(double scale) {
    if (scale != -1) printScale_ = scale;
    return printScale_;
}

} // namespace cad
