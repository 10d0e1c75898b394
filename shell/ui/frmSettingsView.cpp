/*
 * Shows the logic's flat list of rows as a tree and sends edits, hovering and menu commands back
 * to it. Each tree item carries its row index, which is how an event on an item finds its row. A
 * menu command may change the rows, so the tree is rebuilt from the logic afterwards and item
 * pointers do not outlive a Refill. The remark label and the remark editor take turns on screen,
 * as the logic's remarkBoxShown says.
 */
#include "frmSettingsView.h"

#include "core/AppGlobals.h"
#include "core/SharedUtils.h"
#include "platform/ui/Cp1252.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

using vn::ui::FromQString;
using vn::ui::ToQString;

namespace {

constexpr int kRowRole = Qt::UserRole;

// Gives -1 for no item, as when a click lands below the last row.
int RowOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kRowRole).toInt() : -1;
}

} // namespace

frmSettingsView::frmSettingsView(frmSettings& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setWindowTitle(frmSettings::kCaption);
    setObjectName("frmSettings");
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("grdSettings");
    tree_->setColumnCount(2);
    tree_->setHeaderHidden(true);
    tree_->header()->setStretchLastSection(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt sends itemEntered only while mouse tracking is on; without it the remark would not follow
    // the mouse.
    tree_->setMouseTracking(true);
    tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(tree_, 1);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton("Save", this);
    save->setObjectName("btnSave");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("btnCancel");
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    lblRemark_ = new QLabel(this);
    lblRemark_->setObjectName("lblRemark");
    lblRemark_->setMinimumHeight(40);
    lblRemark_->setWordWrap(true);
    layout->addWidget(lblRemark_);
    txtRemark_ = new QPlainTextEdit(this);
    txtRemark_->setObjectName("txtRemark");
    btnSaveRemark_ = new QPushButton("Save Remark", this);
    btnSaveRemark_->setObjectName("btnSaveRemark");
    layout->addWidget(txtRemark_);
    layout->addWidget(btnSaveRemark_);
    RemarkBox();

    connect(save, &QPushButton::clicked, this, [this] { logic_.btnSave_Click(); });
    // Right button on Save: the system settings file in the outside editor.
    save->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(save, &QPushButton::customContextMenuRequested, this,
            [] { VN5::myNotepad(vn::App().strSystemIni); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowMenu(at); });
    connect(tree_, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item) {
        logic_.grdSettings_MouseMove(RowOf(item));
        lblRemark_->setText(ToQString(logic_.lblRemark));
    });
    // Qt raises this for changes made by code as well as by the user, hence the filling_ check in
    // Edited.
    connect(tree_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { Edited(item, column); });
    connect(btnSaveRemark_, &QPushButton::clicked, this, [this] {
        // The edited text goes into the logic before the save handler runs, since the handler
        // takes no argument.
        logic_.txtRemark = FromQString(txtRemark_->toPlainText());
        logic_.btnSaveRemark_Click();
        RemarkBox();
    });
    Refill();
}

// Turns row levels into nesting by keeping the chain of open ancestors in parents. For levels 1,
// 2, 3, 2 the fourth row cuts the chain to one entry and so hangs under the first row. Levels
// start at 1 and may deepen by no more than one from row to row.
void frmSettingsView::Refill() {
    // Filling the items raises itemChanged; the flag keeps those signals from being written back
    // as edits.
    filling_ = true;
    tree_->clear();
    std::vector<QTreeWidgetItem*> parents;
    QTreeWidgetItem* current = nullptr;
    for (int r = 0; r < static_cast<int>(logic_.grdSettings.size()); ++r) {
        const SettingsRow& row = logic_.grdSettings[static_cast<std::size_t>(r)];
        parents.resize(static_cast<std::size_t>(row.level - 1));
        auto* item = parents.empty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parents.back());
        item->setText(0, ToQString(row.name));
        item->setText(1, ToQString(row.value));
        item->setData(0, kRowRole, r);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        parents.push_back(item);
        if (r == logic_.currentRow) current = item;
    }
    tree_->expandAll();
    tree_->resizeColumnToContents(0);
    if (current) {
        tree_->setCurrentItem(current);
        tree_->scrollToItem(current);
        // Opens the name for typing at once when the logic has asked for it.
        if (logic_.editCurrentCell) tree_->editItem(current, 0);
    }
    // The request counts for one refill, so later refills do not open the editor again.
    logic_.editCurrentCell = false;
    filling_ = false;
}

void frmSettingsView::Edited(QTreeWidgetItem* item, int column) {
    if (filling_) return;
    // at() throws on an index outside the rows, and -1 becomes a huge index when cast, so it
    // throws too.
    SettingsRow& row = logic_.grdSettings.at(static_cast<std::size_t>(RowOf(item)));
    (column == 0 ? row.name : row.value) = FromQString(item->text(column));
}

void frmSettingsView::ShowMenu(const QPoint& at) {
    // The logic is told the row first, then decides whether a menu appears and which commands are
    // enabled.
    const SettingsMenu state = logic_.grdSettings_MouseDown(RowOf(tree_->itemAt(at)));
    if (!state.shown) return;
    QMenu menu(this);
    menu.setObjectName("IniTree");
    auto add = [&](const char* caption, bool enabled, void (frmSettings::*command)()) {
        QAction* action = menu.addAction(caption);
        action->setEnabled(enabled);
        // The command is captured by value because the parameter is gone once add returns, while
        // the action fires later, inside exec.
        connect(action, &QAction::triggered, this, [this, command] {
            (logic_.*command)();
            // A command that opens the remark editor leaves its starting text in the logic, so it
            // is copied before the box is shown.
            if (logic_.remarkBoxShown) txtRemark_->setPlainText(ToQString(logic_.txtRemark));
            RemarkBox();
            Refill();
        });
    };
    add("Add Section", state.addSection, &frmSettings::mnuAddSection_Click);
    add("Remove Section", state.removeSection, &frmSettings::mnuRemoveSection_Click);
    menu.addSeparator();
    add("Add Item", state.addItem, &frmSettings::mnuAddItem_Click);
    add("Remove Item", state.removeItem, &frmSettings::mnuRemoveItem_Click);
    menu.addSeparator();
    add("Add Remark", state.addRemark, &frmSettings::mnuAddRemark_Click);
    add("Edit Remark", state.editRemark, &frmSettings::mnuEditRemark_Click);
    add("Delete Remark", state.deleteRemark, &frmSettings::mnuDeleteRemark_Click);
    // The position is relative to the tree's viewport, not to the dialog, so it is mapped from
    // there.
    menu.exec(tree_->viewport()->mapToGlobal(at));
}

// While a remark is edited the tree waits.
void frmSettingsView::RemarkBox() {
    txtRemark_->setVisible(logic_.remarkBoxShown);
    btnSaveRemark_->setVisible(logic_.remarkBoxShown);
    lblRemark_->setVisible(!logic_.remarkBoxShown);
    // A disabled tree takes no edits or menu clicks, so the rows cannot be changed from it before
    // the remark is saved.
    tree_->setEnabled(!logic_.remarkBoxShown);
}
