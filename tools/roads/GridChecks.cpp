#include "GridChecks.h"

#include "GridGeometry.h"
#include "RoadTolerances.h"
#include "core/VbNumber.h"
#include "core/WorkLimit.h"

#include <cmath>
#include <functional>

namespace vn::roads {

namespace {

using vn::grid::Grid;

class RowChecker {
public:
    RowChecker(const Grid& grid, int row, const char* name) : grid_(grid), row_(row), name_(name) {}

    std::optional<GridFault> Fault(const std::string& reason) const { return GridFault{name_, row_, reason}; }
    bool IsNumber(int col) const { return vb::ParseNumber(grid_.TextView(row_, col)).has_value(); }
    bool IsBlank(int col) const { return vb::Trim(grid_.TextView(row_, col)).empty(); }
    double Value(int col) const { return CellValue(grid_, row_, col); }
    std::string Text(int col) const { return vb::Trim(grid_.TextView(row_, col)); }
    // A required number: the fault names the column's heading.
    std::optional<GridFault> Number(int col) const {
        if (IsNumber(col)) return std::nullopt;
        const std::string heading = grid_.TextMatrix(0, col);
        return Fault(IsBlank(col) ? "no " + heading : heading + " \"" + Text(col) + "\" is not a number");
    }
    // Cells the FRG carries as numbers: empty, or a number.
    std::optional<GridFault> NumbersOrEmpty(std::initializer_list<int> cols) const {
        for (int col : cols)
            if (!IsBlank(col))
                if (auto fault = Number(col)) return fault;
        return std::nullopt;
    }
    std::optional<GridFault> Length(int col) const {
        if (IsBlank(col)) return std::nullopt;
        if (auto fault = Number(col)) return fault;
        if (Value(col) < 0) return Fault("a negative length (" + Text(col) + ")");
        return std::nullopt;
    }

private:
    const Grid& grid_;
    int row_;
    const char* name_;
};

using RowCheck = std::function<std::optional<GridFault>(const RowChecker&)>;

// Type names by their first three letters, as the FRG writer shortens them.
bool KnownType(const std::string& type, std::initializer_list<const char*> names) {
    const std::string upper = vb::UCase(type).substr(0, 3);
    for (const char* name : names)
        if (upper.size() == 3 && upper == vb::UCase(name).substr(0, 3)) return true;
    return false;
}

std::optional<GridFault> FirstFault(std::initializer_list<std::optional<GridFault>> faults) {
    for (const auto& fault : faults)
        if (fault) return fault;
    return std::nullopt;
}

// The mark a bearing text lacks, by the road editor's short names for them:
// "Ang Err D" (no "."), "Ang Err M" (no "'"), "Ang Err DS" (no double quote).
std::string MissingBearingMark(const std::string& text) {
    if (text.find('.') == std::string::npos) return "Ang Err D: ";
    if (text.find('\'') == std::string::npos) return "Ang Err M: ";
    if (text.find('"') == std::string::npos) return "Ang Err DS: ";
    return "";
}

std::optional<GridFault> CheckHorizontalRow(const RowChecker& r) {
    const std::string type = r.Text(kHrzType);
    if (!KnownType(type, {"Straight", "Arc", "Transition", "End"}))
        return r.Fault("the type \"" + type + "\" is not Straight, Arc, Transition or End");
    if (auto fault = FirstFault({r.Number(kHrzStartChain), r.Number(kHrzEasting), r.Number(kHrzNorthing)}))
        return fault;
    if (!BearingOfText(r.Text(kHrzStartBrg)))
        return r.Fault(MissingBearingMark(r.Text(kHrzStartBrg)) + "the bearing \"" + r.Text(kHrzStartBrg) +
                       "\" is not degrees, minutes and seconds (045.30'15\")");
    if (auto fault = r.NumbersOrEmpty({kHrzRadius, kHrzOrigin})) return fault;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
    if ((letter == 'A' || letter == 'T') && (!r.IsNumber(kHrzRadius) || r.Value(kHrzRadius) == 0))
        return r.Fault(letter == 'A' ? "the arc has a radius of 0" : "the transition has an RL of 0");
    if (letter == 'T' && !r.IsNumber(kHrzOrigin)) return r.Fault("the transition has no origin chainage");
    return r.Length(kHrzLength);
}

std::optional<GridFault> CheckVerticalRow(const RowChecker& r) {
    const std::string type = r.Text(kVrtType);
    if (!KnownType(type, {"Straight", "Arc", "Parabolic", "End"}))
        return r.Fault("the type \"" + type + "\" is not Straight, Arc, Parabolic or End");
    if (auto fault = FirstFault({r.Number(kVrtStartChain), r.Number(kVrtLevel)})) return fault;
    if (auto fault = r.NumbersOrEmpty({kVrtGradient, kVrtRadius, kVrtBValue})) return fault;
    if (KnownType(type, {"Arc"}) && r.Value(kVrtRadius) == 0)
        return r.Fault("the vertical curve has a radius of 0");
    if (KnownType(type, {"Parabolic"}) && r.IsBlank(kVrtBValue))
        return r.Fault("the parabola has no b Value");
    return r.Length(kVrtLength);
}

// The rows' own checks, then the order of the rows: nothing after "End", no
// chainage going back, a length on the last row when it is no "End" row.
std::optional<GridFault> CheckRows(const Grid& grid, const char* name, const RowCheck& check, int typeCol,
                                   int chainCol, int lengthCol) {
    int previous = 0;
    for (int row = 1; row < grid.Rows(); ++row) {
        if (IsBlankRow(grid, row)) continue;
        const RowChecker r(grid, row, name);
        if (previous && KnownType(vb::Trim(grid.TextView(previous, typeCol)), {"End"}))
            return r.Fault("a row follows the End row");
        if (auto fault = check(r)) return fault;
        if (previous && r.Value(chainCol) < CellValue(grid, previous, chainCol))
            return r.Fault("the start chainage goes back from row " + std::to_string(previous));
        previous = row;
    }
    if (previous && !KnownType(vb::Trim(grid.TextView(previous, typeCol)), {"End"}) &&
        vb::Trim(grid.TextView(previous, lengthCol)).empty())
        return GridFault{name, previous, "the last row needs its length when no End row follows"};
    return std::nullopt;
}

std::string Distance(double metres) {
    return vb::FormatFixed(metres, 3) + " m";
}

std::optional<GridFault> ChainageJoin(const char* name, int row, double start,
                                      const std::optional<double>& length, int nextRow, double nextStart) {
    if (!length) return std::nullopt;
    const double end = start + *length;
    if (std::fabs(end - nextStart) <= kJoinTolerance) return std::nullopt;
    return GridFault{name, row,
                     "the element ends at chainage " + Fixed3(end) + " but row " + std::to_string(nextRow) +
                         " starts at " + Fixed3(nextStart)};
}

template <class Element> std::vector<Element> NonBlank(std::vector<Element> all, const Grid& grid) {
    std::erase_if(all, [&](const Element& e) { return IsBlankRow(grid, e.row); });
    return all;
}

// The alignment's length against the centre-line vertices it would make,
// named at its last element.
std::optional<GridFault> AlignmentLength(const Grid& grid) {
    const auto elements = NonBlank(HorizontalElements(grid), grid);
    if (elements.empty()) return std::nullopt;
    const HorizontalElement& last = elements.back();
    const double start = elements.front().start, end = last.start + last.length.value_or(0.0);
    const std::string over =
        OverLimit("the alignment from chainage " + Fixed3(start) + " to " + Fixed3(end),
                  std::fabs(end - start) / kDrawInterval, kMostCentreLinePoints,
                  "centre-line points (one every " + vb::NumberText(kDrawInterval) + " m)");
    if (over.empty()) return std::nullopt;
    return GridFault{"Horizontal", last.row, over};
}

std::optional<GridFault> HorizontalJoins(const Grid& grid) {
    const auto elements = NonBlank(HorizontalElements(grid), grid);
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        const HorizontalElement& e = elements[i];
        const HorizontalElement& next = elements[i + 1];
        if (auto fault = ChainageJoin("Horizontal", e.row, e.start, e.length, next.row, next.start))
            return fault;
        const PlanPoint end = PointOnElement(e, next.start);
        const double gap = std::hypot(end.easting - next.easting, end.northing - next.northing);
        if (gap > kJoinTolerance)
            return GridFault{"Horizontal", e.row,
                             "the element ends at " + Fixed3(end.easting) + ", " + Fixed3(end.northing) +
                                 ", " + Distance(gap) + " from the start of row " + std::to_string(next.row)};
    }
    return std::nullopt;
}

std::optional<GridFault> VerticalJoins(const Grid& grid) {
    const auto elements = NonBlank(VerticalElements(grid), grid);
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        const VerticalElement& e = elements[i];
        const VerticalElement& next = elements[i + 1];
        if (auto fault = ChainageJoin("Vertical", e.row, e.start, e.length, next.row, next.start))
            return fault;
        const auto end = LevelOnElement(e, next.start);
        if (!end)
            return GridFault{"Vertical", e.row,
                             "the vertical curve does not reach row " + std::to_string(next.row) +
                                 "'s start chainage"};
        if (std::fabs(end->level - next.level) > kJoinTolerance)
            return GridFault{"Vertical", e.row,
                             "the element ends at level " + Fixed3(end->level) + " but row " +
                                 std::to_string(next.row) + " starts at " + Fixed3(next.level)};
    }
    return std::nullopt;
}

} // namespace

