// The CAD control's selection functions and property changes: numbered
// operations on every entity of "Click", one named property of an entity or of
// the selection, moving the selection, a clipboard block, and drawing order.
#include "ControlFunctions.h"
#include "EntityLocation.h"
#include "MemberLog.h"
#include "core/AppGlobals.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>

namespace cad {

using cadengine::Entity;
using cadengine::kInvisibleLineType;
using cadengine::Point3;

namespace {

constexpr double kExplodeStep = 0.25; // drawing units along an exploded arc or circle
// The cap is reached at a length of about 4.9 units; a longer curve gets longer chords, not more
// vertices.
constexpr int kMostExplodeParts = 20;

double NumberField(const std::string& arg, int n) {
    return Qivutils::GetCommaFieldVal(n, arg);
}

// Fields count from 0. Where a function takes a point and a value, the value follows as field 3:
// "10,20,0,2" with function 5 scales by 2 about (10, 20, 0).
Point3 BasePoint(const std::string& arg) {
    return {NumberField(arg, 0), NumberField(arg, 1), NumberField(arg, 2)};
}

// The members of a set as entities (deleted members left out), so a walk can
// change the set or the drawing.
std::vector<Entity*> Members(const cadengine::SelectionSet& set) {
    std::vector<Entity*> members;
    for (size_t i = 0; i < set.Count(); ++i)
        if (Entity* e = set.Item(i)) members.push_back(e);
    return members;
}

// The polyline that replaces an arc or circle: a part per quarter unit of its
// length, at most 20.
std::unique_ptr<cadengine::PolylineEntity> CurveAsPolyline(const Entity& e) {
    // The start and sweep given here are those of a full circle; only an arc replaces them. Any
    // other kind returns null, which tells function 3 to explode the entity instead.
    double start = 0.0, sweep = 2 * cadengine::kPi, radius = 0.0;
    Point3 centre;
    if (auto* c = cadengine::As<cadengine::CircleEntity>(&e))
        centre = c->centre, radius = c->radius;
    else if (auto* a = cadengine::As<cadengine::ArcEntity>(&e))
        centre = a->centre, radius = a->radius, start = a->startAngle, sweep = a->Sweep();
    else
        return nullptr;
    // A quarter arc of radius 1 is 1.571 long: 1.571 / 0.25 rounds to 6 parts. A full circle of
    // radius 1 would need 25 and is held at 20. The lower bound of 1 keeps the division in the
    // loop valid for a tiny or zero radius.
    const int parts = std::clamp(int(std::lround(radius * sweep / kExplodeStep)), 1, kMostExplodeParts);
    auto pl = std::make_unique<cadengine::PolylineEntity>();
    pl->TakeCommonProperties(e);
    // Runs to parts inclusive, since n parts need n + 1 vertices; for a circle the last vertex
    // falls on the first again.
    for (int i = 0; i <= parts; ++i) {
        const double angle = start + sweep * i / parts;
        pl->vertices.push_back(
            {{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z}, 0.0});
    }
    return pl;
}

// Every height of an entity through a function of the old height.
bool ChangeHeights(Entity& e, const std::function<double(double)>& z) {
    // Each height goes through z on its own, so a sloping polyline keeps its slope under an
    // addition and becomes level under a fixed value. Kinds not listed, such as arcs and circles,
    // stay unchanged and return false.
    if (auto* pl = cadengine::As<cadengine::PolylineEntity>(&e)) {
        for (auto& v : pl->vertices) v.point.z = z(v.point.z);
    } else if (auto* l = cadengine::As<cadengine::LineEntity>(&e)) {
        l->start.z = z(l->start.z), l->end.z = z(l->end.z);
    } else if (auto* i = cadengine::As<cadengine::InsertEntity>(&e)) {
        i->insertion.z = z(i->insertion.z);
    } else if (auto* t = cadengine::As<cadengine::TextEntity>(&e)) {
        t->insertion.z = z(t->insertion.z);
    } else if (auto* p = cadengine::As<cadengine::PointEntity>(&e)) {
        p->position.z = z(p->position.z);
    } else {
        return false;
    }
    return true;
}

// Tenths of a second since local midnight: the clipboard block's name.
long TenthsOfTheDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const long millis =
        long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    // The division drops the rest of the tenth: 01:00:00.250 is 3600250 ms and gives 36002. The
    // number repeats within a tenth and again on another day, so a caller must test the name for
    // use.
    return ((local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 1000 + millis) / 100;
}

// Lets ChangeOne tell a known property asked of the wrong kind of entity, which passes in silence,
// from a word it does not know, which is logged.
bool IsPropertyKeyword(const std::string& word) {
    static const char* const kWords[] = {"COL",  "DEL",    "TXT",    "SYM", "MOVE",  "ADDZ", "SETZ",
                                         "SIZE", "LSTYLE", "TSTYLE", "POS", "HATCH", "ORIEN"};
    return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) { return word == w; });
}

} // namespace

