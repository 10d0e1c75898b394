#pragma once
// The main window's surface commands: the triangulation of the project and the
// duplicate-and-crossing list, triangle selection and properties, boundaries
// and the second surface, volumes (to a datum, the neutral datum, between the
// surfaces, spoil heaps), the model level at a point, contour label lines,
// tadpoles and the marker switch.
//
// The surface control (loaded by name) keeps the models as files in the work
// folder: "SURFACE1" the main model, "SURFACE2" the second surface,
// "SURFACEISO" the difference model. The tools change only those files and
// ModelSettings, then redraw; the model is drawn anew from the control's
// events. Everything the tools need of the rest of the program comes in
// SurfaceHosts, wired by the composition root (tests wire fakes).
#include "SurfaceFiles.h"
#include "survey/hosts/SurfaceTools.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CADctrl;
class CadEntitiesPort;
class CadInputPort;
class CadViewsPort;
namespace vn {
class ProgressSteps;
}
namespace TESSELLib {
class _DTessel;
}

namespace vn::surface {

struct ReportRequest {
    std::string path;   // the report file shown
    std::string title;  // the window's caption ("" keeps the last)
    std::string footer; // "Volume", "Spoil Heap", ""
    // The window's "Create as Feature" button runs this (null: the button stays hidden).
    std::function<void()> createFeature;
};

struct SurfaceHosts {
    CADctrl* cad = nullptr;
    // The surface control; null when it could not be loaded.
    std::function<TESSELLib::_DTessel*()> surface;
    // Writes the point dump "SURFACE1.SRT" from the feature tree and starts the
    // stopwatch; "" when there is nothing to model.
    std::function<std::string()> prepareDump;
    // The feature grid's row count (its fixed row included).
    std::function<int()> featureRows;
    // Marks the duplicate points and crossing breaklines of the DUP file; the
    // number of marks placed.
    std::function<int()> placeMarkers;
    // The triangle and contour flags and their tools (1 on, 0 off, -1 invert,
    // 99 leave); redraws. Null: the flags are set here and the drawing redrawn.
    std::function<void(int tri, int cont)> updateTriButtonStatus;
    // Shows a report in the report window. Null: the command feedback names it.
    std::function<void(const ReportRequest&)> showReport;
    // The string id of the feature that owns a drawing entity; "" when none.
    std::function<std::string(const std::string& handle)> stringIdOfHandle;
    // Clears the feature grid's selection.
    std::function<void()> clearFeatureSelection;
    // The drawing control's contour labeller: the label line from p1 to p2 (made
    // when create) labelled where contours cross it. Null: the labels are made
    // here from a section cut along the line.
    std::function<void(const std::vector<double>& p1, const std::vector<double>& p2, bool create)>
        addContourAnno;
    // The materials offered (the library's materials, in table order from 0).
    std::function<std::vector<std::string>()> materials;
    // Shows a pop-up menu of the items and returns the chosen index, -1 for
    // none. Null: the input box asks for the material's name or number.
    std::function<int(const std::vector<std::string>&)> chooseFromMenu;
    // The ticked state of a toolbar tool; null when the tool is missing.
    std::function<bool*(const std::string& tool)> toolTick;
    // Shows the tools' ticks again after a change (optional: nothing to show).
    std::function<void()> toolsChanged;
    // The input box with its ruler button: the reply, "" when cancelled
    // (VN5::myInputBox on screen and headless).
    std::function<std::string(const std::string& prompt, std::string& defaultText, bool ruler)> inputBox;
    // The linked project the user chooses ("" when none).
    std::function<std::string()> selectLinkedProject;
    // The batter intercepts: the linked projects offered as reference models
    // (item 0 the current project), the library's string features, and the
    // survey side of the accept (a string's points raised by dz; a polyline
    // made a survey string of a feature). Null: none offered / not done.
    std::function<std::vector<std::string>()> linkedProjects;
    std::function<std::vector<std::string>()> stringFeatures;
    std::function<void(const std::string& handle, double dz)> adjustStringLevels;
    std::function<void(const std::string& handle, const std::string& feature)> convertPolyToSurvey;
    // The surface display turned into drawing entities, touching lines joined
    // into polylines: the handles of the polylines this added. Null: none.
    std::function<std::vector<std::string>()> explodeDisplay;
    // The drawing control's colour dialog: the chosen engine colour index, -1
    // for none. Null: none chosen.
    std::function<int(int defaultIndex)> chooseColour;
};

class SurfaceModelTools final : public SurfaceTools {
public:
    explicit SurfaceModelTools(SurfaceHosts hosts) : hosts_(std::move(hosts)) {}

    // ---- triangulation ----
    // Builds the main model (bFull, or a missing model: from a new point dump)
    // or triangulates the existing one again; lists the duplicates and
    // crossings, restores the display and replays the recorded triangle edits.
    void FullTriangulation(bool& bFull, bool& bAskToReplay);
    // The main model made afresh from the survey, its triangle edits replayed.
    void MakeModelAfresh() override;
    // Deletes the model files "TRI": bit 1 the main model, bit 2 the second surface.
    void RemoveTriangiulation(int iSurface);
    // "tooltri": the triangle display toggled; a first display triangulates.
    void ToggleTriangles();
    // The surface control's progress texts ("Indexing Points...",
    // "Triangulating..."): the progress bar of the triangulation in hand moves.
    void ControlProgress(const std::string& text);

