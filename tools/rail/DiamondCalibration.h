#pragma once
// The rail calibration picks ("diamondcalibration"): the user picks two lines
// of the trolley survey and then two lines of a traditional survey of the same
// track; each pick is taken to the nearest point of the feature tree. After
// the fourth pick the four feature-grid rows are shown, each followed by a
// blank, and the picks start again. No computation is made of them.
#include <array>
#include <functional>
#include <optional>
#include <string>

class frmGrids;

namespace vn::rail {

class DiamondCalibration {
public:
    // The prompt for the next pick.
    std::string NextPrompt() const;
    // Takes a picked feature-grid row; after the fourth, returns the message
    // with the four rows ("12 15 20 22 ") and starts again.
    std::optional<std::string> DoDiamondCalibration(int featureRow);
    int Picked() const { return picked_; }

private:
    std::array<int, 4> lines_{};
    int picked_ = 0;
};

// The feature-grid point row nearest in plan to (x, y); 0 when the tree has
// no point with coordinates.
int NearestFeatureRow(frmGrids& grids, double x, double y);

} // namespace vn::rail
