// The road editor's horizontal tab: taking an alignment from the drawing or an
// imported file, and the construction and check buttons over gridHRZ.
#include "GridChecks.h"
#include "GridGeometry.h"
#include "HorizontalEditing.h"
#include "RoadTemplates.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/ShellServices.h"
#include "frmRoads.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/grid/GridFile.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <filesystem>

namespace vn::roads {

namespace {

using vn::grid::Grid;

constexpr int kPickStringMode = 28;
constexpr int kPlainSelectionMode = 99;

// The one file of the work folder with this extension (any case), or "".
std::string OnlyFileWithExtension(const std::string& folder, const std::string& extension) {
    std::string found;
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && vb::UCase(entry.path().extension().string()) == extension) {
            found = entry.path().string();
            ++count;
        }
    return count == 1 ? found : "";
}

bool NonEmptyFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0;
}

// The file beside a path with its name and another extension, in any case
// ("road.xgd" finds "road.vgd" as well as "road.VGD"); the upper-case name
// when there is none.
std::filesystem::path SiblingWithExtension(const std::filesystem::path& path, const std::string& extension) {
    std::filesystem::path wanted = path;
    wanted.replace_extension(extension);
    if (NonEmptyFile(wanted)) return wanted;
    std::error_code ec;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().stem() == path.stem() &&
            vb::UCase(entry.path().extension().string()) == "." + extension && NonEmptyFile(entry.path()))
            return path.has_parent_path() ? entry.path() : entry.path().filename();
    return wanted;
}

bool KnownElement(std::string type, std::initializer_list<const char*> names) {
    type = vb::UCase(vb::Trim(type));
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return type == vb::UCase(name); });
}

// An alignment file opens with its heading line, "Seg,Type,...": a file whose
// first line is no heading (one field, as a raw survey file's, or a number
// first, as an element's) is another kind of file, refused as such, naming the
// line, before its rows are read as elements. A heading in other words still
// reads, as it always has.
std::string NotThisKind(const Grid& fields, const std::string& path, bool plan) {
    const auto field = [&](int col) {
        return fields.Rows() > 0 && col < fields.Cols() ? vb::Trim(fields.TextView(0, col)) : std::string();
    };
    if (!field(0).empty() && !field(1).empty() && !vb::ParseNumber(field(0))) return {};
    std::string line;
    for (int col = 0; fields.Rows() > 0 && col < fields.Cols(); ++col)
        line += (col ? "," : "") + std::string(fields.TextView(0, col));
    while (!line.empty() && line.back() == ',') line.pop_back();
    constexpr std::size_t kShown = 60;
    if (line.size() > kShown) line = line.substr(0, kShown) + "...";
    return path + " is not " +
           (plan ? "an XGD alignment file (plan elements)" : "a VGD alignment file (levels)") +
           ": its line 1 should be the heading \"Seg,Type,StartChain," +
           (plan ? "Easting,Northing,..." : "Level,Gradient,...") + "\", found \"" + vb::Trim(line) + "\"";
}

// A file that ends inside its last value ("51.5" of a cut "51.546": fewer
// decimals than the same field of the line before), naming the line; "" when
// it ends with a line end or its last value is whole. A last line of empty
// fields alone is the file's closing row, whole: nothing of it can be cut.
std::string CutShort(const std::string& path) {
    const std::optional<std::string> bytes = vn::files::ReadWholeFile(path);
    if (!bytes || vb::EndsWithLineEnd(*bytes)) return {};
    const std::vector<std::string> lines = vn::files::SplitLines(*bytes);
    if (lines.size() < 3) return {}; // the heading, a row to compare with, the last
    const std::string& last = lines.back();
    if (last.find_first_not_of(", \t") == std::string::npos) return {};
    const int field = static_cast<int>(std::count(last.begin(), last.end(), ','));
    const std::string value = vb::Trim(Qivutils::GetCommaField(field, last));
    if (!vb::MayBeCut(value, Qivutils::GetCommaField(field, lines[lines.size() - 2]))) return {};
    return path + ", line " + std::to_string(lines.size()) +
           ": the file ends inside this line, its last value \"" + value + "\" may have been cut short";
}

