/*
 * Builds the survey grid window and joins its widgets to the screen logic. The constructor creates
 * four grid views and three check boxes, then the wire methods assign handlers that pass input to
 * RawGridScreen or FeatureGridScreen and redraw a view where the logic may have changed it. Pop-up
 * menus are built anew for each opening from the logic's state at that moment. Sizes go from
 * pixels to twips for GridsWindow::LayOut and back to pixels for the widgets. Form_Start is a
 * separate step, called after construction.
 */
#include "frmGridsView.h"

#include "OrlithGridView.h"
#include "core/VnError.h"
#include "platform/ui/Cp1252.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"
#include "usrTab.h"

#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <functional>

namespace {

constexpr int kTabHeight = 22; // pixels
constexpr int kCheckBoxTwips = 300;

int pixels(int twips) {
    return twips / GridsWindow::kTwipsPerPixel;
}

} // namespace

frmGridsView::frmGridsView(frmGrids& grids, QWidget* parent)
    : QWidget(parent), grids_(grids), tabs_(new usrTab(this)), picTab_(new QWidget(this)), rawScreen_(grids),
      featureScreen_(grids) {
    setObjectName("frmGrids");
    // Qt paints a child widget's Window colour only when the widget fills its own background, so
    // the grey set below depends on this.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    setPalette(palette);
    setFont(QFont("Tahoma", 8));
    // The grids come before the wire calls, which assign handlers on raw_ and features_.
    raw_ = addGrid(grids.gridRAW);
    features_ = addGrid(grids.gridFeat);
    depends_ = addGrid(grids.gridDepends);
    featDepends_ = addGrid(grids.gridFeatDepends);
    grouped_ = new QCheckBox("Grouped", picTab_);
    grouped_->setChecked(true);
    xyz_ = new QCheckBox("XYZ View", picTab_);
    stn_ = new QCheckBox("STN View", picTab_);
    tabs_->Click = [this](int& tab) { usrTab_Click(tab); };
    // The page starts right below the tab strip, stored in twips like the rest of layout_. It is
    // set once, before any resize hands layout_ to GridsWindow::LayOut.
    layout_.picTab.top = kTabHeight * GridsWindow::kTwipsPerPixel;
    setMinimumSize(160, 120);
    wireRawGrid();
    wireFeatureGrid();
    wireCheckBoxes();
}

namespace {

// The column menu of a view at the mouse.
void ShowColumnMenu(frmGridsView& window, OrlithGridView& view) {
    vn::GuardedEvent("HideGridColoumMenu", [&] {
        QMenu* menu = window.ColumnMenu(view);
        menu->exec(QCursor::pos());
        // The menu is a child of the window, so without this each right click would leave one more
        // menu alive until the window goes.
        menu->deleteLater();
    });
}

} // namespace

void frmGridsView::wireRawGrid() {
    vn::ui::GridViewEvents& e = raw_->events();
    // The lambdas capture the object this reference names, not the local name, so they stay valid
    // after the method returns.
    RawGridScreen& screen = rawScreen_;
    e.Click = [&screen] { screen.gridRAW_Click(); };
    e.SelChange = [&screen] { screen.gridRAW_SelChange(); };
    e.DblClick = [this] {
        rawScreen_.gridRAW_DblClick();
        raw_->Refresh();
    };
    e.KeyDown = [&screen](std::int16_t& key, std::int16_t& shift) { screen.gridRAW_KeyDown(key, shift); };
    e.ValidateEdit = [this](int row, int col, bool& cancel) {
        rawScreen_.gridRAW_ValidateEdit(row, col, cancel);
        raw_->Refresh();
    };
    // Replaces the MouseDown handler that addGrid installed, so a header click on this grid
    // reaches the column menu through hooks.columnMenu. The two depends grids keep addGrid's
    // handler.
    e.MouseDown = [&screen](std::int16_t& button, std::int16_t& shift, float&, float&) {
        screen.gridRAW_MouseDown(button, shift);
    };
    screen.hooks.columnMenu = [this] { ShowColumnMenu(*this, *raw_); };
    screen.hooks.kindMenu = [this] {
        QMenu* menu = KindMenu();
        menu->exec(QCursor::pos());
        menu->deleteLater();
    };
}

