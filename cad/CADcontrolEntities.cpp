// The CAD control's members that make, read and delete entities by handle:
// the creating members that drawing generation calls once per point, label and
// symbol (no redraw per call), the symbol library as blocks, external
// references and the temporary-graphics mark.
#include "CADcontrol.h"
#include "DrawingKind.h"
#include "EntityLocation.h"
#include "MemberLog.h"
#include "TitleBlocks.h"
#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VnError.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/DrawingFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace cad {

using cadengine::Entity;
using cadengine::Point3;

namespace {

// Used twice in CREATEpoly, once for the distance in plan and once for the difference in height.
constexpr double kClosingGap = 0.001; // ends nearer than this make a closed polyline
constexpr const char* kAlignToSheet = "ALIGNTOSHEET";
// CREATExref puts its inserts on this layer, whatever layer its caller passes.
constexpr const char* kLinkLayer = "$LINK";

// The point of two or three finite numbers; false (logged) for anything else.
bool ReadPoint(const char* member, const std::vector<double>& v, Point3& p) {
    // Two numbers get a height of 0, so {4, 9} becomes (4, 9, 0); one number, four numbers, or an
    // infinite or NaN value is refused. On refusal p keeps its old value, and the creating members
    // then return an empty handle.
    if (v.size() < 2 || v.size() > 3 ||
        !std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); })) {
        Log(member, "a point of " + std::to_string(v.size()) +
                        " numbers, or one that is not a number, is refused; nothing is drawn");
        return false;
    }
    p = {v[0], v[1], v.size() > 2 ? v[2] : 0.0};
    return true;
}

// Coordinates are rounded to three decimals, so 1.23456 reads "1.235". The text is for reading
// back, not for carrying full precision. Output longer than the buffer is cut off by snprintf.
std::string Xyz(Point3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f", p.x, p.y, p.z);
    return text;
}

bool FileHasBytes(const std::string& path) {
    std::error_code ec;
    // When file_size fails it returns the largest unsigned value, which passes the "> 0" test, so
    // the check of ec after it is what turns a failed read into false.
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

} // namespace

// ---- shared steps ----

Entity* CADcontrol::Place(std::unique_ptr<Entity> e, const std::string& layer, std::int16_t colour) {
    // An empty layer leaves the entity on the layer it got when it was made. The entity is handed
    // over to the document, and the returned pointer refers to the document's entity.
    if (!layer.empty()) e->layer = layers_.SafeLayer(layer);
    e->colour = colour;
    return main_.document.Add(std::move(e));
}

// Creating members finish through here so that group(-1) can find what they drew; an entity added
// without this call survives the removal of temporary graphics. The handle is noted only while a
// mark is set.
std::string CADcontrol::Created(Entity* e) {
    if (markSet_) sinceMark_.push_back(e->GetHandle());
    return e->HandleString();
}

// The member name serves only the log line. Callers still have to handle null, which has already
// been logged by then.
Entity* CADcontrol::Lookup(const char* member, const std::string& handle) {
    Entity* e = main_.document.FindByHandle(handle);
    if (!e) Log(member, "no entity has the handle \"" + handle + "\"");
    return e;
}

void CADcontrol::DeleteHandle(const char* member, const std::string& handle) {
    if (Entity* e = Lookup(member, handle)) main_.document.Delete(e);
}

// ---- creating members ----

