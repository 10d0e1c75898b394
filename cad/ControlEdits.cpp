// The CAD control's geometric edits and intersections (ControlEdits.h).
#include "ControlEdits.h"
#include "GeometricEdits.h"
#include "Intersections.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <cmath>

namespace cad {

using cadengine::As;
using cadengine::Point3;
using cadengine::PolylineEntity;

namespace {

Point3 EditPointOf(const std::vector<double>& p) {
    return {p.size() > 0 ? p[0] : 0.0, p.size() > 1 ? p[1] : 0.0, p.size() > 2 ? p[2] : 0.0};
}

std::vector<double> VptOf(Point3 p) {
    return {p.x, p.y, p.z};
}

} // namespace

// The pick box in drawing units.
double ControlEdits::PickRadius() const {
    return drawing_.settings.pickBoxSize * prompts_.pixelSize();
}

std::int32_t ControlEdits::TrimEnts(const std::vector<double>& p1) {
    return vn::Guarded("TrimEnts", 1401, [&] {
        return std::int32_t(
            TrimEntity(drawing_, drawing_.SelectionSets().Find("Click"), EditPointOf(p1), PickRadius()));
    });
}

std::int32_t ControlEdits::ExtendEnts(const std::vector<double>& p1) {
    return vn::Guarded("ExtendEnts", 1401, [&] {
        return std::int32_t(ExtendPolylineInPlan(drawing_, drawing_.SelectionSets().Find("Click"),
                                                 EditPointOf(p1), PickRadius()));
    });
}

void ControlEdits::NiceExplode(const std::string& insertHandle, bool keep) {
    vn::Guarded("NiceExplode", 693, [&] {
        if (auto* insert = As<cadengine::InsertEntity>(drawing_.FindByHandle(insertHandle)))
            cad::NiceExplode(drawing_, *insert, keep);
    });
}

// A number, or a list of numbers each followed by ",", is laid as it is; any
// other text is an offset formula of the feature library.
void ControlEdits::offsetPoly(const std::string& strHandle, const std::string& strOffset,
                              const std::string& strMasterHandle) {
    vn::Guarded("offsetPoly", 1332, [&] {
        auto* copy = As<PolylineEntity>(drawing_.FindByHandle(strHandle));
        if (!copy || strOffset.empty()) return;
        if (copy->vertices.size() > 1 && copy->Length() == 0.0 && vn::DebugFlag())
            VN5::ShowMessage("Zeb Zero Length Polyline");
        const bool numbers = strOffset.find_first_not_of("0123456789.-+ ,") == std::string::npos;
        if (numbers || !offsetFormulas)
            OffsetPolylineCopy(drawing_, *copy, strOffset);
        else
            OffsetPolylineByFormula(drawing_, *copy, strOffset, strMasterHandle, *offsetFormulas);
    });
}

std::string ControlEdits::AddPfig() {
    return vn::Guarded("AddPfig", 1318, [&]() -> std::string {
        cadengine::SelectionSet* click = drawing_.SelectionSets().Find("Click");
        if (!click) return "";
        PolylineEntity* polyline = nullptr;
        for (size_t i = 0; i < click->Count() && !polyline; ++i)
            polyline = As<PolylineEntity>(click->Item(i));
        if (!polyline) {
            VN5::ShowMessage("Select a CAD Polyline First!");
            prompts_.commandLine("");
            return "";
        }
        const std::string reply = prompts_.inputText("Enter Offset");
        if (reply.empty()) return "";
        const double offset = vn::TypedNumber("Enter Offset", reply);
        if (reply[0] == '+' || reply[0] == '-') {
            AddParallel(drawing_, *polyline, offset);
        } else { // the user shows the side
            prompts_.commandLine("Select Side");
            std::vector<double> side{0, 0, 0};
            if (!input_.getPoint(side, "Select Side")) return "";
            AddParallelTowards(drawing_, *polyline, std::fabs(offset), EditPointOf(side));
        }
        prompts_.commandLine("");
        entities_.Redraw();
        return "";
    });
}

std::int32_t ControlEdits::AddPfigToEnt(const std::string& strHandle, double dOffset) {
    return vn::Guarded("AddPfigToEnt", 1319, [&] {
        if (auto* polyline = As<PolylineEntity>(drawing_.FindByHandle(strHandle)))
            AddParallel(drawing_, *polyline, dOffset);
        return std::int32_t(0);
    });
}

int ControlEdits::JoinAllTouchingLines(const std::string& strFilter) {
    cadengine::SelectionSet* only = nullptr;
    if (strFilter == "SELECT") {
        only = drawing_.SelectionSets().Find("Click");
        if (!only) return 0;
    }
    progress_.EnableProgressBar(true);
    progress_.ProgressBarMax(1.0);
    const int joined =
        cad::JoinAllTouchingLines(drawing_, only, [this](double at) { progress_.ProgressBarPercent(at); });
    progress_.EnableProgressBar(false);
    entities_.Redraw();
    return joined;
}

int ControlEdits::PolyFiller(const std::function<bool(const std::string& handle)>& surveyString) {
    return vn::Guarded("PolyFiller", 1398, [&] {
        const int changed = cad::PolyFiller(drawing_, surveyString);
        entities_.Redraw();
        return changed;
    });
}

bool ControlEdits::Damage() {
    cadengine::SelectionSet* click = drawing_.SelectionSets().Find("Click");
    if (!click || !cad::Damage(drawing_, *click)) {
        VN5::ShowMessage("No damage Poly Selected");
        return false;
    }
    entities_.Redraw();
    return true;
}

void ControlEdits::Make2D(cadengine::Entity& fig) {
    cad::Make2D(drawing_, fig);
}

bool ControlEdits::doExtendConstruction(const std::string& strhandle1, double dDist,
                                        std::vector<double>& ptCloseTo) {
    return vn::Guarded("doExtendConstruction", 1408, [&] {
        Point3 p = EditPointOf(ptCloseTo);
        if (!ExtendConstruction(drawing_.FindByHandle(strhandle1), dDist, p)) return false;
        ptCloseTo = VptOf(p);
        return true;
    });
}

std::vector<std::vector<double>> ControlEdits::TwoDPolyLineIntersect(const std::string& poly1,
                                                                     const std::string& poly2,
                                                                     std::int32_t intersectOption) {
    const auto* a = As<PolylineEntity>(drawing_.FindByHandle(poly1));
    const auto* b = As<PolylineEntity>(drawing_.FindByHandle(poly2));
    std::vector<std::vector<double>> rows;
    if (!a || !b) return rows;
    for (Point3 p : cad::TwoDPolyLineIntersect(*a, *b, intersectOption)) rows.push_back(VptOf(p));
    return rows;
}

bool ControlEdits::doIntersectionConstruction(const std::string& strhandle1, const std::string& strhandle2,
                                              std::vector<double>& ptCloseTo) {
    return vn::Guarded("doIntersectionConstruction", 1407, [&] {
        const auto* a = As<PolylineEntity>(drawing_.FindByHandle(strhandle1));
        const auto* b = As<PolylineEntity>(drawing_.FindByHandle(strhandle2));
        if (!a || !b) return false;
        Point3 p = EditPointOf(ptCloseTo);
        if (!NearestIntersection(*a, *b, p)) {
            VN5::ShowMessage("No Intersections");
            return false;
        }
        ptCloseTo = VptOf(p);
        return true;
    });
}

void ControlEdits::FindAllIntersects() {
    const std::vector<LineCrossing> crossings = FindLineCrossings(drawing_);
    entities_.Layers().SafeLayer("INTERSECT");
    const int found = MarkCrossings(drawing_, crossings);
    prompts_.feedback("Checking " + std::to_string(drawing_.Model().entities.Count()) + " entities");
    entities_.Redraw();
    VN5::ShowMessage(std::to_string(found) + " Intersects Found");
}

} // namespace cad