// The tick and the visibility of the row entries are read from mnuMasterEdit while the menu is
// built. A menu is therefore good for one showing; after the mode changes a new one is needed.
QMenu* frmGridsView::KindMenu() {
    auto* menu = new QMenu(this);
    RawGridScreen& s = rawScreen_;
    // An edit of the rows gets an undo entry under its caption and counts as a
    // change; the mode switch does neither.
    auto add = [this, menu](const char* caption, std::function<void()> handler, bool edit = true) {
        QAction* action = menu->addAction(caption);
        // The handler is copied into the connection because add has returned before the entry is
        // chosen. The caption is kept as a bare pointer, which holds because the callers pass
        // string literals.
        connect(action, &QAction::triggered, this, [this, caption, handler, edit] {
            if (edit)
                grids_.outsideEdit(caption, handler);
            else
                handler();
            raw_->Refresh();
        });
        return action;
    };
    add("Change to CONTROL", [&s] { s.mnuRawRightClick_ChangeControl_Click(); });
    add("Change to SETUP", [&s] { s.mnuRawRightClick_ChangeSetup_Click(); });
    add("Change to DETAIL", [&s] { s.mnuRawRightClick_Detail_Click(); });
    menu->addSeparator();
    QAction* master = add(
        "Master Edit Mode", [&s] { s.mnuMasterEdit_Click(); }, false);
    master->setCheckable(true);
    master->setChecked(s.mnuMasterEdit);
    add("Insert Row", [&s] { s.mnuRawInsertRow_Click(); })->setVisible(s.mnuMasterEdit);
    add("Delete Row", [&s] { s.mnuRawDeleteRow_Click(); })->setVisible(s.mnuMasterEdit);
    return menu;
}

void frmGridsView::wireFeatureGrid() {
    vn::ui::GridViewEvents& e = features_->events();
    FeatureGridScreen& screen = featureScreen_;
    e.Click = [&screen] { screen.gridFeat_Click(); };
    e.SelChange = [&screen] { screen.gridFeat_SelChange(); };
    e.KeyDown = [this](std::int16_t& key, std::int16_t& shift) {
        featureScreen_.gridFeat_KeyDown(key, shift);
        features_->Refresh();
    };
    e.MouseDown = [&screen](std::int16_t& button, std::int16_t& shift, float&, float&) {
        screen.gridFeat_MouseDown(button, shift);
    };
    e.StartEdit = [&screen](int row, int col, bool& cancel) { screen.gridFeat_StartEdit(row, col, cancel); };
    e.ChangeEdit = [this] {
        // The curve and model choices are written at once (the other columns wait for their commit).
        const int col = grids_.gridFeat.Col();
        if (col == FieldOrder.FeatCurve || col == FieldOrder.FeatModel)
            grids_.outsideEdit(col == FieldOrder.FeatCurve ? "Segment Change" : "DTM Change",
                               [this] { featureScreen_.gridFeat_ChangeEdit(); });
        else
            featureScreen_.gridFeat_ChangeEdit();
        features_->Refresh();
    };
    screen.hooks.columnMenu = [this] { ShowColumnMenu(*this, *features_); };
}

void frmGridsView::wireCheckBoxes() {
    // Member pointers let one helper serve all three boxes. The new state is written before the
    // handler runs, since the Click methods take no argument. The boxes are then set from the
    // flags again, because one handler can change another box's flag. Qt sends clicked for the
    // user's clicks and not for setChecked, so syncCheckBoxes doesn't start this again.
    auto wire = [this](QCheckBox* box, bool RawGridScreen::*flag, void (RawGridScreen::*handler)()) {
        connect(box, &QCheckBox::clicked, this, [this, box, flag, handler] {
            rawScreen_.*flag = box->isChecked();
            (rawScreen_.*handler)();
            syncCheckBoxes();
            raw_->Refresh();
        });
    };
    wire(grouped_, &RawGridScreen::chkRAWgrouped, &RawGridScreen::chkRAWgrouped_Click);
    wire(xyz_, &RawGridScreen::chkXYZ, &RawGridScreen::chkXYZ_Click);
    wire(stn_, &RawGridScreen::chkSTNview, &RawGridScreen::chkSTNview_Click);
}

// The boxes follow the logic (the station view ticks "XYZ View" and disables two).
void frmGridsView::syncCheckBoxes() {
    grouped_->setChecked(rawScreen_.chkRAWgrouped);
    xyz_->setChecked(rawScreen_.chkXYZ);
    stn_->setChecked(rawScreen_.chkSTNview);
    grouped_->setEnabled(rawScreen_.groupedEnabled);
    xyz_->setEnabled(rawScreen_.xyzEnabled);
}

