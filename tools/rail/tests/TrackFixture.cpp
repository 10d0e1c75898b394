/*
 * Builds survey data whose right answers are known beforehand. The track is a table of centre-line
 * points that the alignment queries interpolate and search. Points are planted on it by chainage,
 * offset and lift, and the trolley cross-section is applied backwards to find where the prism must
 * have stood. BuildTrackGrids turns those prisms into angles and distances from each station,
 * writes them as raw rows with matching feature rows, and has the shots coordinated last, so that
 * a test can compare computed rails with planted ones.
 */
#include "TrackFixture.h"

#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "survey/FieldOrder.h"
#include "tools/rail/RailGeometry.h"

#include <cmath>
#include <numbers>

namespace vn::rail::test {

namespace {

constexpr double kStep = 0.001;
constexpr double kStartBearing = 0.3;
constexpr double kStartX = 1000, kStartY = 5000;
// Radius times distance is constant along the transition, 40 * 200 = 8000: d metres into it the
// radius is 8000 / d and the bearing has gained d * d / 16000.
constexpr double kTransitionRL = TestTrack::kTransition * TestTrack::kRadius;

} // namespace

// Entry i is the centre line at i * kStep, reached by stepping along the bearing at the middle of
// each step, which follows a curve more closely than the bearing at its start. The extra entries
// past the end let At read entry i + 1 at the full length. The third field stays 0, as levels come
// from DesignLevel.
TestTrack::TestTrack() {
    const int steps = static_cast<int>(std::lround(Length() / kStep)) + 2;
    double x = kStartX, y = kStartY;
    for (int i = 0; i <= steps; ++i) {
        table_.push_back({x, y, 0});
        const double mid = BearingAt((i + 0.5) * kStep);
        x += kStep * std::sin(mid);
        y += kStep * std::cos(mid);
    }
}

// The pieces meet without a jump: the transition ends having gained 1600 / 16000 = 0.1 rad, the
// same as 40 / (2 * 200) in the arc's formula.
double TestTrack::BearingAt(double c) const {
    if (c <= kStraight) return kStartBearing;
    if (c <= kStraight + kTransition)
        return kStartBearing + (c - kStraight) * (c - kStraight) / (2 * kTransitionRL);
    return kStartBearing + kTransition / (2 * kRadius) + (c - kStraight - kTransition) / kRadius;
}

// The chainage must lie within the table, from 0 up; nothing is checked here. Bearings run
// clockwise from north, so a positive offset lies right of the track: at bearing 0 it adds to x.
Qivutils::pt3d TestTrack::At(double c, double o) const {
    const double at = c / kStep;
    const std::size_t i = static_cast<std::size_t>(std::floor(at));
    const double f = at - static_cast<double>(i);
    const double x = table_[i].x + f * (table_[i + 1].x - table_[i].x);
    const double y = table_[i].y + f * (table_[i + 1].y - table_[i].y);
    const double b = BearingAt(c);
    return {x + o * std::cos(b), y - o * std::sin(b), DesignLevel(c)};
}

bool TestTrack::QuickGetXY(double c, double o, double& x, double& y, double& z, double& b) {
    if (!loaded || c < 0 || c >= Length()) return false;
    const Qivutils::pt3d p = At(c, o);
    x = p.x, y = p.y;
    // z and b are read before they are written: a caller passing kNotWanted gets that value back
    // unchanged.
    if (z != vn::roads::kNotWanted) z = DesignLevel(c);
    if (b != vn::roads::kNotWanted) b = BearingAt(c);
    return true;
}

bool TestTrack::QuickGetChnOff(double x, double y, double& c, double& o, double& z, bool) {
    if (!loaded) return false;
    double best = 1e300, k = 0;
    // A coarse search at whole metres gives a start near the right foot point, so that the
    // refinement below does not settle on another part of the track.
    for (double at = 0; at < Length(); at += 1.0) {
        const Qivutils::pt3d p = At(at, 0);
        const double d = std::hypot(p.x - x, p.y - y);
        if (d < best) best = d, k = at;
    }
    // Each round moves k by the remaining distance along the tangent. On the arc about offset /
    // radius of the error is left each time, 30 / 200 = 0.15 for a point 30 m off. The clamp keeps
    // At inside the table while k runs past an end; the range check afterwards turns such points
    // away.
    for (int i = 0; i < 50; ++i) {
        const Qivutils::pt3d p = At(std::clamp(k, 0.0, Length() - kStep), 0);
        const double b = BearingAt(k);
        k += (x - p.x) * std::sin(b) + (y - p.y) * std::cos(b);
    }
    if (k < 0 || k >= Length()) return false;
    const Qivutils::pt3d p = At(k, 0);
    const double b = BearingAt(k);
    c = k;
    o = (x - p.x) * std::cos(b) - (y - p.y) * std::sin(b);
    if (z != vn::roads::kNotWanted) z = DesignLevel(k);
    return true;
}

bool TestTrack::QuickGetVRT(double c, double& z, double&) {
    z = DesignLevel(c);
    return true;
}

bool TestTrack::CurrentRadius(double c, double& radius) {
    if (c < 0 || c >= Length()) return false;
    // The end of the straight itself counts as straight, which keeps the division below from
    // dividing by zero. At chainage 70 the radius is 8000 / 20 = 400.
    if (c < kStraight || c == kStraight)
        radius = vn::roads::kStraightRadius;
    else if (c < kStraight + kTransition)
        radius = kTransitionRL / (c - kStraight);
    else
        radius = kRadius;
    return true;
}

std::vector<PlantedPoint> PlantedTrack(double from, double to, double spacing, bool prismRight, int firstId) {
    std::vector<PlantedPoint> points;
    auto mm = [](double metres) { return std::round(metres * 1000) / 1000; };
    int i = 0;
    // Chainages are worked from the index so that rounding does not build up, and the 1e-9 keeps a
    // last point that falls on the end, such as 36.1 + 113 * 0.3 = 70.
    for (double c = from; c <= to + 1e-9; c = from + spacing * ++i) {
        const double chainage = std::round(c * 10) / 10;
        PlantedPoint p;
        p.id = "T" + std::to_string(firstId + i);
        p.chainage = chainage;
        p.clOffset = mm(0.015 * std::sin(chainage / 8.5)); // the same track whoever observes it
        p.lift = mm(0.02 * std::cos(chainage / 5.1));
        // Gauge (1.433 to 1.437) and paddle (0 to 0.003) go by index, not chainage, so two passes
        // over one spot can differ in them while offset and lift agree.
        p.gauge = 1.435 + ((i % 5) - 2) / 1000.0;
        const double ramp = std::clamp((chainage - TestTrack::kStraight) / TestTrack::kTransition, 0.0, 1.0);
        p.cant = mm(0.1 * ramp);
        p.paddle = (i % 4) / 1000.0;
        p.prismRight = prismRight;
        points.push_back(p);
    }
    return points;
}

Qivutils::pt3d PrismPosition(TestTrack& track, const PlantedPoint& point) {
    const CrossSection s = TrolleyCrossSection(point.gauge, point.cant, point.paddle);
    // The centre line lies midway between the rails, 0.798 m from the prism for a level 1.435
    // gauge. With the prism on the left, a planted offset of 0.010 therefore puts it at -0.788.
    const double middle = (s.offsetFirst + s.offsetSecond) / 2;
    const double offset = point.prismRight ? point.clOffset + middle : point.clOffset - middle;
    // The right rail is the second rail, or the first when the prism lies right.
    const double rightDepth = point.prismRight ? s.depthFirst : s.depthSecond;
    Qivutils::pt3d p = track.At(point.chainage, offset);
    p.z = TestTrack::DesignLevel(point.chainage) - point.lift + rightDepth;
    return p;
}

std::string TrolleyAttribute(double gauge, double cant, double paddle) {
    std::string fields[15] = {"D", "1", "", "", "", "", "", "", "", "", "", "", "", "", ""};
    fields[2] = vb::NumberText(gauge * 1000);
    fields[8] = vb::NumberText(cant * 1000);
    fields[14] = vb::NumberText(paddle * 1000);
    std::string record;
    // The tab depends on the record so far, not on the field: since the first field is not empty,
    // empty ones still get their tab and the values keep their places.
    for (const std::string& field : fields) record += (record.empty() ? "" : "\t") + field;
    return "Geismar:" + record;
}

// 36.1 is 10 + 87 * 0.3, so both passes observe the same chainages in the overlap, with equal
// offsets and lifts. Ids from 1000 stay clear of the first pass's T1 to T114.
std::vector<SetupObservations> TwoSetupSurvey(double orientationError) {
    return {{20, -4, PlantedTrack(10, 44, 0.3, false), 0},
            {60, -4, PlantedTrack(36.1, 70, 0.3, false, 1000), orientationError}};
}

namespace {

constexpr double kInstrumentHeight = 1.5;

int AddRawRow(frmGrids& grids, const char* kind, int level, bool node) {
    OrlithGrid& raw = grids.gridRAW;
    const int row = raw.Rows();
    raw.AddItem(kind);
    raw.SetRowOutlineLevel(row, static_cast<std::int16_t>(level));
    raw.SetIsSubTotal(row, node);
    return row;
}

void SetRaw(frmGrids& grids, int row, const char* key, const std::string& text) {
    grids.gridRAW.SetTextMatrix(row, grids.rcol(key, true), text);
}

// A shot of the prism from the station: horizontal angle (the true bearing,
// the orientation being 0), zenith angle and slope distance.
void AddShot(frmGrids& grids, const Qivutils::pt3d& station, const Qivutils::pt3d& prism,
             const std::string& id) {
    const int row = AddRawRow(grids, "", 0, false);
    const double plan = Qivutils::Dist2D(station.x, station.y, prism.x, prism.y);
    // Measured from the instrument's axis to the prism itself, which is why the shot's own height
    // in "6" is zero.
    const double dz = prism.z - (station.z + kInstrumentHeight);
    SetRaw(grids, row, "5", id);
    SetRaw(grids, row, "4", "Diamond");
    SetRaw(grids, row, "6", "0.000");
    SetRaw(grids, row, "7",
           Qivutils::RadToDMS(Qivutils::GetBearing(station.x, station.y, prism.x, prism.y), true, 4));
    // With plan first the angle counts from straight up: a prism level with the instrument gives
    // 90 degrees, a lower one more.
    SetRaw(grids, row, "8", Qivutils::RadToDMS(std::atan2(plan, dz), true, 4));
    SetRaw(grids, row, "9", vb::FormatFixed(std::hypot(plan, dz), 6));
}

void AddFeatureRow(frmGrids& grids, const std::string& text, int level, const std::string& raw,
                   const std::string& attribute) {
    OrlithGrid& feat = grids.gridFeat;
    const int row = feat.Rows();
    feat.AddItem(text);
    feat.SetRowOutlineLevel(row, static_cast<std::int16_t>(level));
    feat.SetIsSubTotal(row, level < 3);
    if (!raw.empty()) feat.SetTextMatrix(row, FieldOrder.FeatRaw, raw);
    if (!attribute.empty()) feat.SetTextMatrix(row, FieldOrder.FeatAttribute, attribute);
}

} // namespace

void BuildTrackGrids(frmGrids& grids, TestTrack& track, const std::vector<SetupObservations>& setups) {
    grids.NewGrids();
    for (const char* key : {"4", "5", "6", "7", "8", "9", "373839", "HA+"}) grids.rcol(key, true);
    grids.SetFieldorder();
    AddRawRow(grids, "DATA", 1, true);
    // The pointers refer into setups, which outlives this call and is not changed by it. Each raw
    // row number is kept for the feature row that must refer to it.
    std::vector<std::pair<int, const PlantedPoint*>> shots;
    int number = 0;
    for (const SetupObservations& setup : setups) {
        Qivutils::pt3d station = track.At(setup.chainage, setup.offset);
        station.z = 48.0;
        const int setupRow = AddRawRow(grids, "SETUP", 2, true);
        SetRaw(grids, setupRow, "5", "STN" + std::to_string(++number));
        SetRaw(grids, setupRow, "6", vb::FormatFixed(kInstrumentHeight, 3));
        SetRaw(grids, setupRow, "373839", Qivutils::Pt3DToCSV(station));
        const int control = AddRawRow(grids, "CONTROL", 3, true);
        SetRaw(grids, control, "5", "RO" + std::to_string(number));
        // The shots keep their true bearings, so an error here turns the whole set-up when it is
        // coordinated: 20" moves a point 20 m away by about 2 mm.
        SetRaw(grids, control, "HA+", Qivutils::RadToDMS(setup.orientationError, true, 2));
        for (const PlantedPoint& point : setup.points) {
            AddShot(grids, station, PrismPosition(track, point), point.id);
            shots.push_back({grids.gridRAW.Rows() - 1, &point});
        }
    }
    // RailPointsTest finds the second and third points in feature rows 5 and 6, so a further
    // heading here would shift them.
    AddFeatureRow(grids, "Diamond Features", 1, "", "");
    AddFeatureRow(grids, "Diamond", 2, "", "");
    for (const auto& [row, point] : shots)
        AddFeatureRow(grids, point->id, 3, std::to_string(row),
                      TrolleyAttribute(point->gauge, point->cant, point->paddle));
    // Must follow the last raw row: the coordinates are worked from the rows written above.
    grids.Shots().DoCoordinateShotsNow(0, false);
}

} // namespace vn::rail::test
