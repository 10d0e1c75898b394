#include "Means.h"

#include "ControlExtraction.h"
#include "QivAngles.h"
#include "QivGeometry.h"
#include "StationTable.h"
#include "TableCells.h"
#include "VbNumber.h"
#include "VnError.h"

#include <cmath>

namespace vn::compute::modVarnelComps {

namespace {

using Qivutils::kPi;
using vn::grid::CellSetting;
using vn::grid::Grid;
using vn::grid::GridValue;

double Rad(const Grid& g, int row, int col) { return Qivutils::DMSToRad(g.TextView(row, col)); }
double Sec(double radians) { return Qivutils::RadToSec(radians, 0); }
bool IsFace2(const Grid& g, int row) { return g.TextMatrix(row, HATo).find(":F2)") != std::string::npos; }

// An observation row's direction on the set-up's first circle orientation.
double ReducedDirection(const Grid& g, int row) {
    return Rad(g, row, HAValue) + (IsFace2(g, row) ? kPi : 0) + CellNumber(g, row, HAOffset);
}

template <class Visit> void ForEachChild(const Grid& g, int row, Visit visit) {
    for (int child : ChildRows(g, row)) visit(child);
}

template <class Visit> void ForEachTopRow(const Grid& g, Visit visit) {
    for (int row : TopRows(g)) visit(row);
}

// Whether a station has a plan position (and, for heights, an elevation).
bool HasPosition(const StnInfo& s) { return !s.name.empty() && s.E != kNoValue && s.N != kNoValue; }
bool HasHeight(const StnInfo& s) { return !s.name.empty() && s.Z != kNoValue; }

// The observation rows under a set-up by Obs No, with their target rows.
struct SetupObservations {
    std::unordered_map<long long, std::pair<int, int>> rowAndTarget;
    explicit SetupObservations(const Grid& g, int setupRow) {
        for (int target : ChildRows(g, setupRow))
            for (int obs : ChildRows(g, target)) rowAndTarget.emplace(g.RowData(obs).AsInteger(), std::pair{obs, target});
    }
};

// Step 2 of the angle means: rounds, faces and circle offsets of one set-up.
void AssignRounds(Computation& c, int setupRow, const std::vector<int>& controlRows) {
    Grid& g = c.tables.VSHA;
    const Grid& control = c.tables.gridCONTROL;
    SetupObservations observations(g, setupRow);
    int round = 1;
    double offset = 0;
    for (int r : controlRows) {
        auto found = observations.rowAndTarget.find(static_cast<long long>(CellNumber(control, r, CtlObsNo)));
        if (found == observations.rowAndTarget.end()) continue;
        auto [obs, target] = found->second;
        bool face2 = Rad(control, r, CtlVA) > kPi;
        double d = Rad(control, r, CtlHA) + (face2 ? kPi : 0);
        if (g.TextView(target, HAValue).empty())
            g.SetTextMatrix(target, HAValue, Qivutils::RadToDMS(Normalised(d + offset)));
        double reference = Rad(g, target, HAValue);
        if (std::abs(SignedAngle(d + offset - reference)) > c.Settings().RedNewRound) {
            ++round;
            offset = reference - d;
        }
        g.SetTextMatrix(obs, HAValue, control.TextMatrix(r, CtlHA));
        g.SetTextMatrix(obs, HATo, control.TextMatrix(r, CtlTo) + "(" + std::to_string(round) +
                                       (face2 ? ":F2)" : ":F1)"));
        g.SetTextMatrix(obs, HAOffset, Num(offset));
    }
}

// Step 3: the mean direction of a target from its ticked observations.
void MeanDirection(Grid& g, int target) {
    double reference = Rad(g, target, HAValue), sum = 0;
    int count = 0;
    ForEachChild(g, target, [&](int obs) {
        if (!IsTicked(g, obs)) return;
        sum += SignedAngle(ReducedDirection(g, obs) - reference);
        ++count;
    });
    double mean = Normalised(reference + (count ? Normalised(sum / count) : 0));
    g.SetTextMatrix(target, HAValue, Qivutils::RadToDMS(mean));
    g.SetCell(CellSetting::Data, target, HAValue, target, HAValue, GridValue(mean));
}

// Step 4: deviations of each observation from the shown mean, and the target's range.
void DirectionRanges(Grid& g, int target) {
    double mean = Rad(g, target, HAValue), range = 0;
    ForEachChild(g, target, [&](int obs) {
        double deviation = Sec(SignedAngle(Normalised(ReducedDirection(g, obs)) - mean));
        g.SetTextMatrix(obs, HARange, Num(deviation));
        if (IsTicked(g, obs) && std::abs(deviation) > std::abs(range)) range = deviation;
    });
    g.SetTextMatrix(target, HARange, Num(range));
}

// Step 5: observed angle from the first target minus the angle from the coordinates.
void DirectionOC(Computation& c, int setupRow) {
    Grid& g = c.tables.VSHA;
    int first = FirstChildRow(g, setupRow);
    if (first < 0) return;
    std::string station = g.TextMatrix(setupRow, HAFrom);
    g.SetTextMatrix(first, HAOC, "0");
    double a = BearingTweenStns(c, station, g.TextMatrix(first, HATo));
    double referenceMean = Rad(g, first, HAValue);
    ForEachChild(g, setupRow, [&](int target) {
        double b = BearingTweenStns(c, station, g.TextMatrix(target, HATo));
        double oc = Sec(SignedAngle((Rad(g, target, HAValue) - referenceMean) - (b - a)));
        g.SetTextMatrix(target, HAOC, Num(oc));
        ForEachChild(g, target, [&](int obs) { g.SetTextMatrix(obs, HAOC, Num(oc + CellNumber(g, obs, HARange))); });
    });
}

void DirectionMarks(Computation& c, int setupRow) {
    Grid& g = c.tables.VSHA;
    double range = Sec(c.Settings().RedHA), oc = Sec(c.Settings().OCHA);
    ForEachChild(g, setupRow, [&](int target) {
        MarkTolerance(g, target, HARange, CellNumber(g, target, HARange), range);
        ForEachChild(g, target, [&](int obs) {
            MarkTolerance(g, obs, HARange, CellNumber(g, obs, HARange), range);
            MarkTolerance(g, obs, HAOC, CellNumber(g, obs, HAOC), oc);
        });
        MarkTolerance(g, target, HAOC, CellNumber(g, target, HAOC), oc);
    });
}

// The value of a line's observation in the line's direction From to To.
double InLineDirection(const Grid& g, int line, int obs) {
    double v = CellNumber(g, obs, LnValue);
    return g.TextView(obs, LnFrom) != g.TextView(line, LnFrom) ? -v : v;
}

void SetRed(Grid& g, int row, std::initializer_list<int> cols, bool red) {
    for (int col : cols) SetForeColour(g, row, col, red ? kRed : kDefaultColour);
}

} // namespace

ControlRowsBySetup IndexControlRows(const Grid& control) {
    ControlRowsBySetup rows;
    for (int r = 1; r < control.Rows(); ++r) rows[control.TextMatrix(r, CtlSetup)].push_back(r);
    return rows;
}

void ComputeMeans(Computation& c) {
    Guarded("ComputeMeans", 1683, [&] {
        CompTables& t = c.tables;
        if (t.VSHDist.Rows() > 2) ForEachTopRow(t.VSHDist, [&](int row) { ComputeMeanOCHDist(c, row); });
        if (t.VSVDist.Rows() > 2) ForEachTopRow(t.VSVDist, [&](int row) { ComputeMeanOCVDist(c, row); });
        if (t.VSHA.Rows() > 3) {
            ControlRowsBySetup bySetup = IndexControlRows(t.gridCONTROL);
            ForEachTopRow(t.VSHA, [&](int row) { ComputeMeanOCHA(c, row, &bySetup); });
        }
        ComputeMeanOCLevel(c);
    });
}

void ComputeMeanHAHDistVDistLevel(Computation& c) {
    Guarded("ComputeMeanHAHDistVDistLevel", 1730, [&] {
        CompTables& t = c.tables;
        ControlRowsBySetup bySetup = IndexControlRows(t.gridCONTROL);
        struct Pass {
            Grid* grid;
            int level;
            void (*compute)(Computation&, int, const ControlRowsBySetup&);
        };
        const Pass passes[] = {
            {&t.VSHDist, 1, [](Computation& cc, int row, const ControlRowsBySetup&) { ComputeMeanOCHDist(cc, row); }},
            {&t.VSVDist, 1, [](Computation& cc, int row, const ControlRowsBySetup&) { ComputeMeanOCVDist(cc, row); }},
            {&t.VSHA, 2, [](Computation& cc, int row, const ControlRowsBySetup& s) { ComputeMeanOCHA(cc, row, &s); }},
        };
        for (const Pass& pass : passes) {
            Grid& g = *pass.grid;
            if (g.Rows() <= 1) continue;
            g.SetSetting(vn::grid::GridSetting::Redraw, 0);
            ForEachTopRow(g, [&](int row) { pass.compute(c, row, bySetup); });
            g.Outline(-1);
            g.AutoSize(1, g.Cols() - 1);
            g.Outline(pass.level);
            g.SetSetting(vn::grid::GridSetting::Redraw, 1);
        }
        ComputeMeanOCLevel(c);
    });
}

void ComputeMeanOCHA(Computation& c, int setupRow, const ControlRowsBySetup* bySetup) {
    Guarded("ComputeMeanOCHA", 1684, [&] {
        Grid& g = c.tables.VSHA;
        if (g.Rows() < 3) return;
        std::string setup = g.TextMatrix(setupRow, HASetup);
        ForEachChild(g, setupRow, [&](int target) { g.SetTextMatrix(target, HAValue, ""); });
        ControlRowsBySetup own;
        if (!bySetup) own = IndexControlRows(c.tables.gridCONTROL), bySetup = &own;
        auto rows = bySetup->find(setup);
        if (rows != bySetup->end()) AssignRounds(c, setupRow, rows->second);
        ForEachChild(g, setupRow, [&](int target) { MeanDirection(g, target); });
        ForEachChild(g, setupRow, [&](int target) { DirectionRanges(g, target); });
        DirectionOC(c, setupRow);
        DirectionMarks(c, setupRow);
    });
}

void ComputeMeanOCHDist(Computation& c, int line) {
    Guarded("ComputeMeanOCHDist", 1686, [&] {
        Grid& g = c.tables.VSHDist;
        int first = FirstChildRow(g, line);
        if (g.Rows() < 3 || first < 0) return;
        StnInfo from = GetStnInfo(c, g.TextMatrix(first, LnFrom)), to = GetStnInfo(c, g.TextMatrix(first, LnTo));
        bool computed = HasPosition(from) && HasPosition(to);
        double distance = computed ? Qivutils::Dist2D(from.E, from.N, to.E, to.N) : 0;
        double sum = 0;
        int count = 0;
        ForEachChild(g, line, [&](int obs) {
            SetRed(g, obs, {LnValue, LnOC}, false);
            if (IsTicked(g, obs)) sum += CellNumber(g, obs, LnValue), ++count;
        });
        double mean = count ? sum / count : 0;
        const CompSettings& cs = c.Settings();
        g.SetTextMatrix(line, LnValue, Num(mean));
        g.SetTextMatrix(line, LnRange, "0");
        SetRed(g, line, {LnValue, LnOC}, false);
        g.SetTextMatrix(line, LnOC, computed ? Num((mean - distance) * 1000) : "");
        if (computed) SetRed(g, line, {LnValue, LnOC}, Exceeds((mean - distance) * 1000, cs.OCHDist));
        double range = 0;
        ForEachChild(g, line, [&](int obs) {
            double value = CellNumber(g, obs, LnValue), deviation = (value - mean) * 1000;
            g.SetTextMatrix(obs, LnRange, Num(deviation));
            bool ticked = IsTicked(g, obs);
            if (ticked && std::abs(deviation) > std::abs(range)) range = deviation;
            if (Exceeds(deviation, cs.RedHDist))
                SetRed(g, obs, {LnRange, LnValue}, true);
            else
                SetRed(g, obs, {LnRange}, false);
            g.SetTextMatrix(obs, LnOC, computed ? Num((value - distance) * 1000) : "");
            if (computed && ticked && Exceeds((value - distance) * 1000, cs.OCHDist)) {
                SetRed(g, obs, {LnValue, LnOC}, true);
                SetRed(g, line, {LnOC}, true);
            }
        });
        g.SetTextMatrix(line, LnRange, Num(range));
        MarkTolerance(g, line, LnRange, range, cs.RedHDist);
    });
}

void ComputeMeanOCVDist(Computation& c, int line) {
    Guarded("ComputeMeanOCVDist", 1685, [&] {
        Grid& g = c.tables.VSVDist;
        SetRowBackColour(g, line, kDefaultColour);
        if (g.Rows() < 3) return;
        StnInfo from = GetStnInfo(c, g.TextMatrix(line, LnFrom)), to = GetStnInfo(c, g.TextMatrix(line, LnTo));
        bool computed = HasHeight(from) && HasHeight(to);
        double difference = computed ? to.Z - from.Z : 0;
        double sum = 0;
        int count = 0;
        ForEachChild(g, line, [&](int obs) {
            if (!IsTicked(g, obs)) return;
            if (BackColour(g, obs, LnUse) == kNoDistanceColour) SetRowBackColour(g, line, kNoDistanceColour);
            sum += InLineDirection(g, line, obs);
            ++count;
        });
        double mean = count ? sum / count : 0;
        const CompSettings& cs = c.Settings();
        g.SetTextMatrix(line, LnValue, Num(mean));
        g.SetTextMatrix(line, LnRange, "0");
        g.SetTextMatrix(line, LnOC, "");
        SetRed(g, line, {LnValue, LnRange, LnOC}, false);
        if (computed) {
            g.SetTextMatrix(line, LnOC, Num((mean - difference) * 1000));
            SetRed(g, line, {LnValue, LnOC}, Exceeds((mean - difference) * 1000, cs.OCVDist));
        }
        double range = 0;
        ForEachChild(g, line, [&](int obs) {
            double v = InLineDirection(g, line, obs);
            bool ticked = IsTicked(g, obs);
            SetRed(g, obs, {LnOC, LnRange, LnValue}, false);
            if (computed) {
                double oc = (v - difference) * 1000;
                g.SetTextMatrix(obs, LnOC, Num(oc));
                bool out = Exceeds(oc, cs.OCVDist);
                SetRed(g, obs, {LnOC}, out);
                if (out && ticked) SetRed(g, line, {LnValue}, true), SetRed(g, obs, {LnValue}, true);
            }
            double deviation = (v - mean) * 1000;
            g.SetTextMatrix(obs, LnRange, Num(deviation));
            if (ticked && std::abs(deviation) > std::abs(range)) range = deviation;
            if (Exceeds(deviation, cs.RedVDist)) SetRed(g, obs, {LnRange, LnValue}, true);
        });
        g.SetTextMatrix(line, LnRange, Num(range));
        MarkTolerance(g, line, LnRange, range, cs.RedVDist);
    });
}

void ComputeMeanOCLevel(Computation& c) {
    Guarded("ComputeMeanOCLevel", 1740, [&] {
        Grid& book = c.tables.VSLevel;
        const Grid& stations = c.tables.STNGrid;
        for (int row = 1; row < book.Rows(); ++row) {
            book.SetTextMatrix(row, LvLevel, "");
            book.SetTextMatrix(row, LvOC, "");
        }
        if (book.Rows() < 2) return;
        std::unordered_map<std::string, std::vector<int>> rowsOfPoint;
        for (int row = 1; row < book.Rows(); ++row) rowsOfPoint[book.TextMatrix(row, LvPoint)].push_back(row);
        for (int s = 1; s < stations.Rows(); ++s) {
            std::string level = stations.TextMatrix(s, StnZ);
            if (level == "-999") continue;
            std::string status = stations.TextMatrix(s, StnStatus);
            bool fixed = status == "FIX" || status.find("FIX-Z") != std::string::npos;
            auto rows = rowsOfPoint.find(stations.TextMatrix(s, StnName));
            if (rows == rowsOfPoint.end()) continue;
            for (int row : rows->second) {
                book.SetTextMatrix(row, LvLevel, level);
                SetBold(book, row, LvPoint, fixed);
                SetBold(book, row, LvLevel, fixed);
            }
        }
        double collimation = 0;
        for (int row = 1; row < book.Rows(); ++row) {
            for (int sight : {LvInter, LvFore}) {
                if (book.TextView(row, sight).empty()) continue;
                double reading = CellNumber(book, row, sight);
                if (!book.TextView(row, LvLevel).empty())
                    book.SetTextMatrix(row, LvOC,
                                       Num(1000 * (collimation - reading - CellNumber(book, row, LvLevel))));
                else
                    book.SetTextMatrix(row, LvLevel, Num(collimation - reading));
            }
            if (!book.TextView(row, LvBack).empty() && !book.TextView(row, LvLevel).empty())
                collimation = CellNumber(book, row, LvBack) + CellNumber(book, row, LvLevel);
        }
        for (int row = 1; row < book.Rows(); ++row)
            if (!book.TextView(row, LvOC).empty())
                MarkTolerance(book, row, LvOC, CellNumber(book, row, LvOC), c.Settings().OCLevel);
    });
}

void ComputeDummyHeights(Computation& c) {
    Guarded("ComputeDummyHeights", 1742, [&] {
        Grid& g = c.tables.VSVDist;
        const Grid& control = c.tables.gridCONTROL;
        for (int row = 2; row < g.Rows(); ++row) {
            if (g.IsSubTotal(row) || g.RowOutlineLevel(row) != 2) continue;
            if (BackColour(g, row, LnUse) != kNoDistanceColour) continue;
            int r = static_cast<int>(CellNumber(g, row, LnObsNo));
            if (r < 1 || r >= control.Rows() || control.TextView(r, CtlObsNo) != g.TextView(row, LnObsNo))
                r = control.FindRow(g.TextView(row, LnObsNo), 1, CtlObsNo, true);
            if (r < 0) continue;
            std::string VA = control.TextMatrix(r, CtlVA), ih = control.TextMatrix(r, CtlInstHt),
                        th = control.TextMatrix(r, CtlTgtHt);
            if (VA.empty() || ih.empty() || th.empty()) continue;
            StnInfo from = GetStnInfo(c, g.TextMatrix(row, LnFrom)), to = GetStnInfo(c, g.TextMatrix(row, LnTo));
            if (!HasPosition(from) || !HasPosition(to)) continue; // no plan distance to reduce from
            double plan = Qivutils::Dist2D(from.E, from.N, to.E, to.N), zenith = Qivutils::DMSToRad(VA);
            double sine = std::sin(zenith);
            double slope = sine == 0 ? plan : std::abs(plan / sine);
            g.SetTextMatrix(row, LnValue, Num(VertDist(slope, zenith, ih, th)));
        }
    });
}

void ResetCircles(Computation& c) {
    Guarded("ResetCircles", 1741, [&] {
        BusyScope busy(c.run);
        Grid& g = c.tables.gridCONTROL;
        std::string current;
        long highest = 0;
        for (int r = 1; r < g.Rows(); ++r) {
            std::string from = g.TextMatrix(r, CtlFrom), to = g.TextMatrix(r, CtlTo), HA = g.TextMatrix(r, CtlHA);
            std::string setup = g.TextMatrix(r, CtlSetup);
            long number = static_cast<long>(vb::Val(setup));
            if (from.empty() || to.empty() || setup == "0" || HA.empty()) {
                current.clear();
            } else if (number > highest) {
                highest = number;
                std::string VA = g.TextMatrix(r, CtlVA);
                double d = Qivutils::DMSToRad(HA) + (!VA.empty() && Qivutils::DMSToRad(VA) > kPi ? kPi : 0);
                current = Qivutils::RadToDMS(Normalised(BearingTweenStns(c, from, to) - d));
            }
            g.SetTextMatrix(r, CtlCircleCorrection, current);
        }
    });
}

} // namespace vn::compute::modVarnelComps