std::string CADcontrol::CREATEpoly(const std::vector<std::vector<double>>& points, const std::string& layer,
                                   std::int16_t colour, const std::string& style, bool& bclosed,
                                   const std::string& hatch) {
    auto pl = main_.document.NewEntity<cadengine::PolylineEntity>();
    pl->vertices.reserve(points.size());
    for (const auto& v : points) {
        Point3 p;
        // One bad point abandons the whole polyline. Nothing has reached the document or changed
        // the active layer yet, so there is nothing to undo.
        if (!ReadPoint("CREATEpoly", v, p)) return "";
        pl->vertices.push_back({p, 0.0});
    }
    if (pl->vertices.empty()) {
        Log("CREATEpoly", "no points: nothing is drawn");
        return "";
    }
    // Unlike Place, this goes through the active layer, and the entity then takes whatever layer
    // is active after the call. The active layer is thus changed for later drawing too.
    layers_.SafeActiveLayer(layer.empty() ? main_.document.settings.activeLayer : layer);
    pl->layer = main_.document.settings.activeLayer;
    // Ends at (0, 0, 0) and (0, 0.0004, 0) are 0.0004 apart in plan and level, so the polyline is
    // closed and the caller's bclosed becomes true. A true passed in closes it regardless of the
    // gap. The size test keeps a single point from matching itself, and the last vertex stays in
    // the list.
    if (pl->vertices.size() > 1 &&
        cadengine::PlanDistance(pl->vertices.front().point, pl->vertices.back().point) < kClosingGap &&
        std::abs(pl->vertices.front().point.z - pl->vertices.back().point.z) < kClosingGap)
        bclosed = true;
    if (bclosed) pl->SetClosed(true);
    if (!hatch.empty()) cad::UpdateHatch(*pl, hatch);
    if (!style.empty()) styles_.ApplyVNlinestyle(style, *pl);
    // Set after the line style, so the colour argument stands whatever the style did to the
    // entity.
    pl->colour = colour;
    return Created(main_.document.Add(std::move(pl)));
}

bool CADcontrol::appendPoly(const std::string& handle, const std::vector<double>& point) {
    Point3 p;
    if (!ReadPoint("appendPoly", point, p)) return false;
    cadengine::Document& doc = main_.document;
    const cadengine::EntityList& model = doc.Model().entities;
    // An empty handle means the last entity of the model, which lets a caller keep adding to the
    // polyline it has just drawn. If something else was drawn in between, that entity is tested
    // instead and refused unless it is a polyline.
    Entity* e = handle.empty() ? (model.Count() ? model.Item(model.Count() - 1) : nullptr)
                               : Lookup("appendPoly", handle);
    auto* pl = cadengine::As<cadengine::PolylineEntity>(e);
    if (!pl) {
        if (e) Log("appendPoly", "the entity " + e->HandleString() + " is not a polyline");
        return false;
    }
    // The vertex is added inside EditAs rather than on pl directly, because this polyline already
    // belongs to the document.
    doc.EditAs<cadengine::PolylineEntity>(*pl, [&](cadengine::PolylineEntity& x) {
        x.vertices.push_back({p, 0.0});
    });
    return true;
}

std::string CADcontrol::CREATEline(const std::vector<double>& p1, const std::vector<double>& p2,
                                   const std::string& layer, std::int16_t colour) {
    auto line = main_.document.NewEntity<cadengine::LineEntity>();
    // The second point is not looked at when the first is refused, so only the first is logged.
    if (!ReadPoint("CREATEline", p1, line->start) || !ReadPoint("CREATEline", p2, line->end)) return "";
    return Created(Place(std::move(line), layer, colour));
}

std::string CADcontrol::CREATEpoint(const std::vector<double>& p, const std::string& layer,
                                    std::int16_t colour) {
    auto point = main_.document.NewEntity<cadengine::PointEntity>();
    if (!ReadPoint("CREATEpoint", p, point->position)) return "";
    return Created(Place(std::move(point), layer, colour));
}

std::string CADcontrol::CREATEcircle(const std::vector<double>& centre, double radius,
                                     const std::string& layer, std::int16_t colour) {
    auto circle = main_.document.NewEntity<cadengine::CircleEntity>();
    if (!ReadPoint("CREATEcircle", centre, circle->centre)) return "";
    // Only infinite and NaN values are refused; zero and negative radii are passed on as given.
    if (!std::isfinite(radius)) {
        Log("CREATEcircle", "a radius that is not a number is refused");
        return "";
    }
    circle->radius = radius;
    return Created(Place(std::move(circle), layer, colour));
}

