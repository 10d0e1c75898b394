#include "usrText.h"

#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/gridview/WindowsColour.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

void SetBackground(QLineEdit& box, std::int32_t colour) {
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, vn::ui::WindowsColour(colour));
    box.setPalette(palette);
}

} // namespace

usrText::usrText(QWidget* parent) : QWidget(parent), txtbox_(new QLineEdit(this)) {
    txtbox_->setObjectName("txtbox");
    txtbox_->setFrame(false);
    QFont font("Tahoma");
    font.setPointSizeF(8.25);
    txtbox_->setFont(font);
    SetBackground(*txtbox_, kNormalColour);
    txtbox_->installEventFilter(this);
    setFocusProxy(txtbox_);
    connect(txtbox_, &QLineEdit::textChanged, this, [this] { textChanged(); });
    resize(200, 21);
}

std::string usrText::text() const {
    return vn::ui::FromQString(txtbox_->text());
}

void usrText::setText(const std::string& text) {
    txtbox_->setText(vn::ui::ToQString(text));
    if (PropertyChanged) PropertyChanged("Text");
}

void usrText::SetAsAppend() {
    vn::Guarded("SetAsAppend", 471, [&] {
        const QString text = txtbox_->text();
        const int colon = text.indexOf(':');
        if (colon < 0)
            txtbox_->setCursorPosition(static_cast<int>(text.size()));
        else
            txtbox_->setSelection(colon + 1, static_cast<int>(text.size()) - colon - 1);
    });
}

void usrText::SetAsOverWrite() {
    vn::Guarded("SetAsOverWrite", 472, [&] { txtbox_->selectAll(); });
}

void usrText::UpdateHistory(const std::string& command) {
    vn::Guarded("UpdateHistory", 461, [&] { history_.Update(command, menu_); });
}

void usrText::ForgetHistory(const std::string& command) {
    vn::Guarded("UpdateHistory", 461, [&] { history_.Forget(command, menu_); });
}

// Every key sets the typing flag, Backspace and Delete clear it (a deletion never
// completes); Enter records what was typed and tells the host, Esc tells the
// host. The key goes on to the text box.
void usrText::keyPressed(int key) {
    vn::GuardedEvent("txtbox_KeyPress", [&] {
        typing_ = true;
        txtbox_->setFocus();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DropOfferedCompletion();
            UpdateHistory(text());
            runEntered();
        } else if (key == Qt::Key_Escape) {
            if (escHit) escHit();
        } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            typing_ = false;
        }
    });
}

// Runs the command entered; keys typed meanwhile are held, then typed into the
// box once the command is done (a held Enter runs the next command in turn).
void usrText::runEntered() {
    if (!enterHit) return;
    const bool outer = !commandRunning_;
    commandRunning_ = true;
    enterHit();
    if (!outer) return;
    commandRunning_ = false;
    typeHeldKeys();
}

bool usrText::holdsKeys() const {
    return commandRunning_ && !(acceptsTyping && acceptsTyping());
}

void usrText::typeHeldKeys() {
    while (!held_.empty() && !commandRunning_) {
        const HeldKey held = held_.front();
        held_.pop_front();
        QKeyEvent press(QEvent::KeyPress, held.key, held.modifiers, held.text);
        QCoreApplication::sendEvent(txtbox_, &press);
        QKeyEvent release(QEvent::KeyRelease, held.key, held.modifiers, held.text);
        QCoreApplication::sendEvent(txtbox_, &release);
    }
}

// A completion still shown selected, as offered, was never taken: the line is
// what the user typed.
void usrText::DropOfferedCompletion() {
    const int from = offeredFrom_;
    offeredFrom_ = -1;
    if (from < 0 || !txtbox_->hasSelectedText() || txtbox_->selectionStart() != from ||
        txtbox_->selectionEnd() != txtbox_->text().size())
        return;
    busy_ = true;
    txtbox_->setText(txtbox_->text().left(from));
    busy_ = false;
}

void usrText::textChanged() {
    if (busy_) return;
    offeredFrom_ = -1;
    if (!typing_) return;
    vn::GuardedEvent("txtbox_Change", [&] {
        const auto completion = history_.Complete(text());
        if (!completion) return;
        busy_ = true;
        txtbox_->setText(vn::ui::ToQString(completion->text));
        if (completion->selectionLength > 0) {
            txtbox_->setSelection(completion->selectionStart, completion->selectionLength);
            offeredFrom_ = completion->selectionStart;
        } else {
            txtbox_->setCursorPosition(completion->selectionStart);
        }
        busy_ = false;
    });
    busy_ = false;
}

void usrText::focusChanged(bool in) {
    vn::GuardedEvent(in ? "txtbox_GotFocus" : "txtbox_LostFocus", [&] {
        SetBackground(*txtbox_, in ? kFocusColour : kNormalColour);
        vn::App().bCommandLineFocus = in;
    });
}

bool usrText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtbox_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (holdsKeys()) {
                held_.push_back({key->key(), key->modifiers(), key->text()});
                return true;
            }
            keyPressed(key->key());
        } else if (event->type() == QEvent::KeyRelease && holdsKeys()) {
            return true;
        }
        if (event->type() == QEvent::FocusIn)
            focusChanged(true);
        else if (event->type() == QEvent::FocusOut)
            focusChanged(false);
    }
    return QWidget::eventFilter(watched, event);
}

// The frame (a blue rectangle) round the whole control.
void usrText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::blue);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The text box lies 30 twips from the left, 15 from the top, 45 twips narrower and
// 30 twips lower than the control (15 twips a pixel).
void usrText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    vn::GuardedEvent("UserControl_Resize", [&] {
        txtbox_->setGeometry(2, 1, std::max(0, width() - 3), std::max(0, height() - 2));
    });
}
