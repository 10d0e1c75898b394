#pragma once
// Calls a function with an entity as its own kind: f(PointEntity&), f(LineEntity&),
// ... (const when the entity is const). For code that handles every kind, such
// as the file writers and readers.
#include "Entities.h"

namespace cadengine {

namespace detail {
template <class T, class E, class F> bool VisitAs(E& e, F& f) {
    auto* kind = As<T>(&e);
    if (kind) f(*kind);
    return kind != nullptr;
}
} // namespace detail

template <class E, class F> void VisitKind(E& e, F&& f) {
    using namespace detail;
    (void)(VisitAs<PointEntity>(e, f) || VisitAs<LineEntity>(e, f) || VisitAs<PolylineEntity>(e, f) ||
           VisitAs<TextEntity>(e, f) || VisitAs<InsertEntity>(e, f) || VisitAs<CircleEntity>(e, f) ||
           VisitAs<ArcEntity>(e, f) || VisitAs<ImageEntity>(e, f) || VisitAs<ViewportEntity>(e, f) ||
           VisitAs<Face3DEntity>(e, f) || VisitAs<DimensionEntity>(e, f));
}

} // namespace cadengine
