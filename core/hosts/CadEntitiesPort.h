#pragma once
// The CAD control as drawing generation and the tools call it: the documents,
// entities by handle, drawing undo and the survey upkeep, with the layers and
// the line styles handed out as ports of their own. The control implements it
// (CADctrl.h gathers every role).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CadLayersPort.h"
#include "CadStylesPort.h"
#include "PatternPainter.h"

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

class CadEntitiesPort {
public:
    virtual ~CadEntitiesPort() = default;
    // Set at start-up (and by tests); null leaves the survey calls doing nothing.
    SurveyEntityUpkeep* surveyUpkeep = nullptr;
    // Lays the parts of pattern line styles (set at start-up and by tests);
    // null: a pattern style resets the polyline's style and lays nothing.
    PatternPainter* patternPainter = nullptr;
    // The active drawing document.
    virtual CADDocument* GetVD() = 0;
    // The kind of the open drawing: 0 project drawing, 2 title block, 3 symbol,
    // 4 line style, -3 while a symbol drawing is being saved.
    std::int16_t iDrawingType = 0;
    // The hidden scratch document (merges, imports, conversions).
    virtual CADDocument* GetVDTemp() = 0;
    virtual std::int32_t VdColorIndexToRGB(std::int16_t index) = 0; // 0xBBGGRR
    virtual std::string Version() = 0;
    virtual void Redraw() = 0;
    virtual void Regen() = 0;
    virtual void Refresh() = 0;
    // On: the screen follows the drawing; off: it keeps its picture. Returns 0.
    virtual std::int32_t SETREDRAW(bool on) = 0;

    // The layers and the line styles (the control hands out its concerns).
    virtual CadLayersPort& Layers() = 0;
    virtual CadStylesPort& Styles() = 0;

    // ---- drawing undo, grouped by the application's undo id ----
    virtual void StartUndoGroup(std::int32_t& id) = 0;
    virtual void Undo(std::int32_t id) = 0;
    virtual void Redo(std::int32_t id) = 0;
    virtual void ResetUndo() = 0;
    virtual bool CannotUndo() = 0;
    virtual bool UndoGroupOpen() = 0;
    virtual std::int32_t LastUndoID() = 0;
    virtual void UndoGroupBegin() = 0;
    // Runs a change that is no undo step of any command's (a display switch's
    // layer, the references of the linked files, a section's marker on the
    // plan, faces captured to be read and taken out again): the journal records
    // none of its entities, and the layers and blocks it makes or changes are
    // no group's, so no undo takes it back and a redo waiting stays.
    virtual void OutsideTheUndo(const std::function<void()>& change) = 0;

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
    // One property of the entity of a handle, or of every entity of "Click"
    // ("SELSET"): "COL", "DEL", "TXT", "SYM", "MOVE", "ADDZ", "SETZ", "SIZE",
    // "LSTYLE", "TSTYLE", "POS", "HATCH", "ORIEN". With additionDependancy a
    // moved insert is generated again from its survey point.
    virtual void ChangeProperty(const std::string& handle, const std::string& change,
                                const std::string& value, bool additionDependancy) = 0;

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

    // Surface capture: 1 the triangles as faces, 2 the triangles inside the
    // outline polyline of the handle in text are selected in the model, 99
    // everything the surface and label display shows, -1 erases the captured
    // layers; any other value only redraws.
    virtual void Explode(std::int16_t what, const std::string& text) {
        (void)what;
        (void)text;
    }
};