std::string CADcontrol::CREATEtext(const std::vector<double>& p, const std::string& text, double& height,
                                   double rotation, std::string& position, const std::string& style,
                                   const std::string& layer, std::int16_t colour, const std::string& label,
                                   bool alignToSheet, const std::string& textOver) {
    auto t = main_.document.NewEntity<cadengine::TextEntity>();
    if (!ReadPoint("CREATEtext", p, t->insertion)) return "";
    if (!std::isfinite(height) || !std::isfinite(rotation)) {
        Log("CREATEtext", "a height or rotation that is not a number is refused");
        return "";
    }
    if (position.empty()) position = "F";
    // A negative height is a size in pixels, rounded to whole ones: -12.4 with a pixel size of 0.5
    // becomes 12 * 0.5 = 6. The caller sees the converted height, as it does the "F" filled in for
    // an empty position.
    if (height < 0.0) height = std::round(-height) * PixelSize();
    t->text = text;
    t->height = height;
    t->colour = colour;
    t->tag = MakeTextTag(label, textOver);
    t->rotation = rotation;
    // No style name means the first text style of the drawing. A name that isn't found leaves the
    // entity's own style and width factor in place.
    const cadengine::TextStyle* s = style.empty() ? &main_.document.Tables().TextStyles().Item(0)
                                                  : main_.document.Tables().TextStyles().Find(style);
    if (s) t->styleName = s->name, t->widthFactor = s->widthFactor;
    // Height 0 asks for the style's own size, and it works only for a style that carries a tag. A
    // small pixel height such as -0.3 rounds to 0 and ends up here as well. The colour was set
    // earlier, so the style can replace it.
    if (s && !s->tag.empty() && height == 0.0)
        styles_.ApplyVNtextstyle(s->name, *t); // the style's size and colour
    // The position is applied after the text, rotation, height and style, so that it works from
    // their final values.
    ApplyTextPosition(*t, position, sizeFormula);
    if (!layer.empty()) t->layer = layers_.SafeLayer(layer);
    if (alignToSheet) t->SetXDataInteger(kAlignToSheet, 1);
    return Created(main_.document.Add(std::move(t)));
}

bool CADcontrol::reCalcTextOrigin(std::string& code, const std::string& handle) {
    auto* t = cadengine::As<cadengine::TextEntity>(Lookup("reCalcTextOrigin", handle));
    if (!t) return false;
    // The same positioning step as in CREATEtext, run again on a text already in the document and
    // therefore inside EditAs.
    main_.document.EditAs<cadengine::TextEntity>(
        *t, [&](cadengine::TextEntity& x) { ApplyTextPosition(x, code, sizeFormula); });
    return true;
}

std::string CADcontrol::CREATEsymbol(const std::vector<double>& p, const std::string& symbol, double scale,
                                     double rotation, double scale2, const std::string& layer,
                                     std::int16_t colour, bool alignToSheet) {
    auto insert = main_.document.NewEntity<cadengine::InsertEntity>();
    if (!ReadPoint("CREATEsymbol", p, insert->insertion)) return "";
    // A name with ":" or "/" is taken as a full path; anything else is looked up in the symbols
    // folder.
    const std::string file = symbol.find(':') == std::string::npos && symbol.find('/') == std::string::npos
                                 ? symbolFile(symbol)
                                 : symbol;
    // A symbol that can't be loaded stops the insert, so no insert is left pointing at a block
    // that isn't there. The block takes its name from the file title, which must match the name
    // LoadSymbol gives it.
    if (!LoadSymbol(file, false)) return "";
    insert->blockName = Qivutils::GetFileTitle(file);
    // The angle's sign is turned round here, so a rotation of 30 is stored as -30. A scale2 of 0
    // means the Y scale follows scale.
    insert->rotation = -rotation;
    insert->xScale = insert->zScale = scale;
    insert->yScale = scale2 != 0.0 ? scale2 : scale;
    if (alignToSheet) insert->SetXDataInteger(kAlignToSheet, 1);
    insert->layer = layers_.SafeLayer(layer);
    insert->colour = colour;
    return Created(main_.document.Add(std::move(insert)));
}

// ---- the symbol library and external references ----

// A symbol named without a folder is a file of the symbols folder, its name
// matched without regard to case. A drawing inserts the same few symbols
// thousands of times: the file found is kept and used again while its block
// stays loaded (loading it would not read the file then), so the folder is not
// asked once an insert.
std::string CADcontrol::symbolFile(const std::string& symbol) {
    // The key includes the folder, so changing the symbols folder setting leads to new entries
    // instead of files from the old folder.
    const std::string named = vn::App().UserSettings.strSymbolsFolder + "/" + symbol + ".VDF";
    if (auto it = symbolFiles_.find(named); it != symbolFiles_.end()) {
        const cadengine::Block* block = main_.document.FindBlock(Qivutils::GetFileTitle(it->second));
        // This is the same test LoadSymbol uses to decide that a block is loaded, and the two need
        // to stay alike. If the block is gone or empty, the name is resolved afresh and the kept
        // entry is replaced.
        if (block && block->entities.Count() > 0) return it->second;
    }
    std::string file = Qivutils::ResolveFileName(named);
    symbolFiles_[named] = file;
    return file;
}