    // ---- triangle selection and properties (the main model) ----
    void SelectEachLoop();         // "trieach"
    void SelectLineLoop();         // "triline"
    void SelectPolygonLoop();      // "tripoly"
    void FlipTriangleLoop();       // "triflip"
    void ClearTriangleSelection(); // "triclear"
    // Selection code 3 clear, 4 invert; property code 1 hide .. 6 smoothness.
    void SelectTriangles(int code, const std::string& argument = {});
    void SetSelectedProperty(int code, const std::string& value = {});
    void SetPickedTrianglesProperty(int code); // "trihide" and the like: refused with none picked
    void KeepSelected();                       // "trikeep"
    void AssignMaterial();                     // "triassign"
    void AdjustSmoothness();                   // the menu's "Adjust Smoothness"
    // The chosen material's number (from 0), -1 for none.
    int SelectMaterial();
    // One of the items from the pop-up menu (headless: the input box, by name or
    // number); its index, -1 for none.
    int ChooseItem(const std::string& prompt, const std::vector<std::string>& offered);

    // ---- boundaries and the second surface ----
    void ExtractBoundary();            // "getbnd"
    void ExtractBoundaryFromPolygon(); // "selbnd"
    void DrawBoundary(int mode);       // "drawbnd" 1, "drawbnd2" 2
    void ExtractBoundaryLinkedFile();  // "selvn5"
    std::string CreateBoundaryFromHandle(const std::string& handle, const std::string& code);
    void ExcludeOutsidePoly(const std::string& handle, int surface, const std::string& model);
    std::string ExtractDTMFiles(const std::string& archive);

    // ---- volumes ----
    // "xmin,ymin,zmin,xmax,ymax,zmax" of a model; "" when its report cannot be read.
    std::string GetModelExtents(const std::string& model);
    // "vol"; a datum typed after the keyword answers "Datum Level".
    void VolumToDatum(std::optional<double> typedDatum = std::nullopt);
    // "ndatum"; false when the user gave no tolerance.
    // A tolerance typed after the keyword answers "Tolerance To Calculate To (m3)".
    bool NeutralDatum(std::optional<double> typedTolerance = std::nullopt);
    // The neutral datum's "Create as Feature": its contour alone is shown, turned
    // into polylines and each made a survey string of the feature the user picks.
    void CreateDatumFeature();
    void ISOVolume();     // "ivol"
    void SpoilHeapLoop(); // "hvol"
    void SpoilHeapVolume(const std::string& handle);
    void AppendSpoilHeapInfo(const std::string& report, const std::string& id, bool reset);
    // "setbulk"; a factor typed after the keyword answers the question.
    void SetBulkFactor(std::optional<double> typedFactor = std::nullopt);
    int heapCounter = 0;

    // ---- model level, contour labels, tadpoles, markers ----
    // The main model's level at x, y; -9999.9 off the model or in a hidden triangle.
    double CalcModelZ(double x, double y) override;
    void doContourAnno();
    void redoContourLabels() override { RelabelContours(); }
    // The contour labels made again along every label line; how many lines.
    int RelabelContours();
    void GetTadpolePoints();
    void ToggleXBLS();
    // "contanno", "toolcontanno": the contour labels' display switched, its
    // two tools ticked to match, the drawing redrawn.
    void ToggleContourAnno();

    // The shared pieces the commands use.
    CADctrl& Cad();
    // The control's entities, input and views roles alone, for the tools that need no more.
    CadEntitiesPort& Entities();
    CadInputPort& Input();
    CadViewsPort& Views();
    TESSELLib::_DTessel& Surface();
    void Feedback(const std::string& text);
    std::string Ask(const std::string& prompt, std::string defaultText, bool ruler);
    void Redraw();
    // A report file in the report window under its title and footer; the
    // window's "Create as Feature" button runs createFeature when one is given.
    void ShowReport(const std::string& path, const std::string& title, const std::string& footer,
                    std::function<void()> createFeature = {});
    const SurfaceHosts& Hosts() const { return hosts_; }

private:
    // Makes the main model when it is missing or empty; refused, the model it
    // made removed again, when that model holds no visible triangle.
    void EnsureMainModel();
    void UpdateTriButtonStatus(int tri, int cont);
    void PlaceMarkers();
    void ShowBands(int surface, double datum, bool singleDatum);
    // How many triangles of the main model are picked (-1 when the model cannot tell).
    int PickedTriangles();
    // Triangulates a boundary dump silently, hides what lies outside the
    // polyline and shows it as the second surface.
    void MakePolygonSurface(const std::string& handle, const std::string& dump, const std::string& source);
    // Labels the contours crossing the line; stores the line when create is set.
    void AddContourAnno(const std::vector<double>& p1, const std::vector<double>& p2, bool create);

    SurfaceHosts hosts_;
    const vn::ProgressSteps* triangulating_ = nullptr; // the bar of FullTriangulation while it runs
};

} // namespace vn::surface
