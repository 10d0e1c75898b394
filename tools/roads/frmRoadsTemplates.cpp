// The road editor's template and export tabs: the template files, the road preview strung
// along the alignment on "L-" and "R-" layers, committing it for modelling, and
// the road sent to a field controller.
#include "RoadBatter.h"
#include "RoadPreview.h"
#include "RoadTemplates.h"
#include "RoadTolerances.h"
#include "RoadTransfer.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/TesselHost.h"
#include "frmRoads.h"
#include "platform/cadengine/Document.h"
#include "platform/grid/GridFile.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace vn::roads {

namespace {

using vn::grid::Grid;

constexpr const char* kSectionLinesLayer = "CL-SECTIONS";

bool StartsWithAny(const std::string& name, const std::vector<std::string>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& p) { return vb::UCase(name).rfind(p, 0) == 0; });
}

// The usage row in force at a chainage: the greatest start chainage not above it.
int UsageRowAt(const Grid& gridTMP, double c) {
    int found = 0;
    for (int row = 1; row < gridTMP.Rows(); ++row)
        if (CellValue(gridTMP, row, kTmpStartChn) <= c &&
            (found == 0 || CellValue(gridTMP, row, kTmpStartChn) >= CellValue(gridTMP, found, kTmpStartChn)))
            found = row;
    return found;
}

} // namespace

std::vector<std::string> frmRoads::LayersStartingWith(const std::vector<std::string>& prefixes,
                                                      bool matching) const {
    std::vector<std::string> names;
    CADDocument* document = cad_.GetVD();
    if (cadengine::Document* engine = document ? document->Engine() : nullptr)
        for (const auto& layer : engine->Layers()) names.push_back(layer->name);
    for (const std::string& made : previewLayers_)
        if (std::find(names.begin(), names.end(), made) == names.end()) names.push_back(made);
    std::erase_if(names, [&](const std::string& name) { return StartsWithAny(name, prefixes) != matching; });
    return names;
}

bool frmRoads::cnoTmpDefList_Click(const std::string& name) {
    std::string why;
    if (!LoadTemplateFile(grids.gridTMPdef, txtTemplateFolder, name, &why)) {
        LastProblem = why;
        VN5::ShowMessage(why, vb::OKOnly + vb::Exclamation);
        return false;
    }
    cnoTmpDefText = name;
    Changed();
    return true;
}

namespace {

// The template editor's cells are still those of a reset.
bool HoldsDefaultTemplate(const Grid& gridTMPdef) {
    RoadGrids fresh;
    ResetGrids(fresh);
    const Grid& defaults = fresh.gridTMPdef;
    if (gridTMPdef.Rows() != defaults.Rows() || gridTMPdef.Cols() != defaults.Cols()) return false;
    for (int row = 1; row < defaults.Rows(); ++row)
        for (int col = 1; col < defaults.Cols(); ++col)
            if (vb::Trim(gridTMPdef.TextView(row, col)) != vb::Trim(defaults.TextView(row, col)))
                return false;
    return true;
}

} // namespace

void frmRoads::ShowTemplateInUse() {
    if (!cnoTmpDefText.empty() || grids.gridTMP.Rows() < 2 || !HoldsDefaultTemplate(grids.gridTMPdef)) return;
    FillTemplateLists(); // a template file may have come since the list was read
    const std::string name = vb::Trim(grids.gridTMP.TextView(1, kTmpLeft));
    if (std::find(cnoTmpDefList.begin(), cnoTmpDefList.end(), name) != cnoTmpDefList.end())
        cnoTmpDefList_Click(name);
}

bool frmRoads::btnSaveTmp_Click(const std::string& name) {
    if (vb::Trim(name).empty()) return false;
    const std::string path = TemplatePath(txtTemplateFolder, name);
    if (std::filesystem::exists(path) && !AskedYes("Overwrite " + path)) return false;
    try {
        SaveTemplateFile(grids.gridTMPdef, txtTemplateFolder, name);
    } catch (const vn::grid::GridFileError& failure) {
        LastProblem = failure.what();
        VN5::ShowMessage(LastProblem, vb::OKOnly + vb::Exclamation);
        return false;
    }
    FillTemplateLists();
    cnoTmpDefText = name;
    Changed();
    return true;
}

