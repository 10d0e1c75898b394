#include "PropertyPane.h"

#include "core/QivPoints.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

namespace cad {

using cadengine::Entity;
using cadengine::EntityKind;
using cadengine::Point3;

namespace {

std::string WithoutBracketsOf(std::string_view text) {
    std::string clean;
    for (char c : text)
        if (c != '(' && c != ')') clean += c;
    return clean;
}

} // namespace

std::string PointTextFault(std::string_view text) {
    const std::vector<std::string> fields = Qivutils::SplitFields(WithoutBracketsOf(text));
    if (fields.size() < 2 || fields.size() > 3)
        return "\"" + std::string(text) + "\" is no point (type easting,northing[,level])";
    constexpr const char* kNames[] = {"easting", "northing", "level"};
    for (size_t i = 0; i < fields.size(); ++i)
        if (std::string fault = vb::CoordinateTextFault(kNames[i], fields[i]); !fault.empty()) return fault;
    return {};
}

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string PointText(Point3 p) {
    return "(" + vb::NumberText(p.x) + "," + vb::NumberText(p.y) + "," + vb::NumberText(p.z) + ")";
}

// "x,y[,z]" with or without brackets; without z the point keeps its height.
// Nothing when the text is no point (PointTextFault), so a typing slip never
// moves the entity.
std::optional<Point3> ReadPoint(std::string_view text, Point3 current) {
    if (!PointTextFault(text).empty()) return std::nullopt;
    const std::vector<std::string> fields = Qivutils::SplitFields(WithoutBracketsOf(text));
    std::array<double, 3> v{current.x, current.y, current.z};
    for (size_t i = 0; i < fields.size(); ++i) v[i] = *vb::ParseNumber(fields[i]);
    return Point3{v[0], v[1], v[2]};
}

std::string Bool(bool b) {
    return b ? "True" : "False";
}

// One property of a kind: how it reads and, unless read-only, how it is set.
struct Accessor {
    const char* name;
    const char* type;
    std::function<std::string(const Entity&)> get;
    std::function<bool(Entity&, std::string_view)> set; // null: read-only
};

template <class T> const T& As(const Entity& e) {
    return static_cast<const T&>(e);
}
template <class T> T& As(Entity& e) {
    return static_cast<T&>(e);
}

template <class T> Accessor PointOf(const char* name, Point3 T::*member) {
    return {name, "vdPoint", [member](const Entity& e) { return PointText(As<T>(e).*member); },
            [member](Entity& e, std::string_view t) {
                const auto p = ReadPoint(t, As<T>(e).*member);
                if (p) As<T>(e).*member = *p;
                return p.has_value();
            }};
}

template <class T> Accessor DoubleOf(const char* name, double T::*member, bool positive = false) {
    return {name, "Double", [member](const Entity& e) { return vb::NumberText(As<T>(e).*member); },
            [member, positive](Entity& e, std::string_view t) {
                const auto v = vb::ParseNumber(t);
                if (!v || (positive && *v <= 0.0)) return false;
                As<T>(e).*member = *v;
                return true;
            }};
}

template <class T> Accessor TextOf(const char* name, std::string T::*member) {
    return {name, "String", [member](const Entity& e) { return As<T>(e).*member; },
            [member](Entity& e, std::string_view t) {
                As<T>(e).*member = std::string(t);
                return true;
            }};
}

Accessor IntegerOf(const char* name, int Entity::*member) {
    return {name, "Integer", [member](const Entity& e) { return std::to_string(e.*member); },
            [member](Entity& e, std::string_view t) {
                const auto v = vb::ParseNumber(t);
                if (!v || *v != std::floor(*v)) return false;
                e.*member = static_cast<int>(*v);
                return true;
            }};
}

Accessor ReadOnly(const char* name, const char* type, std::function<std::string(const Entity&)> get) {
    return {name, type, std::move(get), nullptr};
}

std::vector<Accessor> CommonAccessors() {
    return {
        ReadOnly("Handle", "String", [](const Entity& e) { return e.HandleString(); }),
        ReadOnly("TypeName", "String", [](const Entity& e) { return std::string(e.TypeName()); }),
        {"Layer", "String", [](const Entity& e) { return e.layer; },
         [](Entity& e, std::string_view t) {
             if (t.empty()) return false;
             e.layer = std::string(t);
             return true;
         }},
        IntegerOf("Color", &Entity::colour),
        IntegerOf("LineType", &Entity::lineType),
        DoubleOf<Entity>("LineTypeScale", &Entity::lineTypeScale, true),
        IntegerOf("LineWeight", &Entity::lineWeight),
        TextOf<Entity>("Tag", &Entity::tag),
        // Listed by the engine, never by the pane.
        ReadOnly("Visible", "Boolean", [](const Entity& e) { return Bool(e.visible); }),
        ReadOnly("Highlight", "Boolean", [](const Entity& e) { return Bool(e.highlight); }),
        ReadOnly("Area", "Double", [](const Entity& e) { return vb::NumberText(e.Area()); }),
        ReadOnly("Length", "Double", [](const Entity& e) { return vb::NumberText(e.Length()); }),
        ReadOnly("ID", "Integer", [](const Entity& e) { return std::to_string(e.GetHandle()); }),
    };
}

std::vector<Accessor> KindAccessors(EntityKind kind) {
    using namespace cadengine;
    switch (kind) {
    case EntityKind::Point:
        return {PointOf<PointEntity>("InsertionPoint", &PointEntity::position)};
    case EntityKind::Line:
        return {PointOf<LineEntity>("StartPoint", &LineEntity::start),
                PointOf<LineEntity>("EndPoint", &LineEntity::end)};
    case EntityKind::Polyline:
        return {
            ReadOnly("VertexCount", "Integer",
                     [](const Entity& e) { return std::to_string(As<PolylineEntity>(e).vertices.size()); }),
            DoubleOf<PolylineEntity>("Width", &PolylineEntity::width)};
    case EntityKind::Text:
        return {TextOf<TextEntity>("TextString", &TextEntity::text),
                PointOf<TextEntity>("InsertionPoint", &TextEntity::insertion),
                DoubleOf<TextEntity>("Height", &TextEntity::height, true),
                DoubleOf<TextEntity>("Rotation", &TextEntity::rotation),
                TextOf<TextEntity>("Style", &TextEntity::styleName),
                ReadOnly("ExtrusionVector", "vdPoint",
                         [](const Entity& e) { return PointText(As<TextEntity>(e).extrusion); })};
    case EntityKind::Insert:
        return {ReadOnly("Name", "String", [](const Entity& e) { return As<InsertEntity>(e).blockName; }),
                PointOf<InsertEntity>("InsertionPoint", &InsertEntity::insertion),
                DoubleOf<InsertEntity>("Rotation", &InsertEntity::rotation),
                DoubleOf<InsertEntity>("Xscale", &InsertEntity::xScale),
                DoubleOf<InsertEntity>("Yscale", &InsertEntity::yScale),
                DoubleOf<InsertEntity>("Zscale", &InsertEntity::zScale)};
    case EntityKind::Circle:
        return {PointOf<CircleEntity>("Center", &CircleEntity::centre),
                DoubleOf<CircleEntity>("Radius", &CircleEntity::radius, true)};
    case EntityKind::Arc:
        return {PointOf<ArcEntity>("Center", &ArcEntity::centre),
                DoubleOf<ArcEntity>("Radius", &ArcEntity::radius, true),
                DoubleOf<ArcEntity>("StartAngle", &ArcEntity::startAngle),
                DoubleOf<ArcEntity>("EndAngle", &ArcEntity::endAngle)};
    case EntityKind::Image:
        return {TextOf<ImageEntity>("FileName", &ImageEntity::fileName),
                PointOf<ImageEntity>("InsertionPoint", &ImageEntity::insertion)};
    case EntityKind::Viewport:
        return {PointOf<ViewportEntity>("Center", &ViewportEntity::centre),
                DoubleOf<ViewportEntity>("Width", &ViewportEntity::width, true),
                DoubleOf<ViewportEntity>("Height", &ViewportEntity::height, true),
                PointOf<ViewportEntity>("ViewCenter", &ViewportEntity::viewCentre),
                DoubleOf<ViewportEntity>("ViewSize", &ViewportEntity::viewHeight, true)};
    default:
        return {};
    }
}

std::vector<Accessor> AccessorsOf(const Entity& e) {
    std::vector<Accessor> all = CommonAccessors();
    for (Accessor& a : KindAccessors(e.Kind())) all.push_back(std::move(a));
    return all;
}

} // namespace

