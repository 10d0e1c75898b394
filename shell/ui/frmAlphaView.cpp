#include "frmAlphaView.h"

#include "AnswerQueue.h"
#include "AppGlobals.h"
#include "Cp1252.h"
#include "FormSettings.h"
#include "frmAlpha.h"
#include "frmStatusView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>

namespace {

// "Script File *.scr|*.scr" (description and pattern pairs) as Qt's filter list.
QString QtFilter(const std::string& filter) {
    QStringList parts = vn::ui::ToQString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString pattern = parts[i + 1];
        const int star = description.indexOf('*');
        if (star > 0) description = description.left(star).trimmed();
        filters << QString("%1 (%2)").arg(description, QString(pattern).replace(';', ' '));
    }
    return filters.join(";;");
}

} // namespace

std::string ChooseFile(QWidget* parent, const std::string& question, const std::string& filter,
                       const std::string& startFolder, bool open) {
    if (vn::ui::IsHeadless()) return vn::ui::AnswerQueue::Instance().Take("SelectFile", question, "");
    const QString folder = vn::ui::ToQString(startFolder);
    const QString chosen = open ? QFileDialog::getOpenFileName(parent, vn::ui::ToQString(question), folder,
                                                               QtFilter(filter))
                                : QFileDialog::getSaveFileName(parent, vn::ui::ToQString(question), folder,
                                                               QtFilter(filter));
    return vn::ui::FromQString(chosen);
}

frmAlphaView::frmAlphaView(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmAlpha");
    setStyleSheet("QMainWindow { background: #EEEEEE; }");
    timerGeneral_.setSingleShot(true);
    timerGeneral_.setInterval(500);
    resize(1024, 768);
}

frmAlphaView::~frmAlphaView() = default;

void frmAlphaView::Attach(frmAlpha& logic, QWidget& drawing, frmStatusView& statusPane) {
    logic_ = &logic;
    setCentralWidget(&drawing);
    barStatus_ = new QDockWidget("Command", this);
    barStatus_->setObjectName("barStatus");
    barStatus_->setWidget(&statusPane);
    barStatus_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::BottomDockWidgetArea, barStatus_);
    resizeDocks({barStatus_}, {160}, Qt::Vertical);
    QObject::connect(&timerGeneral_, &QTimer::timeout, this, [this] { logic_->TimerGeneral_Timer(); });
}

void frmAlphaView::SetCaption(const std::string& caption) { setWindowTitle(vn::ui::ToQString(caption)); }

void frmAlphaView::SavePlacement() { INIutils::SaveFormPosition(*this, "frmAlpha", vn::Core().strDefaultIni); }

void frmAlphaView::LoadPlacement() { INIutils::LoadFormPosition(*this, vn::Core().strDefaultIni); }

std::string frmAlphaView::SelectFile(const std::string& question, const std::string& filter,
                                     const std::string& startFolder, bool open) {
    return ChooseFile(this, question, filter, startFolder, open);
}

void frmAlphaView::Beep() { QApplication::beep(); }

void frmAlphaView::StartGeneralTimer() { timerGeneral_.start(); }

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
