#include "ControlExtraction.h"

#include "Means.h"
#include "SlopeReduction.h"
#include "StationSolving.h"
#include "StationTable.h"
#include "TableCells.h"
#include "core/Messages.h"
#include "core/ProgressSteps.h"
#include "core/QivAngles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace vn::compute::modVarnelComps {

namespace {

using vn::grid::CellProps;
using vn::grid::CellSetting;
using vn::grid::Grid;
using vn::grid::GridValue;

constexpr const char* kRightAngle = "090.00'00\"";
constexpr const char* kZeroDistance = "0.000";

std::string CellAt(const Grid& raw, int row, int col) {
    return col < raw.Cols() ? raw.TextMatrix(row, col) : std::string();
}

std::string Fixed6(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

int SettingsRow(const Grid& settings, const char* key) {
    for (int row = settings.FixedRows(); row < settings.Rows(); ++row)
        if (settings.RowData(row).Text() == key) return row;
    return -1;
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return pieces;
        start = end + 1;
    }
}

bool CountsForScale(const std::string& kind) {
    return kind == "SETUP" || kind == "STNINFO" || kind == "CONTROL" || kind == "CHECK" ||
           kind == "BS CONTROL";
}

// Calibration records and the average grid scale factor of the positioned rows.
void ScalePass(Computation& c) {
    const Grid& raw = c.Raw();
    double sum = 0;
    long count = 0;
    for (int row = 1; row < raw.Rows(); ++row) {
        std::string kind = raw.TextMatrix(row, 0);
        if (kind == "DATA") {
            for (const std::string& piece : SplitAt(raw.RowData(row).Text(), '|')) {
                if (vb::Trim(piece).size() <= 4) continue;
                c.Module().bGeodeticData = true;
                if (c.Geodesy()) c.Geodesy()->SetuserDatumFromDCFile(piece);
            }
        }
        if (!c.Module().bGeodeticData || !c.Geodesy() || !CountsForScale(kind)) continue;
        std::string position = GetPointGridXYZ(raw, row);
        if (position.empty()) continue;
        auto fields = SplitAt(position, ',');
        double e = vb::Val(fields[0]), n = vb::Val(fields.size() > 1 ? fields[1] : "");
        sum += c.Geodesy()->GetScale(e, n);
        ++count;
    }
    if (!c.Module().bGeodeticData || count == 0) return;
    double average = sum / count;
    double& lsf = c.Settings().LSF;
    if (average != lsf) {
        std::string prompt =
            "The Current system scale factor is " + Fixed6(lsf) +
            "\r\nThe imported data contains Geodetic information with an average scale factor "
            "for the site of " +
            Fixed6(average) + "\r\n\r\nDo you want to use the NEW scale factor ?";
        if (VN5::ShowMessage(prompt, vb::YesNo + vb::Information, vn::kProgramTitle) == vb::Yes)
            lsf = average;
        else
            average = lsf;
    }
    int lsfRow = SettingsRow(c.tables.VSSettings, "LSF");
    if (lsfRow >= 0) c.tables.VSSettings.SetTextMatrix(lsfRow, 2, vb::NumberText(average));
}

struct RawColumns {
    int height, ha, va, sd, name, bearing, north, east, elevation, accepted;
    explicit RawColumns(const Grid& raw)
        : height(raw.Columns().Index("6")), ha(raw.Columns().Index("7")), va(raw.Columns().Index("8")),
          sd(raw.Columns().Index("9")), name(raw.Columns().Index("5")), bearing(raw.Columns().Index("21")),
          north(raw.Columns().Index("37")), east(raw.Columns().Index("38")),
          elevation(raw.Columns().Index("39")), accepted(raw.Columns().Index("373839")) {}

