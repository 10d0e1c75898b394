#pragma once
// The survey points as the construction display labels them, read from the
// survey grids: for every point row of the feature tree its feature, raw point
// id, coordinates, field code and remark, and for a shot the station it was
// observed from (the nearest set-up row above it in the raw grid).
//
// The display asks for the points on every paint. Their coordinates are parsed
// from the grids' text once and kept, with each point's rows, until the raw
// grid changes or the feature tree's rows are laid out anew (added, removed,
// moved or outlined); a paint then reads only the texts of the points inside
// its window. Cell edits of the feature tree that leave its layout alone (the
// drawing walk writing each point's handle) keep the parsed points.
#include "SurveyRows.h"
#include "cad/ConstructionDisplay.h"

#include <cstdint>
#include <vector>

namespace drawing {

class ConstructionPoints final : public cad::ConstructionSource {
public:
    explicit ConstructionPoints(frmGrids& grids) : grids_(grids) {}

    bool HasPoints() override;
    bool HasRemarks() override;
    void ForEachPoint(const std::function<bool(const cad::ConstructionPoint&)>& each) override;
    void ForEachPointIn(const cadengine::Box& window,
                        const std::function<bool(const cad::ConstructionPoint&)>& each) override;

    // How often the points were parsed from the grids' text (tests).
    int Parses() const { return parses_; }

private:
    // One point row of the tree, its coordinates parsed.
    struct Placed {
        cadengine::Point3 at;
        std::int32_t groupRow = 0, rawRow = 0;
        std::int32_t stationRow = 0; // the set-up row of a shot, 0 where none
        std::int32_t station = -1;   // its parsed position in stations_, -1 where it has none
    };
    // The parsed points, parsed again when the grids changed.
    const std::vector<Placed>& Points();
    void Parse();
    // The station row of every raw row (0 where none), for the shot lines.
    std::vector<int> StationRows(const SurveyRows& rows) const;
    bool Each(const SurveyRows& rows, const Placed& placed, const cadengine::Box* window,
              const std::function<bool(const cad::ConstructionPoint&)>& each);

    frmGrids& grids_;
    std::vector<Placed> points_;
    std::vector<cadengine::Point3> stations_;
    std::uint64_t rawStamp_ = 0, treeStamp_ = 0;
    bool parsed_ = false;
    int parses_ = 0;
    // The point being handed out (its strings keep their room between points).
    cad::ConstructionPoint current_;
    std::int32_t currentGroup_ = -1;
};

} // namespace drawing
