/*
 * Fills the editor's grids with roads whose elements join. The builder carries the chainage, point
 * and bearing at which the next element starts. Each added row is written as text, read back
 * through the grid's geometry and followed to its end, which becomes the new start. Calls
 * therefore have to come in road order, with the closing row last. Vertical rows are appended as
 * given, without such a chain.
 */
#include "RoadFixture.h"

#include "core/QivAngles.h"
#include "core/VbNumber.h"
#include "tools/roads/GridGeometry.h"

#include <numbers>

namespace vn::roads::test {

namespace {
std::string Text(double value) {
    return vb::FormatFixed(value, 6);
}
} // namespace

double Degrees(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

std::string BearingText(double radians) {
    return Qivutils::RadToDMS(radians, true, 4);
}

HorizontalBuilder::HorizontalBuilder(vn::grid::Grid& grid, double chainage, double easting, double northing,
                                     double bearing)
    : grid_(grid), chainage_(chainage), easting_(easting), northing_(northing), bearing_(bearing) {
    // Cuts the grid back to its heading; earlier rows are lost. The grid is held by reference and
    // must outlive the builder.
    grid_.SetRows(1);
}

// A straight of 100 m from chainage 0 at 1000, 2000, bearing 90 degrees, moves the next start to
// chainage 100 at 1100, 2000. A radius of 0 leaves its cell empty.
HorizontalBuilder& HorizontalBuilder::Add(const char* type, double radius, const std::string& origin,
                                          double length) {
    const std::string bearing = BearingText(bearing_);
    const int row = AppendGridRow(grid_, {"", type, Text(chainage_), Text(easting_), Text(northing_), bearing,
                                          radius ? Text(radius) : "", origin, Text(length)});
    // The next start as the grid's own geometry gives it, from the row as written.
    const PlanPoint end = PointOnElement(HorizontalElements(grid_)[row - 1], chainage_ + length);
    // Advanced after the end point is found, because that calculation needs the chainage at the
    // element's start.
    chainage_ += length;
    easting_ = end.easting;
    northing_ = end.northing;
    // The bearing goes through its text form, so the next element starts with the rounded value
    // that its row will show.
    bearing_ = BearingOfText(BearingText(end.bearing)).value();
    return *this;
}

HorizontalBuilder& HorizontalBuilder::Straight(double length) {
    return Add("Straight", 0, "", length);
}
HorizontalBuilder& HorizontalBuilder::Arc(double radius, double length) {
    return Add("Arc", radius, "", length);
}
HorizontalBuilder& HorizontalBuilder::EntryTransition(double rl, double length) {
    return Add("Transition", rl, Text(chainage_), length);
}
// For 60 m from chainage 100 the origin is 160, so s runs from -60 to 0.
HorizontalBuilder& HorizontalBuilder::ExitTransition(double rl, double length) {
    // Curvature s / RL falls to zero at the end: s runs from -length to 0, so RL is negated.
    return Add("Transition", -rl, Text(chainage_ + length), length);
}

HorizontalBuilder& HorizontalBuilder::End() {
    AppendGridRow(grid_, {"", "End", Text(chainage_), Text(easting_), Text(northing_), BearingText(bearing_),
                          "", "", "0"});
    return *this;
}

void AddVerticalRow(vn::grid::Grid& grid, const std::string& type, double start, double level,
                    double gradient, const std::string& radius, const std::string& b,
                    const std::string& length) {
    AppendGridRow(grid, {"", type, Text(start), Text(level), Text(gradient), radius, b, length});
}

} // namespace vn::roads::test
