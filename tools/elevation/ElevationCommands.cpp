#include "ElevationCommands.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "survey/ModelPointNumbers.h"
#include "survey/frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"

#include <cmath>
#include <filesystem>

namespace vn::elevation {

namespace {

// The procedures' own error numbers (the error convention).
enum ElevationError : long {
    kErrDefineNPreviewElevation = 14440,
    kErrReprocessAsElevation,
    kErrExportSection,
};

// Reprocess stages (the drawing generation's pipeline).
constexpr std::int32_t kRebuildFeatures = 4;
constexpr std::int32_t kAsElevation = 64;
constexpr const char* kKeepMark = "keep";

void Tell(const std::string& text) {
    if (ShellServices* shell = vn::App().pShell) shell->AddFeedBack(text);
}

// A command that wrote no elevation project fails and says so.
void RequireWritten(const std::string& written, const char* keyword) {
    if (written.empty())
        throw vn::CommandRefused(vn::kInputRefused,
                                 "the elevation project could not be saved; nothing was written", keyword);
}

std::string WorkDefinitionFile() {
    return vn::App().strWorkFolder + "/" + kDefinitionFile;
}

void Reprocess(frmGrids& grids, std::int32_t stages) {
    DrawingGeneration* drawing = grids.Drawing();
    if (!drawing) throw VnError(0, "The survey has no drawing to reprocess into", "Reprocess");
    ReprocessStage stage;
    drawing->Reprocess(stages, stage);
}

// Saves the reprocessed survey as a copy, the new project, then brings the
// project back: the open project keeps its name and stays as saved as it was.
std::string SaveAsNewProject(const ElevationProject& project) {
    const std::string target = ElevationProjectName(vn::App().strProjectFile);
    bool saved = false;
    try {
        saved = project.saveVN5 && project.saveVN5(target);
    } catch (...) { // the open project comes back whatever the save did
        if (project.tempSave) project.tempSave(-1);
        throw;
    }
    if (project.tempSave) project.tempSave(-1);
    if (!saved) return "";
    Tell("Elevation saved as " + target);
    if (project.open) project.open(target);
    return target;
}

// The selected feature rows: those of the point entities left in the set.
void SelectFeaturesOfPoints(frmGrids& grids, const cadengine::SelectionSet& set) {
    OrlithGrid& feat = grids.gridFeat;
    for (int row = 0; row < feat.Rows(); ++row) feat.SetIsSelected(row, false);
    for (size_t i = 0; i < set.Count(); ++i) {
        const auto* point = cadengine::As<cadengine::PointEntity>(set.Item(i));
        if (!point) continue;
        const int row = feat.FindRow(point->HandleString(), 1, FieldOrder.FeatHandle, false, true);
        if (row > 0) feat.SetIsSelected(row, true);
    }
    grids.MatchFeatGridSelectionInRawGrid();
}

} // namespace

void KeepOnlySelectedRawRows(frmGrids& grids) {
    OrlithGrid& raw = grids.gridRAW;
    const int ha = raw.Columns().Index("7"), va = raw.Columns().Index("8"), sd = raw.Columns().Index("9");
    for (int row = raw.Rows() - 1; row >= 1; --row) {
        if (!raw.IsSelected(row)) continue;
        raw.SetTextMatrix(row, 0, kKeepMark);
        for (int col : {ha, va, sd})
            if (col > 0) raw.SetTextMatrix(row, col, "");
    }
    // The surface model's numbers follow the rows that stay, before they go.
    std::vector<int> removed;
    for (int row = 2; row < raw.Rows(); ++row)
        if (raw.TextMatrix(row, 0) != kKeepMark) removed.push_back(row);
    ModelPointNumbers::FollowRemovedRawRows(vn::App().strSurfaceFile, removed);
    for (int row = raw.Rows() - 1; row >= 2; --row) {
        raw.Screen().ShowCell(row, 0);
        if (raw.TextMatrix(row, 0) == kKeepMark)
            raw.SetTextMatrix(row, 0, "");
        else
            raw.RemoveItem(row);
    }
    if (raw.Rows() > 1 && raw.TextMatrix(1, 0) == kKeepMark) raw.SetTextMatrix(1, 0, "");
}

bool GetFirstTwoPoints(frmGrids& grids, Qivutils::pt3d& first, Qivutils::pt3d& second) {
    const OrlithGrid& raw = grids.gridRAW;
    const bool selectedOnly = raw.SelectedRows() > 1;
    const int xyz = raw.Columns().Index("373839");
    int found = 0;
    for (int row = 1; row < raw.Rows() && found < 2; ++row) {
        if (!grids.isRAWaXYZrow(row) || (selectedOnly && !raw.IsSelected(row))) continue;
        (found++ == 0 ? first : second) = Qivutils::CSVToPt3D(raw.TextMatrix(row, xyz));
    }
    return found == 2;
}

bool DefineNPreviewElevation(int mode, CADctrl& cad, frmGrids& grids) {
    return vn::Guarded("DefineNPreviewElevation", kErrDefineNPreviewElevation, [&] {
        Qivutils::pt3d p1, p2;
        if (mode == 1) {
            std::vector<double> a, b;
            if (!cad.getLine(a, b, "Select Left/Right Edges", 1, false)) return false;
            p1 = {a[0], a[1], a.size() > 2 ? a[2] : 0.0};
            p2 = {b[0], b[1], b.size() > 2 ? b[2] : 0.0};
        } else if (!GetFirstTwoPoints(grids, p1, p2)) {
            return false;
        }
        const double bearing = Qivutils::PtBearing(p1, p2);
        const double dist = Qivutils::PtDist2D(p1, p2);
        const double midX = (p1.x + p2.x) / 2, midY = (p1.y + p2.y) / 2;
        double zLow = 0, zHigh = 0;
        cad.Views().GetExtentsZ(zLow, zHigh);
        const double z = (zLow + zHigh) / 2;
        // The camera stands right of the line, as far from its middle as the line is long.
        const double side = bearing + M_PI / 2;
        const std::vector<double> camera{midX + dist * std::sin(side), midY + dist * std::cos(side), z};
        SaveAsElevationDefinition(WorkDefinitionFile(), p1, bearing);
        cad.Views().LookAt(camera, {midX, midY, z});
        Tell("Elevation frame from " + vb::FormatFixed(p1.x, 3) + "," + vb::FormatFixed(p1.y, 3) +
             " bearing " + BearingText(bearing));
        return true;
    });
}

std::string ElevationProjectName(const std::string& projectFile) {
    std::string folder = Qivutils::GetFolder(projectFile);
    // A project opened by its bare name lies in the current folder, as it
    // would be saved; only a project without a file goes to the data folder.
    if (folder.empty()) {
        std::error_code ec;
        const std::string here = std::filesystem::current_path(ec).string();
        folder = projectFile.empty() || here.empty() ? vn::App().strMyData : here;
    }
    return Qivutils::GetUniqueFileName(folder + "/" + Qivutils::GetFileTitle(projectFile) + "-elev.VN5");
}

std::string ReprocessAsElevation(frmGrids& grids, const ElevationProject& project) {
    return vn::Guarded("ReprocessAsElevation", kErrReprocessAsElevation, [&] {
        if (project.tempSave) project.tempSave(1);
        std::int32_t stages = kAsElevation + DrawingGeneration::kKeepCoordinates;
        if (grids.gridRAW.SelectedRows() >= 2) stages += DrawingGeneration::kSelectedOnly;
        try {
            Reprocess(grids, stages);
        } catch (...) {
            if (project.tempSave) project.tempSave(-1);
            throw;
        }
        return SaveAsNewProject(project);
    });
}

std::string btnExportSection_Click(frmElevation& pane, frmGrids& grids, const ElevationProject& project) {
    cadengine::Document* plan = pane.Plan();
    cadengine::SelectionSet* set = plan ? plan->SelectionSets().Find(frmElevation::kElevationSet) : nullptr;
    if (!set) set = pane.SelectElevationSet();
    if (!set)
        vn::RefuseInput("No elevation fence is picked (\"elevfence\"): nothing to export, no project written",
                        vn::kInputRefused, "btnExportSection_Click");
    if (project.tempSave) project.tempSave(1);
    try {
        SelectFeaturesOfPoints(grids, *set);
        KeepOnlySelectedRawRows(grids);
        Reprocess(grids, kAsElevation + kRebuildFeatures);
    } catch (...) {
        if (project.tempSave) project.tempSave(-1);
        throw;
    }
    return SaveAsNewProject(project);
}

} // namespace vn::elevation

