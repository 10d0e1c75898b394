/*
 * Moves a drawing by a shift, a rotation and a scale about a centre. One matrix is built from the
 * parameters and used for the chosen entities of the active layout and then for the paper
 * viewports that show them, so both stay in step.
 */
#include "CoordTransApply.h"

#include "cad/PaperSpace.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/EngineMatrix.h"
#include "platform/cadengine/Entities.h"

#include <vector>

namespace vn::compute {

// The steps apply in the order written. With centre (100, 200), scale 2, no rotation and a shift
// of 5 east, the point (110, 200) becomes (10, 0), (20, 0), (25, 0) and finally (125, 200).
// Heights are shifted but never scaled.
cadengine::EngineMatrix TransformationMatrix(const CoordTransParams& p, bool twoD) {
    cadengine::EngineMatrix m;
    m.Translate(-p.cE, -p.cN, 0);
    m.Scale(p.s, p.s, 1);
    m.RotateZ(-p.Theta);
    m.Translate(p.X0, p.Y0, twoD ? 0.0 : p.Z0);
    m.Translate(p.cE, p.cN, 0);
    return m;
}

namespace {

// The largest viewport of each paper layout follows the drawing when it shows an
// entity that moved (its "POLYHANDLE"): its view centre moves, its view turns
// with the rotation and its view height scales.
void MoveViewports(cadengine::Document& drawing, const CoordTransParams& p, const cadengine::EngineMatrix& m,
                   const TransformFilter& filter) {
    for (const auto& layout : drawing.Tables().Layouts()) {
        if (layout.get() == &drawing.Model()) continue;
        cadengine::ViewportEntity* viewport = cad::GetBiggestViewportOnLayout(*layout);
        // Each lookup passes a null on to the next, so a single test of target covers a missing
        // viewport, property or entity.
        const cadengine::ExtendedProperty* shown = viewport ? viewport->FindXData("POLYHANDLE") : nullptr;
        const cadengine::Entity* target = shown ? drawing.FindByHandle(shown->value) : nullptr;
        if (!target || !filter.Keeps(target->TypeName())) continue;
        drawing.EditAs<cadengine::ViewportEntity>(*viewport, [&](cadengine::ViewportEntity& v) {
            v.viewCentre = m.Transform(v.viewCentre);
            // Theta is in radians and the view rotation in degrees; the sign matches the matrix.
            v.viewRotation = {0, 0, v.viewRotation.z - p.Theta * 57.2957795130823};
            v.viewHeight *= p.s;
        });
    }
}

} // namespace

int ApplyTransformation(cadengine::Document& drawing, const CoordTransParams& p, bool twoD,
                        const TransformFilter& filter, const SurveyPointMoved& surveyPointMoved) {
    const cadengine::EngineMatrix m = TransformationMatrix(p, twoD);
    // The entities are collected first so that the layout's list is not being walked while they
    // change.
    std::vector<cadengine::Entity*> kept;
    for (const auto& e : drawing.ActiveLayout().entities)
        if (e && filter.Keeps(e->TypeName())) kept.push_back(e.get());
    for (cadengine::Entity* e : kept) {
        drawing.Transform(*e, m);
        if (e->Kind() != cadengine::EntityKind::Point || !filter.WritesSurveyPoints() || !surveyPointMoved)
            continue;
        // Read after the transformation, so the callback receives the new coordinates.
        const cadengine::Point3 at = static_cast<cadengine::PointEntity*>(e)->position;
        surveyPointMoved(e->HandleString(), at.x, at.y, at.z);
    }
    MoveViewports(drawing, p, m, filter);
    return static_cast<int>(kept.size());
}

} // namespace vn::compute
