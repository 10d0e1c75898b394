/*
 * Collects four picked survey rows one after another and finds the feature-grid row nearest to a
 * picked point. The number of picks so far chooses both the prompt and the slot to fill, so a
 * prompt belongs to the row handed in after it.
 */
#include "DiamondCalibration.h"

#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"

#include <limits>

namespace vn::rail {

std::string DiamondCalibration::NextPrompt() const {
    static const char* const kPrompts[] = {"Select 1st Diamond Line", "Select 2nd Diamond Survey Line",
                                           "Select 1st Traditional Survey Line",
                                           "Select 2nd Traditional Survey Line"};
    return kPrompts[picked_];
}

std::optional<std::string> DiamondCalibration::DoDiamondCalibration(int featureRow) {
    // Between calls picked_ is 0 to 3, because the fourth pick resets it; that keeps this index
    // and the one into kPrompts in range.
    lines_[static_cast<std::size_t>(picked_++)] = featureRow;
    if (picked_ < 4) return std::nullopt;
    std::string rows;
    for (int row : lines_) rows += std::to_string(row) + " ";
    lines_ = {};
    picked_ = 0;
    return rows;
}

int NearestFeatureRow(frmGrids& grids, double x, double y) {
    int nearest = 0;
    double best = std::numeric_limits<double>::max();
    for (int row = 1; row < grids.gridFeat.Rows(); ++row) {
        if (grids.gridFeat.RowOutlineLevel(row) != 3) continue;
        const double raw = vb::Val(grids.gridFeat.TextMatrix(row, FieldOrder.FeatRaw));
        // The cell names a row of gridRAW; zero, negative numbers and rows past the end are passed
        // over.
        if (raw <= 0 || raw >= grids.gridRAW.Rows()) continue;
        const std::string xyz = grids.gridRAW.TextMatrix(static_cast<int>(raw), std::string_view("373839"));
        if (xyz.empty()) continue;
        const Qivutils::pt3d p = Qivutils::CSVToPt3D(xyz);
        const double distance = Qivutils::Dist2D(p.x, p.y, x, y);
        if (distance < best) best = distance, nearest = row;
    }
    return nearest;
}

} // namespace vn::rail
