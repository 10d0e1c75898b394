/*
 * Puts two profile export logics behind windows with an outline table, a text box and buttons.
 * Each window owns its logic: ticks and typed values go into it, a button runs one of its
 * procedures under an error guard, and Fill rebuilds the table and text from what it then holds.
 * Changing a table item from code also raises itemChanged, so filling_ is set around such changes
 * to keep them from being taken for the user's. A save first copies the text box into the logic.
 */
#include "ProfileExportViews.h"

#include "platform/ui/OwnedWindowPlacing.h"

#include "core/VnError.h"
#include "platform/ui/Cp1252.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace vn::exchange {

namespace {

// The triggers alone open no editor: an item must also carry the editable flag, which a new tree
// item lacks.
QTreeWidget* MakeTable(QWidget* parent, const QStringList& headers) {
    auto* table = new QTreeWidget(parent);
    table->setHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

// The item has no owner until the caller adds it to a table or to another item.
QTreeWidgetItem* MakeRow(const QStringList& cells, bool ticked, int tickColumn) {
    auto* item = new QTreeWidgetItem(cells);
    item->setCheckState(tickColumn, ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Each font that changes raises itemChanged once the item is in a table, so callers hold filling_
// while this runs.
void SetItalic(QTreeWidgetItem& item, bool italic) {
    for (int col = 0; col < item.columnCount(); ++col) {
        QFont font = item.font(col);
        font.setItalic(italic);
        item.setFont(col, font);
    }
}

// Expanding comes first because rows under a collapsed parent are not counted in the column width.
void FitColumns(QTreeWidget& table) {
    table.expandAll();
    for (int col = 0; col < table.columnCount(); ++col) table.resizeColumnToContents(col);
}

QPlainTextEdit* MakeTextBox(QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font("Courier");
    font.setStyleHint(QFont::Monospace);
    box->setFont(font);
    return box;
}

// The box separates lines with a bare line feed, and the logic's text uses a carriage return
// before it. "a\nb" with 3 characters becomes "a\r\nb" with 4; both Fill methods do the reverse,
// so text that is shown and saved unedited keeps its line ends.
std::string TextOf(const QPlainTextEdit& box) {
    std::string text = vn::ui::FromQString(box.toPlainText());
    std::string lines;
    for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
}

// Table at the top left, buttons in a column at its right, the rest below.
QGridLayout* LayOut(QWidget& window, QTreeWidget* table, std::initializer_list<QPushButton*> buttons) {
    auto* grid = new QGridLayout(&window);
    grid->addWidget(table, 0, 0);
    auto* column = new QVBoxLayout;
    for (QPushButton* button : buttons) column->addWidget(button);
    column->addStretch();
    grid->addLayout(column, 0, 1);
    return grid;
}

} // namespace

// ---- the SANDS profile export ----

frmSANDSProfileExportView::frmSANDSProfileExportView(std::unique_ptr<frmSANDSProfileExport> logic,
                                                     QWidget* owner)
    : QWidget(owner, Qt::Window), logic_(std::move(logic)) {
    setWindowTitle("SAND Profile Export");
    // Whole-number division: the window opens at 466 by 333 pixels.
    resize(7000 / 15, 5000 / 15);
    grd_ = MakeTable(this, {"", "Selected", "Coordinates", "Bearing", "Chainage / Date", "Code"});
    output_ = MakeTextBox(this);
    auto* save = new QPushButton("Save", this);
    auto* reload = new QPushButton("ReLoad", this);
    create_ = new QPushButton("Create", this);
    auto* settings = new QGroupBox("Settings", this);
    auto* form = new QGridLayout(settings);
    coordSystem_ = new QLineEdit(vn::ui::ToQString(logic_->txtCoordSystem), settings);
    datum_ = new QLineEdit(vn::ui::ToQString(logic_->txtDatum), settings);
    form->addWidget(new QLabel("Coord System", settings), 0, 0);
    form->addWidget(coordSystem_, 0, 1);
    form->addWidget(new QLabel("Datum", settings), 1, 0);
    form->addWidget(datum_, 1, 1);
    QGridLayout* grid = LayOut(*this, grd_, {save, reload, create_});
    grid->addWidget(output_, 1, 0, 1, 2);
    grid->addWidget(settings, 2, 0, 1, 2);

    // textEdited fires for typing only, and each keystroke goes straight to the logic. Fill does
    // not touch these two boxes, so their text is read from the logic just once, when they are
    // made.
    connect(coordSystem_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->txtCoordSystem = vn::ui::FromQString(t); });
    connect(datum_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->txtDatum = vn::ui::FromQString(t); });
    // Fill stands outside the guard, so the window shows the logic's present state even after a
    // reported error.
    connect(reload, &QPushButton::clicked, this, [this] {
        vn::GuardedEvent("btnReLoad_Click", [this] { logic_->btnReLoad_Click(); });
        Fill();
    });
    connect(create_, &QPushButton::clicked, this, [this] {
        vn::GuardedEvent("btnCreate_Click", [this] { logic_->btnCreate_Click(); });
        Fill();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // The box may hold typed changes the logic has not seen, so they are handed over before
        // the save runs.
        logic_->txtOutput = TextOf(*output_);
        vn::GuardedEvent("btnSave_Click", [this] { logic_->btnSave_Click(""); });
    });
    connect(grd_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { cellChanged(item, column); });
    Fill();
}

// Rebuilds the whole table, which deletes the old items; no item pointer may be kept across a
// call. Stations and points are added in the logic's order, and cellChanged and showItalics rely
// on this to use a row's position as its index.
void frmSANDSProfileExportView::Fill() {
    filling_ = true;
    grd_->clear();
    for (const ProfileStation& station : logic_->grd) {
        QTreeWidgetItem* top =
            MakeRow({vn::ui::ToQString(station.id), "", vn::ui::ToQString(station.xyz),
                     vn::ui::ToQString(station.bearingText), vn::ui::ToQString(station.chainageOrDate),
                     vn::ui::ToQString(station.code)},
                    station.selected, 1);
        // Station rows alone become editable, as a typed bearing is accepted for a station and not
        // for a point.
        top->setFlags(top->flags() | Qt::ItemIsEditable);
        for (const ProfileRow& point : station.points)
            top->addChild(MakeRow({vn::ui::ToQString(point.id), "", vn::ui::ToQString(point.xyz),
                                   vn::ui::ToQString(point.bearingText),
                                   vn::ui::ToQString(point.chainageOrDate), vn::ui::ToQString(point.code)},
                                  point.selected, 1));
        grd_->addTopLevelItem(top);
    }
    output_->setPlainText(vn::ui::ToQString(logic_->txtOutput).replace("\r\n", "\n"));
    FitColumns(*grd_);
    showItalics();
    filling_ = false;
}

// Point -1 stands for the station row itself.
void frmSANDSProfileExportView::showItalics() {
    for (int station = 0; station < grd_->topLevelItemCount(); ++station) {
        QTreeWidgetItem* top = grd_->topLevelItem(station);
        SetItalic(*top, logic_->IsItalic(station, -1));
        for (int point = 0; point < top->childCount(); ++point)
            SetItalic(*top->child(point), logic_->IsItalic(station, point));
    }
}

// Turns an item back into the logic's pair of indexes: the third point of the second station is
// (1, 2) and that station's own row is (1, -1). Changes are dropped while the table is being
// filled or before the logic has loaded.
void frmSANDSProfileExportView::cellChanged(QTreeWidgetItem* item, int column) {
    if (filling_ || !logic_->loaded) return;
    QTreeWidgetItem* parent = item->parent();
    const int station = grd_->indexOfTopLevelItem(parent ? parent : item);
    const int point = parent ? parent->indexOfChild(item) : -1;
    if (column == 1) {
        logic_->SetSelected(station, point, item->checkState(1) == Qt::Checked);
        // The fonts of all rows are set again, not just those of the ticked one, and each change
        // would otherwise re-enter this method.
        filling_ = true;
        showItalics();
        filling_ = false;
    } else if (column == 3 && point < 0) {
        vn::GuardedEvent("grd_AfterEdit",
                         [&] { logic_->SetStationBearing(station, vn::ui::FromQString(item->text(3))); });
        // The typed text gives way to the bearing the logic now holds, accepted or not. This
        // deletes the item, so nothing may use it afterwards.
        Fill();
    }
}

// ---- the pole-and-line export ----

frmOptimalView::frmOptimalView(std::unique_ptr<frmOptimal> logic, QWidget* owner)
    : QWidget(owner, Qt::Window), logic_(std::move(logic)) {
    setWindowTitle("Optimal Export");
    resize(9000 / 15, 7000 / 15);
    grd_ = MakeTable(this, {"PT", "Use", "RAW", "XYZ", "CH", "OFF", "ATTRIBS", "CODE"});
    // Replaces the triggers from MakeTable: no cell takes typing here, while the ticks keep
    // working because they need no editor.
    grd_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    txt_ = MakeTextBox(this);
    auto* load = new QPushButton("Load", this);
    create_ = new QPushButton("Create", this);
    auto* save = new QPushButton("Save", this);
    QGridLayout* grid = LayOut(*this, grd_, {load, create_, save});
    grid->addWidget(txt_, 1, 0, 1, 2);

    connect(load, &QPushButton::clicked, this, [this] {
        vn::GuardedEvent("btnLoad_Click", [this] { logic_->btnLoad_Click(); });
        Fill();
    });
    connect(create_, &QPushButton::clicked, this, [this] {
        vn::GuardedEvent("btnCreateOptimal_Click", [this] { logic_->btnCreateOptimal_Click(); });
        Fill();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // Typed changes reach the logic here, ahead of the save.
        logic_->txt = TextOf(*txt_);
        vn::GuardedEvent("btnSave_Click", [this] { logic_->btnSave_Click(""); });
    });
    // Only the tick column matters. The logic wants the row's number in its flat list, which the
    // position in the outline does not give, so it is read from the item's stored data.
    connect(grd_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (filling_ || !logic_->loaded || column != 1) return;
        logic_->SetUse(item->data(0, Qt::UserRole).toInt(), item->checkState(1) == Qt::Checked);
        filling_ = true;
        showItalics();
        filling_ = false;
    });
    Fill();
}