namespace vn::elevation {

namespace {

// Whether "defelev" or "viewelev" has written the frame into the work folder.
bool ElevationFrameSetUp() {
    std::error_code ec;
    return std::filesystem::file_size(WorkDefinitionFile(), ec) > 0 && !ec;
}

// A pane button typed: the polyline of the handle given, or of the next pick,
// becomes the picked target as a click in the plan would make it.
void PickTyped(frmElevation& pane, CADctrl& cad, int target, const std::string& argument) {
    // The pick comes first: a routing set before it would hand the pick on twice.
    pane.iPickTarget = target;
    std::string handle = argument;
    std::vector<double> at;
    if (handle.empty())
        handle = cad.gethandleFromPick(
            target == 1 ? "Select the Elevation Baseline" : "Select the Elevation Fence", at);
    cadengine::Document* plan = pane.Plan();
    cadengine::Entity* picked = plan && !handle.empty() ? plan->FindByHandle(handle) : nullptr;
    if (!picked) // the user's pick, not the program's fault
        vn::RefuseInput(handle.empty()
                            ? std::string("Nothing was picked to take as the elevation's line")
                            : "No drawing entity \"" + handle + "\" to take as the elevation's line",
                        vn::kInputRefused, "elevpick");
    cadengine::SelectionSet& click = plan->SelectionSets().Add("Click");
    click.Clear();
    click.Add(picked);
    pane.ClickHandler();
}

} // namespace

std::shared_ptr<frmElevation> RegisterElevationCommands(CommandKeywordTable& table, CADctrl& cad,
                                                        frmGrids& grids, ElevationProject project,
                                                        std::shared_ptr<ElevationPane> pane) {
    auto elevation = std::make_shared<frmElevation>(cad, cad);
    elevation->feedback = Tell;
    // Weak: the pane holds the logic.
    elevation->drawn = [weakPane = std::weak_ptr<ElevationPane>(pane)] {
        if (auto shown = weakPane.lock()) shown->Refresh();
    };
    table.Register("defelev", [&cad, &grids](const std::string&) {
        if (!DefineNPreviewElevation(1, cad, grids))
            vn::RefuseNothingGiven("The elevation's edges were not picked; no elevation framed");
    });
    table.Register("viewelev", [&cad, &grids](const std::string&) {
        if (!DefineNPreviewElevation(2, cad, grids))
            vn::RefuseNothingGiven("Elevation needs two live shots in the raw grid; no elevation framed");
    });
    table.Register("procelev", [&grids, project](const std::string&) {
        // Without a frame every point would fall on the origin: nothing is drawn or written.
        if (!ElevationFrameSetUp())
            vn::RefuseNothingGiven(
                "No elevation is set up (\"defelev\" or \"viewelev\" first); no project written");
        RequireWritten(ReprocessAsElevation(grids, project), "procelev");
    });
    table.Register("toolelevationfly", [pane](const std::string&) {
        if (!pane) return Tell("The elevation pane has no screen here");
        Tell(pane->TogglePane() ? "Elevation pane shown" : "Elevation pane hidden");
    });
    auto picked = [elevation, &cad, pane](int target) {
        return [elevation, &cad, pane, target](const std::string& argument) {
            PickTyped(*elevation, cad, target, argument);
            if (pane) pane->Refresh();
            Tell(target == 1 ? elevation->btnSelectBaselineCaption : elevation->btnSelectFenceCaption);
        };
    };
    table.Register("elevbaseline", picked(1));
    table.Register("elevfence", picked(2));
    table.Register("elevplan", [elevation, pane](const std::string&) {
        double x = 0, y = 0;
        if (pane) {
            pane->VisibleMiddle(x, y);
        } else {
            const cadengine::Box box = elevation->elevation.Extents();
            if (!box.IsEmpty()) x = (box.lo.x + box.hi.x) / 2, y = (box.lo.y + box.hi.y) / 2;
        }
        const std::string block = elevation->btnAddAsBlock_Click(x, y);
        if (block.empty()) vn::RefuseNothingGiven("No elevation drawn yet; nothing was added to the plan");
        Tell("Elevation added to the plan as " + block);
    });
    table.Register("elevexport", [elevation, &grids, project](const std::string&) {
        RequireWritten(btnExportSection_Click(*elevation, grids, project), "elevexport");
    });
    return elevation;
}

} // namespace vn::elevation
