// Every walk over the drawing is linear: membership is a hash look-up.
#include "ControlSelection.h"
#include "EntityLocation.h"
#include "LayerRules.h"
#include "MemberLog.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace cad {

using cadengine::Entity;
using cadengine::Handle;
using cadengine::NamesEqual;
using cadengine::Point3;
using cadengine::SelectionSet;

namespace {

// ClearSelection can remove this set, so callers ask for it again through Click() or Find instead
// of keeping it.
constexpr const char* kClick = "Click";
// Half the side of the pick box, in pixels, so the reach of a pick stays the same on screen at
// each zoom.
constexpr double kPickBoxPixels = 5.0;
constexpr size_t kMostGrips = 10000; // a huge selection shows its outline, not a carpet of grips

// The window of a keyword argument: fields 0, 1 and 3, 4 of six numbers.
std::optional<cadengine::Box> ParseWindow(const std::string& text) {
    // Fields 2 and 5, the heights, are not read, so a bad number there goes unnoticed. The text
    // "1,2,0,5,6,0" gives the corners (1,2) and (5,6). One unreadable number among the four gives
    // no window at all.
    double v[4];
    const int fields[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> n = vb::ParseNumber(Qivutils::GetCommaField(fields[i], text));
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    return cadengine::Box::Of({v[0], v[1], 0}, {v[2], v[3], 0});
}

std::string TypeWithoutPrefix(const Entity& e) {
    // Drops the first two characters of the type name. A name shorter than two characters would
    // make substr throw.
    return std::string(e.TypeName()).substr(2);
}

std::string CommaPair(double a, double b) {
    // snprintf cuts what does not fit the buffer. The pair 1.5 and 2 becomes "1.500,2.000".
    char text[80];
    std::snprintf(text, sizeof text, "%.3f,%.3f", a, b);
    return text;
}

std::string Describe(const Entity& e) {
    return TypeWithoutPrefix(e) + " Layer:" + e.layer + " (handle:" + e.HandleString() + ")";
}

} // namespace

SelectionSet& ControlSelection::Click() {
    return drawing_.SelectionSets().Add(kClick);
}

// Builds the highlight and grip lists anew from "Click". Code that changes the set has to call
// this afterwards, or the screen keeps showing the earlier members.
void ControlSelection::ShowSelection() {
    SelectionSet& click = Click();
    click.SetHighlight(true);
    click.gripsShown = true;
    cadengine::TransientGraphics& shown = Screen().Transient();
    shown.highlighted.clear();
    shown.grips.clear();
    for (size_t i = 0; i < click.Count(); ++i) {
        shown.highlighted.push_back(click.ItemHandle(i));
        const Entity* e = click.Item(i);
        // The limit stops the grips only: the loop goes on, so members past it are still
        // highlighted.
        if (!e || shown.grips.size() >= kMostGrips) continue;
        // An entity without a location of its own gets its grip in the middle of its box: corners
        // (0,0) and (10,4) give (5,2). With an empty box it gets none.
        const std::optional<Point3> at = LocationOf(*e);
        const cadengine::Box box = e->IndexedBox();
        if (at)
            shown.grips.push_back(*at);
        else if (!box.IsEmpty())
            shown.grips.push_back((box.lo + box.hi) * 0.5);
    }
    Screen().Regen();
}

// Empties the selection sets and removes those after the first. References to such a set, "Click"
// included, are dead after this call.
void ControlSelection::ClearSelection(bool redraw) {
    cadengine::Document& doc = drawing_;
    // Runs from the last set to the first, so a removal does not shift the sets still to be
    // visited.
    for (size_t i = doc.SelectionSets().Count(); i-- > 0;) {
        SelectionSet& set = doc.SelectionSets().At(i);
        // During "INVERSE" the copy of the former selection has to outlive this clearing, since
        // doSelect reads it afterwards.
        if (inverseRunning_ && NamesEqual(set.Name(), "oldClick")) continue;
        // The count is read again here, after the removals above. If another set was kept, the
        // first one is emptied too, but it is not removed.
        if (i == 0 && doc.SelectionSets().Count() == 1) break; // only the engine's own set: left alone
        set.SetHighlight(false);
        set.gripsShown = false;
        set.Clear();
        if (i > 0) doc.SelectionSets().Remove(set.Name());
    }
    Screen().Transient().highlighted.clear();
    Screen().Transient().grips.clear();
    if (redraw) Screen().Regen();
}

// Each keyword starts from an empty selection, so a call replaces what was selected and never adds
// to it. Keywords are compared exactly, in capitals.
std::int32_t ControlSelection::doSelect(const std::string& keyword, const std::string& param) {
    cadengine::Document& doc = drawing_;
    const bool inverse = keyword == "INVERSE";
    if (inverse) {
        // The members are copied aside before the clearing below, which would otherwise lose what
        // has to be inverted.
        SelectionSet& old = doc.SelectionSets().Add("oldClick");
        SelectionSet& click = Click();
        for (size_t i = 0; i < click.Count(); ++i) old.Add(click.Item(i));
    }
    // The flag is up only around this one call; at other times ClearSelection removes a set named
    // "oldClick" like the rest.
    inverseRunning_ = inverse;
    ClearSelection(true);
    inverseRunning_ = false;
    SelectionSet& click = Click();
    // This return and the one for a bad window skip ShowSelection: the clearing has already
    // emptied the highlights and redrawn.
    if (keyword == "CLR") return 0;
    if (keyword == "WINDOW" || keyword == "JUSTWINDOW" || keyword == "XWINDOW") {
        const std::optional<cadengine::Box> window = ParseWindow(param);
        if (!window) {
            Log("doSelect", "the window \"" + param + "\" is not six numbers; nothing is selected");
            return 0;
        }
        // "W" takes what lies wholly inside the window, "C" also what merely crosses it.
        click.Select(keyword == "JUSTWINDOW" ? "W" : "C", window->lo, window->hi);
        // Takes the wholly enclosed entities out again, which leaves those crossing the edge. With
        // a window from 0 to 10, a line from 2 to 5 goes and one from 8 to 12 stays.
        if (keyword == "XWINDOW") ReduceSelection(click, "WINDOW", param);
    } else if (inverse) {
        // Adds each model entity that was not selected before. If nothing was selected, the whole
        // model is.
        SelectionSet* old = doc.SelectionSets().Find("oldClick");
        for (const auto& e : doc.Model().entities)
            if (!old || !old->Contains(e.get())) click.Add(e.get());
        if (old) doc.SelectionSets().Remove("oldClick");
    } else {
        const std::string list = param;
        // Layer and type names are looked for with a comma on both sides, so the list must begin
        // and end with one. In ",WALLS,ROADS," the layer "ROADS" is found, while "ROAD" is not.
        auto matches = [&](const Entity& e) {
            if (keyword == "ALL") return true;
            if (keyword == "ALLBARTEXT") return e.Kind() != cadengine::EntityKind::Text;
            if (keyword == "LAYER") return ContainsNoCase(list, "," + e.layer + ",");
            if (keyword == "ENTTYPES") return ContainsNoCase(list, "," + TypeWithoutPrefix(e) + ",");
            return false;
        };
        // Checked once before the walk, so an unknown keyword is logged a single time and not for
        // each entity.
        const bool known =
            keyword == "ALL" || keyword == "ALLBARTEXT" || keyword == "LAYER" || keyword == "ENTTYPES";
        if (!known) Log("doSelect", "the keyword \"" + keyword + "\" is not known; nothing is selected");
        if (known)
            for (const auto& e : doc.Model().entities)
                if (matches(*e)) click.Add(e.get());
    }
    ShowSelection();
    return std::int32_t(click.Count());
}

// Adds to "Click" without clearing it, so repeated picks build up a selection. The result is the
// size of the whole selection, not the number this pick found. Nothing is redrawn here; showing
// the result is left to the caller.
std::int32_t ControlSelection::cadSelect(const std::vector<double>& p, const std::string& filter) {
    SelectionSet& click = Click();
    // A point that is too short, infinite or not a number leaves the selection as it was.
    if (p.size() < 2 || !std::isfinite(p[0]) || !std::isfinite(p[1])) {
        Log("cadSelect_Err", "the pick point is not two numbers");
        return std::int32_t(click.Count());
    }
    // At 0.02 drawing units a pixel, d is 5 * 0.02 = 0.1, so the box is 0.2 units wide.
    const double d = kPickBoxPixels * Screen().PixelSize();
    const Point3 at{p[0], p[1], 0};
    for (Entity* e : InPickBox(at, d)) click.Add(e);
    // The filter is a text holding full type names, prefix included. It is applied to the whole
    // selection, so members from earlier picks drop out as well if their type is not in it.
    if (!filter.empty()) {
        // Members are collected first and removed afterwards, because removing during the walk
        // would shift the indexes and skip some.
        std::vector<Entity*> drop;
        for (size_t i = 0; i < click.Count(); ++i)
            if (Entity* e = click.Item(i); e && !ContainsNoCase(filter, e->TypeName())) drop.push_back(e);
        for (Entity* e : drop) click.Remove(e);
    }
    return std::int32_t(click.Count());
}

// What a crossing box of half-size d round a pick point touches, nearest to the
// point first: the first entity a pick adds is the one the user pointed at, not
// the oldest of those the box happens to cross.
std::vector<Entity*> ControlSelection::InPickBox(Point3 at, double d) {
    cadengine::Document& doc = drawing_;
    // A set of its own keeps the search away from "Click" until the order of the finds is known.
    constexpr const char* kScratch = "PickBox";
    SelectionSet& box = doc.SelectionSets().Add(kScratch);
    box.Clear();
    box.Select("C", {at.x - d, at.y - d, 0}, {at.x + d, at.y + d, 0});
    std::vector<std::pair<double, Entity*>> found;
    // The pointers refer to the entities, not to the set, so they can still be used once the set
    // is removed.
    for (size_t i = 0; i < box.Count(); ++i)
        if (Entity* e = box.Item(i)) found.emplace_back(e->DistanceTo(at, &doc), e);
    doc.SelectionSets().Remove(kScratch);
    // A stable sort: entities at the same distance keep the order in which the box gave them.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entity*> nearestFirst;
    for (const auto& [distance, e] : found) nearestFirst.push_back(e);
    return nearestFirst;
}

// With toClick the set replaces "Click"; without it the members of "Click" are added to the set,
// which keeps what it had.
void ControlSelection::CopySelection(SelectionSet& set, bool toClick) {
    std::vector<Entity*> members;
    SelectionSet& source = toClick ? set : Click();
    for (size_t i = 0; i < source.Count(); ++i)
        if (Entity* e = source.Item(i)) members.push_back(e);
    if (!toClick) {
        for (Entity* e : members) set.Add(e);
        return;
    }
    // Handles are plain values, so they can be looked up again after the clearing. The caller must
    // not use its set afterwards either, unless it is one that ClearSelection leaves in place.
    std::vector<Handle> handles;
    for (Entity* e : members) handles.push_back(e->GetHandle());
    ClearSelection(true); // may release the set itself: members are kept by handle
    SelectionSet& click = Click();
    for (Handle h : handles) click.Add(drawing_.FindByHandle(h));
}

// With -1 the selection is cleared, with 1 the 3D faces whose tag equals id are added, and with 2
// the selection becomes the 3D faces not selected so far. Other values change nothing, but the
// selection is still shown and listed.
void ControlSelection::AddToSelection(std::int16_t what, const std::string& id) {
    cadengine::Document& doc = drawing_;
    if (what == -1) ClearSelection(true);
    SelectionSet& click = Click();
    if (what == 1)
        for (const auto& e : doc.Model().entities)
            if (e->Kind() == cadengine::EntityKind::Face3D && e->tag == id) click.Add(e.get());
    // If the model has faces 1 to 4 and "Click" holds 1 and 2, "NewClick" receives 3 and 4. It
    // needs no removal here, since the clearing in CopySelection does that.
    if (what == 2) {
        SelectionSet& fresh = doc.SelectionSets().Add("NewClick");
        for (const auto& e : doc.Model().entities)
            if (e->Kind() == cadengine::EntityKind::Face3D && !click.Contains(e.get())) fresh.Add(e.get());
        CopySelection(fresh, true);
    }
    ShowSelection();
    // Click() is asked for again because CopySelection may have removed the set that the earlier
    // reference named.
    ListSelection(Click());
}

void ControlSelection::AcadSelect() {
    ClearSelection(true);
    // The step is called without a test, so the control has to fill it in when it builds
    // SelectionSteps.
    steps_.endInteractiveInput();
    Feedback("Select");
}

// An entity that is found is added even when the other is missing; the result is true only if both
// were found. Earlier members stay, and nothing is redrawn.
bool ControlSelection::SelectTwoStrings(const std::string& handle1, const std::string& handle2) {
    SelectionSet& click = Click();
    Entity* a = drawing_.FindByHandle(handle1);
    if (a) click.Add(a);
    Entity* b = drawing_.FindByHandle(handle2);
    if (b) click.Add(b);
    return a && b;
}

// The grids select exactly the survey points of "Click": one picked alone,
// and none when the pick found nothing, as much as many.
void ControlSelection::MatchVDGridSelection() {
    // The rows are cleared before "Click" is looked at, so a missing or empty selection leaves no
    // row selected. Find is used instead of Click() so that no set is made just for looking.
    if (clearGridRows) clearGridRows();
    SelectionSet* click = drawing_.SelectionSets().Find(kClick);
    if (!click || !selectGridRow) return;
    for (size_t i = 0; i < click->Count(); ++i)
        if (const Entity* e = click->Item(i)) selectGridRow(e->HandleString());
}

// Takes out of the set what lies wholly inside the window. Another mode or an unreadable window
// leaves the set unchanged.
void ControlSelection::ReduceSelection(SelectionSet& set, const std::string& mode,
                                       const std::string& windowText) {
    if (mode != "WINDOW") return;
    const std::optional<cadengine::Box> window = ParseWindow(windowText);
    if (!window) return;
    std::vector<Entity*> inside;
    for (size_t i = 0; i < set.Count(); ++i)
        if (Entity* e = set.Item(i); e && window->ContainsPlan(e->Bounds(&drawing_))) inside.push_back(e);
    for (Entity* e : inside) set.Remove(e);
}

bool ControlSelection::isinSelection(const SelectionSet& set, const Entity& e) const {
    return set.Contains(&e);
}

// Keeps in a only what b holds too: {1,2,3} filtered by {2,3,4} leaves {2,3}. The set b is not
// changed.
void ControlSelection::FurtherFilter(SelectionSet& a, const SelectionSet& b) {
    std::vector<Entity*> drop;
    for (size_t i = 0; i < a.Count(); ++i)
        if (Entity* e = a.Item(i); e && !isinSelection(b, *e)) drop.push_back(e);
    for (Entity* e : drop) a.Remove(e);
}

void ControlSelection::RemoveAllNonSurveyPoints(SelectionSet& set) {
    // Counting down keeps the indexes still to be visited valid after each removal.
    for (size_t i = set.Count(); i-- > 0;)
        if (Entity* e = set.Item(i); !e || e->Kind() != cadengine::EntityKind::Point) set.Remove(e);
}

// Only reads the set; the lines come back in the order of its members.
std::vector<Entity*> ControlSelection::SectionLines(const SelectionSet& set) {
    std::vector<Entity*> lines;
    for (size_t i = 0; i < set.Count(); ++i)
        if (Entity* e = set.Item(i); e && cadengine::NamesEqual(e->layer, kSectionLineLayer))
            lines.push_back(e);
    return lines;
}

void ControlSelection::MultiSelectMenu(SelectionSet& set) {
    std::vector<Entity*> choices;
    std::vector<std::string> texts;
    for (size_t i = 0; i < set.Count(); ++i) {
        Entity* e = set.Item(i);
        // A member without a description is not offered. If no description source is set, there
        // are no choices and the set stays as it is.
        const std::string text = e && surveyNodeDescription ? surveyNodeDescription(e->HandleString()) : "";
        // Both lists grow together, so that number n of the menu is choices[n - 1].
        if (!text.empty()) choices.push_back(e), texts.push_back(text);
    }
    if (choices.empty()) return;
    // The menu is called even when there is one choice only. With three choices, 2 keeps the
    // second, while 0 or 4 falls back to the first.
    size_t chosen = steps_.chooseSurveyPoint(texts);
    if (chosen < 1 || chosen > choices.size()) chosen = 1;
    const Handle keep = choices[chosen - 1]->GetHandle();
    // Members that had no description go as well: one entity is left.
    set.Clear();
    set.Add(drawing_.FindByHandle(keep));
}

// Brings the set down to one member at most, preferring an entity that is not a viewport, and the
// smallest viewport when there is nothing else.
void ControlSelection::AcceptSingleObject(SelectionSet& set) {
    Entity* smallest = nullptr;
    std::vector<Entity*> viewports;
    for (size_t i = 0; i < set.Count(); ++i) {
        auto* vp = cadengine::As<cadengine::ViewportEntity>(set.Item(i));
        if (!vp) continue;
        viewports.push_back(vp);
        // Among viewports of equal size the later one wins, because the comparison includes
        // equality.
        if (!smallest || vp->SizeValue() <= static_cast<cadengine::ViewportEntity*>(smallest)->SizeValue())
            smallest = vp;
    }
    for (Entity* vp : viewports)
        if (vp != smallest) set.Remove(vp);
    // The viewport gives way to anything else that was picked. Then members go from the end until
    // one is left: line, viewport, circle loses the viewport, then the circle, and keeps the line.
    if (set.Count() > 1 && smallest) set.Remove(smallest);
    while (set.Count() > 1) set.Remove(set.Item(set.Count() - 1));
}

// Writes nothing for an empty set, one line for a single member, and a heading with numbered lines
// for several.
void ControlSelection::ListSelection(const SelectionSet& set) {
    std::vector<const Entity*> members;
    for (size_t i = 0; i < set.Count(); ++i)
        if (const Entity* e = set.Item(i)) members.push_back(e);
    if (members.empty()) return;
    if (members.size() == 1) {
        const Entity& e = *members[0];
        // A single point entity is reported by its survey text, or by layer and handle if it has
        // none. In a CAD selection mode it is described like other entities.
        if (e.Kind() == cadengine::EntityKind::Point && !cadSelectMode) {
            const std::string node = surveyNodeText ? surveyNodeText(e.HandleString()) : "";
            Feedback(node.empty() ? e.layer + " (handle:" + e.HandleString() + ")" : "SURVEY:" + node);
            return;
        }
        Feedback(Describe(e));
        return;
    }
    const std::string count = std::to_string(members.size());
    // With three members the second line reads like "2/3=Line Layer:A (handle:1F)".
    Feedback("Selection List :" + count);
    for (size_t i = 0; i < members.size(); ++i)
        Feedback(std::to_string(i + 1) + "/" + count + "=" + Describe(*members[i]));
}

// The keywords come in two groups: those up to "HASSELTRIS" work without a selection, and the
// later ones describe the first member or the whole of "Click". "CLEARVP" and "ACTIVATEVP" also
// change the active viewport.
std::string ControlSelection::GetSelectionInfo(const std::string& keyword) {
    cadengine::Document& doc = drawing_;
    cadengine::Layout& layout = doc.ActiveLayout();
    if (keyword == "ACTIVEVIEW") return layout.activeViewport != 0 ? "YES" : "";
    if (keyword == "CLEARVP") {
        layout.activeViewport = 0;
        return "";
    }
    if (keyword == "PAPERSPACE") return layout.name != "Model" ? "YES" : "";
    if (keyword == "TOTALCOUNT") return std::to_string(doc.Model().entities.Count());
    if (keyword == "HASSELTRIS") return selectedTrianglesDrawn && selectedTrianglesDrawn() ? "True" : "False";
    SelectionSet* click = doc.SelectionSets().Find(kClick);
    Entity* first = click && click->Count() ? click->Item(0) : nullptr;
    // From here an empty selection gives "" for each keyword, so "COUNT" answers "" and not "0",
    // and an unknown keyword is not logged.
    if (!first) return "";
    if (keyword == "LAYER") return first->layer;
    if (keyword == "TYPE") return first->TypeName();
    if (keyword == "TAG") return first->tag;
    if (keyword == "HANDLE") return first->HandleString();
    if (keyword == "BLKNAME") {
        const auto* insert = cadengine::As<cadengine::InsertEntity>(first);
        return insert ? insert->blockName : "";
    }
    if (keyword == "ACTIVATEVP") {
        if (first->Kind() != cadengine::EntityKind::Viewport)
            Log("GetSelectionInfo", "ACTIVATEVP needs a viewport");
        else
            layout.activeViewport = first->GetHandle();
        return "";
    }
    if (keyword == "COUNT") return std::to_string(click->Count());
    const cadengine::Box box = click->Bounds();
    // A box from (0,0) to (10,4) has the centre "5.000,2.000" and the size "10.000,4.000".
    if (keyword == "CENTRE") return CommaPair((box.lo.x + box.hi.x) / 2, (box.lo.y + box.hi.y) / 2);
    if (keyword == "ORIGIN") return CommaPair(box.lo.x, box.lo.y);
    if (keyword == "SIZE") return CommaPair(box.hi.x - box.lo.x, box.hi.y - box.lo.y);
    if (keyword == "HASPLOTGRID") {
        SelectionSet& grid = doc.SelectionSets().Add("TEMPGRID");
        cadengine::SelectionFilter filter;
        // A plot grid is recognised by entities on layers named after the first member's layer:
        // "PLAN" is tested through "PLAN_GRIDLINE" and "PLAN_GRIDTEXT".
        filter.layers = {first->layer + "_GRIDLINE", first->layer + "_GRIDTEXT"};
        grid.Clear();
        const bool found = grid.SelectFiltered(filter) > 0;
        grid.Clear();
        // Removed at once, since other code finds the selection by its position among the sets.
        doc.SelectionSets().Remove("TEMPGRID");
        return found ? "True" : "False";
    }
    Log("GetSelectionInfo", "the keyword \"" + keyword + "\" is not known");
    return "";
}

std::vector<std::string> ControlSelection::SelectedHandles() {
    std::vector<std::string> handles;
    // Find does not make the set, so asking for the handles leaves the drawing's sets as they
    // were.
    const SelectionSet* click = drawing_.SelectionSets().Find(kClick);
    for (size_t i = 0; click && i < click->Count(); ++i)
        if (const Entity* e = click->Item(i)) handles.push_back(e->HandleString());
    return handles;
}

void ControlSelection::SelectHandles(const std::vector<std::string>& handles) {
    // No redraw here, because ShowSelection redraws once at the end. Handles that are no longer in
    // the drawing are passed over.
    ClearSelection(false);
    SelectionSet& click = Click();
    for (const std::string& handle : handles)
        if (Entity* e = drawing_.FindByHandle(handle)) click.Add(e);
    ShowSelection();
}

bool ControlSelection::GetSelectionInsertionPoint(std::vector<double>& point) {
    // The caller always gets at least two numbers, and both are 0 when the result is false.
    if (point.size() < 2) point.resize(2);
    point[0] = point[1] = 0.0;
    cadengine::Document& doc = drawing_;
    if (doc.SelectionSets().Count() < 2) return false;
    // Reads the set at position 1, whatever its name; position 0 is the engine's own. The first
    // member that has a location decides.
    const SelectionSet& set = doc.SelectionSets().At(1);
    for (size_t i = 0; i < set.Count(); ++i)
        if (const Entity* e = set.Item(i))
            if (const std::optional<Point3> at = LocationOf(*e)) {
                point[0] = at->x, point[1] = at->y;
                return true;
            }
    return false;
}

} // namespace cad
