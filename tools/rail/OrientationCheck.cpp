/*
 * Measures how far neighbouring set-ups disagree in direction, writes the result into the trolley
 * grid and, when the user agrees, turns the orientation rows of the raw grid by it. The trolley
 * grid is the shared state: a group's distances must be filled in before its rows are compared,
 * and ApplyOrientation later reads the corrections back from the cell text. RunShuffle repeats
 * check and correction, with a reprocess and a rebuilt grid in between, so each round measures the
 * effect of the last.
 */
#include "OrientationCheck.h"

#include "RailConstants.h"
#include "core/Messages.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/hosts/CadEntitiesPort.h"
#include "drawing/ReprocessStages.h"
#include "frmDiamond.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"

#include <cmath>

namespace vn::rail {

namespace {

using Qivutils::pt3d;

// A new group starts wherever ControlRow changes: the values 5, 5, 9, 5 in rows 1 to 4 give three
// groups, rows 1 to 2, row 3 and row 4.
std::vector<SetupGroup> GroupsOf(const frmDiamond& window) {
    std::vector<SetupGroup> groups;
    for (int row = 1; row < window.grdDiamond.Rows(); ++row) {
        const int control = static_cast<int>(window.NumberAt(row, ColControlRow));
        if (groups.empty() || groups.back().controlRow != control || groups.back().lastRow != row - 1)
            groups.push_back({control, row, row});
        else
            groups.back().lastRow = row;
    }
    return groups;
}

struct Bracket {
    int below = 0, above = 0; // B and C, 0 when none
};

// Among the other set-ups' rows, B: distance at most e and nearest to it; C:
// distance above e and nearest to it (the first on ties).
Bracket FindBracket(const frmDiamond& window, int controlRow, double e) {
    Bracket bracket;
    double bestBelow = kNoDifference, bestAbove = kNoDifference;
    for (int row = 1; row < window.grdDiamond.Rows(); ++row) {
        if (static_cast<int>(window.NumberAt(row, ColControlRow)) == controlRow) continue;
        const double v = window.NumberAt(row, ColDistTest);
        // Zero or less is taken as no distance, so such a row can be neither B nor C.
        if (v <= 0) continue;
        // With e = 20.10 and distances 19.90, 20.00 and 20.30, B is the row with 20.00 and C the
        // row with 20.30. A distance equal to e goes to B, never to C.
        if (v <= e && e - v < bestBelow) bestBelow = e - v, bracket.below = row;
        if (v > e && v - e < bestAbove) bestAbove = v - e, bracket.above = row;
    }
    return bracket;
}

// All three pairs are compared, since B and C can each be near M's distance and still be too far
// apart: with a limit of 0.5, the distances 20.0, 19.7 and 20.3 fail on the last pair, which
// differs by 0.6.
bool Agree(double a, double b, double c) {
    return std::fabs(a - b) < kBracketAgreement && std::fabs(a - c) < kBracketAgreement &&
           std::fabs(b - c) < kBracketAgreement;
}

// The foot of the perpendicular from m on the line through a and a2 (plan).
pt3d Foot(const pt3d& m, const pt3d& a, const pt3d& a2) {
    const double dx = a2.x - a.x, dy = a2.y - a.y;
    // t is the share of the way from a to a2. For a (0,0), a2 (10,0) and m (4,3) it is 40 / 100 =
    // 0.4, which gives the foot (4,0). It is not limited to 0..1, so the foot may lie beyond
    // either point.
    const double t = ((m.x - a.x) * dx + (m.y - a.y) * dy) / (dx * dx + dy * dy);
    return {a.x + t * dx, a.y + t * dy, 0};
}

// Measures every usable row from this one station: the group's own rows get ColDistStn, the rows
// of other set-ups ColDistTest. ColDistTest is therefore valid for one group at a time and has to
// be filled again before the next is compared.
void FillDistances(frmDiamond& window, const SetupGroup& group, const pt3d& station) {
    vn::grid::Grid& grid = window.grdDiamond;
    for (int row = 1; row < grid.Rows(); ++row) {
        // Rows without a centre-line point or a control row are left as they are.
        if (grid.TextView(row, ColCL).empty() || grid.TextView(row, ColControlRow).empty()) continue;
        const pt3d cl = window.PointAt(row, ColCL);
        const double distance = Qivutils::Dist2D(station.x, station.y, cl.x, cl.y);
        const bool own = static_cast<int>(window.NumberAt(row, ColControlRow)) == group.controlRow;
        grid.SetTextMatrix(row, own ? ColDistStn : ColDistTest, vb::NumberText(distance));
    }
}

// Compares one row of the group with its bracket; true when it counted.
bool CompareRow(frmDiamond& window, int row, const pt3d& station, double& angle) {
    vn::grid::Grid& grid = window.grdDiamond;
    const double e = window.NumberAt(row, ColDistStn);
    const Bracket b = FindBracket(window, static_cast<int>(window.NumberAt(row, ColControlRow)), e);
    // B and C must be adjacent grid rows, so that the line between them follows the track: rows 7
    // and 8 pass, 7 and 9 do not.
    if (b.below == 0 || b.above == 0 || std::abs(b.below - b.above) != 1) return false;
    if (!Agree(e, window.NumberAt(b.below, ColDistTest), window.NumberAt(b.above, ColDistTest))) return false;
    grid.SetTextMatrix(row, ColIdB, grid.TextMatrix(b.below, ColID));
    grid.SetTextMatrix(row, ColIdC, grid.TextMatrix(b.above, ColID));
    const pt3d m = window.PointAt(row, ColCL);
    const pt3d d = Foot(m, window.PointAt(b.below, ColCL), window.PointAt(b.above, ColCL));
    angle = Qivutils::AngleDifference(Qivutils::GetBearing(station.x, station.y, m.x, m.y),
                                      Qivutils::GetBearing(station.x, station.y, d.x, d.y));
    grid.SetTextMatrix(row, ColCoordsD, Qivutils::Pt3DToCSV(d));
    grid.SetTextMatrix(row, ColDistOffset, vb::FormatFixed(Qivutils::Dist2D(m.x, m.y, d.x, d.y), 3));
    grid.SetTextMatrix(row, ColCorrection, Qivutils::RadToDMS(angle, true, 2));
    // The CAD host is optional; without it the columns are still filled and the row still counts.
    if (window.host.cad) window.host.cad->CREATEline({m.x, m.y, m.z}, {d.x, d.y, d.z}, "SHUFFLE", 0);
    return true;
}

void CheckGroup(frmDiamond& window, SetupGroup& group) {
    frmGrids& grids = *window.host.grids;
    const int stationRow = group.controlRow;
    const pt3d station =
        Qivutils::CSVToPt3D(grids.gridRAW.TextMatrix(stationRow, std::string_view("373839")));
    // Must come before the loop, which reads both distance columns.
    FillDistances(window, group, station);
    for (int row = 1; row < window.grdDiamond.Rows(); ++row) {
        if (static_cast<int>(window.NumberAt(row, ColControlRow)) != group.controlRow) continue;
        if (window.NumberAt(row, ColDistStn) <= 0) continue;
        double angle = 0;
        if (!CompareRow(window, row, station, angle)) continue;
        // Only this sum is halved, while ColCorrection keeps the whole angle. Angles of 0.002 and
        // 0.004 radians add up to 0.003 here, and the status line reports their mean, 0.0015.
        group.halfAngleSum += angle / 2;
        ++group.counted;
    }
    if (group.counted > 0)
        window.AddStatusLine("Delta angle at " + grids.gridRAW.TextMatrix(stationRow, std::string_view("5")) +
                             "=" + Qivutils::RadToDMS(group.halfAngleSum / group.counted, true, 2));
}

// The orientation correction of a raw row: its cell data in radians, else its text.
double OrientationOf(OrlithGrid& raw, int row, int col) {
    const vn::grid::GridValue data = raw.Cell(vn::grid::CellSetting::Data, row, col);
    // The cell data is preferred because the text is rounded to two decimals of a second, and
    // repeated corrections would add up that rounding.
    return data.IsEmpty() ? Qivutils::DMSToRad(raw.TextMatrix(row, col)) : data.AsNumber();
}

} // namespace

std::vector<SetupGroup> CheckOrientation(frmDiamond& window) {
    std::vector<SetupGroup> groups = GroupsOf(window);
    // Without the raw grid there are no station coordinates, so the groups come back with nothing
    // counted.
    if (!window.host.grids) return groups;
    for (SetupGroup& group : groups)
        if (group.controlRow > 0) CheckGroup(window, group);
    return groups;
}

namespace {

// Turns every orientation row ("CONTROL") of the set-up by the angle: each
// sets the orientation of the shots after it. False when the set-up has none
// (its own "HA+" is its scale, not an orientation).
bool TurnSetup(frmGrids& grids, int setupRow, double angle) {
    OrlithGrid& raw = grids.gridRAW;
    const int col = grids.rcol("HA+", true);
    bool turned = false;
    // The set-up reaches from the row after its own to the next set-up row or the end of the grid.
    for (int row = setupRow + 1; row < raw.Rows() && raw.TextMatrix(row, 0) != kKindSetup; ++row) {
        if (raw.TextMatrix(row, 0) != kKindControl) continue;
        const double corrected = OrientationOf(raw, row, col) + angle;
        // Data and text are written together: OrientationOf reads the data in the next round, and
        // the text shows the same angle.
        raw.SetCell(vn::grid::CellSetting::Data, row, col, row, col, vn::grid::GridValue(corrected));
        raw.SetTextMatrix(row, col, Qivutils::RadToDMS(corrected, true, 2));
        turned = true;
    }
    return turned;
}

} // namespace

// Takes its means from the grid text, not from the sums in the groups, so CheckOrientation must
// have filled the grid first. The raw grid must be present; RunShuffle makes sure of that before
// it starts.
std::vector<double> ApplyOrientation(frmDiamond& window, const std::vector<SetupGroup>& groups) {
    std::vector<double> applied;
    frmGrids& grids = *window.host.grids;
    for (const SetupGroup& group : groups) {
        double sum = 0;
        int rows = 0;
        for (int row = 1; row < window.grdDiamond.Rows(); ++row) {
            if (static_cast<int>(window.NumberAt(row, ColControlRow)) != group.controlRow) continue;
            sum += Qivutils::DMSToRad(window.grdDiamond.TextMatrix(row, ColCorrection));
            // Every row of the set-up is counted, with or without a correction: 20 seconds, a
            // blank and 10 seconds give a mean of 10 seconds, not 15.
            ++rows;
        }
        const double mean = rows > 0 ? sum / rows : 0;
        // Added for each group, even when nothing is turned, so the result has the same order and
        // length as groups.
        applied.push_back(mean);
        // The order of the tests matters: TurnSetup changes the grid and may run only for a real
        // set-up with a mean other than zero. The message then appears only if it found no
        // orientation row.
        if (group.controlRow > 0 && mean != 0 && !TurnSetup(grids, group.controlRow, mean))
            window.AddStatusLine("No orientation to correct at " +
                                 grids.gridRAW.TextMatrix(group.controlRow, std::string_view("5")));
    }
    return applied;
}

int RunShuffle(frmDiamond& window) {
    if (!window.host.grids) return 0;
    int applied = 0;
    for (;;) {
        const std::vector<SetupGroup> groups = CheckOrientation(window);
        // No is the default: a run without a user (or out of answers) stops
        // rather than applying corrections for ever.
        if (VN5::ShowMessage("Do you want to apply the changes", vb::YesNo | vb::DefaultButton2) != vb::Yes)
            return applied;
        ApplyOrientation(window, groups);
        ++applied;
        const std::int32_t stages = drawing::RecoordinateShots | drawing::RedrawAll | drawing::NewDrawing;
        // The shots need their new coordinates before the trolley grid is rebuilt below, or the
        // next check would measure the old positions again.
        if (window.host.reprocess) window.host.reprocess(stages);
        window.ResetTrolleyGrid();
        window.LoadTrolleyFeatures();
        window.CreateGeismarFeatures();
    }
}

} // namespace vn::rail
