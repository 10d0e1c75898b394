// The format chooser window.
#include "RawFormatDialogView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "RawFormatDialogWindow.h"
#include "rawconv/RawFormatDialog.h"

namespace rawconv {

RawFormatDialogWindow::RawFormatDialogWindow(RawFormatDialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog), formatList_(new QComboBox(this)),
      doNotAsk_(new QCheckBox(QStringLiteral("Do not ask me again"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Please select Data Format"));
    setModal(true);
    for (const std::string& name : dialog.Names()) formatList_->addItem(QString::fromLatin1(name.c_str()));
    formatList_->setMaxVisibleItems(12);
    formatList_->setCurrentIndex(dialog.Selection());
    doNotAsk_->setChecked(dialog.DoNotAsk());
    ok_->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(formatList_, 0, 0);
    layout->addWidget(ok_, 0, 1);
    layout->addWidget(cancel_, 1, 1);
    layout->addWidget(doNotAsk_, 2, 0, 1, 2, Qt::AlignRight);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(formatList_, &QComboBox::currentIndexChanged, this, &RawFormatDialogWindow::SelectionChanged);
    SelectionChanged(formatList_->currentIndex());
}

void RawFormatDialogWindow::SelectionChanged(int index) {
    dialog_.Select(index);
    ok_->setEnabled(dialog_.CanConfirm());
}

void RawFormatDialogWindow::accept() {
    dialog_.SetDoNotAsk(doNotAsk_->isChecked());
    if (dialog_.OnOK()) QDialog::accept();
}

void RawFormatDialogWindow::reject() {
    dialog_.OnCancel();
    QDialog::reject();
}

bool ShowRawFormatDialogView(RawFormatDialog& dialog) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !QGuiApplication::primaryScreen())
        return false;
    RawFormatDialogWindow window(dialog);
    window.exec();
    if (dialog.GetState() == RawFormatDialog::State::open) dialog.OnCancel();
    return true;
}

} // namespace rawconv
