#include "frmAlphaView.h"

#include "FileDialogView.h"

#include "AnswerQueue.h"
#include "AppGlobals.h"
#include "Cp1252.h"
#include "FormSettings.h"
#include "frmAlpha.h"
#include "frmStatusView.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

std::string ChooseFile(QWidget* parent, const std::string& question, const std::string& filter,
                       const std::string& startFolder, bool open) {
    if (vn::ui::IsHeadless()) return vn::ui::AnswerQueue::Instance().Take("SelectFile", question, "");
    const QString folder = vn::ui::ToQString(startFolder);
    const QString chosen =
        open ? QFileDialog::getOpenFileName(parent, vn::ui::ToQString(question), folder, QtFilter(filter))
             : QFileDialog::getSaveFileName(parent, vn::ui::ToQString(question), folder, QtFilter(filter));
    return vn::ui::FromQString(chosen);
}

frmAlphaView::frmAlphaView(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmAlpha");
    setStyleSheet("QMainWindow { background: #EEEEEE; }");
    timerGeneral_.setSingleShot(true);
    timerGeneral_.setInterval(500);
    // One tick a minute: [Autosave] Interval counts minutes.
    timerAutoSave_.setInterval(60 * 1000);
    resize(1024, 768);
}

frmAlphaView::~frmAlphaView() = default;

void frmAlphaView::Attach(frmAlpha& logic, QWidget& drawing, frmStatusView& statusPane) {
    logic_ = &logic;
    setCentralWidget(&drawing);
    resizeDocks({AddPane("barStatus", "Command", statusPane, Qt::BottomDockWidgetArea)}, {160}, Qt::Vertical);
    QObject::connect(&timerGeneral_, &QTimer::timeout, this, [this] { logic_->TimerGeneral_Timer(); });
    QObject::connect(&timerAutoSave_, &QTimer::timeout, this, [this] { logic_->timerAutoSave_Timer(); });
    timerAutoSave_.start();
    logic.layoutChanged = [this] { ScheduleRebuild(); };
    logic.toolStatesChanged = [this] { ScheduleRebuild(); };
    logic.clipboardText = [] { return vn::ui::FromQString(QGuiApplication::clipboard()->text()); };
    RebuildBars();
}

QDockWidget* frmAlphaView::AddPane(const std::string& band, const std::string& caption, QWidget& window,
                                   Qt::DockWidgetArea area) {
    auto* dock = new QDockWidget(vn::ui::ToQString(caption), this);
    dock->setObjectName(vn::ui::ToQString(band));
    dock->setWidget(&window);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(area, dock);
    panes_.push_back(dock);
    return dock;
}

QDockWidget* frmAlphaView::Pane(const std::string& band) const {
    for (QDockWidget* dock : panes_)
        if (dock->objectName() == vn::ui::ToQString(band)) return dock;
    return nullptr;
}

void frmAlphaView::ScheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] { RebuildBars(); });
}

QAction* frmAlphaView::MakeAction(QWidget* owner, const vn::shell::Tool& tool) {
    auto* action = new QAction(vn::ui::ToQString(tool.caption), owner);
    action->setObjectName(vn::ui::ToQString(tool.name));
    action->setVisible(tool.visible);
    action->setEnabled(tool.enabled);
    if (tool.ticked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    QObject::connect(action, &QAction::triggered, this, [this, tool] { logic_->activebar_ToolClick(tool); });
    return action;
}

QToolBar* frmAlphaView::Toolbar(const std::string& band) const {
    for (QToolBar* bar : toolbars_)
        if (bar->objectName() == vn::ui::ToQString(band)) return bar;
    return nullptr;
}

void frmAlphaView::RebuildBars() {
    rebuildPending_ = false;
    if (!logic_) return;
    menuBar()->clear();
    for (QToolBar* bar : toolbars_) {
        removeToolBar(bar);
        bar->deleteLater();
    }
    toolbars_.clear();
    for (const vn::shell::Band& band : logic_->Layout.bands) {
        if (band.type == vn::shell::kPane) {
            if (QDockWidget* dock = Pane(band.name)) dock->setVisible(band.visible);
            continue;
        }
        if (band.type == vn::shell::kToolbar) {
            auto* bar = new QToolBar(vn::ui::ToQString(band.caption), this);
            bar->setObjectName(vn::ui::ToQString(band.name));
            for (const vn::shell::Tool& tool : band.tools) bar->addAction(MakeAction(bar, tool));
            addToolBar(band.dock == 1 ? Qt::BottomToolBarArea : Qt::TopToolBarArea, bar);
            bar->setVisible(band.visible);
            toolbars_.push_back(bar);
            continue;
        }
        QMenu* menu = menuBar()->addMenu(vn::ui::ToQString(band.caption));
        menu->setObjectName(vn::ui::ToQString(band.name));
        for (const vn::shell::Tool& tool : band.tools) menu->addAction(MakeAction(menu, tool));
    }
}

void frmAlphaView::SetCaption(const std::string& caption) {
    setWindowTitle(vn::ui::ToQString(caption));
}

void frmAlphaView::SavePlacement() {
    INIutils::SaveFormPosition(*this, "frmAlpha", vn::Core().strDefaultIni);
}

void frmAlphaView::LoadPlacement() {
    INIutils::LoadFormPosition(*this, vn::Core().strDefaultIni);
}

std::string frmAlphaView::SelectFile(const std::string& question, const std::string& filter,
                                     const std::string& startFolder, bool open) {
    return ChooseFile(this, question, filter, startFolder, open);
}

std::string frmAlphaView::ShowFileDialog(const FileDialogRequest& request, int& filterIndex) {
    return RunFileDialog(this, request, filterIndex);
}

void frmAlphaView::Beep() {
    QApplication::beep();
}

void frmAlphaView::StartGeneralTimer() {
    timerGeneral_.start();
}

void frmAlphaView::UnloadAllForms() {
    unloading_ = true;
    QApplication::closeAllWindows();
    QApplication::quit();
}

void frmAlphaView::closeEvent(QCloseEvent* event) {
    if (unloading_ || !logic_) return event->accept();
    if (logic_->activebar_QueryUnload())
        event->ignore();
    else
        event->accept();
}