// Functions 8, 11 and 17 work on the set as a whole and return early; the other numbers go to
// ApplyFunction entity by entity, with one Regen after the last. Without a "Click" set nothing
// happens, not even a redraw.
void ControlFunctions::doSelectionFunction(std::int32_t function, const std::string& arg) {
    cadengine::Document& doc = drawing_;
    cadengine::SelectionSet* click = doc.SelectionSets().Find("Click");
    if (!click) return;
    if (function == 16) entities_.Layers().SafeLayer(arg);
    if (function == 8) {
        // Fields 0 to 2 and 3 to 5 are the two points of the mirror line. Field 6 must be exactly
        // "Y" to pass false as the last argument.
        const Point3 a = BasePoint(arg), b{NumberField(arg, 3), NumberField(arg, 4), NumberField(arg, 5)};
        doc.Mirror(Members(*click), a, b, Qivutils::GetCommaField(6, arg) != "Y");
        Regen();
        return;
    }
    if (function == 17) {
        applyLineStyle(*click, arg);
        Regen();
        return;
    }
    if (function == 11) {
        // The set and the screen's highlight list are separate, so both are emptied; the entities
        // themselves are not edited.
        click->Clear();
        screen_->Transient().highlighted.clear();
        Regen();
        return;
    }
    // Walks a copy of the members because functions 3 and 12 delete entities on the way.
    for (Entity* e : Members(*click)) ApplyFunction(function, arg, *e);
    Regen();
}

