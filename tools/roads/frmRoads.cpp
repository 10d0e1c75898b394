#include "frmRoads.h"

#include "FrgGrids.h"
#include "FrgWriter.h"
#include "RoadTolerances.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProjectFileNames.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/hosts/CADctrl.h"
#include "platform/grid/GridFile.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace vn::roads {

bool AskedYes(const std::string& question) {
    return VN5::ShowMessage(question, vb::YesNo + vb::Question) == vb::Yes;
}

namespace {

using vn::grid::Grid;

constexpr double kLongAlignment = 1000.0; // m: start-point symbols drawn larger beyond it
constexpr const char* kStartPointSymbol = "duppt";

bool HasDataRows(const Grid& grid) {
    for (int row = 1; row < grid.Rows(); ++row)
        if (!IsBlankRow(grid, row)) return true;
    return false;
}

// The files of the road folder and their bytes: the grid files, the FRG and
// the control's element files, which its queries read each time.
struct FolderFiles {
    bool existed = false;
    std::map<std::string, std::string> files;
};

FolderFiles TakeFolderFiles(const std::string& folder) {
    FolderFiles kept;
    std::error_code ec;
    kept.existed = std::filesystem::is_directory(folder, ec);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec))
            if (auto bytes = vn::files::ReadWholeFile(entry.path().string()))
                kept.files[entry.path().filename().string()] = std::move(*bytes);
    return kept;
}

// The folder as it was kept: files added since go, changed ones get their
// bytes back.
void PutFolderFilesBack(const std::string& folder, const FolderFiles& kept) {
    std::error_code ec;
    std::vector<std::filesystem::path> added;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && !kept.files.count(entry.path().filename().string()))
            added.push_back(entry.path());
    for (const auto& path : added) std::filesystem::remove(path, ec);
    for (const auto& [name, bytes] : kept.files) {
        const std::string path = folder + "/" + name;
        if (vn::files::ReadWholeFile(path) != bytes) vn::files::ReplaceFileContents(path, bytes);
    }
    if (!kept.existed) std::filesystem::remove(folder, ec); // only when empty again
}

} // namespace

frmRoads::frmRoads(ROADSLib::_DRoads* roads1, CADctrl& cad)
    : RoadQueries(grids.gridHRZ, [this] { return FrgPath(); }), cad_(cad), entities_(cad) {
    SetControl(roads1);
}

void frmRoads::ShowRow(Grid& grid, int row) {
    grid.Selection().Select(row, 1);
    if (hosts.showRow) hosts.showRow(grid, row);
}

void frmRoads::Changed() {
    if (hosts.gridsChanged) hosts.gridsChanged();
}

void frmRoads::ShowRoadsBar() {
    Visible = !Visible;
    if (hosts.showPane) hosts.showPane(Visible);
    if (Visible) Start_Form();
}

void frmRoads::Start_Form() {
    SSTab1 = kTabHorizontal;
    RoadFolder = vn::App().strWorkFolder + "/" + vn::project::kRoadsFolder;
    std::filesystem::create_directories(RoadFolder);
    if (Control()) Control()->SetTempFolder(RoadFolder);
    RoadName = "MANUAL";
    cnoTmpDefText.clear();
    ResetGrids(grids);
    LoadProjectRoad();
    for (Grid* grid : {&grids.gridHRZ, &grids.gridVRT, &grids.gridTMP, &grids.gridTMPdef})
        grid->SetSetting(vn::grid::GridSetting::Editable, 1);
    txtTemplateFolder = TemplateFolder();
    FillTemplateLists();
    Changed();
}

// The grid files when the project holds them; else the FRG last applied (a
// road imported or applied before its grids were saved with the project).
void frmRoads::LoadProjectRoad() {
    std::string why;
    if (HasGridFiles(RoadFolder)) {
        try {
            LoadGridFiles(grids, RoadFolder);
        } catch (const vn::grid::GridFileError& failure) {
            why = failure.what();
        }
    } else if (std::error_code ec; std::filesystem::file_size(FrgPath(), ec) > 0 && !ec) {
        why = GridsFromFrgFile(grids, FrgPath());
    }
    if (!why.empty())
        VN5::ShowMessage(why + "\nThe road editor starts with empty grids.", vb::OKOnly + vb::Exclamation);
}

