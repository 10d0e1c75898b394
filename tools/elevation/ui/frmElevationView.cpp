/*
 * Shows the elevation document in a dockable pane whose captions, preview and buttons follow the
 * logic object that does the work. Presses go through vn::GuardedEvent to that logic, except that
 * the plan button runs a typed command when one is set. ElevationOnScreen builds the pane at the
 * first toggle, which needs Attach to have run, and passes queries on only while the pane exists.
 * The registration at the end ties logic, pane and CAD control together and puts its own click
 * receiver in front of the previous one.
 */
#include "frmElevationView.h"

#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/CADpreview.h"
#include "core/VnError.h"
#include "platform/headless/AnswerQueue.h"

#include <QDockWidget>
#include <QFrame>
#include <QMainWindow>
#include <QPushButton>

namespace vn::elevation {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kMinHeightTwips = 2000;
constexpr int kMinWidthTwips = 4500;
constexpr int kLeftTwips = 100, kTopTwips = 200, kSpacingTwips = 100;
// A band this low (twips) first gets half the main window's height.
constexpr int kLowBandTwips = 1050;

int Px(int twips) {
    return twips / kTwipsPerPixel;
}

} // namespace

frmElevationView::frmElevationView(frmElevation& logic, frmGrids& grids, ElevationProject project,
                                   QWidget* parent)
    : QWidget(parent), logic_(logic), preview_(new cad::CADpreview(this)), frame_(new QFrame(this)),
      baseline_(new QPushButton(frame_)), fence_(new QPushButton(frame_)),
      export_(new QPushButton("Export To New VN5 File", frame_)),
      addAsBlock_(new QPushButton("Add To Plan", frame_)) {
    setWindowTitle("Elevations");
    setObjectName("frmElevation");
    frame_->setObjectName("FrameControls");
    frame_->setFrameShape(QFrame::StyledPanel);
    connect(baseline_, &QPushButton::clicked, this, [this] {
        vn::GuardedEvent("btnSelectBaseline_Click", [&] { logic_.btnSelectBaseline_Click(); });
    });
    connect(fence_, &QPushButton::clicked, this,
            [this] { vn::GuardedEvent("btnSelectFence_Click", [&] { logic_.btnSelectFence_Click(); }); });
    connect(addAsBlock_, &QPushButton::clicked, this, [this] {
        // Read at each press, not at construction, because MakePane sets runCommand only after the
        // view has been built.
        if (runCommand) return runCommand("elevplan");
        vn::GuardedEvent("btnAddAsBlock_Click", [&] {
            double x = 0, y = 0;
            MiddleOfView(x, y);
            logic_.btnAddAsBlock_Click(x, y);
        });
    });
    // The project is copied into the handler, but grids is held by reference and must outlive the
    // view.
    connect(export_, &QPushButton::clicked, this, [this, &grids, project] {
        vn::GuardedEvent("btnExportSection_Click", [&] { btnExportSection_Click(logic_, grids, project); });
    });
    // The two pick buttons are created without text, so this first call also gives them their
    // captions.
    Refresh();
    resize(700, 400);
}

void frmElevationView::Refresh() {
    baseline_->setText(QString::fromStdString(logic_.btnSelectBaselineCaption));
    fence_->setText(QString::fromStdString(logic_.btnSelectFenceCaption));
    cadengine::Document& shown = *preview_->ActiveDocument();
    // The preview holds a copy: it is emptied first, or the entities of the last refresh would
    // stay beside the new ones.
    shown.New();
    shown.settings = logic_.elevation.settings;
    std::vector<const cadengine::Entity*> all;
    for (const auto& e : logic_.elevation.Model().entities) all.push_back(e.get());
    shown.CopyFrom(logic_.elevation, all);
    preview_->ZoomFactor(-1);
    preview_->Redraw();
    // New captions can change the size hints, so the row of buttons is laid out again.
    Form_Resize();
}

void frmElevationView::MiddleOfView(double& x, double& y) const {
    double llx = 0, lly = 0, urx = 0, ury = 0;
    preview_->GetScreenExtents(llx, lly, urx, ury);
    x = (llx + urx) / 2, y = (lly + ury) / 2;
}

void frmElevationView::resizeEvent(QResizeEvent*) {
    Form_Resize();
}

