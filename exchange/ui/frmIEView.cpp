/*
 * Shows a 3D scene using QPainter alone, with buttons beneath it. SceneView copies the scene's
 * triangles and symbol points, places an eye on an orbit around their middle and paints the faces
 * from far to near. frmIEView hangs itself on the scene's showScene callback, through which new
 * geometry arrives, and can save the picture as a bitmap and pass it to the CAD port. ScenePaneFor
 * builds the docked pane at the first call and reuses it while it exists.
 */
#include "frmIEView.h"

#include "core/QivFiles.h"
#include "core/VnError.h"
#include "core/hosts/CadInputPort.h"
#include "platform/headless/AnswerQueue.h"

#include <QDockWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vn::exchange {

namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector stays zero instead of becoming a division by zero, as with the normal of a
// triangle whose corners lie on one line.
Vec Unit(const Vec& a) {
    const double length = std::sqrt(Dot(a, a));
    return length > 0 ? Vec{a[0] / length, a[1] / length, a[2] / length} : Vec{0, 0, 0};
}

// The eye's frame: where it stands and its right, up and forward directions.
struct Eye {
    // The directions must be unit vectors at right angles to each other, since Project uses them
    // as axes.
    Vec at, right, up, forward;
    double focal = 1.0;
    QPointF centre;
    // The pixel of a scene point; false behind the eye.
    bool Project(const Vec& p, QPointF& pixel, double& depth) const {
        const Vec v = Sub(p, at);
        depth = Dot(v, forward);
        if (depth <= 1e-9) return false;
        // Screen y runs downward, hence the minus. With focal 400 and centre (200, 150), a point 1
        // right, 1 up and 4 ahead lands at (300, 50).
        pixel = {centre.x() + Dot(v, right) / depth * focal, centre.y() - Dot(v, up) / depth * focal};
        return true;
    }
};

// Light falls from above: flat faces are brightest.
QColor Shaded(const QColor& colour, const std::array<Vec, 3>& corners) {
    const Vec normal = Unit(Cross(Sub(corners[1], corners[0]), Sub(corners[2], corners[0])));
    // The absolute value makes the order of the corners irrelevant. A level face gets 1.0, an
    // upright one 0.45 and one at 45 degrees about 0.84.
    const double light = 0.45 + 0.55 * std::fabs(normal[1]);
    return QColor::fromRgbF(colour.redF() * light, colour.greenF() * light, colour.blueF() * light);
}

// The pane's spacings, in twips.
constexpr int kMinWidthTwips = 1500;
constexpr int kMinHeightTwips = 1000;
constexpr int kGapTwips = 120;
// The picture of "Add To Plan" leaves out this many pixels at the left and on each side.
constexpr int kPictureMarginPixels = 34;
// A band lower than the least pane height is first given this share of the screen.
constexpr double kLowBandShare = 0.9;

} // namespace

SceneView::SceneView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 90);
    // Makes Qt paint the palette's window colour set below; a child widget otherwise lets its
    // parent show through.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(200, 220, 240));
    setPalette(p);
}

// Copies what it needs, so later changes to the scene appear only after another call. The zoom
// starts afresh, but the orbit angles are kept.
void SceneView::Show(const frmIE& scene) {
    triangles_.clear();
    symbols_.clear();
    // Starts inside out so that the first point sets both ends. If no point comes, low stays above
    // high, and the test below puts the box at the origin.
    Vec low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    auto extend = [&](const Vec& p) {
        for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], p[i]), high[i] = std::max(high[i], p[i]);
    };
    for (const SceneShape& shape : scene.shapes)
        for (const auto& face : shape.faces) {
            Triangle t{{shape.points[face[0]], shape.points[face[1]], shape.points[face[2]]},
                       QColor::fromRgbF(shape.red, shape.green, shape.blue),
                       shape.linked};
            for (const Vec& p : t.corners) extend(p);
            triangles_.push_back(t);
        }
    for (const SceneSymbol& symbol : scene.symbols) {
        symbols_.push_back(symbol.translation);
        extend(symbol.translation);
    }
    if (low[0] > high[0]) low = high = {0, 0, 0};
    centre_ = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    // Half the box's diagonal: sides of 6, 8 and 0 give 5. The least value of 1 keeps the eye away
    // from the centre when the scene is a single point.
    radius_ = std::max(1.0, std::sqrt(Dot(Sub(high, low), Sub(high, low))) / 2);
    zoom_ = 1.0;
    update();
}

