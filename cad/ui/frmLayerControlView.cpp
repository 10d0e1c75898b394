/*
 * Shows the rows of the layer logic as a two-level tree and turns ticks, menu choices and shortcut
 * buttons into calls on that logic. The view keeps no layer state of its own: each tree item
 * carries the index of its row, and actions go through Run(), which performs them under the error
 * guard and then rebuilds the tree. Items and row numbers are therefore good only until the next
 * rebuild. The filling_ flag tells the changes made by a rebuild from the user's ticks.
 */
#include "frmLayerControlView.h"
#include "LayerPropertiesDialog.h"

#include "core/VnError.h"
#include "platform/ui/FormSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cad {

namespace {
using INIutils::kTwipsPerPixel;
}

frmLayerControlView::frmLayerControlView(frmLayerControl& logic, QWidget* parent)
    : QDialog(parent), logic_(logic), grid_(new QTreeWidget(this)) {
    setObjectName("frmLayerControl");
    setWindowTitle("Visability Control");
    resize(8865 / kTwipsPerPixel, 6000 / kTwipsPerPixel);
    grid_->setObjectName("gridLayers");
    grid_->setColumnCount(2);
    grid_->setHeaderLabels({"Layername", "VIS"});
    grid_->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    grid_->setColumnWidth(0, 3200 / kTwipsPerPixel);
    grid_->setColumnWidth(1, 40);
    grid_->setMinimumWidth(3200 / kTwipsPerPixel + 70);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QTreeWidget::itemChanged, this, &frmLayerControlView::ItemChanged);
    connect(grid_, &QTreeWidget::customContextMenuRequested, this, &frmLayerControlView::ContextMenu);

    auto* main = new QHBoxLayout(this);
    main->addWidget(grid_, 1);
    auto* side = new QVBoxLayout;
    BuildShortcuts(*side);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        Run("cmdOK_Click", [&] {
            if (onOK) onOK();
        });
        accept();
    });
    side->addStretch(1);
    side->addWidget(ok);
    main->addLayout(side);
    ShowRows();
}

// The rebuild deletes every tree item, so no item pointer may be used after this call; callers
// pass row numbers and values instead.
template <class Action> void frmLayerControlView::Run(const char* handler, Action&& action) {
    vn::GuardedEvent(handler, std::forward<Action>(action));
    ShowRows();
}

void frmLayerControlView::BuildShortcuts(QVBoxLayout& layout) {
    auto* frame = new QGroupBox("Visibility Shortcuts", this);
    auto* grid = new QGridLayout(frame);
    struct Shortcut {
        // Both the grid row of the button and the index of its label in rows[], so it must lie
        // within 0 to 3.
        int row;
        const char* caption;
        std::function<void()> action;
    };
    // Capturing l by reference binds the lambdas to the logic object, not to this local name, so
    // the buttons can call it after this function has returned. The logic must outlive the window.
    frmLayerControl& l = logic_;
    const std::vector<Shortcut> shortcuts = {
        {0, "Show", [&l] { l.QuickVis(2, true); }},        {0, "Hide", [&l] { l.QuickVis(2, false); }},
        {0, "Show Hidden", [&l] { l.QuickVis(6, true); }}, {0, "Hide Hidden", [&l] { l.QuickVis(6, false); }},
        {1, "Show", [&l] { l.SurveyShow(true); }},         {1, "Model View", [&l] { l.ModelView(); }},
        {1, "Hide", [&l] { l.SurveyShow(false); }},        {2, "Show", [&l] { l.QuickVis(7, true); }},
        {2, "Hide", [&l] { l.QuickVis(7, false); }},       {3, "Show", [this] { ShowLayerDialog(); }},
    };
    const char* rows[] = {"Annotation", "Survey", "Control", "Advanced"};
    for (int r = 0; r < 4; ++r) grid->addWidget(new QLabel(rows[r], frame), r, 0);
    int column = 1, lastRow = -1;
    for (const Shortcut& s : shortcuts) {
        // The first button of a row goes in column 1, beside the label. Shortcuts of one row must
        // stand together in the list, or a later group would start again at column 1 on top of the
        // earlier one.
        if (s.row != lastRow) column = 1, lastRow = s.row;
        auto* button = new QPushButton(s.caption, frame);
        // The name joins row label and caption without spaces: "Annotation" and "Show Hidden" give
        // "cmdAnnotationShowHidden".
        button->setObjectName(QString("cmd%1%2").arg(rows[s.row]).arg(QString(s.caption).remove(' ')));
        connect(button, &QPushButton::clicked, this,
                [this, action = s.action] { Run("cmdShortcut_Click", action); });
        grid->addWidget(button, s.row, column++);
    }
    layout.addWidget(frame);
}