void ControlFunctions::ApplyFunction(std::int32_t function, const std::string& arg, Entity& e) {
    cadengine::Document& doc = drawing_;
    // Read for every function but used only by 5, 6, 7 and 9. For others arg may be a colour or a
    // layer name, and base then means nothing.
    const Point3 base = BasePoint(arg);
    switch (function) {
    case 1:
    case 2: {
        doc.Edit(e, [&](Entity& x) {
            x.layer = entities_.Layers().SafeLayer(function == 1 ? "$DTM-OFF" : "$DTM-ON");
        });
        // The tag identifies the triangle: as text for the contours, as a number for
        // TriangleChange. Only switching off erases contours; function 2 does not draw them again
        // here.
        if (function == 1 && survey.eraseTriangleContours) survey.eraseTriangleContours(e.tag);
        std::int16_t code = std::int16_t(function);
        std::int32_t triangle = std::int32_t(vb::Val(e.tag));
        if (input_.TriangleChange) input_.TriangleChange(code, triangle);
        break;
    }
    case 3:
        // Texts stay whole. An arc or circle is replaced by its polyline, and what is neither goes
        // to the engine's Explode. The entity must not be touched after this case, since it may be
        // gone.
        if (e.Kind() == cadengine::EntityKind::Text) break;
        if (auto curve = CurveAsPolyline(e)) {
            doc.Add(std::move(curve));
            doc.Delete(&e);
        } else {
            doc.Explode(e, true);
        }
        break;
    case 4:
        if (e.Kind() != cadengine::EntityKind::Face3D) break;
        doc.Edit(e, [&](Entity& x) {
            // Without a materialColour function the colour stays, but the material number is still
            // recorded in the extended data.
            if (survey.materialColour) x.colour = survey.materialColour(int(vb::Val(arg)));
            x.SetXDataInteger("VRML-MATERIAL", long(vb::Val(arg)));
        });
        break;
    case 5:
        doc.Scale(e, base, NumberField(arg, 3));
        break;
    case 6: {
        // Field 3 is in degrees, minutes and seconds. A right angle becomes -pi/2, so a point east
        // of the base ends south of it.
        const double angle = Qivutils::DMSToRad(Qivutils::GetCommaField(3, arg));
        doc.Rotate(e, base, -angle); // clockwise
        break;
    }
    case 7:
        // Here base is a displacement, not a position: "5,0,0" moves the entity 5 along x.
        doc.Move(e, base);
        break;
    case 9: {
        // The copy is displaced and the selected original stays where it is; clearing highlight
        // keeps the copy from showing as selected.
        Entity* copy = doc.Copy(e);
        copy->highlight = false;
        doc.Move(*copy, base);
        break;
    }
    case 10:
        if (e.Kind() == cadengine::EntityKind::Polyline)
            doc.Edit(e, [](Entity& x) { x.lineType = kInvisibleLineType; });
        break;
    case 12:
        doc.Delete(&e);
        break;
    case 13: {
        cadengine::EngineMatrix m;
        // Field 3 stretches x alone, while y and z keep the factor 1. Fields 0 to 2 are not used.
        m.Scale(NumberField(arg, 3), 1.0, 1.0);
        doc.Transform(e, m);
        break;
    }
    case 15:
        doc.Edit(e, [&](Entity& x) { x.colour = int(std::lround(vb::Val(arg))); });
        break;
    case 16:
        doc.Edit(e, [&](Entity& x) { x.layer = arg; });
        break;
    default:
        // Logged once for each selected entity, as the walk calls this for every member.
        Log("doSelectionFunction", "function " + std::to_string(function) + " is not known");
        break;
    }
}

// The polylines are found again by handle one by one: laying a style again
// deletes the pieces of the pattern it had, which may be selected too.
void ControlFunctions::applyLineStyle(const cadengine::SelectionSet& set, const std::string& name) {
    // Handles outlive the entities they name, where pointers would dangle: a piece deleted while
    // an earlier polyline is restyled is simply not found below and is skipped.
    std::vector<std::string> handles;
    for (Entity* e : Members(set))
        if (e->Kind() == cadengine::EntityKind::Polyline) handles.push_back(e->HandleString());
    for (const std::string& handle : handles) {
        auto* polyline = cadengine::As<cadengine::PolylineEntity>(drawing_.FindByHandle(handle));
        if (!polyline) continue;
        if (name.empty())
            drawing_.Edit(*polyline, [&](Entity& x) { styles_.ApplyVNlinestyle("", x); });
        else
            styles_.UpdateLStyle(*polyline, name);
    }
}

void ControlFunctions::ChangeProperty(const std::string& handle, const std::string& change,
                                      const std::string& value, bool additionDependancy) {
    // "SELSET" is a reserved word in place of a handle. A handle that is not found is logged and
    // the screen still redraws; a missing "Click" set returns before that.
    if (handle == "SELSET") {
        cadengine::SelectionSet* click = drawing_.SelectionSets().Find("Click");
        if (!click) return;
        for (Entity* e : Members(*click)) ChangeOne(*e, handle, change, value, additionDependancy);
    } else if (Entity* e = drawing_.FindByHandle(handle)) {
        ChangeOne(*e, handle, change, value, additionDependancy);
    } else {
        Log("ChangeProperty", "no entity has the handle \"" + handle + "\"");
    }
    screen_->Regen();
}

