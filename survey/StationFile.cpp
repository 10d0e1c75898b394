// The station file (".stn"): one station a line, "id,easting,northing,height,code",
// with an optional status prefix on reading; text after the code (a description)
// is read past. Export writes the points of the "STATION" string, a station
// without a level with its height empty; import puts stations into the raw grid
// (a new one with its code, "STN" when the line has none) and the feature tree.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "DocumentViewer.h"
#include "FieldOrder.h"
#include "StationFiles.h"
#include "core/Messages.h"
#include "core/NoLevel.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/hosts/ShellServices.h"
#include "frmGridsRawRows.h"
#include "platform/profile/FileContents.h"

namespace {

constexpr const char* kStationFilter = "Station Files (*.stn)|*.stn";
constexpr const char* kStationGroup = "STATION Features";
constexpr const char* kStationCode = "STN";
const char* const kStatusPrefixes[] = {"UNK,", "FIX,", "FLY,", "TRV,", "ADJ,", "INT,"};

// A status prefix counts only on a line with more than four commas, so that a
// station named FIX reads back as itself.
std::string WithoutStatus(const std::string& line) {
    if (Qivutils::CountOccurrences(line, ",") <= 4) return line;
    for (const char* prefix : kStatusPrefixes)
        if (line.rfind(prefix, 0) == 0) return line.substr(4);
    return line;
}

// The source the computations report gives for a station held at a station
// file's coordinates (the data of its raw row's "38" cell).
const std::string kStationFileSource = "station file ";

// A station file's coordinates are known: an earlier run's accepted position of
// a station (the data of the coordinate cell, on every raw row of its id) would
// stand in for them at the next computations, so it goes.
void ForgetAcceptedPositions(OrlithGrid& raw, const std::vector<StationLine>& stations) {
    const int idCol = raw.Columns().Index("5"), xyzCol = raw.Columns().Index("373839");
    if (idCol < 0 || xyzCol < 0) return;
    std::unordered_set<std::string> ids;
    for (const StationLine& station : stations) ids.insert(station.id);
    for (int row = 1; row < raw.Rows(); ++row)
        if (ids.contains(raw.TextMatrix(row, idCol)) &&
            !raw.Cell(vn::grid::CellSetting::Data, row, xyzCol).Text().empty())
            raw.SetCell(vn::grid::CellSetting::Data, row, xyzCol, row, xyzCol,
                        vn::grid::GridValue(std::string()));
}

// Every set-up standing on an imported station stands where the file puts it:
// its shots are computed from there, as the station is drawn there.
void PlaceSetUpsOn(OrlithGrid& raw, const std::vector<StationLine>& stations) {
    const int idCol = raw.Columns().Index("5"), xyzCol = raw.Columns().Index("373839");
    if (idCol < 0 || xyzCol < 0) return;
    std::unordered_map<std::string, const StationLine*> byId;
    for (const StationLine& station : stations) byId[station.id] = &station;
    for (int row = 1; row < raw.Rows(); ++row) {
        if (raw.VSFlexgrid().TextView(row, 0) != kKindSetup) continue;
        const auto station = byId.find(raw.TextMatrix(row, idCol));
        if (station == byId.end()) continue;
        const std::string xyz = station->second->x + "," + station->second->y + "," + station->second->z;
        if (raw.TextMatrix(row, xyzCol) != xyz) raw.SetTextMatrix(row, xyzCol, xyz);
    }
}

// An "X,Y,Z" text with the survey's "no level" (-999) left empty: a station
// file writes no made-up level.
std::string WithoutNoLevel(const std::string& xyz) {
    const std::size_t comma = xyz.rfind(',');
    if (comma == std::string::npos || Qivutils::CountOccurrences(xyz, ",") != 2) return xyz;
    const std::optional<double> level = vb::ParseNumber(xyz.substr(comma + 1));
    return level && vn::IsSurveyNoLevel(*level) ? xyz.substr(0, comma + 1) : xyz;
}

} // namespace

