#include "FileDialogView.h"

#include "core/AppGlobals.h"
#include "core/Cp1252Text.h"
#include "core/QivFiles.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/Cp1252.h"
#include "shell/RecentFiles.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>

namespace {

QUrl FolderUrl(const QString& folder) {
    return QUrl::fromLocalFile(folder);
}

// The desktop's own places; "Recent" is the folder of the newest project.
QUrl PlaceUrl(const std::string& place) {
    if (place == vn::shell::kPlaceDocuments)
        return FolderUrl(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (place == vn::shell::kPlaceDesktop)
        return FolderUrl(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    if (place == vn::shell::kPlaceComputer) return QUrl("file:");
    if (place == vn::shell::kPlaceRecent) {
        const std::string& newest = vn::App().UserSettings.strMRU[1];
        const QString folder =
            newest.empty() ? QDir::homePath() : QFileInfo(vn::ui::ToQString(newest)).path();
        return FolderUrl(folder);
    }
    return FolderUrl(vn::ui::ToQString(place));
}

// The buttons and combo box of a dialog with extra controls, in a row under
// the file list.
void AddExtraControls(QFileDialog& dialog, vn::shell::ExtraDialog extra,
                      const vn::shell::ExtraDialogActions& actions) {
    const vn::shell::ExtraControls controls = vn::shell::ControlsOf(extra, actions);
    dialog.setWindowTitle(vn::ui::ToQString(controls.caption));
    auto* row = new QWidget(&dialog);
    row->setObjectName("extraControls");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!controls.comboLabel.empty()) {
        layout->addWidget(new QLabel(vn::ui::ToQString(controls.comboLabel), row));
        auto* combo = new QComboBox(row);
        combo->setObjectName("extraCombo");
        for (const std::string& entry : controls.comboEntries) combo->addItem(vn::ui::ToQString(entry));
        combo->setCurrentIndex(controls.comboSelected);
        QObject::connect(combo, &QComboBox::activated, row, [extra, actions, combo](int index) {
            vn::shell::ChooseComboEntry(extra, vn::ui::FromQString(combo->itemText(index)), actions);
        });
        layout->addWidget(combo, 1);
    }
    for (const vn::shell::ExtraButton& b : controls.buttons) {
        auto* button = new QPushButton(vn::ui::ToQString(b.text), row);
        button->setObjectName(QString("button%1").arg(b.id));
        button->setVisible(b.visible);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, extra, actions, id = b.id] {
            if (vn::shell::PressButton(extra, id, actions)) dialog.reject();
        });
        layout->addWidget(button);
    }
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid) grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
}

// The extension a name typed without one takes under the filter
// ("Symbol Files (*.VDF)" gives "VDF"); none for "*.*" or a pattern like "rescue*.vn5".
QString SuffixOf(const QString& nameFilter) {
    static const QRegularExpression firstPattern(R"(\(\*\.(\w+)[ )])");
    const QRegularExpressionMatch match = firstPattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A save dialog whose typed name without an extension takes the chosen
// filter's, however the filter was chosen, so that the dialog asks before
// replacing the file that is actually written.
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        setDefaultSuffix(SuffixOf(selectedNameFilter()));
        QFileDialog::accept();
    }
};

} // namespace

QString QtFilter(const std::string& filter) {
    QStringList parts = vn::ui::ToQString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString pattern = parts[i + 1];
        const int cut = description.indexOf(QRegularExpression("[(*]"));
        if (cut > 0) description = description.left(cut).trimmed();
        filters << QString("%1 (%2)").arg(description, QString(pattern).replace(';', ' '));
    }
    return filters.join(";;");
}

QList<QUrl> PlacesUrls(const vn::shell::Places& places) {
    QList<QUrl> urls;
    for (const std::string& place : places)
        if (!place.empty()) urls << PlaceUrl(place);
    return urls;
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const FileDialogRequest& request,
                                            std::optional<vn::shell::ExtraDialog> extra,
                                            const vn::shell::ExtraDialogActions& actions) {
    const QString title = vn::ui::ToQString(request.title), folder = vn::ui::ToQString(request.folder);
    std::unique_ptr<QFileDialog> dialog =
        request.open ? std::make_unique<QFileDialog>(parent, title, folder, QtFilter(request.filter))
                     : std::make_unique<SaveFileDialog>(parent, title, folder, QtFilter(request.filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.open) dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    const QStringList filters = dialog->nameFilters();
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.filterIndex - 1]);
    // The extension a typed name takes follows the filter as it is chosen.
    if (!request.open) {
        dialog->setDefaultSuffix(SuffixOf(dialog->selectedNameFilter()));
        QObject::connect(
            dialog.get(), &QFileDialog::filterSelected, dialog.get(),
            [d = dialog.get()](const QString& filter) { d->setDefaultSuffix(SuffixOf(filter)); });
    }
    if (!request.proposedName.empty()) dialog->selectFile(vn::ui::ToQString(request.proposedName));
    dialog->setSidebarUrls(PlacesUrls(request.places));
    if (extra) AddExtraControls(*dialog, *extra, actions);
    return dialog;
}

std::string HeadlessFileAnswer(const std::string& question) {
    const bool answered = vn::ui::AnswerQueue::Instance().Remaining() > 0;
    // A path answered in double quotes (one with blanks) names the file inside them.
    const std::string chosen =
        Qivutils::PathArgument(vn::ui::AnswerQueue::Instance().Take("SelectFile", question, ""));
    if (!answered)
        std::fprintf(stderr, "VN51: file chooser [%s]: no answer left, no file chosen\n",
                     cp1252::ShownAsUtf8(question).c_str());
    return chosen;
}

std::string RunFileDialog(QWidget* parent, const FileDialogRequest& request, int& filterIndex,
                          std::optional<vn::shell::ExtraDialog> extra,
                          const vn::shell::ExtraDialogActions& actions) {
    if (vn::ui::IsHeadless()) {
        const std::string chosen = HeadlessFileAnswer(request.title);
        if (const int index = vn::shell::FilterIndexOf(request.filter, chosen); index > 0)
            filterIndex = index;
        return chosen;
    }
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, request, extra, actions);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    filterIndex = static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
    return vn::ui::PathFromQString(dialog->selectedFiles().front());
}
