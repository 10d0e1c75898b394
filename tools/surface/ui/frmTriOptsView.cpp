/*
 * Shows the display options held in a shared frmTriOpts and sends the user's changes back to it.
 * ShowControls and ShowRanges copy the options into the widgets; a click on a check box or on most
 * options runs Apply, which reads the widgets back and calls reApply. Text boxes take a separate
 * path: the event filter marks a box on typing, and LeaveBox hands its text to SetBox, which may
 * refuse it. The filling_ flag keeps signals raised by the code's own updates from being taken for
 * user edits. OK settles the boxes before it calls Accept and closes.
 */
#include "frmTriOptsView.h"

#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "platform/ui/FormSettings.h"
#include "tools/surface/frmTriOpts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace vn::surface {

namespace {

using Box = frmTriOpts::Box;

// Unpacks a colour with red in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
// While no colourRgb function is set, every index comes out white.
QColor EngineColour(const frmTriOpts& opts, int index) {
    if (!opts.colourRgb) return Qt::white;
    const int rgb = opts.colourRgb(index);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Returns the pointer with its own type, so a member can be created, named and assigned in one
// expression.
template <class W> W* NamedWidget(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// Expects one of the five text boxes. The last return is a catch-all, so a sixth box would be
// treated as the frame factor until it gets its own line here.
Box BoxOf(const frmTriOptsView& view, QLineEdit* box) {
    if (box == view.txtMajor) return Box::Major;
    if (box == view.txtMinor) return Box::Minor;
    if (box == view.txtBands) return Box::Bands;
    if (box == view.txtSingleDatum) return Box::SingleDatum;
    return Box::FrameFactor;
}

} // namespace

// Creates the widgets, lays them out, connects them and only then fills them from opts.
// ShowControls has to come last because it touches nearly every widget made here.
frmTriOptsView::frmTriOptsView(std::shared_ptr<frmTriOpts> opts, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), opts_(std::move(opts)) {
    setWindowTitle("DTM Display");
    // The window deletes itself when closed, so it must be created with new and not used after
    // close. The options can outlive it through their shared pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    chkTri = NamedWidget(new QCheckBox("Display Triangles"), "chkTri");
    chkDelTri = NamedWidget(new QCheckBox("Display Hidden Triangles"), "chkDelTri");
    chkCont = NamedWidget(new QCheckBox("Display Contours"), "chkCont");
    chkSmooth = NamedWidget(new QCheckBox("Smooth"), "chkSmooth");
    chkBanding = NamedWidget(new QCheckBox("Banding"), "chkBanding");
    chkMaterialView = NamedWidget(new QCheckBox("Material View"), "chkMaterialView");
    chkFlow = NamedWidget(new QCheckBox("Display Flow Arrows"), "chkFlow");
    chkIsoEdge = NamedWidget(new QCheckBox("Display Model Edges"), "chkIsoEdge");
    optMajMin = NamedWidget(new QRadioButton("Display As Major/Minor"), "optMajMin");
    optRange = NamedWidget(new QRadioButton("Display As Range"), "optRange");
    optDTM = NamedWidget(new QRadioButton("DTM"), "optDTM");
    optS2 = NamedWidget(new QRadioButton("2nd"), "optS2");
    optISO = NamedWidget(new QRadioButton("ISO"), "optISO");
    optALL = NamedWidget(new QRadioButton("ALL"), "optALL");
    optSingle = NamedWidget(new QRadioButton("Single Datum"), "optSingle");
    optFull = NamedWidget(new QRadioButton("Full Banding"), "optFull");
    optModelAll = NamedWidget(new QRadioButton("All"), "optModelAll");
    optModelScreen = NamedWidget(new QRadioButton("On-Screen"), "optModelScreen");
    auto* optModelSelection = new QRadioButton("Selection");
    // Kept disabled so that the choice stays between "All" and "On-Screen", which is all the
    // single optModelScreen flag can hold.
    optModelSelection->setEnabled(false);
    HScrollSmooth = NamedWidget(new QScrollBar(Qt::Horizontal), "HScrollSmooth");
    HScrollSmooth->setRange(0, 4);
    txtMajor = NamedWidget(new QLineEdit, "txtMajor");
    txtMinor = NamedWidget(new QLineEdit, "txtMinor");
    txtBands = NamedWidget(new QLineEdit, "txtBands");
    txtSingleDatum = NamedWidget(new QLineEdit, "txtSingleDatum");
    txtFramefactor = NamedWidget(new QLineEdit, "txtFramefactor");
    lblMinorCol = NamedWidget(new QPushButton, "lblMinorCol");
    lblMajorCol = NamedWidget(new QPushButton, "lblMajorCol");
    lblTriON = NamedWidget(new QPushButton, "lblTriON");
    lblTriOFF = NamedWidget(new QPushButton, "lblTriOFF");
    lblFrom = NamedWidget(new QPushButton, "lblFrom");
    lblTo = NamedWidget(new QPushButton, "lblTo");
    // These buttons serve as colour swatches. A flat button draws no raised face of its own, so
    // the filled background lets the palette colour set in PaintLabel show.
    for (QPushButton* label : {lblMinorCol, lblMajorCol, lblTriON, lblTriOFF, lblFrom, lblTo}) {
        label->setFlat(true);
        label->setAutoFillBackground(true);
        label->setFixedSize(40, 18);
    }
    gridRanges = NamedWidget(new QTableWidget(0, 2), "gridRanges");
    gridRanges->setHorizontalHeaderLabels({"Z Range", "Color"});
    gridRanges->verticalHeader()->hide();
    gridRanges->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    gridRanges->setMinimumHeight(160);
    btnresetRanges = NamedWidget(new QPushButton("Reset"), "btnresetRanges");
    btnColors = NamedWidget(new QPushButton("Colors>>"), "btnColors");
    btnOK = NamedWidget(new QPushButton("OK"), "btnOK");
    lblRefused = NamedWidget(new QLabel, "lblRefused");
    lblRefused->setStyleSheet("color: #a00000");
    lblRefused->setWordWrap(true);

    auto* triangles = new QGroupBox("Triangles");
    auto* tri = new QGridLayout(triangles);
    tri->addWidget(chkTri, 0, 0);
    tri->addWidget(chkDelTri, 1, 0);
    tri->addWidget(new QLabel("Normal Triangles"), 2, 0);
    tri->addWidget(lblTriON, 2, 1);
    tri->addWidget(new QLabel("Suppressed Triangles"), 3, 0);
    tri->addWidget(lblTriOFF, 3, 1);
    tri->addWidget(chkFlow, 4, 0);
    tri->addWidget(chkIsoEdge, 5, 0);
    tri->addWidget(new QLabel("Frame Factor %"), 6, 0);
    tri->addWidget(txtFramefactor, 6, 1);

    auto* contours = new QGroupBox("Contours");
    auto* cont = new QGridLayout(contours);
    cont->addWidget(chkCont, 0, 0, 1, 3);
    cont->addWidget(new QLabel("Major"), 1, 0);
    cont->addWidget(txtMajor, 1, 1);
    cont->addWidget(lblMajorCol, 1, 2);
    cont->addWidget(new QLabel("Minor"), 2, 0);
    cont->addWidget(txtMinor, 2, 1);
    cont->addWidget(lblMinorCol, 2, 2);
    cont->addWidget(chkSmooth, 3, 0);
    cont->addWidget(HScrollSmooth, 3, 1, 1, 2);
    // Radio buttons exclude each other among those with the same parent. This box and the datum
    // box below keep the two pairs independent; placed directly in the contours group, choosing
    // "Single Datum" would clear "Display As Range".
    auto* method = new QGroupBox;
    auto* methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(optMajMin);
    methodLayout->addWidget(optRange);
    cont->addWidget(method, 4, 0, 1, 3);
    cont->addWidget(new QLabel("Bands"), 5, 0);
    cont->addWidget(txtBands, 5, 1);
    cont->addWidget(btnColors, 5, 2);
    cont->addWidget(chkBanding, 6, 0);
    cont->addWidget(chkMaterialView, 6, 1);
    auto* datum = new QGroupBox;
    auto* datumLayout = new QGridLayout(datum);
    datumLayout->addWidget(optSingle, 0, 0);
    datumLayout->addWidget(txtSingleDatum, 0, 1);
    datumLayout->addWidget(optFull, 1, 0);
    cont->addWidget(datum, 7, 0, 1, 3);

    fraRanges = new QFrame;
    fraRanges->setFrameShape(QFrame::StyledPanel);
    auto* ranges = new QVBoxLayout(fraRanges);
    auto* fromTo = new QHBoxLayout;
    fromTo->addWidget(new QLabel("From"));
    fromTo->addWidget(lblFrom);
    fromTo->addWidget(new QLabel("To"));
    fromTo->addWidget(lblTo);
    ranges->addLayout(fromTo);
    ranges->addWidget(gridRanges);
    ranges->addWidget(btnresetRanges);
    fraRanges->hide();

    auto* show = new QGroupBox("Show Model");
    auto* showLayout = new QHBoxLayout(show);
    for (QRadioButton* o : {optDTM, optS2, optISO, optALL}) showLayout->addWidget(o);
    auto* generate = new QGroupBox("Generate Model");
    auto* generateLayout = new QHBoxLayout(generate);
    for (QRadioButton* o : {optModelAll, optModelScreen, optModelSelection}) generateLayout->addWidget(o);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(show);
    left->addWidget(triangles);
    left->addWidget(generate);
    columns->addLayout(left);
    columns->addWidget(contours);
    columns->addWidget(fraRanges);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(lblRefused);
    layout->addWidget(btnOK, 0, Qt::AlignRight);

    // The clicked signal comes from the user and not from setChecked, so filling the form does not
    // apply anything through these connections.
    for (QCheckBox* c :
         {chkTri, chkDelTri, chkCont, chkSmooth, chkBanding, chkMaterialView, chkFlow, chkIsoEdge})
        connect(c, &QCheckBox::clicked, this, [this] { Apply(); });
    // The "Generate Model" options are left out on purpose of this list's effect: choosing one
    // applies nothing at once, and OK reads the choice.
    for (QRadioButton* o : {optMajMin, optRange, optDTM, optS2, optISO, optALL, optSingle, optFull})
        connect(o, &QRadioButton::clicked, this, [this] { Apply(); });
    // Unlike clicked, valueChanged also fires when ShowControls sets the value; the filling_ test
    // in Apply stops that case. With "Smooth" off, moving the bar applies nothing, and the new
    // value is picked up by the next Apply.
    connect(HScrollSmooth, &QScrollBar::valueChanged, this, [this] {
        if (chkSmooth->isChecked()) Apply();
    });
    for (QLineEdit* box : {txtMajor, txtMinor, txtBands, txtSingleDatum, txtFramefactor})
        box->installEventFilter(this);
    // Pairs each swatch with the option field that stores its colour index, so one handler can
    // serve all six.
    const std::pair<QPushButton*, int frmTriOpts::*> labels[] = {
        {lblMinorCol, &frmTriOpts::lblMinorCol}, {lblMajorCol, &frmTriOpts::lblMajorCol},
        {lblTriON, &frmTriOpts::lblTriON},       {lblTriOFF, &frmTriOpts::lblTriOFF},
        {lblFrom, &frmTriOpts::lblFrom},         {lblTo, &frmTriOpts::lblTo}};
    for (const auto& [label, field] : labels) {
        const bool ranges = label == lblFrom || label == lblTo;
        // The init-captures copy the button and the member pointer, because the loop's bindings
        // are gone by the time of a click. The field itself is looked up in opts_ on each click.
        connect(label, &QPushButton::clicked, this, [this, label = label, field = field, ranges] {
            ChooseLabel(label, (*opts_).*field, ranges);
        });
    }
    // Only the colour column reacts to a click; column 0 holds the level, which is edited as text
    // and goes through CellEdited.
    connect(gridRanges, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 1) return;
        opts_->ChooseBandColour(row);
        ShowRanges();
    });
    connect(gridRanges, &QTableWidget::cellChanged, this,
            [this](int row, int column) { CellEdited(row, column); });
    connect(btnresetRanges, &QPushButton::clicked, this, [this] {
        opts_->ResetRanges();
        ShowControls();
    });
    connect(btnColors, &QPushButton::clicked, this,
            [this] { fraRanges->setVisible(!fraRanges->isVisible()); });
    // Clicking OK with a bad number in the focused box first sends that box a focus-out, which
    // sets refusedLeavingForOk_. This click then clears the flag and stops, so the reason stays
    // readable; a second click finds no marked box and goes on to accept.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // A number refused on the way to "OK" is shown, not closed away unseen.
        if (std::exchange(refusedLeavingForOk_, false)) return;
        // Catches a box still marked because the focus never left it, for example when a click on
        // OK does not move the focus. The first refusal keeps the window open.
        for (QLineEdit* box : {txtMajor, txtMinor, txtBands, txtSingleDatum, txtFramefactor})
            if (!LeaveBox(box)) return;
        // ReadControls does not cover this option, so it has to be stored before Accept runs.
        opts_->optModelScreen = optModelScreen->isChecked();
        opts_->Accept();
        close();
    });
    ShowControls();
}

