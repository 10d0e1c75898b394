#include "frmSurveyPropView.h"

#include "platform/ui/Cp1252.h"
#include "survey/frmSurveyProp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// A line edit's frame and text margins, both sides, with room for the cursor.
constexpr int kTextBoxMargins = 16;

void ShowList(QComboBox& box, const PropList& list) {
    box.clear();
    for (const std::string& item : list.items) box.addItem(vn::ui::ToQString(item));
    box.setCurrentIndex(list.index);
}

} // namespace

frmSurveyPropView::frmSurveyPropView(frmSurveyProp& pane, QWidget* parent) : QWidget(parent), pane_(pane) {
    setObjectName("frmSurveyProp");
    setWindowTitle("Survey Properties");
    auto* grid = new QGridLayout(this);
    txtID_ = textBox("Point ID", 0);
    txtTh_ = textBox("Th", 1, &lblTh_);
    grid->addWidget(new QLabel("Feature"), 2, 0);
    cboFeats_ = new QComboBox;
    grid->addWidget(cboFeats_, 2, 1, 1, 2);
    txtATTR_ = textBox("Attributes", 3);
    auto* help = new QPushButton("?");
    help->setMaximumWidth(24);
    grid->addWidget(txtATTR_, 3, 1);
    grid->addWidget(help, 3, 2);
    txtXYZ_ = textBox("XYZ", 4, &label3_);
    txtRaw_ = new QLineEdit;
    grid->addWidget(txtRaw_, 4, 1, 1, 2);
    // A point's coordinates shown whole: seven-digit eastings and northings
    // with a four-digit level, as a national grid gives them.
    const int coordinates =
        txtXYZ_->fontMetrics().horizontalAdvance("0000000.000,0000000.000,0000.000") + kTextBoxMargins;
    txtXYZ_->setMinimumWidth(coordinates);
    txtRaw_->setMinimumWidth(coordinates);
    QFont underlined = label3_->font();
    underlined.setUnderline(true);
    label3_->setFont(underlined);
    label3_->installEventFilter(this);
    grid->addWidget(new QLabel("DTM"), 5, 0);
    cboDTM_ = new QComboBox;
    grid->addWidget(cboDTM_, 5, 1, 1, 2);
    grid->addWidget(new QLabel("Segment"), 6, 0);
    cboSEG_ = new QComboBox;
    grid->addWidget(cboSEG_, 6, 1, 1, 2);
    chkSuppAnno_ = new QCheckBox("Suppress Annotation");
    chkSuppSym_ = new QCheckBox("Suppress Symbol");
    grid->addWidget(chkSuppAnno_, 7, 0, 1, 3);
    grid->addWidget(chkSuppSym_, 8, 0, 1, 3);
    grid->setRowStretch(9, 1);

    commitOnFocusOut(txtID_, &frmSurveyProp::txtID_LostFocus);
    commitOnFocusOut(txtTh_, &frmSurveyProp::txtTh_LostFocus);
    commitOnFocusOut(txtATTR_, &frmSurveyProp::txtATTR_LostFocus);
    commitOnFocusOut(txtXYZ_, &frmSurveyProp::txtXYZ_LostFocus);
    commitOnFocusOut(txtRaw_, &frmSurveyProp::txtRaw_LostFocus);
    connect(cboFeats_, &QComboBox::activated, this, [this](int index) {
        pane_.cboFeats.index = index;
        pane_.cboFeats.tag = "*";
        pane_.cboFeats_LostFocus();
        Refresh();
    });
    connect(cboDTM_, &QComboBox::activated, this, [this](int index) {
        pane_.cboDTM.index = index;
        pane_.cboDTM_Click();
    });
    connect(cboSEG_, &QComboBox::activated, this, [this](int index) {
        pane_.cboSEG.index = index;
        pane_.cboSEG_Click();
    });
    connect(chkSuppSym_, &QCheckBox::clicked, this, [this](bool on) {
        pane_.chkSuppSym = on;
        pane_.chkSuppSym_Click();
        Refresh();
    });
    connect(chkSuppAnno_, &QCheckBox::clicked, this, [this](bool on) {
        pane_.chkSuppAnno = on;
        pane_.chkSuppAnno_Click();
        Refresh();
    });
    connect(help, &QPushButton::clicked, this, [this] {
        QMenu* menu = TemplatesMenu();
        menu->exec(QCursor::pos());
        menu->deleteLater();
    });
    Refresh();
}

