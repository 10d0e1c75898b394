// Coordinates of the raw grid's shots from their set-ups, offsets written into
// field codes, the elevation view transform, and passing changed positions and
// surface-model states on to the surface model.
#include "FeatureLevels.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "AttributeLine.h"
#include "FieldOrder.h"
#include "RowState.h"
#include "ShotCoordinates.h"
#include "core/Messages.h"
#include "core/NoLevel.h"
#include "core/ProgressSteps.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/ShellServices.h"
#include "core/hosts/TesselHost.h"
#include "platform/fileidentity/FileIdentity.h"
#include "platform/profile/FileContents.h"

using Qivutils::pt3d;

namespace {

// The cell data of a coordinate cell placed by hand.
constexpr const char* kHandPlacedMark = "PLACED BY HAND";

// Provisional positions of set-ups without coordinates: ((n + 1) x 500, 1000, 100).
constexpr double kProvisionalStep = 500.0;
constexpr double kProvisionalNorthing = 1000.0;
constexpr double kProvisionalHeight = 100.0;
// Target heights of larger magnitude mark shots without a usable level.
constexpr double kNoLevelHeight = 98.0;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kPi = 3.14159265358979;
using survey::kPointLevel;

// A number cell that must hold a number (empty reads as the fallback).
double StrictNumber(const std::string& text, double fallback, int row, const char* key) {
    if (text.empty()) return fallback;
    auto number = vb::ParseNumber(text);
    if (!number)
        throw std::invalid_argument("raw row " + std::to_string(row) + ", column " + key + ": \"" + text +
                                    "\" is not a number");
    return *number;
}

} // namespace

ShotCoordinator::ShotCoordinator(OrlithGrid& raw, OrlithGrid& feat, ShellServices* shell, SurfaceLink surface)
    : raw_(raw), feat_(feat), shell_(shell), surface_(std::move(surface)) {}

void ShotCoordinator::feedback(const std::string& text) {
    if (shell_) shell_->AddFeedBack(text);
}

ShotCoordinator::WalkColumns ShotCoordinator::walkColumns(const OrlithGrid& raw) {
    auto col = [&](const char* key) { return raw.Columns().Index(key); };
    return {col("373839"), col("6"),  col("5"),  col("7"),  col("8"),
            col("9"),      col("38"), col("37"), col("39"), col("HA+")};
}

// Only a shot is marked: the coordinate cell data of a station's row holds the
// position the computations accepted, and the computations place stations.
void ShotCoordinator::MarkHandPlaced(int rawRow) {
    if (rawRow <= 0 || rawRow >= raw_.Rows() || !RawRows::IsShot(raw_, rawRow, true)) return;
    const int col = RawRows::Column(raw_, feat_, "373839", true);
    if (!IsHandPlaced(rawRow))
        raw_.SetCell(vn::grid::CellSetting::Data, rawRow, col, rawRow, col,
                     vn::grid::GridValue(kHandPlacedMark));
}

bool ShotCoordinator::IsHandPlaced(int rawRow) const {
    const int col = rawCol("373839");
    if (col <= 0 || rawRow <= 0 || rawRow >= raw_.Rows()) return false;
    const vn::grid::CellProps* props = raw_.VSFlexgrid().CellPropsAt(rawRow, col);
    return props && !props->data.IsEmpty() && props->data.Text() == kHandPlacedMark;
}

// Asked: the hand-placed shots the walk would coordinate, named; Yes has them
// recomputed (their marks go), No keeps them.
void ShotCoordinator::askForHandPlaced(int singleRow, bool selectedOnly) {
    const int idCol = rawCol("5"), xyzCol = rawCol("373839");
    std::vector<int> rows;
    for (int row = singleRow > 0 ? singleRow : 1; row < (singleRow > 0 ? singleRow + 1 : raw_.Rows()); ++row)
        if ((singleRow > 0 || !selectedOnly || raw_.IsSelected(row)) && IsHandPlaced(row))
            rows.push_back(row);
    if (rows.empty()) return;
    std::string ids;
    for (int row : rows) ids += (ids.empty() ? "" : ", ") + std::string(rawView(row, idCol));
    if (VN5::ShowMessage("Placed by hand: " + ids +
                             "\nRecompute from the observations? (No keeps the place given by hand)",
                         vb::YesNo + vb::Question) != vb::Yes)
        return;
    for (int row : rows)
        raw_.SetCell(vn::grid::CellSetting::Data, row, xyzCol, row, xyzCol, vn::grid::GridValue());
}