// Colours the swatch from the index and shows the index itself as the tool tip. Call it again
// whenever the stored index changes, since nothing else updates the button.
void frmTriOptsView::PaintLabel(QPushButton* label, int index) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Button, EngineColour(*opts_, index));
    label->setPalette(palette);
    label->setToolTip(QString::number(index));
}

// Rebuilds the whole table from opts_->ranges. Filling cells raises cellChanged, and without
// filling_ each new item would come back through CellEdited as if it had been typed.
void frmTriOptsView::ShowRanges() {
    filling_ = true;
    gridRanges->setRowCount(static_cast<int>(opts_->ranges.size()));
    for (int row = 0; row < gridRanges->rowCount(); ++row) {
        const auto& cells = opts_->ranges[static_cast<size_t>(row)];
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[static_cast<size_t>(column)]));
            // The second cell holds a colour index as text; an empty one keeps the default
            // background instead of being painted as some index.
            if (column == 1 && !cells[1].empty())
                item->setBackground(EngineColour(*opts_, vb::ClampedInt(vb::Val(cells[1]))));
            // The table takes ownership of the item and deletes the one it replaces, so pointers
            // to old items must not be kept across a refill.
            gridRanges->setItem(row, column, item);
        }
    }
    filling_ = false;
}

// Brings every control in line with opts_, replacing whatever the widgets showed. Setting text
// from code sends no key press, so no box becomes marked as edited.
void frmTriOptsView::ShowControls() {
    filling_ = true;
    const frmTriOpts& o = *opts_;
    const std::pair<QCheckBox*, bool> checks[] = {
        {chkTri, o.chkTri},       {chkDelTri, o.chkDelTri},   {chkCont, o.chkCont},
        {chkSmooth, o.chkSmooth}, {chkBanding, o.chkBanding}, {chkMaterialView, o.chkMaterialView},
        {chkFlow, o.chkFlow},     {chkIsoEdge, o.chkIsoEdge}};
    for (const auto& [box, on] : checks) box->setChecked(on);
    optMajMin->setChecked(o.contMethod == 1);
    optRange->setChecked(o.contMethod == 2);
    optDTM->setChecked(o.showModel == 0);
    optS2->setChecked(o.showModel == 2);
    optISO->setChecked(o.showModel == 3);
    optALL->setChecked(o.showModel == -1);
    (o.optSingle ? optSingle : optFull)->setChecked(true);
    (o.optModelScreen ? optModelScreen : optModelAll)->setChecked(true);
    HScrollSmooth->setValue(o.HScrollSmooth);
    for (QLineEdit* box : {txtMajor, txtMinor, txtBands, txtSingleDatum, txtFramefactor})
        box->setText(QString::fromStdString(o.BoxText(BoxOf(*this, box))));
    PaintLabel(lblMinorCol, o.lblMinorCol);
    PaintLabel(lblMajorCol, o.lblMajorCol);
    PaintLabel(lblTriON, o.lblTriON);
    PaintLabel(lblTriOFF, o.lblTriOFF);
    PaintLabel(lblFrom, o.lblFrom);
    PaintLabel(lblTo, o.lblTo);
    // Lowered before ShowRanges, which raises and lowers the same plain flag itself. Calling
    // ShowRanges earlier would end the protection for the controls still to be filled.
    filling_ = false;
    ShowRanges();
}

