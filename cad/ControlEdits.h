#pragma once
// The CAD control's geometric edits and intersections: trim and extend against
// the selection "Click", exploding inserts, parallels, the contour join,
// closing and levelling polylines, the damage outline, flattening, and the
// construction points. The geometry lives in GeometricEdits and Intersections;
// this class finds the entities, keeps the error convention and shows the
// messages. It takes the drawing and the control's ports it uses.
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"
#include "core/hosts/CadProgressPort.h"
#include "core/hosts/CadViewsPort.h"
#include "core/hosts/OffsetFormulas.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cad {

// What the edits ask of the person at the screen and of the screen itself.
struct EditPrompts {
    std::function<std::string(const std::string& prompt)> inputText; // "" when cancelled
    std::function<void(const std::string& text)> commandLine;
    std::function<void(const std::string& line)> feedback;
    std::function<double()> pixelSize; // one screen pixel in drawing units
};

class ControlEdits {
public:
    // offsetFormulas is the control's pointer, read at each offset (null: only
    // numbers move a parallel).
    ControlEdits(cadengine::Document& drawing, CadEntitiesPort& entities, CadViewsPort& views,
                 CadProgressPort& progress, CadInputPort& input, EditPrompts prompts)
        : drawing_(drawing), entities_(entities), views_(views), progress_(progress), input_(input),
          prompts_(std::move(prompts)) {}

    // Resolves offset formulas on the survey strings (set at start-up and by
    // tests); null: only numbers move a parallel.
    OffsetFormulaSource* offsetFormulas = nullptr;

    // Trims the entity under the pick point against the first entity of
    // "Click": the engine's trim result, 0 when nothing was trimmed.
    std::int32_t TrimEnts(const std::vector<double>& p1);
    // Extends, in plan, the end nearest the pick point of the polyline under it
    // up to the first entity of "Click": non-zero when extended.
    std::int32_t ExtendEnts(const std::vector<double>& p1);
    void NiceExplode(const std::string& insertHandle, bool keep);
    // Rewrites the copy of a string as its parallel: a number, one value per
    // vertex each followed by ",", or an offset formula.
    void offsetPoly(const std::string& strHandle, const std::string& strOffset,
                    const std::string& strMasterHandle);
    std::string AddPfig(); // "parfig": a parallel of the first selected polyline
    std::int32_t AddPfigToEnt(const std::string& strHandle, double dOffset);
    // "SELECT": the selection only. The chains joined (0: nothing was joined).
    int JoinAllTouchingLines(const std::string& strFilter);
    // The polylines closed or given a height, the survey's strings (surveyString:
    // true for their handles) left alone.
    int PolyFiller(const std::function<bool(const std::string& handle)>& surveyString = {});
    bool Damage(); // false when the selection holds no damage outline
    void Make2D(cadengine::Entity& fig);
    bool doExtendConstruction(const std::string& strhandle1, double dDist, std::vector<double>& ptCloseTo);
    // Rows of x, y, z; empty when none (option bits: 1 extend the first, 2 the second).
    std::vector<std::vector<double>> TwoDPolyLineIntersect(const std::string& poly1, const std::string& poly2,
                                                           std::int32_t intersectOption);
    bool doIntersectionConstruction(const std::string& strhandle1, const std::string& strhandle2,
                                    std::vector<double>& ptCloseTo);
    void FindAllIntersects(); // "cadfindint": crossing lines marked on "INTERSECT"

private:
    double PickRadius() const;

    cadengine::Document& drawing_;
    CadEntitiesPort& entities_;
    CadViewsPort& views_;
    CadProgressPort& progress_;
    CadInputPort& input_;
    EditPrompts prompts_;
};

} // namespace cad
