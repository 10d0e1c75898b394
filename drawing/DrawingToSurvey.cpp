/*
 * Turns the drawing's model entities into raw rows and feature points, and makes edits of the
 * drawing itself: levels draped from the surface model, numeric texts made points, arcs and
 * circles made polylines, 3D symbols placed or removed. A load empties the grids, then goes layer
 * by layer, points before lines; a vertex becomes one raw row and one feature point that holds
 * that row's number. The tree, the selection limit, the repeats and the raw columns are members
 * set up by loadCADasFeatures, so the layer methods work only inside it. Loading, draping and text
 * conversion keep to the CLICK selection when it holds anything.
 */
#include "DrawingToSurvey.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "GenerationErrors.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivPoints.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Utilities.h"
#include "survey/FeatureTreeStore.h"
#include "survey/ModelPointNumbers.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

namespace drawing {

namespace {

using cadengine::EntityKind;

constexpr const char* kReplaceWarning = "Warning This will replace any Survey Infomation in this Project";
constexpr const char* kAppendQuestion = "Append new 'Survey' points to drawing";
// Kept as text because ExplodeFig takes its segment length as text, in drawing units.
constexpr const char* kArcSegment = "0.25";
constexpr int kMostSegments = 20;
// Raw rows are added in blocks of this many, so that a large drawing does not resize the grid for
// each shot; the load cuts the spare ones off at its end.
constexpr int kRawGrowth = 1000;
constexpr int kReportEvery = 100;
// A model level at or below this counts as no surface at the place.
constexpr double kOffModel = -9999;
constexpr const char* kPointFeatureType = "0";
constexpr const char* kLineFeatureType = "1";

Point ToPoint(const cadengine::Point3& p) {
    return {p.x, p.y, p.z};
}

bool Asked(const std::string& question) {
    return VN5::ShowMessage(question, vb::YesNo) == vb::Yes;
}

// The vertices of a line or polyline.
std::vector<cadengine::Point3> VerticesOf(const cadengine::Entity& e) {
    if (auto* line = cadengine::As<cadengine::LineEntity>(&e)) return {line->start, line->end};
    // Any other kind leaves this list empty, so it claims no place in Repeats.
    std::vector<cadengine::Point3> points;
    if (auto* pl = cadengine::As<cadengine::PolylineEntity>(&e))
        for (const cadengine::Vertex& v : pl->vertices) points.push_back(v.point);
    return points;
}

// A place to the millimetre, in plan or in 3D, as a key.
std::tuple<long long, long long, long long> Key(const cadengine::Point3& p, bool withLevel) {
    // An x of 12.3456 gives 12346. Without the level the third part is 0, so places above one
    // another share a key.
    return {std::llround(p.x * 1000), std::llround(p.y * 1000), withLevel ? std::llround(p.z * 1000) : 0};
}

// The longest line taken for a piece of a point's symbol (its arms are short).
constexpr double kSymbolPieceLongest = 2.0;
constexpr const char* kPointsLayer = "POINTS";

// The drawing's entities that repeat a point another entity gives. The
// program's own export draws each point more than once: its marker on the
// "POINTS" layer, its symbol on its code's layer (a block, or the block's own
// lines where the format explodes it, as a DGN does) and, for a station, the
// computations' lines through it. Read back, each point comes once: a symbol's
// piece (a short line whose middle is a point's place) is no point, and where
// several entities stand at one place, a line's vertex (a string's node) is
// taken before a symbol, a symbol before a marker of another layer, and that
// before a marker on "POINTS".
std::set<const cadengine::Entity*> Repeats(const std::vector<const cadengine::Entity*>& entities) {
    const auto pointLike = [](const cadengine::Entity& e) {
        return e.Kind() == EntityKind::Point || e.Kind() == EntityKind::Insert;
    };
    // Only for entities that pass pointLike: whatever is not an insert is read as a point without
    // a test.
    const auto placeOf = [](const cadengine::Entity& e) {
        const auto* insert = cadengine::As<cadengine::InsertEntity>(&e);
        return insert ? insert->insertion : cadengine::As<cadengine::PointEntity>(&e)->position;
    };
    // The places are gathered in a pass of their own, so that a short line is recognised as a
    // symbol's piece even when it comes before its point in the list.
    std::set<std::tuple<long long, long long, long long>> points;
    for (const cadengine::Entity* e : entities)
        if (pointLike(*e)) points.insert(Key(placeOf(*e), false));
    std::set<const cadengine::Entity*> repeats;
    std::map<std::tuple<long long, long long, long long>, std::pair<int, const cadengine::Entity*>> best;
    // Only a higher rank takes a place over. On a tie the first one offered keeps it, so of two
    // inserts at one place the later one is the repeat.
    const auto offer = [&](const cadengine::Point3& p, int rank, const cadengine::Entity* e) {
        auto [it, added] = best.emplace(Key(p, true), std::pair{rank, e});
        if (!added && rank > it->second.first) it->second = {rank, e};
    };
    for (const cadengine::Entity* e : entities) {
        if (pointLike(*e)) {
            offer(placeOf(*e), e->Kind() == EntityKind::Insert ? 2 : e->layer == kPointsLayer ? 0 : 1, e);
            continue;
        }
        const std::vector<cadengine::Point3> vertices = VerticesOf(*e);
        if (vertices.size() == 2) {
            const cadengine::Point3 a = vertices[0], b = vertices[1];
            const cadengine::Point3 middle{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
            // A line from (9, 5) to (11, 5) is 2.0 long with its middle at (10, 5), so a point
            // there at any level makes it a symbol's piece. It is skipped before its ends are
            // offered, or they would claim places as string nodes.
            if (std::hypot(b.x - a.x, b.y - a.y) <= kSymbolPieceLongest && points.count(Key(middle, false))) {
                repeats.insert(e);
                continue;
            }
        }
        // The null owner equals no entity, so every point or insert at a line's vertex ends up a
        // repeat, while the line itself is still loaded.
        for (const cadengine::Point3& v : vertices) offer(v, 3, nullptr);
    }
    // The winners are final only once all entities have been offered, hence a second pass. The
    // look-up finds its key because each of these entities was offered under the same one.
    for (const cadengine::Entity* e : entities)
        if (pointLike(*e) && best.at(Key(placeOf(*e), true)).second != e) repeats.insert(e);
    return repeats;
}

} // namespace

DrawingToSurvey::DrawingToSurvey(frmGrids& grids, frmLib& library, CadEntitiesPort& cad,
                                 DrawingToSurveyHooks hooks)
    : grids_(grids), library_(library), cad_(cad), hooks_(std::move(hooks)) {}

// The project's surface model was made of the survey replaced here: it goes
// with it (its triangles, as the surface tools' Delete Triangulation takes
// them), so that no volume, section or drawing of the surface takes the old
// survey for the new one. A triangulation of the new survey models it again.
void DrawingToSurvey::removeReplacedSurveysModel() {
    vn::AppGlobals& app = vn::App();
    // Without a surface there is nothing to remove, and no message is given.
    if (!Qivutils::FileHasData(app.strSurfaceFile)) return;
    Qivutils::DeleteFiles(app.strSurfaceFile);
    std::string& shown = app.ProjectSettings.ModelSettings.strModelFile;
    // This is a reference into the project settings, so clearing it changes them. The names are
    // compared without regard to case, and a setting that names another model stays.
    if (vb::UCase(shown) == vb::UCase(app.strSurfaceFile)) shown.clear();
    feedback("The surface model of the survey replaced was removed: triangulate to model the new survey");
}

// Null when there is no CAD document or it has no engine.
cadengine::Document* DrawingToSurvey::document() const {
    return cad_.GetVD() ? cad_.GetVD()->Engine() : nullptr;
}

void DrawingToSurvey::feedback(const std::string& line) const {
    if (hooks_.feedback) hooks_.feedback(line);
}

// Returns the number of raw rows after the load, the heading and the kind row included, or 0 when
// there is no drawing or the user declined; the "loadcad" command reports that 0 as a refusal.
// With warn false the survey is replaced without asking.
int DrawingToSurvey::loadCADasFeatures(bool warn) {
    cadengine::Document* doc = document();
    const bool go = vn::Guarded("loadCADasFeatures", errors::loadCADasFeatures, [&] {
        if (!doc) return false;
        // Raw rows without features are survey information too: asked before they go.
        const bool holdsSurvey = grids_.gridFeat.Rows() > 1 || grids_.gridRAW.Rows() > 1;
        if (holdsSurvey && warn && !Asked(kReplaceWarning)) return false;
        // The heading row stays; the minimum keeps a grid that has no rows from gaining one.
        for (OrlithGrid* grid : {&grids_.gridRAW, &grids_.gridFeat, &grids_.gridFeatDepends})
            grid->VSFlexgrid().SetRows(std::min(grid->Rows(), 1));
        // Every raw row is replaced: the surface model holds none of the new shots.
        ModelPointNumbers::FollowRawRows(vn::App().strSurfaceFile, [](int) { return 0; });
        // Comes after the point numbers are brought into line, because that step is given the same
        // surface file, which is deleted here.
        removeReplacedSurveysModel();
        idColumn_ = grids_.rcol("5", true);
        codeColumn_ = grids_.rcol("4", true);
        xyzColumn_ = grids_.rcol("373839", true);
        grids_.SetFieldorder();
        // The kind row goes in before the first shot, so the shots are numbered from the row after
        // it.
        grids_.gridRAW.AddItem(kCadLoadKind);
        cadengine::SelectionSet* click = doc->SelectionSets().Find("CLICK");
        // An empty CLICK selection means no limit, not an empty load.
        limit_ = click && click->Count() > 0 ? click : nullptr;
        return true;
    });
    if (!go) return 0;
    // From here a failure is the caller's to report: the grids are half made.
    GridTreeStore tree(grids_.gridFeat);
    // Borrows the local store for the layer methods; it is reset below, before the store goes out
    // of scope.
    tree_ = &tree;
    // i is the next free raw row and j the points since the last progress line. Both are passed by
    // reference through all layers, so the row numbers run on from one layer to the next.
    int i = grids_.gridRAW.Rows(), j = 0;
    std::vector<const cadengine::Entity*> loaded;
    for (const auto& e : doc->Model().entities)
        if (!limit_ || limit_->Contains(e.get())) loaded.push_back(e.get());
    // Found over the whole load and not layer by layer, because a point's marker and its symbol
    // can lie on different layers.
    repeats_ = Repeats(loaded);
    // The names are copied first, so that the loop does not walk the document's own list while
    // exploded arcs are being added to the document.
    std::vector<std::string> layers;
    for (const auto& layer : doc->Layers()) layers.push_back(layer->name);
    for (const std::string& layer : layers) loadLayer(layer, i, j);
    tree_ = nullptr;
    limit_ = nullptr;
    repeats_.clear();
    // i stands one past the last row written, so this drops exactly the spare rows.
    grids_.gridRAW.VSFlexgrid().SetRows(i);
    grids_.gridRAW.VSFlexgrid().Columns().AutoSize(0, grids_.gridRAW.Cols() - 1);
    feedback("Completed:" + std::to_string(i));
    // The grids are already filled here: the answer decides only whether the drawing is made again
    // from them.
    if (Asked(kAppendQuestion) && hooks_.redrawAll) hooks_.redrawAll();
    return i;
}

// Needs an open document, which loadCADasFeatures has checked. The matches are returned as a list
// of their own, so that a caller can add entities to the model while going through them. The layer
// name must match exactly, case included.
std::vector<cadengine::Entity*> DrawingToSurvey::onLayer(const std::string& layer,
                                                         const std::vector<int>& kinds) const {
    std::vector<cadengine::Entity*> found;
    for (const auto& e : document()->Model().entities) {
        if (e->layer != layer || (limit_ && !limit_->Contains(e.get())) || repeats_.count(e.get())) continue;
        if (std::find(kinds.begin(), kinds.end(), static_cast<int>(e->Kind())) != kinds.end())
            found.push_back(e.get());
    }
    return found;
}

// Arcs are exploded first, so that the line pass below picks up their polylines. The feature takes
// the layer's name in capitals, but the entities are looked up under the layer's own spelling.
void DrawingToSurvey::loadLayer(const std::string& layer, int& i, int& j) {
    const std::string feature = vb::UCase(layer);
    for (cadengine::Entity* arc : onLayer(layer, {static_cast<int>(EntityKind::Arc)})) {
        const std::string polyline = ExplodeFig(arc->HandleString(), true, kArcSegment);
        // onLayer passes over whatever is outside the limit, so without this the new polyline
        // would not be loaded. The limit is the CLICK selection itself, which therefore gains the
        // polyline.
        if (limit_ && !polyline.empty()) limit_->Add(document()->FindByHandle(polyline));
    }
    loadPoints(feature,
               onLayer(layer, {static_cast<int>(EntityKind::Point), static_cast<int>(EntityKind::Insert)}), i,
               j);
    loadLines(feature,
              onLayer(layer, {static_cast<int>(EntityKind::Line), static_cast<int>(EntityKind::Polyline)}), i,
              j);
}

void DrawingToSurvey::loadPoints(const std::string& feature, const std::vector<cadengine::Entity*>& entities,
                                 int& i, int& j) {
    // Returns before the group is made, so that a layer without points gets no point feature.
    if (entities.empty()) return;
    const std::string name = feature + kPointFeatureSuffix;
    const int group = AddANewFeatureType(name, kPointFeatureType);
    // All points of the layer go under this one string.
    const int string = tree_->NewString(group, name, name + "#1", "P");
    for (cadengine::Entity* e : entities) {
        const auto* insert = cadengine::As<cadengine::InsertEntity>(e);
        const cadengine::Point3 p =
            insert ? insert->insertion : cadengine::As<cadengine::PointEntity>(e)->position;
        // The point feature's own code, so that a rebuild from the raw rows
        // keeps them points rather than joining them into the layer's string.
        AddAsRaw(i, name, ToPoint(p));
        // The raw row is written first and i moves on only after both, so the feature point and
        // its shot carry the same number.
        CreateBlankFeature(tree_->AddPoint(string, {std::to_string(i), "", "", "", "", "", ""}), i);
        ++i;
        counted(i, j);
    }
}

void DrawingToSurvey::loadLines(const std::string& feature, const std::vector<cadengine::Entity*>& entities,
                                int& i, int& j) {
    if (entities.empty()) return;
    const int group = AddANewFeatureType(feature, kLineFeatureType);
    int n = 1;
    for (cadengine::Entity* e : entities) {
        const std::vector<cadengine::Point3> vertices = VerticesOf(*e);
        const auto* pl = cadengine::As<cadengine::PolylineEntity>(e);
        // A closed polyline of two vertices is treated as open. The first vertex is not repeated
        // at the end: the closing is told by the string's mark alone, so a third entity is marked
        // "3}" when closed and "3*" when open.
        const bool closed = pl && pl->IsClosed() && vertices.size() > 2;
        const std::string number = std::to_string(n);
        const int string =
            tree_->NewString(group, feature, feature + "#" + number, number + (closed ? "}" : "*"));
        for (const cadengine::Point3& v : vertices) {
            AddAsRaw(i, feature, ToPoint(v));
            CreateBlankFeature(tree_->AddPoint(string, {std::to_string(i), "", "", "", "", "", ""}), i);
            ++i;
            counted(i, j);
        }
        ++n;
    }
}

// The count is reset after the line is given, so one comes with the 101st point, then the 202nd,
// and so on.
void DrawingToSurvey::counted(int i, int& j) {
    if (++j <= kReportEvery) return;
    feedback("Organising Features:" + std::to_string(i));
    j = 0;
}

// Row i may lie past the end of the grid: with 2 rows and i = 2 it grows to 1002. The three
// coordinates share one cell, as in "12.346,5.000,0.000".
void DrawingToSurvey::AddAsRaw(int i, const std::string& code, const Point& p) {
    vn::grid::Grid& raw = grids_.gridRAW.VSFlexgrid();
    if (i >= raw.Rows()) raw.SetRows(i + kRawGrowth);
    raw.SetTextMatrix(i, idColumn_, std::to_string(i));
    raw.SetTextMatrix(i, codeColumn_, code);
    raw.SetTextMatrix(i, xyzColumn_,
                      vb::FormatFixed(p[0], 3) + "," + vb::FormatFixed(p[1], 3) + "," +
                          vb::FormatFixed(p[2], 3));
}

// The columns come from FieldOrder, so SetFieldorder has to run before the first point is loaded.
void DrawingToSurvey::CreateBlankFeature(int row, int i) {
    OrlithGrid& feat = grids_.gridFeat;
    feat.SetTextMatrix(row, FieldOrder.FeatModel, "1");
    feat.SetTextMatrix(row, FieldOrder.FeatCurve, "0");
    feat.SetTextMatrix(row, FieldOrder.FeatMethod, "0");
    feat.SetTextMatrix(row, FieldOrder.FeatAttribute, "");
    // The link back to the shot: ShotsLackFeatures reads this column to tell which raw rows
    // already have a feature point.
    feat.SetTextMatrix(row, FieldOrder.FeatRaw, std::to_string(i));
}

// The library learns the feature when it lacks it; the tree gets its group row.
int DrawingToSurvey::AddANewFeatureType(const std::string& feature, const std::string& featureType) {
    if (library_.Table().Find(feature) < 0) library_.ExternalFeatureAdd(feature, featureType);
    // Layers "Kerb" and "KERB" both give the feature KERB, so the second one finds the group of
    // the first instead of making another.
    const int found = tree_->FindGroup(feature);
    return found >= 0 ? found : tree_->NewGroup(feature);
}

// Changes levels only: plan positions stay and no vertices are added where a line crosses the
// surface's edges. Does nothing without a document or a source of model levels.
void DrawingToSurvey::drapeCADoverDTM() {
    vn::Guarded("drapeCADoverDTM", errors::drapeCADoverDTM, [&] {
        cadengine::Document* doc = document();
        if (!doc || !hooks_.modelLevel) return;
        cadengine::SelectionSet* click = doc->SelectionSets().Find("CLICK");
        const bool limited = click && click->Count() > 0;
        const auto draped = [&](cadengine::Point3& p) {
            // A place off the model keeps the level it had.
            if (const double z = hooks_.modelLevel(p.x, p.y); z > kOffModel) p.z = z;
        };
        std::vector<cadengine::Entity*> entities;
        for (const auto& e : doc->Model().entities)
            if (!limited || click->Contains(e.get())) entities.push_back(e.get());
        for (cadengine::Entity* e : entities) {
            // Polylines, points and inserts are draped; entities of other kinds, plain lines among
            // them, keep their levels.
            if (cadengine::As<cadengine::PolylineEntity>(e))
                doc->EditAs<cadengine::PolylineEntity>(*cadengine::As<cadengine::PolylineEntity>(e),
                                                       [&](auto& pl) {
                                                           for (cadengine::Vertex& v : pl.vertices)
                                                               draped(v.point);
                                                       });
            else if (cadengine::As<cadengine::PointEntity>(e))
                doc->EditAs<cadengine::PointEntity>(*cadengine::As<cadengine::PointEntity>(e),
                                                    [&](auto& p) { draped(p.position); });
            else if (cadengine::As<cadengine::InsertEntity>(e))
                doc->EditAs<cadengine::InsertEntity>(*cadengine::As<cadengine::InsertEntity>(e),
                                                     [&](auto& i) { draped(i.insertion); });
        }
        cad_.Redraw();
    });
}

// Returns how many points were made; 0 makes the "txtto3d" command say that no text held a number.
int DrawingToSurvey::textto3D() {
    return vn::Guarded("textto3D", errors::textto3D, [&] {
        cadengine::Document* doc = document();
        if (!doc) return 0;
        cadengine::SelectionSet* click = doc->SelectionSets().Find("CLICK");
        const bool limited = click && click->Count() > 0;
        // The places are collected before any point is created, as creating points adds to the
        // model whose entities are being walked.
        std::vector<Point> points;
        for (const auto& e : doc->Model().entities) {
            const auto* t = cadengine::As<cadengine::TextEntity>(e.get());
            if (!t || (limited && !click->Contains(t)) || !Qivutils::IsNumericText(t->text)) continue;
            // The level is the number the text shows, not the text's own z: "12.35" at (100, 200)
            // gives the point (100, 200, 12.35).
            points.push_back({t->insertion.x, t->insertion.y, vb::Val(t->text)});
        }
        for (const Point& p : points) cad_.CREATEpoint(p, "", 0);
        cad_.Redraw();
        return static_cast<int>(points.size());
    });
}

// On places a 3D symbol at each insert that has one in the symbols folder and leaves the flat
// insert in place; off deletes the inserts whose block name ends in "3D", in either case.
void DrawingToSurvey::Add3DSymbols(bool on) {
    vn::Guarded("Add3DSymbols", errors::Add3DSymbols, [&] {
        cadengine::Document* doc = document();
        if (!doc) return;
        // Gathered first, because the loop below adds inserts to the model or deletes them from
        // it.
        std::vector<cadengine::InsertEntity*> inserts;
        for (const auto& e : doc->Model().entities)
            if (auto* insert = cadengine::As<cadengine::InsertEntity>(e.get())) inserts.push_back(insert);
        for (cadengine::InsertEntity* insert : inserts) {
            if (!on) {
                if (vb::UCase(insert->blockName).ends_with("3D")) doc->Delete(insert);
                continue;
            }
            // A block TREE looks for TREE3D.VDF; when that file is missing or empty, the insert is
            // passed over.
            const std::string file =
                vn::App().UserSettings.strSymbolsFolder + "/" + insert->blockName + "3D.VDF";
            std::error_code ec;
            if (!std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0) continue;
            // The values are copied before the symbol is loaded and created, so that they do not
            // depend on the insert staying where it is while the document changes.
            const cadengine::InsertEntity copy = *insert;
            if (!cad_.LoadSymbol(file, false)) continue;
            cad_.CREATEsymbol(ToPoint(copy.insertion), copy.blockName + "3D", copy.xScale, -copy.rotation,
                              copy.yScale, copy.layer, static_cast<std::int16_t>(copy.colour), false);
        }
    });
}

// Makes a polyline along an arc or circle and returns its handle, or an empty string when the
// handle names neither. With keep the original stays in the drawing beside it.
std::string DrawingToSurvey::ExplodeFig(const std::string& handle, bool keep, const std::string& segment) {
    return vn::Guarded("ExplodeFig", errors::ExplodeFig, [&] {
        cadengine::Document* doc = document();
        cadengine::Entity* e = doc ? doc->FindByHandle(handle) : nullptr;
        const auto* arc = cadengine::As<cadengine::ArcEntity>(e);
        const auto* circle = cadengine::As<cadengine::CircleEntity>(e);
        if (!arc && !circle) return std::string();
        const double step = vb::Val(segment);
        // With a step of 0.25, a length of 3 gives 12 segments. A length of 10 would give 40 and
        // is held to 20, so its pieces are longer than the step. A length of 0.1 rounds to 0 and,
        // like a step that is not above zero, takes the full 20.
        long k = step > 0 ? std::lround(e->Length() / step) : 0;
        if (k <= 0) k = kMostSegments;
        const int n = static_cast<int>(std::min<long>(k, kMostSegments));
        const std::vector<cadengine::Point3> points =
            arc ? cadengine::DivideArc(arc->centre, arc->radius, arc->startAngle, arc->endAngle, n)
                : cadengine::DivideArc(circle->centre, circle->radius, 0, 2 * M_PI, n);
        auto polyline = doc->NewEntity<cadengine::PolylineEntity>();
        for (const cadengine::Point3& p : points) polyline->vertices.push_back({p, 0.0});
        polyline->layer = e->layer; // the arc's layer, so that its layer's line pass loads it
        polyline->colour = e->colour;
        const std::string made = doc->Add(std::move(polyline))->HandleString();
        // The original goes last, since its layer and colour are read just above.
        if (!keep) doc->Delete(e);
        return made;
    });
}

// Returns the value with its key and closing dollar: "A$H12$B" with the key "$H" gives "$H12$".
// Without a closing dollar the rest of the text is returned, and without the key an empty string.
std::string DrawingToSurvey::GetDollarValue(const std::string& text, const std::string& key) {
    const int position = Qivutils::InStrNoCase(text, key);
    if (position == 0) return {};
    // The position counts from 1, with 0 for not found, hence the step down to an index. The
    // search for the closing dollar starts one further on, so that a dollar opening the key is not
    // taken for it.
    const std::size_t start = static_cast<std::size_t>(position - 1);
    const std::size_t close = text.find('$', start + 1);
    return close == std::string::npos ? text.substr(start) : text.substr(start, close - start + 1);
}

} // namespace drawing
