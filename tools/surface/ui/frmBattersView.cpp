/*
 * Puts the batter tool on screen: the constructor builds and connects the widgets, and the
 * handlers pass the choices to batters_, which does the previewing and accepting. ReadChoices
 * carries ticks and list rows, while the two ratios go through LeaveRatio, where the logic can
 * refuse them. Preview, Quick Vol and Accept start with RatiosTakenFor, so a refused ratio stops
 * them even when the refusal came earlier, as the focus moved. Closing the window unloads the
 * logic.
 */
#include "frmBattersView.h"

#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "tools/surface/DisplayCommands.h"
#include "tools/surface/SurfaceModelTools.h"
#include "tools/surface/frmBatters.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vn::surface {

namespace {

template <class W> W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// Highest position of the ratio bars. A position stands for the ratio (kRatioMax - position) / 2,
// so 18 gives 1, 17 gives 1.5 and 0 gives 10.
constexpr int kRatioMax = 20;

} // namespace

frmBattersView::frmBattersView(std::shared_ptr<frmBatters> batters, SurfaceModelTools& tools, QWidget* owner)
    : QDialog(owner,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      batters_(std::move(batters)), tools_(tools) {
    setWindowTitle("Batter Intercepts");
    setAttribute(Qt::WA_DeleteOnClose);
    cboRefModel = Named(new QComboBox, "cboRefModel");
    for (const std::string& model : batters_->referenceModels)
        cboRefModel->addItem(QString::fromStdString(model));
    cboRefModel->setCurrentIndex(batters_->cboRefModel);
    txtStr = Named(new QLineEdit, "txtStr");
    txtStr->setReadOnly(true);
    txtStr->setPlaceholderText("double click to pick");
    btnAdjustZ = Named(new QPushButton("Adjust Level"), "btnAdjustZ");
    VScrollLevel = Named(new QScrollBar(Qt::Vertical), "VScrollLevel");
    VScrollLevel->setRange(0, 32000);
    VScrollLevel->setValue(frmBatters::kLevelMiddle);
    VScrollLevel->setMinimumHeight(60);
    lblAdjusted = Named(new QLabel(QString::fromStdString(batters_->lblAdjusted)), "lblAdjusted");
    chkLeft = Named(new QCheckBox("batters to left"), "chkLeft");
    chkLeft->setChecked(batters_->chkLeft);
    chkRight = Named(new QCheckBox("batters to right"), "chkRight");
    optIntercept = Named(new QRadioButton("Batter Gradient Intercept"), "optIntercept");
    optIntercept->setChecked(true);
    txtCut = Named(new QLineEdit(QString::fromStdString(batters_->txtCut)), "txtCut");
    txtFill = Named(new QLineEdit(QString::fromStdString(batters_->txtFill)), "txtFill");
    VScrollCut = Named(new QScrollBar(Qt::Vertical), "VScrollCut");
    VScrollFill = Named(new QScrollBar(Qt::Vertical), "VScrollFill");
    for (QScrollBar* bar : {VScrollCut, VScrollFill}) {
        bar->setRange(0, kRatioMax);
        // Set before the signals are connected, so the start at position 18, ratio 1, does not
        // overwrite the texts taken from batters_.
        bar->setValue(kRatioMax - 2);
    }
    cboMethod = Named(new QComboBox, "cboMethod");
    cboMethod->addItems({"Standard Corners", "Filleted Corners", "Rounded Corners"});
    optFixed = Named(new QRadioButton("Fixed Offset Batter"), "optFixed");
    txtOff = Named(new QLineEdit("5"), "txtOff");
    optRoad = Named(new QRadioButton("Batter To Road"), "optRoad");
    cboBatterFeats = Named(new QComboBox, "cboBatterFeats");
    for (const std::string& feature : batters_->batterFeatures)
        cboBatterFeats->addItem(QString::fromStdString(feature));
    chkAutoPreview = Named(new QCheckBox("Auto- Preview"), "chkAutoPreview");
    btnShow = Named(new QPushButton("&Preview"), "btnShow");
    btnQuickVol = Named(new QPushButton("Quick Vol"), "btnQuickVol");
    btnAccept = Named(new QPushButton("&Accept"), "btnAccept");
    lblRefused = Named(new QLabel, "lblRefused");
    lblRefused->setStyleSheet("color: #a00000");
    lblRefused->setWordWrap(true);

    auto* top = new QFormLayout;
    top->addRow("Reference Model", cboRefModel);
    top->addRow("Source String", txtStr);
    auto* level = new QHBoxLayout;
    level->addWidget(btnAdjustZ);
    level->addWidget(VScrollLevel);
    level->addWidget(lblAdjusted);
    level->addWidget(chkLeft);
    level->addWidget(chkRight);
    auto* creation = new QGroupBox("Creation Method");
    auto* grid = new QGridLayout(creation);
    grid->addWidget(optIntercept, 0, 0, 1, 3);
    grid->addWidget(new QLabel("Cut Gradient    1:"), 1, 0);
    grid->addWidget(txtCut, 1, 1);
    grid->addWidget(VScrollCut, 1, 2);
    grid->addWidget(new QLabel("Fill Gradient      1:"), 2, 0);
    grid->addWidget(txtFill, 2, 1);
    grid->addWidget(VScrollFill, 2, 2);
    grid->addWidget(cboMethod, 3, 0, 1, 3);
    grid->addWidget(optFixed, 4, 0);
    grid->addWidget(new QLabel("Offset"), 4, 1);
    grid->addWidget(txtOff, 4, 2);
    grid->addWidget(optRoad, 5, 0);
    auto* features = new QGroupBox("Batter Creation");
    auto* featureLayout = new QFormLayout(features);
    featureLayout->addRow("Create Batter Strings as ", cboBatterFeats);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkAutoPreview);
    buttons->addWidget(btnShow);
    buttons->addWidget(btnQuickVol);
    buttons->addWidget(btnAccept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(level);
    layout->addWidget(creation);
    layout->addWidget(features);
    layout->addWidget(lblRefused);
    layout->addLayout(buttons);

    txtStr->installEventFilter(this);
    for (QLineEdit* box : {txtCut, txtFill}) {
        box->installEventFilter(this);
        // textEdited comes from the user's editing, not from setText, so a text put in by the code
        // leaves no mark of its own.
        connect(box, &QLineEdit::textEdited, this, [box] { box->setProperty("edited", QString("*")); });
    }
    // Redraws only with auto-preview ticked and a source string already held; the choices are read
    // first so the test sees the present tick.
    const auto autoPreview = [this] {
        ReadChoices();
        if (batters_->chkAutoPreview && !batters_->txtStr.empty())
            batters_->PreviewBatterString(batters_->txtStr);
    };
    connect(cboMethod, &QComboBox::activated, this, autoPreview);
    connect(chkLeft, &QCheckBox::clicked, this, autoPreview);
    connect(chkRight, &QCheckBox::clicked, this, autoPreview);
    for (auto [bar, box] : {std::pair{VScrollCut, txtCut}, std::pair{VScrollFill, txtFill}})
        connect(bar, &QScrollBar::valueChanged, this, [this, box = box](int position) {
            // The last position would mean a ratio of 0; it is passed over and the box keeps its
            // text.
            if (position >= kRatioMax) return;
            box->setText(QString::fromStdString(vb::NumberText((kRatioMax - position) / 2.0)));
            box->setProperty("edited", QString("*"));
            // The mark set above is what makes LeaveRatio hand the text to the logic; without it
            // the call would return at once.
            LeaveRatio(box);
        });
    connect(VScrollLevel, &QScrollBar::valueChanged, this, [this](int position) {
        ReadChoices();
        batters_->VScrollLevel(position);
        lblAdjusted->setText(QString::fromStdString(batters_->lblAdjusted));
    });
    connect(btnAdjustZ, &QPushButton::clicked, this, [this] {
        std::string text;
        const std::string reply = tools_.Ask("Increase Design String Level by", text, true);
        if (reply.empty()) return;
        // A reply that is not wholly a number is refused with a message, never half-read.
        vn::GuardedEvent("btnAdjustZ_Click", [&] {
            const double by = vn::TypedNumber("Increase Design String Level by", reply);
            // Raising means a lower bar position, one step for each 0.1: a reply of 0.3 takes 3
            // off the value, -0.3 adds 3. The level itself changes in the bar's valueChanged
            // handler, so a reply that rounds to no step, such as 0.04, does nothing.
            if (by != 0)
                VScrollLevel->setValue(VScrollLevel->value() - static_cast<int>(vb::RoundHalfEven(by * 10)));
        });
    });
    connect(btnShow, &QPushButton::clicked, this, [this] {
        if (!RatiosTakenFor(btnShow)) return;
        ReadChoices();
        batters_->PreviewBatterString(batters_->txtStr);
    });
    connect(btnQuickVol, &QPushButton::clicked, this, [this] {
        if (!RatiosTakenFor(btnQuickVol)) return;
        double v = 0;
        batters_->QuickVolume(v);
    });
    connect(btnAccept, &QPushButton::clicked, this, [this] {
        if (!RatiosTakenFor(btnAccept)) return;
        ReadChoices();
        if (batters_->previewLeft.empty() && batters_->previewRight.empty())
            batters_->PreviewBatterString(batters_->txtStr);
        const int answer = VN5::ShowMessage(batters_->AcceptQuestion(), vb::YesNoCancel);
        bool accepted = false;
        // Captures locals by reference, and accepted is read right after the call, so projectEdit
        // has to run the edit before it returns.
        const auto accept = [&] {
            accepted = batters_->Accept(answer);
            return true;
        };
        // Only Yes changes the project (the strings added, the levels adjusted).
        if (answer == vb::Yes && projectEdit)
            projectEdit("Accept Batters", accept);
        else
            accept();
        // close goes through closeEvent, which unloads the logic, and the window is then deleted;
        // when Accept answers false it stays open.
        if (accepted) close();
    });
}

// Brings the logic up to date with the ticks and list rows, so it must run before a call that
// relies on them. The ratio texts are left out, as they can be refused.
void frmBattersView::ReadChoices() {
    batters_->chkLeft = chkLeft->isChecked();
    batters_->chkRight = chkRight->isChecked();
    batters_->chkAutoPreview = chkAutoPreview->isChecked();
    batters_->cboMethod = cboMethod->currentIndex();
    batters_->cboRefModel = cboRefModel->currentIndex();
    // An empty list (a library without string features) has no current row:
    // the strings are then made without a feature, never from a row before the first.
    batters_->cboBatterFeats = std::max(0, cboBatterFeats->currentIndex());
}

void frmBattersView::NewClick(const std::string& handle) {
    ReadChoices();
    txtStr->setText(QString::fromStdString(handle));
    showNormal();
    batters_->NewClick(handle);
}

// Hands an edited ratio to the logic and clears the mark, so each edit is judged once; an unmarked
// box counts as taken. An accepted text stays and empties the message, a refused one is replaced
// by the value in batters_. A second call after a refusal therefore answers true, which is why
// refusedOnTheWayTo_ is needed.
bool frmBattersView::LeaveRatio(QLineEdit* box) {
    if (box->property("edited").toString() != "*") return true;
    ReadChoices();
    const auto which = box == txtCut ? frmBatters::Ratio::Cut : frmBatters::Ratio::Fill;
    const std::string refused = batters_->SetRatio(which, box->text().toStdString());
    lblRefused->setText(QString::fromStdString(refused));
    if (!refused.empty())
        box->setText(
            QString::fromStdString(which == frmBatters::Ratio::Cut ? batters_->txtCut : batters_->txtFill));
    box->setProperty("edited", QString());
    return refused.empty();
}

// A button pressed with the mouse takes the focus first: the box it left
// refused its ratio then. A shortcut or Enter leaves the focus in the box:
// its ratio is read here.
bool frmBattersView::RatiosTakenFor(QPushButton* button) {
    // exchange forgets the button as it reads it, so one refusal blocks one press; a refusal on
    // the way to another button does not count here.
    const bool refusedOnTheWay = std::exchange(refusedOnTheWayTo_, nullptr) == button;
    bool taken = true;
    // LeaveRatio stands first in the && so that the second box is taken too when the first was
    // refused.
    for (QLineEdit* box : {txtCut, txtFill}) taken = LeaveRatio(box) && taken;
    return taken && !refusedOnTheWay;
}

bool frmBattersView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtStr && event->type() == QEvent::MouseButtonDblClick) {
        // The window makes room while the string is picked; after an empty handle the earlier
        // string stays.
        showMinimized();
        const std::string handle = PickSourceString(tools_);
        showNormal();
        if (!handle.empty()) NewClick(handle);
        return true;
    }
    if ((watched == txtCut || watched == txtFill) && event->type() == QEvent::FocusOut) {
        // Qt has already moved focusWidget to the new widget when FocusOut arrives, so a refusal
        // can note the button being pressed; the cast gives null for other widgets. With a refused
        // ratio and a mouse press on Preview, btnShow is noted here; its click then finds the
        // boxes unmarked but the button noted, and RatiosTakenFor answers false. Clearing first
        // drops an older note.
        refusedOnTheWayTo_ = nullptr;
        if (!LeaveRatio(static_cast<QLineEdit*>(watched)))
            refusedOnTheWayTo_ = qobject_cast<QPushButton*>(QApplication::focusWidget());
    }
    return QDialog::eventFilter(watched, event);
}

void frmBattersView::closeEvent(QCloseEvent* event) {
    // Reached from the title bar's close button and from Accept alike, so the logic is unloaded on
    // both ways out.
    batters_->Unload();
    QDialog::closeEvent(event);
}

} // namespace vn::surface