std::string GridFault::Message() const {
    return grid + " alignment row " + std::to_string(row) + ": " + reason + ". The road was not applied.";
}

bool IsBlankRow(const Grid& grid, int row) {
    for (int col = 1; col < grid.Cols(); ++col)
        if (!vb::Trim(grid.TextView(row, col)).empty()) return false;
    return true;
}

std::optional<GridFault> CheckHorizontalGrid(const Grid& gridHRZ) {
    if (auto fault =
            CheckRows(gridHRZ, "Horizontal", CheckHorizontalRow, kHrzType, kHrzStartChain, kHrzLength))
        return fault;
    if (auto fault = AlignmentLength(gridHRZ)) return fault;
    return HorizontalJoins(gridHRZ);
}

std::optional<GridFault> CheckVerticalGrid(const Grid& gridVRT) {
    if (auto fault = CheckRows(gridVRT, "Vertical", CheckVerticalRow, kVrtType, kVrtStartChain, kVrtLength))
        return fault;
    return VerticalJoins(gridVRT);
}

std::optional<GridFault> CheckRoadGrids(const RoadGrids& grids) {
    if (auto fault = CheckHorizontalGrid(grids.gridHRZ)) return fault;
    return CheckVerticalGrid(grids.gridVRT);
}

} // namespace vn::roads
