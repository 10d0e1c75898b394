#pragma once
// The setting-out order window's logic (the Qt window in ui/ shows it): the
// list of chosen points, its reordering and route, and what leaves it: the
// export file, the controller transfer, the handheld files, the points file
// and the station report. Every handler traps its errors: logged under its
// own name and shown in the error box.
#include "SetoutList.h"
#include "SetoutTransfer.h"

#include <functional>
#include <string>

class frmGrids;
namespace cadengine {
class Painter;
}

namespace vn::setout {

// True while the window is loaded: the drawing's after-draw pass shows the route.
extern bool bSetoutOrderOpen;

class frmSetoutOrder {
public:
    SetoutList list;
    bool chkShow = true;    // "Show Setout Path"
    bool Check1 = false;    // "Maintain Code Grouping"
    bool chkAddChn = false; // "Suffix ID with chainage" (disabled once loaded)
    bool chkAddChnEnabled = true;
    std::string lblWalk = "0m"; // the route length
    bool loaded = false;
    // With two or more points chosen in the survey tree, the points the list
    // would have held without the choice; 0 when it took every point.
    int ofAll = 0;
    int withoutCoordinates = 0; // points left out: no coordinates (a station never computed)

    // The export's file dialog: the path chosen ("" when cancelled) and the
    // file type chosen, counted from 1 in the filter's order.
    struct ExportChoice {
        std::string path;
        int filterIndex = 1;
    };
    // What the export dialog's buttons below its file list do.
    struct ExportButtons {
        std::function<void()> sendToLinkEngine; // "Trimble Link Engine"
        std::function<void()> sendToHandheld;   // "LM 80" (the dialog then closes as cancelled)
    };
    using ExportDialog = std::function<ExportChoice(const std::string& filter, const ExportButtons& buttons)>;

    // What the window asks of the program around it; the defaults use the
    // shell's services, the drawing control and the settings.
    struct Host {
        std::function<void()> redraw;                        // the drawing, when the route shows
        std::function<const cadengine::Document*()> drawing; // for the handheld's DXF
        std::function<int(const std::vector<PairedDevice>&)> chooseDevice; // -1: none chosen
        // The export's dialog with its buttons (optional: the shell's plain save
        // dialog, its first file type taken).
        ExportDialog exportDialog;
    };
    Host host;

    // Loads the chosen points of the feature tree (once per load).
    void Form_Load(frmGrids& grids);
    void LoadSelectedPoints(frmGrids& grids);
    // Hides and unloads: clears the flag, and the route shown over the
    // drawing goes (the drawing is drawn again without it).
    void Unload();

    // The list's points as the feedback counts them: "69 points", or from a
    // choice "2 selected points of 69".
    std::string PointsText() const;
    double CalcRoute();
    std::vector<PlanPoint> DrawRoute(bool visible) const; // the route to draw; empty when none shows
    // The route over the drawing, one open line through the points in list
    // order in the render object's current pen (the drawing's after-draw pass).
    void DrawRoute(cadengine::Painter& render, bool visible) const;
    void Check1_Click(bool ticked);
    void btnClosest_Click();
    void HeaderDoubleClick(int col);
    void chkShow_Click(bool ticked);
    void mnuDelete_Click();

    // "&Continue": the export through the importer control to the file chosen
    // in the export dialog; the file type chosen gives a name typed without
    // extension its extension, and the extension decides the format. True when
    // the file was written; a cancelled choice or an extension with no export
    // mode writes nothing (the reason told) and gives false.
    bool btnDone_Click();
    std::string ExportFilterText() const;
    void SendToLinkEngine(std::int64_t panel);
    void SendToLM80(std::int64_t panel);
    // The files for the paired handheld (the one paired, or the one chosen); a
    // file that cannot be written refuses the command. SendToLM80, the
    // button's, ends every failure there.
    void SendToHandheld();
    void mnuLM80_Click(const PairedDevice& device);

    // The setting-out files. SaveXYZ and SaveReport ask for the file and write
    // it whole, true when written; a file that cannot be written refuses the
    // command (vn::CommandRefused) with the file and the reason told. The menu
    // items run them as events: the refusal ends there, the user having been told.
    std::string SelectFile(int kind);
    void FormatGridForReport(const std::string& path);
    bool SaveXYZ();
    bool SaveReport(frmGrids& grids);
    void mnuSaveXYZ_Click();
    void mnuSaveReport_Click(frmGrids& grids);

private:
    void afterReorder();
    ExportChoice ChooseExportFile(const std::string& filter);
};

// The raw row behind the current row of the visible survey grid; -1 when none.
int CurrentRawRow(frmGrids& grids);

} // namespace vn::setout
