#pragma once
// The CAD drawing control as the rest of the program calls it. The control
// itself implements this class; each caller's needs are declared here, once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PatternPainter.h"
#include "TitleBlockDialog.h"

namespace cadengine {
class Document;
class SelectionSet;
} // namespace cadengine

// The engine's active drawing document.
class CADDocument {
public:
    virtual ~CADDocument() = default;
    // The folders where the engine looks for its support files.
    virtual void SetSupportPath(const std::string& folders) = 0;
    // The engine document itself (entities, tables, selection sets, layouts);
    // null for a stand-in without one.
    virtual cadengine::Document* Engine() = 0;
    // Whether the drawing has a layer of that name. (Default: none.)
    virtual bool HasLayer(const std::string& name) {
        (void)name;
        return false;
    }
};

// The engine's utility object: the interactive inputs. Each returns True when
// a point was picked (easting, northing, height in point); headless, the picks
// come from the pick queue and an empty queue gives False at once.
class CADUtility {
public:
    virtual ~CADUtility() = default;
    virtual bool GetPoint(const std::string& prompt, std::vector<double>& point) = 0;
    // With a rubber line from the base point.
    virtual bool GetPointFrom(const std::vector<double>& base, const std::string& prompt,
                              std::vector<double>& point) = 0;
    // With a rubber rectangle from the base corner.
    virtual bool GetCorner(const std::vector<double>& base, const std::string& prompt,
                           std::vector<double>& point) = 0;
    virtual bool GetDistance(const std::vector<double>& base, const std::string& prompt,
                             double& distance) = 0;
};

// The upkeep of the survey's entities in the drawing, which the drawing
// generation does over its depends table; the control hands these calls on.
class SurveyEntityUpkeep {
public:
    virtual ~SurveyEntityUpkeep() = default;
    virtual void MatchFeatGridSelection() = 0;
    virtual void DeleteFeatureCAD(const std::string& handle) = 0;
    virtual void DeletePointCAD(const std::string& handle) = 0;
    virtual void SelectFeature(const std::string& handle) = 0;
    // A moved symbol insert placed, scaled and turned again from its survey
    // point (nothing when it has none).
    virtual void redoSymbolGenerationMethod(const std::string& insertHandle) = 0;
    // Into the 3D view: the 3D drawing of each symbol inserted beside it; back
    // to plan: those inserts deleted.
    virtual void Add3DSymbols(bool on) = 0;
    // A click's hits turned into survey points: the point of each hit string
    // nearest the click (x, y) and the survey point behind each hit label or
    // symbol are added to the set. In a segment mode a click between two
    // points of a string takes the one before it.
    virtual void AddClosestSurveyPoint(cadengine::SelectionSet& set, double x, double y,
                                       bool segmentMode) = 0;
};

