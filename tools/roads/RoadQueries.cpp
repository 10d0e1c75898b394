/*
 * Answers position, level and radius questions about the alignment. Positions and levels come from
 * the control, with the FRG path asked for at each query; length and radius come from the cells of
 * gridHRZ. kNotWanted has two uses: callers put it in an output they want skipped, and local
 * results are preset with it to tell whether the control wrote them. Until SetControl has supplied
 * a control, the queries that need one return false.
 */
#include "RoadQueries.h"

#include "GridGeometry.h"
#include "RoadGrids.h"
#include "core/VbNumber.h"

#include <cmath>

namespace vn::roads {

bool RoadQueries::QuickGetXY(double c, double o, double& x, double& y, double& z, double& b) {
    if (!control_) return false;
    const std::string frg = frgPath_();
    double easting = kNotWanted, northing = kNotWanted;
    control_->convertToXY(frg, c, o, easting, northing);
    if (easting == kNotWanted || northing == kNotWanted) return false;
    x = easting;
    y = northing;
    // b and z are read before they are written, so the caller must set both: kNotWanted skips the
    // value, anything else asks for it.
    if (b != kNotWanted) {
        b = 0;
        control_->convertToBrg(frg, c, b);
    }
    if (z != kNotWanted) {
        z = 0;
        control_->convertToLEV(frg, c, z);
    }
    return true;
}

bool RoadQueries::QuickGetChnOff(double x, double y, double& c, double& o, double& z, bool extendEnds) {
    if (!control_) return false;
    double chainage = kNotWanted, offset = kNotWanted;
    control_->convertToChOff(frgPath_(), x, y, chainage, offset);
    if (chainage != kNotWanted) {
        c = chainage;
        o = offset;
        if (z != kNotWanted) {
            double gradient = kNotWanted;
            QuickGetVRT(c, z, gradient);
        }
        return true;
    }
    // A point projected beyond an end fills c and o, yet the result is still false and z is left
    // alone. Callers cannot tell from the result that c and o were set.
    if (extendEnds && gridHRZ_.Rows() >= 2) ProjectBeyondEnds(x, y, c, o);
    return false;
}

// The point's distance along the tangent at the nearer end, from that end's
// start point; both ends add it (signed), so a point before the start gets a
// chainage below the start chainage and one past the end a chainage beyond it.
void RoadQueries::ProjectBeyondEnds(double x, double y, double& c, double& o) const {
    const int first = 1, last = gridHRZ_.Rows() - 1;
    auto point = [&](int row) {
        return std::pair{CellValue(gridHRZ_, row, kHrzEasting), CellValue(gridHRZ_, row, kHrzNorthing)};
    };
    const auto [e1, n1] = point(first);
    const auto [e2, n2] = point(last);
    const double d1 = std::hypot(x - e1, y - n1), d2 = std::hypot(x - e2, y - n2);
    const int row = d1 <= d2 ? first : last;
    const auto [e, n] = point(row);
    const double d = d1 <= d2 ? d1 : d2;
    const double f = BearingOfText(gridHRZ_.TextView(row, kHrzStartBrg)).value_or(0.0);
    // Bearings run clockwise from north, so the sine goes with the easting. For an end at chainage
    // 500 with bearing 90 degrees and a point 20 east and 5 south of it, along is 20, c is 520 and
    // o is the root of 425 - 400, which is 5.
    const double along = std::sin(f) * (x - e) + std::cos(f) * (y - n);
    c = RowStart(row) + along;
    o = std::sqrt(std::max(0.0, d * d - along * along));
}

bool RoadQueries::QuickGetVRT(double c, double& z, double& gradient) {
    if (!control_) return false;
    if (!verticalApplied_) {
        z = 0;
        if (gradient != kNotWanted) gradient = 0;
        return true;
    }
    const std::string frg = frgPath_();
    double level = kNotWanted;
    control_->convertToLEV(frg, c, level);
    if (level == kNotWanted) return false;
    z = level;
    if (gradient != kNotWanted) {
        gradient = 0;
        control_->convertToGrad(frg, c, gradient);
    }
    return true;
}

double RoadQueries::RowStart(int row) const {
    return CellValue(gridHRZ_, row, kHrzStartChain);
}

double RoadQueries::QuickGetTotalLen() {
    if (gridHRZ_.Rows() < 2) return 0.0;
    return RowStart(gridHRZ_.Rows() - 1) - RowStart(1);
}

bool RoadQueries::IsHzLoaded() {
    return gridHRZ_.Rows() >= 3 && QuickGetTotalLen() > 0;
}

bool RoadQueries::CurrentRadius(double chainage, double& radius) {
    int k = 0;
    // An element runs from its own start up to, but not including, the next row's start. A
    // chainage at or past the last row's start therefore finds no element.
    for (int row = 1; row + 1 < gridHRZ_.Rows(); ++row)
        if (RowStart(row) <= chainage && chainage < RowStart(row + 1)) k = row;
    if (k == 0) return false;
    const std::string type = vb::UCase(vb::Trim(gridHRZ_.TextView(k, kHrzType)));
    if (type == "ARC") {
        radius = CellValue(gridHRZ_, k, kHrzRadius);
    } else if (type == "STRAIGHT") {
        radius = kStraightRadius;
    } else if (type == "TRANSITION") {
        // The radius cell holds the RL here, and dividing it by the distance from the origin gives
        // the radius: 30000 with origin 100 gives 200 at chainage 250. At the origin the distance
        // is 0, so the straight value stands in for the division.
        const double origin = CellValue(gridHRZ_, k, kHrzOrigin);
        radius =
            chainage == origin ? kStraightRadius : CellValue(gridHRZ_, k, kHrzRadius) / (chainage - origin);
    }
    if (radius == kStraightRadius) {
        // A straight takes the hand of the nearest arc at or before it (row 1 not looked at).
        for (int row = k; row >= 2; --row) {
            if (vb::UCase(vb::Trim(gridHRZ_.TextView(row, kHrzType))) != "ARC") continue;
            if (CellValue(gridHRZ_, row, kHrzRadius) < 0) radius = -kStraightRadius;
            break;
        }
    }
    return true;
}

} // namespace vn::roads