QLineEdit* frmSurveyPropView::textBox(const char* label, int row, QLabel** labelOut) {
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* caption = new QLabel(label);
    auto* box = new QLineEdit;
    grid->addWidget(caption, row, 0);
    grid->addWidget(box, row, 1, 1, 2);
    if (labelOut) *labelOut = caption;
    return box;
}

// A box marks its change on every edit and commits when it loses the focus.
void frmSurveyPropView::commitOnFocusOut(QLineEdit* box, void (frmSurveyProp::*commit)()) {
    connect(box, &QLineEdit::textEdited, this, [this, box] {
        PropText* text = box == txtID_     ? &pane_.txtID
                         : box == txtTh_   ? &pane_.txtTh
                         : box == txtATTR_ ? &pane_.txtATTR
                         : box == txtXYZ_  ? &pane_.txtXYZ
                                           : &pane_.txtRaw;
        text->text = vn::ui::FromQString(box->text());
        if (text != &pane_.txtTh) text->tag = "*";
    });
    connect(box, &QLineEdit::editingFinished, this, [this, commit] {
        if (filling_) return;
        (pane_.*commit)();
        Refresh(); // what the commit kept: a refused text gives way to the point's own
    });
}

QMenu* frmSurveyPropView::TemplatesMenu() {
    auto* menu = new QMenu(this);
    const auto& templates = frmSurveyProp::AttributeTemplates();
    for (int i = 0; i < static_cast<int>(templates.size()); ++i) {
        QAction* action = menu->addAction(templates[i].caption);
        connect(action, &QAction::triggered, this, [this, i] {
            pane_.mnuAttrTemplate_Click(i);
            txtATTR_->setText(vn::ui::ToQString(pane_.txtATTR.text));
        });
    }
    return menu;
}

void frmSurveyPropView::init() {
    pane_.init();
    Refresh();
}

void frmSurveyPropView::Refresh() {
    filling_ = true;
    txtID_->setText(vn::ui::ToQString(pane_.txtID.text));
    txtTh_->setText(vn::ui::ToQString(pane_.txtTh.text));
    txtTh_->setVisible(pane_.txtTh.visible);
    lblTh_->setVisible(pane_.lblThVisible);
    txtATTR_->setText(vn::ui::ToQString(pane_.txtATTR.text));
    txtXYZ_->setText(vn::ui::ToQString(pane_.txtXYZ.text));
    txtRaw_->setText(vn::ui::ToQString(pane_.txtRaw.text));
    txtXYZ_->setVisible(pane_.txtXYZ.visible);
    txtRaw_->setVisible(pane_.txtRaw.visible);
    label3_->setText(vn::ui::ToQString(pane_.Label3));
    ShowList(*cboFeats_, pane_.cboFeats);
    ShowList(*cboDTM_, pane_.cboDTM);
    ShowList(*cboSEG_, pane_.cboSEG);
    chkSuppAnno_->setChecked(pane_.chkSuppAnno);
    chkSuppSym_->setChecked(pane_.chkSuppSym);
    for (QWidget* control :
         std::initializer_list<QWidget*>{txtID_, txtTh_, txtATTR_, txtXYZ_, txtRaw_, cboFeats_, cboDTM_,
                                         cboSEG_, chkSuppAnno_, chkSuppSym_})
        control->setEnabled(pane_.controlsEnabled);
    setEnabled(pane_.Enabled);
    filling_ = false;
}

bool frmSurveyPropView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label3_ && event->type() == QEvent::MouseButtonPress) {
        pane_.Label3_Click();
        Refresh();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSurveyPropView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}
