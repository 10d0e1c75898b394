#pragma once
// The alignment queries answered by the road alignment control for the FRG the
// editor last applied, with the total length, the loaded test and the radius
// read from the horizontal grid itself. Each query opens and reads the control's
// element files again, so it answers for the files as they are.
#include "AlignmentQueries.h"
#include "alignor/Roads.h"
#include "platform/grid/Grid.h"

#include <functional>
#include <string>

namespace vn::roads {

class RoadQueries : public AlignmentQueries {
public:
    // The grid and the FRG path are the editor's; the control may come later.
    RoadQueries(const vn::grid::Grid& gridHRZ, std::function<std::string()> frgPath)
        : gridHRZ_(gridHRZ), frgPath_(std::move(frgPath)) {}

    void SetControl(ROADSLib::_DRoads* control) { control_ = control; }
    // Whether the FRG last applied had vertical rows: without them every design
    // level is 0 (the control itself then leaves its outputs as preset).
    void SetVerticalApplied(bool applied) { verticalApplied_ = applied; }
    bool VerticalApplied() const { return verticalApplied_; }
    ROADSLib::_DRoads* Control() const { return control_; }

    bool QuickGetXY(double c, double o, double& x, double& y, double& z, double& b) override;
    bool QuickGetChnOff(double x, double y, double& c, double& o, double& z, bool extendEnds) override;
    bool QuickGetVRT(double c, double& z, double& gradient) override;
    double QuickGetTotalLen() override;
    bool IsHzLoaded() override;
    bool CurrentRadius(double chainage, double& radius) override;

private:
    // The tangent projection beyond the nearer end of the alignment.
    void ProjectBeyondEnds(double x, double y, double& c, double& o) const;
    double RowStart(int row) const;

    const vn::grid::Grid& gridHRZ_;
    std::function<std::string()> frgPath_;
    ROADSLib::_DRoads* control_ = nullptr;
    bool verticalApplied_ = true;
};

} // namespace vn::roads
