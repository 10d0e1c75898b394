/*
 * Each button click runs Operate, which hands the chosen method to the logic, carries out the
 * operation and then shows the logic's result text. The logic lives inside the window, so its
 * results last as long as the window does.
 */
#include "frmSelectView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmSelectView::frmSelectView(cadengine::Document& drawing, QWidget* parent)
    : QDialog(parent), logic_(drawing), cmbMethod_(new QComboBox), txtResults_(new QPlainTextEdit) {
    setWindowTitle(frmSelect::kCaption);
    setModal(false);
    for (const std::string& method : frmSelect::kMethods) cmbMethod_->addItem(QString::fromStdString(method));
    txtResults_->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    for (const char operation : {'+', '-', '*'}) {
        auto* button = new QPushButton(QString(QChar(operation)));
        buttons->addWidget(button);
        // Qt sends pressed before clicked, so the escape hook runs ahead of Operate('-'). The hook
        // may be left unset.
        if (operation == '-')
            connect(button, &QPushButton::pressed, this, [this] {
                if (escapeCommandLine) escapeCommandLine();
            });
        connect(button, &QPushButton::clicked, this, [this, operation] { Operate(operation); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmbMethod_);
    layout->addLayout(buttons);
    layout->addWidget(txtResults_);
    resize(240, 260);
    txtResults_->setPlainText(QString::fromStdString(logic_.txtResults));
}

void frmSelectView::Operate(char operation) {
    // The method must reach the logic before the operation runs, or the previous choice would be
    // used.
    logic_.cmbMethod = cmbMethod_->currentText().toStdString();
    logic_.Operate(operation);
    txtResults_->setPlainText(QString::fromStdString(logic_.txtResults));
}
