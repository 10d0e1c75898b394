/*
 * Carries each edit or click on the computation's tables into the tables that depend on it. A
 * control cell is checked before it is stored; afterwards its observation is found by number in
 * the angle, distance and height tables, where its value is replaced or, after a station change,
 * its rows are entered again, and the means of the parent rows follow. Use boxes work upwards in
 * the same way, from an observation to its line or set-up. The handlers share the Computation with
 * its bBusy flag, which silences the change handlers, and bRawDataChanged, which records altered
 * input.
 */
#include "TableEditing.h"

#include "CompSettingsTable.h"
#include "ComputationsDiagram.h"
#include "ControlExtraction.h"
#include "Means.h"
#include "ReducedValues.h"
#include "StationSolving.h"
#include "StationTable.h"
#include "TableCells.h"
#include "core/ProgressSteps.h"
#include "core/QivAngles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace vn::compute::modVarnelComps {

using vn::grid::Grid;
using vn::grid::GridValue;

namespace {

bool IsNode(const Grid& g, int row) {
    return g.Outline().IsSubTotal(row);
}

// A top-level row has no parent row of 1 or more and stands for itself. Callers can therefore
// apply this twice to climb from an observation over its target to the set-up without running past
// the top.
int ParentOrSelf(const Grid& g, int row) {
    int parent = g.Outline().GetNodeRow(row, vn::grid::NodeParent);
    return parent >= 1 ? parent : row;
}

// The observation row (not a line, target or set-up row) with the Obs No; -1 when none.
int ObservationRow(const Grid& g, const std::string& obsNo) {
    for (int r = 1; r < g.Rows(); ++r)
        if (!IsNode(g, r) && g.TextView(r, LnObsNo) == obsNo) return r;
    return -1;
}

void ShowUse(Grid& g, int row, bool ticked) {
    SetTicked(g, row, ticked);
    SetRowItalic(g, row, !ticked);
}

void ToggleUse(Grid& g, int row) {
    ShowUse(g, row, !IsTicked(g, row));
}

// A node's box follows its children: ticked when at least one is.
bool FollowChildren(Grid& g, int node) {
    // A node without children ends up unticked. The children's boxes must be final before the
    // call.
    bool any = false;
    for (int child : ChildRows(g, node)) any = any || IsTicked(g, child);
    ShowUse(g, node, any);
    return any;
}

bool ReadsAsZero(std::string_view text) {
    return vb::Val(text) == 0;
}

bool IsAngleText(const std::string& text) {
    // A non-zero result is accepted at once. Zero may be a true zero angle or a text that could
    // not be read, so ParseDMS decides; it gets a copy because it takes its text by non-const
    // reference.
    if (Qivutils::DMSToRad(text) != 0) return true;
    std::string copy = text, sign;
    int16_t d, m, s, f;
    return Qivutils::ParseDMS(copy, sign, d, m, s, f);
}

bool NameUsedElsewhere(const Grid& control, int editedRow, const std::string& name) {
    // The edited row is left out because during validation it still holds the old name, which
    // would otherwise count as a use of the station.
    for (int r = 1; r < control.Rows(); ++r)
        if (r != editedRow && (control.TextView(r, CtlFrom) == name || control.TextView(r, CtlTo) == name))
            return true;
    return false;
}

// The station table follows a From/To edit: the old station goes when nothing
// uses it any more, a new name enters unplaced at the start height.
void KeepStationsFor(Computation& c, int row, const std::string& oldName, const std::string& newName) {
    Grid& stations = c.tables.STNGrid;
    if (!oldName.empty() && !NameUsedElsewhere(c.tables.gridCONTROL, row, oldName)) {
        int at = stations.FindRow(oldName, 1, StnName, true);
        if (at >= 1) stations.RemoveItem(at);
    }
    if (stations.FindRow(newName, 1, StnName, true) < 1) {
        int at = InsertRow(stations);
        stations.SetTextMatrix(at, StnName, newName);
        stations.SetTextMatrix(at, StnE, vn::kSurveyNoLevelText);
        stations.SetTextMatrix(at, StnN, vn::kSurveyNoLevelText);
        stations.SetTextMatrix(at, StnZ, vb::NumberText(c.Settings().StartZ));
    }
}

struct ControlValues {
    std::string from, to, instHt, tgtHt, HA, VA, SD;
    bool use;
};

ControlValues ReadControl(const Grid& control, int row) {
    return {control.TextMatrix(row, CtlFrom),   control.TextMatrix(row, CtlTo),
            control.TextMatrix(row, CtlInstHt), control.TextMatrix(row, CtlTgtHt),
            control.TextMatrix(row, CtlHA),     control.TextMatrix(row, CtlVA),
            control.TextMatrix(row, CtlSD),     IsTicked(control, row)};
}

// Recomputes only what the edited column feeds: VA and SD the horizontal distance, these two and
// both heights the height difference, HA the direction. Each part needs its inputs filled in and
// the observation present in its table; otherwise the old value and mean stay.
void RecomputeDistances(Computation& c, const std::string& obsNo, int col, const ControlValues& v) {
    Grid& hdist = c.tables.VSHDist;
    int r = ObservationRow(hdist, obsNo);
    if ((col == CtlVA || col == CtlSD) && !v.SD.empty() && !v.VA.empty() && r >= 1) {
        double va = Qivutils::DMSToRad(v.VA);
        hdist.SetTextMatrix(r, LnValue, Num(HorizDist(vb::Val(v.SD) * c.Settings().LSF, va)));
        ComputeMeanOCHDist(c, ParentOrSelf(hdist, r));
    }
    Grid& vdist = c.tables.VSVDist;
    r = ObservationRow(vdist, obsNo);
    bool heightsCol = col == CtlInstHt || col == CtlTgtHt || col == CtlVA || col == CtlSD;
    if (heightsCol && !v.instHt.empty() && !v.tgtHt.empty() && !v.VA.empty() && r >= 1) {
        // Without an SD this row gives no height difference of its own, so ComputeDummyHeights
        // runs for the whole computation instead.
        if (!v.SD.empty())
            vdist.SetTextMatrix(r, LnValue,
                                Num(VertDist(vb::Val(v.SD), Qivutils::DMSToRad(v.VA), v.instHt, v.tgtHt)));
        else
            ComputeDummyHeights(c);
        ComputeMeanOCVDist(c, ParentOrSelf(vdist, r));
    }
    Grid& ha = c.tables.VSHA;
    r = ObservationRow(ha, obsNo);
    if (col == CtlHA && !v.HA.empty() && r >= 1) {
        ha.SetTextMatrix(r, HAValue, v.HA);
        ComputeMeanOCHA(c, ParentOrSelf(ha, ParentOrSelf(ha, r)));
    }
}

// Removes an observation row of a line table, and its line when it was the only one.
void RemoveLineObservation(Grid& g, int row) {
    // The line is found before the removal, while row still points at the observation; it lies
    // above, so its index stays good. When there is no parent, line equals row and must not be
    // removed a second time.
    int line = ParentOrSelf(g, row);
    g.RemoveItem(row);
    if (line != row && ChildRows(g, line).empty()) g.RemoveItem(line);
}

// A From or To edit moved observation n to another station pair: its set-up's
// directions, its distance line and its height line are entered again.
void MoveObservation(Computation& c, int controlRow, const std::string& obsNo) {
    Grid& control = c.tables.gridCONTROL;
    const std::string setupText = control.TextMatrix(controlRow, CtlSetup);
    const int setup = vb::ClampedInt(vb::Val(setupText));
    const int n = vb::ClampedInt(vb::Val(obsNo));
    // From and To must already hold the new name in the control table here, because the rows are
    // entered again from these values.
    const ControlValues v = ReadControl(control, controlRow);

    Grid& ha = c.tables.VSHA;
    if (int r = ObservationRow(ha, obsNo); r >= 1) {
        int setupRow = ParentOrSelf(ha, ParentOrSelf(ha, r));
        // The whole set-up is taken out and rebuilt from every control row with the same set-up
        // text, whereas in the line tables below only the one observation moves. Removal runs from
        // the last row up so that the remaining indices stay valid; NodeSubtreeEnd is one past the
        // last row.
        int end = ha.Outline().NodeSubtreeEnd(setupRow);
        for (int k = end - 1; k >= setupRow; --k) ha.RemoveItem(k);
        for (int k = 1; k < control.Rows(); ++k) {
            if (control.TextView(k, CtlSetup) != setupText) continue;
            ControlValues o = ReadControl(control, k);
            AddHA(c, static_cast<int>(CellNumber(control, k, CtlObsNo)), setup, o.from, o.to, o.HA, o.VA,
                  o.use);
        }
        if (int now = ObservationRow(ha, obsNo); now >= 1)
            ComputeMeanOCHA(c, ParentOrSelf(ha, ParentOrSelf(ha, now)));
    }
    Grid& hdist = c.tables.VSHDist;
    if (int r = ObservationRow(hdist, obsNo); r >= 1) {
        RemoveLineObservation(hdist, r);
        AddHDist(c, n, setup, v.from, v.to, v.SD, v.VA, c.Settings().LSF, v.use);
        if (int now = ObservationRow(hdist, obsNo); now >= 1) ComputeMeanOCHDist(c, ParentOrSelf(hdist, now));
    }
    Grid& vdist = c.tables.VSVDist;
    if (int r = ObservationRow(vdist, obsNo); r >= 1) {
        RemoveLineObservation(vdist, r);
        std::string sd = v.SD;
        AddVDist(c, n, setup, v.from, v.to, sd, v.VA, v.instHt, v.tgtHt, v.use);
        if (int now = ObservationRow(vdist, obsNo); now >= 1) ComputeMeanOCVDist(c, ParentOrSelf(vdist, now));
    }
    ComputeUnknownStations(c);
    ComputeHeights(c);
    ComputeMeans(c);
}

// The callback must not add or remove rows at or above the current one, or nodes would be skipped
// or met twice.
void ForEachNode(Grid& g, int level, const std::function<void(int)>& each) {
    for (int r = 1; r < g.Rows(); ++r)
        if (IsNode(g, r) && g.Outline().Level(r) == level) each(r);
}

void EmptyPage(const std::string& path) {
    if (!path.empty()) std::ofstream(path, std::ios::trunc);
}

} // namespace