void frmRoads::SelectionClick(double x, double y) {
    double c = 0, o = 0, z = kNotWanted;
    if (!QuickGetChnOff(x, y, c, o, z, false)) return;
    lblChn = Fixed3(c) + ":" + Fixed3(o);
    if (SSTab1 == kTabHorizontal) {
        int row = grids.gridHRZ.Rows() - 1;
        for (int r = 2; r < grids.gridHRZ.Rows(); ++r)
            if (CellValue(grids.gridHRZ, r, kHrzStartChain) > c) {
                row = r - 1;
                break;
            }
        if (row >= 1) ShowRow(grids.gridHRZ, row);
    } else if (SSTab1 == kTabTemplates && grids.gridTMP.Selection().Col() == kTmpStartChn &&
               grids.gridTMP.Selection().Row() >= 1) {
        const int row = grids.gridTMP.Selection().Row();
        if (AskedYes("Set Element '" + std::to_string(row) + "' Start Chainage to " + Fixed3(c)))
            grids.gridTMP.SetTextMatrix(row, kTmpStartChn, Fixed3(c));
    }
    Changed();
}

bool frmRoads::ApplyRoad() {
    return ApplyGrids(grids);
}

bool frmRoads::ApplyGrids(RoadGrids& road) {
    std::filesystem::create_directories(RoadFolder);
    const FrgWriteResult written = WriteFrg(road, FrgPath());
    Changed();
    LastProblem = written.message;
    if (written.status != FrgWriteStatus::Written) {
        VN5::ShowMessage(written.message, vb::OKOnly + vb::Exclamation);
        return false;
    }
    if (Control()) Control()->ReadFRG(FrgPath(), FrgPath());
    SetVerticalApplied(HasDataRows(road.gridVRT));
    return true;
}

bool frmRoads::GridsAccepted() {
    RoadGrids saved = grids; // as the save would leave them
    ApplyDefaultVerticalRows(saved);
    const auto fault = CheckRoadGrids(saved);
    if (!fault) return true;
    LastProblem = fault->Message() + " The grids were left as they were.";
    return false;
}

bool frmRoads::KeptOnlyIfDone(const std::function<bool()>& change) {
    const RoadGrids before = grids;
    const FolderFiles folder = TakeFolderFiles(RoadFolder);
    const bool vertical = VerticalApplied();
    const auto putBack = [&] {
        grids = before;
        PutFolderFilesBack(RoadFolder, folder);
        SetVerticalApplied(vertical);
        Changed();
    };
    bool done = false;
    try {
        done = change();
    } catch (...) {
        putBack();
        throw;
    }
    if (!done) putBack();
    return done;
}

bool frmRoads::EditGrids(const std::function<bool()>& edit, bool reload) {
    RoadGrids before = grids;
    bool kept = false;
    bool refused = false;
    try {
        kept = edit();
        if (kept && reload && !GridsAccepted()) {
            kept = false;
            refused = true;
        }
    } catch (...) {
        grids = std::move(before);
        Changed();
        throw;
    }
    if (!kept) {
        // The grids go back before the refusal is shown, so the message never
        // stands over the values it refused.
        grids = std::move(before);
        Changed();
        if (refused) VN5::ShowMessage(LastProblem, vb::OKOnly + vb::Exclamation);
        return false;
    }
    return reload ? ReloadDisplay() : (Changed(), true);
}

void frmRoads::SaveGrids() {
    ApplyDefaultVerticalRows(grids);
    SaveGridFiles(grids, RoadFolder);
}

bool frmRoads::ReloadDisplay() {
    SaveGrids();
    return DrawAlignment();
}

bool frmRoads::DrawAlignment() {
    if (!ApplyRoad()) return false;
    DrawCentreLine();
    DrawStartPoints();
    cad_.Redraw();
    return true;
}

bool frmRoads::ShowImportedAlignment() {
    Changed();
    // Without the road control there is no alignment to draw from; the grids
    // are saved either way, so the project keeps the road it was given.
    if (!Control()) return SaveGrids(), true;
    return ReloadDisplay();
}

// A vertex every 10 m and at every element start, from a millimetre after the
// start to a millimetre before the end (the end itself starts no element).
void frmRoads::DrawCentreLine() {
    cad_.Layers().EraseLayer(kCentreLineLayer);
    const double s = FirstStartChain(grids.gridHRZ), e = LastStartChain(grids.gridHRZ);
    double x = 0, y = 0, z = 0, b = kNotWanted;
    if (!QuickGetXY(s + kEndInset, 0, x, y, z, b)) {
        VN5::ShowMessage("Unable To Start");
        return;
    }
    bool closed = false;
    const std::string handle = cad_.CREATEpoly({{x, y, z}}, kCentreLineLayer, 0, "", closed, "");
    int row = 1;
    for (double c = s; c < e; c = NextChainage(grids.gridHRZ, c, kDrawInterval)) {
        if (QuickGetXY(c, 0, x, y, z, b)) cad_.appendPoly(handle, {x, y, z});
        while (row + 1 < grids.gridHRZ.Rows() && c >= CellValue(grids.gridHRZ, row + 1, kHrzStartChain)) {
            ShowRow(grids.gridHRZ, ++row);
            if (hosts.doEvents) hosts.doEvents();
        }
    }
    if (QuickGetXY(e - kEndInset, 0, x, y, z, b)) cad_.appendPoly(handle, {x, y, z});
}