bool CADcontrol::LoadSymbol(const std::string& file, bool reCentre) {
    cadengine::Document& doc = main_.document;
    const std::string name = Qivutils::GetFileTitle(file);
    // A block that already has contents is kept as it is: the file isn't read and reCentre has no
    // effect. A block that exists but is empty is loaded again.
    if (const cadengine::Block* block = doc.FindBlock(name); block && block->entities.Count() > 0)
        return true;
    if (!FileHasBytes(file)) {
        Log("LoadSymbol", "the symbol file " + file + " is missing or empty");
        return false;
    }
    try {
        const cadengine::LoadedBlockFile loaded = cadengine::LoadBlockFile(doc, file, name);
        // Re-centring moves the base point to the file's reference point in plan only; (12, 7, 3)
        // gives a base of (12, 7, 0).
        if (reCentre && loaded.block)
            loaded.block->basePoint = {loaded.referencePoint.x, loaded.referencePoint.y, 0};
        return loaded.block != nullptr;
    } catch (const cadengine::DrawingFileError& error) {
        Log("LoadSymbol", error.what());
        return false;
    }
}

void CADcontrol::DeleteSymbolDef(const std::string& name) {
    // A name with no block behind it passes silently; only a block that DeleteBlock turns down is
    // logged.
    if (main_.document.FindBlock(name) && !main_.document.DeleteBlock(name))
        Log("DeleteSymbolDef", "the block " + name + " is still inserted and stays");
}

void CADcontrol::CREATExref(const std::string& file, double, double, double, const std::string& layer) {
    cadengine::Document& doc = main_.document;
    // In this mode the layer argument chooses what goes: each model entity on exactly that layer,
    // whether or not it is an external reference.
    if (file == "ERASEALL") {
        std::vector<Entity*> doomed;
        std::vector<std::string> blocks;
        for (const auto& e : doc.Model().entities) {
            if (e->layer != layer) continue;
            // Entities are gathered first because deleting them inside the loop would change the
            // list being walked. Block names are copied out now, since the inserts holding them
            // are gone by the time the blocks are deleted.
            doomed.push_back(e.get());
            if (auto* insert = cadengine::As<cadengine::InsertEntity>(e.get()))
                blocks.push_back(insert->blockName);
        }
        for (Entity* e : doomed) doc.Delete(e);
        // Blocks go after their inserts, because a block that is still inserted is not deleted.
        for (const std::string& block : blocks) doc.DeleteBlock(block);
        return;
    }
    std::string name = Qivutils::GetFileTitle(file);
    // Files titled DRAWING are told apart by their folder; otherwise two of them from different
    // folders would share one block name.
    if (name == "DRAWING") name = Qivutils::GetFileTitle(FolderOf(file));
    cadengine::Block& block = doc.Tables().AddBlock(name, {0, 0, 0});
    block.isXref = true;
    block.xrefFile = file;
    try {
        cadengine::LoadBlockFile(doc, file, name);
    } catch (const cadengine::DrawingFileError& error) {
        // A failed load is only logged. The insert is still placed, and the block keeps the path
        // of the file it refers to.
        Log("CREATExref", error.what());
    }
    auto insert = doc.NewEntity<cadengine::InsertEntity>();
    insert->blockName = name;
    Created(Place(std::move(insert), kLinkLayer, cadengine::kColourByLayer));
}

// ---- reading back ----

std::string CADcontrol::GetXYZbyhandle(const std::string& handle) {
    // A point gives its position, a polyline its first vertex and an insert its insertion point.
    // Other kinds, and a polyline without vertices, give an empty text.
    const Entity* e = Lookup("GetXYZbyhandle", handle);
    if (auto* p = cadengine::As<cadengine::PointEntity>(e)) return Xyz(p->position);
    if (auto* pl = cadengine::As<cadengine::PolylineEntity>(e); pl && !pl->vertices.empty())
        return Xyz(pl->vertices.front().point);
    if (auto* insert = cadengine::As<cadengine::InsertEntity>(e)) return Xyz(insert->insertion);
    return "";
}