namespace {

// The slope of a template's batter: its own rise over its own run from the
// feature before it (the slope from the centre line when it is the first).
double BatterSlope(const std::vector<TemplateFeature>& features, const std::string& name) {
    const auto at = std::find_if(features.begin(), features.end(),
                                 [&](const TemplateFeature& f) { return f.name == name; });
    if (at == features.end()) return 0;
    const TemplateFeature before = at == features.begin() ? TemplateFeature{} : *(at - 1);
    const double run = std::abs(at->offset - before.offset);
    return run > 0 ? (at->height - before.height) / run : 0;
}

} // namespace

bool frmRoads::BuildSide(char side) {
    const int templateColumn = side == 'L' ? kTmpLeft : kTmpRight;
    // Each template in use, read once: its features in order.
    std::map<std::string, std::vector<TemplateFeature>> templates;
    lstTmpCodes.clear();
    for (int row = 1; row < grids.gridTMP.Rows(); ++row) {
        const std::string name = vb::Trim(grids.gridTMP.TextView(row, templateColumn));
        if (!templates.contains(name)) {
            Grid def = Grid(1, kDefColumns, 1, 1);
            templates[name] = LoadTemplateFile(def, txtTemplateFolder, name) ? TemplateFeatures(def)
                                                                             : std::vector<TemplateFeature>{};
        }
        for (const TemplateFeature& feature : templates[name])
            if (std::find(lstTmpCodes.begin(), lstTmpCodes.end(), feature.name) == lstTmpCodes.end())
                lstTmpCodes.push_back(feature.name);
    }
    const double s = CellValue(grids.gridTMP, 1, kTmpStartChn),
                 e = CellValue(grids.gridTMP, grids.gridTMP.Rows() - 1, kTmpStartChn);
    const std::string model = vn::App().ProjectSettings.ModelSettings.strModelFile;
    const bool extend = chkExtendBatter && !model.empty() && vn::App().Tessel;
    std::vector<Vertex> built; // the string built last on this side
    for (size_t colour = 0; colour < lstTmpCodes.size(); ++colour) {
        const std::string layer = std::string(1, side) + "-" + lstTmpCodes[colour];
        if (extend && colour + 1 == lstTmpCodes.size() && colour > 0) {
            const int usage = UsageRowAt(grids.gridTMP, s + kEndInset);
            const double slope =
                usage == 0 ? 0
                           : BatterSlope(templates[vb::Trim(grids.gridTMP.TextView(usage, templateColumn))],
                                         lstTmpCodes[colour]);
            if (!ExtendBatter(side, built, slope, layer, static_cast<std::int16_t>(colour), model))
                return false;
            continue;
        }
        built.clear();
        const auto pointAt = [&](double c) {
            const int usage = UsageRowAt(grids.gridTMP, c);
            if (usage == 0) return;
            const auto feature = FindFeature(
                templates[vb::Trim(grids.gridTMP.TextView(usage, templateColumn))], lstTmpCodes[colour]);
            if (!feature) return;
            double x = 0, y = 0, z = 0, b = kNotWanted;
            if (!QuickGetXY(c, side == 'L' ? -feature->offset : feature->offset, x, y, z, b)) return;
            built.push_back({x, y, z + feature->height});
        };
        double last = s;
        for (double c = s + kEndInset; c < e; c = NextChainage(grids.gridHRZ, c, previewInterval))
            pointAt(last = c);
        // The strings reach the road's end as its centre line does: a millimetre
        // before the last usage chainage, under the template in force there.
        if (e - kEndInset > last + kEndInset) pointAt(e - kEndInset);
        PreviewString(layer, static_cast<std::int16_t>(colour), built);
    }
    return true;
}