// Pairs with ReSortGrid, which takes the last column as the saved order. With 12 columns the order
// goes into a new column 12 as 1, 2, 3 and so on; ReSortGrid sorts on column 12 and cuts the table
// back to 12 columns. A second call in between would save the already sorted order in yet another
// column.
void UnSortGrid(Grid& grid, int column) {
    vn::Guarded("UnSortGrid", 1775, [&] {
        auto redraw = grid.Setting(vn::grid::GridSetting::Redraw);
        grid.SetSetting(vn::grid::GridSetting::Redraw, 0);
        int order = grid.Cols();
        grid.SetCols(order + 1);
        for (int r = 1; r < grid.Rows(); ++r) grid.SetTextMatrix(r, order, std::to_string(r));
        grid.Selection().Select(1, column, grid.Rows() - 1, column);
        grid.Sort(vn::grid::SortNumericAscending);
        grid.SetSetting(vn::grid::GridSetting::Redraw, redraw);
    });
}

void ReSortGrid(Computation& c) {
    vn::Guarded("ReSortGrid", 1776, [&] {
        Grid& grid = c.tables.gridCONTROL;
        auto redraw = grid.Setting(vn::grid::GridSetting::Redraw);
        grid.SetSetting(vn::grid::GridSetting::Redraw, 0);
        int order = grid.Cols() - 1;
        grid.Selection().Select(1, order, grid.Rows() - 1, order);
        grid.Sort(vn::grid::SortNumericAscending);
        grid.SetCols(order);
        grid.SetSetting(vn::grid::GridSetting::Redraw, redraw);
    });
}

