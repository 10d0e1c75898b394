#include "Accept.h"
#include "ReducedValues.h"
#include "StationDetermination.h"

#include "SlopeReduction.h"
#include "StationTable.h"
#include "TableCells.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgressSteps.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vn::compute::modVarnelComps {

using vn::grid::CellSetting;
using vn::grid::Grid;
using vn::grid::GridValue;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kWarningTitle = "Computations Warning";

// The settings table's text of a tolerance; the settings record's value when the
// table does not hold it.
std::string SettingsText(const Computation& c, const char* key, double fallback) {
    const Grid& g = c.tables.VSSettings;
    for (int row = g.FixedRows(); row < g.Rows(); ++row)
        if (g.RowData(row).Text() == key) return g.TextMatrix(row, 2);
    return Num(fallback);
}

void SetRawRowColour(Grid& raw, int row, std::int32_t colour) {
    if (raw.Cols() > 1)
        raw.SetCell(CellSetting::ForeColor, row, 1, row, raw.Cols() - 1, GridValue(int{colour}));
}

// Only the cells that carry a colour other than black are written: a cell
// without one already shows black, and giving each cell of a large raw grid
// its own black widened every row to every column (a gigabyte at 900,000 shots).
void BlackenRaw(Grid& raw) {
    if (raw.Cols() <= 1) return;
    constexpr int kRowsPerTurn = 4096; // a large raw grid is blackened a block of rows at a time
    std::vector<int> coloured;
    for (int row = raw.FixedRows(); row < raw.Rows(); ++row) {
        if ((row - raw.FixedRows()) % kRowsPerTurn == 0) vn::KeepWindowAlive();
        coloured.clear();
        const auto& cells = raw.RowAt(row).cells;
        for (std::size_t col = 1; col < cells.size(); ++col)
            if (const auto& props = cells[col].props; props && props->foreColor.value_or(0) != 0)
                coloured.push_back(static_cast<int>(col));
        for (int col : coloured) raw.SetCell(CellSetting::ForeColor, row, col, row, col, GridValue(int{0}));
    }
}

// One table's tolerance results.
struct TableResult {
    double maxOC = 0, maxDev = 0;
    std::string maxOCObs = "0", maxDevObs = "0";
    std::string ocList, devList;
    bool Failed() const { return !ocList.empty() || !devList.empty(); }
};

void AddToList(std::string& list, const std::string& obs) {
    list += (list.empty() ? "" : ",") + obs;
}

TableResult Collect(Computation& c, const Grid& g, int level, bool needOC,
                    const std::unordered_map<std::string, int>& controlRows) {
    constexpr int kObsNo = 2, kDev = 7, kOC = 8;
    TableResult result;
    auto markControl = [&](const std::string& obs) {
        auto at = controlRows.find(obs);
        if (at == controlRows.end()) return;
        Grid& control = c.tables.gridCONTROL;
        control.SetCell(CellSetting::ForeColor, at->second, 0, at->second, control.Cols() - 1,
                        GridValue(int{kRed}));
    };
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        vn::KeepWindowAlive();
        if (g.Outline().Level(r) != level || g.Outline().IsSubTotal(r) || !IsTicked(g, r)) continue;
        if (needOC && g.TextView(r, kOC).empty()) continue;
        std::string obs = g.TextMatrix(r, kObsNo);
        double oc = std::abs(CellNumber(g, r, kOC)), dev = std::abs(CellNumber(g, r, kDev));
        if (oc > result.maxOC) result.maxOC = oc, result.maxOCObs = obs;
        if (dev > result.maxDev) result.maxDev = dev, result.maxDevObs = obs;
        if (ForeColour(g, r, kOC) == kRed) AddToList(result.ocList, obs), markControl(obs);
        if (ForeColour(g, r, kDev) == kRed) AddToList(result.devList, obs), markControl(obs);
    }
    return result;
}