bool IsFilteredProperty(std::string_view name) {
    static const std::array<const char*, 9> kHidden = {
        "extrusionvector", "deleted",         "highlight", "area", "length",
        "visible",         "visibleonscreen", "grips",     "id"};
    const std::string lower = Lower(name);
    return std::any_of(kHidden.begin(), kHidden.end(), [&](const char* h) { return lower == h; });
}

std::vector<PropertyRow> EntityProperties(const Entity& e) {
    std::vector<PropertyRow> rows;
    for (const Accessor& a : AccessorsOf(e)) rows.push_back({a.name, a.get(e), a.type, !a.set});
    return rows;
}

std::vector<PropertyRow> CommonProperties(const std::vector<const Entity*>& entities) {
    if (entities.empty()) return {};
    std::vector<PropertyRow> rows = EntityProperties(*entities.front());
    for (size_t i = 1; i < entities.size(); ++i) {
        const std::vector<PropertyRow> other = EntityProperties(*entities[i]);
        std::vector<PropertyRow> kept;
        for (PropertyRow& row : rows) {
            const auto same = std::find_if(other.begin(), other.end(), [&](const PropertyRow& o) {
                return o.name == row.name && o.typeName == row.typeName;
            });
            if (same == other.end()) continue;
            if (same->value != row.value) row.value.clear();
            kept.push_back(std::move(row));
        }
        rows = std::move(kept);
    }
    return rows;
}