// Runs while the table still shows the old value; the new one is in text. Set-up and observation
// numbers are refused outright, since the derived tables are matched to the control rows by them.
// A levelling row, whose set-up reads as zero, passes without the checks further down.
bool gridCONTROL_ValidateEdit_Handler(Computation& c, int row, int col, std::string& text) {
    return vn::Guarded("gridCONTROL_ValidateEdit_Handler", 1750, [&]() -> bool {
        Grid& control = c.tables.gridCONTROL;
        if (col == CtlSetup || col == CtlObsNo) return true;
        if (col == CtlUse) {
            gridCONTROL_CellChanged_Handler(c, row, col);
            return false;
        }
        if (ReadsAsZero(control.TextView(row, CtlSetup))) return false; // a levelling row
        switch (col) {
        case CtlHA:
        case CtlVA:
        case CtlBearing:
            if (text.empty()) return false;
            if (!IsAngleText(text)) return true;
            text = Qivutils::RadToDMS(Qivutils::DMSToRad(text));
            return false;
        case CtlSD:
            return vb::Val(text) <= 0;
        case CtlFrom:
        case CtlTo: {
            if (text.empty()) return true;
            const std::string oldName = control.TextMatrix(row, col);
            // A set-up has one occupied station, so a new From name goes to every other control
            // row of the same set-up, each followed by its own recomputation. This must come
            // before KeepStationsFor, or those rows would still hold the old name and keep the old
            // station in the table.
            if (col == CtlFrom) {
                const std::string setup = control.TextMatrix(row, CtlSetup);
                for (int r = 1; r < control.Rows(); ++r) {
                    if (r == row || control.TextView(r, CtlSetup) != setup) continue;
                    control.SetTextMatrix(r, CtlFrom, text);
                    gridCONTROL_CellChanged_Handler(c, r, CtlFrom);
                }
            }
            KeepStationsFor(c, row, oldName, text);
            return false;
        }
        default:
            return false;
        }
    });
}

