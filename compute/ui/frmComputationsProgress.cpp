/*
 * Runs the traverse search on the interface thread, inside the dialog's own event loop. The first
 * showing queues Form_Activate, which calls TravAnalysis with progress_, the record both sides
 * share. At each yield ShowProgress copies that record into the widgets and waiting events are
 * handled, so a Stop click reaches the record while the search is still on the call stack. Run
 * skips the window when headless and searches with a plain record.
 */
#include "frmComputationsProgress.h"

#include "core/VnError.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::compute {

namespace {

// The busy pointer for as long as the search runs, also when it fails.
struct BusyPointer {
    // Qt stacks override cursors, so each set needs exactly one restore; the destructor gives it
    // on an exception too.
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmComputationsProgress::frmComputationsProgress(Computation& c, QWidget* computationsWindow)
    : QDialog(computationsWindow), txtStatus(new QPlainTextEdit(this)), ProgressBar1(new QProgressBar(this)),
      btnStop(new QPushButton("Stop", this)), c_(c), over_(computationsWindow) {
    setObjectName("frmComputationsProgress");
    setWindowTitle("Traverse Analysis");
    txtStatus->setReadOnly(true);
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    btnStop->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtStatus);
    layout->addWidget(ProgressBar1);
    layout->addWidget(btnStop, 0, Qt::AlignRight);
    resize(420, 260);
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStop_Click(); });
    // Set before the window can be shown, since the search calls it. The widgets are updated
    // before events are handled, so a click meets the current Stop state.
    progress_.yield = [this] {
        ShowProgress();
        QCoreApplication::processEvents();
        if (onYield) onYield();
    };
    Form_Load();
}

void frmComputationsProgress::Form_Load() {
    GuardedEvent("Form_Load", [&] {
        if (over_) Qivutils::CentreForm(*this, *over_);
    });
}

void frmComputationsProgress::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    // The search runs once the window is on the screen.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmComputationsProgress::Form_Activate() {
    bool searched = GuardedEvent("Form_Activate", [&] {
        BusyPointer busy;
        modVarnelComps::TravAnalysis(c_, progress_);
    });
    // A failed search leaves the window open, so Stop must be disabled here whatever state the
    // search left behind.
    progress_.stopEnabled = false;
    ShowProgress();
    if (searched) accept();
}

void frmComputationsProgress::btnStop_Click() {
    GuardedEvent("btnStop_Click", [&] { progress_.StopClicked(c_.tables.VSTrav.Rows() - 1); });
}

void frmComputationsProgress::ShowProgress() {
    QString status = QString::fromStdString(progress_.status);
    status.replace("\r\n", "\n");
    // The text box returns plain "\n" line ends, hence the conversion above; with "\r\n" the texts
    // would never match and each yield would rewrite the box and its scroll position.
    if (txtStatus->toPlainText() != status) {
        txtStatus->setPlainText(status);
        txtStatus->moveCursor(QTextCursor::End);
        txtStatus->verticalScrollBar()->setValue(txtStatus->verticalScrollBar()->maximum());
    }
    // A maximum of 0 becomes 1, because a range of 0 to 0 makes Qt show an endless busy bar. The
    // range comes first, as setValue ignores values outside it.
    ProgressBar1->setRange(0, std::max(progress_.progressMax, 1));
    ProgressBar1->setValue(progress_.progressValue);
    btnStop->setEnabled(progress_.stopEnabled);
}

void frmComputationsProgress::Run(Computation& c, QWidget* computationsWindow) {
    if (vn::ui::IsHeadless()) {
        TraverseProgress progress;
        modVarnelComps::TravAnalysis(c, progress);
        return;
    }
    frmComputationsProgress window(c, computationsWindow);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
}

void InstallTraverseAnalysisWindow(Computation& c, QWidget* computationsWindow) {
    c.traverseAnalysis = [computationsWindow](Computation& run) {
        frmComputationsProgress::Run(run, computationsWindow);
    };
}

} // namespace vn::compute
