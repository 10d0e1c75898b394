#include "frmStatusView.h"

#include "platform/ui/Cp1252.h"
#include "survey/ui/usrText.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr const char* kPaneGrey = "#EEEEEE"; // the pane's back colour (&H00EEEEEE&)
}

frmStatusView::frmStatusView(frmStatus& logic, QWidget* parent)
    : QWidget(parent), logic_(logic), feedback_(new FeedbackBox(this)), command_(new usrText(this)) {
    setObjectName("frmStatus");
    setAutoFillBackground(true);
    setStyleSheet(QString("QWidget#frmStatus, QPlainTextEdit { background: %1; }").arg(kPaneGrey));
    feedback_->setReadOnly(true);
    feedback_->setObjectName("txtFeedBack");
    command_->setObjectName("utxtStatus");
    // The box lays out no size of its own.
    command_->setFixedHeight(command_->txtbox()->sizeHint().height() + 6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(4);
    layout->addWidget(feedback_, 1);
    layout->addWidget(command_);
    command_->enterHit = [this] { logic_.utxtStatus_enterHit(); };
    command_->escHit = [this] { logic_.utxtStatus_escHit(); };
    command_->acceptsTyping = [this] { return logic_.WaitingForTyping(); };
    feedback_->doubleClicked = [this] { logic_.txtFeedBack_DblClick(); };
    logic_.SetView(this);
}

frmStatusView::~frmStatusView() {
    logic_.SetView(nullptr);
}

std::string frmStatusView::CommandText() const {
    return command_->text();
}
void frmStatusView::SetCommandText(const std::string& text) {
    command_->setText(text);
}
void frmStatusView::SetAsAppend() {
    command_->SetAsAppend();
}
void frmStatusView::SetAsOverWrite() {
    command_->SetAsOverWrite();
}

void frmStatusView::FocusCommandLine() {
    if (command_->isVisible()) command_->txtbox()->setFocus();
}

void frmStatusView::UpdateHistory(const std::string& command) {
    command_->UpdateHistory(command);
}

void frmStatusView::ForgetHistory(const std::string& command) {
    command_->ForgetHistory(command);
}

void frmStatusView::SetLastCommandMenu(RecentCommandsMenu* menu) {
    command_->SetLastCommandMenu(menu);
}

void frmStatusView::ShowFeedback(const std::string& log, std::size_t) {
    feedback_->setPlainText(vn::ui::ToQString(log));
    feedback_->verticalScrollBar()->setValue(feedback_->verticalScrollBar()->maximum());
}

void frmStatusView::YieldOnce() {
    QApplication::processEvents();
}

void frmStatusView::YieldWhile(const std::function<bool()>& condition) {
    while (condition() && !QCoreApplication::closingDown())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