void frmElevationView::Form_Resize() {
    // At 15 twips to the pixel, 133 pixels of height (1995 twips) leave the layout as it was,
    // while 134 (2010) pass; the width passes from 300 pixels.
    if (height() * kTwipsPerPixel < kMinHeightTwips || width() * kTwipsPerPixel < kMinWidthTwips) return;
    // Four buttons in a row, each as large as the reference-line button.
    const QSize button(std::max(baseline_->sizeHint().width(), fence_->sizeHint().width()),
                       baseline_->sizeHint().height());
    // The top margin of 200 twips gives 13 whole pixels and is used above and below, so buttons 24
    // pixels high make a frame of 50.
    const int frameHeight = Px(kTopTwips) * 2 + button.height();
    frame_->setGeometry(0, height() - frameHeight, width(), frameHeight);
    int x = Px(kLeftTwips);
    for (QPushButton* b : {baseline_, fence_, export_, addAsBlock_}) {
        b->setGeometry(x, Px(kTopTwips), button.width(), button.height());
        // With buttons 150 pixels wide the left edges fall at 6, 162, 318 and 474, as 100 twips
        // come to 6 whole pixels.
        x += button.width() + Px(kSpacingTwips);
    }
    preview_->setGeometry(0, 0, width(), height() - frameHeight);
}

void ElevationOnScreen::MakePane() {
    // A second call keeps the existing pane. pane_ is a QPointer, so it turns null when Qt
    // destroys the widget, and the next toggle then builds a new one.
    if (pane_ || !logic_ || !dock_) return;
    auto* pane = new frmElevationView(*logic_, grids_, project_);
    band_ = dock_(*pane);
    if (!band_) {
        // The pane was made without a parent, so nothing else would delete it when no dock takes
        // it.
        delete pane;
        return;
    }
    pane_ = pane;
    // Copied rather than moved, so that a pane built later gets the command too.
    pane->runCommand = runCommand_;
    // The logic keeps this pointer to the object, which therefore has to exist whenever the logic
    // sets a click mode.
    logic_->setClickMode = [this](int mode) {
        if (cad_.setClickMode) cad_.setClickMode(mode);
    };
}

bool ElevationOnScreen::TogglePane() {
    MakePane();
    if (!band_) return false;
    const bool show = !band_->isVisible();
    // The band is enlarged only when it is about to be shown and is at most 70 pixels high (1050
    // twips); a taller one keeps its height.
    if (show && band_->height() * kTwipsPerPixel <= kLowBandTwips)
        if (auto* main = qobject_cast<QMainWindow*>(band_->parentWidget()))
            main->resizeDocks({band_.data()}, {main->height() / 2}, Qt::Vertical);
    band_->setVisible(show);
    // Asks the widget instead of returning show, since Qt reports a dock as not visible while its
    // main window is hidden.
    return band_->isVisible();
}

void ElevationOnScreen::Refresh() {
    if (pane_) pane_->Refresh();
}

void ElevationOnScreen::VisibleMiddle(double& x, double& y) {
    // Without a pane x and y keep the values the caller put in.
    if (pane_) pane_->MiddleOfView(x, y);
}

std::shared_ptr<frmElevation>
RegisterElevationCommands(CommandKeywordTable& table, cad::CADctrlWidget& cad, frmGrids& grids,
                          ElevationProject project, DockElevationPane dock, QWidget* owner,
                          std::function<void(const std::string& line)> runCommand) {
    (void)owner;
    // Stays null without a dock or in a headless run; the commands are then registered with no
    // pane, and elevation clicks still reach the logic.
    std::shared_ptr<ElevationOnScreen> onScreen;
    if (dock && !vn::ui::IsHeadless())
        onScreen = std::make_shared<ElevationOnScreen>(dock, cad, grids, project, std::move(runCommand));
    auto logic =
        RegisterElevationCommands(table, static_cast<CADctrl&>(cad.Control()), grids, project, onScreen);
    // The logic is created with the pane object and the pane object needs the logic, so this half
    // of the link can only be made afterwards.
    if (onScreen) onScreen->Attach(logic);
    // Clicks routed to the elevation reach the pane; other routes go where they went.
    auto previous = cad.pickReceiver;
    // The receiver locks this at each click, and a click that comes after the logic is gone does
    // nothing.
    std::weak_ptr<frmElevation> weak = logic;
    cad.pickReceiver = [previous, weak, onScreen](int method, cadengine::Point3 p) {
        if (method != frmElevation::kRouteToElevation) {
            if (previous) previous(method, p);
            return;
        }
        if (auto pane = weak.lock()) {
            pane->ClickHandler();
            if (onScreen) onScreen->Refresh();
        }
    };
    return logic;
}

} // namespace vn::elevation