OrlithGridView* frmGridsView::addGrid(OrlithGrid& grid) {
    auto* view = new OrlithGridView(grid, picTab_);
    // A right click on the header row opens the column menu.
    view->events().MouseDown = [this, view](std::int16_t& button, std::int16_t&, float&, float&) {
        // Button 2 is the right button and mouse row 0 the header row.
        if (button != 2 || view->grid().Screen().MouseRow() != 0) return;
        vn::GuardedEvent("HideGridColoumMenu", [&] {
            QMenu* menu = ColumnMenu(*view);
            menu->exec(QCursor::pos());
            menu->deleteLater();
        });
    };
    return view;
}

QMenu* frmGridsView::ColumnMenu(OrlithGridView& view) {
    auto* menu = new QMenu(this);
    for (const GridsWindow::ColumnMenuEntry& entry : GridsWindow::ColumnMenu(view.grid().VSFlexgrid())) {
        QAction* action = menu->addAction(vn::ui::ToQString(entry.caption));
        action->setCheckable(true);
        action->setChecked(entry.checked);
        // The entry is chosen after this loop has ended, so the lambda takes a copy of the column
        // number, not a reference to entry. The view is held by reference and has to outlive the
        // menu.
        const int col = entry.col;
        connect(action, &QAction::triggered, this, [&view, col] {
            GridsWindow::ToggleColumn(view.grid(), col);
            view.Refresh();
        });
    }
    return menu;
}

void frmGridsView::Form_Start() {
    GridsWindow::ApplyGridSettings(grids_);
    for (int tab = 0; tab < GridsWindow::TabCount; ++tab)
        tabs_->Setcaption(static_cast<std::int16_t>(tab), GridsWindow::TabCaption(tab));
    tabs_->lblTab(GridsWindow::TabDepends)->show(); // the depends tab, without a caption
    GridsWindow::ResetGridFontSizes(grids_);
    tabs_->setITab(GridsWindow::TabRaw);
}

int frmGridsView::CurrentTab() const {
    return tabs_->iTab();
}

// Sets the visibility of every grid and check box from ContentsOf, so the result doesn't depend on
// the tab shown before. The number is also kept in grids_.currentTab, while Copy asks the strip
// itself through CurrentTab.
void frmGridsView::usrTab_Click(int tab) {
    vn::GuardedEvent("usrTab_Click", [&] {
        grids_.currentTab = tab;
        const GridsWindow::TabContents shown = GridsWindow::ContentsOf(tab);
        raw_->setVisible(shown.raw);
        features_->setVisible(shown.features);
        depends_->setVisible(shown.depends);
        featDepends_->setVisible(shown.depends);
        for (QCheckBox* box : {grouped_, xyz_, stn_}) box->setVisible(shown.checkBoxes);
        if (shown.raw) raw_->Refresh();
        if (shown.features) features_->Refresh();
    });
}

void frmGridsView::Copy() {
    GridsWindow::Copy(grids_, CurrentTab());
}

void frmGridsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    vn::GuardedEvent("Form_Resize", [&] { layOut(); });
}

void frmGridsView::place(QWidget& widget, const GridsWindow::Box& box) {
    widget.setGeometry(pixels(box.left), pixels(box.top), pixels(box.width), pixels(box.height));
}

void frmGridsView::layOut() {
    const int twips = GridsWindow::kTwipsPerPixel;
    GridsWindow::LayOut(width() * twips, height() * twips, layout_);
    tabs_->setGeometry(0, 0, width(), kTabHeight);
    place(*picTab_, layout_.picTab);
    place(*raw_, layout_.raw);
    place(*features_, layout_.features);
    place(*depends_, layout_.depends);
    place(*featDepends_, layout_.featDepends);
    // The boxes stand side by side at their natural widths, 8 pixels apart: widths of 70 and 80
    // put the second at 78 and the third at 166.
    int left = 0;
    for (QCheckBox* box : {grouped_, xyz_, stn_}) {
        const int width = box->sizeHint().width();
        box->setGeometry(left, pixels(layout_.checkBoxTop), width, pixels(kCheckBoxTwips));
        left += width + 8;
    }
}
