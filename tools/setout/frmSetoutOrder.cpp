#include "frmSetoutOrder.h"

#include "RawCoordinates.h"
#include "StationReport.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/NoLevel.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/ShellServices.h"
#include "platform/cadengine/Painter.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"

#include <filesystem>
#include <sstream>

namespace vn::setout {

bool bSetoutOrderOpen = false;

namespace {

constexpr int kFeaturePointLevel = 3;

void Feedback(const std::string& text) {
    if (!text.empty() && App().pShell) App().pShell->AddFeedBack(text);
}

std::string AskSaveFile(const std::string& filter, const std::string& folder) {
    ShellServices* shell = App().pShell;
    return shell ? shell->SelectFile(filter, false, folder) : std::string();
}

// A row shown in italics: an erased point or shot.
bool Erased(const OrlithGrid& grid, int row) {
    const vn::grid::CellProps* props = grid.VSFlexgrid().CellPropsAt(row, 0);
    return props && props->italic;
}

} // namespace

int CurrentRawRow(frmGrids& grids) {
    if (grids.currentTab == 0) return grids.gridRAW.Row();
    const int row = grids.gridFeat.Row();
    if (row < 1 || FieldOrder.FeatRaw < 0) return -1;
    return vb::ClampedInt(vb::Val(grids.gridFeat.TextMatrix(row, FieldOrder.FeatRaw)));
}

void frmSetoutOrder::Form_Load(frmGrids& grids) {
    if (loaded) return; // shown again: brought forward, not reloaded
    GuardedEvent("Form_Load", [&] {
        bSetoutOrderOpen = true;
        loaded = true;
        list.Clear();
        LoadSelectedPoints(grids);
    });
}

void frmSetoutOrder::Unload() {
    const bool routeShown = bSetoutOrderOpen && chkShow;
    bSetoutOrderOpen = false;
    loaded = false;
    // The route drawn over the plan goes with the window.
    if (routeShown && host.redraw) host.redraw();
}

void frmSetoutOrder::LoadSelectedPoints(frmGrids& grids) {
    Guarded("LoadSelectedPoints", 0, [&] {
        chkAddChnEnabled = false;
        list.Clear();
        withoutCoordinates = 0;
        grids.SetFieldorder();
        OrlithGrid& feat = grids.gridFeat;
        const bool selectedOnly = feat.SelectedRows() >= 2;
        const int idCol = FieldOrder.RawPtID;
        int unselected = 0;
        for (int row = 1; row < feat.Rows(); ++row) {
            if (feat.RowOutlineLevel(row) != kFeaturePointLevel) continue;
            const int raw = vb::ClampedInt(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
            if (raw < 1 || raw >= grids.gridRAW.Rows()) continue;
            const std::string kind = grids.gridRAW.TextMatrix(raw, 0);
            if (!grids.isRAWaXYZrow(raw) && kind != kKindSetup && kind != kKindControl) continue;
            // An erased point (its tree row, or its set-up's or control's raw
            // row, in italics) is no point to set out.
            if (Erased(feat, row) || Erased(grids.gridRAW, raw)) continue;
            if (selectedOnly && !feat.IsSelected(row)) {
                ++unselected;
                continue;
            }
            // A point without coordinates is nowhere: never set out at 0,0,0.
            const std::string position = RawCoordinateText(grids.gridRAW.VSFlexgrid(), raw);
            if (position.empty()) {
                ++withoutCoordinates;
                continue;
            }
            std::string code = grids.mkStringId(row, false);
            if (code.empty()) code = grids.GetRowsFeatureName(row);
            const auto xyz = CoordinateFields(position);
            list.AddSurveyRow(code, idCol < 0 ? "" : grids.gridRAW.TextMatrix(raw, idCol), vb::Val(xyz[0]),
                              vb::Val(xyz[1]), xyz[2].empty() ? vn::kSurveyNoLevel : vb::Val(xyz[2]));
        }
        ofAll = selectedOnly ? list.DataRows() + unselected : 0;
        CalcRoute();
    });
}

std::string frmSetoutOrder::PointsText() const {
    const int count = list.DataRows();
    const std::string points = count == 1 ? " point" : " points";
    const std::string leftOut = withoutCoordinates == 0
                                    ? std::string()
                                    : " (" + std::to_string(withoutCoordinates) +
                                          (withoutCoordinates == 1 ? " point" : " points") +
                                          " without coordinates left out)";
    if (ofAll == 0) return std::to_string(count) + points + leftOut;
    return std::to_string(count) + " selected" + points + " of " + std::to_string(ofAll) + leftOut;
}

double frmSetoutOrder::CalcRoute() {
    const double length = list.CalcRoute();
    lblWalk = SetoutList::WalkText(length);
    return length;
}

std::vector<PlanPoint> frmSetoutOrder::DrawRoute(bool visible) const {
    if (!visible || !chkShow || !bSetoutOrderOpen) return {};
    return list.Route();
}

void frmSetoutOrder::DrawRoute(cadengine::Painter& render, bool visible) const {
    const std::vector<PlanPoint> route = DrawRoute(visible);
    if (route.size() < 2) return;
    std::vector<cadengine::Point3> points;
    points.reserve(route.size());
    for (const PlanPoint& p : route) points.push_back({p.e, p.n, 0.0});
    render.Polygon(points, cadengine::kPolygonOpen);
}

void frmSetoutOrder::afterReorder() {
    CalcRoute();
    if (chkShow && host.redraw) host.redraw();
}

void frmSetoutOrder::Check1_Click(bool ticked) {
    GuardedEvent("Check1_Click", [&] {
        Check1 = ticked;
        if (ticked) {
            list.GroupGrid();
            afterReorder();
        } else {
            list.unGroupGrid();
        }
    });
}

void frmSetoutOrder::btnClosest_Click() {
    GuardedEvent("btnClosest_Click", [&] {
        list.SortByNextClosest();
        afterReorder();
    });
}

void frmSetoutOrder::HeaderDoubleClick(int col) {
    GuardedEvent("grid_DblClick", [&] {
        if (col < 0 || col >= kSetoutColumns) return;
        list.SortByColumn(col);
        afterReorder();
    });
}

void frmSetoutOrder::chkShow_Click(bool ticked) {
    chkShow = ticked;
    if (host.redraw) host.redraw();
}

void frmSetoutOrder::mnuDelete_Click() {
    GuardedEvent("mnuDelete_Click", [&] { list.DeleteRows(); });
}

std::string frmSetoutOrder::ExportFilterText() const {
    return ExportFilter(VN5::VN5GetINI("EXPORTSettings", "FILeTypes"));
}

bool frmSetoutOrder::btnDone_Click() {
    bool written = false;
    GuardedEvent("btnDone_Click", [&] {
        Guarded("btnDone", 0, [&] {
            const std::string filter = ExportFilterText();
            const std::string grid = SaveSetoutGrid(list, App().strWorkFolder);
            const ExportChoice chosen = ChooseExportFile(filter);
            const std::string path =
                WithChosenTypeExtension(INIutils::TrimAtNull(chosen.path), filter, chosen.filterIndex);
            if (path.empty()) return;
            ConvertSetoutFile(grid, path, list.DataRows());
            written = true;
            Feedback(PointsText() + " written to " + path);
        });
    });
    return written;
}

frmSetoutOrder::ExportChoice frmSetoutOrder::ChooseExportFile(const std::string& filter) {
    if (!host.exportDialog) return {AskSaveFile(filter, ""), 1};
    ExportButtons buttons;
    buttons.sendToLinkEngine = [this] { SendToLinkEngine(0); };
    buttons.sendToHandheld = [this] { SendToLM80(0); };
    return host.exportDialog(filter, buttons);
}

void frmSetoutOrder::SendToLinkEngine(std::int64_t panel) {
    GuardedEvent("SendToLinkEngine", [&] {
        const std::string said = vn::setout::SendToLinkEngine(list, panel);
        if (said.find("no points") != std::string::npos)
            VN5::ShowMessage(said);
        else
            Feedback(said);
    });
}

void frmSetoutOrder::SendToLM80(std::int64_t) {
    // Stops silently on any error, as the transfer to a device always has (a
    // file that could not be written has been told).
    try {
        SendToHandheld();
    } catch (...) {
    }
}

void frmSetoutOrder::SendToHandheld() {
    const std::vector<PairedDevice> devices =
        PairedDevices(VN5::VN5GetINI("LM80", "Partners"), DocumentsFolder());
    if (devices.empty()) {
        VN5::ShowMessage("Could not find any paired Devices");
        return;
    }
    if (devices.size() == 1) return mnuLM80_Click(devices[0]);
    const int chosen = host.chooseDevice ? host.chooseDevice(devices) : 0;
    if (chosen >= 0 && chosen < static_cast<int>(devices.size())) mnuLM80_Click(devices[chosen]);
}

void frmSetoutOrder::mnuLM80_Click(const PairedDevice& device) {
    const cadengine::Document* drawing = host.drawing ? host.drawing() : nullptr;
    const std::string written = WriteDeviceFiles(list, device, App().strProjectFile, drawing);
    if (!written.empty()) Feedback("Setting-out files written for " + device.name + ": " + written);
}

std::string frmSetoutOrder::SelectFile(int kind) {
    const std::string filter = kind == 1 ? "XYZ File(*.xyz)|*.xyz" : "Report File(*.rpt)|*.rpt";
    const std::string path = AskSaveFile(filter, VN5::VN5GetINI("FOLDERS", "SETOUTREPORTS"));
    if (path.empty()) return {};
    VN5::VN5SetINI("FOLDERS", "SETOUTREPORTS", Qivutils::GetFolder(path), VN5::SystemLevel);
    return path;
}

void frmSetoutOrder::FormatGridForReport(const std::string& path) {
    Guarded("FormatGridForReport", 0, [&] {
        WriteLines(path, PointsFileLines(list));
        VN5::myNotepad(path);
    });
}

bool frmSetoutOrder::SaveXYZ() {
    const std::string path = SelectFile(1);
    if (path.empty()) return false;
    FormatGridForReport(path);
    Feedback(PointsText() + " written to " + path);
    return true;
}

void frmSetoutOrder::mnuSaveXYZ_Click() {
    GuardedEvent("mnuSaveXYZ_Click", [&] { SaveXYZ(); });
}

bool frmSetoutOrder::SaveReport(frmGrids& grids) {
    grids.SetFieldorder();
    const int raw = CurrentRawRow(grids);
    if (raw < 1 || raw >= grids.gridRAW.Rows() || grids.gridRAW.TextMatrix(raw, 0) != kKindSetup) {
        VN5::ShowMessage("SETUP Station not Selected");
        return false;
    }
    auto cell = [&](int col) { return col < 0 ? std::string() : grids.gridRAW.TextMatrix(raw, col); };
    const Station station =
        StationFromCells(cell(FieldOrder.RawPtID), RawCoordinateText(grids.gridRAW.VSFlexgrid(), raw),
                         cell(FieldOrder.RawCode));
    if (VN5::ShowMessage("Generate a Manual Setout Report based on Station " + station.id, vb::YesNo) !=
        vb::Yes)
        return false;
    const std::string path = SelectFile(2);
    if (path.empty()) return false;
    WriteLines(path, StationReportLines(list, station));
    Feedback("Setout report from station " + station.id + " written to " + path);
    VN5::myNotepad(path);
    return true;
}

void frmSetoutOrder::mnuSaveReport_Click(frmGrids& grids) {
    GuardedEvent("mnuSaveReport_Click", [&] { SaveReport(grids); });
}

} // namespace vn::setout
