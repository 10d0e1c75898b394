#include "NothingDrawn.h"

#include "core/Messages.h"
#include "core/hosts/CadEntitiesPort.h"
#include "platform/cadengine/Document.h"

namespace cad {

namespace {

// The entities of every layout: a command that drew something holds more
// (a shape shown while it is placed is taken out again when the pick is
// cancelled, so the handles issued are no measure).
std::size_t EntityCount(CadEntitiesPort& drawing) {
    CADDocument* document = drawing.GetVD();
    const cadengine::Document* engine = document ? document->Engine() : nullptr;
    std::size_t count = 0;
    if (engine)
        for (const auto& layout : engine->Tables().Layouts()) count += layout->entities.Count();
    return count;
}

} // namespace

void DrawsOrRefuses(CadEntitiesPort& drawing, const std::string& missing, const std::function<void()>& draw) {
    const std::size_t before = EntityCount(drawing);
    draw();
    if (EntityCount(drawing) <= before)
        vn::RefuseNothingGiven(missing + "; nothing was drawn", "DrawsOrRefuses");
}

} // namespace cad