    // Whether the row carries a position or an accepted result for its point.
    bool HasPosition(const Grid& raw, int row) const {
        for (int col : {north, east, elevation})
            if (col >= 0 && !raw.TextView(row, col).empty()) return true;
        return accepted >= 0 && !raw.Cell(CellSetting::Data, row, accepted).Text().empty();
    }
};

// The texts of one control reading as the control table shows them.
struct ReadingTexts {
    std::string_view station, target, instHt, targetHt, HA, VA, SD, bearing;
};

// One control reading as the angle, distance and height tables take it: its points,
// its HA text, and its angles, distance and heights read once.
struct Observation {
    int obsNo = 0, setup = 0;
    bool use = true;
    std::string station, target, HA;
    bool hasVA = false, hasSD = false, hasInstHt = false, hasTargetHt = false;
    double zenith = 0, direction = 0, slope = 0; // VA and HA in radians, SD as a number
    float instHeight = 0, targetHeight = 0;      // single precision, as the heights are taken

    Observation(int obsNo, int setup, bool use, const ReadingTexts& t)
        : obsNo(obsNo), setup(setup), use(use), station(t.station), target(t.target), HA(t.HA),
          hasVA(!t.VA.empty()), hasSD(!t.SD.empty()), hasInstHt(!t.instHt.empty()),
          hasTargetHt(!t.targetHt.empty()), zenith(Qivutils::DMSToRad(t.VA)),
          direction(Qivutils::DMSToRad(t.HA)), slope(vb::Val(t.SD)),
          instHeight(static_cast<float>(vb::Val(t.instHt))),
          targetHeight(static_cast<float>(vb::Val(t.targetHt))) {}
};

constexpr std::string_view kNoInstrumentHeight = "0";

std::string_view RawView(const Grid& raw, int row, int col) {
    return col < 0 ? std::string_view() : raw.TextView(row, col);
}

// A table row made aside and then put into its table (Grid::InsertRow): as the cell
// writers would leave it, with room for width cells so that it allocates once.
class MadeRow {
public:
    MadeRow(const Grid& g, int width) {
        row_->cells.reserve(static_cast<std::size_t>(std::min(width, g.Cols())));
    }
    void Text(int col, std::string text) {
        if (text.empty()) return; // as an empty text leaves a row without the cell
        reach(col).text = std::move(text);
    }
    void Ticked(int col, bool ticked) { props(col).checked = ticked ? 1 : 2; } // as SetTicked
    void Level(int level) { row_->level = static_cast<std::int16_t>(level); }
    void Data(GridValue data) { row_->data = std::move(data); }
    std::unique_ptr<vn::grid::GridRow> Take() { return std::move(row_); }

private:
    vn::grid::GridCell& reach(int col) {
        if (row_->cells.size() <= static_cast<std::size_t>(col))
            row_->cells.resize(static_cast<std::size_t>(col) + 1);
        return row_->cells[static_cast<std::size_t>(col)];
    }
    CellProps& props(int col) { return reach(col).props.Mutable(); }
    std::unique_ptr<vn::grid::GridRow> row_ = std::make_unique<vn::grid::GridRow>();
};

// The control table row of a reading; returns its row (the Obs No).
int WriteControlRow(Grid& g, int rawRow, int setup, bool use, const ReadingTexts& t) {
    const int r = g.Rows();
    MadeRow row(g, CtlBearing + 1);
    row.Text(CtlSetup, std::to_string(setup));
    row.Text(CtlObsNo, std::to_string(r));
    row.Text(CtlFrom, std::string(t.station));
    row.Text(CtlTo, std::string(t.target));
    row.Text(CtlInstHt, std::string(t.instHt));
    row.Text(CtlTgtHt, std::string(t.targetHt));
    row.Text(CtlHA, std::string(t.HA));
    row.Text(CtlVA, std::string(t.VA));
    row.Text(CtlSD, std::string(t.SD));
    row.Text(CtlBearing, std::string(t.bearing));
    row.Ticked(CtlUse, use);
    row.Data(GridValue(rawRow));
    g.InsertRow(r, row.Take());
    if (!use) SetRowItalic(g, r, true);
    return r;
}

// The control table row of a levelling reading: point, type, staff reading and
// sixth column in From, To, Tgt Ht and SD.
void WriteLevelRow(Grid& g, int rawRow, bool use, std::string_view point, std::string_view type,
                   std::string_view reading, std::string_view sixth) {
    int r = InsertRow(g);
    g.SetTextMatrix(r, CtlSD, std::string(sixth));
    g.SetTextMatrix(r, CtlTgtHt, std::string(reading));
    g.SetTextMatrix(r, CtlTo, std::string(type));
    g.SetTextMatrix(r, CtlFrom, std::string(point));
    g.SetTextMatrix(r, CtlObsNo, std::to_string(r));
    g.SetTextMatrix(r, CtlSetup, "0");
    if (use) SetTicked(g, r, true);
    g.SetRowData(r, GridValue(rawRow));
}

// What the reading pass carries from row to row.
struct PassState {
    int setup = 0;
    std::string station;
    std::string_view instHt, targetHt;
    // The last targets met, each in the station table from then on: a set-up's few
    // targets are looked up there once, not at every reading.
    std::array<std::string, 8> knownTargets;
    std::size_t nextKnown = 0;

