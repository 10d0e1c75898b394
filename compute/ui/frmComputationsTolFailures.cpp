/*
 * Asks the user whether a tolerance failure is accepted and leaves the answer in the run's flags,
 * not in a return value. Ask builds the box on the stack and blocks in exec until one of the two
 * button handlers has written the flags and ended the dialog. Escape and the close box are both
 * refused, so the caller does not resume without an answer from a button. There is no Qt layout:
 * each resize measures the parts, has LayOutTolFailures compute their places in twips and moves
 * them there.
 */
#include "frmComputationsTolFailures.h"

#include "compute/Accept.h"
#include "compute/ComputationsLayout.h"
#include "compute/ComputationsRun.h"
#include "core/Messages.h"
#include "core/VnError.h"
#include "core/ui/TwipPlacement.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/FormSettings.h"
#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QTextEdit>

namespace vn::compute {

using vn::ui::PlaceInTwips;

namespace {

constexpr int kDesignWidth = 6795, kDesignHeight = 3975; // twips

int Twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace

frmComputationsTolFailures::frmComputationsTolFailures(CompRunState& run, const std::string& text,
                                                       bool resetVisible, bool resetEnabled, QWidget* owner)
    : QDialog(owner), txtMessage(new QTextEdit(this)), OKButton(new QPushButton("Accept", this)),
      CancelButton(new QPushButton("Return to &Computations", this)),
      chkAcceptAll(new QCheckBox("&Accept All", this)), chkResetCircle(new QCheckBox("&Reset Circle", this)),
      run_(run) {
    setObjectName("frmComputationsTolFailures");
    setWindowTitle("Computations Warning");
    txtMessage->setObjectName("txtMessage");
    txtMessage->setReadOnly(true);
    // A failure list is one long run of numbers and commas: it wraps after a
    // comma (never inside a number) and scrolls, so the box keeps its size
    // however long the list.
    txtMessage->setLineWrapMode(QTextEdit::WidgetWidth);
    // Breaks at word boundaries where it can, and inside a word only when a single piece is wider
    // than the box.
    txtMessage->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString message = QString::fromStdString(text);
    message.replace("\r\n", "\n");
    // The zero-width space takes no room but permits a line break: "101,102" may wrap before 102
    // and otherwise looks unchanged.
    message.replace(",", QStringLiteral(",\u200B")); // a break allowed after each comma
    txtMessage->setPlainText(message);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton->setAutoDefault(false);
    // A hidden box can't be ticked and starts unticked, so Accept then stores bResetCircle as
    // false.
    chkResetCircle->setVisible(resetVisible);
    chkResetCircle->setEnabled(resetEnabled);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    for (QCheckBox* box : {chkAcceptAll, chkResetCircle})
        connect(box, &QCheckBox::toggled, this, [this](bool ticked) {
            // Ticking moves the focus to Accept so that Enter confirms at once; unticking leaves
            // the focus where it is.
            if (ticked) OKButton->setFocus();
        });
    // Never so small that a button or box leaves the window.
    setMinimumSize(CancelButton->sizeHint().width() + OKButton->sizeHint().width() +
                       chkAcceptAll->sizeHint().width() + chkResetCircle->sizeHint().width() + 40,
                   OKButton->sizeHint().height() * 4);
    // The design width gives way to the minimum when fonts make the parts wider. At 15 twips per
    // pixel the design size would be 453 by 265 pixels.
    resize(std::max(TwipsToPixels(kDesignWidth), minimumWidth()), TwipsToPixels(kDesignHeight));
    // Centring comes first, so that a stored position loaded next has the last word.
    Qivutils::CentreOnScreen(*this);
    GuardedEvent("Form_Load", [&] { INIutils::LoadFormPosition(*this, ""); });
    OKButton->setFocus();
}

frmComputationsTolFailures::~frmComputationsTolFailures() {
    // Saved in the destructor, so either answer keeps the position. The guard also stops a failed
    // write from throwing out of a destructor.
    GuardedEvent("Form_Unload", [&] { INIutils::SaveFormPosition(*this, "frmComputationsTolFailures", ""); });
}

void frmComputationsTolFailures::OKButton_Click() {
    run_.bAccepted = true;
    // Both ticks are stored even when clear, which overwrites the answers of an earlier box in the
    // same run.
    run_.bAcceptAll = chkAcceptAll->isChecked();
    run_.bResetCircle = chkResetCircle->isChecked();
    accept();
}

void frmComputationsTolFailures::CancelButton_Click() {
    // Sends the run back to its interactive pass. The two tick flags are left as they were, since
    // ticks count only with Accept.
    run_.bAccepted = false;
    run_.bInteract = true;
    run_.bDone = false;
    // Calls done() directly because reject() is overridden to do nothing and would leave the box
    // open.
    done(QDialog::Rejected);
}

// The warning is answered through its buttons only, and the close box says so.
void frmComputationsTolFailures::closeEvent(QCloseEvent* event) {
    // Only the close box arrives here: accept() and done() hide the dialog without sending a close
    // event.
    event->ignore();
    VN5::ShowMessage("The warning closes through Accept (the failure is accepted) or Return to Computations",
                     vb::OKOnly + vb::Information, "Varnel Computations");
}

// Qt turns Escape into reject(), whose base version would end exec with no flags written.
void frmComputationsTolFailures::reject() {}

void frmComputationsTolFailures::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!isMinimized()) PlaceParts();
}

// The parts where LayOutTolFailures puts them; the window's height counts its
// title bar and borders, as the layout expects.
void frmComputationsTolFailures::PlaceParts() {
    // Client height 265 in a frame of 295 gives 30 pixels of title bar and borders, which are
    // added back for the layout below.
    const int decoration = frameGeometry().height() - height();
    TolFailuresParts parts;
    parts.buttonHeight = Twips(OKButton->sizeHint().height());
    // Accept is never narrower than 73 pixels: a size hint of 60 is raised to 73, a hint of 90
    // stays.
    parts.acceptWidth = Twips(std::max(OKButton->sizeHint().width(), 73));
    parts.cancelWidth = Twips(CancelButton->sizeHint().width());
    parts.acceptAllWidth = Twips(chkAcceptAll->sizeHint().width());
    parts.resetCircleWidth = Twips(chkResetCircle->sizeHint().width());
    const TolFailuresLayout l = LayOutTolFailures(Twips(width()), Twips(height() + decoration), parts);
    PlaceInTwips(txtMessage, l.message);
    PlaceInTwips(OKButton, l.accept);
    PlaceInTwips(CancelButton, l.cancel);
    PlaceInTwips(chkAcceptAll, l.acceptAll);
    PlaceInTwips(chkResetCircle, l.resetCircle);
}

void frmComputationsTolFailures::Ask(Computation& c, const std::string& text, bool resetVisible,
                                     bool resetEnabled, QWidget* owner) {
    if (vn::ui::IsHeadless()) {
        modVarnelComps::AskTolFailuresHeadless(c, text, resetVisible, resetEnabled);
        return;
    }
    // A modal window already in front becomes the parent, so the warning opens above it and not
    // behind; owner serves when there is none.
    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner;
    frmComputationsTolFailures box(c.run, text, resetVisible, resetEnabled, over);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void InstallTolFailuresDialog(ComputationsRun& run, QWidget* owner) {
    // The hook keeps the bare owner pointer, so owner must outlive the hook's use.
    run.tolFailuresDialog = [owner](Computation& c, const std::string& text, bool resetVisible,
                                    bool resetEnabled) {
        frmComputationsTolFailures::Ask(c, text, resetVisible, resetEnabled, owner);
    };
}

} // namespace vn::compute