std::vector<StationLine> ReadStationLines(const std::string& path, const std::string& bytes,
                                          std::vector<std::string>* notes) {
    std::vector<StationLine> stations;
    int number = 0;
    std::string lastField, fieldBefore;
    for (const std::string& raw : vn::files::SplitLines(bytes)) {
        ++number;
        if (vb::Trim(raw).empty()) continue;
        std::string line = WithoutStatus(raw);
        const int commas = Qivutils::CountOccurrences(line, ",");
        if (commas < 3)
            throw std::runtime_error(path + ", line " + std::to_string(number) +
                                     ": a station needs a point id, easting, northing and height");
        // A description after the code is read past. But a number where the code
        // stands on a line of more fields is a coordinate written with decimal
        // commas ("S1,5014,895,8035,583,42,980", "S1,5014,895,8035.583,42.980,STN"):
        // read, it would put the station at easting 5014.
        if (commas > 4 && vb::ParseNumber(Qivutils::GetCommaField(4, line)))
            throw std::runtime_error(path + ", line " + std::to_string(number) + " has " +
                                     std::to_string(commas + 1) + " fields and the number \"" +
                                     Qivutils::GetCommaField(4, line) +
                                     "\" where the code stands (decimal commas?)");
        StationLine station{number,
                            Qivutils::GetCommaField(0, line),
                            Qivutils::GetCommaField(1, line),
                            Qivutils::GetCommaField(2, line),
                            Qivutils::GetCommaField(3, line),
                            commas >= 4 ? vb::Trim(Qivutils::GetCommaField(4, line)) : std::string()};
        for (const std::string* value : {&station.x, &station.y, &station.z})
            if (const std::string fault = vb::NumberFault(*value);
                !fault.empty() && !(value == &station.z && value->empty()))
                throw std::runtime_error(path + ", line " + std::to_string(number) + ": \"" + *value +
                                         "\" is not a coordinate: it " + fault);
        fieldBefore = std::exchange(lastField, Qivutils::GetCommaField(std::min(commas, 4), line));
        if (station.id.empty()) {
            INIutils::WriteLog("ImportStns: " + path + ", line " + std::to_string(number) +
                               " has no point id and is skipped");
            continue;
        }
        stations.push_back(std::move(station));
    }
    // A file that ends inside its last value: the height "42" of a cut "42.170".
    if (notes && !stations.empty() && !vb::EndsWithLineEnd(bytes) && vb::MayBeCut(lastField, fieldBefore))
        notes->push_back(path + ", line " + std::to_string(stations.back().lineNumber) +
                         ": the file ends inside this line, its last value \"" + lastField +
                         "\" may have been cut short");
    return stations;
}

StationFileRun StationFiles::ExportStns() {
    return vn::Guarded("ExportStns", 1679, [&] {
        StationFileRun run;
        std::optional<OrlithNode> group = FeatureRows::Find(feat_, kStationGroup);
        std::optional<OrlithNode> string = group ? group->getNode(vn::grid::NodeFirstChild) : std::nullopt;
        // A group without a station point would write an empty file over the one chosen.
        if (!string || !string->getNode(vn::grid::NodeFirstChild)) {
            VN5::ShowMessage("No Stations To Export", vb::OKOnly, vn::kProgramTitle);
            run.why = "the project has no stations";
            return run;
        }
        std::string path = shell_ ? shell_->SelectFile(kStationFilter, false, "") : std::string();
        if (path.empty()) {
            run.why = "no file chosen";
            return run;
        }
        std::string text;
        int idCol = raw_.Columns().Index("5"), xyzCol = raw_.Columns().Index("373839"),
            codeCol = raw_.Columns().Index("4");
        for (auto point = string->getNode(vn::grid::NodeFirstChild); point;
             point = point->getNode(vn::grid::NodeNextSibling)) {
            int rawRow = vb::ClampedInt(vb::Val(feat_.TextMatrix(point->Row(), FieldOrder.FeatRaw)));
            text += rawText(rawRow, idCol) + "," + WithoutNoLevel(rawText(rawRow, xyzCol)) + "," +
                    rawText(rawRow, codeCol) + "\r\n";
            ++run.stations;
        }
        run.path = Qivutils::NativePath(path);
        Qivutils::WriteUserFile(run.path, text);
        viewer_.ShowTextFile(run.path);
        return run;
    });
}

