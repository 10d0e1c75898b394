/*
 * Lets the user type a text, pick a kind, a direction and a starting point, and run the search
 * held in the logic object. Typing passes the text on at once, while Go copies all the choices
 * over before starting the search. Refresh then brings the start choice back from the logic, which
 * may have changed it.
 */
#include "frmFindView.h"

#include "core/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A frame with two choices, the first checked.
QGroupBox* Choice(const char* title, QRadioButton*& a, const char* aText, QRadioButton*& b,
                  const char* bText) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    a = new QRadioButton(aText);
    b = new QRadioButton(bText);
    // Radio buttons with the same parent exclude each other, so a frame of its own keeps each pair
    // independent of the other.
    a->setChecked(true);
    layout->addWidget(a);
    layout->addWidget(b);
    return box;
}

} // namespace

frmFindView::frmFindView(frmGrids& grids, QWidget* parent) : QDialog(parent), logic_(grids) {
    setWindowTitle(frmFind::kCaption);
    setModal(false);
    logic_.message = [](const std::string& text) { VN5::ShowMessage(text); };
    txtFind_ = new QLineEdit;
    cboWhat_ = new QComboBox;
    for (const std::string& kind : frmFind::kKinds) cboWhat_->addItem(Q(kind));
    auto* form = new QFormLayout;
    form->addRow("Find", txtFind_);
    form->addRow("What", cboWhat_);
    auto* choices = new QHBoxLayout;
    choices->addWidget(Choice("Direction", forward_, "&Forward", backwards_, "Backwards"));
    choices->addWidget(Choice("Start", first_, "&First Record", current_, "&Current Record"));
    auto* cancel = new QPushButton("&Cancel");
    auto* go = new QPushButton("Go");
    go->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    // The height is given in twips, 15 to a pixel: 2340 makes 156.
    resize(360, 2340 / 15);
    // textEdited fires for the user's typing but not for setText, which is why SetText has to tell
    // the logic itself.
    connect(txtFind_, &QLineEdit::textEdited, this, [this](const QString& text) {
        logic_.txtFind = text.toStdString();
        logic_.txtFind_Change();
        Refresh();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(go, &QPushButton::clicked, this, [this] { Go(); });
}

void frmFindView::SetText(const std::string& text) {
    txtFind_->setText(Q(text));
    logic_.txtFind = text;
    logic_.txtFind_Change();
    Refresh();
}

void frmFindView::Go() {
    // The search works from the logic's own fields, so they are all filled before btnGo_Click.
    logic_.txtFind = txtFind_->text().toStdString();
    logic_.cboWhat = cboWhat_->currentText().toStdString();
    logic_.forward = forward_->isChecked();
    logic_.fromCurrent = current_->isChecked();
    // A positive result puts the cursor back in the text box.
    if (logic_.btnGo_Click() > 0) txtFind_->setFocus();
    Refresh();
}

void frmFindView::Refresh() {
    (logic_.fromCurrent ? current_ : first_)->setChecked(true);
}