std::string ToleranceLines(const TableResult& t, const std::string& ocTolerance,
                           const std::string& devTolerance, const char* unitClose) {
    std::string out;
    auto line = [&](const char* what, const std::string& tolerance, const std::string& list) {
        if (list.empty())
            out += std::string("No Observations failed the ") + what + " Tolerance Setting (" + tolerance +
                   unitClose + kCrLf;
        else
            out += std::string("The following Observations failed the ") + what + " Tolerance Setting (" +
                   tolerance + unitClose + kCrLf + list + kCrLf;
    };
    line("O-C", ocTolerance, t.ocList);
    line("Dev", devTolerance, t.devList);
    return out;
}

void ShowDialog(Computation& c, const std::string& text, bool resetVisible, bool resetEnabled) {
    // In a test run the dialog is taken as accepted with the boxes as they stand.
    if (App().bTestSuite) {
        c.run.bAccepted = true;
        return;
    }
    if (c.tolFailuresDialog)
        c.tolFailuresDialog(c, text, resetVisible, resetEnabled);
    else
        AskTolFailuresHeadless(c, text, resetVisible, resetEnabled);
}

std::string SignedAngleText(double radians) {
    return (radians < 0 ? "-" : "") + Qivutils::RadToDMS(std::abs(radians));
}

std::string RawText(const Grid& raw, int row, const char* key) {
    int col = raw.Columns().Index(key);
    return col < 0 ? "" : raw.TextMatrix(row, col);
}

void SetRaw(Grid& raw, int row, const char* key, const std::string& text) {
    int col = raw.Columns().Index(key);
    if (col >= 0) raw.SetTextMatrix(row, col, text);
}

// A column made for the accepted values, captioned by its key as every label
// column of the raw grid is ("21" for the bearings).
int EnsureColumn(Grid& raw, const char* key) {
    int col = raw.Columns().Index(key);
    if (col >= 0) return col;
    col = raw.Cols();
    raw.SetCols(col + 1);
    raw.Columns().SetKey(col, key);
    if (raw.FixedRows() > 0) raw.SetTextMatrix(0, col, key);
    return col;
}

// The points a failed observation affects: the shots after its raw row up to the next set-up.
std::string PointsAffected(const Grid& raw, int rawRow) {
    int n = rawRow + 1;
    if (n >= raw.Rows()) return std::string("No Detail Pts affected") + kCrLf;
    if (raw.TextView(n, 0) != "SHOT") return "";
    int last = n;
    for (int r = n + 1; r < raw.Rows() && raw.TextView(r, 0) != "SETUP"; ++r)
        if (raw.TextView(r, 0) == "SHOT") last = r;
    return "Points Affected : " + RawText(raw, n, "5") + " to " + RawText(raw, last, "5") + kCrLf;
}

// A station left without coordinates by the accept.
bool LeftOut(const std::set<std::string>& undetermined, const std::string& station) {
    return undetermined.count(station) > 0;
}