// Field 0 of the tag keeps the formula behind the text, with its commas encoded. Only a formula
// containing "$Z" is worked out again. This writes to the text directly, so call it inside an
// Edit, as the callers here do.
void ControlFunctions::RefreshDollarZ(cadengine::TextEntity& text) {
    const std::string label = Qivutils::DecodeCommas(Qivutils::GetCommaField(0, text.tag));
    if (label.find("$Z") == std::string::npos || !survey.textFormula) return;
    text.text = survey.textFormula(text.HandleString(), label);
}

// The three casts are null for other kinds, so a branch is chosen by word and kind together.
// handle is what the caller gave, "SELSET" for a selection, and only the size formula receives it;
// the other branches take the entity's own handle.
void ControlFunctions::ChangeOne(Entity& e, const std::string& handle, const std::string& change,
                                 const std::string& value, bool follow) {
    cadengine::Document& doc = drawing_;
    auto* text = cadengine::As<cadengine::TextEntity>(&e);
    auto* insert = cadengine::As<cadengine::InsertEntity>(&e);
    auto* polyline = cadengine::As<cadengine::PolylineEntity>(&e);
    if (change == "DEL") {
        // The pattern pieces are found through the polyline's handle, so they go before the
        // polyline does.
        if (polyline && entities_.patternPainter)
            entities_.patternPainter->RemovePatternParts(e.HandleString());
        doc.Delete(&e);
    } else if (change == "COL") {
        // A style's own colour wins over the request: with the tag "2.5,3" the text keeps its
        // colour, with "2.5,-1" or "2.5," it takes the new one. The length test comes first so
        // that an empty field is not read as a colour number.
        const cadengine::TextStyle* style = text ? doc.Tables().TextStyles().Find(text->styleName) : nullptr;
        // A style's tag is "size,colour"; colour -1 means the style has no colour of its own.
        const bool fixedColour = style && Qivutils::GetCommaFieldLen(1, style->tag) > 0 &&
                                 Qivutils::GetCommaFieldVal(1, style->tag) != -1;
        if (!fixedColour) doc.Edit(e, [&](Entity& x) { x.colour = int(std::lround(vb::Val(value))); });
    } else if (change == "TXT" && text) {
        doc.EditAs<cadengine::TextEntity>(*text, [&](cadengine::TextEntity& t) {
            // A "$" or "math(" marks a formula. The text shows its result, while the formula goes
            // into field 0 of the tag for RefreshDollarZ; encoding keeps its commas from splitting
            // the tag. With no textFormula set, the formula itself is shown.
            const bool formula =
                value.find('$') != std::string::npos || value.find("math(") != std::string::npos;
            t.text = formula && survey.textFormula ? survey.textFormula(t.HandleString(), value) : value;
            if (formula) t.tag = Qivutils::SetCommaField(0, t.tag, Qivutils::EncodeCommas(value));
        });
    } else if (change == "SYM" && insert) {
        const std::string file = vn::App().UserSettings.strSymbolsFolder + "/" + value + ".VDF";
        // The block must be in the drawing before the insert names it; if loading fails, the
        // insert keeps its old symbol.
        if (entities_.LoadSymbol(file, false))
            doc.EditAs<cadengine::InsertEntity>(*insert,
                                                [&](auto& i) { i.blockName = Qivutils::GetFileTitle(file); });
    } else if (change == "MOVE" && polyline) {
        // A polyline whose string cannot be found keeps its vertices.
        const std::vector<Point3> points =
            survey.stringVertices ? survey.stringVertices(e.HandleString()) : std::vector<Point3>{};
        if (!points.empty()) {
            doc.EditAs<cadengine::PolylineEntity>(*polyline, [&](auto& pl) {
                pl.vertices.clear();
                for (Point3 p : points) pl.vertices.push_back({p, 0.0});
            });
            styles_.UpdateLStyle(*polyline, ""); // the pattern follows the moved line
        }
    } else if (change == "MOVE" && (text || insert || e.Kind() == cadengine::EntityKind::Point)) {
        // For these kinds value is a displacement "dx,dy,dz"; the polyline branch above ignores
        // value and rereads its survey points. A moved text may have a new height, hence the "$Z"
        // refresh.
        doc.Move(e, {NumberField(value, 0), NumberField(value, 1), NumberField(value, 2)});
        if (text) doc.EditAs<cadengine::TextEntity>(*text, [&](auto& t) { RefreshDollarZ(t); });
        if (insert && follow && entities_.surveyUpkeep)
            entities_.surveyUpkeep->redoSymbolGenerationMethod(e.HandleString());
    } else if (change == "ADDZ" || change == "SETZ") {
        // With heights 10 and 12 and the value 5, ADDZ gives 15 and 17, SETZ gives 5 and 5. The
        // text refresh follows the height change, within the same edit.
        const double v = vb::Val(value);
        doc.Edit(e, [&](Entity& x) {
            if (ChangeHeights(x, [&](double z) { return change == "ADDZ" ? z + v : v; }))
                if (auto* t = cadengine::As<cadengine::TextEntity>(&x)) RefreshDollarZ(*t);
        });
    } else if (change == "SIZE" && (text || insert)) {
        // -1 stands for "no size", also when no formula function is set, and leaves the entity as
        // it is.
        const double s = survey.sizeOfFormula ? survey.sizeOfFormula(handle, value) : -1.0;
        if (s != -1.0)
            doc.Edit(e, [&](Entity& x) {
                if (auto* t = cadengine::As<cadengine::TextEntity>(&x)) t->height = s;
                if (auto* i = cadengine::As<cadengine::InsertEntity>(&x))
                    i->xScale = i->yScale = i->zScale = s;
            });
    } else if (change == "TSTYLE" && text) {
        // The width factor is copied because the text holds its own; its height is not touched. An
        // unknown style name changes nothing and is not logged.
        if (const cadengine::TextStyle* style = doc.Tables().TextStyles().Find(value))
            doc.EditAs<cadengine::TextEntity>(*text, [&](auto& t) {
                t.styleName = style->name;
                t.widthFactor = style->widthFactor;
            });
    } else if (change == "POS" && text) {
        // reCalcTextOrigin takes the code by non-const reference, so it gets a copy; whatever it
        // writes back is dropped.
        std::string code = value;
        steps_.reCalcTextOrigin(code, e.HandleString());
    } else if (change == "HATCH" && polyline) {
        styles_.UpdateHatch(*polyline, value);
    } else if (change == "ORIEN" && insert) {
        // The number goes in unconverted, unlike the angle of function 6, which is read as
        // degrees, minutes and seconds.
        doc.EditAs<cadengine::InsertEntity>(*insert, [&](auto& i) { i.rotation = vb::Val(value); });
    } else if (change == "LSTYLE" && polyline) {
        styles_.UpdateLStyle(*polyline, value);
    } else if (!IsPropertyKeyword(change)) {
        Log("ChangeProperty", "the property \"" + change + "\" is not known; nothing is changed");
    }
}

