#pragma once
// The CAD control's views: redraws and the frozen screen, zooms, pans,
// extents, the visible window, the 3D view modes, the standard views and the
// clipping of the 3D view; each view change is a step that undo records beside
// the drawing's changes; and the two whole-drawing passes the views ask for
// (invisible lines, texts turned to the view). It takes the drawing, the
// screen, the undo and the entities port (for the survey upkeep's 3D symbols).
#include "ControlScreen.h"
#include "UndoGroups.h"
#include "ViewRules.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadViewsPort.h"

#include "platform/cadengine/Document.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace cad {

class ControlViews final : public CadViewsPort {
public:
    // screen is the control's pointer, set once the widget or a test gives the
    // screen; endInteractiveInput ends an input that waits for a pick (the
    // plan view ends it).
    // feedback tells the user a line (what a zoom to the extents left out).
    ControlViews(cadengine::Document& drawing, ControlScreen* const& screen, UndoGroups& undo,
                 CadEntitiesPort& entities, std::function<void()> endInteractiveInput,
                 std::function<void(const std::string&)> feedback = nullptr)
        : drawing_(drawing), screen_(screen), undo_(undo), entities_(entities),
          endInteractiveInput_(std::move(endInteractiveInput)), feedback_(std::move(feedback)) {}

    void Redraw();                                          // draws again from the document
    void Refresh();                                         // shows the kept picture and the overlays again
    std::int32_t SETREDRAW(bool on);                        // false: the screen keeps its picture
    void ZoomCentre(double x, double y, double z) override; // z only counts in a 3D view
    void ZoomPrevious() override;
    void ZoomWindow(double x1, double y1, double x2, double y2) override;
    void GETEXTENTS(double& llx, double& lly, double& urx, double& ury) override;
    void GetExtentsZ(double& zLow, double& zHigh) override;
    std::string GetExtentsString() override;
    void GetScreenExtents(double& llx, double& lly, double& urx, double& ury) override;
    void SetScreenExtents(double llx, double lly, double urx, double ury) override;
    // The view a drawing opens with: the extents (as ZoomFactor -1), then, when
    // they reach further, over what the drawing holds but the program's own
    // marks (the reserved layers, named from "$": a section line picked far
    // out, say) and the surface it shows. The survey, not a stray mark, fills
    // the view; "ze" still shows everything.
    void ZoomOnOpening();
    // -1 zooms to the extents (ZoomToDrawing), below -1 to the display scale
    // 1:-f, else by the factor (above 1 in); an undoable step of the open group.
    void ZoomFactor(double f) override;
    void Pan(std::int16_t direction) override; // an eighth of the view; another number redraws
    void LookAt(const std::vector<double>& camera, const std::vector<double>& target) override;
    void Go3D(std::int16_t mode) override;
    void GoView(std::int16_t view) override;
    // The interactive 3D rotation ("VROT") that ends every change into or
    // within 3D; Rotate3DActive while it runs, so OKtoQuit refuses. Error 1314.
    void Permanent3dRotate();
    bool Rotate3DActive = false;
    void FixedZoom(double n); // the display scale 1:n
    // Keeps only what lies over the plan window; -1 for both x clears the planes.
    void CreateClipWindow(double x1, double y1, double x2, double y2);
    // The plan window kept on the way into 3D, shown again on the way back.
    const Window2D& Saved2DView() const { return saved2DView_; }
    int ViewWidthPixels() const;
    int ViewHeightPixels() const;
    // Entities on the invisible line type (120): 1 hidden when plotted, 0 shown,
    // -1 deleted, except filled polylines (a hatch's outline is invisible, its
    // fill is kept); every polyline gets the continuous-pattern flag.
    void SetInvisibleLines(int mode);
    void AlignTextsToView(double x, double y, double z);
    // The extents of the surface the drawing shows (no entity of it), which
    // zooming to the extents takes in; unset or empty: none shown.
    std::function<cadengine::Box()> shownSurfaceExtents;

private:
    ControlScreen& Screen() const {
        assert(screen_ && "the widget or test sets the screen first");
        return *screen_;
    }
    // The view over the drawing's extents and the surface it shows; when
    // something lies beyond the coordinates' reach (a point typed a million
    // kilometres off, kept in a project), over what lies within it, the rest
    // named in the feedback.
    void ZoomToDrawing();
    void OpenViewUndoGroup(); // a drawing undo group under the last id
    // The surface display's capture emptied, then made again when `capture`.
    void CaptureSurface(bool capture);
    std::set<std::string> captureLayers_; // the capture's layers the drawing lacked before it
    // Runs a view change as an undoable step of the open group.
    void ViewStep(const std::function<void()>& change);

    cadengine::Document& drawing_;
    ControlScreen* const& screen_;
    UndoGroups& undo_;
    CadEntitiesPort& entities_;
    std::function<void()> endInteractiveInput_;
    std::function<void(const std::string&)> feedback_;
    Window2D saved2DView_;
};

} // namespace cad