// Checks every control observation; false when the user went back at a failure.
// An observation of a station left without coordinates has nothing to check against.
bool CheckObservations(Computation& c, const std::set<std::string>& undetermined) {
    Grid& g = c.tables.gridCONTROL;
    const vn::CompSettings& s = c.Settings();
    double lastSetup = -99;
    std::unordered_map<double, double> circleOf;
    for (int r = 1; r < g.Rows(); ++r) {
        vn::KeepWindowAlive();
        std::string from = g.TextMatrix(r, CtlFrom), to = g.TextMatrix(r, CtlTo);
        if (from.empty() || to.empty() || LeftOut(undetermined, from) || LeftOut(undetermined, to)) continue;
        std::string HA = g.TextMatrix(r, CtlHA), VA = g.TextMatrix(r, CtlVA), SD = g.TextMatrix(r, CtlSD);
        std::string cc = g.TextMatrix(r, CtlCircleCorrection);
        std::string detail = "Setup No. " + g.TextMatrix(r, CtlSetup) + ".  Observation No. " +
                             g.TextMatrix(r, CtlObsNo) + kCrLf + kCrLf;
        bool failed = false, angleChecked = false, angleFailed = false;
        double a = 0, b = 0;
        StnInfo f = GetStnInfo(c, from), t = GetStnInfo(c, to);
        if (!HA.empty() && !cc.empty()) {
            angleChecked = true;
            a = Qivutils::DMSToRad(HA);
            if (!VA.empty() && Qivutils::DMSToRad(VA) > Qivutils::kPi) a += Qivutils::kPi;
            double setup = CellNumber(g, r, CtlSetup);
            if (setup > lastSetup) {
                circleOf[setup] = Qivutils::DMSToRad(cc);
                lastSetup = setup;
            }
            double circle = circleOf.count(setup) ? circleOf[setup] : Qivutils::DMSToRad(cc);
            b = BearingTweenStns(c, from, to);
            double d = SignedAngle(a + circle - b);
            angleFailed = Exceeds(d, s.OCHA);
            detail += "HA Difference " + SignedAngleText(d) + (angleFailed ? " FAILED" : "") + kCrLf;
        }
        if (!SD.empty() && !VA.empty()) {
            double h = HorizDist(vb::Val(SD), Qivutils::DMSToRad(VA)) * s.LSF;
            double p = Qivutils::Dist2D(f.E, f.N, t.E, t.N);
            bool bad = Exceeds(h - p, s.OCHDist / 1000);
            detail += "HDist Difference " + vb::FormatFixed((h - p) * 1000, 0) + " mm" +
                      (bad ? " FAILED" : "") + kCrLf;
            failed |= bad;
        }
        // A station without a height gives no height check (it is not level 0).
        std::string instHt = g.TextMatrix(r, CtlInstHt), tgtHt = g.TextMatrix(r, CtlTgtHt);
        if (!SD.empty() && !VA.empty() && !instHt.empty() && !tgtHt.empty() && f.Z != kNoValue &&
            t.Z != kNoValue) {
            double e = VertDist(vb::Val(SD), Qivutils::DMSToRad(VA), instHt, tgtHt) - (t.Z - f.Z);
            bool bad = Exceeds(e, s.OCVDist / 1000);
            detail +=
                "VDist Difference " + vb::FormatFixed(e * 1000, 0) + " mm" + (bad ? " FAILED" : "") + kCrLf;
            failed |= bad;
        }
        failed |= angleFailed;
        if (!failed) continue;
        std::string text = std::string("RO Check Failure") + kCrLf + "From " + from + " to " + to + kCrLf +
                           kCrLf + detail + kCrLf +
                           PointsAffected(c.Raw(), static_cast<int>(g.RowData(r).AsInteger()));
        if (!c.run.bAcceptAll) {
            ShowDialog(c, text, true, angleFailed);
            if (!c.run.bAccepted) return false;
        }
        if (c.run.bResetCircle && angleChecked)
            g.SetTextMatrix(r, CtlCircleCorrection, Qivutils::RadToDMS(Normalised(b - a)));
    }
    return true;
}

// The set-up row above each raw row: its outline parent, else the nearest "SETUP"
// row above; -1 when neither. Found in one pass down the grid: an outline parent
// looked up row by row walks up to the top of a grid without node rows.
std::vector<int> SetupRows(const Grid& raw) {
    std::vector<int> setupOf = raw.Outline().ParentRows();
    int lastSetup = -1;
    for (int r = raw.FixedRows(); r < raw.Rows(); ++r) {
        int& setup = setupOf[static_cast<std::size_t>(r)];
        if (setup < 0) setup = lastSetup;
        if (raw.TextView(r, 0) == "SETUP") lastSetup = r;
    }
    return setupOf;
}