void SceneView::SetOrbit(double yaw, double pitch) {
    yaw_ = yaw;
    // The limit is just short of a right angle. Looking straight up or down would make forward
    // parallel to the vertical axis, and the cross product that gives right would vanish.
    pitch_ = std::clamp(pitch, -1.5, 1.5);
    update();
}

void SceneView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Zooming moves the eye, not the focal length: with radius 5 it stands 12.5 away at zoom 1 and
    // 6.25 at zoom 2.
    const double distance = 2.5 * radius_ / zoom_;
    Eye eye;
    eye.at = {centre_[0] + distance * std::cos(pitch_) * std::sin(yaw_),
              centre_[1] + distance * std::sin(pitch_),
              centre_[2] + distance * std::cos(pitch_) * std::cos(yaw_)};
    eye.forward = Unit(Sub(centre_, eye.at));
    eye.right = Unit(Cross(eye.forward, {0, 1, 0}));
    // Already of unit length, being the product of two perpendicular unit vectors.
    eye.up = Cross(eye.right, eye.forward);
    // At zoom 1 an object two radii wide at the centre's depth fills 2 / 2.5, or 80%, of the
    // shorter side.
    eye.focal = std::min(width(), height());
    eye.centre = QPointF(width() / 2.0, height() / 2.0);

    // Far faces first, so near ones cover them.
    struct Drawn {
        QPolygonF outline;
        double depth;
        QColor colour;
    };
    std::vector<Drawn> drawn;
    for (const Triangle& t : triangles_) {
        Drawn d{QPolygonF(), 0.0, Shaded(t.colour, t.corners)};
        if (t.seeThrough) d.colour.setAlphaF(0.6);
        bool visible = true;
        for (const Vec& p : t.corners) {
            QPointF pixel;
            double depth = 0;
            // One corner behind the eye drops the whole triangle, as nothing is clipped. The
            // outline then holds unset pixels, but it is never drawn.
            visible = visible && eye.Project(p, pixel, depth);
            d.outline << pixel;
            // Adds up to the mean depth of the three corners, the key for the sort.
            d.depth += depth / 3;
        }
        if (visible) drawn.push_back(std::move(d));
    }
    std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.depth > b.depth; });
    for (const Drawn& d : drawn) {
        painter.setPen(QPen(d.colour.darker(130), 0));
        painter.setBrush(d.colour);
        painter.drawPolygon(d.outline);
    }
    // Symbols come after the faces, so no face hides them, and they measure the same at any
    // distance.
    painter.setPen(QPen(Qt::darkGreen, 2));
    painter.setBrush(QColor(40, 140, 40));
    for (const Vec& s : symbols_) {
        QPointF pixel;
        double depth = 0;
        if (eye.Project(s, pixel, depth)) painter.drawEllipse(pixel, 4, 4);
    }
    if (triangles_.empty()) {
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, "No surface faces with a material in the scene");
    }
}

void SceneView::mousePressEvent(QMouseEvent* event) {
    lastMouse_ = event->position().toPoint();
}

void SceneView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint now = event->position().toPoint();
    const QPoint moved = now - lastMouse_;
    lastMouse_ = now;
    // A drag of 100 pixels turns the view by one radian.
    SetOrbit(yaw_ - moved.x() * 0.01, pitch_ + moved.y() * 0.01);
}

void SceneView::wheelEvent(QWheelEvent* event) {
    // One notch up and one down cancel out, except at the limits.
    zoom_ = std::clamp(zoom_ * (event->angleDelta().y() > 0 ? 1.2 : 1 / 1.2), 0.05, 50.0);
    update();
}

// The two push buttons take vrmlButtons_ as their parent, so that member must be initialised
// before them.
frmIEView::frmIEView(frmIE& scene, CadInputPort& cad, QWidget* parent)
    : QWidget(parent), scene_(scene), cad_(cad), www_(new SceneView(this)), vrmlButtons_(new QFrame(this)),
      buttons_(new QFrame(this)), copy_(new QPushButton("Add To Plan", vrmlButtons_)),
      refresh_(new QPushButton("Refresh", vrmlButtons_)) {
    setWindowTitle("3D View");
    setObjectName("frmIE");
    vrmlButtons_->setObjectName("fraVRMLButtons");
    buttons_->setObjectName("fraButtons");
    vrmlButtons_->setFrameShape(QFrame::StyledPanel);
    vrmlButtons_->setFixedHeight(refresh_->sizeHint().height() + 2 * kGapTwips / kTwipsPerPixel);
    connect(refresh_, &QPushButton::clicked, this, [this] { btnRefresh_Click(); });
    connect(copy_, &QPushButton::clicked, this, [this] { btnCopy_Click(); });
    scene_.showScene = [this](const std::string&) { www_->Show(scene_); };
    SetUp(1);
    resize(640, 480);
}