// Copies only checks, options and the scroll bar. Box texts reach opts_ through SetBox and colours
// through ChooseLabel, so an unfinished number is never picked up here.
void frmTriOptsView::ReadControls() {
    frmTriOpts& o = *opts_;
    o.chkTri = chkTri->isChecked();
    o.chkDelTri = chkDelTri->isChecked();
    o.chkCont = chkCont->isChecked();
    o.chkSmooth = chkSmooth->isChecked();
    o.chkBanding = chkBanding->isChecked();
    o.chkMaterialView = chkMaterialView->isChecked();
    o.chkFlow = chkFlow->isChecked();
    o.chkIsoEdge = chkIsoEdge->isChecked();
    o.contMethod = optMajMin->isChecked() ? 1 : optRange->isChecked() ? 2 : 0;
    // Must mirror the values used in ShowControls: "ISO" checked stores 3, "ALL" stores -1, and
    // with none of the three checked the result is 0, the same as "DTM".
    o.showModel = optS2->isChecked() ? 2 : optISO->isChecked() ? 3 : optALL->isChecked() ? -1 : 0;
    o.optSingle = optSingle->isChecked();
    o.HScrollSmooth = HScrollSmooth->value();
}

// The controls are read before reApply so that it works on the new state. The option set
// afterwards raises no clicked signal, so Apply does not call itself again.
void frmTriOptsView::Apply() {
    if (filling_) return;
    ReadControls();
    opts_->reApply();
    // Banding turned off also chose "Full Banding".
    (opts_->optSingle ? optSingle : optFull)->setChecked(true);
}