// Every accepted observation is written back with its Use choice; a set-up on
// a station left without coordinates keeps the circle correction it had: the
// one here comes from made-up coordinates.
void WriteObservations(Computation& c, const std::set<std::string>& undetermined) {
    Grid& raw = c.Raw();
    const Grid& g = c.tables.gridCONTROL;
    int haPlus = EnsureColumn(raw, "HA+");
    const std::vector<int> setupOf = SetupRows(raw); // the writes below change no row's kind to "SETUP"
    for (int i = 1; i < g.Rows(); ++i) {
        vn::KeepWindowAlive();
        int r = static_cast<int>(g.RowData(i).AsInteger());
        if (r < raw.FixedRows() || r >= raw.Rows()) continue;
        const bool oriented = !LeftOut(undetermined, g.TextMatrix(i, CtlFrom));
        std::string kind = raw.TextMatrix(r, 0);
        if (kind == "CONTROL" || kind == "CHECK") {
            if (int setup = setupOf[static_cast<std::size_t>(r)]; setup >= 0) {
                SetRaw(raw, setup, "5", g.TextMatrix(i, CtlFrom));
                SetRaw(raw, setup, "6", g.TextMatrix(i, CtlInstHt));
                raw.SetTextMatrix(setup, haPlus, Num(c.Settings().LSF));
            }
            SetRaw(raw, r, "5", g.TextMatrix(i, CtlTo));
            SetRaw(raw, r, "7", g.TextMatrix(i, CtlHA));
            SetRaw(raw, r, "8", g.TextMatrix(i, CtlVA));
            SetRaw(raw, r, "9", g.TextMatrix(i, CtlSD));
            SetRaw(raw, r, "6", g.TextMatrix(i, CtlTgtHt));
            std::string bearing = g.TextMatrix(i, CtlBearing);
            if (!bearing.empty() || raw.Columns().Index("21") >= 0)
                raw.SetTextMatrix(r, EnsureColumn(raw, "21"), bearing);
            if (oriented) {
                std::string cc = g.TextMatrix(i, CtlCircleCorrection);
                raw.SetTextMatrix(r, haPlus, cc);
                raw.SetCell(CellSetting::Data, r, haPlus, r, haPlus, GridValue(Qivutils::DMSToRad(cc)));
            }
            int use = static_cast<int>(g.Cell(CellSetting::Checked, i, CtlUse).AsInteger());
            if (use == kTicked && kind == "CHECK") raw.SetTextMatrix(r, 0, "CONTROL");
            if (use == kUnticked && kind != "CHECK") raw.SetTextMatrix(r, 0, "CHECK");
        }
        if (ForeColour(g, i, 0) == kRed) SetRawRowColour(raw, r, kRed);
    }
}

// Whether a coordinate cell's data is an accepted-station record (easting,
// northing, elevation, ellipse major, minor and bearing, status), as this step
// writes it, and not another mark (a shot placed by hand).
bool IsAcceptedRecord(const std::string& data) {
    constexpr std::ptrdiff_t kSeparators = 6;
    return std::count(data.begin(), data.end(), ',') == kSeparators;
}

// The rows of a station left without coordinates lose what an earlier accept
// wrote into them, so that neither the station nor the shots of a set-up on it
// keep a place the observations no longer give.
void ClearAcceptedCoordinates(Grid& raw, int xyz, const std::vector<int>& rows) {
    for (int r : rows) {
        if (!IsAcceptedRecord(raw.Cell(CellSetting::Data, r, xyz).Text())) continue;
        raw.SetTextMatrix(r, xyz, "");
        raw.SetCell(CellSetting::Data, r, xyz, r, xyz, GridValue());
    }
}

// The raw rows of each name asked for, in one pass: a map of every row's
// name (a million shots' names, each with a list) cost seconds for the few
// thousand stations asked after.
void GatherRowsOf(const Grid& raw, int nameCol, std::unordered_map<std::string, std::vector<int>>& rowsOf) {
    std::string name;
    for (int r = raw.FixedRows(); r < raw.Rows(); ++r) {
        vn::KeepWindowAlive();
        name.assign(raw.TextView(r, nameCol));
        if (auto at = rowsOf.find(name); at != rowsOf.end()) at->second.push_back(r);
    }
}

