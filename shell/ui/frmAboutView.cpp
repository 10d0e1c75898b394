/*
 * Builds the About box and the splash window in code, with no form file. The views only lay out
 * widgets and pass clicks on; the texts and reactions come from the frmAbout and frmSplash logic
 * objects. The About box borrows its logic, which must outlive the dialog, while the splash owns
 * its own. The splash's timer and a mouse press both end in CloseSplash.
 */
#include "frmAboutView.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The program icon: a survey station triangle over a grid square.
QPixmap ProgramIcon() {
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 80, 160), 2));
    p.drawRect(4, 4, 40, 40);
    p.setBrush(QColor(200, 40, 40));
    p.drawPolygon(QPolygon({QPoint(24, 10), QPoint(38, 36), QPoint(10, 36)}));
    return picture;
}

constexpr int kTwipsPerPixel = 15;

} // namespace

frmAboutView::frmAboutView(frmAbout& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setWindowTitle(frmAbout::kTitle);
    setModal(true);
    // Runs before the labels are built, because they copy the logic's text once: a later change to
    // lblVersion would not reach the dialog.
    logic_.Form_Load();
    auto* icon = new QToolButton;
    icon->setObjectName("picIcon");
    icon->setIcon(ProgramIcon());
    icon->setIconSize(QSize(48, 48));
    icon->setAutoRaise(true);
    connect(icon, &QToolButton::clicked, this, [this] { logic_.picIcon_Click(); });
    auto* title = new QLabel(frmAbout::kTitle);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    auto* version = new QLabel(QString::fromStdString(logic_.lblVersion));
    version->setObjectName("lblVersion");
    auto* description = new QLabel(frmAbout::kDescription);
    auto* trimLink = new QPushButton("About TrimLink");
    trimLink->setObjectName("cmdTrimLink");
    connect(trimLink, &QPushButton::clicked, this, [this] { logic_.cmdTrimLink_Click(); });
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addWidget(description);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(trimLink);
    buttons->addWidget(ok);
    // Widgets and inner layouts made above without a parent come under the dialog as they join
    // this layout, so they are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(buttons);
}

frmSplashView::frmSplashView(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
    logic_.Form_Load();
    // 7560 by 5040 twips give 504 by 336 pixels. The size must be set before the label and the
    // centring below, which compute from it.
    setFixedSize(7560 / kTwipsPerPixel, 5040 / kTwipsPerPixel);
    setStyleSheet("background-color: rgb(30, 60, 110);");
    auto* text = new QLabel(QString::fromStdString(logic_.lblText), this);
    text->setObjectName("lblText");
    QFont font("Arial", 18);
    text->setFont(font);
    text->setStyleSheet("color: white;");
    text->setAlignment(Qt::AlignCenter);
    // At 504 by 336 the label starts at (168, 42) and measures 326 by 84, leaving 10 pixels on the
    // right.
    text->setGeometry(width() / 3, height() / 8, width() * 2 / 3 - 10, height() / 4);
    // Presses on the label fall through to the splash's own mousePressEvent.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (QScreen* screen = QApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { CloseSplash(); });
    timer_.start(frmSplash::kLifeMs);
}

void frmSplashView::mousePressEvent(QMouseEvent*) {
    CloseSplash();
}

// Stopping the timer first keeps a click from being followed by a second close at the timeout.
// ShowSplash sets WA_DeleteOnClose, so its pointer must not be used after this.
void frmSplashView::CloseSplash() {
    timer_.stop();
    logic_.Close();
    close();
}
