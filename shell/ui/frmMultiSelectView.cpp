/*
 * Shows the logic's items as a list of check boxes and closes with Cancel, Add or OK. Only OK
 * copies the ticks back; the caller reads the outcome from the logic after ShowModal returns.
 */
#include "frmMultiSelectView.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmMultiSelectView::frmMultiSelectView(frmMultiSelect& logic, QWidget* parent)
    : QDialog(parent), logic_(logic), list_(new QListWidget) {
    setWindowTitle(frmMultiSelect::kCaption);
    // Rows are added in the order of lst, since Accept matches the two by index.
    for (const frmMultiSelect::Item& item : logic_.lst) {
        auto* row = new QListWidgetItem(QString::fromStdString(item.text), list_);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
    }
    auto* cancel = new QPushButton("&Cancel");
    auto* add = new QPushButton("&Add");
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    add->setVisible(logic_.addShown);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    resize(260, 320);
    connect(cancel, &QPushButton::clicked, this, [this] {
        logic_.btnCancel_Click();
        reject();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        logic_.btnAdd_Click();
        accept();
    });
    connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
}

void frmMultiSelectView::Accept() {
    // The ticks must be in the logic before btnOK_Click runs. The double bound keeps the index
    // inside both lists.
    for (int i = 0; i < list_->count() && i < int(logic_.lst.size()); ++i)
        logic_.lst[size_t(i)].checked = list_->item(i)->checkState() == Qt::Checked;
    logic_.btnOK_Click();
    accept();
}

void frmMultiSelectView::ShowModal(frmMultiSelect& logic, QWidget* parent) {
    // The view lives only for this call, as exec returns once the dialog is closed; the logic
    // stays with the caller.
    frmMultiSelectView view(logic, parent);
    view.exec();
}