int ShotCoordinator::walkStart(int singleRow) const {
    // The shot's set-up: the nearest "SETUP" row above (a shot after a control
    // row is that row's child in the outline, not the set-up's).
    for (int r = singleRow - 1; r >= 1; --r)
        if (raw_.VSFlexgrid().TextView(r, 0) == kKindSetup) return r;
    return 1;
}

bool ShotCoordinator::anySetupPlaced() const {
    const int xyz = rawCol("373839");
    for (int row = 1; row < raw_.Rows(); ++row)
        if (raw_.VSFlexgrid().TextView(row, 0) == kKindSetup && !rawView(row, xyz).empty()) return true;
    return false;
}

int ShotCoordinator::setupsWithoutCoordinatesAbove(int row) const {
    const int xyz = rawCol("373839");
    int count = 0;
    for (int r = 1; r < row; ++r)
        count += raw_.VSFlexgrid().TextView(r, 0) == kKindSetup && rawView(r, xyz).empty();
    return count;
}

namespace {

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

// A set-up without coordinates met by the walk: in a survey without control it
// stands at its provisional position; beside control it stands nowhere, and
// its shots are left without coordinates.
void ShotCoordinator::WalkReport::MetSetupWithout(const std::string& name, const Qivutils::pt3d& provisional,
                                                  bool inOwnFrame) {
    ownFrame = inOwnFrame;
    std::string named = name;
    if (ownFrame) named += " (" + Qivutils::Pt3DToCSV(provisional) + ")";
    if (std::find(setups.begin(), setups.end(), named) == setups.end()) setups.push_back(named);
}

void ShotCoordinator::WalkReport::MetUnoriented(const std::string& name) {
    if (std::find(unoriented.begin(), unoriented.end(), name) == unoriented.end()) unoriented.push_back(name);
    ++unorientedShots;
}

void ShotCoordinator::WalkReport::MetUnmeasured(const std::string& name, const std::string& wanting) {
    if (++unmeasuredCount <= 10) unmeasured += (unmeasured.empty() ? "" : ", ") + name + " (" + wanting + ")";
}

void ShotCoordinator::tell(const WalkReport& report, bool single, bool allRows) {
    if (report.keptCount > 0)
        feedback(Counted(report.keptCount, "shot placed by hand kept where placed: ",
                         "shots placed by hand kept where placed: ") +
                 report.kept + (report.keptCount > 10 ? ", ..." : ""));
    std::vector<std::string> notes;
    if (report.notAgain > 0)
        notes.push_back(
            "The control changed since the survey was computed (" + Joined(report.given) +
            " given coordinates since): " + Counted(report.notAgain, "shot was", "shots were") +
            " not computed again from stations that stand on the earlier control. Run the "
            "computations (\"comps\"; \"reprocess\" runs them first) to compute the survey on the "
            "new control");
    if (!report.setups.empty())
        notes.push_back(
            report.ownFrame
                ? "The survey has no control: the set-ups " + Joined(report.setups) +
                      " stand at provisional positions, and " +
                      Counted(report.shots, "shot is", "shots are") +
                      " coordinated from there. Import the stations' coordinates (\"importstn\") "
                      "or run the computations (\"comps\"), then \"reprocess\", to place them"
                : "The set-ups " + Joined(report.setups) +
                      " have no coordinates: " + Counted(report.shots, "shot", "shots") +
                      " of theirs left without coordinates. Import the stations' coordinates "
                      "(\"importstn\") or run the computations (\"comps\"), then \"reprocess\", to "
                      "place them");
    if (report.unmeasuredCount > 0)
        notes.push_back(
            "The shots " + report.unmeasured + (report.unmeasuredCount > 10 ? ", ..." : "") +
            " lack a value their observations need: " + Counted(report.unmeasuredCount, "shot", "shots") +
            " left without coordinates. Give the missing values in the raw grid "
            "(\"gridedit\"), then \"reprocess\", to place them");
    if (!report.unoriented.empty())
        notes.push_back(
            "The set-ups " + Joined(report.unoriented) +
            " have coordinates but no orientation (no circle correction from the computations, and "
            "no observation of a point of known coordinates): " +
            Counted(report.unorientedShots, "shot", "shots") +
            " of theirs left without coordinates. Run the computations (\"comps\") or observe a "
            "known point from them");
    for (const std::string& note : notes) {
        feedback(note);
        // A walk over many shots tells it where it cannot be missed.
        if (!single) VN5::ShowMessage(note, vb::OKOnly + vb::Information, vn::kProgramTitle);
    }
    if (!allRows) return;
    const int leftOut =
        (report.ownFrame ? 0 : report.shots) + report.unorientedShots + report.unmeasuredCount;
    if (leftOut > 0 || report.notAgain > 0)
        feedback(
            "Coordination done: " +
            (leftOut > 0 ? Counted(leftOut, "shot", "shots") + " left without coordinates" : "") +
            (leftOut > 0 && report.notAgain > 0 ? ", " : "") +
            (report.notAgain > 0 ? Counted(report.notAgain, "shot", "shots") + " not computed again" : ""));
    else if (!report.setups.empty())
        feedback("Coordination OK: provisional positions");
    else
        feedback("Coordination OK");
}

std::optional<double> ShotCoordinator::backsightOrientation(const OrlithGrid& raw, const WalkColumns& c,
                                                            int row, const StationSetup& setup,
                                                            const SurveyControl& control) {
    const std::string_view ha = cellView(raw, row, c.ha);
    if (ha.empty()) return std::nullopt;
    const std::optional<pt3d> target = control.PlaceOf(vb::Trim(cellView(raw, row, c.id)));
    if (!target || (target->x == setup.Position.x && target->y == setup.Position.y)) return std::nullopt;
    double direction = Qivutils::DMSToRad(ha);
    // A reading on the second face points the other way.
    if (const std::string_view va = cellView(raw, row, c.va); !va.empty() && Qivutils::DMSToRad(va) > kPi)
        direction += kPi;
    return Qivutils::PtBearing(setup.Position, *target) - direction;
}

StationSetup ShotCoordinator::CoordinateShotsNow(int singleRow, bool& selectedOnly, HandPlaced handPlaced) {
    return vn::Guarded("CoordinateShotsNow", 1542, [&] {
        bool single = singleRow > 0;
        if (single) selectedOnly = false;
        bool allRows = !single && !selectedOnly;
        if (allRows) feedback("Coordinating Shots...");
        RawRows::Column(raw_, feat_, "HA+", true);
        RawRows::Column(raw_, feat_, "373839", true);
        const WalkColumns c = walkColumns(raw_);
        if (handPlaced == HandPlaced::Asked) askForHandPlaced(singleRow, selectedOnly);
        WalkReport report;
        std::optional<bool> hasSetups; // looked up when a control row needs it
        // The survey's control, read when a shot or set-up needs it, and whether
        // the survey has none at all (its own frame).
        std::optional<SurveyControl> surveyControl;
        auto control = [&]() -> const SurveyControl& {
            if (!surveyControl) surveyControl.emplace(raw_);
            return *surveyControl;
        };
        std::optional<bool> ownFrameFound;
        auto ownFrame = [&] {
            if (!ownFrameFound) ownFrameFound = !anySetupPlaced() && !control().HasControl();
            return *ownFrameFound;
        };

        int start = 1;
        double targetHeight = 0;
        if (single) {
            start = walkStart(singleRow);
            // The height a full walk has in force here: the nearest height above.
            for (int r = start - 1; r >= 1 && c.height > 0; --r) {
                bool carries =
                    RawRows::IsShot(raw_, r, true) || raw_.VSFlexgrid().TextView(r, 0) == kKindControl;
                if (carries && !rawView(r, c.height).empty()) {
                    targetHeight = vb::Val(rawView(r, c.height));
                    break;
                }
            }
        }
        StationSetup setup;
        // The set-up in force has coordinates, and its circle is oriented (by the
        // computations' correction or an observation of a known point). Shots
        // above the first set-up have none.
        bool setupPlaced = false, oriented = false;
        std::string setupName = "(the rows above the first set-up)";
        // The provisional positions count the set-ups without coordinates from the
        // top, so that one shot gets the place a walk over all rows gives it
        // (counted when one is met: -1 until then).
        int provisional = single ? -1 : 0;
        std::string text; // the coordinate text of one row, its buffer kept between rows
        // A walk over all rows takes seconds on a large survey: the bar moves (and
        // the window takes its turn) every few hundred rows. One row needs none.
        std::optional<vn::ProgressSteps> bar;
        if (!single) bar.emplace("Coordinating the shots", raw_.Rows());
        for (int row = start; row < raw_.Rows(); ++row) {
            if (bar && row % 512 == 0) bar->Step(row);
            std::string_view kind = raw_.VSFlexgrid().TextView(row, 0);
            if (kind.empty() && raw_.RowOutlineLevel(row) == 0) { // a shot, deleted ones included
                std::string_view height = rawView(row, c.height);
                if (!height.empty()) targetHeight = vb::Val(height);
                bool wanted = allRows || row == singleRow || (selectedOnly && raw_.IsSelected(row));
                if (wanted && IsHandPlaced(row)) {
                    wanted = false;
                    if (++report.keptCount <= 10)
                        report.kept += (report.kept.empty() ? "" : ", ") + std::string(rawView(row, c.id));
                }
                if (wanted) {
                    // Observations that lack a value place the shot nowhere: never
                    // on its set-up (a distance read as 0) or at the origin.
                    if (const std::string wanting = observationsWanting(raw_, c, row); !wanting.empty()) {
                        const std::string_view id = rawView(row, c.id);
                        report.MetUnmeasured(id.empty() ? "raw row " + std::to_string(row) : std::string(id),
                                             wanting);
                        if (!rawView(row, c.xyz).empty()) raw_.SetTextMatrix(row, c.xyz, "");
                        wanted = false;
                    }
                }
                if (wanted && fromObservations(raw_, c, row))
                    wanted = placedByItsSetup(c, row, Walked{setup, setupName, setupPlaced, oriented},
                                              ownFrame(), control(), report);
                if (wanted) coordinateRow(c, setup, row, targetHeight, text);
                if (single && row == singleRow) break;
            } else if (kind == kKindSetup) {
                setup.StationID = std::string(rawView(row, c.id));
                setupName = setup.StationID.empty() ? "raw row " + std::to_string(row) : setup.StationID;
                std::string_view xyz = rawView(row, c.xyz);
                // A set-up without coordinates uses its own scale too, so that its
                // shots spread around its provisional position.
                setup.Scale = StrictNumber(std::string(rawView(row, c.haPlus)), 1.0, row, "HA+");
                setupPlaced = !xyz.empty();
                if (setupPlaced) {
                    setup.Position = Qivutils::CSVToPt3D(xyz);
                } else {
                    if (provisional < 0) provisional = setupsWithoutCoordinatesAbove(row);
                    setup.Position = {(provisional + 1) * kProvisionalStep, kProvisionalNorthing,
                                      kProvisionalHeight};
                    ++provisional;
                }
                setup.InstrumentHeight = vb::Val(rawView(row, c.height));
                setup.Orientation = 0;
                oriented = false;
            } else if (kind == kKindControl) {
                // The computations' circle correction; else, beside control, the
                // circle oriented by this observation of a known point.
                if (const std::string_view correction = rawView(row, c.haPlus); !correction.empty()) {
                    setup.Orientation = Qivutils::DMSToRad(correction);
                    oriented = true;
                } else if (!oriented && setupPlaced && control().HasControl()) {
                    if (const std::optional<double> o = backsightOrientation(raw_, c, row, setup, control()))
                        setup.Orientation = *o, oriented = true;
                }
                if (!rawView(row, c.x).empty()) {
                    if (!hasSetups) hasSetups = RawRows::HasKind(raw_, kKindSetup);
                    if (!*hasSetups) coordinateRow(c, setup, row, targetHeight, text);
                }
                std::string_view height = rawView(row, c.height);
                if (!height.empty()) targetHeight = vb::Val(height);
            }
        }
        tell(report, single, allRows);
        return setup;
    });
}

// Whether a shot computed from its observations is placed by its set-up: not
// where the set-up stands nowhere beside other set-ups or control, or its
// circle is oriented by nothing beside control (a survey without control takes
// its circle as read, the assumed bearing), or the control changed since the
// survey was computed (its shots then keep the places they have). A shot the
// observations and the control do not place loses any coordinates it had.
bool ShotCoordinator::placedByItsSetup(const WalkColumns& c, int row, const Walked& at, bool ownFrame,
                                       const SurveyControl& control, WalkReport& report) {
    if (!control.GivenSinceComputed().empty()) {
        report.given = control.GivenSinceComputed();
        ++report.notAgain;
        return false;
    }
    if (!at.placed) {
        report.MetSetupWithout(at.name, at.setup.Position, ownFrame);
        ++report.shots;
        if (ownFrame) return true;
    } else if (!at.oriented && control.HasControl()) {
        report.MetUnoriented(at.name);
    } else {
        return true;
    }
    // Never a made-up place among real ones: no coordinates at all.
    if (!rawView(row, c.xyz).empty()) raw_.SetTextMatrix(row, c.xyz, "");
    return false;
}

bool ShotCoordinator::coordinated(const OrlithGrid& raw, const WalkColumns& c, int row) {
    return !cellView(raw, row, c.ha).empty() || !cellView(raw, row, c.x).empty();
}

bool ShotCoordinator::polar(const OrlithGrid& raw, const WalkColumns& c, int row) {
    if (c.ha <= 0 || c.sd <= 0 || cellView(raw, row, c.va).empty()) return false;
    const std::string_view sd = cellView(raw, row, c.sd);
    return !sd.empty() && vb::ParseNumber(sd).has_value();
}

std::string ShotCoordinator::observationsWanting(const OrlithGrid& raw, const WalkColumns& c, int row) {
    const std::string_view ha = cellView(raw, row, c.ha), va = cellView(raw, row, c.va),
                           sd = cellView(raw, row, c.sd);
    if (ha.empty() && va.empty() && sd.empty()) return {};
    // Its own coordinates place it; a grid without the column "8" beside "7"
    // and "9" is named by the computation of the row.
    if (!cellView(raw, row, c.x).empty() || (c.ha > 0 && c.sd > 0 && c.va <= 0)) return {};
    std::string wanting;
    auto lacks = [&](const std::string& what) { wanting += (wanting.empty() ? "no " : ", no ") + what; };
    if (ha.empty()) lacks("horizontal angle");
    if (va.empty()) lacks("vertical angle");
    if (sd.empty())
        lacks("distance");
    else if (!vb::ParseNumber(sd))
        wanting += (wanting.empty() ? "" : ", ") + std::string("the distance \"") + std::string(sd) +
                   "\" is not a number";
    return wanting;
}

bool ShotCoordinator::fromObservations(const OrlithGrid& raw, const WalkColumns& c, int row) {
    return coordinated(raw, c, row) && polar(raw, c, row);
}

void ShotCoordinator::coordinateRow(const WalkColumns& c, const StationSetup& setup, int row,
                                    double targetHeight, std::string& text) {
    if (!coordinated(raw_, c, row)) return;
    Qivutils::Pt3DToCSV(rowCoordinate(raw_, c, setup, row, targetHeight), text);
    raw_.SetTextMatrix(row, c.xyz, text);
}

pt3d ShotCoordinator::CalcRowCoordinate(const OrlithGrid& raw, const StationSetup& setup, int row,
                                        double targetHeight) {
    return vn::Guarded("CalcRowCoordinate", 1539,
                       [&] { return rowCoordinate(raw, walkColumns(raw), setup, row, targetHeight); });
}

pt3d ShotCoordinator::rowCoordinate(const OrlithGrid& raw, const WalkColumns& c, const StationSetup& setup,
                                    int row, double targetHeight) {
    auto cell = [&](int col) { return cellView(raw, row, col); };
    if (c.ha > 0 && c.sd > 0 && c.va <= 0)
        throw std::invalid_argument("raw row " + std::to_string(row) +
                                    ": columns 7 and 9 are there but column 8 is not");
    if (polar(raw, c, row)) {
        double ha = Qivutils::DMSToRad(cell(c.ha));
        double zenith = Qivutils::DMSToRad(cell(c.va));
        double sd = vb::Val(cell(c.sd));
        double bearing = ha + setup.Orientation;
        double plan = sd * std::sin(zenith) * setup.Scale;
        pt3d p{setup.Position.x + plan * std::sin(bearing), setup.Position.y + plan * std::cos(bearing),
               setup.Position.z + sd * std::cos(zenith) + setup.InstrumentHeight - targetHeight};
        // No level of the set-up, or a target height marking no level: the
        // shot has none (-999 is never used as a level in the arithmetic).
        if (std::abs(targetHeight) > kNoLevelHeight || vn::IsSurveyNoLevel(setup.Position.z))
            p.z = vn::kSurveyNoLevel;
        return p;
    }
    // A coordinate row without a level has none: it is not made level 0.
    if (c.x > 0 && !cell(c.x).empty()) {
        const std::string_view z = c.z > 0 ? cell(c.z) : std::string_view();
        return pt3d{vb::Val(cell(c.x)), vb::Val(cell(c.y)), z.empty() ? vn::kSurveyNoLevel : vb::Val(z)};
    }
    return pt3d{};
}

void ShotCoordinator::ReCoordinateFeatureRecord(int featureRow, HandPlaced handPlaced) {
    vn::Guarded("ReCoordinateFeatureRecord", 1543, [&] {
        int rawRow = vb::ClampedInt(vb::Val(feat_.TextMatrix(featureRow, FieldOrder.FeatRaw)));
        if (rawRow == 0) return;
        RecoordinateShot(rawRow, feat_.TextMatrix(featureRow, FieldOrder.FeatAttribute), handPlaced);
    });
}

// Recomputes a shot and moves it by the offsets of its attribute line; a shot
// placed by hand that keeps its place is left as it is.
void ShotCoordinator::RecoordinateShot(int rawRow, const std::string& line, HandPlaced handPlaced) {
    bool selectedOnly = false;
    StationSetup setup = CoordinateShotsNow(rawRow, selectedOnly, handPlaced);
    if (IsHandPlaced(rawRow)) return;
    int xyzCol = rawCol("373839");
    // A shot left without coordinates has no place to offset.
    if (raw_.VSFlexgrid().TextView(rawRow, xyzCol).empty()) return;
    pt3d p = Qivutils::CSVToPt3D(raw_.TextMatrix(rawRow, xyzCol));
    std::string ioKey = "ADJIO:", lrKey = "ADJLR:";
    double inOut = vb::Val(AttributeLine::ExtractAttribute(ioKey, line));
    double leftRight = vb::Val(AttributeLine::ExtractAttribute(lrKey, line));
    if (inOut == 0 && leftRight == 0) return;
    double bearing = Qivutils::PtBearing(setup.Position, p);
    p.x += inOut * std::sin(bearing) + leftRight * std::sin(bearing + kHalfPi);
    p.y += inOut * std::cos(bearing) + leftRight * std::cos(bearing + kHalfPi);
    raw_.SetTextMatrix(rawRow, xyzCol, Qivutils::Pt3DToCSV(p));
}

void ShotCoordinator::UpdateXYonly(int featureRow, const std::string& xyText) {
    vn::Guarded("UpdateXYonly", 1609, [&] {
        int rawRow = vb::ClampedInt(vb::Val(feat_.TextMatrix(featureRow, FieldOrder.FeatRaw)));
        int xyzCol = rawCol("373839");
        std::string old = raw_.TextMatrix(rawRow, xyzCol);
        raw_.SetTextMatrix(rawRow, xyzCol,
                           Qivutils::GetCommaField(0, xyText) + "," + Qivutils::GetCommaField(1, xyText) +
                               "," + Qivutils::GetCommaField(2, old));
        MarkHandPlaced(rawRow);
    });
}

void ShotCoordinator::ApplyElevation(const std::string& file) {
    vn::Guarded("ApplyElevation", 1600, [&] {
        auto read = [&](const char* key) { return vb::Val(INIutils::ReadINI("ELEVDEF", key, file)); };
        double ox = read("OX"), oy = read("OY"), s = read("S"), c = read("C");
        int xyzCol = rawCol("373839");
        for (int row = feat_.FixedRows(); row < feat_.Rows(); ++row) {
            if (feat_.RowOutlineLevel(row) != 3) continue;
            int rawRow = vb::ClampedInt(vb::Val(feat_.TextMatrix(row, FieldOrder.FeatRaw)));
            if (rawRow <= 0) continue;
            pt3d p = Qivutils::CSVToPt3D(raw_.TextMatrix(rawRow, xyzCol));
            double dx = p.x - ox, dy = p.y - oy;
            raw_.SetTextMatrix(rawRow, xyzCol, Qivutils::Pt3DToCSV({dx * s + dy * c, p.z, dx * c - dy * s}));
        }
    });
}

namespace {

// A shot's place as the surface model takes it: a shot without a level (none,
// or the survey's mark) gets the model's own level for none, which keeps it
// out of the triangles and out of the model's levels until it has one again.
std::string ModelPosition(const std::string& xyz) {
    const std::string level = Qivutils::GetCommaField(2, xyz);
    if (!vn::IsSurveyNoLevelText(level)) return xyz;
    const pt3d p = Qivutils::CSVToPt3D(xyz);
    return Qivutils::Pt3DToCSV({p.x, p.y, TesselHost::kNoLevel});
}

} // namespace

bool ShotCoordinator::HasSurfaceModel() const {
    return surface_.surface && Qivutils::FileHasData(surface_.surfaceFile);
}

// -1: the model does not hold the shot; 0: it took the place unchanged in
// its triangles; 1: its triangles must be made again.
int ShotCoordinator::sendPlace(int featureRow) {
    // The shot as the model's numbers and the point index name it (the Raw
    // cell's leading whole number), so that its place reaches its own point.
    const int rawRow = FeatureRows::RawRowOf(feat_, raw_, featureRow);
    if (rawRow <= 0) return -1;
    const int point = modelPoint(surface_.surfaceFile, featureRow);
    if (point < 0) return -1;
    const std::string text = raw_.TextMatrix(rawRow, rawCol("373839"));
    // A shot left without coordinates stands nowhere: it leaves the triangles.
    if (text.empty())
        return surface_.surface->SetPointSetting2(surface_.surfaceFile, point, TesselHost::kPointDTM, "0") > 0
                   ? 1
                   : 0;
    const std::string xyz = ModelPosition(text);
    return surface_.surface->SetPointSetting2(surface_.surfaceFile, point, TesselHost::kPointPosition, xyz) !=
                   0
               ? 1
               : 0;
}

void ShotCoordinator::UpdateXYZStatus(int featureRow) {
    vn::Guarded("UpdateXYZStatus", 1486, [&] {
        if (!HasSurfaceModel()) return;
        const int sent = sendPlace(featureRow);
        if (sent > 0)
            surface_.surface->BatchTriangulate(surface_.surfaceFile, 0);
        else if (CadEntitiesPort* cad = surface_.cad; cad && sent == 0)
            cad->Redraw();
    });
}

int ShotCoordinator::PassPlacesToModel(const std::vector<int>& rawRows) {
    return vn::Guarded("PassPlacesToModel", 1487, [&] {
        if (rawRows.empty() || !HasSurfaceModel()) return 0;
        const auto rows = static_cast<std::size_t>(raw_.Rows());
        std::vector<bool> moved(rows, false);
        for (int row : rawRows)
            if (row > 0 && row < raw_.Rows()) moved[static_cast<std::size_t>(row)] = true;
        // Every place goes to the model in one opening of it. The point rows of
        // each shot are counted on the way down, so that each finds the number
        // it was dumped under without a walk from the top of its own.
        const ModelPointNumbers& numbers = numbersOf(surface_.surfaceFile);
        std::vector<std::uint32_t> pointRowsAbove(rows, 0);
        std::vector<TesselHost::PointEdit> places;
        const int xyzCol = rawCol("373839");
        for (int row = feat_.FixedRows(); row < feat_.Rows(); ++row) {
            if (feat_.RowOutlineLevel(row) != kPointLevel) continue;
            const int raw = FeatureRows::RawRowOf(feat_, raw_, row);
            if (raw <= 0) continue;
            const std::size_t above = pointRowsAbove[static_cast<std::size_t>(raw)]++;
            if (!moved[static_cast<std::size_t>(raw)]) continue;
            const int point = numbers.NumberOfShot(row, raw, above);
            if (point < 0) continue;
            // A shot left without coordinates stands nowhere: it leaves the triangles.
            const std::string text = raw_.TextMatrix(raw, xyzCol);
            places.push_back(
                text.empty() ? TesselHost::PointEdit{point, TesselHost::kPointDTM, "0"}
                             : TesselHost::PointEdit{point, TesselHost::kPointPosition, ModelPosition(text)});
        }
        if (places.empty()) return 0;
        const std::vector<std::int32_t> answers =
            surface_.surface->SetPointSettings(surface_.surfaceFile, places);
        // Any place that changed the model has it triangulated again, whichever
        // shot it was.
        if (std::any_of(answers.begin(), answers.end(), [](std::int32_t a) { return a != 0; }))
            surface_.surface->BatchTriangulate(surface_.surfaceFile, 0);
        else if (CadEntitiesPort* cad = surface_.cad)
            cad->Redraw();
        return static_cast<int>(places.size());
    });
}

void ShotCoordinator::UpdateXYZStatusByRaw(int rawRow) {
    vn::Guarded("UpdateXYZStatusByRaw", 1487, [&] {
        if (rawRow <= 0) return;
        for (int row = 0; row < feat_.Rows(); ++row)
            if (FeatureRows::RawRowOf(feat_, raw_, row) == rawRow) UpdateXYZStatus(row);
    });
}

bool ShotCoordinator::UpdateBXYStatus(int featureRow, int setting) {
    return vn::Guarded("UpdateBXYStatus", 1488, [&] {
        return sendToCurrentModel(featureRow, setting, ModelStateOf(featureRow, setting));
    });
}

bool ShotCoordinator::TakeOutOfModel(int featureRow) {
    return vn::Guarded("UpdateBXYStatus", 1488,
                       [&] { return sendToCurrentModel(featureRow, TesselHost::kPointDTM, "0"); });
}

int ShotCoordinator::UpdateBXYStatuses(const std::vector<int>& featureRows,
                                       const std::vector<int>& settings) {
    return vn::Guarded("UpdateBXYStatus", 1488, [&] {
        return sendStates(featureRows, settings,
                          [&](int row, int setting) { return ModelStateOf(row, setting); });
    });
}

int ShotCoordinator::TakeOutOfModel(const std::vector<int>& featureRows) {
    return vn::Guarded("UpdateBXYStatus", 1488, [&] {
        return sendStates(featureRows, {TesselHost::kPointDTM}, [](int, int) { return std::string("0"); });
    });
}

int ShotCoordinator::CurrentModelPoint(int featureRow) {
    if (!surface_.surface || !Qivutils::FileHasData(surface_.modelFile)) return -1;
    return modelPoint(surface_.modelFile, featureRow);
}

std::string ShotCoordinator::ModelStateOf(int featureRow, int setting) const {
    return survey::ModelSettingValue(survey::ModelStateOf(feat_, featureRow), setting);
}

int ShotCoordinator::sendStates(const std::vector<int>& featureRows, const std::vector<int>& settings,
                                const std::function<std::string(int, int)>& valueOf) {
    const std::string& model = surface_.modelFile;
    if (!surface_.surface || !Qivutils::FileHasData(model)) return 0;
    std::vector<TesselHost::PointEdit> edits;
    int held = 0;
    for (int row : featureRows) {
        const int point = modelPoint(model, row);
        if (point < 0) continue;
        ++held;
        for (int setting : settings) edits.push_back({point, setting, valueOf(row, setting)});
    }
    if (!edits.empty()) surface_.surface->SetPointSettings(model, edits);
    return held;
}

bool ShotCoordinator::sendToCurrentModel(int featureRow, int setting, const std::string& value) {
    const std::string& model = surface_.modelFile;
    TesselHost* surface = surface_.surface;
    if (!surface || !Qivutils::FileHasData(model)) return false;
    const int point = modelPoint(model, featureRow);
    if (point < 0) return false;
    surface->SetPointSetting2(model, point, setting, value);
    return true;
}

void ShotCoordinator::TriangulateModelAgain() {
    if (surface_.surface && Qivutils::FileHasData(surface_.modelFile))
        surface_.surface->BatchTriangulate(surface_.modelFile, 0);
}

namespace {

// The numbers kept beside a model, taken again from the file only when its
// bytes changed: an edit of one shot makes a coordinator or two, each sending
// a setting or two, and the file names every shot of the survey.
std::shared_ptr<const ModelPointNumbers> NumbersOf(const std::string& model) {
    struct Kept {
        std::optional<std::string> bytes;
        std::optional<vn::files::FileIdentity> identity; // the file's when its bytes were read
        std::shared_ptr<const ModelPointNumbers> numbers;
    };
    constexpr std::size_t kModelsKept = 8;
    static std::map<std::string, Kept> kept;
    const std::string path = Qivutils::ResolveFileName(ModelPointNumbers::FileOf(model));
    // The file is read again only when its identity does not prove it unchanged:
    // the same file with the same times, which lay well behind the clock when kept.
    std::optional<vn::files::FileIdentity> identity;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        if (vn::files::FileIdentity now; vn::files::IdentifyOpenFile(file, now)) identity = now;
        std::fclose(file);
    }
    auto found = kept.find(model);
    if (found != kept.end() && identity && found->second.identity && found->second.identity->settled &&
        found->second.identity->SameFile(*identity))
        return found->second.numbers;
    std::optional<std::string> bytes = vn::files::ReadWholeFile(path);
    if (found != kept.end() && found->second.bytes == bytes) {
        found->second.identity = identity;
        return found->second.numbers;
    }
    if (kept.size() >= kModelsKept) kept.clear();
    auto numbers = std::make_shared<const ModelPointNumbers>(ModelPointNumbers::Read(model));
    kept.insert_or_assign(model, Kept{std::move(bytes), identity, numbers});
    return numbers;
}

} // namespace

const ModelPointNumbers& ShotCoordinator::numbersOf(const std::string& model) {
    auto kept = numbers_.find(model);
    if (kept == numbers_.end()) kept = numbers_.emplace(model, NumbersOf(model)).first;
    return *kept->second;
}

int ShotCoordinator::modelPoint(const std::string& model, int featureRow) {
    return numbersOf(model).NumberOf(feat_.VSFlexgrid(), featureRow);
}

// Points whose attribute line carries offsets are recoordinated by their shots
// (those placed by hand keep their place).
void ShotCoordinator::ReCoordinateAdjustedRecords() {
    vn::Guarded("ReCoordinateAdjustedRecords", 1526, [&] {
        for (int row = 1; row < feat_.Rows(); ++row) {
            if (feat_.RowOutlineLevel(row) != kPointLevel) continue;
            std::string_view line = feat_.VSFlexgrid().TextView(row, FieldOrder.FeatAttribute);
            if (line.find("ADJLR:") != std::string_view::npos ||
                line.find("ADJIO:") != std::string_view::npos)
                ReCoordinateFeatureRecord(row);
        }
    });
}
