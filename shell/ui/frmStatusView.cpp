#include "frmStatusView.h"

#include "platform/ui/Cp1252.h"
#include "survey/ui/usrText.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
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
    command_->enterHit = [this] { EnterHit(); };
    command_->txtbox()->installEventFilter(this); // ahead of the box's own filter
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
// Emptied first, the box drops a completion still offered; the text then goes
// in as it is, offered no completion (the box completes on its text's change).
void frmStatusView::SetCommandText(const std::string& text) {
    command_->setText("");
    const QSignalBlocker asGiven(command_->txtbox());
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
    menu_ = menu;
    command_->SetLastCommandMenu(menu);
}

// Enter on an answer: the box records the line before it tells the pane, so
// the menu is held back from it here and the line taken out of the history in
// EnterHit.
bool frmStatusView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == command_->txtbox() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        answering_ = (key == Qt::Key_Return || key == Qt::Key_Enter) && logic_.WaitingForTyping();
        command_->SetLastCommandMenu(answering_ ? nullptr : menu_);
    }
    return QWidget::eventFilter(watched, event);
}

void frmStatusView::EnterHit() {
    if (answering_) {
        answering_ = false;
        command_->ForgetHistory(command_->text()); // the menu held back: the history alone
        command_->SetLastCommandMenu(menu_);
    }
    logic_.utxtStatus_enterHit();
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
