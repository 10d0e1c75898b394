#pragma once
// The road editor's logic: one road alignment at a time in four grids, applied by
// writing the FRG file the road alignment control reads and having it read it,
// then drawn as a centre line and element start points. It hosts the control
// instance Roads1 and answers the program's alignment queries for the grids as
// last applied (it is an AlignmentQueries). The window (ui/frmRoadsView) shows
// it and calls these members; scripts reach them through the "roads" command.
//
// Files in RoadFolder ("<work folder>/ROADS.$$$", packed with the project):
// "HRZ.GRD", "VRT.GRD", "TMP.GRD", "TMPDEF.GRD", "<RoadName>.FRG" and the
// control's element files. The handlers trap no errors of their own.
#include "HorizontalEditing.h"
#include "RoadGrids.h"
#include "RoadQueries.h"
#include "VerticalEditing.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CADctrl;
class CadEntitiesPort;

namespace vn::roads {

// The tabs of SSTab1.
enum RoadTab : int { kTabHorizontal, kTabVertical, kTabTemplates, kTabExport };

// What the road editor asks of its host, each optional (unset: the editor does
// without). Set once by the program's wiring (ask, showPane, setClickMode,
// turnDrawingIntoFeatures) and by the window while it stands (showRow,
// doEvents, gridsChanged); tests set those they watch.
struct RoadEditorHosts {
    // A question with a default; "" cancels. The editor's own default answers "".
    AskFunction ask = [](const std::string&, const std::string&) { return std::string(); };
    // The grid row to select and bring into view.
    std::function<void(vn::grid::Grid& grid, int row)> showRow;
    // A turn for the user interface during a long drawing.
    std::function<void()> doEvents;
    // The grids shown anew.
    std::function<void()> gridsChanged;
    // The editor's pane shown or hidden.
    std::function<void(bool visible)> showPane;
    // The main window's click mode (28: the next picked string goes to NewClick).
    std::function<void(int mode)> setClickMode;
    // The program's conversion of the drawing into survey features (none: no
    // commit); whether it drew the new survey (the user may decline).
    std::function<bool()> turnDrawingIntoFeatures;
    // The section of the model along "pe,pn,qe,qn", answering the report text;
    // unset, the surface control of the program cuts it (no control either: the
    // road goes without ground sections).
    std::function<std::string(const std::string& model, const std::string& line)> surfaceSection;
};

class frmRoads : public RoadQueries {
public:
    // The control may be null (library missing): the editor runs, its queries answer false.
    frmRoads(ROADSLib::_DRoads* roads1, CADctrl& cad);

    // gridHRZ, gridVRT, gridTMP and gridTMPdef.
    RoadGrids grids;

    std::string RoadFolder;
    std::string RoadName = "MANUAL";
    std::string FrgPath() const { return RoadFolder + "/" + RoadName + ".FRG"; }
    int SSTab1 = kTabHorizontal;
    std::string lblChn = "0:0";
    std::string txtTemplateFolder;
    std::string txtLimit;
    std::string txtExportSectionInterval = "10";
    bool chkAutoCalc = false;
    bool chkExtendBatter = false;
    std::vector<std::string> cnoTmpDefList; // template names of the template folder
    std::string cnoTmpDefText;              // the template in the editor ("" before one is loaded or saved)
    bool Visible = false;
    // Why the last apply was refused or failed ("" after one that succeeded).
    std::string LastProblem;

    // The host's side (RoadEditorHosts): set by the program's wiring, the
    // window and tests.
    RoadEditorHosts hosts;

    // "roads", "toolroadsfly": shows or hides the pane; Start_Form as it shows.
    void ShowRoadsBar();
    // Called each time the pane is shown: the road folder, the control's folder,
    // the grids from their files (or fresh), the template folder and lists.
    void Start_Form();
    // A click on a string of the drawing while the editor is visible.
    void SelectionClick(double x, double y);

    // Writes the FRG from the grids and has the control read it. A refused grid
    // or an FRG that cannot be written shows why and applies nothing: false.
    bool ApplyRoad();
    // Saves the grids (default vertical rows first), applies, draws the centre
    // line and the start points, redraws. False when the road was not applied.
    bool ReloadDisplay();
    void SaveGrids();
    void DrawCentreLine();
    void DrawStartPoints();

    // Grid editing.
    // A right click over a row of gridHRZ or gridVRT: "Delete Row <n>" (Yes/No).
    void AskDeleteRow(vn::grid::Grid& grid, int row);
    // The popup of gridTMP and gridTMPdef: delete the row, or insert one before it ("ir").
    void DeleteTemplateRow(vn::grid::Grid& grid, int row);
    void InsertTemplateRowBefore(vn::grid::Grid& grid, int row);
    // gridHRZ edit validation: a typed bearing becomes DMS text; a length with
    // "Auto Calc Next Element" ticked is stored and the road reloaded.
    void gridHRZ_ValidateEdit(int row, int col, std::string& text);
    // gridTMP and gridTMPdef: editing the full last row appends a new row.
    void TemplateGrid_ValidateEdit(vn::grid::Grid& grid, int row);
    void SSTab1_Click(int tab);
    void CompleteRoadReset();
    // The project closed: the grids, the road name and the read-out go with
    // it, so no road of a closed project is shown or applied to the next.
    void ProjectClosed();
    // The road folder's files were put back as they were (an undo or a redo):
    // the grids are read again from them, and are empty where there are none.
    void FilesRestored();
    void txtTemplateFolder_LostFocus();
    void FillTemplateLists();

