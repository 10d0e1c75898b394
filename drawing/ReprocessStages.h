#pragma once
// The stage flags of the reprocess pipeline (bits tested independently; 1 and
// 32 mean nothing and are ignored) and the process-wide as-elevation state.
#include <cstdint>

namespace drawing {

enum ReprocessFlag : std::int32_t {
    RecoordinateShots = 2,        // clear the as-elevation state, re-coordinate every shot
    RebuildFeatures = 4,          // the feature tree built again from the raw grid
    RedrawAll = 8,                // survey entities removed (or a new drawing) and everything drawn
    SelectedOnly = 16,            // the rebuild and the drawing limited to the selection
    AsElevation = 64,             // a new drawing, drawn through the elevation definition
    NewDrawing = 128,             // with RedrawAll or AsElevation: an empty drawing first
    NoParallelStrings = 256,      // no parallel strings after drawing
    KeepFeatureCoordinates = 512, // without RebuildFeatures: adjusted records left alone
};

inline bool Has(std::int32_t stages, ReprocessFlag flag) {
    return (stages & flag) != 0;
}

} // namespace drawing
