/*
 * Shows and steers the serial conversation with the instrument. The link logic runs on the GUI
 * thread and calls back into this window to process events, wait, show messages and refresh the
 * boxes. Because events are processed during those calls, buttons and keys can act while
 * btnStart_Click is still running, and closing has to ask the link first.
 */
#include "frmATScomsWindow.h"
#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "platform/ui/Cp1252.h"

namespace vn::compute {

frmATScomsWindow::frmATScomsWindow(std::unique_ptr<AtsPort> port,
                                   std::function<void(const AtsMeasurement&)> newData, QWidget* owner)
    : QWidget(owner, Qt::Window), port_(std::move(port)), start_(new QPushButton("Start", this)),
      continue_(new QPushButton("Continue", this)), buffer_(new QLineEdit(this)),
      status_(new QLineEdit(this)), conversation_(new QPlainTextEdit(this)) {
    setWindowTitle("Form1");
    start_->setObjectName("btnStart");
    continue_->setObjectName("btnContinue");
    buffer_->setObjectName("txtBuffer");
    status_->setObjectName("txtStatus");
    conversation_->setObjectName("txtConversation");
    conversation_->setReadOnly(true);
    continue_->hide();
    start_->setGeometry(10, 10, 100, 28);
    continue_->setGeometry(120, 10, 100, 28);
    buffer_->setGeometry(10, 48, 412, 24);
    status_->setGeometry(10, 80, 412, 24);
    conversation_->setGeometry(10, 112, 412, 320);
    resize(432, 440);

    AtsLinkHost host;
    host.newData = std::move(newData);
    host.yield = [] { QApplication::processEvents(); };
    host.wait = Qivutils::WaitYielding;
    host.waitForContinue = [this] {
        // Cleared before the button appears, so an earlier click cannot end this wait. The loop
        // below holds the caller here until Continue is clicked or the link is stopped, processing
        // events so that either can happen.
        continued_ = false;
        continue_->show();
        while (!continued_ && !link_->Stopped()) QApplication::processEvents(QEventLoop::AllEvents, 50);
        continue_->hide();
    };
    host.beep = [] { QApplication::beep(); };
    host.message = [this](const std::string& text) {
        QMessageBox::information(this, "Orlith Varnel", vn::ui::ToQString(text));
    };
    host.changed = [this] { Refresh(); };
    // The link works on the port by reference while this window owns it, so port_ must outlive
    // link_.
    link_ = std::make_unique<frmATScoms>(*port_, std::move(host));
    connect(start_, &QPushButton::clicked, this, [this] { link_->btnStart_Click(); });
    connect(continue_, &QPushButton::clicked, this, [this] { continued_ = true; });
}

frmATScomsWindow::~frmATScomsWindow() = default;

void frmATScomsWindow::Refresh() {
    buffer_->setText(vn::ui::ToQString(link_->txtBuffer));
    status_->setText(vn::ui::ToQString(link_->txtStatus));
    conversation_->setPlainText(vn::ui::ToQString(link_->txtConversation));
    // Setting the whole text again resets the view, so it is scrolled to the end to keep the
    // latest lines visible.
    conversation_->verticalScrollBar()->setValue(conversation_->verticalScrollBar()->maximum());
}

void frmATScomsWindow::keyPressEvent(QKeyEvent* event) {
    // Stopping the link also ends a wait for Continue, whose loop tests Stopped().
    if (event->key() == Qt::Key_Q) link_->Stop();
    QWidget::keyPressEvent(event);
}

// A refused close leaves the window open while the link is busy. An accepted one hides it without
// deleting it, so the ATS window's pointer stays valid and can show it again.
void frmATScomsWindow::closeEvent(QCloseEvent* event) {
    if (link_->CanClose())
        event->accept();
    else
        event->ignore();
}

} // namespace vn::compute
