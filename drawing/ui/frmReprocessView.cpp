/*
 * Walks the user through three questions and hands the resulting command line to a callback. The
 * form holds the answers and the current question; the window shows one frame at a time and stores
 * the answers before each step. The last Next closes the window and then runs the command, while
 * any other way of closing goes through reject and may show a notice.
 */
#include "frmReprocessView.h"

#include "core/Messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace drawing {

namespace {

// A question frame holding its two choices (and what else it is given).
QGroupBox* Question(const char* caption, std::initializer_list<QWidget*> controls) {
    // Radio buttons exclude each other among siblings, so each pair needs a frame of its own. The
    // layout makes the frame the parent of its controls, and the dialog's layout later adopts the
    // frame.
    auto* frame = new QGroupBox(caption);
    auto* layout = new QVBoxLayout(frame);
    for (QWidget* control : controls) layout->addWidget(control);
    return frame;
}

} // namespace

frmReprocessView::frmReprocessView(std::shared_ptr<frmReprocess> form, RunCommand run, QWidget* parent)
    : QDialog(parent), form_(std::move(form)), run_(std::move(run)) {
    setObjectName("frmReprocess");
    setWindowTitle("Reprocess Wizard");
    option1_ = new QRadioButton("Completely remove ALL CAD, and rebuild the drawing from scratch");
    option2_ = new QRadioButton(
        "Remove only the CAD entities created by survey features - leaving any pure CAD additions untouched");
    chkSelected_ = new QCheckBox("Reprocess Selected Data Only");
    option4_ = new QRadioButton("Reprocess all Coordinates in order to reflect any Control changes.");
    option3_ = new QRadioButton("Assume coordinates have remained unchanged since the last process");
    option5_ =
        new QRadioButton("Rebuild the Feature Grid from raw data to reflect any raw field coding changes");
    option6_ = new QRadioButton("Rebuild the Drawing directly from the features grid assuming no changes to "
                                "the Feature Tree have been made");
    frame1_ = Question("Question 1 of 3 - Starting Position", {option1_, option2_, chkSelected_});
    frame2_ = Question("Question 2 of 3 - Coordinates", {option4_, option3_});
    frame3_ = Question("Question 3 of 3 - Rebuild", {option5_, option6_});
    btnBack_ = new QPushButton("Back");
    btnNext_ = new QPushButton("Next");
    btnNext_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack_);
    buttons->addWidget(btnNext_);
    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* frame : {frame1_, frame2_, frame3_}) layout->addWidget(frame);
    layout->addLayout(buttons);

    // clicked is used because it does not fire on setChecked; with toggled, the Refresh here could
    // call ChooseNewDrawing again.
    connect(option1_, &QRadioButton::clicked, this, [this] {
        form_->ChooseNewDrawing();
        Refresh();
    });
    connect(btnNext_, &QPushButton::clicked, this, [this] { Next(); });
    connect(btnBack_, &QPushButton::clicked, this, [this] { Back(); });
    Refresh();
}

void frmReprocessView::Refresh() {
    const frmReprocess& f = *form_;
    option1_->setChecked(f.option1);
    // The form stores one flag per pair and the partner is its opposite: option4 false checks
    // option3.
    option2_->setChecked(!f.option1);
    chkSelected_->setChecked(f.chkSelected);
    option4_->setChecked(f.option4);
    option3_->setChecked(!f.option4);
    option5_->setChecked(f.option5);
    option6_->setChecked(!f.option5);
    frame1_->setVisible(f.question == 1);
    frame2_->setVisible(f.question == 2);
    frame3_->setVisible(f.question == 3);
    btnBack_->setEnabled(f.question > 1);
    btnNext_->setText(f.NextCaption());
}

// Hidden questions are read too, which changes nothing because their buttons still hold what
// Refresh set from the form.
void frmReprocessView::takeAnswers() {
    frmReprocess& f = *form_;
    f.option1 = option1_->isChecked();
    f.chkSelected = chkSelected_->isChecked();
    f.option4 = option4_->isChecked();
    f.option5 = option5_->isChecked();
}

// The third Next is Go: the window closes before the run, which may take long.
void frmReprocessView::Next() {
    takeAnswers();
    // False means that there are more questions, so the window just shows the next one.
    if (!form_->Next()) return Refresh();
    const std::string line = form_->CommandLine();
    // Must be set before close, which reaches reject in a visible dialog; otherwise the notice for
    // leaving without Go would appear.
    went_ = true;
    close();
    if (run_) run_(line);
}

void frmReprocessView::reject() {
    // The notice is taken before the dialog ends and shown afterwards, so the message does not
    // appear over an open wizard.
    const std::string notice = went_ ? std::string() : form_->closedWithoutGo;
    QDialog::reject();
    if (!notice.empty()) VN5::ShowMessage(notice, vb::OKOnly + vb::Exclamation, "Reprocess Wizard");
}

void frmReprocessView::Back() {
    // Without this, Refresh would replace the choices just made with the form's older ones.
    takeAnswers();
    form_->Back();
    Refresh();
}

} // namespace drawing