    // The horizontal tab's buttons, on the selected row of gridHRZ; true when
    // the grid changed.
    bool btnSelect_Click();
    void NewClick(int mode, const std::string& handle, const std::string& stringId);
    bool GenerateHRZGeomtry(const std::string& handle);
    bool ImportTrdFile(const std::string& path);
    bool ImportXgdFile(const std::string& path);
    // "Import Alignment": an alignment file chosen in the open dialog, read by
    // its extension; false when none was chosen or it was not taken.
    bool btnImport_Click();
    // XGD (its VGD beside it), a VGD (through its XGD) or TRD by the extension.
    // Each import (these, ImportTrdFile, ImportXgdFile) ends with the road
    // applied and drawn on the plan as "Reload Display" draws it.
    bool ImportAlignmentFile(const std::string& path);
    // Tells the user why a file was not taken and keeps it as LastProblem; false.
    bool RefuseFile(const std::string& why);
    bool btnCalcNextStart_Click();
    // An editing command of the horizontal or vertical tab (HorizontalEditing.h,
    // VerticalEditing.h) run on the selected row of gridHRZ or gridVRT with the
    // editor's questions. After a change of gridHRZ the display is reloaded
    // (false when the road could not be applied); after one of gridVRT the
    // grids are shown anew. The checks ("Chn:Off Check", "E,N Check", "Check
    // Level") are called with the editor as the queries and its ask function.
    using RowEdit = std::function<bool(vn::grid::Grid& grid, int row, const AskFunction& ask)>;
    bool EditPlanRow(const RowEdit& edit);
    bool EditLevelRow(const RowEdit& edit);

    // The template tab. lstTmpCodes: the feature names of one side in the
    // order of the build (hidden list).
    std::vector<std::string> lstTmpCodes;
    double previewInterval = 10.0; // m between the preview strings' vertices
    // Loads the named template into gridTMPdef; false when there is none.
    bool cnoTmpDefList_Click(const std::string& name);
    // The template tab opened: while the editor still holds the built-in
    // default rows, it shows the template the first usage row applies on the
    // left (when that file exists), so that what it shows is what is built.
    void ShowTemplateInUse();
    // Saves gridTMPdef under the name ("Overwrite <path>" when it exists).
    bool btnSaveTmp_Click(const std::string& name);
    // Strings every template feature along the alignment on "L-"/"R-" layers.
    bool btnBuildRoad_Click();
    void btnEraseRoad_Click();
    // Keeps only the road strings and turns them into survey features; the
    // drawn alignment (centre line and start points) is display only and goes,
    // and so does the preview once the survey's strings are drawn. Refused,
    // before anything is asked or replaced, when the drawing holds no preview
    // of the road as it is now (nothing built, the preview erased or already
    // committed, or built before the alignment or a template changed).
    bool btnPrepareForModelling_Click();
    // The mark a preview built now gets (RoadPreview.h).
    long PreviewMark() const;
    void btnRemoveSecLines_Click();

    // "Export Road To TrimLink" (ground sections through hosts.surfaceSection).
    bool btnExportTrimLink_Click();

    // The vertical tab's buttons, on the selected row of gridVRT.
    bool btnVrtNextStart_Click();

private:
    // Writes the FRG of these grids and has the control read it (ApplyRoad's work).
    bool ApplyGrids(RoadGrids& road);
    // Whether the grids, as a save would leave them, are a road the control can
    // take; why not is kept as LastProblem.
    bool GridsAccepted();
    // Runs a change of the road (an import, a build); one that answers false or
    // throws leaves the grids and the road folder (grid files, FRG, the
    // control's element files) as they were, so nothing refused is kept.
    bool KeptOnlyIfDone(const std::function<bool()>& change);
    // Runs an edit of the grids; an edit that answers false, throws or (with
    // reload) leaves grids the road cannot take puts every grid back as it was,
    // so nothing refused is shown, saved or applied; the refusal is shown after. With reload an accepted
    // edit is saved, applied and drawn (ReloadDisplay).
    bool EditGrids(const std::function<bool()>& edit, bool reload);
    // Start_Form's grids: from the grid files, else from the FRG.
    void LoadProjectRoad();
    // Applies the road and draws it as ReloadDisplay does, the grids as they
    // are (nothing saved, no default rows added).
    bool DrawAlignment();
    // An alignment just imported shown anew: the grids, and the road applied
    // and drawn when the road control is there.
    bool ShowImportedAlignment();
    void ShowRow(vn::grid::Grid& grid, int row);
    // The layers of the drawing whose names begin with a prefix.
    std::vector<std::string> LayersStartingWith(const std::vector<std::string>& prefixes,
                                                bool matching) const;
    // One side's strings ('L' or 'R'): every feature of the templates in use,
    // the outermost carried to the ground model when chkExtendBatter is ticked
    // and a model exists. False when the batter could not be computed.
    bool BuildSide(char side);
    bool TemplatesInUseLoad();
    void PreviewString(const std::string& layer, std::int16_t colour,
                       const std::vector<std::vector<double>>& points);
    bool ExtendBatter(char side, const std::vector<std::vector<double>>& inner, double slope,
                      const std::string& layer, std::int16_t colour, const std::string& model);
    std::vector<std::string> previewLayers_; // made by builds of this session
    long buildMark_ = 0;                     // the mark of the preview being built
    std::string GroundSectionReport(const std::string& model, const std::string& line);
    bool stringTaken_ = false; // NewClick took the picked string
    void Changed();

    CADctrl& cad_;
    CadEntitiesPort& entities_; // the control's entities role alone, for the parts that need no more
};

// The layers of the road's centre line and of its start-point symbols.
inline constexpr const char* kCentreLineLayer = "CL-ROAD";
inline constexpr const char* kStartPointLayer = "CL-TRAN";

// Asks the user a Yes/No question; true on Yes.
bool AskedYes(const std::string& question);

} // namespace vn::roads
