#include "frmGridsView.h"

#include "Cp1252.h"
#include "OrlithGridView.h"
#include "VnError.h"
#include "frmGrids.h"
#include "usrTab.h"

#include <QCheckBox>
#include <QCursor>
#include <QMenu>

namespace {

constexpr int kTabHeight = 22; // pixels
constexpr int kCheckBoxTwips = 300;

int pixels(int twips) {
    return twips / GridsWindow::kTwipsPerPixel;
}

} // namespace

frmGridsView::frmGridsView(frmGrids& grids, QWidget* parent)
    : QWidget(parent), grids_(grids), tabs_(new usrTab(this)), picTab_(new QWidget(this)) {
    setObjectName("frmGrids");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    setPalette(palette);
    setFont(QFont("Tahoma", 8));
    raw_ = addGrid(grids.gridRAW);
    features_ = addGrid(grids.gridFeat);
    depends_ = addGrid(grids.gridDepends);
    featDepends_ = addGrid(grids.gridFeatDepends);
    grouped_ = new QCheckBox("Grouped", picTab_);
    grouped_->setChecked(true);
    xyz_ = new QCheckBox("XYZ View", picTab_);
    stn_ = new QCheckBox("STN View", picTab_);
    tabs_->Click = [this](int& tab) { usrTab_Click(tab); };
    layout_.picTab.top = kTabHeight * GridsWindow::kTwipsPerPixel;
    setMinimumSize(160, 120);
}

OrlithGridView* frmGridsView::addGrid(OrlithGrid& grid) {
    auto* view = new OrlithGridView(grid, picTab_);
    // A right click on the header row opens the column menu.
    view->events().MouseDown = [this, view](std::int16_t& button, std::int16_t&, float&, float&) {
        if (button != 2 || view->grid().MouseRow() != 0) return;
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

void frmGridsView::usrTab_Click(int tab) {
    vn::GuardedEvent("usrTab_Click", [&] {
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
    int left = 0;
    for (QCheckBox* box : {grouped_, xyz_, stn_}) {
        const int width = box->sizeHint().width();
        box->setGeometry(left, pixels(layout_.checkBoxTop), width, pixels(kCheckBoxTwips));
        left += width + 8;
    }
}