// An exported alignment file's rows (XGD plan elements, VGD levels; a heading
// line, the rows, a closing line) read whole into a copy of the grid: why the
// file cannot be taken, naming it and the line, or "" with the rows in read.
std::string ReadAlignmentText(const Grid& grid, Grid& read, const std::string& path, bool plan) {
    if (const std::string why = vn::files::WhyUnreadable(path); !why.empty()) return path + ": " + why;
    if (const std::string why = CutShort(path); !why.empty()) return why;
    read = grid;
    Grid fields;
    try {
        vn::grid::LoadGridFile(fields, path, vn::grid::GridFileCommaText);
        if (const std::string why = NotThisKind(fields, path, plan); !why.empty()) return why;
        DropTrailingEmptyLines(fields, path);
        LoadCommaTextRows(read, path, true);
    } catch (const vn::grid::GridFileError& failure) {
        return failure.what();
    }
    // A field past the grid's columns would be dropped, and the fields before it
    // read in the wrong columns: decimal commas ("0,000") split every number.
    for (int row = 1; row < fields.Rows() - 1; ++row)
        for (int col = grid.Cols(); col < fields.Cols(); ++col)
            if (!vb::Trim(fields.TextView(row, col)).empty())
                return path + ", line " + std::to_string(row + 1) + ": more than " +
                       std::to_string(grid.Cols()) + " fields (decimal commas?)";
    if (read.Rows() < 2) return path + " holds no alignment: expected a heading line and element lines";
    const int typeCol = plan ? static_cast<int>(kHrzType) : static_cast<int>(kVrtType);
    const std::vector<int> numbers = plan ? std::vector<int>{kHrzStartChain, kHrzEasting, kHrzNorthing}
                                          : std::vector<int>{kVrtStartChain, kVrtLevel};
    for (int row = 1; row < read.Rows(); ++row) {
        const std::string where = path + ", line " + std::to_string(row + 1) + ": ";
        const std::string type(read.TextView(row, typeCol));
        const bool known = plan ? KnownElement(type, {"Straight", "Arc", "Transition", "End"})
                                : KnownElement(type, {"Straight", "Arc", "Parabolic", "End"});
        if (!known)
            return where + "expected an element type (" +
                   (plan ? "Straight, Arc, Transition or End" : "Straight, Arc, Parabolic or End") +
                   "), found \"" + vb::Trim(type) + "\"";
        for (int col : numbers)
            if (!vb::ParseNumber(vb::Trim(std::string(read.TextView(row, col)))))
                return where + "expected a number in field " + std::to_string(col + 1) + ", found \"" +
                       vb::Trim(std::string(read.TextView(row, col))) + "\"";
        if (const std::string bearing = vb::Trim(read.TextView(row, kHrzStartBrg));
            plan && !bearing.empty() && !BearingOfText(bearing))
            return where + "expected a bearing in field " + std::to_string(kHrzStartBrg + 1) +
                   " (degrees, minutes and seconds: 045.30'15\"), found \"" + bearing + "\"";
    }
    return {};
}

} // namespace

bool frmRoads::btnSelect_Click() {
    const std::string folder = vn::App().strWorkFolder;
    for (const auto& [extension, import] : {std::pair{std::string(".TRD"), &frmRoads::ImportTrdFile},
                                            std::pair{std::string(".XGD"), &frmRoads::ImportXgdFile}}) {
        const std::string file = OnlyFileWithExtension(folder, extension);
        if (file.empty()) continue;
        const std::string name = std::filesystem::path(file).stem().string();
        if (AskedYes("Use Imported Definition For '" + name + "' as Master Alignment"))
            return (this->*import)(file);
    }
    // The pick runs here (a pick command of the main window); the string it
    // picks comes back through NewClick.
    stringTaken_ = false;
    if (hosts.setClickMode) hosts.setClickMode(kPickStringMode);
    return stringTaken_;
}

void frmRoads::NewClick(int mode, const std::string& handle, const std::string& stringId) {
    if (mode != kPickStringMode) return;
    std::string name = stringId;
    std::erase(name, '#');
    const std::filesystem::path trd = std::filesystem::path(vn::App().strWorkFolder) / (name + ".TRD");
    stringTaken_ =
        !name.empty() && NonEmptyFile(trd) ? ImportTrdFile(trd.string()) : GenerateHRZGeomtry(handle);
    if (hosts.setClickMode) hosts.setClickMode(kPlainSelectionMode);
}

namespace {

// The polyline's vertices with their bulges, from the drawing engine; only the
// points (bulges 0) when the drawing has no engine document behind it.
std::vector<PolylinePoint> PolylinePoints(CadEntitiesPort& cad, const std::string& handle) {
    std::vector<PolylinePoint> points;
    CADDocument* vd = cad.GetVD();
    const cadengine::Document* plan = vd ? vd->Engine() : nullptr;
    if (const auto* poly =
            plan ? cadengine::As<cadengine::PolylineEntity>(plan->FindByHandle(handle)) : nullptr) {
        for (const cadengine::Vertex& v : poly->vertices)
            points.push_back({v.point.x, v.point.y, v.point.z, v.bulge});
        if (poly->IsClosed() && !poly->vertices.empty()) {
            const cadengine::Vertex& first = poly->vertices.front();
            points.push_back({first.point.x, first.point.y, first.point.z, 0.0});
        }
        return points;
    }
    std::vector<std::vector<double>> vertices;
    // The list holds a spare entry past the vertices: only the count are points.
    vertices.resize(static_cast<std::size_t>(std::max(0, cad.GetPolyListByHandle(handle, vertices))));
    for (const auto& p : vertices) points.push_back({p[0], p[1], p.size() > 2 ? p[2] : 0.0, 0.0});
    return points;
}

} // namespace