void frmRoads::DrawStartPoints() {
    cad_.Layers().EraseLayer(kStartPointLayer);
    const double scale = QuickGetTotalLen() > kLongAlignment ? 10.0 : 1.0;
    for (int row = 1; row < grids.gridHRZ.Rows(); ++row) {
        if (IsBlankRow(grids.gridHRZ, row)) continue;
        cad_.CREATEsymbol(
            {CellValue(grids.gridHRZ, row, kHrzEasting), CellValue(grids.gridHRZ, row, kHrzNorthing)},
            kStartPointSymbol, scale, 0, 0, kStartPointLayer, 1, false);
    }
}

void frmRoads::AskDeleteRow(Grid& grid, int row) {
    if (row < 1 || row >= grid.Rows()) return;
    if (AskedYes("Delete Row " + std::to_string(row))) grid.RemoveItem(row);
    Changed();
}

void frmRoads::DeleteTemplateRow(Grid& grid, int row) {
    if (row < 1 || row >= grid.Rows()) return;
    grid.RemoveItem(row);
    Changed();
}

void frmRoads::InsertTemplateRowBefore(Grid& grid, int row) {
    if (row < 1 || row >= grid.Rows()) return;
    grid.AddItem("ir", row);
    Changed();
}

void frmRoads::gridHRZ_ValidateEdit(int row, int col, std::string& text) {
    if (col == kHrzStartBrg) {
        text = Qivutils::RadToDMS(Qivutils::DMSToRad(text));
    } else if (col == kHrzLength && chkAutoCalc) {
        // A length the road cannot take leaves the cell as it was.
        EditGrids([&] { return grids.gridHRZ.SetTextMatrix(row, col, text), true; }, true);
        text = grids.gridHRZ.TextMatrix(row, col);
    }
}

void frmRoads::TemplateGrid_ValidateEdit(Grid& grid, int row) {
    if (row != grid.Rows() - 1) return;
    for (int col = 1; col <= 3; ++col)
        if (vb::Trim(grid.TextView(row, col)).empty()) return;
    AppendGridRow(grid, {std::to_string(grid.Rows())});
    Changed();
}

void frmRoads::SSTab1_Click(int tab) {
    SSTab1 = tab;
    if (grids.gridHRZ.Rows() > 2) {
        if (tab == kTabVertical) ApplyDefaultVerticalRows(grids);
        if (tab == kTabTemplates) ApplyDefaultTemplateRows(grids);
    }
    if (tab == kTabTemplates) ShowTemplateInUse();
    Changed();
}

void frmRoads::CompleteRoadReset() {
    if (!AskedYes("Completly reset Road Editor?")) return;
    ResetGrids(grids);
    txtLimit.clear();
    Changed();
}

void frmRoads::ProjectClosed() {
    ResetGrids(grids);
    RoadName = "MANUAL";
    lblChn = "0:0";
    txtLimit.clear();
    LastProblem.clear();
    Changed();
}

void frmRoads::FilesRestored() {
    if (RoadFolder.empty()) return; // never shown: the grids are read when it is
    ResetGrids(grids);
    LoadProjectRoad();
    SetVerticalApplied(HasDataRows(grids.gridVRT));
    Changed();
}

void frmRoads::txtTemplateFolder_LostFocus() {
    VN5::VN5SetINI("FOLDERS", "templates", txtTemplateFolder, VN5::SystemLevel);
    FillTemplateLists();
}

void frmRoads::FillTemplateLists() {
    cnoTmpDefList.clear();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(txtTemplateFolder, ec)) {
        const std::filesystem::path& path = entry.path();
        if (entry.is_regular_file(ec) && vb::UCase(path.extension().string()) == ".TPD")
            cnoTmpDefList.push_back(path.stem().string());
    }
    std::sort(cnoTmpDefList.begin(), cnoTmpDefList.end());
    std::string list;
    for (const std::string& name : cnoTmpDefList) list += name + "|";
    grids.gridTMP.Columns().SetComboList(kTmpLeft, list);
    grids.gridTMP.Columns().SetComboList(kTmpRight, list);
}

bool frmRoads::btnVrtNextStart_Click() {
    const bool changed = VrtNextStart(
        grids.gridVRT, grids.gridVRT.Selection().Row(), [this] { return ApplyRoad(); }, *this);
    Changed();
    return changed;
}

bool frmRoads::EditLevelRow(const RowEdit& edit) {
    return EditGrids([&] { return edit(grids.gridVRT, grids.gridVRT.Selection().Row(), hosts.ask); }, false);
}

} // namespace vn::roads
