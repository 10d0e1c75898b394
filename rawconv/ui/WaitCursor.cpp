// Wait cursor over Qt's override cursor; nothing without a GUI application.
#include "WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace rawconv {

WaitCursor::WaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        shown_ = true;
    }
}

WaitCursor::~WaitCursor() {
    if (shown_) QGuiApplication::restoreOverrideCursor();
}

} // namespace rawconv
