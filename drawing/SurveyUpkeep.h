#pragma once
// The drawing kept in step with the survey through the depends table: a point
// or a string deleted with everything generated from it (found recursively),
// the table rows of deleted entities removed, a string's polyline and its
// parallel lines laid again on the string's points after they moved, every
// survey entity deleted, and the links between the drawing's selection and the
// feature grid (select and zoom to a feature, select the entities of the
// selected rows), the string vertex nearest a position and the refresh of
// texts that hold formulas.
//
// A dependants search follows the table from master to dependants (relation
// 0) or from dependant to masters (relation 1); a master point found on the
// way gives up its own dependants, and so does a dependent polyline. Each
// handle is searched once per search, so a table whose rows form a cycle
// (which a broken file or an old edit can leave) ends, deletes each entity
// once, and writes the cycle to the program log.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "DependsTable.h"
#include "SurveyRows.h"
#include "core/hosts/CadEntitiesPort.h"
#include "platform/cadengine/Geometry.h"

namespace cadengine {
class Document;
class Entity;
} // namespace cadengine

class CadSelectionPort;
class CadViewsPort;

namespace drawing {

class PointTexts;
class StringPoints;
class DrawingWalk;

// Relations of a dependants search.
inline constexpr int kToDependants = 0;
inline constexpr int kToMasters = 1;

// The entities a search found, in the order found, each once.
class FoundEntities {
public:
    bool Add(const std::string& handle);
    const std::vector<std::string>& Handles() const { return order_; }

private:
    std::vector<std::string> order_;
    std::unordered_set<std::string> seen_;
};

class SurveyUpkeep final : public SurveyEntityUpkeep {
public:
    // The entities are deleted and read through the entities role; the
    // selection and the view follow a selected feature.
    SurveyUpkeep(frmGrids& grids, CadEntitiesPort& entities, CadSelectionPort& selection, CadViewsPort& views,
                 DependsTable& depends, DrawingWalk& walk);

    // Marks the table rows of the search and adds the other entity of each to
    // found; filter: a details field the rows must hold ("FLUFF"), or empty.
    void SelectDependants(FoundEntities& found, const std::string& handle, const std::string& filter,
                          int relation);
    // Deletes what the search finds (and the entity itself with deleteSelf);
    // the rows stay marked for REMOVEselecteddepends.
    void REMOVEdependants(const std::string& handle, bool deleteSelf, const std::string& filter, int relation,
                          bool redraw);
    void REMOVEselecteddepends();

    // SurveyEntityUpkeep.
    void DeletePointCAD(const std::string& handle) override;
    void DeleteFeatureCAD(const std::string& handle) override;
    void MatchFeatGridSelection() override;
    void SelectFeature(const std::string& handle) override;
    void redoSymbolGenerationMethod(const std::string& insertHandle) override;
    void Add3DSymbols(bool on) override {
        if (add3DSymbols) add3DSymbols(on);
    }
    // Lays or deletes the 3D symbols (set by the owner, whose drawing-to-survey
    // module does it).
    std::function<void(bool on)> add3DSymbols;
    // The feature-grid row of the survey point behind an entity; -1 when none.
    int surveyRowOf(const std::string& handle) const;

    // The polyline laid again on the points of the string behind the handle
    // (the polyline's own when empty); unchanged when any link is missing.
    void redoPolyCooords(const std::string& polyline, const std::string& handle);
    // The vertices of the string behind an entity (curves and shapes laid
    // out); none when a link is missing or the string has fewer than two.
    std::vector<cadengine::Point3> StringVertices(const std::string& handle);
    void RedoPoly(const std::string& handle);
    // The offset lines of a string's polyline laid again.
    void UpdateAnyDependantFeatures(const std::string& master);
    // Deletes every entity the depends table names; the table stays.
    void removeALLsurvey();

    // The index of the point nearest (x, y) in plan, and whether the position
    // lies beyond it along the points; -1 when the position's chainage cannot
    // be found.
    void AddClosestSurveyPoint(cadengine::SelectionSet& set, double x, double y, bool segmentMode) override;
    // A click on a road's centre line (a polyline on "CL-ROAD" with no string)
    // during AddClosestSurveyPoint, handed to the road editor when it shows.
    // Optional: no road editor, no hand-over.
    std::function<void(double x, double y)> roadCentreLineClicked;
    static int GetClosestNode(const PointArray& pts, int count, double x, double y, bool& beyond);
    void ZoomToFeature(const std::string& handle, bool force);
    // Mask bits: 1 layer, 2 line-type scale, 4 line weight, 8 colour, 16 line
    // type, 32 visibility, 64 plot state; 0 all seven.
    static void MatchFigs(const cadengine::Entity& source, cadengine::Entity& target, int mask);
    // Texts with a formula label recomputed for the survey point behind them.
    void UpdateTextFormulas();

private:
    std::string ClosestPointOfString(int stringRow, double x, double y, bool segmentMode);
    cadengine::Document* document() const;
    cadengine::Entity* entity(const std::string& handle) const;
    void search(FoundEntities& found, const std::string& handle, const std::string& filter, int relation,
                std::unordered_set<std::string>& searched);
    void deleteAll(const FoundEntities& found);

    frmGrids& grids_;
    CadEntitiesPort& entities_;
    CadSelectionPort& selection_;
    CadViewsPort& views_;
    DependsTable& depends_;
    DrawingWalk& walk_;
};

} // namespace drawing
