// The CAD control's layer members: making, switching, emptying and deleting
// layers, the layer box of the main window and the hiding of label entities.
#include "ControlLayers.h"
#include "LayerRules.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <cctype>
#include <cmath>

namespace cad {

using cadengine::Entity;

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
    return true;
}

constexpr const char* kLabelMark = "TXTOVER"; // -1 on a symbol hidden and shown with its point's texts
constexpr const char* kOldColour = "OLDCOL";
constexpr int kDefaultHiddenColour = 8; // when the setting "ToggledTextColour" is empty

bool IsLabelSymbol(const Entity& e) {
    const cadengine::ExtendedProperty* mark = e.FindXData(kLabelMark);
    return e.Kind() == cadengine::EntityKind::Insert && mark && vb::Val(mark->value) == -1;
}

} // namespace

std::string ControlLayers::SafeLayer(const std::string& name) {
    cadengine::Document& doc = drawing_;
    if (doc.Layers().Find(name)) return name;
    cadengine::Layer& layer = doc.EnsureLayer(name);
    if (StartsSwitchedOff(name)) layer.on = false;
    // The layer box gains the new layer; its current entry stays as the user left it.
    if (ListedInLayerBox(name)) {
        layerBox_.push_back(name);
        if (layerBoxChanged) layerBoxChanged(layerBox_, layerBoxCurrent_);
    }
    return name;
}

void ControlLayers::SafeActiveLayer(const std::string& name) {
    cadengine::Document& doc = drawing_;
    if (doc.Layers().Find(name) == nullptr) SafeLayer(name);
    doc.SetActiveLayer(name);
}

void ControlLayers::SafeRenameLayer(const std::string& oldName, const std::string& newName) {
    cadengine::Document& doc = drawing_;
    if (!doc.Layers().Find(oldName)) return;
    if (!doc.Layers().Find(newName)) {
        doc.RenameLayer(oldName, newName);
        return;
    }
    cadengine::SelectionSet& set = doc.SelectionSets().Add("Zeb");
    set.Clear();
    cadengine::SelectionFilter filter;
    filter.layers = {oldName};
    set.SelectFiltered(filter);
    for (size_t i = 0; i < set.Count(); ++i)
        if (Entity* e = set.Item(i)) doc.Edit(*e, [&](Entity& x) { x.layer = newName; });
    set.Clear();
    doc.DeleteLayer(oldName);
}

bool ControlLayers::setLayer(const std::string& keyword, const std::string& layerName, std::string& value) {
    cadengine::Layer* layer = drawing_.Layers().Find(layerName);
    if (!layer) return false;
    if (keyword == "COL")
        layer->colour = int(std::lround(vb::Val(value)));
    else if (keyword == "VIS")
        layer->on = SameNoCase(value, "T");
    else if (keyword == "GETVIS")
        value = layer->on ? "T" : "F";
    if (keyword == "COL" || keyword == "VIS") entities_.Regen();
    return true;
}

void ControlLayers::SelectLayerAndErase(const std::string& setName, const std::string& layer) {
    cadengine::Document& doc = drawing_;
    cadengine::SelectionSet& set = doc.SelectionSets().Add(setName);
    set.Clear();
    cadengine::SelectionFilter filter;
    filter.layers = {layer};
    // Every entity of the layer, shown or not: a layer hidden from view (the
    // control shots' while a display switch hides them) is emptied all the
    // same, or what is drawn on it again would stand beside its old entities.
    for (const auto& e : doc.ActiveLayout().entities)
        if (filter.Accepts(*e)) set.Add(e.get());
    set.EraseMembers();
    set.Clear();
}

void ControlLayers::EraseLayer(const std::string& name) {
    SelectLayerAndErase("FILTER1", name);
    entities_.Regen();
}

