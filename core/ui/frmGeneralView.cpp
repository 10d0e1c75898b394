/*
 * Shows a frmGeneral in Qt widgets while the logic object keeps the state and the rules. A user
 * action copies the widgets into the logic, runs the matching handler there, and then either
 * closes the dialog or copies the state back. The caller must load and configure the logic first,
 * because the constructor already reads its layout. When headless or without an application, no
 * widget is created and a queue supplies the answer.
 */
#include "frmGeneralView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "platform/headless/AnswerQueue.h"
#include "platform/ui/Cp1252.h"

namespace {

// There are 1440 twips to the inch, so 15 make one pixel at 96 pixels to the inch.
constexpr int kTwips = 15;
// Integer division drops the remainder: 3375 gives 225, and 100 gives 6.
int Px(int twips) {
    return twips / kTwips;
}

QString Q(const std::string& text) {
    return vn::ui::ToQString(text);
}
std::string S(const QString& text) {
    return vn::ui::FromQString(text);
}

// The parent owns the new widget and deletes it. The setText branch is compiled only for types
// that have that method, which lets combo boxes and scroll bars go through the same template.
template <class W> W* Make(QWidget* parent, const char* name, QRect place, const QString& text = {}) {
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(place);
    if constexpr (requires { w->setText(text); })
        if (!text.isEmpty()) w->setText(text);
    return w;
}

// The edit text has to be set last, since refilling the list changes it, and it may hold something
// that is not in the list. setEditText works only on an editable combo box, so both boxes are made
// editable.
void SetCombo(QComboBox* combo, const gen::ComboBox& state) {
    QStringList items;
    for (const std::string& item : state.List) items << Q(item);
    combo->clear();
    combo->addItems(items);
    combo->setEditText(Q(state.Text));
}

} // namespace

// The order matters: Connect and Refresh use the widget pointers, so all widgets must exist by
// then. The two buttons are made with an empty rectangle and get their place in Refresh.
frmGeneralView::frmGeneralView(frmGeneral& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName("frmGeneral");
    setWindowTitle(frmGeneral::kCaption);
    BuildFrames();
    btnGo_ = Make<QPushButton>(this, "btnGo", {}, "&Accept");
    btnGo_->setDefault(true);
    btnCancel_ = Make<QPushButton>(this, "btnCancel", {}, "Cancel");
    Connect();
    Refresh();
}

// Every frame number gets a group box, even those left without controls, so that the index matches
// the logic's fraQuestion. Positions are pixels inside the box: in a frame of 3375 twips, or 225
// pixels, a control 209 wide leaves 8 on each side.
void frmGeneralView::BuildFrames() {
    for (int i = 0; i < frmGeneral::kFrames; ++i) {
        frames_[i] = new QGroupBox(this);
        frames_[i]->setObjectName(QString("fraQuestion%1").arg(i));
    }
    QGroupBox* f = frames_[0];
    lblPrompt_ = Make<QLabel>(f, "lblPrompt", {8, 14, 209, 20});
    txtReply_ = Make<QLineEdit>(f, "txtReply", {8, 40, 160, 24});
    btnMyRuler_ = Make<QPushButton>(f, "btnMyRuler", {172, 40, 45, 24}, "Ruler");

    f = frames_[4];
    auto* alignLabel = Make<QLabel>(f, "lblFeature", {8, 6, 209, 44},
                                    "Select Feature (or Feature Type) to align selected points to.");
    alignLabel->setWordWrap(true);
    txtFeature_ = Make<QLineEdit>(f, "txtFeature", {8, 56, 209, 24});

    f = frames_[8];
    lblPrompt2_ = Make<QLabel>(f, "lblPrompt2", {8, 10, 209, 20});
    txtReply2_ = Make<QLineEdit>(f, "txtReply2", {8, 36, 209, 24});
    chkFollowThrough_ =
        Make<QCheckBox>(f, "chkFollowThrough", {8, 68, 209, 22}, "Change all subsequent records");

    f = frames_[9];
    Make<QLabel>(f, "lblFeats", {8, 12, 60, 20}, "Feature");
    cboFeats_ = Make<QComboBox>(f, "cboFeats", {72, 8, 145, 24});
    cboFeats_->setEditable(true);
    Make<QLabel>(f, "lblH", {8, 46, 60, 20}, "Hor. Offset");
    txtH_ = Make<QLineEdit>(f, "txtH", {72, 42, 80, 24});
    Make<QLabel>(f, "lblV", {8, 80, 60, 20}, "Ver. Offset");
    txtV_ = Make<QLineEdit>(f, "txtV", {72, 76, 80, 24});

    f = frames_[10];
    Label27_ = Make<QLabel>(f, "Label27", {8, 12, 209, 20});
    cboFeats2_ = Make<QComboBox>(f, "cboFeats2", {8, 40, 209, 24});
    cboFeats2_->setEditable(true);

    f = frames_[12];
    Make<QLabel>(f, "lblStraighten", {8, 8, 209, 20}, "Straighten Factor");
    HScrollStraigten_ = Make<QScrollBar>(f, "HScrollStraigten", {8, 34, 209, 18});
    HScrollStraigten_->setOrientation(Qt::Horizontal);

    f = frames_[13];
    optFix_ = Make<QRadioButton>(f, "optFix", {8, 8, 90, 22}, "Fixed");
    optDTM_ = Make<QRadioButton>(f, "optDTM", {110, 8, 90, 22}, "DTM");
    chkPrompt_ = Make<QCheckBox>(f, "chkPrompt", {8, 40, 120, 22}, "Prompt");
    lblLevel_ = Make<QLabel>(f, "lblLevel", {8, 76, 48, 20}, "Level");
    txtLevel_ = Make<QLineEdit>(f, "txtLevel", {60, 72, 100, 24});
}