// Mode 0 shows buttons_ and any other value vrmlButtons_. The frames to hide are found by the
// "fra" prefix of their object names, so the constructor names them before calling this.
void frmIEView::SetUp(int mode) {
    vn::Guarded("SetUp", 12230, [&] {
        for (QFrame* frame : findChildren<QFrame*>())
            if (frame->objectName().startsWith("fra")) frame->hide();
        (mode == 0 ? buttons_ : vrmlButtons_)->show();
    });
}

void frmIEView::resizeEvent(QResizeEvent*) {
    Form_Resize();
}

void frmIEView::Form_Resize() {
    vn::GuardedEvent("Form_Resize", [&] {
        if (width() * kTwipsPerPixel < kMinWidthTwips || height() * kTwipsPerPixel < kMinHeightTwips) return;
        if (window()->isMinimized()) return;
        const int gap = kGapTwips / kTwipsPerPixel;
        const int frameHeight = vrmlButtons_->height();
        // The picture takes what the button frame and one gap leave: at height 480 with a frame of
        // 40 and a gap of 8 it is 432 high, and the frame starts at 440.
        www_->setGeometry(0, 0, width(), height() - frameHeight - gap);
        vrmlButtons_->setGeometry(0, www_->height() + gap, width(), frameHeight);
        // Both frames share one place because SetUp shows just one of them.
        buttons_->setGeometry(vrmlButtons_->geometry());
        const QSize button = refresh_->sizeHint();
        // Laid out from the right edge inward, so refresh_ must be placed before copy_ reads its
        // x.
        refresh_->setGeometry(width() - gap - button.width(), gap, button.width(), button.height());
        copy_->setGeometry(refresh_->x() - gap - copy_->sizeHint().width(), gap, copy_->sizeHint().width(),
                           button.height());
    });
}

void frmIEView::btnRefresh_Click() {
    vn::GuardedEvent("btnRefresh_Click", [&] { scene_.MakeVRML(true); });
}

// Returns the picture's file name, or an empty one when the picture is too small to take.
std::string frmIEView::btnCopy_Click() {
    std::string file;
    vn::GuardedEvent("btnCopy_Click", [&] {
        const int w = www_->width() - kPictureMarginPixels, h = www_->height() - kPictureMarginPixels;
        if (w <= 0 || h <= 0) return;
        // A picture area of 640 by 432 yields 606 by 398 pixels, without the strips at the left
        // and the bottom.
        const QPixmap picture = www_->grab(QRect(kPictureMarginPixels, 0, w, h));
        file = Qivutils::GetUniqueFileName(scene_.WorkFolder() + "/VRML.BMP");
        if (!picture.save(QString::fromStdString(Qivutils::NativePath(file)), "BMP"))
            throw VnError(0, "The picture " + file + " could not be written", "btnCopy_Click");
        // A docked band stays in view; a floating one is hidden before the CAD port gets the
        // picture.
        if (band && band->isFloating()) band->hide();
        cad_.USERImage(file, w, h);
    });
    return file;
}

ScenePane ScenePaneFor(DockScenePane dock, CadInputPort& cad) {
    if (!dock || vn::ui::IsHeadless()) return {};
    // Copies of the returned function share this one pointer, and so one pane. QPointer turns null
    // when Qt deletes the widget, and the next call then builds another. The port is held by
    // reference and must outlive the function.
    auto pane = std::make_shared<QPointer<frmIEView>>();
    return {[dock, &cad, pane](frmIE& scene) {
        if (!*pane) {
            *pane = new frmIEView(scene, cad);
            (*pane)->band = dock(**pane);
        }
        QDockWidget* band = (*pane)->band;
        if (!band) return;
        band->show();
        // A low band gets 90% of the screen.
        if (band->height() * kTwipsPerPixel < kMinHeightTwips)
            if (QScreen* screen = QGuiApplication::primaryScreen())
                band->resize(screen->size() * kLowBandShare);
        (*pane)->SetUp(1);
        (*pane)->Form_Resize();
    }};
}

} // namespace vn::exchange
