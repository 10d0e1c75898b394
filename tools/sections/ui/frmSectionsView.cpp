/*
 * Draws the docked sections pane and turns its clicks, wheel turns and drags into calls on the
 * shared sections logic. The picture keeps just its zoom and the last drag point, and renders the
 * section afresh at each paint. Buttons call SectionViewButtons directly or through a command
 * line. Refresh brings the state back to the scroll bar, toggle and picture, with signals blocked
 * so that showing a value is not mistaken for a user's move. Form_Resize places the controls by
 * hand, so it must run after a change of size or of the view shown.
 */
#include "frmSectionsView.h"

#include "SectionPicture.h"
#include "core/VnError.h"
#include "tools/sections/SectionCommands.h"
#include "tools/sections/frmSections.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace vn::sections {

namespace {
// Pixels of the layout (a twip is a fifteenth of a pixel).
constexpr int kMinWidth = 300;  // 4500 twips
constexpr int kMinHeight = 133; // 2000 twips
constexpr int kGap = 2;         // 30 twips
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr double kWheelZoom = 1.25; // one notch of the wheel
} // namespace

// Holds a reference to the sections, which must outlive this widget.
SectionPreview::SectionPreview(const frmSections& sections, QWidget* parent)
    : QWidget(parent), sections_(sections) {
    // Qt does not clear the background before a paint, so the rendered image has to cover the
    // whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SectionPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (width() < 2 || height() < 2) return;
    painter.drawImage(0, 0, RenderSectionView(sections_, width(), height(), zoom_));
}

void SectionPreview::wheelEvent(QWheelEvent* event) {
    const int turn = event->angleDelta().y();
    // A sideways wheel has a y turn of 0 and would otherwise count as zooming out. Beyond that
    // only the sign matters: a turn up multiplies by 1.25, a turn down by 0.8, so one of each
    // cancels out.
    if (turn == 0 || width() < 2 || height() < 2) return;
    const QPointF at = event->position();
    zoom_ = ZoomedAbout(sections_, width(), height(), zoom_, at.x(), at.y(),
                        turn > 0 ? kWheelZoom : 1 / kWheelZoom);
    update();
}

void SectionPreview::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position();
}

void SectionPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) || width() < 2 || height() < 2) return;
    // Both points go through the same transform, taken before the zoom changes, so their
    // difference is the pointer's step in world units. With 2 pixels to the unit, a drag 10 pixels
    // to the right gives 5 and dx falls by 5.
    const cadengine::ViewTransform view = SectionViewTransform(sections_, width(), height(), zoom_);
    const cadengine::Point3 from = view.PixelToWorld(dragFrom_.x(), dragFrom_.y());
    const cadengine::Point3 to = view.PixelToWorld(event->position().x(), event->position().y());
    zoom_.dx -= to.x - from.x;
    zoom_.dy -= to.y - from.y;
    // The next move is measured from here; otherwise the steps already applied would be added
    // again.
    dragFrom_ = event->position();
    update();
}

void SectionPreview::mouseDoubleClickEvent(QMouseEvent*) {
    zoom_ = {};
    update();
}