void frmRoads::PreviewString(const std::string& layer, std::int16_t colour,
                             const std::vector<Vertex>& points) {
    if (points.empty()) return;
    bool closed = false;
    const std::string handle = cad_.CREATEpoly({points.front()}, layer, colour, "", closed, "");
    for (std::size_t i = 1; i < points.size(); ++i) cad_.appendPoly(handle, points[i]);
    CADDocument* document = cad_.GetVD();
    if (cadengine::Document* engine = document ? document->Engine() : nullptr)
        if (cadengine::Entity* string = engine->FindByHandle(handle)) MarkPreviewString(*string, buildMark_);
    if (std::find(previewLayers_.begin(), previewLayers_.end(), layer) == previewLayers_.end())
        previewLayers_.push_back(layer);
}

// The outermost feature carried to the ground model from the string built
// before it, at the template's batter slope. False, with the message shown,
// when the model's report is locked.
bool frmRoads::ExtendBatter(char side, const std::vector<Vertex>& inner, double slope,
                            const std::string& layer, std::int16_t colour, const std::string& model) {
    if (inner.size() < 2 || slope == 0) return true;
    const std::optional<std::vector<Vertex>> points =
        BatterIntercepts(*vn::App().Tessel, model, inner, slope, side == 'L');
    if (!points) {
        LastProblem = "The Batter File is Locked - Please Restart";
        VN5::ShowMessage(LastProblem);
        return false;
    }
    PreviewString(layer, colour, *points);
    return true;
}

// The usage rows and their templates are checked before anything is saved,
// applied or erased; a build that fails leaves the grids and the road folder
// as they were (the preview already drawn stays, as the user saw it).
bool frmRoads::btnBuildRoad_Click() {
    return KeptOnlyIfDone([this] {
        if (grids.gridTMP.Rows() > 1 &&
            vb::Trim(grids.gridTMP.TextView(grids.gridTMP.Rows() - 1, kTmpStartChn)).empty())
            grids.gridTMP.RemoveItem(grids.gridTMP.Rows() - 1);
        if (grids.gridTMP.Rows() - 1 < 2) {
            LastProblem = "Two Rows Required";
            VN5::ShowMessage(LastProblem);
            return false;
        }
        if (!TemplatesInUseLoad()) return false;
        SaveGrids();
        if (!ApplyRoad()) return false;
        btnEraseRoad_Click();
        buildMark_ = PreviewMark();
        const bool built = BuildSide('L') && BuildSide('R');
        cad_.Redraw();
        if (!built) return false;
        ShowTemplateInUse();
        Changed();
        return true;
    });
}

// Every template the usage rows name, on both sides, reads as a template: a
// build never draws a road without one. False, with the file and why shown, when
// one does not.
bool frmRoads::TemplatesInUseLoad() {
    for (const int column : {static_cast<int>(kTmpLeft), static_cast<int>(kTmpRight)})
        for (int row = 1; row < grids.gridTMP.Rows(); ++row) {
            Grid def = Grid(1, kDefColumns, 1, 1);
            std::string why;
            const std::string name = vb::Trim(grids.gridTMP.TextView(row, column));
            if (name.empty())
                why = "usage row " + std::to_string(row) + " names no " +
                      (column == kTmpLeft ? "left" : "right") + " template";
            else if (LoadTemplateFile(def, txtTemplateFolder, name, &why))
                continue;
            LastProblem = "The road was not built: " + why;
            VN5::ShowMessage(LastProblem, vb::OKOnly + vb::Exclamation);
            return false;
        }
    return true;
}

long frmRoads::PreviewMark() const {
    return PreviewMarkOf(grids, txtTemplateFolder);
}

void frmRoads::btnEraseRoad_Click() {
    for (const std::string& layer : LayersStartingWith({"L-", "R-"}, true)) cad_.Layers().EraseLayer(layer);
    cad_.Redraw();
}

