/*
 * Builds the widget that shows a frmRovask wizard and sends the user's actions back to it. The
 * wizard holds the state; the widgets hold a copy, which Refresh writes again from it. Buttons,
 * the site list and the ticks in the corner and floor grids run through act, which calls a wizard
 * handler and then Refresh, while typed text is stored straight into the wizard with no refill.
 * Filling a grid raises the same signal as a user's tick, so a flag set for the length of Refresh
 * keeps the grid handlers quiet.
 */
#include "RovaskPane.h"

#include "tools/setout/frmRovask.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace vn::setout {

namespace {

// One grid line in the form fillGrid takes, so that the four row types of the wizard share one
// fill routine: use becomes the tick in column 0, cells[0] goes to column 1 and so on, and red
// colours the text cells.
struct GridRow {
    bool use;
    bool red;
    std::vector<std::string> cells;
};

// Twips of the smallest band (5000 by 5250) in pixels at 15 twips a pixel.
constexpr int kMinWidth = 334, kMinHeight = 350;

// The column count follows from the header list, so the headers must cover the tick column plus
// each cell the grid's fill method sends: five cells for a corner need six headers.
QTableWidget* MakeGrid(const char* name, const QStringList& headers) {
    auto* grid = new QTableWidget(0, headers.size());
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    return grid;
}

// The button has no parent here; the layout it is put into hands it to the page, which then owns
// it.
QPushButton* Button(const char* name, const char* caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

// The other points' code column offers "Window|Door"; a typed code is kept as well.
class CodeListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The other two methods cast the editor to QComboBox without a check, so this must go on
    // returning one.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* list = new QComboBox(parent);
        list->setEditable(true);
        list->addItems({"Window", "Door"});
        return list;
    }
    // On an editable box setCurrentText takes any text, so a stored code that is not in the list
    // is still shown when editing starts.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    // Writing to the model raises the grid's itemChanged, and the handler set in otherFrame then
    // stores the text in the wizard's row.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

// Keeps only a reference to the wizard, which must therefore outlive the pane.
class RovaskPane : public QWidget {
public:
    RovaskPane(frmRovask& pane, QWidget* parent) : QWidget(parent), w_(pane) {
        setObjectName("frmRovask");
        setWindowTitle("Rovask Room Setout");
        setMinimumSize(kMinWidth, kMinHeight);
        auto* layout = new QVBoxLayout(this);
        // Entry i fills the frame that has caption i and is shown when iStep is i, so this order
        // must match the wizard's numbering of its steps.
        QWidget* (RovaskPane::*builders[6])() = {&RovaskPane::settingsFrame, &RovaskPane::surveyFrame,
                                                 &RovaskPane::cornersFrame,  &RovaskPane::floorFrame,
                                                 &RovaskPane::otherFrame,    &RovaskPane::setoutFrame};
        for (int i = 0; i < 6; ++i) {
            frames_[i] = new QGroupBox(frmRovask::kFrameCaptions[i]);
            frames_[i]->setObjectName(QString("fra%1").arg(i));
            auto* inner = new QVBoxLayout(frames_[i]);
            inner->addWidget((this->*builders[i])());
            layout->addWidget(frames_[i], 1);
        }
        instructions_ = new QLabel;
        instructions_->setObjectName("lblInstructions");
        instructions_->setWordWrap(true);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(instructions_, 1);
        auto* next = Button("btnNext", "Next");
        bottom->addWidget(next, 0, Qt::AlignBottom);
        layout->addLayout(bottom);
        connect(next, &QPushButton::clicked, this, [this] { act([this] { w_.btnNext_Click(); }); });
        // Refresh uses the widget pointers that the builders set, so it can come only after the
        // loop and the instructions label.
        Refresh();
    }

