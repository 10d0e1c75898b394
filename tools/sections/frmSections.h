#pragma once
// The sections window's logic: a set of sections along a line of the project
// drawing (one long section, or cross sections at a list of chainages), the
// source table of surfaces to cut, the chainage list, the cache of cut profiles
// and the drawing of the section on show into a block of the sections view's
// document. The window's boxes are plain values here (SectionControls); the
// sections view pane and the settings window show and edit them.
//
// Levels: the profiles are drawn in true levels, then DrawDropLines turns them
// into picture y = datum + (z - datum) x exaggeration; ExaggerateZ and
// UnexaggerateZ are exact inverses up to rounding (exaggeration not 0).
#include "SectionFileCache.h"
#include "SectionNavigation.h"
#include "SectionReach.h"
#include "SectionServices.h"
#include "SectionSettings.h"
#include "SectionTableEdits.h"
#include "platform/cadengine/Document.h"
#include "platform/grid/Grid.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class TesselHost;

namespace vn::sections {

struct HatchStretch;

// The most chainages a set of sections lists: each is a row of the chainage
// list and a section to cut, draw and hatch. A longer list (an interval of 1
// along a line of a thousand kilometres over a surface) is refused, saying
// how many chainages it would have made.
inline constexpr double kMaxChainages = 100000;

// The export formats of the section profiles.
inline constexpr int kExportChainageLevel = 1;     // "P,Ch,El"
inline constexpr int kExportPlanChainageLevel = 2; // "P,E,N,Ch,El"
inline constexpr const char* kExportFilter = "P,Ch,El (*.txt)|*.txt|P,E,N,Ch,El|*.txt|";

// What the profile export did: whether a file was chosen, the file (its
// suffix added) and the point lines written to it (0: nothing written), and
// whether the export failed (the user has been told why).
struct ProfilesExport {
    std::string path;
    int points = 0;
    bool fileChosen = false;
    bool failed = false;
};

// One dropdown: where the drop line stands and where the table writes its values.
struct DropDown {
    double x = 0;
    double labelX = 0;
};

// The chainage caption painted over the view after each redraw.
struct OverlayCaption {
    std::string text;
    double x = 0, y = 0, height = 0;
};

class frmSections {
    // First: the navigation holds it from its construction on.
    SectionServices services_;

public:
    explicit frmSections(SectionServices services);
    frmSections(const frmSections&) = delete;
    frmSections& operator=(const frmSections&) = delete;

    // ---- set-up and chainage list ----
    // Sets up a set of sections on the polyline (or line) of the handle; the
    // handle comes back as the highlighted copy's. False with a message when the
    // handle is no polyline of the project drawing.
    bool SetupBrelSections(std::string& handle, bool bOKtoDel, int iMode);
    void Start();
    void SetupSection();
    void BuildChainageList();
    void AddModel(const std::string& name, const std::string& modelFile, bool bForce);
    // Closes the set of sections: the highlighted copy and the command's own
    // line are deleted. True when something was closed.
    bool CleanUp();

    // Handlers of the window's controls.
    void txtChainageInterval_LostFocus();
    void chkIPSections_MouseUp() { txtChainageInterval_LostFocus(); }
    void txtFalseCh_LostFocus();
    void btnAddXSCh_Click();

    // ---- the window's buttons ----
    // Closes the sections; hides the sections band.
    void btnOK_Click();
    void btnClose_Click();
    // The hidden "Create Cross Sections" tick: the section mode follows it.
    void chkShowChainages_Click();

    // ---- cutting and the section file cache ----
    std::string MakePolysFromXSFile(const std::string& modelFile, int xField, int yField);
    int CreateDatumSection(const std::string& modelFile, const std::string& xyxy);
    std::string Pline2String(const std::string& handle, int mode);
    // The cache key of a model's section on show.
    std::string SectionKey(const std::string& modelFile) const;

    // ---- drawing ----
    double ExaggerateZ(double z) const;
    double UnexaggerateZ(double y) const;
    void SetLabelPositions();
    void DrawDropLines();
    void DrawYAxis();
    // The "CH" caption for a visible window of the view; none for the long section.
    std::optional<OverlayCaption> VDPreview_DrawAfter(const cadengine::Box& visible) const;
    // Brings the view up to date with the section on show: a chainage drawn
    // before shows its block again; otherwise its block is drawn (profiles,
    // dropdowns, table rows, drop lines, hatching, title, level axis). Cross
    // sections move the plan marker to the chainage.
    void redoSection();
    // One band of the table under the section (a row of grdRows).
    void AddRow(int row);
    // Cut and fill hatching of an area row of grdAreas; its areas go into the
    // chainage list's row of the section being drawn.
    void MakeHatch(int p);
    // Removes the plan marker and the highlighted copy of the section line.
    void Finish();
    // Empties every section table.
    void ResetSections();
    // After an undo or a redo: a set of sections whose highlighted copy of the
    // section line the drawing no longer holds was set up by a command taken
    // back, and closes (its plan marker, a view, with it); the set a command
    // taken back closed (its copy is in the drawing again) opens again as it
    // was. Nothing the undo keeps is changed.
    void FollowTheDrawing();
    // The project closed (or another replaced it): its sections are
    // forgotten, the view emptied and the panes hidden. Nothing is deleted
    // from the drawing now open, which is not the one the sections marked.
    void ProjectClosed();

    // ---- settings handlers: the view drawing is cleared and the section drawn anew ----
    void SettingChanged();
    void chkAutoDatum_Click();
    void optCut_Click();
    void txtMaxOffset_LostFocus(const std::string& box);
    void grdXSSource_CellChanged(int col);