StationFileRun StationFiles::ImportStns(const std::string& named) {
    return vn::Guarded("ImportStns", 1678, [&] {
        StationFileRun run;
        std::string path = !named.empty() ? named
                           : shell_       ? shell_->SelectFile(kStationFilter, true, "")
                                          : std::string();
        if (path.empty()) {
            run.why = "no file chosen";
            return run;
        }
        // A file that cannot be taken is the user's: refused, naming the file
        // (and the line), before the grids change.
        const std::string resolved = Qivutils::ResolveFileName(path);
        if (const std::string why = vn::files::WhyUnreadable(resolved); !why.empty())
            vn::RefuseInput("The station file " + path + " was not imported: " + why);
        std::string fault;
        auto bytes = vn::files::ReadWholeFile(resolved, &fault);
        if (!bytes) vn::RefuseInput("The station file " + path + " was not imported: " + fault);
        if (const std::string why = vn::files::WhyNotText(*bytes); !why.empty())
            vn::RefuseInput("The station file " + path + " was not imported: " + why);
        std::vector<StationLine> stations;
        try {
            std::vector<std::string> notes;
            stations = ReadStationLines(path, *bytes, &notes);
            for (const std::string& note : notes)
                if (shell_) shell_->AddFeedBack(note);
        } catch (const std::runtime_error& bad) {
            vn::RefuseInput(std::string("The station file was not imported: ") + bad.what());
        }
        if (stations.empty())
            vn::RefuseInput("The station file " + path +
                            " was not imported: it holds no station (id,easting,northing,height lines)");

        int yCol = RawRows::Column(raw_, feat_, "37", true), xCol = RawRows::Column(raw_, feat_, "38", true),
            zCol = RawRows::Column(raw_, feat_, "39", true);
        int idCol = raw_.Columns().Index("5"), xyzCol = raw_.Columns().Index("373839");
        std::optional<OrlithNode> group = FeatureRows::Find(feat_, kStationGroup);
        if (!group) group = FeatureRows::NewGroup(feat_, "STATION");
        std::optional<OrlithNode> string = group->getNode(vn::grid::NodeFirstChild);
        if (!string) {
            string =
                group->AddNode(vn::grid::NodeLastChild, "STATION", "STATION#" + std::to_string(feat_.Rows()));
            feat_.SetTextMatrix(string->Row(), FieldOrder.FeatModel2, "P");
        }
        // The first raw row of each point id, kept as rows are added, and the
        // later rows that hold coordinates of their own for it (a set-up held
        // at its station's coordinates in the field file): every one of them
        // takes the file's, so that none competes with them in the computations.
        std::unordered_map<std::string, int> rowOfId;
        std::unordered_map<std::string, std::vector<int>> heldRowsOfId;
        for (int row = 1; row < raw_.Rows(); ++row) {
            std::string id = rawText(row, idCol);
            if (!rowOfId.emplace(id, row).second && holdsCoordinates(row, {xCol, yCol, zCol}))
                heldRowsOfId[std::move(id)].push_back(row);
        }
        for (StationLine& station : stations) {
            auto found = rowOfId.find(station.id);
            int row;
            if (found == rowOfId.end()) {
                Qivutils::pt3d point{vb::Val(station.x), vb::Val(station.y),
                                     station.z.empty() ? vn::kSurveyNoLevel : vb::Val(station.z)};
                row = RawRows::AddShot(raw_, station.code.empty() ? kStationCode : station.code, point,
                                       station.id);
                ++run.added;
                rowOfId.emplace(station.id, row);
                auto pointNode = string->AddNode(vn::grid::NodeLastChild, station.id, "");
                int featureRow = pointNode->Row();
                for (int col : {FieldOrder.FeatCurve, FieldOrder.FeatModel, FieldOrder.FeatMethod})
                    feat_.SetTextMatrix(featureRow, col, "0");
                feat_.SetTextMatrix(featureRow, FieldOrder.FeatRaw, std::to_string(row));
            } else {
                row = found->second;
                raw_.SetTextMatrix(
                    row, xyzCol,
                    station.x + "," + station.y + "," +
                        (station.z.empty() ? Qivutils::Format3DP(vn::kSurveyNoLevel) : station.z));
            }
            run.rawRows.push_back(row);
            const std::string source = kStationFileSource + Qivutils::GetFileName(path);
            holdAt(row, station, {xCol, yCol, zCol}, source);
            if (const auto held = heldRowsOfId.find(station.id); held != heldRowsOfId.end())
                for (int heldRow : held->second) holdAt(heldRow, station, {xCol, yCol, zCol}, source);
        }
        ForgetAcceptedPositions(raw_, stations);
        PlaceSetUpsOn(raw_, stations);
        run.path = path;
        run.stations = static_cast<int>(stations.size());
        return run;
    });
}

void StationFiles::holdAt(int row, const StationLine& station, CoordinateColumns c,
                          const std::string& source) {
    raw_.SetTextMatrix(row, c.x, station.x);
    raw_.SetTextMatrix(row, c.y, station.y);
    raw_.SetTextMatrix(row, c.z, station.z);
    raw_.SetCell(vn::grid::CellSetting::Data, row, c.x, row, c.x, vn::grid::GridValue(source));
}
