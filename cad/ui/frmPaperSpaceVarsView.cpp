#include "frmPaperSpaceVarsView.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cad {

bool RunPaperSpaceVarsDialog(frmPaperSpaceVars& logic, QWidget* owner, const std::string& screenshot) {
    QDialog dialog(owner);
    dialog.setWindowTitle("User Variables");
    dialog.setMinimumSize(4000 / 15, 2000 / 15); // at least 4000 x 2000 twips
    auto* grid = new QGridLayout(&dialog);
    std::vector<QLineEdit*> boxes;
    for (size_t i = 0; i < logic.entries.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromStdString(logic.entries[i].Label()), &dialog), int(i), 0);
        boxes.push_back(new QLineEdit(QString::fromStdString(logic.entries[i].value), &dialog));
        grid->addWidget(boxes.back(), int(i), 1);
    }
    auto* all = new QCheckBox("Update ALL Layouts", &dialog);
    auto* ok = new QPushButton("OK", &dialog);
    const int last = int(logic.entries.size());
    grid->addWidget(all, last, 0, Qt::AlignRight);
    grid->addWidget(ok, last, 1, Qt::AlignRight);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (!screenshot.empty()) {
        dialog.show();
        dialog.grab().save(QString::fromStdString(screenshot));
        dialog.hide();
        return false;
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    for (size_t i = 0; i < boxes.size(); ++i) logic.entries[i].value = boxes[i]->text().toStdString();
    logic.updateAllLayouts = all->isChecked();
    return true;
}

} // namespace cad
