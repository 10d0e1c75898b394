// The station file (".stn"): one station a line, "id,easting,northing,height,code",
// with an optional status prefix on reading. Export writes the points of the
// "STATION" string; import puts stations into the raw grid and the feature tree.
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "AppGlobals.h"
#include "DocumentViewer.h"
#include "FileContents.h"
#include "Messages.h"
#include "ProgramLog.h"
#include "QivFiles.h"
#include "QivText.h"
#include "VbNumber.h"
#include "frmGrids.h"
#include "survey/hosts/ShellServices.h"

namespace {

constexpr const char* kStationFilter = "Station Files (*.stn)|*.stn";
constexpr const char* kStationGroup = "STATION Features";
constexpr const char* kStationCode = "STN";
const char* const kStatusPrefixes[] = {"UNK,", "FIX,", "FLY,", "TRV,", "ADJ,", "INT,"};

struct StationLine {
    int lineNumber;
    std::string id, x, y, z;
};

// A status prefix counts only on a line with more than four commas, so that a
// station named FIX reads back as itself.
std::string WithoutStatus(const std::string& line) {
    if (Qivutils::CountOccurrences(line, ",") <= 4) return line;
    for (const char* prefix : kStatusPrefixes)
        if (line.rfind(prefix, 0) == 0) return line.substr(4);
    return line;
}

// The whole file is checked before anything changes: a short line or a coordinate
// that is not a number stops the import, naming its line; a line without a point
// id is skipped (and logged).
std::vector<StationLine> ReadStationLines(const std::string& path, const std::string& bytes) {
    std::vector<StationLine> stations;
    int number = 0;
    for (const std::string& raw : vn::files::SplitLines(bytes)) {
        ++number;
        if (vb::Trim(raw).empty()) continue;
        std::string line = WithoutStatus(raw);
        if (Qivutils::CountOccurrences(line, ",") < 3)
            throw std::runtime_error(path + ", line " + std::to_string(number) +
                                     ": a station needs a point id, easting, northing and height");
        StationLine station{number, Qivutils::GetCommaField(0, line), Qivutils::GetCommaField(1, line),
                            Qivutils::GetCommaField(2, line), Qivutils::GetCommaField(3, line)};
        for (const std::string* value : {&station.x, &station.y, &station.z})
            if (!vb::ParseNumber(*value))
                throw std::runtime_error(path + ", line " + std::to_string(number) + ": \"" + *value +
                                         "\" is not a coordinate");
        if (station.id.empty()) {
            INIutils::WriteLog("ImportStns: " + path + ", line " + std::to_string(number) +
                               " has no point id and is skipped");
            continue;
        }
        stations.push_back(std::move(station));
    }
    return stations;
}

} // namespace

void frmGrids::ExportStns() {
    vn::Guarded("ExportStns", 1679, [&] {
        std::optional<OrlithNode> group = FindNode(gridFeat, kStationGroup);
        if (!group) {
            VN5::ShowMessage("No Stations To Export", vb::OKOnly, vn::kProgramTitle);
            return;
        }
        ShellServices* shell = vn::App().pShell;
        std::string path = shell ? shell->SelectFile(kStationFilter, false, "") : std::string();
        if (path.empty()) return;
        std::string text;
        int idCol = rawCol("5"), xyzCol = rawCol("373839"), codeCol = rawCol("4");
        if (auto string = group->getNode(vn::grid::NodeFirstChild)) {
            for (auto point = string->getNode(vn::grid::NodeFirstChild); point;
                 point = point->getNode(vn::grid::NodeNextSibling)) {
                int rawRow = vb::ClampedInt(vb::Val(gridFeat.TextMatrix(point->Row(), FieldOrder.FeatRaw)));
                text += rawText(rawRow, idCol) + "," + rawText(rawRow, xyzCol) + "," +
                        rawText(rawRow, codeCol) + "\r\n";
            }
        }
        std::string fault;
        if (!Qivutils::ReplaceFileContents(Qivutils::NativePath(path), text, &fault)) {
            VN5::ShowMessage("Error Opening " + path + "\n" + fault, vb::OKOnly, vn::kProgramTitle);
            return;
        }
        viewer_->ShowTextFile(Qivutils::NativePath(path));
    });
}

void frmGrids::ImportStns() {
    vn::Guarded("ImportStns", 1678, [&] {
        ShellServices* shell = vn::App().pShell;
        std::string path = shell ? shell->SelectFile(kStationFilter, true, "") : std::string();
        if (path.empty()) return;
        std::string fault;
        auto bytes = vn::files::ReadWholeFile(Qivutils::ResolveFileName(path), &fault);
        if (!bytes || bytes->empty()) {
            VN5::ShowMessage("Error Opening " + path + "\n" + (bytes ? "the file is empty" : fault),
                             vb::OKOnly, vn::kProgramTitle);
            return;
        }
        std::vector<StationLine> stations = ReadStationLines(path, *bytes);

        int yCol = rcol("37", true), xCol = rcol("38", true), zCol = rcol("39", true);
        int idCol = rawCol("5"), xyzCol = rawCol("373839");
        std::optional<OrlithNode> group = FindNode(gridFeat, kStationGroup);
        if (!group) group = CreateNewParentFeature("STATION");
        std::optional<OrlithNode> string = group->getNode(vn::grid::NodeFirstChild);
        if (!string) {
            string = group->AddNode(vn::grid::NodeLastChild, "STATION",
                                    "STATION#" + std::to_string(gridFeat.Rows()));
            gridFeat.SetTextMatrix(string->Row(), FieldOrder.FeatModel2, "P");
        }
        // The first raw row of each point id, kept as rows are added.
        std::unordered_map<std::string, int> rowOfId;
        for (int row = gridRAW.Rows() - 1; row >= 1; --row) rowOfId[rawText(row, idCol)] = row;
        for (StationLine& station : stations) {
            auto found = rowOfId.find(station.id);
            int row;
            if (found == rowOfId.end()) {
                Qivutils::pt3d point{vb::Val(station.x), vb::Val(station.y), vb::Val(station.z)};
                row = AddRawXYZ(kStationCode, point, station.id);
                rowOfId.emplace(station.id, row);
                auto pointNode = string->AddNode(vn::grid::NodeLastChild, station.id, "");
                int featureRow = pointNode->Row();
                for (int col : {FieldOrder.FeatCurve, FieldOrder.FeatModel, FieldOrder.FeatMethod})
                    gridFeat.SetTextMatrix(featureRow, col, "0");
                gridFeat.SetTextMatrix(featureRow, FieldOrder.FeatRaw, std::to_string(row));
            } else {
                row = found->second;
                gridRAW.SetTextMatrix(row, xyzCol, station.x + "," + station.y + "," + station.z);
            }
            gridRAW.SetTextMatrix(row, xCol, station.x);
            gridRAW.SetTextMatrix(row, yCol, station.y);
            gridRAW.SetTextMatrix(row, zCol, station.z);
        }
    });
}