// The buttons use clicked, which Qt does not emit for setChecked, so Refresh can set them without
// running a handler. The scroll bar's valueChanged does fire on changes made by code and needs the
// guard.
void frmGeneralView::Connect() {
    connect(btnGo_, &QPushButton::clicked, this, [this] { Run(&frmGeneral::btnGo_Click); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { Run(&frmGeneral::btnCancel_Click); });
    connect(btnMyRuler_, &QPushButton::clicked, this, [this] { Run(&frmGeneral::btnMyRuler_Click); });
    connect(chkPrompt_, &QCheckBox::clicked, this, [this] { Run(&frmGeneral::chkPrompt_Click); });
    connect(optDTM_, &QRadioButton::clicked, this, [this] { Run(&frmGeneral::optDTM_Click); });
    connect(optFix_, &QRadioButton::clicked, this, [this] { Run(&frmGeneral::optFix_Click); });
    connect(HScrollStraigten_, &QScrollBar::valueChanged, this, [this] {
        // Without this test, loading the start value would count as the user's move, and that
        // handler answers and closes the dialog.
        if (!refreshing_) Run(&frmGeneral::HScrollStraigten_Change);
    });
}

// Reads the controls of hidden frames as well. That is harmless only because Refresh has filled
// them from the logic before; a control missing there would overwrite the logic's value with the
// widget's own default.
void frmGeneralView::Pull() {
    logic_.txtReply.Text = S(txtReply_->text());
    logic_.txtFeature.Text = S(txtFeature_->text());
    logic_.txtReply2.Text = S(txtReply2_->text());
    logic_.chkFollowThrough.Value = chkFollowThrough_->isChecked() ? 1 : 0;
    logic_.cboFeats.Text = S(cboFeats_->currentText());
    logic_.txtH.Text = S(txtH_->text());
    logic_.txtV.Text = S(txtV_->text());
    logic_.cboFeats2.Text = S(cboFeats2_->currentText());
    logic_.HScrollStraigten.Value = HScrollStraigten_->value();
    logic_.optFix.Value = optFix_->isChecked();
    logic_.optDTM.Value = optDTM_->isChecked();
    logic_.chkPrompt.Value = chkPrompt_->isChecked() ? 1 : 0;
    logic_.txtLevel.Text = S(txtLevel_->text());
}

// Pull comes first so that the handler sees what the user has just typed. The handler's address
// also tells Cancel from the others when the dialog closes. The answer itself travels through the
// reply string, as ShowModal ignores the dialog's result code.
void frmGeneralView::Run(void (frmGeneral::*handler)()) {
    Pull();
    (logic_.*handler)();
    if (logic_.Unloaded)
        done(handler == &frmGeneral::btnCancel_Click ? QDialog::Rejected : QDialog::Accepted);
    else
        Refresh();
}

void frmGeneralView::PlaceFrame(int index, QGroupBox* frame) {
    const gen::Frame& f = logic_.fraQuestion[index];
    frame->setGeometry(Px(f.Left), Px(f.Top), Px(f.Width), Px(f.Height));
    frame->setVisible(f.Visible);
}

// Pushes the whole state into the widgets. The flag stays up throughout because setting the scroll
// bar's range or value can emit valueChanged.
void frmGeneralView::Refresh() {
    refreshing_ = true;
    for (int i = 0; i < frmGeneral::kFrames; ++i) PlaceFrame(i, frames_[i]);
    // A negative VisibleFrame falls back to frame 0, which keeps the index valid.
    const gen::Frame& shown = logic_.fraQuestion[std::max(0, logic_.VisibleFrame())];

    lblPrompt_->setText(Q(logic_.lblPrompt.Caption));
    // The label gets the frame's width less 180 twips, but at least 3195: a frame of 6480 gives
    // 6300 twips, or 420 pixels, and the minimum is 213.
    lblPrompt_->resize(Px(std::max(shown.Width - 180, 3195)), lblPrompt_->height());
    txtReply_->setText(Q(logic_.txtReply.Text));
    btnMyRuler_->setVisible(logic_.btnMyRuler.Visible);
    txtFeature_->setText(Q(logic_.txtFeature.Text));
    lblPrompt2_->setText(Q(logic_.lblPrompt2.Caption));
    // Reuses the width just given to lblPrompt_, so it must follow that resize.
    lblPrompt2_->resize(lblPrompt_->width(), lblPrompt2_->height());
    txtReply2_->setText(Q(logic_.txtReply2.Text));
    chkFollowThrough_->setChecked(logic_.chkFollowThrough.Value == 1);
    SetCombo(cboFeats_, logic_.cboFeats);
    txtH_->setText(Q(logic_.txtH.Text));
    txtV_->setText(Q(logic_.txtV.Text));
    SetCombo(cboFeats2_, logic_.cboFeats2);
    Label27_->setText(Q(logic_.Label27.Caption));
    // The range goes first because Qt clips a value to the range in force; under the default 0 to
    // 99, a value of 150 would end up as 99.
    HScrollStraigten_->setRange(logic_.HScrollStraigten.Min, logic_.HScrollStraigten.Max);
    HScrollStraigten_->setValue(logic_.HScrollStraigten.Value);
    HScrollStraigten_->setEnabled(logic_.HScrollStraigten.Enabled);
    // The two radio buttons share a parent, so Qt keeps them exclusive and ignores unchecking the
    // one that is on. Checking the other one switches it off, so the pair ends up right whichever
    // is set first.
    optFix_->setChecked(logic_.optFix.Value);
    optDTM_->setChecked(logic_.optDTM.Value);
    chkPrompt_->setChecked(logic_.chkPrompt.Value == 1);
    chkPrompt_->setEnabled(logic_.chkPrompt.Enabled);
    txtLevel_->setText(Q(logic_.txtLevel.Text));
    txtLevel_->setEnabled(logic_.txtLevel.Enabled);
    lblLevel_->setEnabled(logic_.lblLevel.Enabled);

    // Accept lines up with the top of the shown frame. Cancel sits 32 pixels lower, which leaves a
    // gap of 6 below a button 26 high.
    const int top = Px(shown.Top);
    btnGo_->setGeometry(Px(logic_.btnGo.Left), top, Px(logic_.btnGo.Width), 26);
    btnCancel_->setGeometry(Px(logic_.btnCancel.Left), top + 32, Px(logic_.btnCancel.Width), 26);
    setFixedSize(Px(logic_.Width), Px(logic_.Height));
    refreshing_ = false;
}

// Form_Activate must run before the focus is decided, since it is what sets ReplyTakesFocus. The
// isVisibleTo test keeps the focus off txtReply_ when its frame is hidden, even if its text is
// marked as selected.
void frmGeneralView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    logic_.Form_Activate();
    if (logic_.ReplyTakesFocus) txtReply2_->setFocus();
    if (logic_.txtReply.AllSelected && txtReply_->isVisibleTo(this)) {
        txtReply_->setFocus();
        txtReply_->selectAll();
    }
}

// Blocks until the dialog is closed; the answer is then in the logic object's reply. The early
// branch is needed because Qt cannot create a widget without a QApplication. The view lives on the
// stack, so its widgets are gone on return while the logic remains.
void frmGeneralView::ShowModal(frmGeneral& logic, QWidget* parent) {
    if (vn::ui::IsHeadless() || !QApplication::instance()) {
        logic.AnswerWith(vn::ui::AnswerQueue::Instance().Take(frmGeneral::kCaption, logic.Question(),
                                                              logic.AcceptedReply()));
        return;
    }
    frmGeneralView view(logic, parent);
    view.exec();
}

// Gives an empty function when there is no widget application, as font metrics need one. Otherwise
// the result is in twips, so a caption 100 pixels wide measures 1500. The lambda captures nothing
// and reads the font at each call, so it may be kept after this returns.
std::function<int(const std::string&)> frmGeneralView::LabelMeasure() {
    if (!qobject_cast<QApplication*>(QApplication::instance())) return {};
    return [](const std::string& caption) {
        return QFontMetrics(QApplication::font()).horizontalAdvance(Q(caption)) * kTwips;
    };
}
