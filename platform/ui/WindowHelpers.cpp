#include "WindowHelpers.h"

#include "platform/headless/AnswerQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace Qivutils {
namespace {

void SetStaysOnTop(QWidget* window, bool onTop) {
    if (!window) return;
    const QRect place = window->geometry();
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); // hides the window
    window->setGeometry(place);
    if (shown) window->show();
}

// The program's windows: top-level widgets that are not pop-ups, menus or tool tips.
std::vector<QWidget*> ProgramWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop) windows.push_back(w);
    }
    return windows;
}

} // namespace

void SetTopMost(QWidget* window) {
    SetStaysOnTop(window, true);
}
void SetNotTopMost(QWidget* window) {
    SetStaysOnTop(window, false);
}

void CentreForm(QWidget& window, const QWidget& reference) {
    const QPoint centre = reference.frameGeometry().center();
    const QSize size = window.frameGeometry().size();
    window.move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QPoint centre = screen->geometry().center();
    const QSize size = window.frameGeometry().size();
    window.move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

bool IsFormLoaded(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    const std::vector<QWidget*> windows = ProgramWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [&](const QWidget* w) { return w->objectName() == wanted; });
}

void UnloadAllForms() {
    // Qt lists the native windows newest first (a widget gets one on its first
    // show); windows never shown have none and count as the newest of all.
    std::vector<QWidget*> windows = ProgramWindows();
    const QWindowList newestFirst = QGuiApplication::allWindows();
    auto age = [&](const QWidget* w) {
        return w->windowHandle() ? newestFirst.indexOf(w->windowHandle()) : -1;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const QWidget* a, const QWidget* b) { return age(a) < age(b); });
    for (QWidget* w : windows) {
        try {
            w->close();
        } catch (...) {
        }
    }
}

bool InIDE() {
    return false;
}

void WaitYielding(int ms) {
    if (vn::ui::IsHeadless()) return;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace Qivutils