// An unmarked box counts as accepted and is not sent to SetBox, so passing through boxes without
// typing changes nothing.
bool frmTriOptsView::LeaveBox(QLineEdit* box) {
    if (box->property("edited").toString() != "*") return true;
    // The mark goes before the text is checked, so a refused box counts as settled once its stored
    // value is back, and the next call returns true.
    box->setProperty("edited", QString());
    const Box which = BoxOf(*this, box);
    const std::string refused = opts_->SetBox(which, box->text().toStdString());
    // An accepted number gives an empty string, which also clears the reason left by an earlier
    // refusal.
    lblRefused->setText(QString::fromStdString(refused));
    if (!refused.empty())
        box->setText(QString::fromStdString(opts_->BoxText(which)));
    else if (which == Box::Bands)
        ShowControls();
    return refused.empty();
}

// The index refers to the field inside opts_, so the repaint and Apply use whatever value
// coloredLblClick leaves there. For "From" and "To" the ranges are recalculated before the table
// is redrawn, or it would show the old bands.
void frmTriOptsView::ChooseLabel(QPushButton* label, int& index, bool ranges) {
    opts_->coloredLblClick(index);
    PaintLabel(label, index);
    if (ranges) {
        opts_->ReCalcRanges();
        ShowRanges();
    }
    Apply();
}

