#pragma once
// The Qt view of a drawing document: shows the active layout, zooms and pans,
// turns to the standard 3D views, draws the transient overlays (rubber band,
// temporary lines and arcs, highlighted entities, grips), reports mouse and
// key events in drawing units and runs the interactive inputs. The drawing is
// rendered into an image that is kept until the next redraw, so overlays and
// repaints cost nothing; freezing keeps that image on screen while a long
// operation changes the document.
#include "DocumentRenderer.h"
#include "InteractiveInput.h"
#include "RenderPacer.h"
#include "platform/cadengine/TransientGraphics.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace cadengine {

// Mouse buttons and shift states as the events report them.
constexpr int kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4;
constexpr int kShiftKey = 1, kControlKey = 2, kAltKey = 4;

class CadView : public QWidget {
public:
    explicit CadView(QWidget* parent = nullptr);
    ~CadView() override;

    void SetDocument(Document* doc); // not owned; null shows nothing
    Document* GetDocument() const { return doc_; }

    // ---- view ----
    // The view maths for the widget's present size (a hidden widget gets no
    // resize events, so the size is taken from the widget each time).
    const ViewTransform& Transform() const;
    ViewNavigator& Navigator() {
        Transform();
        return navigator_;
    }
    Point3 ViewCentre() const { return Transform().View().target; }
    double ViewSize() const { return Transform().View().height; } // drawing units, top to bottom
    double PixelSize() const { return Transform().PixelSize(); }
    PixelPoint WorldToPixel(Point3 p) const { return Transform().WorldToPixel(p); }
    Point3 PixelToWorld(double x, double y) const { return Transform().PixelToWorld(x, y); }
    bool SetView(Point3 centre, double height); // refused for height <= 0 or non-finite values

    // ---- command action: zoom and regen ----
    // "E" extents, "W" window (two corners; with "USER" the corners are picked
    // with a rubber rectangle), "P" previous, "S" scale factor. False when
    // refused (unknown command, degenerate window, cancelled pick).
    bool ZoomExtents();
    bool ZoomWindow(Point3 corner1, Point3 corner2);
    bool ZoomWindowUser();
    bool ZoomPrevious();
    bool ZoomScale(double factor);
    bool Pan(double dx, double dy);
    bool Zoom(std::string_view command, const std::vector<double>& args = {});
    void Regen(); // redraws from the document
    void Redraw() { Regen(); }
    void Repaint(); // shows the kept image and overlays again

    // ---- 3D ----
    bool SetRenderMode(int mode); // 4, 8, 32 or 40; also the document's setting
    int RenderMode() const;
    bool StandardView(std::string_view name); // "VTOP" ... "VINW"
    bool LookAt(Point3 camera, Point3 target);
    // The interactive 3D rotation "VROT": the view turns while the left
    // button drags (sideways about the vertical, up and down in elevation)
    // until Enter, Escape or the right button; the view before it is one step
    // of the previous-view history. False, at once, when the view is not on
    // screen or the program runs headless.
    bool RotateView();
    static constexpr double kTurnPerPixel = 0.5 * std::numbers::pi / 180.0; // half a degree

    // ---- overlays ----
    TransientGraphics& Transient() { return transient_; }
    void ShowTransient() { update(); }

    // ---- draw hooks and events ----
    DrawHooks hooks;
    std::function<void(int button, int shift, Point3 p)> onMouseDown, onMouseMove, onMouseUp, onDoubleClick;
    std::function<void(int key, int shift)> onKeyDown;
    std::function<void(const std::string& text)> onKeyPress;
    // The status text for the cursor position (the coordinate read-out).
    std::function<std::string(Point3 p)> onStatusText;
    const std::string& StatusText() const { return statusText_; }

    // ---- interactive inputs ----
    InteractiveInput& Input() { return input_; }

    // ---- progress and freeze ----
    void SetProgress(double position); // 0..1 shown as a bar; larger values are raw counts
    double Progress() const { return progress_; }
    void SetProgressVisible(bool on);
    bool ProgressVisible() const { return progressVisible_; }
    void SetFrozen(bool frozen); // true: the screen keeps its picture until unfrozen
    // Long work runs on the window's thread: redraws are paced (RenderPacer.h);
    // false redraws a picture that waited.
    void SetWorking(bool working);
    bool Frozen() const { return frozen_; }
    size_t RenderCount() const { return renderCount_; } // draw passes run so far

    RenderOptions renderOptions; // background and picture folder of the screen
    const RenderStats& LastStats() const { return lastStats_; }
    // The view's picture as shown (drawing and overlays).
    QImage Grab();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;

private:
    void RenderBacking();
    void PaintOverlays(QPainter& qp);
    Point3 EventPoint(const QPointF& pos) const;
    static int ButtonCode(Qt::MouseButton button);
    static int ShiftCode(Qt::KeyboardModifiers modifiers);

    Document* doc_ = nullptr;
    mutable ViewTransform transform_;
    ViewNavigator navigator_{transform_};
    std::optional<QPointF> turnFrom_; // the drag of the 3D rotation
    TransientGraphics transient_;
    InteractiveInput input_;
    QImage backing_;
    bool stale_ = true;
    bool frozen_ = false;
    RenderPacer pacer_;
    QTimer renderLater_; // a redraw that waited for the work's share
    double progress_ = 0.0;
    bool progressVisible_ = false;
    size_t renderCount_ = 0;
    RenderStats lastStats_;
    std::optional<Point3> cursor_;
    std::string statusText_;
};

} // namespace cadengine
