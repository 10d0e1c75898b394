#pragma once
// Geometric edits of the CAD control on the drawing document, without a
// screen: trim and extend against the selection's first entity (extend works in
// plan and keeps the heights of the extended polyline), exploding an insert onto
// its own layer and colour, offset copies of strings for parallel features,
// joining touching contour lines into polylines, closing and levelling
// polylines, the damage outline, flattening, and the extension construction.
//
// Tolerances: ends "touch" for the contour join when their x, y and z agree to
// three decimals (their "0.000" texts are equal); a polyline closes when its ends
// lie less than 0.01 apart in plan; the join of a chain accepts ends 0.001 apart
// (what agreement to three decimals allows).
#include "core/hosts/OffsetFormulas.h"
#include "platform/cadengine/Document.h"

#include <functional>
#include <string>
#include <vector>

namespace cad {

// The first (or last) entity of a set still in the drawing; null for none or no set.
cadengine::Entity* FirstMember(const cadengine::SelectionSet* set);

// The engine's trim of the entity within tolerance of the pick point against
// the first entity of the set; 0 when nothing was trimmed.
int TrimEntity(cadengine::Document& doc, const cadengine::SelectionSet* boundary, cadengine::Point3 pick,
               double tolerance);

// Extends the end nearer the pick point of the polyline there up to the first
// entity of the set, worked on flattened copies in a scratch document, so the
// extended end keeps its old height and no copy is left in the drawing. 0 when
// nothing was extended.
int ExtendPolylineInPlan(cadengine::Document& doc, const cadengine::SelectionSet* boundary,
                         cadengine::Point3 pick, double tolerance);

// Explodes an insert: the new parts go on the insert's layer, and parts by
// block take the insert's colour. The insert stays when kept. Returns the parts.
std::vector<cadengine::Entity*> NiceExplode(cadengine::Document& doc, cadengine::InsertEntity& insert,
                                            bool keep);

// Flattens a polyline or line (z 0 at every vertex or end); others stay.
void Make2D(cadengine::Document& doc, cadengine::Entity& figure);

// Each end of the point list moved d further along its end segment, heights kept.
std::vector<cadengine::Point3> ExtendPolyEnds(std::vector<cadengine::Point3> points, double d);

// The end of the polyline nearer (in plan) to closeTo, extended by d; ties go to
// the last end. False for an entity that is no polyline of two or more vertices.
bool ExtendConstruction(const cadengine::Entity* polyline, double d, cadengine::Point3& closeTo);

// The offset of the polyline copy by the offset text: a number (one offset for
// every vertex) or a list of one value per vertex, each followed by ",". The
// side of a positive offset is to the right of the first segment. A closed copy
// keeps its closing corner (the plan meeting of its first and last sides).
// Returns false when the copy was left alone (empty or zero offsets, zero
// length, fewer than two vertices).
bool OffsetPolylineCopy(cadengine::Document& doc, cadengine::PolylineEntity& copy,
                        const std::string& offsets);

// The parallel by an offset formula resolved on the string of the master
// polyline: when every vertex gets the same value the copy is offset by it as
// by a number; otherwise the string's points are offset per vertex (point i
// taken from the whole list's parallel at value i; 0 keeps the point) and
// curve-fitted again, and they become the copy's vertices. False when the
// copy was left alone (no values, no string, zero length).
bool OffsetPolylineByFormula(cadengine::Document& doc, cadengine::PolylineEntity& copy,
                             const std::string& formula, const std::string& master,
                             OffsetFormulaSource& source);

// Point i of the list moved to point i of the list's parallel at values[i] (0
// keeps it; one value for all: the plain parallel). A closed list has its
// first point repeated at the end: the repeat goes and the first point becomes
// the closing corner. Positive values lie right of the first segment.
std::vector<cadengine::Point3> OffsetPerVertex(std::vector<cadengine::Point3> points,
                                               const std::vector<double>& values, bool closed);

// The plan corner where the line through the first two points meets the line
// through the last two; false when they are parallel.
bool GetClosingCorner(const std::vector<cadengine::Point3>& points, cadengine::Point3& corner);

// Interactive parallel without a side prompt: a copy of the polyline offset by
// |distance| towards the point |distance| due east (positive) or west
// (negative) of its first vertex. Returns the copy, null for no polyline.
cadengine::PolylineEntity* AddParallel(cadengine::Document& doc, cadengine::PolylineEntity& polyline,
                                       double signedDistance);
// A copy of the polyline offset by the distance towards the side of a point.
cadengine::PolylineEntity* AddParallelTowards(cadengine::Document& doc, cadengine::PolylineEntity& polyline,
                                              double distance, cadengine::Point3 side);

// Joins the contour polylines ("$DTM-CONTOUR-MAJ", "$DTM-CONTOUR-MIN") whose
// ends touch into one polyline per chain; the pieces are erased. With a
// selection only its members take part (its lines first become polylines).
// Progress reports each phase's position from 0 to 1. Returns the chains joined.
int JoinAllTouchingLines(cadengine::Document& doc, cadengine::SelectionSet* selectedOnly,
                         const std::function<void(double)>& progress = {});

// Closes and fills solid every polyline whose ends lie less than 0.01 apart, and
// gives every polyline on a layer "B" followed by up to four digits, "." or "-"
// the height those characters / 100. Returns the polylines changed. A survey's
// string (keep: true for its handle) is left alone: the survey draws it, and
// would draw it again as it was at the next reprocess.
int PolyFiller(cadengine::Document& doc, const std::function<bool(const std::string& handle)>& keep = {});

// The damage outline: the inserts of the set are exploded (not kept) and the
// points of their line and polyline parts inside the outline are removed (a
// line with an end inside goes whole). False when the set holds no polyline.
bool Damage(cadengine::Document& doc, cadengine::SelectionSet& set);

} // namespace cad