class CADctrl {
public:
    virtual ~CADctrl() = default;
    // Set at start-up (and by tests); null leaves the survey calls doing nothing.
    SurveyEntityUpkeep* surveyUpkeep = nullptr;
    // Lays the parts of pattern line styles (set at start-up and by tests);
    // null: a pattern style resets the polyline's style and lays nothing.
    PatternPainter* patternPainter = nullptr;
    // The active drawing document.
    virtual CADDocument* GetVD() = 0;
    // With a scale other than -1 sets the printing scale denominator (1:scale);
    // returns the current denominator either way.
    virtual double SetPrintingScale(double scale) = 0;
    // Lets the user pick two points in the drawing, the prompt written to the
    // command feedback first; rubber mode 1 draws a line from the first point
    // while the second is picked. Each point comes back as easting, northing,
    // height. True only when both points were picked.
    virtual bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                         long rubberMode, bool only2D) = 0;

    // ---- the control frame ----
    // The kind of the open drawing: 0 project drawing, 2 title block, 3 symbol,
    // 4 line style, -3 while a symbol drawing is being saved.
    std::int16_t iDrawingType = 0;
    // The hidden scratch document (merges, imports, conversions).
    virtual CADDocument* GetVDTemp() = 0;
    virtual CADUtility* GetVDUtility() = 0;
    virtual std::int32_t VdColorIndexToRGB(std::int16_t index) = 0; // 0xBBGGRR
    virtual std::string Version() = 0;
    virtual void Redraw() = 0;
    virtual void Regen() = 0;
    virtual void Refresh() = 0;
    // On: the screen follows the drawing; off: it keeps its picture. Returns 0.
    virtual std::int32_t SETREDRAW(bool on) = 0;
    virtual void ProgressBarMax(double steps) = 0;
    virtual void ProgressBarPercent(double step) = 0;
    virtual void EnableProgressBar(bool on) = 0;

    // Events, registered by the host (names as the control raises them).
    std::function<void(std::string& firstHandle)> selectionChnage;
    std::function<void()> Rclick;
    std::function<void()> DblClick;
    // Optional: raised when a triangle leaves or rejoins the surface model; the
    // main window has no handler (the control erases the contours itself).
    std::function<void(std::int16_t& function, std::int32_t& triangle)> TriangleChange;
    // Opens the title-block dialog for the title-block command (set by the host).
    std::function<std::unique_ptr<cad::TitleBlockDialog>()> openTitleBlockDialog;

    // ---- layers ----
    // Makes sure the layer exists (a new name containing "-OFF" starts switched
    // off) and returns the name.
    virtual std::string SafeLayer(const std::string& name) = 0;
    // "COL" colour index, "VIS" on when the value is "T", "GETVIS" reads "T" or
    // "F" into the value; False when the layer does not exist.
    virtual bool setLayer(const std::string& keyword, const std::string& layer, std::string& value) = 0;
    virtual void EraseLayer(const std::string& name) = 0;  // the entities; the layer stays
    virtual void DeleteLayer(const std::string& name) = 0; // the entities and the layer
    // Hides a label entity on its "-HIDE" layer, or shows it again; filter
    // "ALL", "VDTEXT" or "VDINSERT".
    virtual void visibleLayerToggle(const std::string& handle, const std::string& filter) = 0;
    virtual void LayerControl(bool show) = 0;
    virtual void UpdateLayerDropDown() = 0;

    // ---- views ----
    virtual void ZoomCentre(double x, double y, double z) = 0;
    virtual void ZoomPrevious() = 0;
    virtual void ZoomWindow(double x1, double y1, double x2, double y2) = 0;
    virtual void GETEXTENTS(double& llx, double& lly, double& urx, double& ury) = 0;
    virtual void GetExtentsZ(double& zLow, double& zHigh) = 0;
    virtual std::string GetExtentsString() = 0; // "llx,lly,urx,ury", each "0.000"
    virtual void GetScreenExtents(double& llx, double& lly, double& urx, double& ury) = 0;
    virtual void SetScreenExtents(double llx, double lly, double urx, double ury) = 0;
    // -1 extents, below -1 the display scale 1:-f, otherwise scaled by f.
    virtual void ZoomFactor(double f) = 0;
    virtual void Pan(std::int16_t direction) = 0; // 1 up, 2 down, 3 left, 4 right
    virtual void LookAt(const std::vector<double>& camera, const std::vector<double>& target) = 0;
    virtual void Go3D(std::int16_t mode) = 0;   // 0 plan, 1 into 3D, 2 shade toggle, 3 wire
    virtual void GoView(std::int16_t view) = 0; // 1 "VTOP" .. 10 "VINW"

    // ---- drawing undo, grouped by the application's undo id ----
    virtual void StartUndoGroup(std::int32_t& id) = 0;
    virtual void Undo(std::int32_t id) = 0;
    virtual void Redo(std::int32_t id) = 0;
    virtual void ResetUndo() = 0;
    virtual bool CannotUndo() = 0;
    virtual bool UndoGroupOpen() = 0;
    virtual std::int32_t LastUndoID() = 0;

    // ---- entities by handle ----
    // Each creating member returns the new entity's handle, "" when the input
    // is refused (no points, a coordinate that is not a number); points are
    // easting, northing[, height]. A non-empty layer is made to exist first.
    // bclosed comes back True when the ends lie within 0.001 of each other.
    virtual std::string CREATEpoly(const std::vector<std::vector<double>>& points, const std::string& layer,
                                   std::int16_t colour, const std::string& style, bool& bclosed,
                                   const std::string& hatch) = 0;
    // Appends a vertex to the polyline of the handle ("" for the last entity).
    virtual bool appendPoly(const std::string& handle, const std::vector<double>& point) = 0;
    virtual std::string CREATEline(const std::vector<double>& p1, const std::vector<double>& p2,
                                   const std::string& layer, std::int16_t colour) = 0;
    virtual std::string CREATEpoint(const std::vector<double>& p, const std::string& layer,
                                    std::int16_t colour) = 0;
    virtual std::string CREATEcircle(const std::vector<double>& centre, double radius,
                                     const std::string& layer, std::int16_t colour) = 0;
    // height < 0: pixels at the present zoom (the converted height is written
    // back); rotation radians anticlockwise; position code "A".."I", "@dx,dy",
    // "-" for justification only ("" becomes "F", written back).
    virtual std::string CREATEtext(const std::vector<double>& p, const std::string& text, double& height,
                                   double rotation, std::string& position, const std::string& style,
                                   const std::string& layer, std::int16_t colour, const std::string& label,
                                   bool alignToSheet, const std::string& textOver) = 0;
    // A symbol by name (from the symbol folder) or full path; rotation radians
    // clockwise; scale2 0 is the same as scale.
    virtual std::string CREATEsymbol(const std::vector<double>& p, const std::string& symbol, double scale,
                                     double rotation, double scale2, const std::string& layer,
                                     std::int16_t colour, bool alignToSheet) = 0;
    virtual bool LoadSymbol(const std::string& file, bool reCentre) = 0;
    virtual void DeleteSymbolDef(const std::string& name) = 0;
    // A drawing file linked as a block on "$LINK"; "ERASEALL" deletes every
    // entity of the layer (and the blocks of its inserts).
    virtual void CREATExref(const std::string& file, double x, double y, double z,
                            const std::string& layer) = 0;
    virtual void DeletebyHandle(const std::string& handle) = 0;
    virtual void REMOVEhandle(const std::string& handle) = 0;
    virtual std::string GetXYZbyhandle(const std::string& handle) = 0; // "x,y,z" with three decimals, or ""
    // The polyline's vertices (the first again at the end when closed), exactly
    // as many as the count returned; 0 and the list untouched for any other entity.
    virtual std::int32_t GetPolyListByHandle(const std::string& handle,
                                             std::vector<std::vector<double>>& nodes) = 0;
    virtual std::string EntityInfo(std::int16_t what, const std::string& handle) = 0; // 1: "TYPE on LAYER"
    // Temporary graphics: 1 sets the mark, -1 deletes what was made since, 0 clears.
    virtual void group(std::int16_t function) = 0;

    // ---- selection (the current selection is the set "Click") ----
    // Keyword "CLR", "WINDOW", "JUSTWINDOW", "XWINDOW" (window "x1,y1,z1,x2,y2,z2"),
    // "INVERSE", "ALL", "ALLBARTEXT", "LAYER" (",A,B,"), "ENTTYPES" (",INSERT,");
    // the number selected.
    virtual std::int32_t doSelect(const std::string& keyword, const std::string& param) = 0;
    // Adds what lies within 5 pixels of the point; filter: type names or "".
    virtual std::int32_t cadSelect(const std::vector<double>& p, const std::string& filter) = 0;
    // Triangles: -1 clears, 1 adds the faces tagged with the number, 2 inverts.
    virtual void AddToSelection(std::int16_t what, const std::string& id) = 0;
    virtual void AcadSelect() = 0;
    virtual bool SelectTwoStrings(const std::string& handle1, const std::string& handle2) = 0;
    virtual void MatchVDGridSelection() = 0;
    virtual std::string GetSelectionInfo(const std::string& keyword) = 0;
    virtual bool GetSelectionInsertionPoint(std::vector<double>& point) = 0;

    // ---- selection functions ----
    // A numbered operation on every entity of "Click" (argument: comma list,
    // base point in fields 0 to 2): 1/2 triangle off/on, 3 explode, 4 material,
    // 5 scale, 6 rotate clockwise by DDD.MMSS, 7 move, 8 mirror, 9 copy,
    // 10 invisible, 11 empty the selection, 12 delete, 13 scale x, 15 colour,
    // 16 layer, 17 line style.
    virtual void doSelectionFunction(std::int32_t function, const std::string& arg) = 0;
    // One property of the entity of a handle, or of every entity of "Click"
    // ("SELSET"): "COL", "DEL", "TXT", "SYM", "MOVE", "ADDZ", "SETZ", "SIZE",
    // "LSTYLE", "TSTYLE", "POS", "HATCH", "ORIEN". With additionDependancy a
    // moved insert is generated again from its survey point.
    virtual void ChangeProperty(const std::string& handle, const std::string& change,
                                const std::string& value, bool additionDependancy) = 0;
    virtual void MoveSelection(double dx, double dy) = 0;
    virtual void Copy(bool cut) = 0;
    virtual void Paste(const std::string& layer, bool explode) = 0;
    virtual void ToBack(bool back) = 0;

    // Refills the style toolbar's line-style box from the feature library's
    // line-style table and the line-style drawings.
    virtual void UpdateLineStyleDropDown() = 0;
    // A plain line style of the library's table, else the pattern line style of
    // that name laid with the width formula, on the polyline of the handle
    // (nothing for any other handle). The first argument is not used.
    virtual void ApplyLStyle(const std::string& grid, const std::string& name, const std::string& width,
                             const std::string& handle) = 0;
    // Begins the engine's undo group again ("BEGIN"), after a block load closed it.
    virtual void UndoGroupBegin() = 0;
    // Selection and deletion of the survey's entities. The defaults hand them to
    // the survey upkeep when one is installed (the drawing generation does that
    // work over the depends table), and do nothing otherwise.
    // Selects in the drawing the entities whose handles stand in the selected
    // feature-grid rows.
    virtual void MatchFeatGridSelection() {
        if (surveyUpkeep) surveyUpkeep->MatchFeatGridSelection();
    }
    // Deletes a string's entity with every entity that depends on it, without a redraw.
    virtual void DeleteFeatureCAD(const std::string& handle) {
        if (surveyUpkeep) surveyUpkeep->DeleteFeatureCAD(handle);
    }
    // Deletes a point's dependants, then redraws.
    virtual void DeletePointCAD(const std::string& handle) {
        if (surveyUpkeep) surveyUpkeep->DeletePointCAD(handle);
    }
    // Saves and clears the construction display flags; puts them back.
    virtual void TempHideConstruction() {}
    virtual void TempRestoreConstruction() {}
    // Selects the entity of the handle into the selection set "Click" and zooms
    // to it; nothing when the handle has no entity.
    virtual void SelectFeature(const std::string& handle) {
        if (surveyUpkeep) surveyUpkeep->SelectFeature(handle);
    }

    // ---- point picking: one pick waits at a time ----
    // Each returns False when the pick was refused (another waits), cancelled
    // or ended by a key; getLastExitReason tells why (0 taken or cancelled, 32
    // space, 8 backspace, 97 the letter a, 1001 title-block settings changed).
    // The defaults pick nothing, for a control that has no view.
    virtual bool getPoint(std::vector<double>&, const std::string&) { return false; }
    // Trail kind 1 shows the line p1-p2, 2 the arc through p1, p2 and the cursor.
    virtual bool get3rdPt(const std::vector<double>&, const std::vector<double>&, std::vector<double>&,
                          const std::string&, std::int16_t) {
        return false;
    }
    // The handle of the entity at the picked point ("" for none).
    virtual std::string gethandleFromPick(const std::string&, std::vector<double>&) { return ""; }
    // The plan bearing of a picked polyline segment or of two picked points.
    virtual bool getBearing(double&, const std::string&, bool) { return false; }
    // Typed coordinates ("x,y[,z]", "R10", "d2.5") for the waiting pick.
    virtual void commandline(const std::string&) {}
    // "CANCEL", "SCALE,<n>" or "RELOADTB" from outside the waiting pick.
    virtual void InteruptGetPoint(const std::string&) {}
    virtual std::int16_t getLastExitReason() { return 0; }
    // False while a pick waits (the shell asks before it shuts down).
    virtual bool OKtoQuit() { return true; }
    virtual void SetInitialReferencePoint(const std::string&) {}
    // Empty, a level, "DTM" or "PROMPT"; returns the previous active Z.
    virtual std::string SetActiveZ(const std::string&) { return ""; }
    virtual void ShowActiveZDialog() {}
    // Where picked points go: 0 nobody, 1 COGO, 2 transformation, 3 room
    // setting-out, 4 elevation; for 1 and 2 the last two picks as six numbers.
    virtual std::string setSwallowMethod(std::int16_t) { return ""; }
    // 0 off, 1 a trail line from the point "x,y".
    virtual void SetTrailMode(std::int16_t, const std::string&) {}
    virtual void snap(std::int32_t) {}
    virtual void ResetAllGrips() {}

    // ---- interactive drawing (each returns at the end of its dialogue) ----
    // The new polyline's handle, "" when fewer than two points were picked.
    virtual std::string USERpolyline(const std::string&, std::int16_t, const std::string&, bool, bool) {
        return "";
    }
    // 1 while a polyline is drawn: it is closed when it ends.
    virtual void USERpolylineForce(std::int16_t) {}
    // Mode 1 three points, 2 two points and a radius.
    virtual std::int16_t USERarc(std::int16_t, const std::string&, std::int16_t, const std::string&) {
        return 0;
    }
    virtual void USERdimension(std::int16_t, const std::string&, std::int16_t, const std::string&) {}
    virtual std::string USERviewport() { return ""; }
    // Text, colour, layer, text style; an empty text is asked for.
    virtual std::int16_t USERtext(const std::string&, std::int16_t, const std::string&, const std::string&) {
        return 0;
    }
    virtual bool EditText(bool) { return false; }
    // Text with CR LF breaks; old: a handle to replace or "x,y,z" for a leader.
    virtual std::int16_t USERtextblock(const std::string&, std::string&, const std::string&) { return 0; }
    // Name or path ("$$DUPLICATE$$" modifies the selected insert), layer,
    // colour, explode, re-centre.
    virtual bool USERSymbol(std::string&, const std::string&, std::int16_t, bool, bool) { return false; }
    virtual std::string USERImage(const std::string&, std::int32_t, std::int32_t) { return ""; }
    virtual std::string USERResizeImage() { return ""; }
    virtual void USERxref(const std::string&) {}
    virtual void USERerase(bool) {}
    virtual void USERunerase() {}
    // 0 centre and typed radius, 1 centre and rim, 2 diameter, 3 three points.
    virtual void DrawCadCircle(std::int16_t) {}

    // ---- geometric edits and intersections (the boundary or the selection is
    // the set "Click"; points are easting, northing[, height]) ----
    // Trims the entity under the pick point against the first entity of
    // "Click" (the pick tells the side to remove): the engine's trim result, 0
    // when nothing was trimmed (no entity there, no selection).
    virtual std::int32_t TrimEnts(const std::vector<double>& p1) {
        (void)p1;
        return 0;
    }
    // Extends the end nearest the pick point of the polyline under it up to the
    // first entity of "Click", in plan: the extended end keeps its height.
    // Non-zero when extended, 0 otherwise (nothing changes then).
    virtual std::int32_t ExtendEnts(const std::vector<double>& p1) {
        (void)p1;
        return 0;
    }
    // Surface capture: 1 the triangles as faces, 2 the triangles inside the
    // outline polyline of the handle in text are selected in the model, 99
    // everything the surface and label display shows, -1 erases the captured
    // layers; any other value only redraws.
    virtual void Explode(std::int16_t what, const std::string& text) {
        (void)what;
        (void)text;
    }
    // Joins touching lines and polylines into polylines ("SELECT": only the
    // selection's); false when none were joined.
    virtual bool JoinAllTouchingLines(const std::string& filter) {
        (void)filter;
        return false;
    }
    // Explodes a block insert: its parts take the insert's layer, and its colour
    // where they were by block; the insert stays when kept.
    virtual void NiceExplode(const std::string& insertHandle, bool keep) {
        (void)insertHandle;
        (void)keep;
    }
    // The plan intersection of two polylines (ends extended where needed)
    // nearest to ptCloseTo, which receives it; "No Intersections" and False
    // when there is none, False without a message when a handle is no polyline.
    virtual bool doIntersectionConstruction(const std::string& handle1, const std::string& handle2,
                                            std::vector<double>& ptCloseTo) {
        (void)handle1, (void)handle2, (void)ptCloseTo;
        return false;
    }
    // The end of the polyline nearer ptCloseTo extended by dDist (the polyline
    // stays as it is); ptCloseTo receives it. False when the handle is no polyline.
    virtual bool doExtendConstruction(const std::string& handle, double dDist,
                                      std::vector<double>& ptCloseTo) {
        (void)handle, (void)dDist, (void)ptCloseTo;
        return false;
    }

    // ---- drawing files ----
    virtual void newDWG() {}
    // Opens a drawing of any supported format; the drawing stays when it cannot be read.
    virtual void openDWG(const std::string& file) { (void)file; }
    // Saves by the extension: ".VDF" anywhere in the path native, ".JPG" a
    // picture with its world file, ".DXF" prepared for export; DWG and DGN are
    // refused with a message naming the format; any other extension saves nothing.
    virtual void SaveDWG(const std::string& file) { (void)file; }
    // Writes the named block (the file title of blockName) as the drawing file
    // with the base point; nothing when the block is missing or empty.
    virtual void WritePart(const std::string& blockName, double originX, double originY,
                           const std::string& file) {
        (void)blockName, (void)originX, (void)originY, (void)file;
    }
};