// The layer dialog over the same drawing: colours, line types and weights.
void frmLayerControlView::ShowLayerDialog() {
    // exec() returns only when the dialog is closed, so a local dialog will do; the Run() around
    // the shortcut then refreshes the tree.
    LayerPropertiesDialog dialog(
        logic_.Drawing(), [this] { logic_.Redraw(); }, this);
    dialog.exec();
}

int frmLayerControlView::RowOf(const QTreeWidgetItem* item) const {
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// The iterator visits children as well as top-level items, so a layer inside a collapsed group is
// found too.
QTreeWidgetItem* frmLayerControlView::ItemOfRow(int row) const {
    for (QTreeWidgetItemIterator it(grid_); *it; ++it)
        if (RowOf(*it) == row) return *it;
    return nullptr;
}

void frmLayerControlView::ShowRows() {
    // Setting texts, data and ticks emits itemChanged; without the flag each would be taken for an
    // edit by the user.
    filling_ = true;
    grid_->clear();
    QTreeWidgetItem* group = nullptr;
    const auto& rows = logic_.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const LayerRow& row = rows[i];
        // A row of level 1 goes under the latest row of level 0, or to the top level if there is
        // none yet. Levels 0, 1, 1, 0 give two top items, the first with two children.
        QTreeWidgetItem* item =
            row.level == 1 && group ? new QTreeWidgetItem(group) : new QTreeWidgetItem(grid_);
        if (row.level == 0) group = item;
        item->setText(0, QString::fromStdString(row.name));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(1, row.visible ? Qt::Checked : Qt::Unchecked);
    }
    for (int i = 0; i < grid_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = grid_->topLevelItem(i);
        // The position among the top items is not the row number once a group has children: with
        // levels 0, 1, 1, 0 the second top item is row 3.
        top->setExpanded(!rows[RowOf(top)].collapsed);
    }
    filling_ = false;
}

// Two or more selected items give the whole selection, whether or not it contains the current row;
// otherwise the current row alone is used, whatever is selected.
std::vector<int> frmLayerControlView::SelectedRows(int current) const {
    std::vector<int> rows;
    for (const QTreeWidgetItem* item : grid_->selectedItems()) rows.push_back(RowOf(item));
    if (rows.size() <= 1) rows = {current};
    return rows;
}

void frmLayerControlView::ItemChanged(QTreeWidgetItem* item, int column) {
    if (filling_ || column != 1) return;
    const int row = RowOf(item);
    const bool value = item->checkState(1) == Qt::Checked;
    if (grid_->selectedItems().size() <= 1) grid_->setCurrentItem(item);
    // Rows and tick are copied now because the queued call runs later, when the item may be gone.
    // A tick on one of several selected rows sets them all.
    const std::vector<int> rows = SelectedRows(row);
    // The tree is rebuilt after the current signal has returned.
    QMetaObject::invokeMethod(
        this, [this, rows, value] { Run("gridLayers_AfterEdit", [&] { logic_.AfterEdit(rows, value); }); },
        Qt::QueuedConnection);
}

void frmLayerControlView::ContextMenu(const QPoint& at) {
    QTreeWidgetItem* item = grid_->itemAt(at);
    if (item && grid_->selectedItems().size() <= 1) grid_->setCurrentItem(item);
    const int current = RowOf(grid_->currentItem());
    QMenu menu(this);
    menu.addAction("&New", [this] {
        Run("mnuNew_Click", [&] { logic_.NewLayer(askNewLayer ? askNewLayer() : std::string()); });
    });
    menu.addSeparator();
    menu.addAction("All &On", [this] { Run("mnuAllOn_Click", [&] { logic_.QuickVis(1, true); }); });
    menu.addAction("All O&ff", [this] { Run("mnuAllOff_Click", [&] { logic_.QuickVis(1, false); }); });
    menu.addAction("&Isolate",
                   [this, current] { Run("mnuIsolate_Click", [&] { logic_.Isolate(current); }); });
    menu.addSeparator();
    menu.addAction("&Erase Layer Data", [this, current] {
        // The selection is read inside the action, before Run() rebuilds the tree and so loses it.
        Run("mnuErase_Click", [&] { logic_.EraseLayerData(SelectedRows(current)); });
    });
    menu.addAction("&Remove Layer", [this, current] {
        Run("mnuRemove_Click", [&] { logic_.RemoveLayers(SelectedRows(current)); });
    });
    menu.exec(grid_->viewport()->mapToGlobal(at));
}

} // namespace cad
