/*
 * Shows the progress of an import by filling in callbacks on the import logic's host. Attach
 * installs them: one shows or hides the window, one replaces the log text, one moves the bar. Log
 * and progress reports arrive while the read holds the window's thread, so the log repaints itself
 * at once and the progress callback calls KeepAlive to let windows draw.
 */
#include "frmImportView.h"

#include "core/ProgressSteps.h"
#include "core/TwipRect.h"
#include "core/hosts/ProgressPort.h"
#include "platform/ui/OwnedWindowPlacing.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>

namespace vn::exchange {

namespace {

// The window's layout in twips, at 15 twips a pixel.
constexpr int kWidth = 7680 / kTwipsPerPixel;
// Whole-number division drops the remainder: 4275 / 15 is 285 pixels, while the 100 twip margin
// becomes 6 and the 400 twip bar 26.
constexpr int kHeight = 4275 / kTwipsPerPixel;
constexpr int kImportMargin = 100 / kTwipsPerPixel;
constexpr int kBarHeight = 400 / kTwipsPerPixel;

} // namespace

frmImportView::frmImportView(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      messages_(new QPlainTextEdit(this)), progress_(new QProgressBar(this)) {
    setObjectName("frmImport");
    setWindowTitle("Import Data");
    messages_->setObjectName("txtMessages");
    messages_->setReadOnly(true);
    progress_->setObjectName("VN5FileImporter1");
    progress_->setRange(0, 100);
    resize(kWidth, kHeight);
}

// The callbacks keep a plain pointer to this window, so the host may call them only while it
// lives.
void frmImportView::Attach(ImportWindowHost& host) {
    host.showWindow = [this](bool visible) { Show(visible); };
    host.logChanged = [this](const std::string& log) {
        // The log comes in whole each time and replaces the old text, so the scroll bar must be
        // sent back to the end to keep the newest line in sight.
        messages_->setPlainText(QString::fromLatin1(log.c_str()));
        messages_->verticalScrollBar()->setValue(messages_->verticalScrollBar()->maximum());
        messages_->repaint();
    };
    // The read runs on the window's thread: each report gives the windows their
    // turn through the program's progress port (never input).
    host.progress = [this](float percent) {
        progress_->setValue(static_cast<int>(percent));
        KeepAlive();
    };
}

void frmImportView::KeepAlive() {
    if (ProgressPort* bar = vn::ProgressBar()) bar->KeepAlive();
}

void frmImportView::Show(bool visible) {
    if (visible)
        vn::ui::ShowOnOwnersScreen(*this, parentWidget());
    else
        hide();
    if (visible) KeepAlive();
}

void frmImportView::resizeEvent(QResizeEvent*) {
    if (isMinimized()) return;
    const int inner = width() - 2 * kImportMargin;
    progress_->setGeometry(kImportMargin, height() - kImportMargin - kBarHeight, inner, kBarHeight);
    // Three margins are taken off: above the log, between log and bar, and below the bar. At 285
    // pixels high the log gets 285 - 18 - 26 = 241.
    messages_->setGeometry(kImportMargin, kImportMargin, inner, height() - 3 * kImportMargin - kBarHeight);
}

} // namespace vn::exchange