void ControlFunctions::ChangeSelectionProperties(cadengine::SelectionSet& set, const std::string& what,
                                                 const std::string& value) {
    // Knows only "COL" and "DEL" and passes over other words silently. "COL" applies here even to
    // a text whose style has its own colour, unlike in ChangeOne. No Regen is made here.
    for (Entity* e : Members(set)) {
        if (what == "COL") drawing_.Edit(*e, [&](Entity& x) { x.colour = int(std::lround(vb::Val(value))); });
        if (what == "DEL") drawing_.Delete(e);
    }
}

// Every entity of the selection moves, lines, arcs and circles included; a
// title-block outline takes its sheet's largest viewport with it.
void ControlFunctions::MoveSelection(double dx, double dy) {
    cadengine::Document& doc = drawing_;
    // Works on the set at index 1, not on "Click" by name, so at least two sets must exist. A NaN
    // or infinite distance is refused before it can reach any coordinate.
    if (doc.SelectionSets().Count() < 2 || !std::isfinite(dx) || !std::isfinite(dy)) return;
    for (Entity* e : Members(doc.SelectionSets().At(1))) {
        doc.Move(*e, {dx, dy, 0});
        // An outline is a polyline on a layer starting with "$TBOUTLINE-" whose tag names its
        // layout; anything else has only itself to move.
        if (e->Kind() != cadengine::EntityKind::Polyline || e->tag.empty() ||
            e->layer.rfind("$TBOUTLINE-", 0) != 0)
            continue;
        const cadengine::Layout* sheet = doc.Tables().Layouts().Find(e->tag);
        cadengine::ViewportEntity* largest = nullptr;
        if (sheet)
            for (const auto& item : sheet->entities)
                if (auto* vp = cadengine::As<cadengine::ViewportEntity>(item.get());
                    vp && (!largest || vp->SizeValue() > largest->SizeValue()))
                    largest = vp;
        // The view centre shifts by the same distance as the outline: moved by 100 in x, a centre
        // at 500 goes to 600, so the viewport keeps showing what the outline frames. Of equally
        // large viewports the first is taken.
        if (largest)
            doc.EditAs<cadengine::ViewportEntity>(*largest, [&](auto& vp) {
                vp.viewCentre = {vp.viewCentre.x + dx, vp.viewCentre.y + dy, 0};
            });
    }
    Regen();
}