std::int32_t CADcontrol::GetPolyListByHandle(const std::string& handle,
                                             std::vector<std::vector<double>>& nodes) {
    const auto* pl = cadengine::As<cadengine::PolylineEntity>(Lookup("GetPolyListByHandle", handle));
    // The caller's list is left untouched here, so the 0 must be checked before nodes is used.
    if (!pl) return 0;
    nodes.clear();
    for (const cadengine::Vertex& v : pl->vertices) nodes.push_back({v.point.x, v.point.y, v.point.z});
    // A closed polyline repeats its first point at the end, so a closed square of four vertices
    // returns five nodes and a count of 5. Callers can draw the nodes as they come without asking
    // whether the polyline was closed.
    if (pl->IsClosed() && !nodes.empty()) nodes.push_back(nodes.front());
    return std::int32_t(nodes.size());
}

std::string CADcontrol::EntityInfo(std::int16_t what, const std::string& handle) {
    const Entity* e = main_.document.FindByHandle(handle);
    // Only 1 is answered. The plain FindByHandle is used instead of Lookup, so asking about an
    // unknown handle leaves no log line.
    if (what != 1 || !e) return "";
    return std::string(e->TypeName()) + " on " + e->layer;
}

double CADcontrol::Rescale(double scale) {
    const std::string list = VN5::VN5GetINI("General", "DefaultPrintScales");
    // The scales listed in the settings are used when there are any; otherwise the free function
    // runs without a list.
    return list.empty() ? cad::Rescale(scale) : cad::Rescale(scale, list);
}

// ---- temporary graphics ----

void CADcontrol::group(std::int16_t function) {
    switch (function) {
    case 1:
        // A second mark forgets the handles gathered since the first, so those entities become
        // permanent.
        markSet_ = true;
        sinceMark_.clear();
        break;
    case -1:
        if (!markSet_) return;
        // Entities go in the reverse of the order they were made. Handles are kept rather than
        // pointers, so one that was deleted in the meantime is simply not found and is passed
        // over.
        for (auto h = sinceMark_.rbegin(); h != sinceMark_.rend(); ++h)
            if (Entity* e = main_.document.FindByHandle(*h)) main_.document.Delete(e);
        // After removal the mark is dropped exactly as for 0, which keeps the entities and only
        // ends the recording.
        [[fallthrough]];
    case 0:
        markSet_ = false;
        sinceMark_.clear();
        break;
    default:
        break;
    }
}

// ---- blocks from the selection ----

bool CADcontrol::CREATEsymboldef(const std::string& name, bool deleteOriginals, bool withOrigin) {
    cadengine::Document& doc = main_.document;
    cadengine::SelectionSet* click = doc.SelectionSets().Find("Click");
    if (!click || click->Count() == 0) return false;
    std::vector<Entity*> members;
    std::optional<Point3> location;
    for (size_t i = 0; i < click->Count(); ++i)
        if (Entity* e = click->Item(i)) {
            // The members are listed before anything is copied or deleted, so the later loops
            // don't depend on the selection set staying unchanged.
            members.push_back(e);
            // The first member that has a location at all sets the base point; those without one
            // are passed over.
            if (!location) location = LocationOf(*e);
        }
    const Point3 base = location ? Point3{location->x, location->y, 0.0} : Point3{};
    cadengine::Block& block = doc.Tables().AddBlock(name, {0, 0, 0});
    for (Entity* e : members) {
        // Cleared before copying, so that neither the copy in the block nor an original that stays
        // is shown as selected.
        e->highlight = false;
        Entity* copy = doc.Copy(*e, &block.entities);
        // The block's own base point is (0, 0, 0), so the copies are moved instead: with a base of
        // (100, 50, 0), a point at (103, 54, 2) lands at (3, 4, 2). Without withOrigin they keep
        // their drawing coordinates.
        if (withOrigin) doc.Move(*copy, Point3{0, 0, 0} - base);
    }
    // The originals go only after every copy has been made from them.
    if (deleteOriginals)
        for (Entity* e : members) doc.Delete(e);
    return true;
}

} // namespace cad
