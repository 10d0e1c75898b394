/*
 * Puts the title-block print logic on screen and passes the user's changes back to it.
 * TitleBlockWindow is the logic and also holds the view; the view keeps only a reference to the
 * logic. Changes travel from a control through guarded to a handler of the logic, and Refresh
 * copies the logic's state back into the controls. While Refresh runs, refreshing_ is set so that
 * its own changes are not taken for the user's. Without an owner window, the logic runs alone.
 */
#include "frmPrintView.h"
#include "core/TwipRect.h"

#include "core/VnError.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/WindowHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace vn::exchange {

namespace {

void Fill(QComboBox& box, const ComboList& list) {
    box.clear();
    for (const std::string& entry : list.entries) box.addItem(vn::ui::ToQString(entry));
    // Set after the entries, as adding the first entry to an empty box can select it by itself. An
    // index of -1 leaves nothing selected.
    box.setCurrentIndex(list.index);
    box.setEnabled(list.enabled);
}

// The window over its own logic; closing it (by the command or the user) sends "CANCEL".
class TitleBlockWindow final : public frmPrint {
public:
    explicit TitleBlockWindow(QWidget* owner) {
        // The lists must be loaded first, because the view's constructor already calls Refresh and
        // reads them.
        Form_Load();
        view_ = new frmPrintView(*this, owner);
        view_->setAttribute(Qt::WA_DeleteOnClose);
        view_->show();
        Qivutils::SetTopMost(view_);
    }
    ~TitleBlockWindow() override {
        if (view_) {
            // Cleared before the view goes, so nothing that happens while it is torn down can
            // interrupt the command. The view is deleted here, while the base logic it refers to
            // still exists.
            interrupt = nullptr;
            delete view_.data();
        }
    }
    void Start(double plotScale) override {
        frmPrint::Start(plotScale);
        if (view_) view_->Refresh();
    }
    void Close() override {
        if (view_) view_->close();
    }

private:
    // Turns null by itself once the user closes the window and it is deleted, which is why each
    // later use tests it first.
    QPointer<frmPrintView> view_;
};

// Headless: the logic alone, loaded as the window would be.
class HeadlessTitleBlock final : public frmPrint {
public:
    HeadlessTitleBlock() { Form_Load(); }
};

} // namespace

frmPrintView::frmPrintView(frmPrint& logic, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      logic_(logic) {
    setWindowTitle("Title Block");
    build();
    Refresh();
}

void frmPrintView::build() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    tb_ = new QComboBox(this);
    scale_ = new QComboBox(this);
    single_ = new QCheckBox("Single", this);
    single_->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    array_ = new QComboBox(this);
    array_->setEditable(true);
    overlap_ = new QLineEdit(this);
    name_ = new QLineEdit(this);
    grid->addWidget(new QLabel("Title Block", this), 0, 0);
    grid->addWidget(tb_, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Scale", this), 1, 0);
    grid->addWidget(scale_, 1, 1);
    grid->addWidget(single_, 1, 2);
    grid->addWidget(line, 2, 0, 1, 3);
    grid->addWidget(new QLabel("Array Size", this), 3, 0);
    grid->addWidget(array_, 3, 1, 1, 2);
    grid->addWidget(new QLabel("Overlap %", this), 4, 0);
    grid->addWidget(overlap_, 4, 1, 1, 2);
    grid->addWidget(new QLabel("Name", this), 5, 0);
    grid->addWidget(name_, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Keys and focus changes may arrive at the editable box or at the line edit inside it, so both
    // are watched.
    array_->installEventFilter(this);
    overlap_->installEventFilter(this);
    if (array_->lineEdit()) array_->lineEdit()->installEventFilter(this);

    connect(tb_, &QComboBox::activated, this,
            [this](int index) { guarded("cboTB_Click", [&] { logic_.cboTB_Click(index); }); });
    connect(scale_, &QComboBox::activated, this,
            [this](int index) { guarded("cboScale_Click", [&] { logic_.cboScale_Click(index); }); });
    connect(single_, &QCheckBox::clicked, this, [this](bool ticked) {
        guarded("chkSingle_Click", [&] { logic_.chkSingle_Click(ticked); });
        // The tick decides which rows show and how high the window is, so the controls are read
        // again from the logic.
        Refresh();
    });
    connect(array_, &QComboBox::activated, this,
            [this](int index) { guarded("cboArray_Click", [&] { logic_.cboArray_Click(index); }); });
    connect(array_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Unlike activated, clicked and textEdited, this signal also fires when the program sets
        // the text, so it needs its own test of refreshing_.
        if (!refreshing_) logic_.cboArray.text = vn::ui::FromQString(text);
    });
    connect(overlap_, &QLineEdit::textEdited, this, [this](const QString& text) {
        guarded("txtOverlap_Change", [&] { logic_.txtOverlap_Change(vn::ui::FromQString(text)); });
    });
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_.Text1 = vn::ui::FromQString(text); });
}

