#include "ReducedValues.h"

#include "TableCells.h"
#include "core/ProgressSteps.h"
#include "core/QivAngles.h"
#include "core/VnError.h"

namespace vn::compute::modVarnelComps {

namespace {

using vn::grid::CellSetting;
using vn::grid::Grid;

struct FoundLine {
    int row = -1;
    bool reversed = false;
};

FoundLine FindLine(RowKeyIndex& index, const std::string& from, const std::string& to) {
    int row = index.Find(from + "-" + to);
    if (row >= 0) return {row, false};
    return {index.Find(to + "-" + from), true};
}

double SignedValue(const Grid& g, const FoundLine& line) {
    double value = CellNumber(g, line.row, LnValue);
    return line.reversed ? -value : value;
}

} // namespace

const std::vector<int>& SetupRowsAt(Computation& c, const std::string& station) {
    const Grid& g = c.tables.VSHA;
    auto& cache = c.setupRows;
    if (cache.stamp != g.ChangeCount()) {
        cache.rowsAt.clear();
        for (int row : TopRows(g)) cache.rowsAt[g.TextMatrix(row, HAFrom)].push_back(row);
        cache.stamp = g.ChangeCount();
    }
    static const std::vector<int> none;
    auto it = cache.rowsAt.find(station);
    return it == cache.rowsAt.end() ? none : it->second;
}

const std::vector<int>& ControlRowsWithBearing(Computation& c) {
    const Grid& g = c.tables.gridCONTROL;
    auto& cache = c.bearingRows;
    if (cache.stamp != g.ChangeCount()) {
        cache.rows.clear();
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.TextView(r, CtlBearing).empty()) cache.rows.push_back(r);
        cache.stamp = g.ChangeCount();
    }
    return cache.rows;
}

namespace {
Computation::ControlEndsCache& ControlEnds(Computation& c) {
    const Grid& g = c.tables.gridCONTROL;
    auto& cache = c.controlEnds;
    if (cache.stamp != g.ChangeCount()) {
        cache.from.clear();
        cache.to.clear();
        for (int r = 1; r < g.Rows(); ++r) {
            cache.from[g.TextMatrix(r, CtlFrom)].push_back(r);
            cache.to[g.TextMatrix(r, CtlTo)].push_back(r);
        }
        cache.stamp = g.ChangeCount();
    }
    return cache;
}

const std::vector<int>& RowsOf(const std::unordered_map<std::string, std::vector<int>>& rows,
                               const std::string& station) {
    static const std::vector<int> none;
    auto it = rows.find(station);
    return it == rows.end() ? none : it->second;
}
} // namespace

const std::vector<int>& ControlRowsFrom(Computation& c, const std::string& station) {
    return RowsOf(ControlEnds(c).from, station);
}

const std::vector<int>& ControlRowsTo(Computation& c, const std::string& station) {
    return RowsOf(ControlEnds(c).to, station);
}

double GetReducedHA(Computation& c, const std::string& station, const std::string& t1,
                    const std::string& t2) {
    return Guarded("GetReducedHA", 1706, [&] {
        // The route search and the traverses ask this thousands of times on a
        // large job, each pass over every set-up at the station: the window's turn.
        vn::KeepWindowAlive();
        const Grid& g = c.tables.VSHA;
        double sum = 0;
        int count = 0;
        for (int setup : SetupRowsAt(c, station)) {
            int first = -1, second = -1;
            for (int t : ChildRows(g, setup)) {
                if (first < 0 && g.TextView(t, HATo) == t1) first = t;
                if (second < 0 && g.TextView(t, HATo) == t2) second = t;
                if (first >= 0 && second >= 0) break;
            }
            if (first < 0 || second < 0 || !IsTicked(g, first) || !IsTicked(g, second)) continue;
            sum += Normalised(g.Cell(CellSetting::Data, second, HAValue).AsNumber() -
                              g.Cell(CellSetting::Data, first, HAValue).AsNumber());
            ++count;
        }
        return count ? sum / count : -1.0;
    });
}

std::string GetReducedDistance(Computation& c, const std::string& from, const std::string& to) {
    return Guarded("GetReducedDistance", 1704, [&] {
        FoundLine line = FindLine(c.hdistIndex, from, to);
        if (line.row < 0 || !IsTicked(c.tables.VSHDist, line.row)) return std::string("-1");
        return c.tables.VSHDist.TextMatrix(line.row, LnValue);
    });
}

double GetReducedHtDiff(Computation& c, const std::string& from, const std::string& to) {
    return Guarded("GetReducedHtDiff", 1705, [&] {
        FoundLine line = FindLine(c.vdistIndex, from, to);
        if (line.row < 0 || !IsTicked(c.tables.VSVDist, line.row)) return kNoValue;
        return SignedValue(c.tables.VSVDist, line);
    });
}

double GetHD(Computation& c, const std::string& from, const std::string& to) {
    return Guarded("GetHD", 1719, [&] {
        FoundLine line = FindLine(c.hdistIndex, from, to);
        return line.row < 0 ? 0.0 : CellNumber(c.tables.VSHDist, line.row, LnValue);
    });
}

double GetVD(Computation& c, const std::string& from, const std::string& to) {
    return Guarded("GetVD", 1720, [&] {
        FoundLine line = FindLine(c.vdistIndex, from, to);
        return line.row < 0 ? 0.0 : SignedValue(c.tables.VSVDist, line);
    });
}

void AddBearingToRawData(Computation& c, const std::string& from, const std::string& to, double bearing) {
    Guarded("AddBearingToRawData", 1726, [&] {
        BusyScope busy(c.run);
        Grid& g = c.tables.gridCONTROL;
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.TextView(r, CtlFrom) != from || g.TextView(r, CtlTo) != to) continue;
            g.SetTextMatrix(r, CtlBearing, Qivutils::RadToDMS(bearing) + std::string(kAssumedBearingMark));
            return;
        }
    });
}

bool IsAssumedBearing(std::string_view cell) {
    return cell.find(kAssumedBearingMark.substr(1), 1) != std::string_view::npos;
}

std::string WithoutAssumedMark(std::string_view cell) {
    std::string text(cell);
    for (std::size_t at; (at = text.find(kAssumedBearingMark)) != std::string::npos;)
        text.erase(at, kAssumedBearingMark.size());
    return text;
}

} // namespace vn::compute::modVarnelComps
