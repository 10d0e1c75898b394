#include "SectionsOnScreen.h"

#include "frmSectionsView.h"
#include "frmSectionsWindow.h"
#include "platform/ui/Cp1252.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace vn::sections {

namespace {

// A band floated out of the dock keeps the strip it had there; as a window of
// its own it takes at least two thirds of the main window's width and half its
// height, where the section can be read, and stays on the screen.
void EnlargeFloatingBand(QDockWidget& band, const QWidget* owner) {
    if (!band.isFloating() || !owner) return;
    const QSize wanted = band.size().expandedTo(QSize(owner->width() * 2 / 3, owner->height() / 2));
    if (wanted == band.size()) return;
    band.resize(wanted);
    const QScreen* screen = band.screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    QRect frame = band.frameGeometry();
    if (frame.right() > room.right()) frame.moveRight(room.right());
    if (frame.bottom() > room.bottom()) frame.moveBottom(room.bottom());
    if (frame.left() < room.left()) frame.moveLeft(room.left());
    if (frame.top() < room.top()) frame.moveTop(room.top());
    if (frame.topLeft() != band.frameGeometry().topLeft()) band.move(frame.topLeft());
}

} // namespace

void SectionsOnScreen::MakePane() {
    if (pane_ || !buttons_) return;
    auto* pane = new frmSectionsView(*buttons_);
    pane->showSettings = [this] { ShowSettings(); };
    pane->runCommand = runCommand_;
    band_ = dock_ ? dock_(*pane) : nullptr;
    if (!band_) {
        delete pane;
        return;
    }
    pane_ = pane;
    // A new band takes a third of the main window's height.
    if (auto* main = qobject_cast<QMainWindow*>(owner_))
        main->resizeDocks({band_.data()}, {std::max(main->height() / 3, 150)}, Qt::Vertical);
    QDockWidget* band = band_.data();
    const QPointer<QWidget> owner = owner_;
    QObject::connect(band, &QDockWidget::topLevelChanged, band, [band, owner](bool floating) {
        // Once the window system has placed the floating window.
        if (floating) QTimer::singleShot(0, band, [band, owner] { EnlargeFloatingBand(*band, owner); });
    });
}

// A pane shown beside the command line takes two thirds of the width: the
// docks of the bottom area stand side by side.
void SectionsOnScreen::Widen() {
    if (auto* main = qobject_cast<QMainWindow*>(owner_); main && band_ && band_->isVisible())
        main->resizeDocks({band_.data()}, {main->width() * 2 / 3}, Qt::Horizontal);
}

// The docks beside and above the band in the bottom area (the command pane)
// as they are before the band takes its room from them.
void SectionsOnScreen::RememberRoom() {
    room_.clear();
    auto* main = qobject_cast<QMainWindow*>(owner_);
    if (!main || (band_ && (band_->isVisible() || band_->isFloating()))) return;
    for (QDockWidget* dock : main->findChildren<QDockWidget*>())
        if (dock != band_.data() && dock->isVisible() && !dock->isFloating() &&
            main->dockWidgetArea(dock) == Qt::BottomDockWidgetArea)
            room_.push_back({dock, dock->size()});
}

// The band hidden: those docks take the sizes they had back, and the drawing
// its height.
void SectionsOnScreen::GiveRoomBack() {
    auto* main = qobject_cast<QMainWindow*>(owner_);
    QList<QDockWidget*> docks;
    QList<int> widths, heights;
    for (const auto& [dock, size] : room_)
        if (dock && dock->isVisible() && !dock->isFloating())
            docks << dock.data(), widths << size.width(), heights << size.height();
    room_.clear();
    if (!main || docks.isEmpty()) return;
    main->resizeDocks(docks, heights, Qt::Vertical);
    main->resizeDocks(docks, widths, Qt::Horizontal);
}

void SectionsOnScreen::ShowPane() {
    RememberRoom();
    MakePane();
    if (!band_) return;
    band_->show();
    Widen();
}

bool SectionsOnScreen::TogglePane() {
    if (band_ && band_->isVisible()) {
        HidePane();
        return false;
    }
    ShowPane();
    return band_ && band_->isVisible();
}

void SectionsOnScreen::HidePane() {
    if (!band_ || band_->isHidden()) return;
    band_->hide();
    GiveRoomBack();
}

void SectionsOnScreen::ShowSettings() {
    if (!buttons_) return;
    if (!settings_) settings_ = new frmSectionsWindow(buttons_->Sections(), owner_);
    settings_->Refresh();
    settings_->show();
    settings_->raise();
}

void SectionsOnScreen::HideSettings() {
    if (settings_) settings_->hide();
}

void SectionsOnScreen::Refresh() {
    if (pane_) pane_->Refresh();
    if (settings_ && settings_->isVisible()) settings_->Refresh();
}

void SectionsOnScreen::SetFlyCaption(const std::string& caption) {
    if (pane_) pane_->SetFlyCaption(vn::ui::ToQString(caption));
}

void SectionsOnScreen::DoEvents() {
    if (pane_) pane_->VDPreview->repaint();
    QCoreApplication::processEvents();
}

void SectionsOnScreen::WaitSeconds(double seconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void SectionsOnScreen::ShowSectionsToggle(bool) {
    if (pane_) pane_->Refresh();
}

std::shared_ptr<SectionViewButtons> RegisterSectionCommands(CommandKeywordTable& table, CADctrl& cad,
                                                            DockSectionsPane dock, QWidget* owner,
                                                            SectionFileChooser fileDialog,
                                                            RunCommandLine runCommand) {
    if (!dock) return RegisterSectionCommands(table, cad, std::shared_ptr<SectionPanes>());
    auto panes = std::make_shared<SectionsOnScreen>(std::move(dock), owner, std::move(fileDialog),
                                                    std::move(runCommand));
    auto buttons = RegisterSectionCommands(table, cad, panes);
    panes->Attach(buttons);
    return buttons;
}

} // namespace vn::sections
