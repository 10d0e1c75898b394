// The CAD control's geometric edits and intersections: trim and extend against
// the selection, exploding inserts, parallels, the contour join, closing and
// levelling polylines, the damage outline, flattening, and the construction
// points. The geometry lives in GeometricEdits and Intersections; these members
// find the entities, keep the error convention and show the messages.
#include "CADcontrol.h"
#include "GeometricEdits.h"
#include "Intersections.h"
#include "Messages.h"
#include "VbNumber.h"
#include "VnError.h"

#include <cmath>

namespace cad {

using cadengine::As;
using cadengine::Point3;
using cadengine::PolylineEntity;

namespace {

// Missing numbers count as 0 and numbers past the third are dropped, so {5, 7} gives (5, 7, 0) and
// an empty list gives the origin. Nothing is refused here.
Point3 PointOf(const std::vector<double>& p) {
    return {p.size() > 0 ? p[0] : 0.0, p.size() > 1 ? p[1] : 0.0, p.size() > 2 ? p[2] : 0.0};
}

std::vector<double> VptOf(Point3 p) {
    return {p.x, p.y, p.z};
}

} // namespace

// The reach of the pick is the pick box size times the size of a pixel on the current screen: a
// box of 10 with a pixel size of 0.5 reaches 5. ExtendEnts works out its reach the same way, so a
// change to one belongs in the other.
std::int32_t CADcontrol::TrimEnts(const std::vector<double>& p1) {
    return vn::Guarded("TrimEnts", 1401, [&] {
        return std::int32_t(TrimEntity(main_.document, main_.document.FindSelectionSet("Click"), PointOf(p1),
                                       main_.document.settings.pickBoxSize * Screen().PixelSize()));
    });
}

std::int32_t CADcontrol::ExtendEnts(const std::vector<double>& p1) {
    return vn::Guarded("ExtendEnts", 1401, [&] {
        return std::int32_t(ExtendPolylineInPlan(main_.document, main_.document.FindSelectionSet("Click"),
                                                 PointOf(p1),
                                                 main_.document.settings.pickBoxSize * Screen().PixelSize()));
    });
}

void CADcontrol::NiceExplode(const std::string& insertHandle, bool keep) {
    vn::Guarded("NiceExplode", 693, [&] {
        // The cad:: prefix picks the free function; a plain NiceExplode would find this member
        // instead. The same holds for the other members below that share their name with a free
        // function.
        if (auto* insert = As<cadengine::InsertEntity>(main_.document.FindByHandle(insertHandle)))
            cad::NiceExplode(main_.document, *insert, keep);
    });
}

// A number, or a list of numbers each followed by ",", is laid as it is; any
// other text is an offset formula of the feature library.
void CADcontrol::offsetPoly(const std::string& strHandle, const std::string& strOffset,
                            const std::string& strMasterHandle) {
    vn::Guarded("offsetPoly", 1332, [&] {
        auto* copy = As<PolylineEntity>(main_.document.FindByHandle(strHandle));
        if (!copy || strOffset.empty()) return;
        // This only tells a debugging user about a polyline whose vertices all coincide; the
        // offset is still attempted afterwards.
        if (copy->vertices.size() > 1 && copy->Length() == 0.0 && vn::DebugFlag())
            VN5::ShowMessage("Zeb Zero Length Polyline");
        // The test looks at characters, not at grammar: "2.5,-1," counts as numbers, while "1e3"
        // counts as a formula because of its "e". Without a feature library even a formula text
        // goes the numeric way, as there is nothing to evaluate it with.
        const bool numbers = strOffset.find_first_not_of("0123456789.-+ ,") == std::string::npos;
        if (numbers || !offsetFormulas)
            OffsetPolylineCopy(main_.document, *copy, strOffset);
        else
            OffsetPolylineByFormula(main_.document, *copy, strOffset, strMasterHandle, *offsetFormulas);
    });
}

std::string CADcontrol::AddPfig() {
    // The return type is spelled out because the plain "" results would otherwise make the lambda
    // return a const char*.
    return vn::Guarded("AddPfig", 1318, [&]() -> std::string {
        cadengine::SelectionSet* click = main_.document.FindSelectionSet("Click");
        if (!click) return "";
        PolylineEntity* polyline = nullptr;
        // The first polyline in the selection wins; entities of other kinds before it are skipped
        // and later polylines are ignored.
        for (size_t i = 0; i < click->Count() && !polyline; ++i)
            polyline = As<PolylineEntity>(click->Item(i));
        if (!polyline) {
            VN5::ShowMessage("Select a CAD Polyline First!");
            CommandLine("");
            return "";
        }
        const std::string reply = InputText("Enter Offset");
        if (reply.empty()) return "";
        // A typed sign already names the side, so "-2.5" is laid at once with its sign. A bare
        // "2.5" gives only the distance and leads to the question for a side point.
        if (reply[0] == '+' || reply[0] == '-') {
            AddParallel(main_.document, *polyline, vb::Val(reply));
        } else { // the user shows the side
            CommandLine("Select Side");
            std::vector<double> side{0, 0, 0};
            // A refused point ends the command before anything is laid. The distance goes on
            // without its sign because the picked point decides the side.
            if (!getPoint(side, "Select Side")) return "";
            AddParallelTowards(main_.document, *polyline, std::fabs(vb::Val(reply)), PointOf(side));
        }
        CommandLine("");
        Redraw();
        return "";
    });
}

std::int32_t CADcontrol::AddPfigToEnt(const std::string& strHandle, double dOffset) {
    return vn::Guarded("AddPfigToEnt", 1319, [&] {
        if (auto* polyline = As<PolylineEntity>(main_.document.FindByHandle(strHandle)))
            AddParallel(main_.document, *polyline, dOffset);
        // The result is 0 whether or not the handle led to a polyline, so callers can't read
        // success from it.
        return std::int32_t(0);
    });
}

bool CADcontrol::JoinAllTouchingLines(const std::string& strFilter) {
    cadengine::SelectionSet* only = nullptr;
    // Only the exact text "SELECT" limits the join to the clicked entities, and it needs that
    // selection set to exist. Any other text passes a null set on.
    if (strFilter == "SELECT") {
        only = main_.document.FindSelectionSet("Click");
        if (!only) return false;
    }
    EnableProgressBar(true);
    // The maximum is set to 1, and the join's callback hands its position straight to the bar.
    ProgressBarMax(1.0);
    cad::JoinAllTouchingLines(main_.document, only, [this](double at) { ProgressBarPercent(at); });
    EnableProgressBar(false);
    Redraw();
    return false;
}

void CADcontrol::PolyFiller() {
    vn::Guarded("PolyFiller", 1398, [&] {
        cad::PolyFiller(main_.document);
        Redraw();
    });
}

void CADcontrol::Damage() {
    cadengine::SelectionSet* click = main_.document.FindSelectionSet("Click");
    if (!click) return;
    if (!cad::Damage(main_.document, *click)) {
        VN5::ShowMessage("No damage Poly Selected");
        return;
    }
    Redraw();
}

// No redraw happens here, unlike in PolyFiller, so a caller that wants to see the result asks for
// one.
void CADcontrol::Make2D(cadengine::Entity& fig) {
    cad::Make2D(main_.document, fig);
}

bool CADcontrol::doExtendConstruction(const std::string& strhandle1, double dDist,
                                      std::vector<double>& ptCloseTo) {
    return vn::Guarded("doExtendConstruction", 1408, [&] {
        // The work is done on a copy, which is written back only on success, so a false result
        // leaves the caller's point as it was. On success the caller gets three numbers even if it
        // passed two.
        Point3 p = PointOf(ptCloseTo);
        if (!ExtendConstruction(main_.document.FindByHandle(strhandle1), dDist, p)) return false;
        ptCloseTo = VptOf(p);
        return true;
    });
}

std::vector<std::vector<double>> CADcontrol::TwoDPolyLineIntersect(const std::string& poly1,
                                                                   const std::string& poly2,
                                                                   std::int32_t intersectOption) {
    const auto* a = As<PolylineEntity>(main_.document.FindByHandle(poly1));
    const auto* b = As<PolylineEntity>(main_.document.FindByHandle(poly2));
    std::vector<std::vector<double>> rows;
    // An empty list therefore means either no crossings or a handle that is not a polyline.
    if (!a || !b) return rows;
    for (Point3 p : cad::TwoDPolyLineIntersect(*a, *b, intersectOption)) rows.push_back(VptOf(p));
    return rows;
}

bool CADcontrol::doIntersectionConstruction(const std::string& strhandle1, const std::string& strhandle2,
                                            std::vector<double>& ptCloseTo) {
    return vn::Guarded("doIntersectionConstruction", 1407, [&] {
        const auto* a = As<PolylineEntity>(main_.document.FindByHandle(strhandle1));
        const auto* b = As<PolylineEntity>(main_.document.FindByHandle(strhandle2));
        if (!a || !b) return false;
        Point3 p = PointOf(ptCloseTo);
        // The incoming point goes in as the place to search near and the same variable brings the
        // answer out. The caller's list changes only when a crossing was found.
        if (!NearestIntersection(*a, *b, p)) {
            VN5::ShowMessage("No Intersections");
            return false;
        }
        ptCloseTo = VptOf(p);
        return true;
    });
}

void CADcontrol::FindAllIntersects() {
    // The crossings are collected before any marking starts, so the marks can't take part in the
    // search. The number shown at the end is what MarkCrossings returns, not the length of this
    // list.
    const std::vector<LineCrossing> crossings = FindLineCrossings(main_.document);
    SafeLayer("INTERSECT");
    const int found = MarkCrossings(main_.document, crossings);
    Feedback("Checking " + std::to_string(main_.document.Model().entities.Count()) + " entities");
    Redraw();
    VN5::ShowMessage(std::to_string(found) + " Intersects Found");
}

} // namespace cad
