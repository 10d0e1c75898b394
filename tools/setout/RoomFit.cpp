#include "RoomFit.h"

#include "compute/frmCoordTrans.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"

#include <cmath>

namespace vn::setout {

RoomTransform FitCornerRows(const std::vector<CornerRow>& rows) {
    compute::frmCoordTrans window; // start values: no shift, no turn, scale 1
    window.chkDelta = false;
    window.chkRotation = false;
    window.chkScale = true;
    window.rows.clear();
    for (const CornerRow& row : rows) window.rows.push_back({row.use, row.raw, row.computed, {}, {}});
    RoomTransform fit;
    if (!window.btnGo_Click()) return fit; // nothing to fit, or not solvable: the identity
    const compute::CoordTransParams& p = window.Params();
    fit.dX = p.X0;
    fit.dY = p.Y0;
    fit.dTheta = p.Theta;
    fit.dScale = p.s;
    fit.dAvgX = p.cE;
    fit.dAvgY = p.cN;
    fit.dZ = p.Z0;
    return fit;
}

void ShowCornerErrors(std::vector<CornerRow>& rows, const RoomTransform& fit, double tolerance) {
    for (CornerRow& row : rows) {
        cadengine::Point3 raw = CellPoint(row.raw);
        raw.z = 0.0;
        const cadengine::Point3 measured = fit.ToDrawing(raw), computed = CellPoint(row.computed);
        const double ex = measured.x - computed.x, ey = measured.y - computed.y;
        row.measured = CellText(measured.x, measured.y, 0.0);
        row.error = CellText(ex, ey, 0.0);
        row.red = std::abs(ex) > tolerance || std::abs(ey) > tolerance;
    }
}

double FitFloorRows(std::vector<FloorRow>& rows, double tolerance) {
    double sum = 0.0;
    int used = 0;
    for (const FloorRow& row : rows)
        if (row.use) sum += vb::Val(row.raw), ++used;
    const double mean = used ? sum / used : 0.0;
    for (FloorRow& row : rows) {
        const double e = std::round((vb::Val(row.raw) - mean) * 1000.0) / 1000.0;
        row.measured = row.error = Qivutils::Format3DP(e);
        row.red = std::abs(e) > tolerance;
    }
    return mean;
}

} // namespace vn::setout