// Nests the flat list by level: a row of level 0 starts a new parent and the rows after it go
// beneath it. A list that opens at another level still gets a parent, its first row. Levels 1, 1,
// 0, 1 give two top rows with one child each.
void frmOptimalView::Fill() {
    filling_ = true;
    grd_->clear();
    QTreeWidgetItem* pole = nullptr;
    for (int row = 0; row < static_cast<int>(logic_->grd.size()); ++row) {
        const OptimalRow& from = logic_->grd[row];
        QTreeWidgetItem* item = MakeRow({vn::ui::ToQString(from.id), "", QString::number(from.rawRow),
                                         vn::ui::ToQString(from.xyz), vn::ui::ToQString(from.chainage),
                                         vn::ui::ToQString(from.offset), vn::ui::ToQString(from.attribs),
                                         vn::ui::ToQString(from.code)},
                                        from.use, 1);
        // Kept in column 0 for the tick handler and showItalics, which need the flat row number.
        item->setData(0, Qt::UserRole, row);
        if (from.level == 0 || !pole) {
            grd_->addTopLevelItem(item);
            pole = item;
        } else {
            pole->addChild(item);
        }
    }
    txt_->setPlainText(vn::ui::ToQString(logic_->txt).replace("\r\n", "\n"));
    FitColumns(*grd_);
    showItalics();
    filling_ = false;
}

