#include "GridGeometry.h"

#include "RoadGrids.h"
#include "RoadTolerances.h"
#include "core/QivAngles.h"
#include "core/VbNumber.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace vn::roads {

namespace {

using vn::grid::Grid;

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr std::array<double, 5> kNodes{0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                       0.9061798459386640};
constexpr std::array<double, 5> kWeights{0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                         0.2369268850561891, 0.2369268850561891};

char TypeLetter(std::string_view type) {
    const std::string trimmed = vb::Trim(type);
    return trimmed.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[0])));
}

std::optional<double> OptionalCell(const Grid& grid, int row, int col) {
    if (vb::Trim(grid.TextView(row, col)).empty()) return std::nullopt;
    return CellValue(grid, row, col);
}

// The bearing turned through after a distance u from the element's start.
double TurnAfter(const HorizontalElement& element, double u) {
    switch (element.type) {
    case 'A':
        return u / element.radius;
    case 'T': {
        const double s0 = element.start - element.origin;
        return (s0 * u + 0.5 * u * u) / element.radius;
    }
    default:
        return 0.0;
    }
}

} // namespace

std::optional<double> BearingOfText(std::string_view text) {
    const std::string trimmed = vb::Trim(text);
    const size_t dot = trimmed.find('.');
    const size_t minuteMark = trimmed.find('\'');
    const size_t secondMark = trimmed.find('"');
    if (dot == std::string::npos || minuteMark == std::string::npos || secondMark == std::string::npos ||
        !(dot < minuteMark && minuteMark < secondMark))
        return std::nullopt;
    const auto degrees = vb::ParseNumber(std::string_view(trimmed).substr(0, dot));
    const auto minutes = vb::ParseNumber(std::string_view(trimmed).substr(dot + 1, minuteMark - dot - 1));
    std::string seconds(std::string_view(trimmed).substr(minuteMark + 1, secondMark - minuteMark - 1));
    const std::string decimals = trimmed.substr(secondMark + 1);
    if (!decimals.empty()) seconds += "." + decimals;
    const auto secondsValue = vb::ParseNumber(seconds);
    if (!degrees || !minutes || !secondsValue) return std::nullopt;
    return (*degrees + *minutes / 60.0 + *secondsValue / 3600.0) * std::numbers::pi / 180.0;
}

std::vector<HorizontalElement> HorizontalElements(const Grid& gridHRZ) {
    std::vector<HorizontalElement> elements;
    for (int row = 1; row < gridHRZ.Rows(); ++row) {
        HorizontalElement e;
        e.row = row;
        e.type = TypeLetter(gridHRZ.TextView(row, kHrzType));
        e.start = CellValue(gridHRZ, row, kHrzStartChain);
        e.easting = CellValue(gridHRZ, row, kHrzEasting);
        e.northing = CellValue(gridHRZ, row, kHrzNorthing);
        e.bearing = BearingOfText(gridHRZ.TextView(row, kHrzStartBrg)).value_or(0.0);
        e.radius = CellValue(gridHRZ, row, kHrzRadius);
        e.origin = CellValue(gridHRZ, row, kHrzOrigin);
        e.length = OptionalCell(gridHRZ, row, kHrzLength);
        elements.push_back(e);
    }
    return elements;
}

std::vector<VerticalElement> VerticalElements(const Grid& gridVRT) {
    std::vector<VerticalElement> elements;
    for (int row = 1; row < gridVRT.Rows(); ++row) {
        VerticalElement e;
        e.row = row;
        e.type = TypeLetter(gridVRT.TextView(row, kVrtType));
        e.start = CellValue(gridVRT, row, kVrtStartChain);
        e.level = CellValue(gridVRT, row, kVrtLevel);
        e.gradient = CellValue(gridVRT, row, kVrtGradient) / 100.0;
        e.radius = CellValue(gridVRT, row, kVrtRadius);
        const bool crest = row + 1 < gridVRT.Rows() &&
                           CellValue(gridVRT, row + 1, kVrtGradient) < CellValue(gridVRT, row, kVrtGradient);
        if (crest) e.radius = -e.radius;
        e.b = CellValue(gridVRT, row, kVrtBValue);
        e.length = OptionalCell(gridVRT, row, kVrtLength);
        elements.push_back(e);
    }
    return elements;
}

namespace {

// The plan move (east, north) a distance along the element from its start. A
// straight and an arc have closed forms (an arc's is its chord, 2R sin(t/2) at
// the bearing turned through by half); the transition is integrated in panels
// of kPanelLength, at most kMostPanels of them, so that the work stays bounded
// whatever length the grid holds (a panel then grows past a metre).
constexpr double kMostPanels = 100000;

std::pair<double, double> MoveAlong(const HorizontalElement& element, double distance) {
    if (element.type == 'A') {
        const double turn = distance / element.radius;
        const double chord = 2.0 * element.radius * std::sin(0.5 * turn);
        return {chord * std::sin(element.bearing + 0.5 * turn),
                chord * std::cos(element.bearing + 0.5 * turn)};
    }
    if (element.type != 'T')
        return {distance * std::sin(element.bearing), distance * std::cos(element.bearing)};
    const double panels = std::clamp(std::ceil(std::fabs(distance) / kPanelLength), 1.0, kMostPanels);
    const double h = distance / panels;
    double de = 0.0, dn = 0.0;
    for (int p = 0; p < static_cast<int>(panels); ++p) {
        const double mid = (p + 0.5) * h;
        for (size_t k = 0; k < kNodes.size(); ++k) {
            const double theta = element.bearing + TurnAfter(element, mid + 0.5 * h * kNodes[k]);
            de += kWeights[k] * std::sin(theta);
            dn += kWeights[k] * std::cos(theta);
        }
    }
    return {0.5 * h * de, 0.5 * h * dn};
}

} // namespace

PlanPoint PointOnElement(const HorizontalElement& element, double chainage, double offset) {
    const double distance = chainage - element.start;
    if (!std::isfinite(distance)) return {NAN, NAN, NAN};
    const auto [de, dn] = MoveAlong(element, distance);
    PlanPoint point;
    point.bearing = element.bearing + TurnAfter(element, distance);
    point.easting = element.easting + de + offset * std::cos(point.bearing);
    point.northing = element.northing + dn - offset * std::sin(point.bearing);
    point.bearing = std::fmod(point.bearing, 2.0 * std::numbers::pi);
    if (point.bearing < 0) point.bearing += 2.0 * std::numbers::pi;
    return point;
}

std::optional<LevelPoint> LevelOnElement(const VerticalElement& element, double chainage) {
    const double dx = chainage - element.start;
    const double g = element.gradient;
    switch (element.type) {
    case 'P':
        return LevelPoint{element.level + g * dx + element.b * dx * dx, g + 2.0 * element.b * dx};
    case 'A': {
        // The circle's centre lies R along the upward normal of the start tangent.
        const double r = element.radius;
        const double norm = std::sqrt(1.0 + g * g);
        const double xc = -r * g / norm, zc = element.level + r / norm;
        const double across = dx - xc;
        const double h = r * r - across * across;
        if (h < 0) return std::nullopt;
        const double rise = std::sqrt(h);
        const double side = r > 0 ? 1.0 : -1.0;
        return LevelPoint{zc - side * rise, side * across / rise};
    }
    case 'E':
        return LevelPoint{element.level, 0.0};
    default:
        return LevelPoint{element.level + g * dx, g};
    }
}

} // namespace vn::roads
