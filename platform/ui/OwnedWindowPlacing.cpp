#include "OwnedWindowPlacing.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vn::ui {

namespace {

// The frame the window manager puts round a window, as it put one round the
// owner: a new window has no frame until it is shown.
QMargins FrameOf(const QWidget& framed) {
    const QRect inner = framed.geometry(), outer = framed.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

void ShowOnOwnersScreen(QWidget& window, const QWidget* owner) {
    const QWidget* main = owner ? owner->window() : nullptr;
    QScreen* screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    // A window never sized takes its size from its contents when shown: take it now.
    if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
    if (main && screen) {
        const QRect room = screen->availableGeometry();
        const QMargins frame = FrameOf(*main);
        // Made smaller to fit, but never below the least size its contents
        // take: one larger than the screen then starts at its left and top edges.
        const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
        const QSize outer =
            window.size().boundedTo(room.size().shrunkBy(frame)).expandedTo(least).grownBy(frame);
        QRect place({0, 0}, outer);
        place.moveCenter(main->frameGeometry().center());
        place.moveRight(std::min(place.right(), room.right()));
        place.moveBottom(std::min(place.bottom(), room.bottom()));
        place.moveLeft(std::max(place.left(), room.left()));
        place.moveTop(std::max(place.top(), room.top()));
        window.setGeometry(place.marginsRemoved(frame));
    }
    window.show();
}

} // namespace vn::ui
