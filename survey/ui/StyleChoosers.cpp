/*
 * Builds each chooser as a dialog on the stack, runs it with exec() and reads the answer from its
 * widgets before they are destroyed with it. The colour chooser converts a palette index to RGB
 * for the picker and the picked colour back to the nearest index, so the result may differ
 * slightly from the colour picked.
 */
#include "StyleChoosers.h"

#include "platform/cadengine/Colours.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace survey::ui {

namespace {

constexpr int kWhite = 7;

QDialogButtonBox* OkCancel(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace

std::optional<int> ChoosePaletteColour(QWidget* parent, int current, const std::string& byLayerCaption) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Colour");
    auto* picker = new QColorDialog;
    // A QColorDialog is a window by default; as a plain widget it can sit in the layout.
    picker->setWindowFlags(Qt::Widget);
    picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    // An index outside 1 to 255, such as -1 for by-layer, starts the picker at kWhite.
    const cadengine::Rgb start = cadengine::PaletteRgb(current >= 1 && current <= 255 ? current : kWhite);
    picker->setCurrentColor(QColor(start.r, start.g, start.b));
    QDialogButtonBox* buttons = OkCancel(dialog);
    bool byLayer = false;
    if (!byLayerCaption.empty()) {
        // A button with the reset role triggers neither accepted nor rejected, so its handler
        // closes the dialog itself.
        QPushButton* layer =
            buttons->addButton(QString::fromStdString(byLayerCaption), QDialogButtonBox::ResetRole);
        QObject::connect(layer, &QPushButton::clicked, &dialog, [&] {
            byLayer = true;
            dialog.accept();
        });
    }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(picker);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (byLayer) return -1;
    const QColor chosen = picker->currentColor();
    return cadengine::NearestPaletteIndex(
        {std::uint8_t(chosen.red()), std::uint8_t(chosen.green()), std::uint8_t(chosen.blue())});
}

std::string ChooseName(QWidget* parent, const std::string& title, const std::vector<std::string>& names,
                       const std::string& current) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromStdString(title));
    auto* list = new QListWidget;
    for (const std::string& name : names) {
        list->addItem(QString::fromStdString(name));
        // With duplicate names the last match ends up current.
        if (name == current) list->setCurrentRow(list->count() - 1);
    }
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(OkCancel(dialog));
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return {};
    return list->currentItem()->text().toStdString();
}

} // namespace survey::ui