    // ---- outputs ----
    // The end-area volume report "volume.txt" of the work folder; its text.
    // False when it failed (the user was told why: nothing written).
    bool btnVolumes_Click();
    std::string VolumeReportText();
    // The listed sections whose cut and fill areas the report cannot have: not
    // drawn (so not hatched) since the chainage list was built, or drawn before
    // the last area definition was added. They count as 0.
    int ListedWithoutAreas() const;
    // Asks for a file and writes the profiles of the section drawn last: the
    // filter chosen is the format (1 or 2) and its suffix is added.
    ProfilesExport btnExport_Click();
    // The view drawing written as "XS<tick>.vdf" in the work folder (the long
    // section, the current cross section, or all ticked cross sections in rows
    // and columns); its path. bClose closes the sections afterwards.
    std::string MakeIntoBlock(bool bClose);

    // ---- state ----
    SectionSettings settings;
    SectionControls controls;
    bool bActive = false;
    bool bReady = false;
    bool bKeepPlanMarks = false;
    std::string strTempLineHandle;
    int chkSections = 0;            // the sections view's cross-section toggle
    int redraws = 0;                // sections drawn (the view zooms to extents after the first)
    bool txtDatumHtEnabled = false; // the datum box takes input only without auto datum

    vn::grid::Grid grdXSSource;
    vn::grid::Grid grdXSChainage;
    vn::grid::Grid grdRows;
    vn::grid::Grid grdAreas;
    SectionFileCache grdFileStore;
    std::vector<DropDown> grdDropDowns;
    cadengine::Document VDPreview; // the sections view's drawing

    // The scroll bar, chainage picks and fly-through; the rows and areas tables' edits.
    SectionNavigation navigation;
    SectionTableEdits tableEdits;

    SectionServices& Services() { return services_; }
    // The material an area row hatches with: its own when it names a row of the
    // materials grid and is ticked visible, else the first.
    MaterialRow AreaMaterial(int areaRow) const;

private:
    // Every listed section drawn that has no areas of the surface as it is.
    void HatchListedSections();
    void initStyle();
    // The settings of the set closed last, as they were open (its copy of the
    // section line among them); none once another set is set up.
    std::optional<SectionSettings> closedSet;
    // The profiles' point lines into the file; how many. With none the file
    // is left as it was and 0 comes back.
    int ExportProfiles(const std::string& path, int format);
    cadengine::Document* ProjectDrawing() const;
    TesselHost* Surface();
    double BoxValue(std::string& box, double emptyDefault);
    void AddChainageRow(int row, double ch);
    std::optional<ChainageSpan> SurfaceReach() const;
    std::vector<double> ListedChainages(double& start, double& end) const;
    void SetSourceRows();
    bool CrossSectionLine(double& x1, double& y1, double& x2, double& y2) const;
    cadengine::Block* SectionBlock();
    int CutIntoCache(const std::string& modelFile, const std::string& key);
    bool DrawSectionInto();
    std::vector<cadengine::Entity*> SectionBlockEntities();
    std::string DrawProfile(const std::vector<std::string>& lines, int xField, int yField);
    std::vector<cadengine::PolylineEntity*> ShownProfiles();
    void AddLayerPoints(double& minX, double& maxX);
    void AddRegularDropDowns();
    void AddProfileDropDowns(const std::vector<std::string>& lines);
    void ShiftToZero();
    cadengine::Entity* AddToBlock(std::unique_ptr<cadengine::Entity> e);
    void AddText(const std::string& text, double x, double y, int justify = 0);
    // hatching
    std::vector<MaterialRow> MaterialRows() const;
    int ChainageRowOnShow() const;
    void PrepareAreaColumns(int areaRow);
    void ResetAreasOnShow();
    std::vector<cadengine::PolylineEntity*> SourceProfiles(int source);
    void DefineHatchPattern(const std::string& name);
    void AddHatch(const HatchStretch& stretch, const MaterialRow& material, int chainageRow, int p);
    // table rows
    void AddValue(const std::string& text, double labelX, double y, std::optional<int> colour = {});
    void AddTitleBox(const std::string& title, int sampleSource, double y, double h);
    int ChainageRows() const { return grdXSChainage.Rows() - 1; }
    // redraw
    void UpdatePlanMarker();
    void ClearView();
    // Chainages drawn and hatched since the list was built, with the number of
    // area definitions they were hatched for.
    std::map<double, int> hatchedChainages_;
    // A surface cut since changed on disk (an erase, a breakline, a new
    // triangulation): the cut profiles, the drawn sections and their areas are
    // dropped, so that the next section shown is cut from the surface as it
    // is now. True when one had changed (the caller shows the section again).
    bool FollowSurfaceChanges();
    // The files of each surface cut, as they were when it was cut ("name:size:time;").
    std::map<std::string, std::string> surfaceStamps_;
    // What a section's block was drawn with, so that it shows (and exports)
    // again as drawn: the levels and extent its drawing worked out, its
    // profiles by source row and its dropdowns.
    struct DrawnSection {
        double datum = 0, rowY = 0, minX = 0, maxX = 0, minZ = 0, maxZ = 0, zeroShift = 0;
        std::vector<std::string> profiles;
        std::vector<DropDown> dropDowns;
    };
    std::map<std::string, DrawnSection> drawnSections_;
    void RememberDrawn(const std::string& block);
    void RecallDrawn(const std::string& block);
    // sections into the plan
    struct PlacedSection {
        std::string handle; // its insert in the view drawing (empty: none)
        double height = 0;
    };
    void AddAllSections();
    void LayOutSections(const std::vector<PlacedSection>& placed, double widest);
};

} // namespace vn::sections