    bool Known(const std::string& target) const {
        return std::find(knownTargets.begin(), knownTargets.end(), target) != knownTargets.end();
    }
    void NoteKnown(const std::string& target) {
        knownTargets[nextKnown] = target;
        nextKnown = (nextKnown + 1) % knownTargets.size();
    }
};

// A control, check or backsight row: its station entry and control table row; gives
// the reading for the derived tables.
Observation ControlRow(Computation& c, const RawColumns& cols, int row, std::string_view kind, PassState& s) {
    const Grid& raw = c.Raw();
    std::string target = vb::Trim(RawView(raw, row, cols.name));
    ReadingTexts t{s.station,
                   target,
                   {},
                   {},
                   RawView(raw, row, cols.ha),
                   RawView(raw, row, cols.va),
                   RawView(raw, row, cols.sd),
                   RawView(raw, row, cols.bearing)};
    if (std::string_view height = RawView(raw, row, cols.height); !height.empty()) s.targetHt = height;
    // An empty instrument height counts as 0 for the rest of the set-up.
    if (s.instHt.empty()) s.instHt = kNoInstrumentHeight;
    t.instHt = s.instHt;
    t.targetHt = s.targetHt;
    // A zero slope distance in any spelling ("0", "0.0") counts as no distance, as "0.000" does.
    if (t.SD == kZeroDistance || (!t.SD.empty() && vb::Val(t.SD) == 0 && vb::ParseNumber(t.SD))) {
        t.SD = {};
        if (t.VA == kRightAngle) t.VA = {};
    }
    // A target without a position on this row adds nothing to a station already known.
    bool known = !target.empty() && s.Known(target);
    if (cols.HasPosition(raw, row) || (!known && StationRow(c, target) < 0)) AddStation(c, row);
    if (!known && !target.empty()) s.NoteKnown(target);
    bool use = kind != "CHECK";
    int obsNo = 0;
    Guarded("AddControlObs", 1693,
            [&] { obsNo = WriteControlRow(c.tables.gridCONTROL, row, s.setup, use, t); });
    return Observation(obsNo, s.setup, use, t);
}

// One pass over the raw rows: stations met (in raw order, as the station table lists
// them) and the control table; gives the readings for the derived tables.
std::vector<Observation> ControlTablePass(Computation& c) {
    const Grid& raw = c.Raw();
    RawColumns cols(raw);
    PassState s;
    std::vector<Observation> observations;
    observations.reserve(raw.Rows()); // at most one a raw row: never moved while growing
    for (int row = 1; row < raw.Rows(); ++row) {
        vn::KeepWindowAlive();
        if (IsRowItalic(raw, row)) continue;
        std::string_view kind = raw.TextView(row, 0);
        if (kind == "SETUP") {
            s.station = vb::Trim(RawView(raw, row, cols.name));
            s.instHt = RawView(raw, row, cols.height);
            ++s.setup;
            AddStation(c, row);
        } else if (kind == "STNINFO") {
            AddStation(c, row);
        } else if (kind == "CONTROL" || kind == "BS CONTROL" || kind == "CHECK") {
            observations.push_back(ControlRow(c, cols, row, kind, s));
        } else if (kind == "LEVEL") {
            AddLevelObs(c, row, true, vb::Trim(CellAt(raw, row, 1)), vb::Trim(CellAt(raw, row, 3)),
                        CellAt(raw, row, 2), CellAt(raw, row, 6));
        }
    }
    return observations;
}

// The line row of a pair of points in VSHDist or VSVDist, made when missing.
int LineRow(Grid& g, RowKeyIndex& index, const std::string& station, const std::string& target) {
    int line = index.Find(target + "-" + station);
    if (line < 0) line = index.Find(station + "-" + target);
    if (line >= 0) return line;
    line = InsertRow(g);
    g.ReserveRowCells(line, LnOC + 1); // room for the O-C the means add
    g.SetTextMatrix(line, LnValue, "0");
    g.SetTextMatrix(line, LnRange, "0");
    g.SetTextMatrix(line, LnTo, target);
    g.SetTextMatrix(line, LnFrom, station);
    MakeNode(g, line, 1);
    std::string key = station + "-" + target;
    g.SetRowData(line, GridValue(key));
    SetTicked(g, line, true);
    index.Note(line, key);
    return line;
}

// One observation row of a line in VSHDist or VSVDist.
struct LineEntry {
    int obsNo;
    double value;
    bool use, noDistance;
};

// The observation rows of one line, written under it in the order given.
void AddLineObservations(Grid& g, RowKeyIndex& index, const std::string& station, const std::string& target,
                         const std::vector<LineEntry>& entries) {
    if (entries.empty()) return;
    int line = LineRow(g, index, station, target);
    int row = g.Outline().NodeSubtreeEnd(line);
    for (const LineEntry& e : entries) {
        MadeRow made(g, LnOC + 1); // room for the range and O-C the means add
        made.Level(2);
        made.Text(LnObsNo, std::to_string(e.obsNo));
        made.Text(LnFrom, station);
        made.Text(LnTo, target);
        made.Text(LnValue, vb::NumberText(e.value));
        made.Data(GridValue(e.obsNo));
        if (e.use) made.Ticked(LnUse, true);
        g.InsertRow(row, made.Take());
        if (!e.use) SetRowItalic(g, row, true);
        if (e.noDistance) SetRowBackColour(g, row, kNoDistanceColour);
        ++row;
    }
    if (const CellProps* props = g.CellPropsAt(line, LnValue); !props || !props->bold)
        SetBold(g, line, LnValue, true);
    index.Touch();
}

int HASetupRow(Computation& c, int setup, const std::string& station) {
    Grid& g = c.tables.VSHA;
    std::string number = std::to_string(setup);
    int row = c.haSetupIndex.Find(number);
    if (row >= 0) return row;
    row = InsertRow(g);
    g.SetTextMatrix(row, HAFrom, station);
    g.SetTextMatrix(row, HASetup, number);
    MakeNode(g, row, 1);
    SetTicked(g, row, true);
    c.haSetupIndex.Note(row, number);
    c.haIndex.Touch();
    return row;
}

int HATargetRow(Computation& c, int setupRow, int setup, const std::string& station,
                const std::string& target, double direction) {
    Grid& g = c.tables.VSHA;
    std::string key = std::to_string(setup) + ":" + station + "-" + target;
    int row = c.haIndex.Find(key);
    if (row >= 0) return row;
    row = InsertRow(g, g.Outline().NodeSubtreeEnd(setupRow));
    g.ReserveRowCells(row, HAOC + 1); // room for the O-C the means add
    g.SetTextMatrix(row, HAValue, Qivutils::RadToDMS(direction));
    g.SetTextMatrix(row, HARange, "0");
    g.SetTextMatrix(row, HATo, target);
    g.SetTextMatrix(row, HAFrom, station);
    g.SetTextMatrix(row, HASetup, std::to_string(setup));
    g.SetCell(CellSetting::Data, row, HAValue, row, HAValue, GridValue(direction));
    SetBold(g, row, HAValue, true);
    SetTicked(g, row, true);
    g.SetRowData(row, GridValue(key));
    MakeNode(g, row, 2);
    c.haIndex.Note(row, key);
    c.haSetupIndex.Touch();
    return row;
}

// Whether a reading gives angle, distance and height entries at all.
bool HasLine(const Observation& o) {
    return !o.station.empty() && !o.target.empty();
}

using Readings = std::vector<const Observation*>;

bool GivesHA(const Observation& o) {
    return !o.HA.empty();
}
bool GivesHDist(const Observation& o) {
    return o.hasSD && o.hasVA;
}
bool GivesVDist(const Observation& o) {
    return o.hasVA && o.hasInstHt && o.hasTargetHt && o.zenith != 0;
}

// The angle rows of one set-up's readings of one target (in raw order), under the
// target row that the first of them makes when it is missing.
void HAEntries(Computation& c, const Readings& readings) {
    const Observation& f = *readings.front();
    double direction = f.zenith > Qivutils::kPi ? Normalised(f.direction + Qivutils::kPi) : f.direction;
    Grid& g = c.tables.VSHA;
    int setupRow = HASetupRow(c, f.setup, f.station);
    int targetRow = HATargetRow(c, setupRow, f.setup, f.station, f.target, direction);
    int row = g.Outline().NodeSubtreeEnd(targetRow);
    for (const Observation* o : readings) {
        MadeRow made(g, HAOffset + 1); // room for the range, O-C and offset the means add
        made.Level(3);
        made.Ticked(HAUse, o->use);
        made.Text(HAObsNo, std::to_string(o->obsNo));
        made.Text(HASetup, std::to_string(o->setup));
        made.Text(HAFrom, o->station);
        made.Text(HATo, o->target + (o->zenith > Qivutils::kPi ? "(1:F2)" : "(1:F1)"));
        made.Text(HAValue, o->HA);
        made.Data(GridValue(o->obsNo));
        g.InsertRow(row, made.Take());
        if (!o->use) SetRowItalic(g, row, true);
        ++row;
    }
    c.haIndex.Touch();
    c.haSetupIndex.Touch();
}

void HDistEntries(Computation& c, const Readings& readings, double scaleFactor) {
    std::vector<LineEntry> entries;
    for (const Observation* o : readings)
        entries.push_back({o->obsNo, HorizDist(o->slope * scaleFactor, o->zenith), o->use, false});
    const Observation& f = *readings.front();
    AddLineObservations(c.tables.VSHDist, c.hdistIndex, f.station, f.target, entries);
}

// Without a distance the height difference is entered for an SD of 0.1 and marked
// (the dummy heights replace it).
constexpr double kNoDistanceSlope = 0.1;
void VDistEntries(Computation& c, const Readings& readings) {
    std::vector<LineEntry> entries;
    for (const Observation* o : readings) {
        double slope = o->hasSD ? o->slope : kNoDistanceSlope;
        double difference = VerticalDifference(slope, o->zenith, o->instHeight, o->targetHeight);
        entries.push_back({o->obsNo, difference, o->use, !o->hasSD});
    }
    const Observation& f = *readings.front();
    AddLineObservations(c.tables.VSVDist, c.vdistIndex, f.station, f.target, entries);
}

// The readings that give a table entry, grouped by set-up and target: set-ups in
// turn, a set-up's targets in the order their first entry is met, each with its
// readings in raw order. A table filled group by group ends as when filled reading
// by reading (each reading goes to the end of its target's or line's rows, and a
// new target or line row is made by a group's first reading), with one look-up of
// the target or line row a group.
std::vector<Readings> GroupBySetupTarget(const std::vector<Observation>& observations,
                                         bool (*givesEntry)(const Observation&)) {
    std::vector<Readings> groups;
    std::unordered_map<std::string_view, std::size_t> groupOfTarget;
    int setup = -1;
    for (const Observation& o : observations) {
        if (!HasLine(o) || !givesEntry(o)) continue;
        if (o.setup != setup) groupOfTarget.clear(), setup = o.setup;
        auto [it, added] = groupOfTarget.try_emplace(o.target, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(&o);
    }
    return groups;
}

// Fills each derived table in turn from the readings: a table's rows are then made
// together, which keeps each table close in memory for the means that follow.
void FillDerivedTables(Computation& c, const std::vector<Observation>& observations) {
    for (const Readings& r : GroupBySetupTarget(observations, GivesHA)) {
        vn::KeepWindowAlive();
        Guarded("AddHA", 1699, [&] { HAEntries(c, r); });
    }
    double scaleFactor = c.Settings().LSF;
    for (const Readings& r : GroupBySetupTarget(observations, GivesHDist)) {
        vn::KeepWindowAlive();
        Guarded("AddHDist", 1695, [&] { HDistEntries(c, r, scaleFactor); });
    }
    for (const Readings& r : GroupBySetupTarget(observations, GivesVDist)) {
        vn::KeepWindowAlive();
        Guarded("AddVDist", 1696, [&] { VDistEntries(c, r); });
    }
}

} // namespace

void GetRawData(Computation& c) {
    Guarded("GetRawData", 1682, [&] {
        ExtractControlObservations(c);
        ComputeDummyHeights(c);
        ComputeHeights(c);
        ComputeMeans(c);
        for (Grid* g : {&c.tables.VSHDist, &c.tables.VSVDist, &c.tables.VSHA}) g->Selection().SetRow(0);
        c.run.bRawDataChanged = false;
    });
}

void ExtractControlObservations(Computation& c) {
    Guarded("ExtractControlObservations", 1692, [&] {
        Grid& control = c.tables.gridCONTROL;
        control.SetRows(1);
        // A second extraction in one run (the window after a return from the
        // accept step) builds the observation tables afresh, not onto the last.
        for (Grid* g : {&c.tables.VSHA, &c.tables.VSHDist, &c.tables.VSVDist, &c.tables.VSLevel})
            g->SetRows(1);
        for (RowKeyIndex* index : {&c.haIndex, &c.haSetupIndex, &c.hdistIndex, &c.vdistIndex})
            index->Invalidate();
        control.SetSetting(vn::grid::GridSetting::Redraw, 0);
        ScalePass(c);
        FillDerivedTables(c, ControlTablePass(c));
        FitColumnsToText(control);
        control.SetSetting(vn::grid::GridSetting::Redraw, 1);
        TidyLevelGrid(c);
    });
}

void AddControlObs(Computation& c, int rawRow, int setup, bool use, std::string& station, std::string& instHt,
                   std::string& target, std::string& targetHt, std::string& HA, std::string& VA,
                   std::string& SD, std::string& bearing) {
    Guarded("AddControlObs", 1693, [&] {
        if (instHt.empty()) instHt = "0";
        int r = WriteControlRow(c.tables.gridCONTROL, rawRow, setup, use,
                                {station, target, instHt, targetHt, HA, VA, SD, bearing});
        if (station.empty() || target.empty()) return;
        AddHA(c, r, setup, station, target, HA, VA, use);
        AddHDist(c, r, setup, station, target, SD, VA, c.Settings().LSF, use);
        AddVDist(c, r, setup, station, target, SD, VA, instHt, targetHt, use);
    });
}

void AddHA(Computation& c, int obsNo, int setup, const std::string& station, const std::string& target,
           const std::string& HA, const std::string& VA, bool use) {
    Guarded("AddHA", 1699, [&] {
        Observation o(obsNo, setup, use, {station, target, {}, {}, HA, VA, {}, {}});
        if (GivesHA(o)) HAEntries(c, {&o});
    });
}

void AddHDist(Computation& c, int obsNo, int setup, const std::string& station, const std::string& target,
              const std::string& SD, const std::string& VA, double scaleFactor, bool use) {
    Guarded("AddHDist", 1695, [&] {
        Observation o(obsNo, setup, use, {station, target, {}, {}, {}, VA, SD, {}});
        if (GivesHDist(o)) HDistEntries(c, {&o}, scaleFactor);
    });
}

void AddVDist(Computation& c, int obsNo, int setup, const std::string& station, const std::string& target,
              std::string& SD, const std::string& VA, const std::string& instHt, const std::string& targetHt,
              bool use) {
    Guarded("AddVDist", 1696, [&] {
        Observation o(obsNo, setup, use, {station, target, instHt, targetHt, {}, VA, SD, {}});
        if (!GivesVDist(o)) return;
        VDistEntries(c, {&o});
        if (SD.empty()) SD = "0.1";
    });
}

void AddLevelObs(Computation& c, int rawRow, bool use, const std::string& point, const std::string& reading,
                 const std::string& type, const std::string& sixth) {
    Guarded("AddLevelObs", 1738, [&] {
        WriteLevelRow(c.tables.gridCONTROL, rawRow, use, point, type, reading, sixth);
        if (vb::UCase(type) == "LEVELIS") UpdateStation(c, point, kNoValue, kNoValue, kNoValue, "");
    });
}

void TidyLevelGrid(Computation& c) {
    Guarded("TidyLevelGrid", 1739, [&] {
        const Grid& control = c.tables.gridCONTROL;
        Grid& book = c.tables.VSLevel;
        for (int r = 1; r < control.Rows(); ++r) {
            vn::KeepWindowAlive();
            if (control.TextView(r, CtlSetup) != "0") continue;
            std::string type = vb::UCase(control.TextView(r, CtlTo));
            std::string point = control.TextMatrix(r, CtlFrom), reading = control.TextMatrix(r, CtlTgtHt);
            int row;
            if (type == "LEVELBS") {
                row = book.Rows() - 1;
                if (row < 1 || book.TextView(row, LvPoint) != point) row = InsertRow(book);
                book.SetTextMatrix(row, LvPoint, point);
                book.SetTextMatrix(row, LvBack, reading);
            } else if (type == "LEVELFS" || type == "LEVELIS") {
                row = InsertRow(book);
                book.SetTextMatrix(row, LvPoint, point);
                book.SetTextMatrix(row, type == "LEVELFS" ? LvFore : LvInter, reading);
            } else {
                continue;
            }
            std::string numbers = book.TextMatrix(row, LvObsNo);
            book.SetTextMatrix(row, LvObsNo,
                               numbers.empty() ? std::to_string(r) : numbers + "," + std::to_string(r));
            book.SetRowData(row, GridValue(book.RowData(row).Text() + "'" + std::to_string(r) + "'"));
        }
    });
}

std::string GetPointGridXYZ(const Grid& raw, int rawRow) {
    int colN = raw.Columns().Index("37"), colE = raw.Columns().Index("38"), colZ = raw.Columns().Index("39");
    int colXYZ = raw.Columns().Index("373839");
    std::string n = colN < 0 ? "" : raw.TextMatrix(rawRow, colN);
    std::string e = colE < 0 ? "" : raw.TextMatrix(rawRow, colE);
    std::string z = colZ < 0 ? "" : raw.TextMatrix(rawRow, colZ);
    std::string data = colXYZ < 0 ? "" : raw.Cell(CellSetting::Data, rawRow, colXYZ).Text();
    auto fields = SplitAt(data, ',');
    auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    std::string result;
    if (!e.empty() && !n.empty())
        result = e + "," + n;
    else if (!data.empty())
        result = field(0) + "," + field(1);
    else
        return {};
    if (!z.empty())
        result += "," + z;
    else if (!data.empty())
        result += "," + field(2);
    return result;
}

} // namespace vn::compute::modVarnelComps