void WriteCoordinates(Computation& c, const std::set<std::string>& undetermined) {
    Grid& raw = c.Raw();
    int nameCol = raw.Columns().Index("5");
    if (nameCol < 0) return;
    int xyz = EnsureColumn(raw, "373839");
    const Grid& s = c.tables.STNGrid;
    std::unordered_map<std::string, std::vector<int>> rowsOf; // the stations' raw rows
    for (int st = 1; st < s.Rows(); ++st) rowsOf.try_emplace(s.TextMatrix(st, StnName));
    GatherRowsOf(raw, nameCol, rowsOf);
    for (int st = 1; st < s.Rows(); ++st) {
        vn::KeepWindowAlive();
        auto at = rowsOf.find(s.TextMatrix(st, StnName));
        if (at == rowsOf.end() || LeftOut(undetermined, at->first)) continue;
        auto fixed3 = [&](int col) { return vb::FormatFixed(CellNumber(s, st, col), 3); };
        // A station without a height keeps none (-999), so its shots get none
        // either: it is not written as level 0.
        const std::optional<double> z = vb::ParseNumber(s.TextView(st, StnZ));
        std::string text = fixed3(StnE) + "," + fixed3(StnN) + "," + vb::FormatFixed(z ? *z : kNoValue, 3);
        std::string data = s.TextMatrix(st, StnE) + "," + s.TextMatrix(st, StnN) + "," +
                           s.TextMatrix(st, StnZ) + "," + s.TextMatrix(st, StnEllMaj) + "," +
                           s.TextMatrix(st, StnEllMin) + "," + s.TextMatrix(st, StnEllBrg) + "," +
                           s.TextMatrix(st, StnStatus);
        for (int r : at->second) {
            raw.SetTextMatrix(r, xyz, text);
            raw.SetCell(CellSetting::Data, r, xyz, r, xyz, GridValue(data));
        }
    }
    std::unordered_map<std::string, std::vector<int>> leftWithout;
    for (const std::string& name : StationsLeftWithoutCoordinates(c))
        if (auto at = rowsOf.find(name); at != rowsOf.end())
            ClearAcceptedCoordinates(raw, xyz, at->second);
        else
            leftWithout.try_emplace(name);
    if (leftWithout.empty()) return;
    GatherRowsOf(raw, nameCol, leftWithout);
    for (const auto& [name, rows] : leftWithout) ClearAcceptedCoordinates(raw, xyz, rows);
}

} // namespace

std::string ToleranceSummary(Computation& c) {
    std::unordered_map<std::string, int> controlRows;
    const Grid& control = c.tables.gridCONTROL;
    for (int r = 1; r < control.Rows(); ++r) {
        vn::KeepWindowAlive();
        controlRows.emplace(control.TextMatrix(r, CtlObsNo), r);
    }
    const vn::CompSettings& s = c.Settings();
    auto maxima = [](const TableResult& t, const char* unit) {
        return "Maximum O-C is " + vb::FormatFixed(t.maxOC, 1) + unit + " (Obs " + t.maxOCObs + ")" + kCrLf +
               "Maximum Dev is " + vb::FormatFixed(t.maxDev, 1) + unit + " (Obs " + t.maxDevObs + ")" + kCrLf;
    };
    TableResult hd = Collect(c, c.tables.VSHDist, 2, true, controlRows);
    std::string text = std::string("HORIZONTAL DISTANCES") + kCrLf +
                       ToleranceLines(hd, Num(s.OCHDist), Num(s.RedHDist), "mm) :-") + maxima(hd, "mm");
    // The height and angle blocks are shown only when something in them
    // failed, and then whole under their own heading: a block's lines never
    // stand under the heading of the block before.
    TableResult vd = Collect(c, c.tables.VSVDist, 2, true, controlRows);
    if (vd.Failed())
        text += std::string(kCrLf) + kCrLf + "HEIGHT DIFFERENCES" + kCrLf +
                ToleranceLines(vd, SettingsText(c, "O-CVDist", s.OCVDist),
                               SettingsText(c, "RedVDist", s.RedVDist), "mm) :-") +
                maxima(vd, "mm");
    TableResult ha = Collect(c, c.tables.VSHA, 3, false, controlRows);
    if (ha.Failed())
        text += std::string(kCrLf) + kCrLf + "HORIZONTAL ANGLES" + kCrLf +
                ToleranceLines(ha, SettingsText(c, "O-CHA", Qivutils::RadToSec(s.OCHA, 0)),
                               SettingsText(c, "RedHA", Qivutils::RadToSec(s.RedHA, 0)), ") :-") +
                "Maximum O-C is " + Num(ha.maxOC) + "secs (Obs " + ha.maxOCObs + ")" + kCrLf +
                "Maximum Dev is " + Num(ha.maxDev) + "secs (Obs " + ha.maxDevObs + ")" + kCrLf;
    return text;
}

