#include "usrTab.h"

#include "core/VnError.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/gridview/WindowsColour.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Twips at 15 a pixel: each label 975 by 255, 60 apart.
constexpr int kLabelWidth = 65, kLabelHeight = 17, kLabelGap = 4;

QString Background(std::int32_t windows) {
    const QColor colour = vn::ui::WindowsColour(windows);
    return QString("background-color: rgb(%1, %2, %3);")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

} // namespace

usrTab::usrTab(QWidget* parent) : QWidget(parent) {
    vn::GuardedEvent("UserControl_Initialize", [&] {
        for (int i = 0; i < kTabs; ++i) {
            QLabel* label = new QLabel(this);
            label->setObjectName(QString("lblTab%1").arg(i));
            label->setFrameShape(QFrame::Box);
            label->setAlignment(Qt::AlignCenter);
            label->setCursor(Qt::PointingHandCursor);
            label->setGeometry(i * (kLabelWidth + kLabelGap), 0, kLabelWidth, kLabelHeight);
            label->setAutoFillBackground(true);
            label->setStyleSheet(Background(kTabColour));
            label->installEventFilter(this);
            labels_[i] = label;
        }
    });
    resize(kTabs * (kLabelWidth + kLabelGap), kLabelHeight + 2);
    line1_ = QLine(0, height() - 1, 0, height() - 1);
}

void usrTab::setITab(int index) {
    select(index);
}

void usrTab::Setcaption(std::int16_t index, const std::string& caption) {
    vn::Guarded("Setcaption", 620, [&] {
        QLabel* label = labels_.at(index);
        label->setText(vn::ui::ToQString(caption));
        label->setVisible(!caption.empty());
    });
}

// Selects tab index: the lines move under it, it turns white, the others grey, and Click is raised.
void usrTab::select(int index) {
    QLabel* selected = labels_.at(index);
    iTab_ = index;
    line2_ = QLine(0, line1_.y1(), width(), line1_.y1());
    const int y = height() - 1;
    const int left = selected->x() + 1;
    line1_ = QLine(left, y, left + selected->width() - 3, y);
    for (QLabel* label : labels_)
        label->setStyleSheet(Background(label == selected ? kSelectedColour : kTabColour));
    update();
    int clicked = index;
    if (Click) Click(clicked);
}

bool usrTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < kTabs; ++i)
            if (watched == labels_[i]) {
                vn::GuardedEvent("lblTab_Click", [&] { select(i); });
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

void usrTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(line2_);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(line1_);
}

void usrTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    vn::GuardedEvent("UserControl_Resize", [&] {
        for (QLabel* label : labels_) label->resize(label->width(), height());
    });
}
