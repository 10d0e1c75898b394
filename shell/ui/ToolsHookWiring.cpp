#include "ToolsHookWiring.h"

#include "PopupList.h"
#include "cad/CoordinateDisplay.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Entities.h"
#include "shell/AlphaShellServices.h"
#include "shell/LinkedProjects.h"
#include "shell/frmAlpha.h"
#include "shell/frmNotepad.h"
#include "survey/OrlithNode.h"
#include "survey/SurveyEdits.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsRawRows.h"
#include "survey/frmLib.h"
#include "tools/roads/AlignmentQueries.h"
#include "tools/sections/SectionCommands.h"
#include "tools/sections/frmSections.h"
#include "tools/surface/SurfaceModelTools.h"

#include <algorithm>
#include <set>

namespace vn::shell {

namespace {

constexpr int kStringLevel = 2;      // a string in the feature tree
constexpr int kStringPointLevel = 3; // a point of a string

// The report window, its "Display" button wired on first use.
frmNotepad* ReportWindow(const ToolHookParts& parts) {
    frmNotepad* notepad = parts.services.reportNotepad;
    if (notepad && !notepad->display && parts.runCommand)
        notepad->display = [run = parts.runCommand] { run("triopts"); };
    return notepad;
}

// The link table's projects offered as models: row 1 (the current project) first.
std::vector<std::string> LinkedModelProjects(CADctrl& cad) {
    frmLinkFiles links(cad);
    links.Start();
    std::vector<std::string> projects;
    if (links.gridLinks.Rows() > 1) projects.push_back(links.gridLinks.TextMatrix(1, frmLinkFiles::kPathCol));
    for (const std::string& path : links.LinkedProjects()) projects.push_back(path);
    return projects;
}

} // namespace

bool ShowToolReport(frmNotepad& notepad, const std::string& file, const std::string& title,
                    const std::string* footer) {
    if (!notepad.LoadVarnelNotepad(file, false, title)) return false;
    if (footer) notepad.AddFooter(*footer);
    notepad.DisplayVisible = true;
    notepad.Visible = true;
    if (notepad.show) notepad.show();
    return true;
}

void ShowPlanText(frmNotepad& notepad, const std::string& text, const std::string& place) {
    notepad.LoadVarnelNotepad("", false, "");
    notepad.Text = text;
    notepad.Tag = place;
    notepad.Visible = true;
    if (notepad.show) notepad.show();
}

std::function<void(const std::string& text, const std::string& place)>
PlanTextHook(const ToolHookParts& parts) {
    return [parts](const std::string& text, const std::string& place) {
        if (frmNotepad* notepad = ReportWindow(parts))
            ShowPlanText(*notepad, text, place);
        else
            parts.services.AddFeedBack(text);
    };
}

bool AdjustStringLevels(frmGrids& grids, const std::string& handle, double dz) {
    // The handle is the string's own drawn polyline (on its string row), or an
    // entity drawn from the string (through the dependents' table), which may
    // lead to one of its points. Either way all the string's points are adjusted.
    const int own = FeatureRows::RowWithHandle(grids.gridFeat, handle);
    std::optional<OrlithNode> node =
        own >= 0 ? grids.gridFeat.getNode(own) : grids.GetFeatNodeByAnyChildHandle(handle);
    if (node && node->level() == kStringPointLevel) node = node->getNode(vn::grid::NodeParent);
    if (!node || node->level() != kStringLevel || node->Children() < 1) return false;
    const std::optional<OrlithNode> first = node->getNode(vn::grid::NodeFirstChild);
    if (!first) return false;
    OrlithGrid& feat = grids.gridFeat;
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.IsSelected(row)) feat.SetIsSelected(row, false);
    const int last = std::min(feat.Rows() - 1, first->Row() + node->Children() - 1);
    for (int row = first->Row(); row <= last; ++row) feat.SetIsSelected(row, true);
    return survey::SurveyEdits(grids).AdjustSelectedPointRawData("ADDZ", vb::NumberText(dz));
}

