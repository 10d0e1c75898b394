// The road editor's horizontal tab: taking an alignment from the drawing or an
// imported file, and the construction and check buttons over gridHRZ.
#include "AppGlobals.h"
#include "Document.h"
#include "Entities.h"
#include "GridFile.h"
#include "HorizontalEditing.h"
#include "Messages.h"
#include "RoadTemplates.h"
#include "VbNumber.h"
#include "core/hosts/CADctrl.h"
#include "frmRoads.h"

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

bool AskedYes(const std::string& question) {
    return VN5::ShowMessage(question, vb::YesNo + vb::Question) == vb::Yes;
}

// A grid's rows from an imported comma-text file, its last row dropped, the last row selected.
void LoadCommaText(Grid& grid, const std::string& path) {
    LoadCommaTextRows(grid, path, true);
    grid.Select(grid.Rows() - 1, 1);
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
    if (setClickMode) setClickMode(kPickStringMode);
    return stringTaken_;
}

void frmRoads::NewClick(int mode, const std::string& handle, const std::string& stringId) {
    if (mode != kPickStringMode) return;
    std::string name = stringId;
    std::erase(name, '#');
    const std::filesystem::path trd = std::filesystem::path(vn::App().strWorkFolder) / (name + ".TRD");
    stringTaken_ =
        !name.empty() && NonEmptyFile(trd) ? ImportTrdFile(trd.string()) : GenerateHRZGeomtry(handle);
    if (setClickMode) setClickMode(kPlainSelectionMode);
}

namespace {

// The polyline's vertices with their bulges, from the drawing engine; only the
// points (bulges 0) when the drawing has no engine document behind it.
std::vector<PolylinePoint> PolylinePoints(CADctrl& cad, const std::string& handle) {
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
    const std::string info = cad_.EntityInfo(1, handle);
    if (info.substr(0, info.find(' ')) != "VDPOLYLINE") {
        VN5::ShowMessage("Incorrect Type");
        return false;
    }
    std::vector<PolylinePoint> points = PolylinePoints(cad_, handle);
    const bool arcs =
        std::any_of(points.begin(), points.end(), [](const PolylinePoint& p) { return p.bulge != 0.0; });
    if (arcs && VN5::ShowMessage("Explode Budges", vb::YesNo) != vb::Yes)
        for (PolylinePoint& p : points) p.bulge = 0.0;
    GridsFromPolyline(grids, points);
    RoadName = handle;
    const bool applied = ApplyRoad();
    Changed();
    return applied;
}

bool frmRoads::ImportTrdFile(const std::string& path) {
    const bool taken = ImportTrd(gridHRZ, path) && gridHRZ.Rows() > 1;
    Changed();
    return taken;
}

bool frmRoads::ImportXgdFile(const std::string& path) {
    try {
        LoadCommaText(gridHRZ, path);
        btnCalcNextStart_Click();
        const std::filesystem::path vgd = std::filesystem::path(path).replace_extension("VGD");
        if (NonEmptyFile(vgd)) {
            LoadCommaText(gridVRT, vgd.string());
            ConvertVipsToElements(gridVRT);
        }
    } catch (const vn::grid::GridFileError& failure) {
        VN5::ShowMessage(failure.what(), vb::OKOnly + vb::Exclamation);
        LastProblem = failure.what();
        return false;
    }
    Changed();
    return true;
}

bool frmRoads::btnCalcNextStart_Click() {
    const bool changed = HrzNextStart(
        gridHRZ, gridHRZ.Row(), [this] { return ApplyRoad(); }, *this);
    Changed();
    return changed;
}

namespace {
// Runs an editing command on the selected row; the display is reloaded after a change.
bool EditAndReload(frmRoads& roads, bool (*edit)(Grid&, int, const AskFunction&)) {
    if (!edit(roads.gridHRZ, roads.gridHRZ.Row(), roads.ask)) return false;
    return roads.ReloadDisplay();
}
} // namespace

bool frmRoads::btnInsTrans_Click() {
    return EditAndReload(*this, &InsertTransition);
}

bool frmRoads::btnEditBrg_Click() {
    return EditAndReload(*this, &EditBearing);
}

bool frmRoads::btnEditSegLength_Click() {
    return EditAndReload(*this, &EditLength);
}

bool frmRoads::btnReCalcChns_Click() {
    return EditAndReload(*this, &EditChainage);
}

bool frmRoads::btnCoordRecalc_Click() {
    if (!RecalcFromGeometry(gridHRZ, gridHRZ.Row())) return false;
    return ReloadDisplay();
}

std::string frmRoads::btnChnChk_Click() {
    return ChnOffCheck(*this, ask);
}

std::string frmRoads::btnENCheck_Click() {
    return ENCheck(*this, ask);
}

} // namespace vn::roads
