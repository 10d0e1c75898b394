#include "frmPropView.h"

#include "CADctrlWidget.h"
#include "core/VnError.h"
#include "core/ui/InputBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace cad {

namespace {
QString Text(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

frmPropView::frmPropView(CADctrlWidget& cad, QWidget* parent)
    : QWidget(parent), cad_(cad), vdProp_(new QTreeWidget(this)), fraFrontBack_(new QWidget(this)),
      fraViewPort_(new QGroupBox("ViewPort", this)), chkActivate_(new QPushButton("activate", fraViewPort_)),
      txtViewScale_(new QLineEdit(fraViewPort_)), txtViewCentre_(new QLineEdit(fraViewPort_)) {
    setObjectName("frmProp");
    setWindowTitle("Properties");
    setMinimumSize(220, 200);
    vdProp_->setObjectName("vdProp");
    vdProp_->setColumnCount(2);
    vdProp_->setHeaderLabels({"Property", "Value"});
    vdProp_->setRootIsDecorated(false);
    vdProp_->setFrameShape(QFrame::NoFrame);
    vdProp_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(vdProp_, &QTreeWidget::itemChanged, this, &frmPropView::ValueEdited);
    connect(vdProp_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { EditRequested(item); });

    auto* frontBack = new QHBoxLayout(fraFrontBack_);
    frontBack->setContentsMargins(0, 0, 0, 0);
    auto* toBack = new QPushButton("Send To Back", fraFrontBack_);
    auto* toFront = new QPushButton("Bring To Front", fraFrontBack_);
    frontBack->addWidget(toBack);
    frontBack->addWidget(toFront);
    frontBack->addStretch(1);
    // The drawing's history holds no draw order: the change is counted, with no undo entry.
    connect(toBack, &QPushButton::clicked, this, [this] {
        vn::GuardedEvent("btnToBack_Click", [&] { cad_.Control().Selection().ToBack(true); });
        if (drawOrderChanged) drawOrderChanged();
    });
    connect(toFront, &QPushButton::clicked, this, [this] {
        vn::GuardedEvent("btnToFront_Click", [&] { cad_.Control().Selection().ToBack(false); });
        if (drawOrderChanged) drawOrderChanged();
    });

    auto* frame = new QGridLayout(fraViewPort_);
    chkActivate_->setCheckable(true);
    txtViewScale_->setObjectName("txtViewScale");
    txtViewCentre_->setObjectName("txtViewCentre");
    txtViewCentre_->setReadOnly(true);
    frame->addWidget(chkActivate_, 0, 0);
    frame->addWidget(new QLabel("Scale     1:", fraViewPort_), 0, 1);
    frame->addWidget(txtViewScale_, 0, 2);
    frame->addWidget(new QLabel("Centre", fraViewPort_), 1, 1);
    frame->addWidget(txtViewCentre_, 1, 2);
    frame->setColumnStretch(2, 1);
    fraViewPort_->hide();
    fraViewPort_->move(0, 0);
    connect(txtViewScale_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_.txtViewScale_Change(t.toStdString()); });
    txtViewScale_->installEventFilter(this);
    connect(chkActivate_, &QPushButton::clicked, this, [this](bool pressed) {
        vn::GuardedEvent("chkActivate_Click", [&] {
            logic_.chkActivate_Click(pressed);
            ShowViewportFrame();
            cad_.Control().Redraw();
        });
    });
    Form_Resize();
}

void frmPropView::Form_Start() {
    vn::Guarded("Form_Start", 357, [&] {
        cadengine::SelectionSet none(cad_.Control().Drawing(), "");
        logic_.RefreshNewSelection(&cad_.Control().Drawing(), &none);
        ShowRows();
    });
}

void frmPropView::RefreshNewSelection() {
    logic_.RefreshNewSelection(&cad_.Control().Drawing(), &cad_.Control().Click());
    ShowRows();
    ShowViewportFrame();
    Form_Resize();
}

QTreeWidgetItem* frmPropView::Row(const std::string& name) const {
    const auto found = vdProp_->findItems(Text(name), Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.front();
}

void frmPropView::ShowRows() {
    filling_ = true;
    vdProp_->clear();
    for (const PropertyRow& row : logic_.Rows()) {
        auto* item = new QTreeWidgetItem(vdProp_, {Text(row.name), Text(row.value)});
        item->setData(0, Qt::UserRole, Text(row.typeName));
        if (!row.readOnly && row.typeName != "vdPoint") item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    vdProp_->resizeColumnToContents(0);
    filling_ = false;
}

void frmPropView::ShowViewportFrame() {
    fraViewPort_->setVisible(logic_.fraViewPortVisible);
    txtViewScale_->setText(Text(logic_.txtViewScale));
    txtViewCentre_->setText(Text(logic_.txtViewCentre));
    chkActivate_->setChecked(logic_.chkActivate);
}

void frmPropView::Form_Resize() {
    const int w = width(), h = height();
    if (w * 15 < 100 || h * 15 < 100) return;
    const int frontBackHeight = fraFrontBack_->sizeHint().height();
    const int top = logic_.fraViewPortVisible ? fraViewPort_->sizeHint().height() : 0;
    fraViewPort_->setGeometry(0, 0, w - 2, fraViewPort_->sizeHint().height());
    vdProp_->setGeometry(0, top, w - 2, h - frontBackHeight - 2 - top);
    fraFrontBack_->setGeometry(0, vdProp_->y() + vdProp_->height() + 2, w - 2, frontBackHeight);
}

void frmPropView::resizeEvent(QResizeEvent*) {
    vn::GuardedEvent("Form_Resize", [&] { Form_Resize(); });
}

bool frmPropView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtViewScale_ && event->type() == QEvent::FocusOut)
        vn::GuardedEvent("txtViewScale_LostFocus", [&] {
            if (!logic_.txtViewScale_LostFocus()) return;
            logic_.ShowSimpleStuff();
            ShowViewportFrame();
            ShowRows();
            cad_.Control().Redraw();
        });
    return QWidget::eventFilter(watched, event);
}

void frmPropView::ValueEdited(QTreeWidgetItem* item, int column) {
    if (filling_ || column != 1) return;
    const std::string name = item->text(0).toStdString(), value = item->text(1).toStdString();
    Edit("Edit " + name, [&] {
        const bool changed = logic_.EditProperty(name, value);
        if (!logic_.Refusal().empty()) cad_.Control().Feedback(logic_.Refusal());
        cad_.Control().Redraw();
        return changed;
    });
    QMetaObject::invokeMethod(
        this, [this] { ShowRows(); }, Qt::QueuedConnection);
}

void frmPropView::EditRequested(QTreeWidgetItem* item) {
    const std::string name = item->text(0).toStdString();
    Edit("Edit " + name, [&] {
        const bool handled = logic_.EditRequest(
            name, [](const std::string& prompt, const std::string&, const std::string& current) {
                std::string answer = current;
                return VN5::myInputBox(prompt, answer, false);
            });
        if (!logic_.Refusal().empty()) cad_.Control().Feedback(logic_.Refusal());
        if (!handled) return false;
        ShowRows();
        cad_.Control().Redraw();
        return true;
    });
}

void frmPropView::Edit(const std::string& caption, const std::function<bool()>& edit) {
    if (projectEdit) return projectEdit(caption, edit);
    vn::GuardedEvent(caption.c_str(), [&] { edit(); });
}

} // namespace cad