// A polyline with arcs (bulges) asks "Explode Budges": Yes keeps each arc as an
// "Arc" element, so that chainages run along it; No takes the chords.
bool frmRoads::GenerateHRZGeomtry(const std::string& handle) {
    const std::string info = entities_.EntityInfo(1, handle);
    if (info.substr(0, info.find(' ')) != "VDPOLYLINE") {
        VN5::ShowMessage("Incorrect Type");
        return false;
    }
    std::vector<PolylinePoint> points = PolylinePoints(entities_, handle);
    const bool arcs =
        std::any_of(points.begin(), points.end(), [](const PolylinePoint& p) { return p.bulge != 0.0; });
    if (arcs && VN5::ShowMessage("Explode Budges", vb::YesNo) != vb::Yes)
        for (PolylinePoint& p : points) p.bulge = 0.0;
    GridsFromPolyline(grids, points);
    RoadName = handle;
    const bool applied = ApplyRoad();
    if (applied) SaveGrids(); // the project keeps the road it was given
    Changed();
    return applied;
}

bool frmRoads::RefuseFile(const std::string& why) {
    VN5::ShowMessage(why, vb::OKOnly + vb::Exclamation);
    LastProblem = why;
    return false;
}

// The alignment loaded stays as it is unless the file is read whole and sound
// and the road it makes passes the grids' checks (as a save would leave them);
// one taken is applied and drawn.
bool frmRoads::ImportTrdFile(const std::string& path) {
    Grid plan = grids.gridHRZ;
    if (const std::string why = ImportTrd(plan, path); !why.empty()) return RefuseFile(why);
    RoadGrids checked = grids;
    checked.gridHRZ = plan;
    ApplyDefaultVerticalRows(checked);
    if (const auto fault = CheckRoadGrids(checked)) return RefuseFile(path + ": " + fault->Message());
    grids.gridHRZ = std::move(plan);
    return ShowImportedAlignment();
}

// The plan file and its level file (same name, VGD in any case) are both read
// before either grid changes; the road is then applied and drawn.
bool frmRoads::ImportXgdFile(const std::string& path) {
    Grid plan, levels;
    if (const std::string why = ReadAlignmentText(grids.gridHRZ, plan, path, true); !why.empty())
        return RefuseFile(why);
    const std::filesystem::path vgd = SiblingWithExtension(path, "VGD");
    const bool withLevels = NonEmptyFile(vgd);
    if (withLevels) {
        if (const std::string why = ReadAlignmentText(grids.gridVRT, levels, vgd.string(), false);
            !why.empty())
            return RefuseFile(why);
    }
    // Both grids are replaced whole, whatever they held. The plan's closing
    // "End" row is worked out on the plan alone: the levels (imported or kept)
    // have no say in where the plan ends. A road the control then refuses
    // (levels that do not meet the plan) leaves the alignment as it was.
    return KeptOnlyIfDone([&] {
        if (withLevels) {
            grids.gridVRT = std::move(levels);
            grids.gridVRT.Selection().Select(grids.gridVRT.Rows() - 1, 1);
            ConvertVipsToElements(grids.gridVRT);
        }
        grids.gridHRZ = std::move(plan);
        grids.gridHRZ.Selection().Select(grids.gridHRZ.Rows() - 1, 1);
        HrzNextStart(
            grids.gridHRZ, grids.gridHRZ.Rows() - 1,
            [this] {
                RoadGrids planOnly;
                planOnly.gridHRZ = grids.gridHRZ;
                return ApplyGrids(planOnly);
            },
            *this);
        return ShowImportedAlignment();
    });
}

// The road files the editor reads: the plan (XGD, its levels beside it as
// VGD) or a TRD alignment.
const char* const kAlignmentFilter =
    "Road Alignments (*.xgd;*.vgd;*.trd)|*.xgd;*.vgd;*.trd|XGD Alignment (*.xgd)|*.xgd|"
    "VGD Levels, read with their XGD (*.vgd)|*.vgd|TRD Alignment (*.trd)|*.trd";

bool frmRoads::btnImport_Click() {
    ShellServices* shell = vn::App().pShell;
    const std::string chosen = shell ? shell->SelectFile(kAlignmentFilter, true, "ROADFILES") : std::string();
    if (chosen.empty()) {
        LastProblem = "No alignment file was chosen; the road stays as it was.";
        return false;
    }
    return ImportAlignmentFile(chosen);
}

bool frmRoads::ImportAlignmentFile(const std::string& path) {
    const std::string extension = vb::UCase(std::filesystem::path(path).extension().string());
    if (extension == ".TRD") return ImportTrdFile(path);
    if (extension == ".XGD") return ImportXgdFile(path);
    // A level file is read with its plan.
    if (extension == ".VGD") return ImportXgdFile(SiblingWithExtension(path, "XGD").string());
    return RefuseFile(path + ": the road editor reads alignments from XGD (with VGD) and TRD files");
}

bool frmRoads::btnCalcNextStart_Click() {
    const bool changed = HrzNextStart(
        grids.gridHRZ, grids.gridHRZ.Selection().Row(), [this] { return ApplyRoad(); }, *this);
    Changed();
    return changed;
}

bool frmRoads::EditPlanRow(const RowEdit& edit) {
    return EditGrids([&] { return edit(grids.gridHRZ, grids.gridHRZ.Selection().Row(), hosts.ask); }, true);
}

} // namespace vn::roads