void gridCONTROL_CellChanged_Handler(Computation& c, int row, int col) {
    if (c.run.bBusy) return;
    vn::Guarded("gridCONTROL_CellChanged_Handler", 1747, [&] {
        Grid& control = c.tables.gridCONTROL;
        if (col == CtlSetup || row < 1 || row >= control.Rows()) return;
        const std::string obsNo = control.TextMatrix(row, CtlObsNo);
        // A station change puts the observation under other parent rows, so its rows are moved; an
        // edit in another column only changes values in place. Levelling rows have no rows to find
        // by number here, so their table is cut to the heading and worked through again.
        if (!ReadsAsZero(control.TextView(row, CtlSetup))) {
            if (col == CtlFrom || col == CtlTo)
                MoveObservation(c, row, obsNo);
            else
                RecomputeDistances(c, obsNo, col, ReadControl(control, row));
        } else {
            c.tables.VSLevel.SetRows(1);
            TidyLevelGrid(c);
            ComputeHeights(c);
            ComputeMeanOCLevel(c);
        }
        c.run.bRawDataChanged = true;
    });
}

void gridCONTROL_AfterEdit_UseSync(Computation& c, int row, int col) {
    if (col != CtlUse) return;
    Grid& control = c.tables.gridCONTROL;
    const bool ticked = IsTicked(control, row);
    SetRowItalic(control, row, !ticked);
    const std::string obsNo = control.TextMatrix(row, CtlObsNo);
    struct Target {
        Grid& table;
        void (*click)(Computation&);
    };
    for (Target t :
         {Target{c.tables.VSHDist, VSHDist_Click_Handler}, Target{c.tables.VSVDist, VSVDist_Click_Handler},
          Target{c.tables.VSHA, VSHA_Click_Handler}}) {
        int r = ObservationRow(t.table, obsNo);
        if (r < 1) continue;
        t.table.Selection().Select(r, 1);
        // The click handlers toggle the box they find, so it is first set to the opposite. For a
        // ticked control row it is unticked here and the click ticks it, with the line or set-up
        // and the mean following. Column 1 has to be selected, as the handlers ignore other
        // columns.
        SetTicked(t.table, r, !ticked);
        t.click(c);
    }
    ComputeMeans(c);
}

void VSSettings_CellChanged_Handler(Computation& c, int row, int col) {
    (void)col;
    if (c.run.bBusy) return;
    vn::Guarded("VSSettings_CellChanged_Handler", 1766, [&] {
        Grid& settings = c.tables.VSSettings;
        if (!c.localTolPath.empty()) settings.SaveGrid(c.localTolPath);
        GetSettings(c, false);
        const std::string key = settings.RowData(row).Text();
        Grid& control = c.tables.gridCONTROL;
        Grid& ha = c.tables.VSHA;
        Grid& hdist = c.tables.VSHDist;
        Grid& vdist = c.tables.VSVDist;
        if (key == "LSF") {
            // Distances are worked out from the control table, not scaled from their present
            // values, so repeated factor changes do not build up. An SD of 100 at a VA of 90
            // degrees with factor 0.9996 gives 100 * 0.9996 * 1 = 99.96. Rows without a positive
            // SD or with a zero VA keep their value.
            const double factor = vb::Val(settings.TextView(row, col));
            for (int r = 1; r < control.Rows(); ++r) {
                try {
                    double sd = CellNumber(control, r, CtlSD);
                    double va = Qivutils::DMSToRad(control.TextView(r, CtlVA));
                    if (sd <= 0 || va == 0) continue;
                    int at = ObservationRow(hdist, control.TextMatrix(r, CtlObsNo));
                    if (at >= 1) hdist.SetTextMatrix(at, LnValue, Num(std::abs(sd * factor * std::sin(va))));
                } catch (...) {
                    // one unreadable row leaves the others to be recomputed
                }
            }
        }
        if ((key == "RedHA" || key == "RedNewRound" || key == "O-CHA") && ha.Rows() > 2)
            ForEachNode(ha, 1, [&](int r) { ComputeMeanOCHA(c, r); });
        if ((key == "RedVDist" || key == "O-CVDist") && vdist.Rows() > 1)
            ForEachNode(vdist, 1, [&](int r) { ComputeMeanOCVDist(c, r); });
        // LSF belongs here too: the distances rewritten above need new means, so this has to
        // follow that loop.
        if ((key == "RedHDist" || key == "LSF" || key == "O-CHDist") && hdist.Rows() > 1)
            ForEachNode(hdist, 1, [&](int r) { ComputeMeanOCHDist(c, r); });
        if (key == "O-CLevel") ComputeMeanOCLevel(c);
    });
}

