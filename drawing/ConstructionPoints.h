#pragma once
// The survey points as the construction display labels them, read from the
// survey grids: for every point row of the feature tree its feature, raw point
// id, coordinates, field code and remark, and for a shot the station it was
// observed from (the nearest set-up row above it in the raw grid).
#include "SurveyRows.h"
#include "cad/ConstructionDisplay.h"

namespace drawing {

class ConstructionPoints final : public cad::ConstructionSource {
public:
    explicit ConstructionPoints(frmGrids& grids) : grids_(grids) {}

    bool HasPoints() override;
    bool HasRemarks() override;
    void ForEachPoint(const std::function<bool(const cad::ConstructionPoint&)>& each) override;

private:
    // The station row of every raw row (0 where none), for the shot lines.
    std::vector<int> StationRows(const SurveyRows& rows) const;
    frmGrids& grids_;
};

} // namespace drawing
