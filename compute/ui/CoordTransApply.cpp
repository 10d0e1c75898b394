#include "CoordTransApply.h"

#include "Document.h"
#include "EngineMatrix.h"
#include "Entities.h"

#include <vector>

namespace vn::compute {

cadengine::EngineMatrix TransformationMatrix(const CoordTransParams& p, bool twoD) {
    cadengine::EngineMatrix m;
    m.Translate(-p.cE, -p.cN, 0);
    m.Scale(p.s, p.s, 1);
    m.RotateZ(-p.Theta);
    m.Translate(p.X0, p.Y0, twoD ? 0.0 : p.Z0);
    m.Translate(p.cE, p.cN, 0);
    return m;
}

int ApplyTransformation(cadengine::Document& drawing, const CoordTransParams& p, bool twoD,
                        const TransformFilter& filter, const SurveyPointMoved& surveyPointMoved) {
    const cadengine::EngineMatrix m = TransformationMatrix(p, twoD);
    std::vector<cadengine::Entity*> kept;
    for (const auto& e : drawing.ActiveLayout().entities)
        if (e && filter.Keeps(e->TypeName())) kept.push_back(e.get());
    for (cadengine::Entity* e : kept) {
        drawing.Transform(*e, m);
        if (e->Kind() != cadengine::EntityKind::Point || !filter.WritesSurveyPoints() || !surveyPointMoved)
            continue;
        const cadengine::Point3 at = static_cast<cadengine::PointEntity*>(e)->position;
        surveyPointMoved(e->HandleString(), at.x, at.y, at.z);
    }
    return static_cast<int>(kept.size());
}

} // namespace vn::compute
