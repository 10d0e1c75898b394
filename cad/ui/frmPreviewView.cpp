#include "frmPreviewView.h"

#include "core/VnError.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/ui/LayoutPrinter.h"
#include "platform/ui/FormSettings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

namespace cad {

namespace {
using INIutils::kTwipsPerPixel;
}

frmPreviewView::frmPreviewView(QPrinter& printer, QWidget* parent)
    : QWidget(parent, Qt::Window), printer_(printer), PicPreview_(new QLabel(this)),
      cmdPrev_(new QPushButton("< Previous", this)), cmdNext_(new QPushButton("Next >", this)),
      Label1_(new QLabel(this)), choices_(new QMenu("Choices", this)) {
    setObjectName("frmPreview");
    setWindowTitle("Custom Preview - Press Right button");
    resize(7305 / kTwipsPerPixel, 9765 / kTwipsPerPixel);
    PicPreview_->setObjectName("PicPreview");
    PicPreview_->setAlignment(Qt::AlignCenter);
    PicPreview_->setStyleSheet("background: white; border: 1px solid gray;");
    PicPreview_->installEventFilter(this);
    Label1_->setAlignment(Qt::AlignCenter);
    choices_->addAction("Setup Printer", this,
                        [this] { vn::GuardedEvent("mnuSetup_Click", [&] { SetupPrinter(); }); });
    choices_->addAction("Print It", this, [this] {
        vn::GuardedEvent("mnuPrint_Click", [&] {
            if (printIt) printIt();
        });
    });
    choices_->addSeparator();
    autoResize_ = choices_->addAction("Auto resize");
    autoResize_->setCheckable(true);
    autoResize_->setChecked(true);
    connect(autoResize_, &QAction::toggled, this, [this](bool on) {
        logic_.autoResize = on;
        if (on) GoToPage();
    });
    connect(cmdPrev_, &QPushButton::clicked, this, [this] {
        vn::GuardedEvent("cmdPrev_Click", [&] {
            logic_.cmdPrev_Click();
            GoToPage();
        });
    });
    connect(cmdNext_, &QPushButton::clicked, this, [this] {
        vn::GuardedEvent("cmdNext_Click", [&] {
            logic_.cmdNext_Click();
            GoToPage();
        });
    });
    logic_.Form_Load();
    ShowState();
}

void frmPreviewView::setVD(cadengine::Document& doc) {
    vn::Guarded("setVD", 323, [&] { doc_ = &doc; });
}

void frmPreviewView::ShowState() {
    Label1_->setText(QString::fromStdString(logic_.Label1));
    cmdPrev_->setEnabled(logic_.cmdPrevEnabled);
    cmdNext_->setEnabled(logic_.cmdNextEnabled);
}

void frmPreviewView::UpdateViewMultiPages() {
    if (!doc_) return;
    const auto e = doc_->ExtentsValues(doc_->ActiveLayout());
    const QRectF paper = printer_.pageLayout().fullRect(QPageLayout::Millimeter);
    logic_.UpdateViewMultiPages({e[0], e[1], e[3], e[4]}, paper.width(), paper.height());
    ShowState();
}

void frmPreviewView::GoToPage() {
    if (!doc_) return;
    vn::Guarded("GoToPage", 333, [&] {
        const auto w = logic_.PageWindow();
        cadengine::PrintJob job;
        job.window = cadengine::Box::Of({w[0], w[1], 0.0}, {w[2], w[3], 0.0});
        job.paperUnits = 1.0;
        job.drawingUnits = 0.5;
        const QPageLayout page = printer_.pageLayout();
        const QImage image = cadengine::PrintPreview(*doc_, &doc_->ActiveLayout(), job, page.pageSize(),
                                                     page.orientation(), 72);
        if (image.isNull()) return;
        const QSize box = PicPreview_->size() - QSize(4, 4);
        PicPreview_->setPixmap(
            QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    });
    ShowState();
}

void frmPreviewView::SetupPrinter() {
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    UpdateViewMultiPages();
    GoToPage();
}

void frmPreviewView::resizeEvent(QResizeEvent*) {
    if (isMinimized()) return;
    PicPreview_->setGeometry(60 / kTwipsPerPixel, 60 / kTwipsPerPixel, width() - 120 / kTwipsPerPixel,
                             height() - 520 / kTwipsPerPixel);
    const int top = PicPreview_->y() + PicPreview_->height() + 160 / kTwipsPerPixel - 60 / kTwipsPerPixel;
    cmdPrev_->move(PicPreview_->x(), top);
    cmdNext_->move(PicPreview_->x() + PicPreview_->width() - cmdNext_->width(), top);
    Label1_->setGeometry(cmdPrev_->x() + cmdPrev_->width(), top,
                         cmdNext_->x() - cmdPrev_->x() - cmdPrev_->width(), cmdPrev_->height());
    if (logic_.autoResize) GoToPage();
}

void frmPreviewView::closeEvent(QCloseEvent* event) {
    logic_.PreviewLoaded = false;
    event->accept();
}

bool frmPreviewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PicPreview_ && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) choices_->popup(mouse->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cad
