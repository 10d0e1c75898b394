/*
 * Keeps the drawn entities in step with the survey grids: it erases entities together with what
 * depends on them, lays polylines and symbols again from their survey points, refreshes text
 * formulas and carries selections across. Erasing runs in two halves that share the marks of the
 * depends table: search collects handles and marks rows, and REMOVEselecteddepends later drops the
 * marked rows. Redrawing goes from an entity's handle to its survey handle, to its grid row, and
 * from there to the points. Without a drawing engine the deletions go through the entities port,
 * and most other work is passed over.
 */
#include "SurveyUpkeep.h"

#include "DrawingWalk.h"
#include "GenerationErrors.h"
#include "ParallelStrings.h"
#include "PlanGeometry.h"
#include "core/ProgramLog.h"
#include "core/QivChainage.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadSelectionPort.h"
#include "core/hosts/CadViewsPort.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/SelectionSet.h"
#include "survey/AttributeLine.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsRawRows.h"

namespace drawing {

namespace {

constexpr const char* kFluffField = ",FLUFF,";
constexpr const char* kClickSet = "Click";
constexpr const char* kHeightAndType = "$HEIGHT & TYPE$";
constexpr double kFarAway = 99999;

// The offset of a parallel line's details (",KERB,LINE2,OFFSET:1 ,"): the
// value ends at the blank the drawing walk writes after it.
std::string OffsetOf(std::string_view details) {
    std::string request = "OFFSET:";
    std::string value = AttributeLine::ExtractAttribute(request, std::string(details));
    // The value stops at the first blank or comma, so "1 " gives "1"; without either the whole
    // value is kept.
    return value.substr(0, value.find_first_of(" ,"));
}

bool HoldsField(std::string_view details, const std::string& filter) {
    // The commas make the filter match a whole field: LINE2 is found in ",KERB,LINE2," but not in
    // ",KERB,LINE21,". An empty filter takes the row as it is.
    return filter.empty() || Qivutils::InStrNoCase(details, "," + filter + ",") > 0;
}

} // namespace

bool FoundEntities::Add(const std::string& handle) {
    // seen_ turns duplicates away and order_ keeps the order of first finding for the deletion;
    // the two must grow together.
    if (!seen_.insert(handle).second) return false;
    order_.push_back(handle);
    return true;
}

SurveyUpkeep::SurveyUpkeep(frmGrids& grids, CadEntitiesPort& entities, CadSelectionPort& selection,
                           CadViewsPort& views, DependsTable& depends, DrawingWalk& walk)
    : grids_(grids), entities_(entities), selection_(selection), views_(views), depends_(depends),
      walk_(walk) {}

cadengine::Document* SurveyUpkeep::document() const {
    return entities_.GetVD() ? entities_.GetVD()->Engine() : nullptr;
}

cadengine::Entity* SurveyUpkeep::entity(const std::string& handle) const {
    cadengine::Document* doc = document();
    return doc && !handle.empty() ? doc->FindByHandle(handle) : nullptr;
}

void SurveyUpkeep::SelectDependants(FoundEntities& found, const std::string& handle,
                                    const std::string& filter, int relation) {
    vn::Guarded("SelectDependants", errors::SelectDependants, [&] {
        std::unordered_set<std::string> searched;
        search(found, handle, filter, relation, searched);
    });
}

// searched holds the handles whose dependants were looked for already: meeting
// one again means the table's rows go round in a cycle.
void SurveyUpkeep::search(FoundEntities& found, const std::string& handle, const std::string& filter,
                          int relation, std::unordered_set<std::string>& searched) {
    // The test is made only on the way down to dependants. If polylines A and B each name the
    // other as dependant, the search goes A, B, then stops at the second A.
    if (relation == kToDependants && !searched.insert(handle).second) {
        INIutils::WriteLog(
            std::string_view("SelectDependants: the depends table goes round in a cycle through " + handle +
                             "; each entity is deleted once"));
        return;
    }
    const std::vector<int> rows =
        relation == kToDependants ? depends_.RowsOfMaster(handle) : depends_.RowsOfDependant(handle);
    for (int row : rows) {
        if (!HoldsField(depends_.Details(row), filter)) continue;
        // Marked before the entity is looked up, so the row of an entity that is already gone is
        // removed with the rest by REMOVEselecteddepends.
        depends_.MarkRow(row);
        const std::string other(relation == kToDependants ? depends_.Dependant(row) : depends_.Master(row));
        cadengine::Entity* e = entity(other);
        if (!e) continue;
        const bool masterPoint = relation != kToDependants && e->Kind() == cadengine::EntityKind::Point;
        const bool dependentPolyline =
            relation == kToDependants && e->Kind() == cadengine::EntityKind::Polyline;
        // The filter is dropped one level down: what hangs on a polyline is collected whatever its
        // details say. On the way up, a master point brings its other dependants along. These are
        // added before the entity itself, so they are deleted first.
        if (masterPoint || dependentPolyline) search(found, other, "", kToDependants, searched);
        found.Add(other);
    }
}

void SurveyUpkeep::deleteAll(const FoundEntities& found) {
    cadengine::Document* doc = document();
    for (const std::string& h : found.Handles()) {
        if (doc) {
            if (cadengine::Entity* e = doc->FindByHandle(h)) doc->Delete(e);
        } else {
            entities_.DeletebyHandle(h);
        }
    }
}

void SurveyUpkeep::REMOVEdependants(const std::string& handle, bool deleteSelf, const std::string& filter,
                                    int relation, bool redraw) {
    vn::Guarded("REMOVEdependants", errors::REMOVEdependants, [&] {
        FoundEntities found;
        // Without an engine the entity cannot be looked up, so the handle is added unchecked. The
        // depends rows are only marked here; the caller removes them afterwards.
        if (deleteSelf && (entity(handle) || !document())) found.Add(handle);
        std::unordered_set<std::string> searched;
        search(found, handle, filter, relation, searched);
        deleteAll(found);
        if (redraw) entities_.Redraw();
    });
}

void SurveyUpkeep::REMOVEselecteddepends() {
    vn::Guarded("REMOVEselecteddepends", errors::REMOVEselecteddepends, [&] { depends_.RemoveMarkedRows(); });
}

void SurveyUpkeep::DeletePointCAD(const std::string& handle) {
    vn::Guarded("DeletePointCAD", errors::DeletePointCAD, [&] {
        // Marks left by an earlier search would make REMOVEselecteddepends drop rows that have
        // nothing to do with this handle, so they are cleared first.
        depends_.ClearMarks();
        REMOVEdependants(handle, true, "", kToDependants, true);
        REMOVEselecteddepends();
    });
}

void SurveyUpkeep::DeleteFeatureCAD(const std::string& handle) {
    vn::Guarded("DeleteFeatureCAD", errors::DeleteFeatureCAD, [&] {
        depends_.ClearMarks();
        REMOVEdependants(handle, true, "", kToDependants, false);
        // The second pass climbs to the masters. Both passes read the table, which is why its
        // marked rows go only after them.
        REMOVEdependants(handle, true, "", kToMasters, false);
        REMOVEselecteddepends();
    });
}

std::vector<cadengine::Point3> SurveyUpkeep::StringVertices(const std::string& handle) {
    const std::string master = grids_.GetSurveyHandle(handle);
    const std::optional<OrlithNode> node = master.empty() ? std::nullopt : grids_.GetSurveyNode(master);
    const int stringRow = node ? walk_.Rows().StringOf(node->Row()) : -1;
    if (stringRow < 0) return {};
    PointArray pts;
    const int count = walk_.Strings().GetFeatureString(stringRow, pts, kWithShapesAndCurves);
    if (count < 2) return {};
    std::vector<cadengine::Point3> vertices;
    // After a generated shape count is the index of the last vertex: a circle gives 20 for its 21
    // vertices, so the one repeating the first is left out. The size test keeps the loop inside
    // the array whatever the count.
    for (int i = 0; i < count && i < static_cast<int>(pts.size()); ++i)
        vertices.push_back({pts[i][0], pts[i][1], pts[i][2]});
    return vertices;
}

void SurveyUpkeep::redoPolyCooords(const std::string& polyline, const std::string& handle) {
    vn::Guarded("redoPolyCooords", errors::redoPolyCooords, [&] {
        auto* pl = cadengine::As<cadengine::PolylineEntity>(entity(polyline));
        if (!pl) return;
        const std::vector<cadengine::Point3> vertices = StringVertices(handle.empty() ? polyline : handle);
        // A string that yields fewer than two points leaves the polyline with its old vertices
        // instead of emptying it.
        if (vertices.empty()) return;
        document()->EditAs<cadengine::PolylineEntity>(*pl, [&](cadengine::PolylineEntity& p) {
            p.vertices.clear();
            for (const cadengine::Point3& v : vertices) p.vertices.push_back({v, 0.0});
        });
    });
}

void SurveyUpkeep::RedoPoly(const std::string& handle) {
    vn::Guarded("RedoPoly", errors::RedoPoly, [&] {
        if (!cadengine::As<cadengine::PolylineEntity>(entity(handle))) return;
        redoPolyCooords(handle, "");
        UpdateAnyDependantFeatures(handle);
    });
}

void SurveyUpkeep::UpdateAnyDependantFeatures(const std::string& master) {
    vn::Guarded("UpdateAnyDependantFeatures", errors::UpdateAnyDependantFeatures, [&] {
        // Copied out of the table first, so the loop below does not rely on table rows while
        // polylines are being edited.
        std::vector<std::pair<std::string, std::string>> offsets; // dependant, offset
        for (int row : depends_.RowsOfMaster(master))
            if (Qivutils::InStrNoCase(depends_.Details(row), kFluffField) == 0)
                offsets.emplace_back(depends_.Dependant(row), OffsetOf(depends_.Details(row)));
        for (const auto& [dependant, offset] : offsets) {
            if (!cadengine::As<cadengine::PolylineEntity>(entity(dependant))) continue;
            // The dependant is first laid on the master's own vertices, and only then is
            // offsetPoly asked to move it by its offset. One without an OFFSET: value stays on the
            // master's line.
            redoPolyCooords(dependant, master);
            if (!offset.empty() && walk_.offsetPoly) walk_.offsetPoly(dependant, offset, master);
        }
    });
}

void SurveyUpkeep::removeALLsurvey() {
    vn::Guarded("removeALLsurvey", errors::removeALLsurvey, [&] {
        FoundEntities found;
        for (int row = 0; row < depends_.Rows(); ++row) {
            found.Add(std::string(depends_.Dependant(row)));
            found.Add(std::string(depends_.Master(row)));
        }
        deleteAll(found);
    });
}

int SurveyUpkeep::GetClosestNode(const PointArray& pts, int count, double x, double y, bool& beyond) {
    return vn::Guarded("GetClosestNode", errors::GetClosestNode, [&] {
        const Point q{x, y, 0};
        double best = kFarAway, running = 0, along = 0;
        int index = -1;
        for (int i = 0; i < count; ++i) {
            if (i > 0) running += PlanDistance(pts[i - 1], pts[i]);
            // index and along must change together with best. The comparison is strict, so of two
            // equally near nodes the first wins, as at the repeated closing point of a loop.
            if (const double d = PlanDistance(pts[i], q); d < best) best = d, index = i, along = running;
        }
        double chainage = 0, offset = 0, bearing = 0;
        if (index < 0 || !VN5::varFullFindChainageCalc(pts, count, q, chainage, offset, bearing)) return -1;
        // along is the distance from the start to the nearest node. With nodes at 0, 10 and 20, a
        // click at 12 is nearest to node 1 and 10 < 12 sets beyond; a click at 8 is nearest to
        // node 1 too, but not beyond it.
        beyond = along < chainage;
        return index;
    });
}

// The survey point of a string nearest the click: the point index from the
// nearest node, one back when the click lies before it in a segment mode.
std::string SurveyUpkeep::ClosestPointOfString(int stringRow, double x, double y, bool segmentMode) {
    PointArray pts;
    const int count = walk_.Strings().GetFeatureString(stringRow, pts, 0);
    bool beyond = false;
    const int nearest = GetClosestNode(pts, count, x, y, beyond);
    if (nearest < 0) return {};
    // In segment mode the result is the point that starts the clicked segment: a click at 8
    // between nodes at 0 and 10 gives node 0. Before the first node there is no such point, and
    // the result is empty.
    int index = beyond || !segmentMode ? nearest : nearest - 1;
    if (index < 0) return {};
    std::optional<OrlithNode> point = grids_.gridFeat.getNode(stringRow).getNode(vn::grid::NodeFirstChild);
    while (point && index-- > 0) point = point->getNode(vn::grid::NodeNextSibling);
    return point ? grids_.GetFeatHandleByRow(point->Row()) : std::string();
}

void SurveyUpkeep::AddClosestSurveyPoint(cadengine::SelectionSet& set, double x, double y, bool segmentMode) {
    vn::Guarded("AddClosestSurveyPoint", errors::AddClosestSurveyPoint, [&] {
        bool roadCentreLine = false;
        std::vector<std::string> points;
        // Points are gathered first and added after the loop, so the loop covers just the entities
        // that were in the set at the start.
        const std::size_t members = set.Count();
        for (std::size_t i = 0; i < members; ++i) {
            const cadengine::Entity* e = set.Item(i);
            if (!e) continue;
            const std::string handle = e->HandleString();
            if (e->Kind() == cadengine::EntityKind::Polyline) {
                // A polyline without a feature row is not a survey string; on the road layer it
                // only raises the flag for the callback at the end.
                const int stringRow = FeatureRows::RowWithHandle(grids_.gridFeat, handle);
                if (stringRow < 0) {
                    roadCentreLine = roadCentreLine || vb::EqualsNoCase(e->layer, "CL-ROAD");
                    continue;
                }
                points.push_back(ClosestPointOfString(stringRow, x, y, segmentMode));
            } else if (e->Kind() == cadengine::EntityKind::Text ||
                       e->Kind() == cadengine::EntityKind::Insert) {
                const int pointRow =
                    FeatureRows::RowWithHandle(grids_.gridFeat, grids_.GetSurveyHandle(handle));
                if (pointRow >= 0) points.push_back(grids_.GetFeatHandleByRow(pointRow));
            }
        }
        // Empty handles, from clicks that met no point, find no entity here, and Contains keeps a
        // point shared by two members from going in twice.
        for (const std::string& point : points)
            if (cadengine::Entity* found = entity(point); found && !set.Contains(found)) set.Add(found);
        if (roadCentreLine && roadCentreLineClicked) roadCentreLineClicked(x, y);
    });
}

void SurveyUpkeep::ZoomToFeature(const std::string& handle, bool force) {
    vn::Guarded("ZoomToFeature", errors::ZoomToFeature, [&] {
        const std::string xyz = entities_.GetXYZbyhandle(handle);
        if (xyz.empty()) return;
        Point p{0, 0, 0};
        ParsePoint(xyz, p);
        double llx = 0, lly = 0, urx = 0, ury = 0;
        views_.GetScreenExtents(llx, lly, urx, ury);
        // Points on the window's edge count as on screen, which leaves the view alone unless force
        // is set.
        const bool onScreen = llx <= p[0] && p[0] <= urx && lly <= p[1] && p[1] <= ury;
        if (!onScreen || force) views_.ZoomCentre(p[0], p[1], p[2]);
    });
}

void SurveyUpkeep::SelectFeature(const std::string& handle) {
    vn::Guarded("SelectFeature", errors::SelectFeature, [&] {
        // The old selection is cleared before the lookup, so an unknown handle leaves nothing
        // selected.
        selection_.doSelect("CLR", "");
        cadengine::Entity* e = entity(handle);
        if (!e) return;
        ZoomToFeature(handle, false);
        cadengine::SelectionSet& click = document()->SelectionSets().Add(kClickSet);
        click.Clear();
        click.Add(e);
        selection_.ShowSelection(); // highlighted with its grips, as a pick in the drawing shows it
        entities_.Redraw();
    });
}

void SurveyUpkeep::MatchFeatGridSelection() {
    vn::Guarded("MatchFeatGridSelection", errors::MatchFeatGridSelection, [&] {
        selection_.doSelect("CLR", "");
        cadengine::Document* doc = document();
        const vn::grid::Grid& feat = grids_.gridFeat.VSFlexgrid();
        if (!doc || feat.Rows() <= feat.FixedRows() || FieldOrder.FeatHandle < 0) return;
        cadengine::SelectionSet& click = doc->SelectionSets().Add(kClickSet);
        for (int i = 0; i < feat.Selection().SelectedRows(); ++i)
            click.Add(
                entity(std::string(feat.TextView(feat.Selection().SelectedRow(i), FieldOrder.FeatHandle))));
        selection_.ShowSelection();
        entities_.Redraw();
    });
}

void SurveyUpkeep::MatchFigs(const cadengine::Entity& source, cadengine::Entity& target, int mask) {
    // Mask 0 copies everything; otherwise the bits add up, so 9 copies the layer (1) and the
    // colour (8).
    const auto copies = [mask](int bit) { return mask == 0 || (mask & bit) != 0; };
    if (copies(1)) target.layer = source.layer;
    if (copies(2)) target.lineTypeScale = source.lineTypeScale;
    if (copies(4)) target.lineWeight = source.lineWeight;
    if (copies(8)) target.colour = source.colour;
    if (copies(16)) target.lineType = source.lineType;
    if (copies(32)) target.visible = source.visible;
    if (copies(64)) target.plotState = source.plotState;
}

void SurveyUpkeep::UpdateTextFormulas() {
    vn::Guarded("UpdateTextFormulas", errors::UpdateTextFormulas, [&] {
        cadengine::Document* doc = document();
        if (!doc) return;
        // Gathered first so that the layout's entity list is not being walked while texts are
        // edited.
        std::vector<cadengine::TextEntity*> texts;
        for (const auto& e : doc->ActiveLayout().entities)
            if (auto* t = cadengine::As<cadengine::TextEntity>(e.get()); t && !t->tag.empty())
                texts.push_back(t);
        for (cadengine::TextEntity* t : texts) {
            std::string label = Qivutils::DecodeCommas(Qivutils::GetCommaField(0, t->tag));
            if (label.find('$') == std::string::npos) continue;
            // An ampersand stands for a comma in a formula, except in this one label, where it
            // belongs to the name itself.
            if (label != kHeightAndType) label = Qivutils::ReplaceAll(label, "&", ",");
            std::string shown;
            const std::string value =
                walk_.Texts().ProcessTextFormulaByHandle(t->HandleString(), label, shown);
            doc->EditAs<cadengine::TextEntity>(*t, [&](cadengine::TextEntity& x) { x.text = value; });
        }
    });
}

int SurveyUpkeep::surveyRowOf(const std::string& handle) const {
    const std::string master = grids_.GetSurveyHandle(handle);
    const std::optional<OrlithNode> node = master.empty() ? std::nullopt : grids_.GetSurveyNode(master);
    return node ? node->Row() : -1;
}

void SurveyUpkeep::redoSymbolGenerationMethod(const std::string& insertHandle) {
    vn::Guarded("redoSymbolGenerationMethod", errors::redoSymbolGenerationMethod, [&] {
        cadengine::Document* doc = entities_.GetVD() ? entities_.GetVD()->Engine() : nullptr;
        auto* insert =
            cadengine::As<cadengine::InsertEntity>(doc ? doc->FindByHandle(insertHandle) : nullptr);
        const int row = insert ? surveyRowOf(insertHandle) : -1;
        if (row < 0) return;
        // p begins at the surveyed point and goes through UpdateInsertionParameters before it
        // becomes the insertion; a result of 0 leaves the insert as it is.
        Point p = walk_.Rows().RawPoint(row);
        InsertionParameters params;
        if (walk_.Symbols().UpdateInsertionParameters(row, p, params) == 0) return;
        doc->EditAs<cadengine::InsertEntity>(*insert, [&](cadengine::InsertEntity& i) {
            i.insertion = {p[0], p[1], p[2]};
            i.xScale = params.xScale;
            // A Y scale of 0 falls back to the X scale, so 2 and 0 draw as 2 by 2.
            i.yScale = params.yScale != 0 ? params.yScale : params.xScale;
            // The insert counts its rotation the opposite way to params.rotation, hence the sign;
            // AppendStepLines below takes the value unturned.
            i.rotation = -params.rotation;
        });
        // A "Steps" symbol's tread lines are laid again across it, the old ones removed.
        if (params.steps > 0)
            AppendStepLines(walk_.Rows(), entities_, depends_, p, params.xScale, params.yScale,
                            params.rotation, params.steps, row, true);
    });
}

} // namespace drawing