// Only the preview of the road as it is now becomes the survey: one built for
// another alignment or template is refused (the user sees it, not the road),
// and anything else on the road layers (the strings of an earlier commit) goes
// first. The preview itself goes once the survey draws its strings; when the
// user declines to draw them, it stays as the road's drawing.
bool frmRoads::btnPrepareForModelling_Click() {
    if (!hosts.turnDrawingIntoFeatures) {
        LastProblem =
            "Turning the drawing into survey features is not available; the drawing was left as it was.";
        VN5::ShowMessage(LastProblem, vb::OKOnly + vb::Exclamation);
        return false;
    }
    CADDocument* document = cad_.GetVD();
    const cadengine::Document* engine = document ? document->Engine() : nullptr;
    const RoadLayerEntities road = engine ? RoadLayerContents(*engine, PreviewMark()) : RoadLayerEntities();
    if (road.current.empty()) {
        LastProblem =
            road.stale.empty()
                ? "There is no road to commit: the drawing holds no road preview (layers \"L-\" and \"R-\"). "
                  "Build the road preview first; the survey was left as it was."
                : "The road preview was built for another road: the alignment or the templates changed since "
                  "it was built. Build the road preview again and commit the road it shows; the survey was "
                  "left as it was.";
        VN5::ShowMessage(LastProblem, vb::OKOnly + vb::Exclamation);
        return false;
    }
    if (!AskedYes("Warning! This will replace any Survey Infomation in this Project")) return false;
    SaveGrids();
    for (const std::string& layer : LayersStartingWith({"CL-", "L-", "R-"}, false))
        cad_.Layers().EraseLayer(layer);
    // The drawn alignment is the editor's display, no road string: it is not
    // made survey points (nor set out).
    cad_.Layers().EraseLayer(kCentreLineLayer);
    cad_.Layers().EraseLayer(kStartPointLayer);
    for (const std::vector<std::string>* gone : {&road.stale, &road.others})
        for (const std::string& handle : *gone) cad_.DeletebyHandle(handle);
    cad_.Selection().doSelect("CLR", "");
    if (hosts.turnDrawingIntoFeatures())
        for (const std::string& handle : road.current) cad_.DeletebyHandle(handle);
    cad_.Redraw();
    return true;
}

bool frmRoads::btnExportTrimLink_Click() {
    RoadTransferInput input{grids.gridHRZ,
                            grids.gridVRT,
                            vn::App().strWorkFolder,
                            std::filesystem::path(vn::App().strProjectFile).stem().string(),
                            txtLimit,
                            txtExportSectionInterval,
                            nullptr};
    const std::string model = vn::App().ProjectSettings.ModelSettings.strModelFile;
    std::error_code ec;
    if ((hosts.surfaceSection || vn::App().Tessel) && !model.empty() &&
        std::filesystem::file_size(model, ec) > 0 && !ec)
        input.groundSection = [this, model](double pe, double pn, double qe, double qn) {
            cad_.CREATEline({pe, pn, 0}, {qe, qn, 0}, kSectionLinesLayer, 0);
            const std::string line = vb::FormatFixed(pe, 3) + "," + vb::FormatFixed(pn, 3) + "," +
                                     vb::FormatFixed(qe, 3) + "," + vb::FormatFixed(qn, 3);
            return SectionReportPoints(GroundSectionReport(model, line));
        };
    return ExportRoadToTrimLink(input, *this);
}

// The hook's answer when one is set, else the surface control's: the model cut
// along the line, its report read back ("" when it could not cut).
std::string frmRoads::GroundSectionReport(const std::string& model, const std::string& line) {
    if (hosts.surfaceSection) return hosts.surfaceSection(model, line);
    TesselHost* surface = vn::App().Tessel;
    if (!surface || surface->GetXsect(model, line) != 1) return {};
    return vn::files::ReadWholeFile(std::filesystem::path(model).replace_extension("RPT").string())
        .value_or(std::string());
}

void frmRoads::btnRemoveSecLines_Click() {
    cad_.Layers().EraseLayer(kSectionLinesLayer);
}

} // namespace vn::roads