// Drops the event while Refresh is at work; otherwise a field losing focus because it is being
// hidden could run its handler halfway through the update.
template <class Handler> void frmPrintView::guarded(const char* name, Handler handler) {
    if (!refreshing_) vn::GuardedEvent(name, handler);
}

bool frmPrintView::eventFilter(QObject* watched, QEvent* event) {
    const bool arrayBox = watched == array_ || (array_->lineEdit() && watched == array_->lineEdit());
    if (arrayBox && event->type() == QEvent::KeyPress) logic_.cboArray_KeyDown();
    if (event->type() == QEvent::FocusOut) {
        if (arrayBox) guarded("cboArray_LostFocus", [&] { logic_.cboArray_LostFocus(); });
        if (watched == overlap_) guarded("txtOverlap_LostFocus", [&] { logic_.txtOverlap_LostFocus(); });
    }
    // The filter only listens: the event goes on to the control, so typing and focus work as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void frmPrintView::Refresh() {
    refreshing_ = true;
    Fill(*tb_, logic_.cboTB);
    Fill(*scale_, logic_.cboScale);
    Fill(*array_, logic_.cboArray);
    // Comes after Fill, since choosing an entry overwrites the edit text and a size typed by hand
    // need not be in the list.
    array_->setEditText(vn::ui::ToQString(logic_.cboArray.text));
    single_->setChecked(logic_.chkSingle);
    overlap_->setText(vn::ui::ToQString(logic_.txtOverlap));
    name_->setText(vn::ui::ToQString(logic_.Text1));
    // Grid rows 2 to 5 hold the dividing line, array size, overlap and name; they are hidden when
    // "Single" is ticked, while rows 0 and 1 stay. A control spanning two columns is met twice,
    // which does no harm.
    const bool arrayRows = !logic_.chkSingle;
    for (int row = 2; row < 6; ++row)
        for (int col = 0; col < 3; ++col)
            if (QLayoutItem* item = static_cast<QGridLayout*>(layout())->itemAtPosition(row, col))
                if (item->widget()) item->widget()->setVisible(arrayRows);
    // The logic counts its height in twips, so 3000 would give 200 pixels. The size is fixed, so
    // the user cannot stretch the window.
    setFixedSize(frmPrint::kWidth / kTwipsPerPixel, logic_.Height / kTwipsPerPixel);
    refreshing_ = false;
}

// Both the user's close and TitleBlockWindow::Close come through here, so Form_Unload runs for
// either.
void frmPrintView::closeEvent(QCloseEvent* event) {
    Qivutils::SetNotTopMost(this);
    guarded("Form_Unload", [&] { logic_.Form_Unload(); });
    event->accept();
}

// The caller owns the result. The window deletes its view along with itself, so releasing the
// dialog also takes it off the screen.
std::unique_ptr<cad::TitleBlockDialog> OpenTitleBlockDialog(QWidget* owner) {
    if (!owner) return std::make_unique<HeadlessTitleBlock>();
    return std::make_unique<TitleBlockWindow>(owner);
}

} // namespace vn::exchange