// The iterator walks parents and children alike, so nested rows are restyled too.
void frmOptimalView::showItalics() {
    for (QTreeWidgetItemIterator it(grd_); *it; ++it)
        SetItalic(**it, logic_->IsItalic((*it)->data(0, Qt::UserRole).toInt()));
}

// Without an owner neither function is set. With one, each call opens a new window, and the owner
// must outlive the returned functions because they hold its bare pointer.
ProfileExportWindows ProfileExportWindowsFor(QWidget* owner) {
    ProfileExportWindows windows;
    if (!owner) return windows;
    windows.showSands = [owner](std::unique_ptr<frmSANDSProfileExport> logic) {
        auto* view = new frmSANDSProfileExportView(std::move(logic), owner);
        // Closing then frees the view and the logic it owns; otherwise it would stay hidden until
        // the owner is destroyed.
        view->setAttribute(Qt::WA_DeleteOnClose);
        vn::ui::ShowOnOwnersScreen(*view, owner);
    };
    windows.showOptimal = [owner](std::unique_ptr<frmOptimal> logic) {
        auto* view = new frmOptimalView(std::move(logic), owner);
        view->setAttribute(Qt::WA_DeleteOnClose);
        vn::ui::ShowOnOwnersScreen(*view, owner);
    };
    return windows;
}

} // namespace vn::exchange