    // The flag goes up before the first grid is touched and comes down after the last. Without it,
    // each tick put into the corner or floor grid would call the wizard, and act would start
    // another Refresh inside this one.
    void Refresh() {
        filling_ = true;
        // At iStep 2, for example, the corners frame is visible and the other five are hidden.
        for (int i = 0; i < 6; ++i) frames_[i]->setVisible(i == w_.iStep);
        instructions_->setText(QString::fromStdString(w_.lblInstructions));
        startScs_->setEnabled(w_.btnStartSCSEnabled);
        fillCombo(site_, w_.cmbSite, w_.siteIndex);
        fillCombo(workOrder_, w_.cmbWorkOrder, w_.workOrderIndex);
        fillCorners();
        fillFloor();
        fillOther();
        fillSetout();
        filling_ = false;
    }

private:
    // The handler finishes before the refill, so the pane shows whatever it changed, a move to
    // another step included.
    void act(const std::function<void()>& handler) {
        handler();
        Refresh();
    }

    // The handler is bound to the wizard's address and copied into the connection, so it stays
    // callable after this method returns. Handlers connected here need not refresh the pane
    // themselves, since act does it.
    QPushButton* button(QLayout* layout, const char* name, const char* caption,
                        void (frmRovask::*handler)()) {
        auto* b = Button(name, caption);
        layout->addWidget(b);
        std::function<void()> press = std::bind(handler, &w_);
        connect(b, &QPushButton::clicked, this, [this, press] { act(press); });
        return b;
    }

    QWidget* settingsFrame() {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        // Matched to w_.settings by position, so the settings must come in this order and number
        // no more than these five.
        static const char* const names[] = {"txtCadSurveyTolerance", "txtFloorTolerance", "txtMinNoOfCorners",
                                            "txtMinNoOfFloorPoints", "txtSettingOutTolerance"};
        for (size_t i = 0; i < w_.settings.size(); ++i) {
            auto* box = new QLineEdit(QString::fromStdString(w_.settings[i].text));
            box->setObjectName(names[i]);
            // The edit is stored by key, copied into the lambda because the loop variable is gone
            // by then. The boxes are filled once, here; Refresh does not touch them.
            const std::string key = w_.settings[i].key;
            connect(box, &QLineEdit::textEdited, this,
                    [this, key](const QString& text) { w_.SetSetting(key, text.toStdString()); });
            form->addRow(w_.settings[i].label, box);
        }
        return page;
    }

    QWidget* surveyFrame() {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        auto* open = Button("btnOpenFiles", "Open Files");
        connect(open, &QPushButton::clicked, this, [this] { act([this] { w_.btnOpenFiles_Click(); }); });
        grid->addWidget(open, 0, 0);
        // Kept in a member because Refresh switches it on and off.
        startScs_ = Button("btnStartSCS", "Start SCS");
        connect(startScs_, &QPushButton::clicked, this, [this] { act([this] { w_.btnStartSCS_Click(); }); });
        grid->addWidget(startScs_, 0, 1);
        site_ = combo("cmbSite");
        // The activated signal comes from a user's choice only, so the clearing and selecting in
        // fillCombo do not call back into the wizard.
        connect(site_, &QComboBox::activated, this,
                [this](int i) { act([this, i] { w_.cmbSite_Click(i); }); });
        workOrder_ = combo("cmbWorkOrder");
        // The choice is only passed on; unlike a change of site, it does not refill the pane.
        connect(workOrder_, &QComboBox::activated, this, [this](int i) { w_.cmbWorkOrder_Click(i); });
        grid->addWidget(new QLabel("Site"), 1, 0);
        grid->addWidget(site_, 1, 1);
        auto* row = new QHBoxLayout;
        button(row, "btnNewSite", "New Site", &frmRovask::btnNewSite_Click);
        grid->addLayout(row, 1, 2);
        grid->addWidget(new QLabel("Work Order"), 2, 0);
        grid->addWidget(workOrder_, 2, 1);
        auto* row2 = new QHBoxLayout;
        button(row2, "btnNewWO", "New WO", &frmRovask::btnNewWO_Click);
        grid->addLayout(row2, 2, 2);
        auto* row3 = new QHBoxLayout;
        button(row3, "btnSettings", "Settings", &frmRovask::btnSettings_Click);
        grid->addLayout(row3, 3, 0);
        grid->setRowStretch(4, 1);
        return page;
    }

