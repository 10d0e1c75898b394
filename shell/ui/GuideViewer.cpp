/*
 * Builds the guide window at the first request and reuses it as long as it stays open. The window
 * deletes itself when closed, and the guarded static pointer then reads null, so the next request
 * builds another. The browser test stands apart from it: it looks at the environment first, then
 * for the desktop's tools, and last runs a short query process.
 */
#include "GuideViewer.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vn::shell {

namespace {

QDialog* MakeViewer(QWidget* parent) {
    auto* window = new QDialog(parent);
    window->setObjectName("frmGuideViewer");
    window->setWindowTitle(kGuideViewerTitle);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(860, 680);
    auto* layout = new QVBoxLayout(window);
    auto* where = new QLabel(window);
    where->setObjectName("lblGuidePage");
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);
    auto* page = new QTextBrowser(window);
    page->setObjectName("txtGuide");
    page->setOpenExternalLinks(true);
    layout->addWidget(page, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    layout->addWidget(buttons);
    return window;
}

} // namespace

QWidget* ShowGuideViewer(QWidget* parent, const std::string& pagePath) {
    static QPointer<QDialog> shown;
    if (!shown) shown = MakeViewer(parent);
    const QString path = QString::fromStdString(pagePath);
    // The label and the browser are found by the object names MakeViewer gives them; change a name
    // in both places, or findChild returns null here.
    shown->findChild<QLabel*>("lblGuidePage")
        ->setText(
            QObject::tr("No web browser was found, so the guide is shown here. Its page: %1").arg(path));
    shown->findChild<QTextBrowser*>("txtGuide")->setSource(QUrl::fromLocalFile(path));
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

bool DesktopHasWebBrowser() {
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    const QString mime = QStandardPaths::findExecutable("xdg-mime");
    if (QStandardPaths::findExecutable("xdg-open").isEmpty() || mime.isEmpty()) return false;
    QProcess query;
    query.start(mime, {"query", "default", "text/html"});
    // This blocks the caller, for up to about three seconds, and another second after the kill. A
    // query that cannot start also ends here and counts as no browser.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    // xdg-mime can succeed and print nothing when no program is set, so the output must hold text
    // as well.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace vn::shell
