/*
 * Shows a small picture of the drawing with the main view's window marked on it, and turns mouse
 * actions on it into zooms of the main view. RefreshOverview() renders the picture and keeps it,
 * so a repaint only lays the rectangles over it. The logic works in twips and Qt in pixels, so
 * positions are converted on the way in and rectangles on the way out.
 */
#include "frmOverviewView.h"

#include "CADctrlWidget.h"
#include "core/VnError.h"
#include "platform/cadengine/ui/PictureExport.h"
#include "platform/ui/FormSettings.h"

#include <QMouseEvent>
#include <QPainter>

namespace cad {

namespace {

// Kept as a double so that dividing a twip position does not cut off the fraction of a pixel.
constexpr double kTwipsAsDouble = INIutils::kTwipsPerPixel;

int ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 1;
}

QRectF PixelRect(const std::pair<TwipPoint, TwipPoint>& r) {
    // The corners may come in any order; normalized() swaps them where width or height is
    // negative, so corners (30, 40) and (10, 20) give a rectangle from (10, 20) to (30, 40).
    return QRectF(QPointF(r.first.x / kTwipsAsDouble, r.first.y / kTwipsAsDouble),
                  QPointF(r.second.x / kTwipsAsDouble, r.second.y / kTwipsAsDouble))
        .normalized();
}

} // namespace

frmOverviewView::frmOverviewView(CADctrlWidget& cad, QWidget* parent) : QWidget(parent), cad_(cad) {
    setObjectName("frmOverview");
    setWindowTitle("Overview");
    setMinimumSize(160, 120);
    setMouseTracking(false);
}

void frmOverviewView::Form_Start() {
    vn::Guarded("Form_Start", 310, [&] {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor::fromRgb(frmOverview::kBackground));
        setPalette(p);
    });
}

void frmOverviewView::RefreshOverview() {
    vn::Guarded("RefreshOverview", 1150, [&] {
        // Below 100 twips either way nothing is rendered and the former picture stays.
        if (width() * kTwipsAsDouble < 100 || height() * kTwipsAsDouble < 100) return;
        double llx = 0, lly = 0, urx = 0, ury = 0;
        cad_.Control().Views().GETEXTENTS(llx, lly, urx, ury);
        logic_.NewPic(width() * kTwipsAsDouble, height() * kTwipsAsDouble, {llx, lly, urx, ury});
        // Read after NewPic() has received the new size and extents; the view is built from what
        // the logic returns, not from the drawing's own extents.
        const DrawingWindow& e = logic_.OverviewExtents();
        cadengine::ViewTransform view;
        view.SetPixelSize(width(), height());
        cadengine::ViewState state;
        state.target = {(e.minX + e.maxX) / 2.0, (e.minY + e.maxY) / 2.0, 0.0};
        state.height = e.maxY - e.minY;
        view.SetView(state);
        cadengine::RenderOptions options;
        const QColor ground = QColor::fromRgb(frmOverview::kBackground);
        options.background = {static_cast<std::uint8_t>(ground.red()),
                              static_cast<std::uint8_t>(ground.green()),
                              static_cast<std::uint8_t>(ground.blue())};
        picture_ = cadengine::RenderToImage(cad_.Control().Drawing(), nullptr, view, options);
        update();
    });
}

void frmOverviewView::ShowWindowOnOverview() {
    if (!isVisible()) return;
    double llx = 0, lly = 0, urx = 0, ury = 0;
    cad_.Control().Views().GetScreenExtents(llx, lly, urx, ury);
    // Repaints only when the logic returns true.
    if (logic_.ShowWindowOnOverview(llx, lly, urx, ury)) update();
}

void frmOverviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(frmOverview::kBackground));
    if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
    // The rectangles invert what lies under them, so they show on any colour.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The pens must stay white: XOR with white flips every colour bit, with black it would change
    // nothing. Where the two rectangles cross, the second flip restores the picture.
    if (const auto& shown = logic_.ShownWindow()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(PixelRect(*shown));
    }
    if (const auto& rubber = logic_.RubberRectangle()) {
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(PixelRect(*rubber));
    }
}

// The picture is made for one pixel size and painted unscaled, so each new size needs a new
// rendering.
void frmOverviewView::resizeEvent(QResizeEvent*) {
    vn::GuardedEvent("Form_Resize", [&] { RefreshOverview(); });
}

TwipPoint frmOverviewView::Twips(const QPointF& p) const {
    return {p.x() * kTwipsAsDouble, p.y() * kTwipsAsDouble};
}

void frmOverviewView::mousePressEvent(QMouseEvent* event) {
    vn::GuardedEvent("pic_MouseDown", [&] { logic_.MouseDown(Twips(event->position())); });
}

void frmOverviewView::mouseMoveEvent(QMouseEvent* event) {
    vn::GuardedEvent("pic_MouseMove", [&] {
        // A move has no button of its own, so the held buttons are asked; a release must use
        // button(), as buttons() no longer holds the one let go.
        const int button = event->buttons() & Qt::LeftButton ? 1 : 0;
        logic_.MouseMove(button, Twips(event->position()));
        update();
    });
}

void frmOverviewView::mouseReleaseEvent(QMouseEvent* event) {
    vn::GuardedEvent("pic_MouseUp", [&] {
        const auto zoom = logic_.MouseUp(ButtonOf(event->button()), Twips(event->position()));
        if (!zoom) {
            RefreshOverview();
            return;
        }
        // A centre zoom uses only the first point; a window zoom needs both corners.
        if (zoom->centre)
            cad_.Control().Views().ZoomCentre(zoom->x1, zoom->y1, 0.0);
        else
            cad_.Control().Views().ZoomWindow(zoom->x1, zoom->y1, zoom->x2, zoom->y2);
        // The main view has just moved, so its mark is taken anew.
        ShowWindowOnOverview();
    });
}

} // namespace cad
