#pragma once
// What the CAD control asks of the screen it draws on: the view maths, the
// zooms, pans and 3D views (each keeps the view history and asks for a new
// drawing), the overlays drawn over the drawing and the size of the view. The
// widget answers through the Qt view (cad/ui/CadViewScreen.h); tests answer
// without any screen.
#include "platform/cadengine/Geometry.h"
#include "platform/cadengine/TransientGraphics.h"
#include "platform/cadengine/ViewTransform.h"

#include <string_view>

namespace cad {

class ControlScreen {
public:
    virtual ~ControlScreen() = default;

    // ---- the view maths ----
    virtual const cadengine::ViewTransform& Transform() const = 0;
    cadengine::Point3 ViewCentre() const { return Transform().View().target; }
    double ViewSize() const { return Transform().View().height; } // drawing units, top to bottom
    double PixelSize() const { return Transform().PixelSize(); }
    cadengine::PixelPoint WorldToPixel(cadengine::Point3 p) const { return Transform().WorldToPixel(p); }
    cadengine::Point3 PixelToWorld(double x, double y) const { return Transform().PixelToWorld(x, y); }
    virtual int WidthPixels() const = 0;
    virtual int HeightPixels() const = 0;
    virtual int DotsPerInch() const = 0;

    // ---- view changes: false when refused (nothing changed) ----
    virtual bool SetView(cadengine::Point3 centre, double height) = 0;
    // The whole view (direction and twist too) with no redraw, as undo restores it.
    virtual bool SetViewState(const cadengine::ViewState& view) = 0;
    virtual bool ZoomExtents() = 0;
    virtual bool ZoomWindow(cadengine::Point3 corner1, cadengine::Point3 corner2) = 0;
    virtual bool ZoomPrevious() = 0;
    virtual bool ZoomScale(double factor) = 0;
    virtual bool Pan(double dx, double dy) = 0;
    virtual bool StandardView(std::string_view name) = 0; // "VTOP" ... "VINW"
    virtual bool LookAt(cadengine::Point3 camera, cadengine::Point3 target) = 0;
    virtual bool SetRenderMode(int mode) = 0; // 4, 8, 32 or 40; also the document's setting
    virtual int RenderMode() const = 0;
    // The interactive 3D rotation: returns when the user ends it. The default
    // is a screen without a user (tests, pictures): nothing turns.
    virtual void RotateView() {}

    // ---- drawing ----
    // Whether the view is shown, so that its paints make the passes over the
    // surface model (not so headless).
    virtual bool OnScreen() const { return false; }
    virtual void Regen() = 0;   // draws again from the document
    virtual void Repaint() = 0; // shows the kept picture and the overlays again
    virtual void SetFrozen(bool frozen) = 0;
    virtual cadengine::TransientGraphics& Transient() = 0;
    virtual void ShowTransient() = 0;
};

} // namespace cad