    QComboBox* combo(const char* name) {
        auto* box = new QComboBox;
        box->setObjectName(name);
        box->setMinimumWidth(120);
        return box;
    }

    // Puts the buttons in one row from the left, with extra, if given, after them, and lets the
    // grid take the remaining height. Each tuple holds the object name, the caption and the wizard
    // handler.
    QWidget*
    gridFrame(std::initializer_list<std::tuple<const char*, const char*, void (frmRovask::*)()>> buttons,
              QTableWidget* grid, QWidget* extra = nullptr) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        for (const auto& [name, caption, handler] : buttons) button(row, name, caption, handler);
        if (extra) row->addWidget(extra);
        row->addStretch(1);
        layout->addLayout(row);
        layout->addWidget(grid, 1);
        return page;
    }

    QWidget* cornersFrame() {
        corners_ = MakeGrid("grdCorners", {"Use", "Point", "Raw", "Measured", "Computed", "Error"});
        // The row and check state are read from the item before act refills the grid, because the
        // refill replaces that item with a new one.
        connect(corners_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            if (!filling_ && item->column() == 0)
                act([this, item] { w_.CornerTicked(item->row(), item->checkState() == Qt::Checked); });
        });
        return gridFrame({{"btnAddCorner", "Survey Corner", &frmRovask::btnAddCorner_Click}}, corners_);
    }

    QWidget* floorFrame() {
        floor_ = MakeGrid("grdFloor", {"Use", "Point", "Raw", "Measured", "Error"});
        connect(floor_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            if (!filling_ && item->column() == 0)
                act([this, item] { w_.FloorTicked(item->row(), item->checkState() == Qt::Checked); });
        });
        return gridFrame({{"btnFloor", "Survey Floor", &frmRovask::btnFloor_Click}}, floor_);
    }

    QWidget* otherFrame() {
        other_ = MakeGrid("grdOther", {"Use", "Point", "Raw", "Measured", "Error"});
        // Column 2 shows the code, the second cell that fillOther sends. A view does not own its
        // delegate, so the grid is also made its parent and deletes it.
        other_->setItemDelegateForColumn(2, new CodeListDelegate(other_));
        connect(other_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            // The new code goes straight into the wizard's row with no refill; the size check
            // keeps the index inside grdOther.
            if (!filling_ && item->column() == 2 && item->row() < static_cast<int>(w_.grdOther.size()))
                w_.grdOther[item->row()].code = item->text().toStdString();
        });
        auto* code = new QLineEdit;
        code->setObjectName("txtCode");
        code->setPlaceholderText("Code");
        connect(code, &QLineEdit::textEdited, this,
                [this](const QString& t) { w_.txtCode = t.toStdString(); });
        // The right button offers the main window's feature pop-up instead of the edit menu.
        code->setContextMenuPolicy(Qt::CustomContextMenu);
        // setText does not raise textEdited, so showing the wizard's text here does not store it a
        // second time.
        connect(code, &QWidget::customContextMenuRequested, this, [this, code] {
            w_.txtCode_RightClick();
            code->setText(QString::fromStdString(w_.txtCode));
        });
        return gridFrame({{"btnSurveyOther", "Survey Other", &frmRovask::btnSurveyOther_Click}}, other_,
                         code);
    }

    QWidget* setoutFrame() {
        setout_ = MakeGrid("grdSetout", {"Use", "Point", "Code", "CAD", "SCS"});
        // A tick here just sets the row's flag, so neither a wizard handler nor a refill is
        // needed.
        connect(setout_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            if (!filling_ && item->column() == 0 && item->row() < static_cast<int>(w_.grdSetout.size()))
                w_.grdSetout[item->row()].use = item->checkState() == Qt::Checked;
        });
        return gridFrame({{"btnExplode", "Explode Block Groups", &frmRovask::btnExplode_Click},
                          {"btnSetout", "Generate Setting Out", &frmRovask::btnSetout_Click},
                          {"btnSendSCS900", "Send to Instrument", &frmRovask::btnSendSCS900_Click}},
                         setout_);
    }

    // Adding to an emptied box selects its first entry, so the index is set last; -1 leaves
    // nothing chosen.
    static void fillCombo(QComboBox* box, const std::vector<std::string>& names, int index) {
        box->clear();
        for (const std::string& name : names) box->addItem(QString::fromStdString(name));
        box->setCurrentIndex(index);
    }

    // setItem deletes the item that was in the cell, so no item pointer may be kept across a fill.
    static void fillGrid(QTableWidget* grid, const std::vector<GridRow>& rows) {
        grid->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < grid->rowCount(); ++r) {
            auto* tick = new QTableWidgetItem;
            // Without the editable flag the cell can be ticked but not typed in.
            tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            tick->setCheckState(rows[r].use ? Qt::Checked : Qt::Unchecked);
            grid->setItem(r, 0, tick);
            for (size_t c = 0; c < rows[r].cells.size(); ++c) {
                auto* item = new QTableWidgetItem(QString::fromStdString(rows[r].cells[c]));
                item->setFlags(Qt::ItemIsEnabled);
                item->setForeground(rows[r].red ? Qt::red : Qt::black);
                grid->setItem(r, static_cast<int>(c) + 1, item);
            }
        }
        grid->resizeColumnsToContents();
    }

    void fillCorners() {
        std::vector<GridRow> rows;
        for (const CornerRow& r : w_.grdCorners)
            rows.push_back({r.use, r.red, {r.point, r.raw, r.measured, r.computed, r.error}});
        fillGrid(corners_, rows);
        // Hiding a column does not renumber the others, so the cells still stand under their
        // headers.
        corners_->setColumnHidden(1, !w_.ShowsPointColumn());
    }

    void fillFloor() {
        std::vector<GridRow> rows;
        for (const FloorRow& r : w_.grdFloor)
            rows.push_back({r.use, r.red, {r.point, r.raw, r.measured, r.error}});
        fillGrid(floor_, rows);
    }

    void fillOther() {
        std::vector<GridRow> rows;
        for (const OtherRow& r : w_.grdOther)
            rows.push_back({r.use, false, {r.point, r.code, r.raw, r.measured}});
        fillGrid(other_, rows);
        // fillGrid makes the text cells read-only, so the code column is opened for editing
        // afterwards. Changing the flags of an item already in the table raises itemChanged too,
        // which filling_ holds back.
        for (int r = 0; r < other_->rowCount(); ++r)
            other_->item(r, 2)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
    }

    void fillSetout() {
        std::vector<GridRow> rows;
        for (const SetoutRow& r : w_.grdSetout)
            rows.push_back({r.use, false, {r.point, r.code, r.cad, r.scs}});
        fillGrid(setout_, rows);
    }

    frmRovask& w_;
    QGroupBox* frames_[6] = {};
    QLabel* instructions_ = nullptr;
    QPushButton* startScs_ = nullptr;
    QComboBox *site_ = nullptr, *workOrder_ = nullptr;
    QTableWidget *corners_ = nullptr, *floor_ = nullptr, *other_ = nullptr, *setout_ = nullptr;
    bool filling_ = false;
};

} // namespace

// With a null parent the caller owns the pane until it is put into another widget.
QWidget* MakeRovaskPane(frmRovask& pane, QWidget* parent) {
    return new RovaskPane(pane, parent);
}

// The cast makes this do nothing for null or for a widget of another type.
void RefreshRovaskPane(QWidget* view) {
    if (auto* pane = dynamic_cast<RovaskPane*>(view)) pane->Refresh();
}

} // namespace vn::setout
