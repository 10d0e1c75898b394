#pragma once
// The preview control: a small drawing view over a document of its own, for
// the diagrams other windows draw (computations, elevations, sections). It
// offers the navigation gestures of the main control without selection or
// picks: drag with the right button to pan, drag with the left button to zoom
// to a window, click a corner square to zoom (top left in, bottom left out,
// bottom right extents, top right previous), and hold the right button for
// the zoom menu. After every redraw the host may draw over it (DrawAfter).
#include "platform/cadengine/ui/CadView.h"

#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

namespace cad {

class CADpreview : public QWidget {
public:
    explicit CADpreview(QWidget* parent = nullptr);

    // The engine's objects the host draws into.
    cadengine::Document* ActiveDocument() { return &document_; }
    // Setting the document from the host only signals the change: the preview
    // keeps its own document.
    void SetActiveDocument(cadengine::Document*) { Signal("ActiveDocument"); }
    cadengine::InteractiveInput& Utility() { return view_->Input(); }
    bool UndoMode() { return document_.Journal().Recording(); }
    void SetUndoMode(bool on);
    cadengine::CadView* GetVDProControl() { return view_; }

    // -1: the drawing's extents, then scaled by 0.9 for a margin; any other
    // factor scales the view about its centre.
    void ZoomFactor(double f);
    void GetScreenExtents(double& llx, double& lly, double& urx, double& ury) const;
    void Redraw();

    std::function<void(cadengine::Painter& render)> DrawAfter;
    std::function<void(const std::string& property)> propertyChanged;

    // For checks: whether a tap-and-hold is timing, and how often the zoom
    // menu opened.
    bool TapHoldPending() const { return tapHold_.isActive(); }
    int ZoomMenuCount() const { return zoomMenuCount_; }
    QMenu* ZoomMenu() { return menu_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Signal(const std::string& property);
    void MouseDown(int button, cadengine::Point3 p);
    void MouseMove(int buttons, cadengine::Point3 p);
    void MouseUp(int button, cadengine::Point3 p);
    void CornerClick(cadengine::PixelPoint at);
    void ShowZoomMenu();

    cadengine::Document document_;
    cadengine::CadView* view_;
    QTimer tapHold_;
    QMenu* menu_ = nullptr;
    int zoomMenuCount_ = 0;
    cadengine::Point3 downPoint_;
    cadengine::PixelPoint downPixel_;
    bool buttonDown_ = false, zoomDragActive_ = false, panActive_ = false;
    cadengine::Point3 panStartCentre_;
};

} // namespace cad
