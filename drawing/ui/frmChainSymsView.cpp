/*
 * Shows a chainage symbols form and carries values between its fields and the widgets. Refresh
 * copies form to widgets and takeBoxes copies back, but typed text reaches the form only when Go
 * runs. The form calls the window through hooks that capture it, so they are set before the form
 * is activated and cleared in the destructor. The form is shared and may live on after the window.
 */
#include "frmChainSymsView.h"

#include "cad/ui/frmSymPageView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace drawing {

namespace {

// Text crosses as Latin-1 in both directions, so a typed character outside that set does not
// survive the trip to the form.
QString Text(const std::string& text) {
    return QString::fromLatin1(text.c_str());
}

std::string Text(const QLineEdit* box) {
    return box->text().toLatin1().toStdString();
}

} // namespace

frmChainSymsView::frmChainSymsView(std::shared_ptr<frmChainSyms> form, QWidget* parent)
    : QDialog(parent), form_(std::move(form)) {
    setObjectName("frmChainSyms");
    auto* grid = new QGridLayout(this);
    txtSym_ = new QLineEdit(this);
    btnSymSelect_ = new QPushButton("..", this);
    btnSymSelect_->setFixedWidth(28);
    auto* symbol = new QHBoxLayout;
    symbol->addWidget(txtSym_);
    symbol->addWidget(btnSymSelect_);
    grid->addWidget(new QLabel("Symbol", this), 0, 0);
    grid->addLayout(symbol, 0, 1);
    txtMaster_ = new QLineEdit(this);
    txtAlign_ = new QLineEdit(this);
    txtInterval_ = new QLineEdit(this);
    txtSize_ = new QLineEdit(this);
    chkAuto_ = new QCheckBox("Auto", this);
    chkScaled_ = new QCheckBox("Scaled", this);
    grid->addWidget(new QLabel("Master String", this), 1, 0);
    grid->addWidget(txtMaster_, 1, 1);
    grid->addWidget(new QLabel("Align to String", this), 2, 0);
    grid->addWidget(txtAlign_, 2, 1);
    grid->addWidget(new QLabel("Interval", this), 3, 0);
    grid->addWidget(txtInterval_, 3, 1);
    grid->addWidget(chkAuto_, 3, 2);
    grid->addWidget(new QLabel("Symbol Width", this), 4, 0);
    grid->addWidget(txtSize_, 4, 1);
    grid->addWidget(chkScaled_, 4, 2);
    frame2_ = new QGroupBox("Orientation", this);
    auto* options = new QHBoxLayout(frame2_);
    optForward_ = new QRadioButton("Forward", frame2_);
    optRev_ = new QRadioButton("Reverse", frame2_);
    optTad_ = new QRadioButton("TadPole", frame2_);
    // The option is hidden but still shows the form's state; takeBoxes does not read it back.
    optTad_->hide();
    for (QRadioButton* option : {optForward_, optRev_, optTad_}) options->addWidget(option);
    grid->addWidget(frame2_, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton("&Cancel", this);
    auto* go = new QPushButton("&Go", this);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    grid->addLayout(buttons, 6, 0, 1, 3);

    // toggled also fires when Refresh changes the box, so the form's handler runs then too and not
    // just on a user's click. The handler decides whether the interval can be edited, and the box
    // follows it.
    connect(chkAuto_, &QCheckBox::toggled, this, [this](bool on) {
        form_->chkAuto_Click(on);
        txtInterval_->setEnabled(form_->txtIntervalEnabled);
    });
    connect(chkScaled_, &QCheckBox::toggled, this, [this](bool on) {
        form_->chkScaled_Click(on);
        txtSize_->setEnabled(form_->txtSizeEnabled);
    });
    connect(btnSymSelect_, &QPushButton::clicked, this, [this] {
        form_->btnSymSelect_Click();
        // Just this box is updated: a full Refresh would overwrite text typed in the others that
        // the form has not yet received.
        txtSym_->setText(Text(form_->txtSym));
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        form_->btnCancel_Click();
        close();
    });
    connect(go, &QPushButton::clicked, this, [this] { Go(); });
    // The hooks have to be in place before Form_Activate, which may already call them. The first
    // Refresh then shows what activation set, and from there on each pick refreshes the window.
    WireHooks();
    form_->Form_Activate();
    Refresh();
    form_->picked = [this] { Refresh(); };
}

// What the window provides: the symbol browser (the symbols' pictures, the
// current name chosen at first), the focus of the box the next
// pick fills, and closing.
void frmChainSymsView::WireHooks() {
    ChainSymsHooks& hooks = form_->Hooks();
    hooks.chooseSymbol = [this] { return cad::ChooseFromSymbolPage(this, "+", form_->txtSym); };
    // Box 1 is the master string; any other number means the align string.
    hooks.focusBox = [this](int box) { (box == 1 ? txtMaster_ : txtAlign_)->setFocus(); };
    hooks.unload = [this] { close(); };
}

frmChainSymsView::~frmChainSymsView() {
    // The hooks are cleared before Form_Unload so that the form cannot call close or set the focus
    // on a window that is being destroyed.
    form_->Hooks().chooseSymbol = nullptr;
    form_->Hooks().focusBox = nullptr;
    form_->Hooks().unload = nullptr;
    form_->picked = nullptr;
    form_->Form_Unload(); // the drawing's selection event goes back to its owner
}

// Text typed since the last takeBoxes is lost here, so callers that need it must take the boxes
// first, as Go does.
void frmChainSymsView::Refresh() {
    const frmChainSyms& f = *form_;
    setWindowTitle(Text(f.Caption));
    txtSym_->setText(Text(f.txtSym));
    txtSym_->setEnabled(f.txtSymEnabled);
    btnSymSelect_->setVisible(f.btnSymSelectVisible);
    txtMaster_->setText(Text(f.txtMaster));
    txtMaster_->setToolTip(Text(f.txtMasterToolTip));
    txtAlign_->setText(Text(f.txtAlign));
    txtAlign_->setToolTip(Text(f.txtAlignToolTip));
    txtInterval_->setText(Text(f.txtInterval));
    txtInterval_->setEnabled(f.txtIntervalEnabled);
    txtSize_->setText(Text(f.txtSize));
    txtSize_->setEnabled(f.txtSizeEnabled);
    chkAuto_->setChecked(f.chkAuto);
    chkScaled_->setChecked(f.chkScaled);
    frame2_->setVisible(f.Frame2Visible);
    // In an exclusive group Qt ignores unchecking the checked button, so the change is made by
    // whichever of these calls passes true.
    optForward_->setChecked(f.optForward);
    optRev_->setChecked(f.optRev);
    optTad_->setChecked(f.optTad);
}

// A typed id replaces the picked string (its handle is looked up again).
void frmChainSymsView::takeBoxes() {
    frmChainSyms& f = *form_;
    f.txtSym = Text(txtSym_);
    // The tooltip is cleared only if the text differs, so Go after a pick keeps what the pick
    // stored there. Changing "M001" to "M002" clears it.
    if (Text(txtMaster_) != f.txtMaster) f.txtMaster = Text(txtMaster_), f.txtMasterToolTip.clear();
    if (Text(txtAlign_) != f.txtAlign) f.txtAlign = Text(txtAlign_), f.txtAlignToolTip.clear();
    f.txtInterval = Text(txtInterval_);
    f.txtSize = Text(txtSize_);
    f.optForward = optForward_->isChecked();
    f.optRev = optRev_->isChecked();
}

int frmChainSymsView::Go() {
    // The form works from its own fields, so the boxes must be taken before btnGo_Click or it
    // would use the old values.
    takeBoxes();
    const int placed = form_->btnGo_Click();
    // This still works if Go closed the window, because delete-on-close only schedules the
    // deletion for the event loop.
    Refresh();
    return placed;
}

ChainSymbolsWindow ChainSymbolsWindowFor(QWidget* owner) {
    // An empty function tells the caller that there is no window to open.
    if (!owner) return {};
    return [owner](std::shared_ptr<frmChainSyms> form) {
        auto* view = new frmChainSymsView(std::move(form), owner);
        // The window frees itself on closing and gives up its share of the form, which lives on if
        // someone else holds it.
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->show();
    };
}

} // namespace drawing