void ControlLayers::DeleteLayer(const std::string& name) {
    if (name.empty() || !drawing_.Layers().Find(name)) return;
    SelectLayerAndErase("DeleteLayer", name);
    if (!drawing_.DeleteLayer(name)) {
        std::string line = "DeleteLayer: the layer " + name + " is the active layer or still used and stays";
        vn::GetProgramLog().WriteLog(line);
    }
    SetLayerBox(LayerBoxNames(drawing_), false);
    entities_.Regen();
}

void ControlLayers::LayerControl(bool show) {
    if (layerWindow) layerWindow(show);
}

void ControlLayers::UpdateLayerDropDown() {
    SafeLayer(kUserLayer);
    SetLayerBox(LayerBoxNames(drawing_), true);
}

void ControlLayers::SetLayerBox(std::vector<std::string> names, bool resetCurrent) {
    layerBox_ = std::move(names);
    if (resetCurrent || layerBoxCurrent_.empty()) layerBoxCurrent_ = kUserLayer;
    if (layerBoxChanged) layerBoxChanged(layerBox_, layerBoxCurrent_);
}

// ---- hiding and showing labels ----

std::vector<Entity*> ControlLayers::Siblings(const Entity& e) {
    std::vector<Entity*> found;
    if (!siblingsOf) return found;
    for (const std::string& handle : siblingsOf(e.HandleString()))
        if (Entity* sibling = drawing_.FindByHandle(handle); sibling && sibling != &e)
            found.push_back(sibling);
    return found;
}

void ControlLayers::MoveToLayer(Entity& e, const std::string& layer) {
    SafeLayer(layer);
    drawing_.Edit(e, [&](Entity& x) { x.layer = layer; });
}

void ControlLayers::HideLabel(Entity& e, int hiddenColour) {
    if (IsHideLayer(e.layer)) return;
    const int colour = e.colour;
    MoveToLayer(e, HiddenLayerOf(e.layer));
    drawing_.Edit(e, [&](Entity& x) {
        x.SetXDataInteger(kOldColour, colour);
        x.colour = hiddenColour;
    });
}

void ControlLayers::ShowLabel(Entity& e) {
    if (!IsHideLayer(e.layer)) return;
    MoveToLayer(e, ShownLayerOf(e.layer));
    if (const cadengine::ExtendedProperty* old = e.FindXData(kOldColour)) {
        const int colour = int(vb::Val(old->value));
        drawing_.Edit(e, [&](Entity& x) { x.colour = colour; });
    }
}

bool ControlLayers::visibleLayerToggle(const std::string& handle, const std::string& filter) {
    Entity* e = drawing_.FindByHandle(handle);
    if (!e || (filter != "ALL" && filter != e->TypeName())) return false;
    const std::string setting = VN5::VN5GetINI("Display", "ToggledTextColour");
    const int hidden = setting.empty() ? kDefaultHiddenColour : int(vb::Val(setting));
    const bool isText = e->Kind() == cadengine::EntityKind::Text;
    const std::vector<Entity*> siblings = Siblings(*e);
    if (IsHideLayer(e->layer)) {
        for (Entity* s : siblings)
            if (IsLabelSymbol(*e) || (isText && IsLabelSymbol(*s))) ShowLabel(*s);
        ShowLabel(*e);
    } else if (isText) {
        std::vector<Entity*> symbols;
        bool visibleTextLeft = false;
        for (Entity* s : siblings) {
            if (IsLabelSymbol(*s)) symbols.push_back(s);
            if (s->Kind() == cadengine::EntityKind::Text && !IsHideLayer(s->layer)) {
                visibleTextLeft = true;
                break;
            }
        }
        if (!visibleTextLeft)
            for (Entity* s : symbols) HideLabel(*s, hidden);
        HideLabel(*e, hidden);
    } else {
        if (IsLabelSymbol(*e))
            for (Entity* s : siblings) HideLabel(*s, hidden);
        HideLabel(*e, hidden);
    }
    entities_.Regen();
    return true;
}

} // namespace cad
