#pragma once
// The 3D view pane "3D View" in the band "barIE": our own simple view of the
// scene's triangles (a perspective projection drawn with QPainter, far faces
// first, shaded by their slope), turned by dragging with the left button and
// zoomed with the wheel; under it the buttons "Add To Plan" (a picture of the
// view placed into the drawing) and "Refresh" (the scene built again). The
// scene file itself is the exported VRML; this view reads the same shapes
// from the scene logic.
#include "exchange/SceneCommands.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <QDockWidget>
class CadInputPort;
class QFrame;
class QPushButton;

namespace vn::exchange {

// The triangles of the scene, seen from an orbiting eye.
class SceneView final : public QWidget {
public:
    explicit SceneView(QWidget* parent = nullptr);
    // Takes the shapes and symbols of the last build and looks at them all.
    void Show(const frmIE& scene);
    // The eye's turn about the vertical (yaw) and its tilt down (pitch), radians.
    void SetOrbit(double yaw, double pitch);
    double Yaw() const { return yaw_; }
    double Pitch() const { return pitch_; }
    size_t TriangleCount() const { return triangles_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Triangle {
        std::array<std::array<double, 3>, 3> corners;
        QColor colour;
        bool seeThrough = false;
    };
    std::vector<Triangle> triangles_;
    std::vector<std::array<double, 3>> symbols_;
    std::array<double, 3> centre_{};
    double radius_ = 1.0;
    double yaw_ = 0.0, pitch_ = 0.5, zoom_ = 1.0;
    QPoint lastMouse_;
};

// Twips per pixel, as the pane's layout rules count.
constexpr int kTwipsPerPixel = 15;

class frmIEView final : public QWidget {
public:
    frmIEView(frmIE& scene, CadInputPort& cad, QWidget* parent = nullptr);

    // Mode 0 shows the empty frame fraButtons, 1 the scene buttons fraVRMLButtons.
    void SetUp(int mode);
    // Lays the pane out in the size it has (twips: nothing under 1500 wide or
    // 1000 high).
    void Form_Resize();
    void btnRefresh_Click();
    // A picture of the view, saved as "VRML.BMP" (made unique) in the work
    // folder, placed into the drawing by the user; the floating band is hidden
    // first. Returns the picture's path ("" when none was made).
    std::string btnCopy_Click();

    SceneView* WWW() const { return www_; }
    QFrame* fraVRMLButtons() const { return vrmlButtons_; }
    QFrame* fraButtons() const { return buttons_; }
    QPushButton* btnCopy() const { return copy_; }
    QPushButton* btnRefresh() const { return refresh_; }
    // The band it is docked in (set by the dock).
    QPointer<QDockWidget> band;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    frmIE& scene_;
    CadInputPort& cad_;
    SceneView* www_;
    QFrame* vrmlButtons_;
    QFrame* buttons_;
    QPushButton* copy_;
    QPushButton* refresh_;
};

// Docks a pane in the main window's band "barIE"; its dock.
using DockScenePane = std::function<QDockWidget*(QWidget& pane)>;

// The pane on screen: made at the first "vr", shown in its band, sized to 90%
// of the screen when the band is low; empty (headless) without a dock.
ScenePane ScenePaneFor(DockScenePane dock, CadInputPort& cad);

} // namespace vn::exchange