frmSectionsView::frmSectionsView(SectionViewButtons& buttons, QWidget* parent)
    : QWidget(parent), buttons_(buttons) {
    setWindowTitle("Sections View");
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    scrlChainage = new QScrollBar(Qt::Horizontal, this);
    scrlChainage->setObjectName("scrlChainage");
    btnFly = button("btnFly", "Fly");
    VDPreview = new SectionPreview(buttons.Sections(), this);
    VDPreview->setObjectName("VDPreview");
    btnSettings = button("btnSettings", "Settings");
    chkSections = button("chkSections", "X-Sections");
    chkSections->setCheckable(true);
    btnVolumes = button("btnVolumes", "Volumes");
    // Hidden until cross sections are shown; ShowToggle brings it back.
    btnVolumes->hide();
    btnSave = button("btnSave", "Save");
    btnAddToPlan = button("btnAddToPlan", "Add To Plan");
    btnOK = button("btnOK", "Close");
    btnExport = button("btnExport", "Export");
    btnExport->setToolTip("Export to Text File");
    Command1 = button("Command1", "Command1");
    Command1->hide(); // a test button of the original form: not for users

    // Dragging and clicking the scroll bar move the section on show alike.
    connect(scrlChainage, &QScrollBar::valueChanged, this, [this](int value) {
        // The navigation gets the value first; Refresh then sets the bar to the value the
        // navigation holds.
        buttons_.Sections().navigation.SetScrollValue(value);
        Refresh();
    });
    connect(btnFly, &QPushButton::clicked, this, [this] { buttons_.Fly(); });
    connect(btnSettings, &QPushButton::clicked, this, [this] {
        if (showSettings) showSettings();
    });
    connect(chkSections, &QPushButton::clicked, this, [this] { chkSections_Click(); });
    connect(btnVolumes, &QPushButton::clicked, this, [this] { Press([this] { buttons_.Volumes(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Press([this] { buttons_.Save(); }); });
    connect(btnAddToPlan, &QPushButton::clicked, this,
            [this] { AsCommand("xsectplan", [this] { buttons_.AddToPlan(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnExport, &QPushButton::clicked, this,
            [this] { Press([this] { buttons_.Export(buttons_.exportFormat); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { scrlChainage->setValue(60); });
    // Comes last because Refresh can reach the controls through ShowToggle and Form_Resize.
    Refresh();
}

// A button whose output was refused has told the user why already.
void frmSectionsView::Press(const std::function<void()>& button) {
    try {
        button();
    } catch (const vn::CommandRefused&) {
    }
}

void frmSectionsView::AsCommand(const char* keyword, const std::function<void()>& direct) {
    // With a runner set, direct is not called, so a press acts once.
    if (runCommand) return runCommand(keyword);
    direct();
}

// Open sections are closed as a command (a change of the drawing, undoable);
// with none open the pane and the settings window are only hidden.
void frmSectionsView::btnOK_Click() {
    if (buttons_.Sections().bActive) return AsCommand("xsectclose", [this] { buttons_.Close(); });
    buttons_.Sections().btnOK_Click();
    buttons_.Sections().btnClose_Click();
}

void frmSectionsView::chkSections_Click() {
    // Qt has already flipped the button when clicked arrives, so this is the new state. Setting
    // the check from code does not emit clicked, so ShowToggle cannot lead back here.
    const bool cross = chkSections->isChecked();
    buttons_.Sections(cross);
    ShowToggle(cross);
}

void frmSectionsView::ShowToggle(bool crossSections) {
    {
        const QSignalBlocker quiet(chkSections);
        chkSections->setChecked(crossSections);
    }
    btnVolumes->setVisible(crossSections);
    // The view decides whether the top row is there and how wide the left-hand buttons are, so the
    // layout is worked out again.
    Form_Resize();
}

void frmSectionsView::Refresh() {
    const frmSections& s = buttons_.Sections();
    {
        const SectionScrollBar& scroll = s.navigation.scroll;
        // A new range can move the bar by itself: at 80, with a new maximum of 50, it jumps to 50.
        // Unblocked, that would be written to the navigation as a user's move. The range goes
        // before the value because setValue clamps to the range in force.
        const QSignalBlocker quiet(scrlChainage);
        scrlChainage->setRange(scroll.min, scroll.max);
        scrlChainage->setSingleStep(scroll.smallChange);
        scrlChainage->setPageStep(scroll.largeChange);
        scrlChainage->setValue(scroll.value);
    }
    // Laid out again only when the view has changed, not at each step of the scroll bar.
    if (chkSections->isChecked() != (s.chkSections == 1)) ShowToggle(s.chkSections == 1);
    VDPreview->update();
}

void frmSectionsView::SetFlyCaption(const QString& caption) {
    btnFly->setText(caption);
}

void frmSectionsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSectionsView::Form_Resize() {
    const int cw = width(), ch = height();
    if (cw < kMinWidth || ch < kMinHeight) return;
    const bool cross = chkSections->isChecked();
    // The caption names the view a press leads to, not the one on show. It is set before the
    // widths are measured, since they depend on it.
    chkSections->setText(cross ? "L-Section" : "X-Sections");
    chkSections->setToolTip(cross ? "Show Long Section" : "Show Cross Sections");
    btnFly->setVisible(cross);
    scrlChainage->setVisible(cross);
    // A button is at least as large as its caption needs in the screen's font
    // (a caption is never clipped), and the row takes the tallest.
    const auto wide = [](const QPushButton* b) { return std::max(kButtonWidth, b->sizeHint().width()); };
    // Hidden buttons count too, so the row height does not jump when the view is switched.
    int buttonHeight = kButtonHeight;
    for (const QPushButton* b :
         {btnFly, btnSettings, chkSections, btnVolumes, btnSave, btnAddToPlan, btnOK, btnExport})
        buttonHeight = std::max(buttonHeight, b->sizeHint().height());
    const int top = kGap;
    const int previewTop = cross ? top + buttonHeight + kGap : top;
    const int previewWidth = cw - kGap;
    const int rowTop = ch - (buttonHeight + 4);
    const int previewRight = previewWidth;
    // The right-hand buttons end the bottom row; the left-hand ones start it, or,
    // in a pane too narrow for both, have a row of their own above it.
    int rightStart = previewRight;
    // With 80-pixel buttons in a pane 500 wide, the right-hand four start at 498 - 4 * 82 = 170.
    // Settings and the toggle end at 164 and share the row; with Volumes they end at 246 and move
    // up.
    for (const QPushButton* b : {btnOK, btnAddToPlan, btnSave, btnExport}) rightStart -= wide(b) + kGap;
    int leftEnd = 0;
    // isHidden gives the button's own state; isVisible would also be false while the whole pane is
    // off screen.
    for (const QPushButton* b : {btnSettings, chkSections, btnVolumes})
        if (!b->isHidden()) leftEnd += wide(b) + kGap;
    const int leftTop = leftEnd > rightStart ? rowTop - (buttonHeight + 4) : rowTop;
    // The height is kept at 1 or more when the button rows leave no room for the picture.
    VDPreview->setGeometry(0, previewTop, previewWidth, std::max(1, leftTop - previewTop - 8));
    const int flyWidth = wide(btnFly);
    btnFly->setGeometry(previewRight - flyWidth, top, flyWidth, buttonHeight);
    scrlChainage->setGeometry(0, top, previewWidth - flyWidth, buttonHeight);
    int x = previewRight;
    // Listed from right to left: Close takes the right edge.
    for (QPushButton* b : {btnOK, btnAddToPlan, btnSave, btnExport}) {
        x -= wide(b);
        b->setGeometry(x, rowTop, wide(b), buttonHeight);
        x -= kGap;
    }
    x = 0;
    // Volumes is placed even while hidden; being last, it shifts no other button.
    for (QPushButton* b : {btnSettings, chkSections, btnVolumes}) {
        b->setGeometry(x, leftTop, wide(b), buttonHeight);
        x += wide(b) + kGap;
    }
}

} // namespace vn::sections
