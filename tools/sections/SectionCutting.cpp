// Cutting the sources along the section on show, the cache of cut profiles, and
// the profiles drawn as polylines into the section block.
#include "frmSections.h"

#include "SectionErrors.h"
#include "SectionGeometry.h"
#include "SectionPointFile.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivChainage.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/hosts/TesselHost.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace vn::sections {

namespace {

bool IsDatumModel(const std::string& modelFile) {
    std::string title = Qivutils::GetFileTitle(modelFile);
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return title == "DATUM";
}

std::string PlanPointText(const VN5::pt3d& p) {
    return Qivutils::Format3DP(p.x) + "," + Qivutils::Format3DP(p.y);
}

std::string UpperName(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The files of a surface model (those of its folder named as the model
// without the extension, any letter case) by name, size and time, but for its
// report (".RPT"), which each cut writes afresh.
std::string SurfaceStamp(const std::string& modelFile) {
    namespace fs = std::filesystem;
    const fs::path model(Qivutils::NativePath(modelFile));
    const std::string stem = UpperName(model.stem().string()) + ".";
    std::error_code ec;
    std::vector<std::string> entries;
    for (fs::directory_iterator it(model.parent_path().empty() ? fs::path(".") : model.parent_path(), ec),
         end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = UpperName(it->path().filename().string());
        if (name.rfind(stem, 0) != 0 || name.find('.', stem.size()) != std::string::npos ||
            name.substr(stem.size()) == "RPT")
            continue;
        const auto size = fs::file_size(it->path(), ec);
        const auto time = fs::last_write_time(it->path(), ec).time_since_epoch().count();
        entries.push_back(name + ":" + std::to_string(size) + ":" + std::to_string(time) + ";");
    }
    std::sort(entries.begin(), entries.end());
    std::string stamp;
    for (const std::string& entry : entries) stamp += entry;
    return stamp;
}

} // namespace

bool frmSections::FollowSurfaceChanges() {
    bool changed = false;
    for (const auto& [model, stamp] : surfaceStamps_) changed = changed || SurfaceStamp(model) != stamp;
    if (!changed) return false;
    surfaceStamps_.clear();
    grdFileStore.Clear();
    grdDropDowns.clear();
    // Areas hatched from the old surface are no areas of this one: the
    // sections count without them until shown again.
    hatchedChainages_.clear();
    for (int row = 1; row < grdXSChainage.Rows(); ++row)
        for (int col = 2; col < grdXSChainage.Cols(); ++col) grdXSChainage.SetTextMatrix(row, col, "");
    ClearView();
    return true;
}

TesselHost* frmSections::Surface() {
    return services_.surface ? services_.surface : App().Tessel;
}

std::string frmSections::SectionKey(const std::string& modelFile) const {
    if (settings.iSectionMode == 1) return modelFile + "." + vb::NumberText(settings.dChainage) + ".XXX";
    return modelFile + ".XXX";
}

// The point of the section line at a chainage and offset.
static VN5::pt3d AlignmentPoint(const PlanVertices& v, double chainage, double offset) {
    VN5::pt3d p;
    double bearing = 0;
    if (v.size() < 2 ||
        !VN5::varObjFullChainageCalc(v, static_cast<int32_t>(v.size()), chainage, offset, p, bearing))
        Raise(5, "Chainage " + vb::NumberText(chainage) + " is not on the section line");
    return p;
}

bool frmSections::CrossSectionLine(double& x1, double& y1, double& x2, double& y2) const {
    if (settings.vAlignment.size() < 2) return false;
    const VN5::pt3d left = AlignmentPoint(settings.vAlignment, settings.dChainage, -settings.dMaxOffsetLeft);
    const VN5::pt3d right = AlignmentPoint(settings.vAlignment, settings.dChainage, settings.dMaxOffsetRight);
    x1 = left.x, y1 = left.y, x2 = right.x, y2 = right.y;
    return true;
}

std::string frmSections::MakePolysFromXSFile(const std::string& modelFile, int xField, int yField) {
    return Guarded("MakePolysFromXSFile", kErrMakePolys, [&]() -> std::string {
        const std::string key = SectionKey(modelFile);
        int col = grdFileStore.Find(key);
        if (col < 0) col = CutIntoCache(modelFile, key);
        return col < 0 ? std::string() : DrawProfile(grdFileStore.Lines(col), xField, yField);
    });
}

// Cuts a source along the section on show and caches its section point lines
// under the key; the column, or -1 when the source gave nothing.
int frmSections::CutIntoCache(const std::string& modelFile, const std::string& key) {
    const bool datum = IsDatumModel(modelFile);
    if (!datum && Qivutils::GetFileLen(modelFile) < 1) return -1;
    std::string xyxy, xycl;
    double falseStart = 0;
    if (settings.iSectionMode == 1) {
        const VN5::pt3d l = AlignmentPoint(settings.vAlignment, settings.dChainage, -settings.dMaxOffsetLeft);
        const VN5::pt3d r = AlignmentPoint(settings.vAlignment, settings.dChainage, settings.dMaxOffsetRight);
        xyxy = PlanPointText(l) + "," + PlanPointText(r);
        xycl = PlanPointText(AlignmentPoint(settings.vAlignment, settings.dChainage, 0));
    } else {
        xyxy = Pline2String(settings.strAlignmentHandle, 2);
        xycl = PlanPointText(AlignmentPoint(settings.vAlignment, 0, 0));
        falseStart = settings.dFalseCh;
    }
    int result = -1;
    if (datum) {
        result = CreateDatumSection(modelFile, xyxy);
    } else if (TesselHost* surface = Surface()) {
        result = surface->GetXsect(modelFile, xyxy);
    }
    if (result == -1 && !datum) {
        VN5::ShowMessage("Error Producing:" + modelFile + " at " + xyxy, vb::OKOnly, kProgramTitle);
        return -1;
    }
    const std::string report = INIutils::ChangeExtension(modelFile, "rpt");
    std::vector<std::string> reportLines;
    if (result != 1 || Qivutils::GetFileLen(report) < 1 || !ReadLines(report, reportLines)) return -1;
    if (!datum) surfaceStamps_.try_emplace(modelFile, SurfaceStamp(modelFile));
    // The section point lines go straight into the cache, not through a file.
    return grdFileStore.Add(key, SectionPointLines(reportLines, xyxy, xycl, falseStart));
}

// The cached lines as polylines in the section block: a piece ends at a point
// whose code starts with "-"; pieces of one point are dropped.
std::string frmSections::DrawProfile(const std::vector<std::string>& lines, int xField, int yField) {
    cadengine::Block* block = SectionBlock();
    if (!block) Raise(91, "The section block \"" + settings.objBlock + "\" does not exist");
    std::string handles;
    for (const ProfilePoints& piece : ProfilePieces(lines, xField, yField, settings.bCutStrings)) {
        auto poly = VDPreview.NewEntity<cadengine::PolylineEntity>();
        for (const cadengine::Point3& p : piece) poly->vertices.push_back({p, 0});
        handles += VDPreview.Add(std::move(poly), &block->entities)->HandleString() + ",";
    }
    return handles;
}

int frmSections::CreateDatumSection(const std::string& modelFile, const std::string& xyxy) {
    return Guarded("CreateDatumSection", kErrCreateDatumSection, [&] {
        const std::string report = INIutils::ChangeExtension(modelFile, "rpt");
        if (!WriteLines(report, DatumReportLines(xyxy, App().ProjectSettings.ModelSettings.dSingleDatum)))
            VN5::ShowMessage("Error Opening " + report);
        return 1;
    });
}

std::string frmSections::Pline2String(const std::string& handle, int mode) {
    return Guarded("Pline2String", kErrPline2String, [&] {
        cadengine::Document* plan = ProjectDrawing();
        auto* poly = cadengine::As<cadengine::PolylineEntity>(plan ? plan->FindByHandle(handle) : nullptr);
        std::vector<cadengine::Point3> nodes;
        if (poly) {
            for (const cadengine::Vertex& v : poly->vertices) nodes.push_back(v.point);
            if (poly->IsClosed() && !nodes.empty()) nodes.push_back(nodes.front());
        }
        std::string text;
        for (const cadengine::Point3& node : nodes) {
            if (mode == 2 || mode == 3)
                text += "," + Qivutils::Format3DP(node.x) + "," + Qivutils::Format3DP(node.y);
            if (mode == 1 || mode == 3) text += "," + Qivutils::Format3DP(node.z);
        }
        return text.empty() ? text : text.substr(1);
    });
}

} // namespace vn::sections