std::vector<PropertyRow> DocumentProperties(const cadengine::Document& doc) {
    const cadengine::DocumentSettings& s = doc.settings;
    const cadengine::Box box = doc.Extents();
    return {{"ActiveLayer", s.activeLayer, "String", true},
            {"ActiveLayout", doc.ActiveLayout().name, "String", true},
            {"TextStyle", s.currentTextStyle, "String", true},
            {"Color", std::to_string(s.currentColour), "Integer", true},
            {"BackgroundColor", std::to_string(s.backgroundColour), "Integer", true},
            {"Layers", std::to_string(doc.Layers().Count()), "Integer", true},
            {"Entities", std::to_string(doc.ActiveLayout().entities.Count()), "Integer", true},
            {"ExtentsLow", box.IsEmpty() ? "" : PointText(box.lo), "vdPoint", true},
            {"ExtentsHigh", box.IsEmpty() ? "" : PointText(box.hi), "vdPoint", true}};
}

bool SetEntityProperty(Entity& e, std::string_view name, std::string_view text) {
    for (const Accessor& a : AccessorsOf(e))
        if (Lower(a.name) == Lower(name)) return a.set && a.set(e, text);
    return false;
}

// ---- frmProp ----

Entity* frmProp::ShownEntity() const {
    return doc_ && single_ ? doc_->FindByHandle(single_) : nullptr;
}

void frmProp::RefreshNewSelection(cadengine::Document* doc, const cadengine::SelectionSet* set) {
    vn::Guarded("RefreshNewSelection", 356, [&] {
        fraViewPortVisible = false;
        if (!set) return;
        doc_ = doc;
        shown_.clear();
        std::vector<const Entity*> entities;
        for (size_t i = 0; i < set->Count(); ++i)
            if (const Entity* e = set->Item(i)) {
                entities.push_back(e);
                shown_.push_back(e->GetHandle());
            }
        showingDocument_ = entities.empty();
        RefreshRows();
        if (entities.size() == 1) {
            single_ = entities.front()->GetHandle();
            ShowSimpleStuff();
        }
    });
}

void frmProp::ShowSimpleStuff() {
    vn::Guarded("ShowSimpleStuff", 355, [&] {
        const Entity* e = ShownEntity();
        if (!e || std::string(e->TypeName()) != "VDVIEWPORT") return;
        const auto& vp = static_cast<const cadengine::ViewportEntity&>(*e);
        fraViewPortVisible = true;
        txtViewScale = vp.height > 0.0 ? vb::FormatFixed(vp.viewHeight / (vp.height / 1000.0), 3) : "";
        txtViewCentre = VN5::vpttostr({vp.viewCentre.x, vp.viewCentre.y, vp.viewCentre.z});
        const cadengine::Layout* layout = LayoutOfShown();
        chkActivate = layout && layout->activeViewport == vp.GetHandle();
        txtViewScaleTag.clear();
    });
}

