#pragma once
// The room setting-out wizard's state and logic without Qt (its pane is in
// ui/): six steps (settings, the room survey with its files and the site
// controller's site and work order, room corners, floor points, other points,
// setting-out points), each checked before "Next" moves on. The corner and
// floor fits are in RoomFit, the site controller's files in SiteController,
// the setting-out points in SetoutPoints. Messages go through the program's
// message routine (answered from --answers when headless).
#include "ExternalCoordsPort.h"
#include "RoomFit.h"
#include "SetoutPoints.h"

#include <functional>
#include <string>
#include <vector>

namespace cadengine {
class Document;
}

namespace vn::setout {

// A row of grdOther.
struct OtherRow {
    bool use = true;
    std::string point, code, raw, measured;
};

class frmRovask {
public:
    // What the wizard asks of the program around it.
    struct Host {
        std::function<cadengine::Document*()> drawing;
        // A drawing pick; false when cancelled.
        std::function<bool(const std::string& prompt, cadengine::Point3& picked)> getPoint;
        std::function<std::string(const std::string& prompt)> inputBox; // "" when cancelled
        // Opens a drawing as a new survey (the file dialog when the path is
        // empty); returns the opened path, "" when nothing was opened (cancelled,
        // or the file could not be read: the drawing there is left alone).
        std::function<std::string(const std::string& path)> openDrawing;
        // A coordinate shot in the raw grid, then the features rebuilt and drawn.
        std::function<void(const std::string& code, cadengine::Point3 position, const std::string& id)>
            addShot;
        std::function<void()> redraw;
        std::function<void()> zoomExtents;
        std::function<bool()> debug; // shows the corners' Point column
        // The main window's feature pop-up (every feature type) at the cursor:
        // the chosen feature, "" when none (null: the code box has no pop-up).
        std::function<std::string()> selectFeature;
    };

    frmRovask(Host host, ExternalCoordsPort& coords);

    // ---- state ----
    int iStep = 1;
    RoomTransform fit; // dX, dY, dZ, dScale, dTheta, dAvgX, dAvgY
    std::vector<CornerRow> grdCorners;
    std::vector<FloorRow> grdFloor;
    std::vector<OtherRow> grdOther;
    std::vector<SetoutRow> grdSetout;
    std::vector<std::string> cmbSite, cmbWorkOrder;
    int siteIndex = -1, workOrderIndex = -1;
    std::string txtCode;
    // A right button press in the code box: the chosen feature becomes the code.
    void txtCode_RightClick();
    std::string lblInstructions;
    bool btnStartSCSEnabled = false;
    bool wallsPickPending = false; // "Open Files" routes the next pick to the walls

    // The five settings boxes (keys of section "Rovask"); each change is stored.
    struct SettingBox {
        const char* key;
        const char* label;
        std::string text;
    };
    std::vector<SettingBox> settings;
    void SetSetting(const std::string& key, const std::string& text);
    double SettingValue(const std::string& key) const;
    static const char* const kFrameCaptions[6];

    // ---- the wizard ----
    void Form_Start();
    void btnNext_Click();
    void btnSettings_Click();
    bool CheckStep();
    bool CheckSettings();
    bool CheckSiteControllerRunning();
    bool CheckCorners();
    bool CheckFloor();

    // ---- step 1: files, walls, site and work order ----
    void btnOpenFiles_Click(const std::string& path = {});
    void NewPick(double x, double y, double z);
    void TakeWalls(const std::vector<cadengine::Entity*>& selection);
    static void SplitProjectName(const std::string& path, std::string& site, std::string& workOrder);
    void FillSites(const std::string& select);
    void FillWorkOrders(const std::string& select);
    void cmbSite_Click(int index);
    void cmbWorkOrder_Click(int index) { workOrderIndex = index; }
    std::string SiteText() const;
    std::string WorkOrderText() const;
    void CreateSiteAndWorkOrder(std::string site, std::string workOrder);
    void btnNewSite_Click() { CreateSiteAndWorkOrder({}, {}); }
    void btnNewWO_Click() { CreateSiteAndWorkOrder(SiteText(), {}); }
    void btnStartSCS_Click();

    // ---- steps 2 and 3: the fits ----
    void btnAddCorner_Click();
    void btnFloor_Click();
    void FitCorners();
    void FitFloor();
    // A tick changed: the fit runs again.
    void CornerTicked(int row, bool use);
    void FloorTicked(int row, bool use);

    // ---- steps 4 and 5 ----
    void btnSurveyOther_Click();
    void btnExplode_Click();
    void btnSetout_Click();
    void btnSendSCS900_Click();
    std::string blockListPath; // "block list.csv" in the program folder
    // The corners' "Point" column shows only under the debug flag.
    bool ShowsPointColumn() const { return host_.debug && host_.debug(); }

private:
    cadengine::Document* Drawing() const;
    bool DataRootSet(std::string& root) const;
    void WriteBackground(cadengine::Document& drawing, const std::string& siteFolder);

    Host host_;
    ExternalCoordsPort& coords_;
};

} // namespace vn::setout