// Refilling after either outcome makes the table show what opts_ holds: a refused entry is
// replaced by the stored text. The cellChanged signals from that refill end at the filling_ test.
void frmTriOptsView::CellEdited(int row, int column) {
    if (filling_) return;
    const std::string refused =
        opts_->SetRangeCell(row, column, gridRanges->item(row, column)->text().toStdString());
    lblRefused->setText(QString::fromStdString(refused));
    ShowRanges();
}

// Runs for the title bar's close button as well as for OK. The four colours are saved separately
// from opts_, which holds their indexes; "From" and "To" are not among them.
void frmTriOptsView::closeEvent(QCloseEvent* event) {
    INIutils::SaveFormControls(*this, "");
    const std::pair<const char*, int> colours[] = {{"lblMinorCol", opts_->lblMinorCol},
                                                   {"lblMajorCol", opts_->lblMajorCol},
                                                   {"lbltrion", opts_->lblTriON},
                                                   {"lbltrioff", opts_->lblTriOFF}};
    for (const auto& [key, index] : colours) INIutils::SaveOption(key, std::to_string(index));
    QDialog::closeEvent(event);
}

// Watches the five text boxes. Returning true swallows an event; the rest pass on so that the box
// still handles its own typing and focus changes.
bool frmTriOptsView::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            LeaveBox(box);
            // Swallowed so that Enter only applies the box and does not also press a default
            // button of the dialog.
            return true;
        }
        // In the datum box a lower-case q or z is a command, not text: it nudges the stored datum,
        // and the box is then refreshed from that value. The letter never reaches the box.
        if (box == txtSingleDatum && (key->text() == "q" || key->text() == "z")) {
            opts_->NudgeSingleDatum(key->text().toStdString()[0]);
            box->setText(QString::fromStdString(opts_->BoxText(Box::SingleDatum)));
            return true;
        }
        // Any other key sets the mark, even Tab or an arrow, so SetBox may be handed text that has
        // not changed.
        box->setProperty("edited", QString("*"));
    } else if (box && event->type() == QEvent::FocusOut) {
        // The focus has already gone to the widget clicked.
        if (!LeaveBox(box) && QApplication::focusWidget() == btnOK) refusedLeavingForOk_ = true;
    } else if (box && event->type() == QEvent::FocusIn) {
        // Going back into a box withdraws the earlier refusal, so once the number is corrected the
        // next click on OK is not ignored.
        refusedLeavingForOk_ = false;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vn::surface