std::vector<std::string> ExplodeSurfaceDisplay(cad::CADctrlWidget& cad) {
    cadengine::Document& drawing = cad.Control().Drawing();
    std::set<std::string> before;
    for (const auto& entity : drawing.Model().entities)
        if (entity) before.insert(entity->HandleString());
    CadEntitiesPort& entities = cad.Control();
    entities.Explode(cad::kCaptureEverything, "");
    cad.Control().Edits().JoinAllTouchingLines("");
    // Only the surface display's own layers: joining may also have renewed the
    // user's touching lines, which are no part of the display.
    std::vector<std::string> added;
    for (const auto& entity : drawing.Model().entities)
        if (cadengine::As<cadengine::PolylineEntity>(entity.get()) && entity->layer.starts_with("$DTM-") &&
            !before.contains(entity->HandleString()))
            added.push_back(entity->HandleString());
    return added;
}

void WireSurfaceToolHooks(vn::surface::SurfaceHosts& hosts, const ToolHookParts& parts) {
    hosts.showReport = [parts](const vn::surface::ReportRequest& report) {
        frmNotepad* notepad = ReportWindow(parts);
        // The button stays as the last report that offered it set it, until used.
        if (notepad && report.createFeature) {
            notepad->createAsFeature = report.createFeature;
            notepad->CreateFeatureVisible = true;
        }
        if (!notepad || !ShowToolReport(*notepad, report.path, report.title, &report.footer))
            parts.services.AddFeedBack("The report " + report.path + " could not be shown");
    };
    // On screen the material of the triangle assignment comes from a pop-up
    // (its index, -1 for none); headless the input box asks for it.
    if (parts.window)
        hosts.chooseFromMenu = [parts](const std::vector<std::string>& items) {
            std::string list;
            for (const std::string& item : items) list += item + ",";
            const std::string chosen = ChooseFromPopup(list, "Select Material", parts.window, {});
            for (size_t i = 0; i < items.size(); ++i)
                if (!chosen.empty() && items[i] == chosen) return static_cast<int>(i);
            return -1;
        };
    hosts.linkedProjects = [&cad = parts.cad] { return LinkedModelProjects(cad); };
    hosts.adjustStringLevels = [&grids = parts.grids](const std::string& handle, double dz) {
        AdjustStringLevels(grids, handle, dz);
    };
}

void WireSectionHooks(vn::sections::SectionViewButtons& sections, const ToolHookParts& parts,
                      std::shared_ptr<vn::surface::SurfaceModelTools> surfaceTools) {
    vn::sections::SectionServices& services = sections.Sections().Services();
    services.showTextFile = [parts](const std::string& path) {
        frmNotepad* notepad = ReportWindow(parts);
        if (!notepad || !ShowToolReport(*notepad, path, "", nullptr))
            parts.services.AddFeedBack("Section volumes written to " + path);
    };
    // The materials grid as it stands: its header row 0, so that a row number
    // of the areas table is an index, and the empty last row.
    services.materials = [&library = parts.library] {
        std::vector<vn::sections::MaterialRow> rows;
        const vn::grid::Grid& grid = library.grdMaterials;
        for (int row = 0; row < grid.Rows(); ++row) {
            vn::sections::MaterialRow material;
            for (int col = 0; col < static_cast<int>(material.size()) && col < grid.Cols(); ++col)
                material[static_cast<size_t>(col)] = grid.TextMatrix(row, col);
            rows.push_back(material);
        }
        return rows;
    };
    services.materialNames = [&library = parts.library] {
        std::vector<std::string> names;
        for (int row = 1; row < library.grdMaterials.Rows(); ++row)
            names.push_back(library.grdMaterials.TextMatrix(row, 0));
        return names;
    };
    services.linkedModels = [&cad = parts.cad, surfaceTools] {
        std::vector<vn::sections::LinkedModel> models;
        frmLinkFiles links(cad);
        links.Start();
        for (const std::string& project : links.LinkedProjects()) {
            const std::string model = surfaceTools->ExtractDTMFiles(project);
            if (!model.empty()) models.push_back({project, model});
        }
        return models;
    };
}

void WireChainageReadOut(cad::CoordinateDisplay& display, vn::roads::AlignmentQueries& roads) {
    display.alignmentLoaded = [&roads] { return roads.IsHzLoaded(); };
    display.chainageOffset = [&roads](double x, double y, double& chainage, double& offset) {
        double z = vn::roads::kNotWanted; // no level
        return roads.QuickGetChnOff(x, y, chainage, offset, z, false);
    };
}

} // namespace vn::shell