namespace {

// A message box does not break a list of observation numbers ("1,2,3,..."),
// which would run off the screen: long lines are broken after a comma.
std::string ListsWrapped(const std::string& text) {
    constexpr std::size_t kWidest = 90;
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        column = text[i] == '\n' ? 0 : column + 1;
        if (text[i] == ',' && column >= kWidest) {
            out += kCrLf;
            column = 0;
        }
    }
    return out;
}

} // namespace

void AskTolFailuresHeadless(Computation& c, const std::string& text, bool, bool resetEnabled) {
    int answer = VN5::ShowMessage(ListsWrapped(text) + kCrLf +
                                      "Yes: Accept    No: Accept All    Cancel: Return to Computations",
                                  vb::YesNoCancel + vb::Exclamation, kWarningTitle);
    if (answer == vb::Cancel) {
        c.run.bAccepted = false;
        c.run.bInteract = true;
        c.run.bDone = false;
        return;
    }
    c.run.bAccepted = true;
    c.run.bAcceptAll = answer == vb::No;
    if (resetEnabled)
        c.run.bResetCircle = VN5::ShowMessage("Reset Circle?", vb::YesNo + vb::Question + vb::DefaultButton2,
                                              kWarningTitle) == vb::Yes;
}

namespace {

// A survey with no station held stands on the assumed start: the feedback
// names the stations placed so, as the report does.
void TellAssumedStart(Computation& c, const std::vector<std::string>& assumed) {
    constexpr std::size_t kNamed = 10;
    std::string names;
    for (std::size_t i = 0; i < assumed.size() && i < kNamed; ++i) names += (i ? ", " : "") + assumed[i];
    if (assumed.size() > kNamed) names += ", ...";
    c.feedback.push_back("No station was held: the survey stands on assumed coordinates (" +
                         std::to_string(assumed.size()) +
                         (assumed.size() == 1 ? " station: " : " stations: ") + names +
                         "). Import the control (\"importstn\") and run \"comps\" again to place it on the "
                         "control");
}

// Beside held stations, a set-up whose circle only a bearing the computations
// assumed could orient (a back-sight without coordinates): its shots stand on
// that bearing, and the feedback names it (the report marks it "(Assumed)").
void TellAssumedBearings(Computation& c) {
    const vn::grid::Grid& control = c.tables.gridCONTROL;
    std::vector<std::string> lines;
    for (int row = 1; row < control.Rows(); ++row) {
        const std::string_view bearing = control.TextView(row, CtlBearing);
        if (!IsAssumedBearing(bearing)) continue;
        std::string line = control.TextMatrix(row, CtlFrom) + " to " + control.TextMatrix(row, CtlTo) + " " +
                           WithoutAssumedMark(bearing);
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
    }
    if (lines.empty()) return;
    std::string named;
    for (const std::string& line : lines) named += (named.empty() ? "" : "; ") + line;
    c.feedback.push_back("No observation of a point of known coordinates orients these lines: their bearings "
                         "were assumed (the start bearing of the settings, or the circle as read) and the "
                         "shots of their set-ups stand on them: " +
                         named +
                         ". Import the back-sight's coordinates (\"importstn\") or observe a known point, "
                         "then run \"comps\" again");
}

// The stations accepting left without coordinates, named in the feedback and in
// a message: those the observations do not fix to the fixed stations, each
// group with what its observations lack, and those no observation placed.
void TellStationsLeftWithout(Computation& c, const std::vector<std::string>& undetermined) {
    const std::unordered_set<std::string> notFixed(undetermined.begin(), undetermined.end());
    std::vector<std::string> unplaced;
    for (const std::string& name : StationsLeftWithoutCoordinates(c))
        if (!notFixed.count(name)) unplaced.push_back(name);
    auto names = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& name : list) text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    std::string note;
    if (!undetermined.empty()) {
        note = "The stations " + names(undetermined) +
               " are not fixed to the fixed stations by the observations, and were left without coordinates, "
               "not given assumed ones: ";
        std::string groups;
        for (const UndeterminedGroup& group : WhyUndetermined(c))
            groups += (groups.empty() ? "" : "; ") + names(group.stations) + ", " + group.why;
        note += groups + ". ";
    }
    if (!unplaced.empty())
        note += "The stations " + names(unplaced) +
                " are placed by no observation: they were left without "
                "coordinates. ";
    if (note.empty()) return;
    note += "Import their coordinates (\"importstn\") or observe them, then run \"comps\" again";
    c.feedback.push_back(note);
    VN5::ShowMessage(note, vb::OKOnly + vb::Information, "Varnel Computations");
}

} // namespace

