// The marks of the road preview's strings.
#include "RoadPreview.h"

#include "RoadTemplates.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entity.h"
#include "platform/profile/FileContents.h"

#include <cstdint>
#include <string_view>

namespace vn::roads {

namespace {

// FNV-1a over the texts given, in order, each ended so that no two lists of
// texts run together alike.
class Fingerprint {
public:
    void Add(std::string_view text) {
        for (const char c : text) mix(static_cast<unsigned char>(c));
        // The closing byte keeps cells apart: "ab" then "c" is hashed differently from "a" then
        // "bc".
        mix(0x1F);
    }
    void Add(const vn::grid::Grid& grid) {
        for (int row = 0; row < grid.Rows(); ++row)
            for (int col = 0; col < grid.Cols(); ++col) Add(grid.TextView(row, col));
        mix(0x1E);
    }
    // A whole number above 0 that the extended data keeps.
    long Value() const { return static_cast<long>(hash_ % 2147483647u) + 1; }

private:
    void mix(unsigned char c) {
        hash_ ^= c;
        hash_ *= 1099511628211u;
    }
    std::uint64_t hash_ = 14695981039346656037u;
};

// The prefix is matched by exact case: "L-Kerb" is on a road layer, "l-Kerb" is not.
bool OnRoadLayer(const cadengine::Entity& e) {
    return e.layer.starts_with("L-") || e.layer.starts_with("R-");
}

} // namespace

// Hashes the cells of three grids, then the template files named row by row, left before right.
// gridTMPdef is not read, so an edit to a template changes the mark only once its file is saved.
long PreviewMarkOf(const RoadGrids& grids, const std::string& templateFolder) {
    Fingerprint print;
    for (const vn::grid::Grid* grid : {&grids.gridHRZ, &grids.gridVRT, &grids.gridTMP}) print.Add(*grid);
    for (int row = 1; row < grids.gridTMP.Rows(); ++row)
        for (const int col : {static_cast<int>(kTmpLeft), static_cast<int>(kTmpRight)}) {
            const std::string name = vb::Trim(std::string(grids.gridTMP.TextView(row, col)));
            // A template that yields no contents counts as empty text, so the mark can still be
            // made.
            print.Add(vn::files::ReadWholeFile(Qivutils::ResolveFileName(TemplatePath(templateFolder, name)))
                          .value_or(std::string()));
        }
    // The hash is folded into 1 to 2147483647, which fits a signed 32-bit integer.
    return print.Value();
}

void MarkPreviewString(cadengine::Entity& string, long mark) {
    string.SetXDataInteger(kPreviewMark, mark);
}

RoadLayerEntities RoadLayerContents(const cadengine::Document& drawing, long mark) {
    RoadLayerEntities found;
    for (const auto& entity : drawing.Model().entities) {
        if (!entity || !OnRoadLayer(*entity)) continue;
        const cadengine::ExtendedProperty* made = entity->FindXData(kPreviewMark);
        // The stored mark is text and is compared with the decimal form of the mark. An entity
        // without one is never stale; it goes to the others.
        std::vector<std::string>& list = !made                                 ? found.others
                                         : made->value == std::to_string(mark) ? found.current
                                                                               : found.stale;
        list.push_back(entity->HandleString());
    }
    return found;
}

} // namespace vn::roads