void STNGrid_CellChanged_Handler(Computation& c, int row, int col) {
    (void)col;
    if (c.run.bBusy || !c.diagram) return;
    vn::Guarded("STNGrid_CellChanged_Handler", 1752, [&] {
        if (row >= 1 && row < c.tables.STNGrid.Rows()) UpdateSTNposition(c, *c.diagram, row);
    });
}

bool STNGrid_StatusFillDown(Computation& c, const std::string& status) {
    Grid& g = c.tables.STNGrid;
    // The current row is left to the edit itself. With row 3 current and the selection ending at
    // 6, rows 4 to 6 are written; an end past the table is cut to the last row, and a selection
    // running upwards fills nothing.
    const int row = g.Selection().Row(), last = std::min(g.Selection().RowSel(), g.Rows() - 1);
    if (g.Selection().Col() != StnStatus || row < 1 || last <= row) return false;
    for (int r = row + 1; r <= last; ++r) g.SetTextMatrix(r, StnStatus, status);
    return true;
}

bool CopyKeyClip(const Grid& grid, int keyCode, int shift, std::string& clip) {
    constexpr int kC = 67, kX = 88, kInsert = 45;
    if (shift != kCtrlState || (keyCode != kC && keyCode != kX && keyCode != kInsert)) return false;
    clip = grid.Clip();
    return true;
}

void VSHA_Click_Handler(Computation& c) {
    vn::Guarded("VSHA_Click_Handler", 1761, [&] {
        Grid& g = c.tables.VSHA;
        int row = g.Selection().Row();
        if (g.Selection().Col() != 1 || row < 1) return;
        ToggleUse(g, row);
        // A click on a set-up changes its own box only; the boxes below it and the means stay. The
        // next click further down sets it anew from its children.
        if (IsNode(g, row) && g.Outline().Level(row) <= 1) return;
        // From an observation this reaches the target and then the set-up; from a target the first
        // step already gives the set-up and the second stays there. The targets' boxes are then
        // settled before the set-up's, which is read from them.
        int target = ParentOrSelf(g, row);
        int setupRow = ParentOrSelf(g, target);
        for (int t : ChildRows(g, setupRow))
            if (IsNode(g, t)) FollowChildren(g, t);
        FollowChildren(g, setupRow);
        ComputeMeanOCHA(c, setupRow);
        c.run.bRawDataChanged = true;
    });
}

void VSHDist_Click_Handler(Computation& c) {
    vn::Guarded("VSHDist_Click_Handler", 1759, [&] {
        Grid& g = c.tables.VSHDist;
        int row = g.Selection().Row();
        if (g.Selection().Col() != 1 || row < 1) return;
        ToggleUse(g, row);
        c.run.bRawDataChanged = true;
        // A click on a line changes that line's box alone, while a click on an observation lets
        // the line follow and renews its mean. In both cases the line's entity on the diagram is
        // shown or hidden by the line's box, provided a document is present and knows the handle.
        int line = row;
        if (!IsNode(g, row)) {
            line = ParentOrSelf(g, row);
            FollowChildren(g, line);
            ComputeMeanOCHDist(c, line);
        }
        const std::string handle = g.TextMatrix(line, LnHandle);
        if (!handle.empty() && c.diagram && c.diagram->HasDocument() &&
            !c.diagram->EntityType(handle).empty())
            c.diagram->SetVisible(handle, IsTicked(g, line));
    });
}

