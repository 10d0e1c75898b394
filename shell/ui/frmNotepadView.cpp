/*
 * Shows an editable report text with a row of buttons, while the logic decides the button
 * positions, the visibility of two of them and the least window size. A button click stores the
 * edited text in the logic, runs the logic's handler and then refreshes the window. Sizes are
 * pixels here and twips in the logic, so each resize is converted both ways.
 */
#include "frmNotepadView.h"

#include "platform/ui/Cp1252.h"

#include <QCloseEvent>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kTwipsPerPixel = 15;

QRect Pixels(const frmNotepad::Rect& r) {
    return {r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel,
            r.height / kTwipsPerPixel};
}

} // namespace

frmNotepadView::frmNotepadView(frmNotepad& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setWindowTitle(frmNotepad::kCaption);
    setModal(false);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("txtNotepad");
    QFont font("Lucida Console");
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(9.75);
    text_->setFont(font);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto button = [this](const char* caption, const char* name, void (frmNotepad::*click)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // A push button in a dialog is otherwise an automatic default, which Enter could press.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, click] {
            // The handler works on the logic's text, so the user's edits are stored first.
            logic_.Text = vn::ui::FromQString(text_->toPlainText());
            (logic_.*click)();
            Refresh();
        });
        return b;
    };
    addToPlan_ = button("Add To Plan", "cmdAddToPlan", &frmNotepad::cmdAddToPlan_Click);
    saveAs_ = button("Save as", "cmdSave", &frmNotepad::cmdSave_Click);
    display_ = button("Display", "cmdDisplay", &frmNotepad::cmdDisplay_Click);
    createFeature_ = button("Create as Feature", "cmdCreateFeature", &frmNotepad::cmdCreateFeature_Click);
    close_ = new QPushButton("Close", this);
    close_->setObjectName("cmdClose");
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    Refresh();
}

void frmNotepadView::Refresh() {
    QString text = vn::ui::ToQString(logic_.Text);
    // The editor gives its lines back with a bare line feed, so text with CR LF would differ in
    // the comparison below each time.
    text.replace("\r\n", "\n");
    // Setting the text resets the cursor and the undo history, so equal text is left alone.
    if (text_->toPlainText() != text) text_->setPlainText(text);
    display_->setVisible(logic_.DisplayVisible);
    createFeature_->setVisible(logic_.CreateFeatureVisible);
    logic_.Form_Resize();
    resize(logic_.Width / kTwipsPerPixel, logic_.Height / kTwipsPerPixel);
    // Needed even after the resize, as an unchanged size brings no resize event but the visible
    // buttons may differ.
    Place();
}

void frmNotepadView::Place() {
    const frmNotepad::Layout l = logic_.Form_Resize();
    text_->setGeometry(Pixels(l.text));
    close_->setGeometry(Pixels(l.close));
    addToPlan_->setGeometry(Pixels(l.addToPlan));
    saveAs_->setGeometry(Pixels(l.saveAs));
    display_->setGeometry(Pixels(l.display));
    createFeature_->setGeometry(Pixels(l.createFeature));
}

void frmNotepadView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The size of a minimized window must not reach the logic.
    if (isMinimized()) return;
    logic_.Width = width() * kTwipsPerPixel;
    logic_.Height = height() * kTwipsPerPixel;
    logic_.Form_Resize(); // held at its least size
    // The logic may have raised the size. With a least width of 8000 twips, 400 pixels (6000)
    // grows to 533; that is 7995, still under 8000, but asking for 533 again changes nothing, so
    // the resizing ends.
    if (width() * kTwipsPerPixel < logic_.Width || height() * kTwipsPerPixel < logic_.Height)
        resize(logic_.Width / kTwipsPerPixel, logic_.Height / kTwipsPerPixel);
    Place();
}

void frmNotepadView::closeEvent(QCloseEvent* event) {
    logic_.Form_Unload();
    QDialog::closeEvent(event);
}
