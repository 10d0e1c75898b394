/*
 * Leads the user through tying a room survey to a drawing: open the drawing and pick the walls,
 * survey corners, floor and other points, then create setting-out points and send them to the site
 * controller. iStep chooses the check that must pass before the next step. Corners and floor
 * points feed one shared fit, which is handed to the coordinate source after each change so that
 * later positions arrive transformed. The floor fit keeps the plan part of the corner fit, and
 * sending applies the fit backwards, so the corners have to come first.
 */
#include "frmRovask.h"

#include "SiteController.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/DrawingFiles.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace vn::setout {

using cadengine::Point3;

namespace {

constexpr const char* kSection = "Rovask";
constexpr const char* kBackgroundBlock = "SCS900Setout";
// How near a walls pick must come to an entity, in drawing units (metres).
constexpr double kWallsPickTolerance = 0.05;
// Bit 1 of the drawing's object-snap flags: end points (the corners are clicked on wall ends).
constexpr int kEndPointSnap = 1;

// Every answer other than Yes counts as a no.
bool Ask(const std::string& prompt, int buttons) {
    return VN5::ShowMessage(prompt, buttons) == vb::Yes;
}

// A site or work-order name is one folder name: no separators, no "." or "..".
bool PlainFolderName(const std::string& name) {
    return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// A name that is not found selects the first entry, and only an empty list gives -1: in {"A",
// "B"}, "b" gives 1 and "c" gives 0. A caller cannot tell from the result whether the name was
// there.
int IndexOf(const std::vector<std::string>& names, const std::string& select) {
    for (size_t i = 0; i < names.size(); ++i)
        if (strcasecmp(names[i].c_str(), select.c_str()) == 0) return static_cast<int>(i);
    return names.empty() ? -1 : 0;
}

// Reads the stored setting, whereas SettingValue reads the text of the box; SetSetting writes
// both.
int StoredWhole(const char* key) {
    return vb::ClampedInt(vb::Val(VN5::VN5GetINI(kSection, key)));
}

// The setting is in millimetres and the drawing is worked in metres: 5 gives 0.005.
double StoredMetres(const char* key) {
    return vb::Val(VN5::VN5GetINI(kSection, key)) / 1000.0;
}

} // namespace

// Indexed by iStep: 0 is the settings page, 1 to 5 are the steps of the wizard.
const char* const frmRovask::kFrameCaptions[6] = {"Settings",
                                                  "Rovask Room Survey",
                                                  "Survey Room Corners",
                                                  "Survey Floor Points",
                                                  "Survey Other Points",
                                                  "Setting Out Points"};

frmRovask::frmRovask(Host host, ExternalCoordsPort& coords) : host_(std::move(host)), coords_(coords) {
    settings = {{"CAD_SurveyTolerance", "Corner Survey Tolerance (mm)", "0"},
                {"FloorLevelTolerance", "Floor Level Tolerance (mm)", "0"},
                {"MinNoOfCorners", "Min No of Corner Points (2 minimum)", "3"},
                {"MinNoOfFloorPoints", "Min No of Floor Points 1 minimum)", "3"},
                {"SettingOutTolerance", "SCS SettingOut Tolerance (mm)", "0"}};
}

// Null when the host offers no drawing. The host is asked anew on each call, so nothing here holds
// on to a drawing that has since been replaced.
cadengine::Document* frmRovask::Drawing() const {
    return host_.drawing ? host_.drawing() : nullptr;
}

// ---- settings ----

void frmRovask::SetSetting(const std::string& key, const std::string& text) {
    // Box and stored value change together, because some methods read the one and some the other.
    // A key that is not in the list changes neither.
    for (SettingBox& box : settings)
        if (box.key == key) {
            box.text = text;
            VN5::VN5SetINI(kSection, key, text, VN5::ProjectLevel);
        }
}

double frmRovask::SettingValue(const std::string& key) const {
    for (const SettingBox& box : settings)
        if (box.key == key) return vb::Val(box.text);
    return 0.0;
}

// ---- the wizard ----

void frmRovask::Form_Start() {
    iStep = 1;
    grdCorners.clear();
    grdSetout.clear();
    grdFloor.clear();
    // The empty name matches no site, so the first site and its first work order are selected.
    FillSites({});
    // Holds the user here: the message returns until the program is no longer running.
    while (coords_.IsSCS900Running())
        VN5::ShowMessage("Trimble SCS900 is already running\r\nPlease close it now, then click OK", 16);
    btnStartSCSEnabled = false;
    lblInstructions = "Click the Open button to open the required CAD Files";
}

void frmRovask::btnNext_Click() {
    if (!CheckStep()) return;
    // Step 5 is followed by step 1, and the settings page, step 0, also leads to step 1.
    if (++iStep > 5) iStep = 1;
}

void frmRovask::btnSettings_Click() {
    iStep = 0;
}

bool frmRovask::CheckStep() {
    switch (iStep) {
    case 0:
        return CheckSettings();
    case 1:
        return CheckSiteControllerRunning();
    case 2:
        return CheckCorners();
    case 3:
        return CheckFloor();
    // Steps 4 and 5 can be left at any time.
    default:
        return true;
    }
}

bool frmRovask::CheckSettings() {
    auto text = [this](const char* key) {
        for (const SettingBox& box : settings)
            if (std::string(box.key) == key) return box.text;
        return std::string();
    };
    // A value below 2 is refused, one from 2 to below 3 needs a Yes, and 3 or more passes. The
    // floor points follow the same pattern with 1 and 2.
    if (SettingValue("MinNoOfCorners") < 2) {
        VN5::ShowMessage("The system requires that a minimum of 2 corners are surveyed", 16);
        return false;
    }
    if (SettingValue("MinNoOfCorners") < 3 &&
        !Ask("3 corners is the reccommended minimum number.  Do you want to continue?", 68))
        return false;
    if (SettingValue("MinNoOfFloorPoints") < 1) {
        VN5::ShowMessage("The system requires that a minimum of 1 floor point is surveyed", 16);
        return false;
    }
    if (SettingValue("MinNoOfFloorPoints") < 2 &&
        !Ask("2 floor points is the reccommended minimum number.  Do you want to continue?", 68))
        return false;
    // Limits in millimetres. The text of the box is put in front of the question, so 350 reads
    // "350mm seems a high survey tolerance", while exactly 300 passes unasked. The first question
    // not answered with Yes stops the check.
    const struct {
        const char* key;
        double limit;
        const char* question;
    } high[] = {
        {"CAD_SurveyTolerance", 300, "mm seems a high survey tolerance.  Do you want to continue?"},
        {"FloorLevelTolerance", 50, "mm seems a high floor tolerance.  Do you want to continue?"},
        {"SettingOutTolerance", 100, "mm seems a high setting out tolerance.  Do you want to continue?"}};
    for (const auto& h : high)
        if (SettingValue(h.key) > h.limit && !Ask(text(h.key) + h.question, 68)) return false;
    return true;
}

bool frmRovask::CheckSiteControllerRunning() {
    if (coords_.IsSCS900Running()) return true;
    // Starting the program does not pass the step; the user presses Next again, and the check
    // above then finds it running.
    if (Ask("You MUST start SCS900 before you can continue\r\nDo you want to start SCS900 now?", 20))
        btnStartSCS_Click();
    return false;
}

bool frmRovask::CheckCorners() {
    // Millimetres to metres, the unit of the errors in the rows. With the tolerance at 0, any
    // error other than zero asks the user.
    const double t = SettingValue("CAD_SurveyTolerance") / 1000.0;
    int ticked = 0;
    for (const CornerRow& row : grdCorners) {
        if (!row.use) continue;
        ++ticked;
        const Point3 e = CellPoint(row.error);
        // Each axis is compared by itself: with a tolerance of 5 mm, an error of 4 mm in both x
        // and y passes, although its length is about 5.7 mm.
        if (std::abs(e.x) > t || std::abs(e.y) > t)
            return Ask("The corner survey has failed tolerance settings.  Do you really want to continue?",
                       20);
    }
    // Two points are the least that can fix a rotation, so fewer are refused here, while falling
    // short of the configured minimum below only asks.
    if (ticked <= 1) {
        VN5::ShowMessage("The system requires a minimum of 2 corners to be surveyed (and Selected).", 16);
        return false;
    }
    if (ticked < SettingValue("MinNoOfCorners"))
        return Ask("You have not surveyed (and selected) enough corners.  Do you really want to continue?",
                   20);
    return true;
}

bool frmRovask::CheckFloor() {
    const double t = SettingValue("FloorLevelTolerance") / 1000.0;
    int ticked = 0;
    for (const FloorRow& row : grdFloor) {
        if (!row.use) continue;
        ++ticked;
        // Compared by size, so a point too high and one too low count alike. Unticked rows are
        // skipped and do not count as surveyed.
        if (std::abs(vb::Val(row.error)) > t)
            return Ask("The Floor points have failed tolerance settings.  Do you really want to continue?",
                       20);
    }
    if (ticked == 0) {
        VN5::ShowMessage("The system requires a minimum of 1 floor point to be surveyed (and Selected).", 16);
        return false;
    }
    if (ticked < SettingValue("MinNoOfFloorPoints"))
        return Ask(
            "You have not surveyed (and selected) enough floor points.  Do you really want to continue?", 20);
    return true;
}

// ---- step 1 ----

void frmRovask::SplitProjectName(const std::string& path, std::string& site, std::string& workOrder) {
    // On Linux std::filesystem does not split at a backslash, so these are changed first;
    // otherwise the whole folder path would end up in the site name.
    const std::string name = std::filesystem::path(Qivutils::ReplaceAll(path, "\\", "/")).stem().string();
    // The name is cut at its first two dashes: "HOUSE-12-A" gives site "HOUSE" and work order
    // "12", and the rest is dropped. "HOUSE" alone gives the site and an empty work order, which
    // CreateSiteAndWorkOrder then asks for.
    const size_t first = name.find('-');
    site = name.substr(0, first);
    if (first == std::string::npos) {
        workOrder.clear();
        return;
    }
    const size_t second = name.find('-', first + 1);
    workOrder = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Ends quietly at an error, as the walls pick does.
void frmRovask::btnOpenFiles_Click(const std::string& requested) {
    try {
        const std::string path = host_.openDrawing ? host_.openDrawing(requested) : std::string();
        cadengine::Document* drawing = Drawing();
        if (path.empty() || !drawing) return;
        drawing->Tables().SetActiveLayout("Model");
        // Brings plan coordinates from millimetres to metres, 2500 to 2.5; the factor for z is 1,
        // so heights keep their values. The walls tolerance and the later corner picks count on
        // metres.
        cadengine::EngineMatrix millimetres;
        millimetres.Scale(0.001, 0.001, 1.0);
        for (const auto& e : drawing->Model().entities)
            if (e) drawing->Transform(*e, millimetres);
        // The corner rows hold positions picked in the drawing that was open before, so they
        // cannot be used with this one.
        grdCorners.clear();
        grdFloor.clear();
        std::string site, workOrder;
        SplitProjectName(path, site, workOrder);
        CreateSiteAndWorkOrder(site, workOrder);
        VN5::ShowMessage("Click On Walls", 0);
        // Set before the pick is requested, because NewPick ignores points while it is false. If
        // the host returns no point, it stays set and a later call of NewPick can still take the
        // walls.
        wallsPickPending = true;
        Point3 picked;
        if (host_.getPoint && host_.getPoint("Click On Walls", picked)) NewPick(picked.x, picked.y, picked.z);
        btnStartSCSEnabled = !coords_.IsSCS900Running();
    } catch (...) {
    }
}

void frmRovask::NewPick(double x, double y, double z) {
    if (iStep != 1 || !wallsPickPending) return;
    // Cleared before any work is done, so one request takes one pick, even when the selection
    // fails.
    wallsPickPending = false;
    cadengine::Document* drawing = Drawing();
    if (!drawing) return;
    try {
        cadengine::SelectionSet& click = drawing->SelectionSets().Add("Click");
        // Emptied so that only entities at this pick are counted, whatever the named set held
        // before.
        click.Clear();
        click.SelectAt({x, y, z}, kWallsPickTolerance);
        std::vector<cadengine::Entity*> selected;
        for (size_t i = 0; i < click.Count(); ++i)
            if (cadengine::Entity* e = click.Item(i)) selected.push_back(e);
        TakeWalls(selected);
    } catch (...) {
    }
}

void frmRovask::TakeWalls(const std::vector<cadengine::Entity*>& selection) {
    // Needs an open drawing; NewPick has checked for one before it calls.
    cadengine::Document& drawing = *Drawing();
    drawing.EnsureLayer(kWallsLayer);
    if (!selection.empty()) {
        // Only the first selected entity is exploded, and its colour becomes the drawing's current
        // colour.
        cadengine::Entity& first = *selection.front();
        drawing.settings.currentColour = first.colour;
        drawing.SetActiveLayer(kWallsLayer);
        // From here on the layer is what marks a wall: WriteBackground collects its entities by
        // this layer name.
        for (cadengine::Entity* part : drawing.Explode(first, true))
            drawing.Edit(*part, [](cadengine::Entity& e) { e.layer = kWallsLayer; });
    }
    // Everything but the walls and setting-out layers is switched off. This happens even when the
    // pick found nothing.
    for (const auto& layer : drawing.Layers()) {
        const bool shown = cadengine::NamesEqual(layer->name, kWallsLayer) ||
                           cadengine::NamesEqual(layer->name, kSetoutLayer);
        layer->on = shown;
    }
    if (host_.zoomExtents) host_.zoomExtents();
}

bool frmRovask::DataRootSet(std::string& root) const {
    root = scs::GetDataRoot();
    if (!root.empty()) return true;
    VN5::ShowMessage(
        "The site controller's data root is not set (setting \"DataRoot\" of section \"SCS900\")", 16);
    return false;
}

void frmRovask::FillSites(const std::string& select) {
    const std::string root = scs::GetDataRoot();
    cmbSite = root.empty() ? std::vector<std::string>() : scs::Sites(root);
    // Called for an empty list as well, with -1, so that the work orders of an earlier site are
    // cleared too.
    cmbSite_Click(IndexOf(cmbSite, select));
}

void frmRovask::cmbSite_Click(int index) {
    siteIndex = index;
    FillWorkOrders({});
}

void frmRovask::FillWorkOrders(const std::string& select) {
    const std::string root = scs::GetDataRoot();
    // Without a data root or a chosen site the list is empty, and IndexOf then gives -1.
    cmbWorkOrder =
        root.empty() || SiteText().empty() ? std::vector<std::string>() : scs::WorkOrders(root, SiteText());
    workOrderIndex = IndexOf(cmbWorkOrder, select);
}

std::string frmRovask::SiteText() const {
    // An index out of range, -1 included, reads as an empty text, so callers test the text and not
    // the index.
    return siteIndex >= 0 && siteIndex < static_cast<int>(cmbSite.size()) ? cmbSite[siteIndex]
                                                                          : std::string();
}

std::string frmRovask::WorkOrderText() const {
    return workOrderIndex >= 0 && workOrderIndex < static_cast<int>(cmbWorkOrder.size())
               ? cmbWorkOrder[workOrderIndex]
               : std::string();
}

void frmRovask::CreateSiteAndWorkOrder(std::string site, std::string workOrder) {
    std::string root;
    if (!DataRootSet(root)) return;
    // Names that are missing are asked for. A blank site ends the method, while a blank work order
    // still lets the site be created.
    if (site.empty() && host_.inputBox) site = host_.inputBox("Please enter name for new Site");
    if (site.empty()) return;
    if (workOrder.empty() && host_.inputBox)
        workOrder = host_.inputBox("Please enter name for new Work Order");
    // Both names are checked before any folder is made, so a refused work order does not leave a
    // new site behind.
    for (const std::string& name : {site, workOrder})
        if (!PlainFolderName(name)) {
            VN5::ShowMessage("\"" + name + "\" cannot be a site or work order: it is not a plain folder name",
                             16);
            return;
        }
    scs::CreateSite(root, site);
    if (!workOrder.empty()) scs::CreateWorkOrder(root, site, workOrder);
    // The order matters: FillSites also refills the work orders and selects the first, and only
    // then can the wanted one be selected.
    FillSites(site);
    FillWorkOrders(workOrder);
}

void frmRovask::btnStartSCS_Click() {
    CreateSiteAndWorkOrder(SiteText(), WorkOrderText());
    // Site and work order are read again from the lists here, because the call above may have
    // asked for new names and selected them.
    const std::string root = scs::GetDataRoot();
    if (!root.empty() && !SiteText().empty()) scs::WriteAllSites(root, SiteText(), WorkOrderText());
    coords_.btnStartSCS900_Click();
}

// ---- steps 2 and 3 ----

void frmRovask::btnAddCorner_Click() {
    // Never fewer than 2, whatever is stored.
    const size_t wanted = static_cast<size_t>(std::max(StoredWhole("MinNoOfCorners"), 2));
    if (cadengine::Document* drawing = Drawing()) drawing->settings.objectSnapFlags |= kEndPointSnap;
    wallsPickPending = false; // the picks are corners now
    // Only the first corner starts from a cleared transformation; corners added later keep the fit
    // of those already taken.
    if (grdCorners.empty()) coords_.ResetTransformation();
    VN5::ShowMessage("Aim the Instrument at the corner, Then Click the equivalent point on the drawing", 0);
    // Runs at least once: with 3 wanted and 1 row present it asks for 2 more, and with 3 present
    // it adds a fourth. A cancelled pick returns and leaves the rows taken so far, already fitted.
    do {
        Point3 picked;
        const std::string prompt = "Corner Point " + std::to_string(grdCorners.size() + 1);
        if (!host_.getPoint || !host_.getPoint(prompt, picked)) return;
        // Read after the click on the drawing, so the instrument must still be aimed at the corner
        // at that moment.
        const std::array<double, 3> raw = coords_.GetReceivedPosition();
        const std::array<double, 3> moved = coords_.GetTransformedPosition();
        grdCorners.push_back({true,
                              std::to_string(grdCorners.size() + 1),
                              CellText(raw[0], raw[1], 0.0),
                              CellText(moved[0], moved[1], 0.0),
                              CellText(picked.x, picked.y, 0.0),
                              {},
                              false});
        // Refitted after every corner, so the transformed position of the next one already shows
        // how well the fit predicts it.
        FitCorners();
    } while (grdCorners.size() < wanted);
}

void frmRovask::FitCorners() {
    fit = FitCornerRows(grdCorners);
    // The earlier transformation is cleared before the new one is set. The errors are worked out
    // last, because they need the new fit.
    coords_.ResetTransformation();
    coords_.SetTransformationMatrices(fit.dAvgX, fit.dAvgY, 0.0, fit.dX, fit.dY, fit.dZ, fit.dScale,
                                      fit.dTheta);
    ShowCornerErrors(grdCorners, fit, StoredMetres("CAD_SurveyTolerance"));
}

void frmRovask::btnFloor_Click() {
    // The box value is cut to a whole number and raised to at least 1.
    const size_t wanted =
        static_cast<size_t>(std::max(static_cast<int>(SettingValue("MinNoOfFloorPoints")), 1));
    do {
        VN5::ShowMessage("Aim at the Floor point, then click OK", 0);
        // The untransformed height is stored, so the floor rows do not depend on the fit in force
        // when they were taken.
        const std::array<double, 3> position = coords_.GetReceivedPosition();
        grdFloor.push_back(
            {true, std::to_string(grdFloor.size() + 1), Qivutils::Format3DP(position[2]), {}, {}, false});
    } while (grdFloor.size() < wanted);
    FitFloor();
}

void frmRovask::FitFloor() {
    // The floor level is negated to become the height shift: a level of 1.25 gives a dZ of -1.25.
    // The plan values are passed again unchanged, because the call takes the whole set at once.
    fit.dZ = -FitFloorRows(grdFloor, StoredMetres("FloorLevelTolerance"));
    coords_.SetTransformationMatrices(fit.dAvgX, fit.dAvgY, 0.0, fit.dX, fit.dY, fit.dZ, fit.dScale,
                                      fit.dTheta);
}

void frmRovask::CornerTicked(int row, bool use) {
    if (row < 0 || row >= static_cast<int>(grdCorners.size())) return;
    grdCorners[row].use = use;
    // Refitted at once, so the fit and the errors follow the ticks.
    FitCorners();
}

void frmRovask::FloorTicked(int row, bool use) {
    if (row < 0 || row >= static_cast<int>(grdFloor.size())) return;
    grdFloor[row].use = use;
    FitFloor();
}

// ---- steps 4 and 5 ----

void frmRovask::btnSurveyOther_Click() {
    // There is no prompt here, so the instrument must be aimed before the button is pressed. The
    // row keeps both positions, and the drawing receives the transformed one.
    const std::array<double, 3> raw = coords_.GetReceivedPosition();
    const std::array<double, 3> moved = coords_.GetTransformedPosition();
    const std::string id = std::to_string(grdOther.size() + 1);
    grdOther.push_back(
        {true, id, txtCode, CellText(raw[0], raw[1], raw[2]), CellText(moved[0], moved[1], moved[2])});
    if (host_.addShot) host_.addShot(txtCode, {moved[0], moved[1], moved[2]}, id);
}

void frmRovask::btnExplode_Click() {
    if (cadengine::Document* drawing = Drawing()) ExplodeBlockGroups(*drawing, grdCorners);
    if (host_.redraw) host_.redraw();
}

// Ends quietly at an error.
void frmRovask::btnSetout_Click() {
    // Emptied outside the try block, so a failure leaves an empty list and not the points of an
    // earlier run.
    grdSetout.clear();
    try {
        if (cadengine::Document* drawing = Drawing())
            grdSetout = GenerateSetout(*drawing, ReadBlockList(blockListPath));
        if (host_.redraw) host_.redraw();
    } catch (...) {
    }
}

void frmRovask::btnSendSCS900_Click() {
    double tolerance = SettingValue("SettingOutTolerance");
    // At least 1 mm, then turned into metres: 0 gives 0.001 and 5 gives 0.005.
    if (tolerance < 1) tolerance = 1;
    tolerance /= 1000.0;
    // Takes the drawing positions back through the fit into the instrument's frame. This is done
    // anew on each send, so corners or floor points refitted since the points were generated are
    // taken into account.
    for (SetoutRow& row : grdSetout) row.scs = CellText(fit.ToInstrument(CellPoint(row.cad)));
    std::string root;
    if (!DataRootSet(root)) return;
    const std::string site = SiteText(), workOrder = WorkOrderText();
    if (site.empty() || workOrder.empty()) {
        VN5::ShowMessage("Choose the site and the work order to send to first", 16);
        return;
    }
    const std::string setoutWorkOrder = workOrder + "_Setout";
    const std::string design = scs::DesignFolder(root, site, setoutWorkOrder);
    // An error here is not reported by itself; if the folder is missing, the write below is what
    // fails.
    std::error_code ignored;
    std::filesystem::create_directories(design, ignored);
    Qivutils::WriteUserFile(design + "/points.csv", scs::PointsText(grdSetout));
    CreateSiteAndWorkOrder(site, setoutWorkOrder);
    scs::WriteSendSettings(root, site, setoutWorkOrder, tolerance);
    if (cadengine::Document* drawing = Drawing()) WriteBackground(*drawing, scs::SiteFolder(root, site));
}

// The walls, moved into the instrument's frame, as "bg.dxf": a block written
// to the engine's own file and converted. A block left by an earlier send is
// replaced, so every send writes the present walls.
void frmRovask::WriteBackground(cadengine::Document& drawing, const std::string& siteFolder) {
    cadengine::SelectionSet& walls = drawing.SelectionSets().Add(kBackgroundBlock);
    walls.Clear();
    for (const auto& e : drawing.Model().entities)
        if (e && cadengine::NamesEqual(e->layer, kWallsLayer)) walls.Add(e.get());
    if (walls.Count() == 0) return;
    // When the old block cannot be deleted nothing is written, as the new walls would otherwise
    // mix with the old ones.
    if (drawing.FindBlock(kBackgroundBlock) && !drawing.DeleteBlock(kBackgroundBlock)) return;
    cadengine::Block& block = drawing.Tables().AddBlock(kBackgroundBlock, {0, 0, 0});
    // The same direction as ToInstrument in btnSendSCS900_Click, so walls and points reach the
    // controller in one frame.
    const cadengine::EngineMatrix inverse = fit.InverseMatrix();
    for (size_t i = 0; i < walls.Count(); ++i) {
        if (!walls.Item(i)) continue;
        // A clone is moved, so the walls in the drawing stay where they are.
        auto copy = walls.Item(i)->Clone();
        copy->Transform(inverse);
        drawing.Add(std::move(copy), &block.entities);
    }
    const std::string native = siteFolder + "/bg.vdf";
    if (!cadengine::WriteBlockFile(drawing, kBackgroundBlock, {0, 0, 0}, native)) return;
    cadengine::ConvertDrawing(native, siteFolder + "/bg.dxf");
    // The engine's own file is only a step on the way to the DXF.
    std::filesystem::remove(native);
}

void frmRovask::txtCode_RightClick() {
    GuardedEvent("txtCode_MouseDown", [&] {
        const std::string feature = host_.selectFeature ? host_.selectFeature() : std::string();
        // An empty result leaves the present code as it is.
        if (!feature.empty()) txtCode = feature;
    });
}

} // namespace vn::setout
