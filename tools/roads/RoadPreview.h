#pragma once
// The road preview's strings and the road they show. A build marks each
// preview string (extended data) with the mark of what it was built from: the
// alignment grids, the template usage rows and the templates in use. The
// commit takes only strings whose mark is that of the road as it is now: a
// preview left from another alignment (one imported or edited since the build)
// or from an earlier commit is no road the user sees. The build's own settings
// (the batters carried to the model) are not the road: a preview built with
// them, and saved and reopened without them, is still the one the user sees.
#include "RoadGrids.h"

#include <string>
#include <vector>

namespace cadengine {
class Document;
class Entity;
} // namespace cadengine

namespace vn::roads {

// The extended data that marks a preview string.
inline constexpr const char* kPreviewMark = "VN-ROADPREVIEW";

// The mark of a preview built now from the grids and the templates they name
// in the folder.
long PreviewMarkOf(const RoadGrids& grids, const std::string& templateFolder);

void MarkPreviewString(cadengine::Entity& string, long mark);

// The entities on the road layers ("L-" and "R-"): the preview strings built
// for the road with the mark, those built for another, and anything else there
// (the survey strings of an earlier commit), by handle.
struct RoadLayerEntities {
    std::vector<std::string> current, stale, others;
};
RoadLayerEntities RoadLayerContents(const cadengine::Document& drawing, long mark);

} // namespace vn::roads