bool frmProp::EditProperty(const std::string& name, const std::string& text) {
    refusal_.clear();
    if (!doc_ || shown_.empty()) return false;
    bool changed = false;
    for (cadengine::Handle h : shown_) {
        Entity* e = doc_->FindByHandle(h);
        if (!e) continue;
        std::unique_ptr<Entity> trial = e->Clone();
        if (!SetEntityProperty(*trial, name, text)) {
            refusal_ = RefusalOf(name, text);
            continue;
        }
        doc_->Edit(*e, [&](Entity& x) { SetEntityProperty(x, name, text); });
        if (Lower(name) == "layer") doc_->EnsureLayer(text);
        changed = true;
    }
    if (changed) RefreshRows(), refusal_.clear();
    return changed;
}

// Why a typed value was refused: a point named by its fault, any other value
// by the property it was typed for.
std::string frmProp::RefusalOf(const std::string& name, const std::string& text) const {
    const auto row = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const PropertyRow& r) { return Lower(r.name) == Lower(name); });
    if (row == rows_.end() || row->readOnly) return name + " cannot be changed here";
    const std::string fault = row->typeName == "vdPoint" ? PointTextFault(text) : std::string();
    return name + " refused: " + (fault.empty() ? "\"" + text + "\" is not a value it takes" : fault);
}

void frmProp::RefreshRows() {
    std::vector<const Entity*> entities;
    for (cadengine::Handle h : shown_)
        if (const Entity* e = doc_->FindByHandle(h)) entities.push_back(e);
    std::vector<PropertyRow> all = entities.empty() ? DocumentProperties(*doc_) : CommonProperties(entities);
    rows_.clear();
    for (PropertyRow& row : all)
        if (!IsFilteredProperty(row.name)) rows_.push_back(std::move(row));
}

bool frmProp::EditRequest(const std::string& name, const AskPoint& ask) {
    refusal_.clear();
    if (Lower(name) != "insertionpoint") return false;
    const auto row = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const PropertyRow& r) { return Lower(r.name) == Lower(name); });
    if (row == rows_.end() || row->typeName != "vdPoint") return false;
    std::string current;
    for (char c : row->value)
        if (c != '(' && c != ')') current += c;
    const std::string answer = ask("New Insertion Point", "Edit", current);
    if (answer.empty()) return false;
    const std::string property = row->name; // the rows are made again by the edit
    return EditProperty(property, answer);
}

void frmProp::txtViewScale_Change(const std::string& text) {
    txtViewScale = text;
    txtViewScaleTag = "*";
}

bool frmProp::txtViewScale_LostFocus() {
    if (txtViewScaleTag != "*") return false;
    Entity* e = ShownEntity();
    if (!e || e->Kind() != EntityKind::Viewport) return false;
    // Wholly a number above 0: "500x" or "1,5" is refused, never read in part.
    const std::optional<double> scale = vb::ParseNumber(txtViewScale);
    if (!scale || !(*scale > 0.0)) return false;
    const double n = *scale;
    auto& vp = static_cast<cadengine::ViewportEntity&>(*e);
    doc_->EditAs<cadengine::ViewportEntity>(vp, [&](auto& v) { v.viewHeight = n * v.height / 1000.0; });
    txtViewScaleTag.clear();
    RefreshRows();
    return true;
}

cadengine::Layout* frmProp::LayoutOfShown() const {
    const Entity* e = ShownEntity();
    if (!e) return nullptr;
    for (const auto& layout : doc_->Tables().Layouts())
        if (&layout->entities == e->Owner()) return layout.get();
    return nullptr;
}

void frmProp::chkActivate_Click(bool pressed) {
    cadengine::Layout* layout = LayoutOfShown();
    if (!layout) layout = doc_ ? &doc_->ActiveLayout() : nullptr;
    if (!layout) return;
    if (pressed) {
        layout->activeViewport = single_;
    } else {
        if (updateUserVars) updateUserVars(layout->name);
        layout->activeViewport = 0;
    }
    ShowSimpleStuff();
}

} // namespace cad