void ControlFunctions::Copy(bool cut) {
    std::string name = "SYM" + std::to_string(TenthsOfTheDay());
    while (drawing_.FindBlock(name)) name += "A"; // two copies within a tenth of a second
    // A copy only fills the clipboard (its block): no step of the drawing's
    // undo, so a redo waiting stays. A cut takes the originals out: a step.
    const auto define = [&] {
        // The name is remembered only on success, so a failed copy leaves the earlier clipboard
        // block ready to paste. cut is passed on as the order to delete the originals.
        if (steps_.createSymbolDef(name, cut, true)) clipboardBlock_ = name;
    };
    if (cut)
        define();
    else
        entities_.OutsideTheUndo(define);
    Regen();
}

void ControlFunctions::Paste(const std::string& layer, bool explode) {
    // The block can be missing even after a copy, so it is looked up again before the user is
    // asked for a point.
    if (clipboardBlock_.empty() || !drawing_.FindBlock(clipboardBlock_)) return;
    CADUtility* input = input_.GetVDUtility();
    std::vector<double> at;
    // No view, a cancelled pick or fewer than two coordinates ends the paste with the drawing
    // unchanged; a missing z counts as 0 below.
    if (!input || !input->GetPoint("Insertion point", at) || at.size() < 2) return;
    auto insert = drawing_.NewEntity<cadengine::InsertEntity>();
    insert->blockName = clipboardBlock_;
    insert->insertion = {at[0], at[1], at.size() > 2 ? at[2] : 0.0};
    if (!layer.empty()) insert->layer = entities_.Layers().SafeLayer(layer);
    insert->colour = 0;
    // Ownership passes to the drawing here and insert is empty afterwards; the returned pointer is
    // what Explode needs, since it works on an entity already in the drawing.
    Entity* placed = drawing_.Add(std::move(insert));
    if (explode) drawing_.Explode(*placed, true);
    Regen();
}

void ControlFunctions::ToBack(bool back) {
    cadengine::SelectionSet* click = drawing_.SelectionSets().Find("Click");
    if (!click) return;
    for (Entity* e : Members(*click)) {
        if (back)
            drawing_.SendToBack(*e);
        else
            drawing_.BringToFront(*e);
    }
    Regen();
}

} // namespace cad
