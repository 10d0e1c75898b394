#include "frmSANDSProfileExport.h"

#include "ExportFormats.h"
#include "ExportSupport.h"
#include "core/Messages.h"
#include "core/QivAngles.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "survey/OrlithGrid.h"
#include "survey/frmGrids.h"

#include <algorithm>
#include <cmath>

namespace vn::exchange {

namespace {

// The values the window has always used: a quarter and a half turn, and the
// degrees-per-radian factor of the text's bearing line.
constexpr double kQuarterTurn = 1.570796326794895;
constexpr double kHalfTurn = 3.14159265358979;

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && vb::UCase(text.substr(0, prefix.size())) == vb::UCase(prefix);
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

double Chainage(const ProfileRow& row) {
    return vb::Val(row.chainageOrDate);
}

bool AnyTicked(const ProfileStation& station) {
    return std::any_of(station.points.begin(), station.points.end(),
                       [](const ProfileRow& point) { return point.selected; });
}

} // namespace

frmSANDSProfileExport::frmSANDSProfileExport(frmGrids& grids) : grids_(grids) {}

void frmSANDSProfileExport::Form_Load() {
    LoadProfiles();
    CreateProfileText();
    loaded = true;
}

void frmSANDSProfileExport::LoadProfiles() {
    grd.clear();
    loadStations();
    loadPoints();
    if (grd.empty()) return;
    std::erase_if(grd, [](const ProfileStation& station) { return station.points.empty(); });
    for (ProfileStation& station : grd) {
        station.bearing = GetProfileBearing(station);
        station.bearingText = Qivutils::RadToDMS(station.bearing);
        SetPointChainages(station);
        AddStationAsFirstPoint(station);
        SortPointsByChainage(station);
    }
}

// The points of "STATION Features"' first string, or else every raw row whose
// point id begins with "STN".
void frmSANDSProfileExport::loadStations() {
    const OrlithGrid& raw = grids_.gridRAW;
    const OrlithGrid& feat = grids_.gridFeat;
    const int idCol = raw.Columns().Index("5"), xyzCol = raw.Columns().Index("373839"),
              codeCol = raw.Columns().Index("4");
    const int group = feat.VSFlexgrid().FindRow("STATION Features", 1, 0, true, true);
    if (group > 0) {
        const int rawCol = feat.Columns().Index("Raw");
        const int firstString = group + 1;
        for (int row = firstString + 1; row < feat.Rows() && feat.RowOutlineLevel(row) > 2; ++row) {
            if (ErasedPoint(grids_, row)) continue;
            ProfileStation station;
            station.id = feat.TextMatrix(row, 0);
            station.xyz = CellText(raw, vb::ClampedInt(vb::Val(CellText(feat, row, rawCol))), xyzCol);
            grd.push_back(std::move(station));
        }
        return;
    }
    for (int row = 1; row < raw.Rows(); ++row) {
        const std::string id = CellText(raw, row, idCol);
        if (!StartsWithNoCase(id, "STN")) continue;
        ProfileStation station;
        station.id = id;
        station.xyz = CellText(raw, row, xyzCol);
        station.code = CellText(raw, row, codeCol);
        grd.push_back(std::move(station));
    }
}

// Each shot joins its set-up's station (or, before any set-up, "STN" and the
// leading digits of its id), carrying the date of the last "DATA" row.
void frmSANDSProfileExport::loadPoints() {
    const OrlithGrid& raw = grids_.gridRAW;
    const vn::grid::Grid& rawGrid = raw.VSFlexgrid();
    const int idCol = raw.Columns().Index("5"), dateCol = raw.Columns().Index("51");
    const int xyzCol = raw.Columns().Index("373839"), codeCol = raw.Columns().Index("4");
    const bool useSelection = rawGrid.Selection().SelectedRows() >= 2;
    std::string currentStation, currentDate;
    bool setupSeen = false;
    for (int row = 1; row < raw.Rows(); ++row) {
        const std::string kind = raw.TextMatrix(row, 0);
        const std::string id = CellText(raw, row, idCol);
        if (kind == "SETUP") {
            currentStation = id;
            setupSeen = true;
        } else if (kind == "DATA") {
            if (const std::string date = CellText(raw, row, dateCol); !date.empty()) currentDate = date;
        } else if (grids_.isRAWaXYZrow(row) && !id.empty() &&
                   (!useSelection ||
                    rawGrid.Selection().IsSelected(row))) { // live shots: an erased one is left out
            ProfileStation* station = findStation(setupSeen ? currentStation : "STN" + GetLeadingDigits(id));
            if (!station) continue;
            if (!currentDate.empty()) station->chainageOrDate = currentDate;
            ProfileRow point;
            point.id = id;
            point.xyz = CellText(raw, row, xyzCol);
            point.code = CellText(raw, row, codeCol);
            station->points.push_back(std::move(point));
        }
    }
}

ProfileStation* frmSANDSProfileExport::findStation(const std::string& id) {
    const std::string wanted = vb::UCase(id);
    for (ProfileStation& station : grd)
        if (vb::UCase(station.id) == wanted) return &station;
    return nullptr;
}

// The distance-weighted mean bearing of the ticked points. Points behind the
// station (more than a quarter turn from the first mean) are turned half a turn
// towards it, so that they pull the mean along the profile's line, not across.
double frmSANDSProfileExport::GetProfileBearing(ProfileStation& station) {
    const double es = XYZField(station.xyz, 0), ns = XYZField(station.xyz, 1);
    double sumDistance = 0.0;
    std::vector<double> distances(station.points.size(), 0.0);
    for (std::size_t i = 0; i < station.points.size(); ++i) {
        ProfileRow& point = station.points[i];
        if (!point.selected) continue;
        const double de = XYZField(point.xyz, 0) - es, dn = XYZField(point.xyz, 1) - ns;
        const double distance = distances[i] = std::sqrt(de * de + dn * dn);
        point.chainageOrDate = vb::NumberText(distance);
        point.bearing = Qivutils::GetBearing(0, 0, de, dn);
        point.bearingText = Qivutils::RadToDMS(point.bearing);
        sumDistance += distance;
    }
    if (!(sumDistance > 0)) return 0.0;
    // The bearings are averaged within half a turn of the farthest point's, so
    // that a profile running near north does not average 359 and 1 degrees to 180.
    const std::size_t farthest =
        static_cast<std::size_t>(std::max_element(distances.begin(), distances.end()) - distances.begin());
    const double reference = station.points[farthest].bearing;
    std::vector<double> bearings(station.points.size(), 0.0);
    double sumWeighted = 0.0;
    for (std::size_t i = 0; i < station.points.size(); ++i) {
        if (distances[i] == 0.0) continue;
        bearings[i] = reference + Qivutils::AngleDifference(reference, station.points[i].bearing);
        sumWeighted += bearings[i] * distances[i];
    }
    const double firstMean = sumWeighted / sumDistance;
    double folded = 0.0;
    for (std::size_t i = 0; i < station.points.size(); ++i) {
        double bearing = bearings[i];
        if (std::fabs(bearing - firstMean) > kQuarterTurn)
            bearing += bearing < firstMean ? kHalfTurn : -kHalfTurn;
        folded += bearing * distances[i];
    }
    return Qivutils::NormaliseAngle(folded / sumDistance);
}

void frmSANDSProfileExport::SetPointChainages(ProfileStation& station) {
    if (!station.selected || !AnyTicked(station)) return;
    const double es = XYZField(station.xyz, 0), ns = XYZField(station.xyz, 1);
    const double sinB = std::sin(station.bearing), cosB = std::cos(station.bearing);
    for (ProfileRow& point : station.points) {
        if (!point.selected) continue;
        const double chainage = (XYZField(point.xyz, 0) - es) * sinB + (XYZField(point.xyz, 1) - ns) * cosB;
        point.chainageOrDate = Qivutils::Format3DP(chainage);
    }
}

void frmSANDSProfileExport::AddStationAsFirstPoint(ProfileStation& station) {
    ProfileRow self;
    self.id = station.id;
    self.xyz = station.xyz;
    self.chainageOrDate = "0.000";
    self.code = station.code;
    const auto at = station.points.empty() ? station.points.end() : station.points.begin() + 1;
    station.points.insert(at, std::move(self));
}

// Ascending chainage; equal chainages keep their order.
void frmSANDSProfileExport::SortPointsByChainage(ProfileStation& station) {
    std::stable_sort(station.points.begin(), station.points.end(),
                     [](const ProfileRow& a, const ProfileRow& b) { return Chainage(a) < Chainage(b); });
}

std::string frmSANDSProfileExport::FormatProfileDate(std::string text) {
    text = vb::UCase(text);
    ReplaceAll(text, "-", "/");
    for (int month = 0; month < 12; ++month)
        ReplaceAll(text, kMonthAbbreviations[month], (month < 9 ? "0" : "") + std::to_string(month + 1));
    return text;
}

std::string frmSANDSProfileExport::GetLeadingDigits(const std::string& text) {
    const auto end = std::find_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
    return std::string(text.begin(), end);
}

void frmSANDSProfileExport::AddOutputLine(const std::string& text) {
    txtOutput += text + "\r\n";
}

void frmSANDSProfileExport::CreateProfileText() {
    txtOutput.clear();
    for (ProfileStation& station : grd) {
        SortPointsByChainage(station);
        if (!station.selected || !AnyTicked(station)) continue;
        AddOutputLine(station.id);
        AddOutputLine(FormatProfileDate(station.chainageOrDate));
        AddOutputLine(txtCoordSystem);
        AddOutputLine(txtDatum);
        AddOutputLine(vb::FormatFixed(station.bearing * 180.0 / kHalfTurn, 3));
        AddOutputLine(std::to_string(std::count_if(station.points.begin(), station.points.end(),
                                                   [](const ProfileRow& point) { return point.selected; })));
        for (const ProfileRow& point : station.points)
            if (point.selected)
                AddOutputLine(point.chainageOrDate + "," + ExportedXYZText(point.xyz) + "," + point.code);
    }
}

bool frmSANDSProfileExport::btnSave_Click(std::string file) {
    if (file.empty()) file = ChooseTarget("Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "SANDSFILES");
    if (file.empty()) return false;
    // An empty table gives no export: the file the user named is left as it was.
    if (txtOutput.empty())
        vn::RefuseInput("Nothing was exported to " + file + ": no beach profile point is loaded");
    return WriteExportFile(file, txtOutput + "\r\n");
}

void frmSANDSProfileExport::SetSelected(int station, int point, bool selected) {
    ProfileStation& row = grd.at(station);
    (point < 0 ? static_cast<ProfileRow&>(row) : row.points.at(point)).selected = selected;
}

void frmSANDSProfileExport::SetStationBearing(int station, const std::string& text) {
    ProfileStation& row = grd.at(station);
    const bool dms = text.find('"') != std::string::npos;
    row.bearing = dms ? Qivutils::DMSToRad(text) : vb::Val(text) * kHalfTurn / 180.0;
    row.bearingText = Qivutils::RadToDMS(row.bearing);
    if (loaded) SetPointChainages(row);
}

bool frmSANDSProfileExport::IsItalic(int station, int point) const {
    const ProfileStation& row = grd.at(station);
    return !row.selected || (point >= 0 && !row.points.at(point).selected);
}

} // namespace vn::exchange