void btnAccept_Click_Handler(Computation& c) {
    Guarded("btnAccept_Click_Handler", 1727, [&] {
        c.run.bDone = true;
        c.run.bAccepted = c.run.bAcceptAll = c.run.bResetCircle = c.run.bWrittenBack = false;
        if (c.run.bRawDataChanged &&
            VN5::ShowMessage(std::string("Control has not been reprocessed since raw data was changed") +
                                 kCrLf + "Do you really want to accept the current coordinates?",
                             vb::YesNo + vb::Information, "Varnel Computations") == vb::No)
            return;
        // The raw grid is touched only once the results are accepted: a run
        // sent back or cancelled leaves it as it was, its marks included.
        Grid& raw = c.Raw();
        std::string summary = ToleranceSummary(c);
        ShowDialog(c, summary, false, false);
        if (!c.run.bAccepted) return;
        // What the observations do not fix to the fixed stations is left
        // without coordinates; everything determined is accepted.
        const std::vector<std::string> undeterminedList = UndeterminedStations(c);
        const std::set<std::string> undetermined(undeterminedList.begin(), undeterminedList.end());
        if (!CheckObservations(c, undetermined)) {
            c.run.bAccepted = false;
            return;
        }
        BlackenRaw(raw); // the marks of an earlier run go; this run's failures turn their rows red
        WriteObservations(c, undetermined);
        WriteCoordinates(c, undetermined);
        c.run.bWrittenBack = true;
        TellStationsLeftWithout(c, undeterminedList);
        // A survey on the assumed start is named as a whole; else each line
        // whose bearing was assumed.
        if (const std::vector<std::string> assumed = StationsOnAssumedStart(c); !assumed.empty())
            TellAssumedStart(c, assumed);
        else
            TellAssumedBearings(c);
        if (raw.Cols() > 2) AutoSizeColumns(raw, 2, raw.Cols() - 1);
        AutoSizeColumns(raw, 0, 0);
    });
}

} // namespace vn::compute::modVarnelComps
