/*
 * Moves stations between the raw grid, the station table and the computation. AddStation turns a
 * raw row into coordinates and a status and hands them to UpdateStation, which inserts a row or
 * merges the values into the existing one, holding back results that would move fixed control.
 * Reading goes through GetStnInfo, whose optional cache is tied to the table's change count.
 * kNoValue runs through all of it as the mark of an unknown value, so a real 0 survives.
 */
#include "StationTable.h"

#include "ComputationsDiagram.h"
#include "StationStatus.h"
#include "TableCells.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <string_view>
#include <unordered_set>
#include <vector>

namespace vn::compute::modVarnelComps {

namespace {

using vn::grid::Grid;

// A coordinate's text: its number, or no value when empty or not a number.
double CoordinateText(std::string_view text) {
    auto value = vb::ParseNumber(text);
    return value ? *value : kNoValue;
}

double CoordinateCell(const Grid& grid, int row, int col) {
    return CoordinateText(grid.TextView(row, col));
}

// A column the raw grid lacks reads as an empty cell, so callers need no test of their own.
std::string RawCell(const Grid& raw, int row, const char* key) {
    int col = raw.Columns().Index(key);
    return col < 0 ? std::string() : raw.TextMatrix(row, col);
}

// Field n of comma text ("" past the last).
std::string Field(const std::string& text, int n) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = text.find(',', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    // Behind the last comma find gives npos, and substr cuts the overlong count at the end of the
    // text: field 2 of "5,6,7" is "7".
    return text.substr(start, text.find(',', start) - start);
}

void WriteIfValue(Grid& grid, int row, int col, double value) {
    if (value != kNoValue) grid.SetTextMatrix(row, col, Num(value));
}

} // namespace

int StationRow(Computation& c, const std::string& name) {
    if (name.empty()) return -1;
    return c.stationIndex.Find(name);
}

namespace {
// A station not in the table comes back with an empty name; one in the table without a position
// has its name and kNoValue coordinates. The name therefore tells the two apart.
StnInfo ReadStnInfo(Computation& c, const std::string& name) {
    return Guarded("GetStnInfo", 1700, [&] {
        StnInfo info;
        int row = StationRow(c, name);
        if (row < 0) return info;
        const Grid& g = c.tables.STNGrid;
        info.name = name;
        info.status = g.TextMatrix(row, StnStatus);
        info.E = CoordinateCell(g, row, StnE);
        info.N = CoordinateCell(g, row, StnN);
        info.Z = CoordinateCell(g, row, StnZ);
        return info;
    });
}
} // namespace

StnInfo GetStnInfo(Computation& c, const std::string& name) {
    auto& cache = c.stationInfo;
    if (!cache.on) return ReadStnInfo(c, name);
    // The stamp is compared before the lookup: once the table's change count differs, every
    // remembered station is dropped, as the cache does not know which row changed.
    if (std::uint64_t stamp = c.tables.STNGrid.ChangeCount(); cache.stamp != stamp) {
        cache.byName.clear();
        cache.stamp = stamp;
    }
    if (auto known = cache.byName.find(name); known != cache.byName.end()) return known->second;
    // A name that was not found is remembered as well, as an empty record, until the change count
    // moves on.
    return cache.byName.emplace(name, ReadStnInfo(c, name)).first->second;
}

void AddStation(Computation& c, int rawRow) {
    Guarded("AddStation", 1691, [&] {
        const Grid& raw = c.Raw();
        double E = kNoValue, N = kNoValue, Z = kNoValue, major = kNoValue, minor = kNoValue, brg = kNoValue;
        std::string status;
        // A coordinate the row does not hold as a number ("???" for a height
        // the listing does not know, -999) stays unknown: it is neither fixed
        // nor read as 0.
        if (double x = CoordinateText(RawCell(raw, rawRow, "38")); x != kNoValue)
            E = x, status = StationStatus::kFixEN;
        if (double y = CoordinateText(RawCell(raw, rawRow, "37")); y != kNoValue)
            N = y, status = StationStatus::kFixEN;
        if (double z = CoordinateText(RawCell(raw, rawRow, "39")); z != kNoValue) {
            Z = z;
            // A height joins what the plan cells gave: with a plan coordinate "FIX-EN" becomes
            // "FIX", and a height alone gives "FIX-Z".
            status = status.empty() ? StationStatus::kFixZ : StationStatus::kFix;
        }
        int xyz = raw.Columns().Index("373839");
        if (xyz >= 0) {
            // An accepted position, held as cell data in the order E, N, Z, ellipse axes, ellipse
            // bearing, status, replaces all that was read from the three coordinate cells, the
            // status included. Without a seventh field the status is empty, which leaves an
            // existing station's status unchanged.
            std::string accepted = raw.Cell(vn::grid::CellSetting::Data, rawRow, xyz).Text();
            if (!accepted.empty()) {
                E = CoordinateText(Field(accepted, 0));
                N = CoordinateText(Field(accepted, 1));
                Z = CoordinateText(Field(accepted, 2));
                major = vb::Val(Field(accepted, 3));
                minor = vb::Val(Field(accepted, 4));
                brg = Qivutils::DMSToRad(Field(accepted, 5));
                status = Field(accepted, 6);
            }
        }
        UpdateStation(c, vb::Trim(RawCell(raw, rawRow, "5")), E, N, Z, status, major, minor, brg);
    });
}

std::unordered_map<std::string, std::string> FixedStationSources(const Grid& raw,
                                                                 const std::vector<std::string>& names) {
    std::unordered_map<std::string, std::string> sources;
    const int idCol = raw.Columns().Index("5");
    if (idCol < 0 || names.empty()) return sources;
    const std::unordered_set<std::string> wanted(names.begin(), names.end());
    const int xCol = raw.Columns().Index("38"), yCol = raw.Columns().Index("37"),
              zCol = raw.Columns().Index("39");
    auto cell = [&raw](int row, int col) { return col < 0 ? std::string_view() : raw.TextView(row, col); };
    int head = -1; // the group (raw data file) of the rows walked: its heading row
    for (int row = 1; row < raw.Rows(); ++row) {
        if (raw.Outline().Level(row) == 1) head = row;
        // Rows without coordinate text are passed over before the name is copied and trimmed,
        // which spares most of the work on observation rows.
        if (cell(row, xCol).empty() && cell(row, yCol).empty() && cell(row, zCol).empty()) continue;
        const std::string name = vb::Trim(raw.TextMatrix(row, idCol));
        // The first row that holds coordinates decides: later rows of the same station are
        // skipped. Names are compared trimmed, so those asked for must be trimmed too.
        if (!wanted.count(name) || sources.count(name)) continue;
        std::string noted =
            xCol >= 0 ? raw.Cell(vn::grid::CellSetting::Data, row, xCol).Text() : std::string();
        // With no source noted in the data of the "38" cell, the heading above names the file. A
        // row ahead of the first level 1 heading has head = -1 and gets plain "raw data".
        if (noted.empty()) noted = head >= 1 ? "raw data " + raw.TextMatrix(head, 1) : "raw data";
        sources.emplace(name, std::move(noted));
    }
    return sources;
}

namespace {
// The station table's change handler: a station written outside a reset follows
// its new position on the diagram.
void RedrawStation(Computation& c, int row) {
    if (c.diagram && !c.run.bBusy) UpdateSTNposition(c, *c.diagram, row);
}
} // namespace

void UpdateStation(Computation& c, const std::string& name, double E, double N, double Z,
                   const std::string& status, double ellMajor, double ellMinor, double ellBearing) {
    Guarded("UpdateStation", 1694, [&] {
        if (name.empty()) return;
        Grid& g = c.tables.STNGrid;
        int row = StationRow(c, name);
        if (row < 0) {
            row = InsertRow(g);
            g.SetTextMatrix(row, StnStatus, status);
            g.SetTextMatrix(row, StnName, name);
            // A new row gets unknown coordinates written out as the kNoValue number, which
            // CoordinateText reads back as no value.
            g.SetTextMatrix(row, StnE, Num(E));
            g.SetTextMatrix(row, StnN, Num(N));
            g.SetTextMatrix(row, StnZ, Num(Z));
            // StationRow searches this index, so the new row is entered before anything asks for
            // the station again.
            c.stationIndex.Note(row, name);
            RedrawStation(c, row);
            return;
        }
        // Fixed control keeps its fixed parts: a computed result never moves it.
        const StationStatus current(g.TextView(row, StnStatus));
        // Only "FIX" or an empty status may move fixed control. With "FIX-EN" at E = 100, a "RES"
        // result of E = 100.02 leaves E and N alone but may still write Z; on a "FIX" station Z is
        // held too.
        const bool overwritten = !status.empty() && status != StationStatus::kFix;
        bool planFixed = current.IsPlanFixed() && overwritten;
        bool heightFixed = current.Is(StationStatus::kFix) && overwritten;
        // The user is told only when a given coordinate differs from the table, so a result that
        // repeats the fixed position stays silent.
        if (planFixed && ((E != kNoValue && E != CellNumber(g, row, StnE)) ||
                          (N != kNoValue && N != CellNumber(g, row, StnN))))
            c.feedback.push_back("Station " + name + " is fixed (" + current.Text() + "): the " + status +
                                 " position was not used");
        if (!planFixed) {
            WriteIfValue(g, row, StnE, E);
            WriteIfValue(g, row, StnN, N);
        }
        if (!heightFixed) WriteIfValue(g, row, StnZ, Z);
        WriteIfValue(g, row, StnEllMaj, ellMajor);
        WriteIfValue(g, row, StnEllMin, ellMinor);
        if (ellBearing != kNoValue) g.SetTextMatrix(row, StnEllBrg, Qivutils::RadToDMS(ellBearing));
        // current holds its own copy of the old text, so the new word is merged with the status as
        // it was before the writes above.
        if (!status.empty()) g.SetTextMatrix(row, StnStatus, current.Written(status).Text());
        RedrawStation(c, row);
    });
}

// Both stations must be in the table and placed: the coordinates go into the bearing without a
// test for kNoValue.
double BearingTweenStns(Computation& c, const std::string& from, const std::string& to) {
    return Guarded("BearingTweenStns", 1713, [&] {
        StnInfo a = GetStnInfo(c, from), b = GetStnInfo(c, to);
        return Qivutils::GetBearing(a.E, a.N, b.E, b.N);
    });
}

} // namespace vn::compute::modVarnelComps