void VSVDist_Click_Handler(Computation& c) {
    vn::Guarded("VSVDist_Click_Handler", 1760, [&] {
        Grid& g = c.tables.VSVDist;
        int row = g.Selection().Row();
        if (g.Selection().Col() != 1 || row < 1) return;
        ToggleUse(g, row);
        c.run.bRawDataChanged = true;
        if (IsNode(g, row)) return;
        int line = ParentOrSelf(g, row);
        FollowChildren(g, line);
        ComputeMeanOCVDist(c, line);
    });
}

int ControlRowOfObservation(Computation& c, const Grid& table) {
    int row = table.Selection().Row();
    if (row < 1 || IsNode(table, row)) return -1;
    const std::string obsNo = table.TextMatrix(row, LnObsNo);
    if (obsNo.empty()) return -1;
    int at = c.tables.gridCONTROL.FindRow(obsNo, 1, CtlObsNo, true);
    return at >= 1 ? at : -1;
}

std::optional<std::string> ObservationTooltip(ObservationTable table, int row, int col) {
    const bool ha = table == ObservationTable::HA;
    if (row > 0) {
        if (col == 0) return "Click the + and - signs to Expand/Collapse the tree branch";
        // An empty string and not nullopt, so that a heading's tooltip does not linger over the
        // cells below.
        return std::string();
    }
    switch (col) {
    case 0:
        return ha ? "Click buttons 1 and 2 to Expand/Collapse all the tree branches"
                  : "Click button 1 to Expand/Collapse all the tree branches";
    case 1:
        return "If the box is ticked then this observation will be used in the computations";
    case 2:
        return "Observation Number";
    case 3:
        return "Setup Number";
    case 4:
        return "Occupied Station";
    case 5:
        return ha ? "Observed Station(Round No:Face)" : "Observed Station";
    case 6:
        return table == ObservationTable::HA      ? "Observed Horizontal Angle"
               : table == ObservationTable::HDist ? "Observed Horizontal Distance"
                                                  : "Observed Height Difference";
    case 7:
        return table == ObservationTable::HA      ? "Deviation from the mean HA"
               : table == ObservationTable::HDist ? "Deviation from the mean HDist"
                                                  : "Deviation from the mean Height Difference";
    case 8:
        return "Observed - Computed";
    default:
        return std::nullopt;
    }
}

void btnReset_Click_Handler(Computation& c) {
    vn::Guarded("btnReset_Click_Handler", 1737, [&] {
        Grid& control = c.tables.gridCONTROL;
        for (int r = 1; r < control.Rows(); ++r) {
            vn::KeepWindowAlive();
            if (IsAssumedBearing(control.TextView(r, CtlBearing))) control.SetTextMatrix(r, CtlBearing, "");
        }
        Grid& stations = c.tables.STNGrid;
        for (int r = 1; r < stations.Rows(); ++r) {
            stations.SetTextMatrix(r, StnHandle, "");
            stations.SetTextMatrix(r, StnEllHandle, "");
        }
        stations.Columns().SetHidden(StnHandle, true);
        stations.Columns().SetHidden(StnEllHandle, true);
        if (!c.workFolder.empty()) {
            std::remove((c.workFolder + "/BPlan.txt").c_str());
            std::remove((c.workFolder + "/BElev.txt").c_str());
        }
        EmptyPage(c.strTempLSQ);
        EmptyPage(c.strTempReport);
        EmptyPage(c.strTempTrav);
        // The diagram is started anew before the stations are solved again and zoomed afterwards.
        // The handles were emptied above, so no station row still refers to an entity of the old
        // drawing.
        if (c.diagram) c.diagram->SetupCad();
        ResetStations(c, false);
        if (c.diagram) c.diagram->ZoomExtents();
        // Cleared after the steps above, so that a mark set while the tables were being rewritten
        // does not survive the reset.
        c.run.bRawDataChanged = false;
        ResizeGrids(c);
    });
}

void ResizeGrids(Computation& c) {
    vn::Guarded("ResizeGrids", 1688, [&] {
        CompTables& t = c.tables;
        // A table without columns is skipped, as its last column index would be -1.
        for (Grid* g : {&t.STNGrid, &t.gridCONTROL, &t.VSHA, &t.VSHDist, &t.VSVDist, &t.VSLevel})
            if (g->Cols() > 0) AutoSizeColumns(*g, 0, g->Cols() - 1);
    });
}

} // namespace vn::compute::modVarnelComps
