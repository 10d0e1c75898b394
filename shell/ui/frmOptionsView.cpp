/*
 * Builds the options window from a table of page descriptions: a page list at the left and one
 * frame of controls per page, of which the logic picks the one shown. The controls are kept by
 * name, so FromLogic and ToLogic can walk them and copy values out of and into the logic's entries
 * of the same name. Handlers that need the logic's answer call ToLogic first and then show the
 * result again. The filling_ flag marks changes made by the program, which the edit and selection
 * handlers must ignore.
 */
#include "frmOptionsView.h"

#include "core/AppGlobals.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/cadengine/Colours.h"
#include "platform/profile/FileContents.h"
#include "platform/ui/Cp1252.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using vn::shell::OptionKind;
using vn::ui::FromQString;
using vn::ui::ToQString;

namespace {

// A check box's stored state is 0 clear, 1 ticked, 2 greyed; Qt numbers its
// states 0 clear, 1 partly, 2 ticked, so the two are mapped, never cast.
constexpr int kClear = 0, kTicked = 1, kGreyed = 2;

Qt::CheckState ToCheckState(int stored) {
    return stored == kTicked ? Qt::Checked : stored == kGreyed ? Qt::PartiallyChecked : Qt::Unchecked;
}

int FromCheckState(Qt::CheckState state) {
    return state == Qt::Checked ? kTicked : state == Qt::PartiallyChecked ? kGreyed : kClear;
}

// The window's size limits (twips at 15 a pixel): 8000 to 10000 wide, 5000 high.
constexpr int kMinWidth = 8000 / 15, kMaxWidth = 10000 / 15, kMinHeight = 5000 / 15;

// Boxes that hold a file or folder path: read back as the file system names
// it, not as Windows-1252 text, so a path beyond ASCII still opens.
bool IsPathBox(const std::string& name) {
    // ToLogic uses this to pick the conversion of the box's text.
    return name == "ecwsettings_sURL" || name == "General_SupportPath";
}

void PaintColourBox(QLineEdit& box) {
    // The text is read as a number, held within the range of int, and looked up in the palette.
    // This runs at each change of the text, whether typed or set by the program.
    const cadengine::Rgb rgb = cadengine::PaletteRgb(vb::ClampedInt(vb::Val(FromQString(box.text()))));
    box.setStyleSheet(QString("background-color: rgb(%1,%2,%3)").arg(rgb.r).arg(rgb.g).arg(rgb.b));
}

// Runs a function when a widget loses the focus to one outside it (not to its
// own cell editor).
class FocusLeft : public QObject {
public:
    // The filter is made a child of the widget it watches, so it is deleted along with it and its
    // creator need not keep it.
    FocusLeft(QWidget& widget, std::function<void()> left)
        : QObject(&widget), widget_(widget), left_(std::move(left)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Opening a cell editor moves the focus to a child of the table, which does not count as
        // leaving. If no widget has the focus any more, it does count.
        if (event->type() == QEvent::FocusOut && !widget_.isAncestorOf(QApplication::focusWidget())) left_();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& widget_;
    std::function<void()> left_;
};

bool IsLayerTable(const std::string& name) {
    // These two tables keep their rows in ExportLayerTable objects of the logic, not in a
    // control's rows, so ToLogic passes over them.
    return name == "DWGExportOptionsLayerGrid" || name == "GENIOExportOptions_LayerGrid";
}

} // namespace

// Returns 1 to 255 for a swatch and 256 for ByLayer; 0 stands for ByBlock as well as for a dialog
// that was cancelled.
int ChoosePaletteColour(QWidget* parent, int index, bool extraButtons) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Select Colour");
    auto* grid = new QGridLayout(&dialog);
    grid->setSpacing(1);
    int chosen = 0;
    for (int i = 1; i < 256; ++i) {
        auto* swatch = new QToolButton(&dialog);
        const cadengine::Rgb rgb = cadengine::PaletteRgb(i);
        swatch->setFixedSize(14, 14);
        swatch->setToolTip(QString::number(i));
        swatch->setStyleSheet(QString("background-color: rgb(%1,%2,%3);%4")
                                  .arg(rgb.r)
                                  .arg(rgb.g)
                                  .arg(rgb.b)
                                  .arg(i == index ? "border: 2px solid black;" : "border: none;"));
        // The index is copied into the function because the loop moves on; the other names may be
        // references, as the dialog runs and ends within this call.
        QObject::connect(swatch, &QToolButton::clicked, &dialog, [&, i] {
            chosen = i;
            dialog.accept();
        });
        // There are 24 swatches to a row: index 1 sits at row 0, column 0, index 25 starts row 1,
        // and index 255 ends at row 10, column 14.
        grid->addWidget(swatch, (i - 1) / 24, (i - 1) % 24);
    }
    if (extraButtons) {
        auto* byLayer = new QPushButton("ByLayer", &dialog);
        auto* byBlock = new QPushButton("ByBlock", &dialog);
        QObject::connect(byLayer, &QPushButton::clicked, &dialog, [&] {
            chosen = 256;
            dialog.accept();
        });
        QObject::connect(byBlock, &QPushButton::clicked, &dialog, [&] {
            chosen = 0;
            dialog.accept();
        });
        // Row 11 is the first one free below the swatches; each button spans six of their narrow
        // columns.
        grid->addWidget(byLayer, 11, 0, 1, 6);
        grid->addWidget(byBlock, 11, 6, 1, 6);
    }
    return dialog.exec() == QDialog::Accepted ? chosen : 0;
}

frmOptionsView::frmOptionsView(frmOptions& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setWindowTitle(frmOptions::kCaption);
    setObjectName("frmOptions");
    setMinimumSize(kMinWidth, kMinHeight);
    setMaximumWidth(kMaxWidth);
    resize(kMaxWidth, 480);
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    grdOptions_ = new QListWidget(this);
    grdOptions_->setObjectName("grdOptions");
    grdOptions_->setFixedWidth(150);
    body->addWidget(grdOptions_);
    auto* pageArea = new QVBoxLayout;
    // All pages are built now and stay hidden; the values come later, with FromLogic.
    for (const auto& page : vn::shell::OptionPages()) pageArea->addWidget(MakePage(page));
    body->addLayout(pageArea, 1);
    outer->addLayout(body, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ClickOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        logic_.btnCancel_Click();
        reject();
    });
    connect(grdOptions_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing or refilling the list also moves its current row, and that is not a click.
        if (filling_) return;
        // The logic works out which page belongs to the row, and ShowPage then reads its answer.
        logic_.grdOptions_Click(row);
        ShowPage();
    });
}

QWidget* frmOptionsView::MakePage(const vn::shell::OptionPage& page) {
    auto* frame = new QGroupBox(ToQString(page.caption), this);
    frame->setObjectName(ToQString(page.name));
    frame->setProperty("tag", ToQString(page.tag));
    auto* form = new QFormLayout(frame);
    for (const auto& control : page.controls) {
        QWidget* widget = MakeControl(control, frame);
        controls_[control.name] = widget;
        // Check boxes, buttons and headings carry the caption themselves, and a table gets it on a
        // line above, so only the remaining kinds have it at their side.
        const bool besideCaption = !control.caption.empty() && control.kind != OptionKind::Check &&
                                   control.kind != OptionKind::Button &&
                                   control.kind != OptionKind::Heading && control.kind != OptionKind::Table;
        if (control.kind == OptionKind::Table && !control.caption.empty())
            form->addRow(new QLabel(ToQString(control.caption), frame));
        if (besideCaption)
            form->addRow(ToQString(control.caption), widget);
        else
            form->addRow(widget);
    }
    // The pages share one area of the layout, so each starts hidden and ShowPage reveals the
    // chosen one.
    frame->hide();
    pages_[page.name] = frame;
    return frame;
}

QWidget* frmOptionsView::MakeControl(const vn::shell::OptionControl& control, QWidget* page) {
    const QString name = ToQString(control.name);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case OptionKind::Check:
        widget = new QCheckBox(ToQString(control.caption), page);
        break;
    case OptionKind::List:
        widget = new QComboBox(page);
        break;
    case OptionKind::Text:
    // A number uses the same plain box as a text: nothing is checked while typing, and a refusal
    // comes from the logic on OK.
    case OptionKind::Number:
        widget = new QLineEdit(page);
        break;
    case OptionKind::Colour: {
        auto* box = new QLineEdit(page);
        connect(box, &QLineEdit::textChanged, box, [box] { PaintColourBox(*box); });
        QAction* pick =
            box->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QLineEdit::TrailingPosition);
        // The name is copied so that the click handler does not depend on the page description
        // still being there.
        const std::string controlName = control.name;
        connect(pick, &QAction::triggered, this, [this, box, controlName] {
            // The boxes are stored first so that the logic sees what is on screen now, not what
            // was last loaded. Setting the chosen text afterwards also repaints the box through
            // textChanged.
            ToLogic();
            logic_.getColor(controlName);
            box->setText(ToQString(logic_.controls[controlName].text));
        });
        widget = box;
        break;
    }
    case OptionKind::Table: {
        // Layer tables leave early: the widget returned is a holder with buttons, and the table
        // inside it has already been given the object name.
        if (control.name == "DWGExportOptionsLayerGrid")
            return MakeLayerTable(logic_.dwgLayers, control.name, page);
        if (control.name == "GENIOExportOptions_LayerGrid")
            return MakeLayerTable(logic_.genioLayers, control.name, page);
        auto* table = new QTableWidget(0, control.columns, page);
        table->setHorizontalHeaderLabels({"Extension", "Mode", "Name"});
        table->horizontalHeader()->setStretchLastSection(true);
        const std::string tableName = control.name;
        // Column 1 is later covered by mode lists, which report their changes through their own
        // signal and not through this one.
        connect(table, &QTableWidget::cellChanged, this,
                [this, tableName](int row, int column) { FileTypeEdited(tableName, row, column); });
        widget = table;
        break;
    }
    case OptionKind::Button: {
        auto* button = new QPushButton(ToQString(control.caption), page);
        // Only this button browses for a file; a button of any other name opens the formats text.
        if (control.name == "btnBrowse")
            connect(button, &QPushButton::clicked, this, [this] {
                // The path box is looked up when the button is clicked, so it does not matter
                // which of the two was built first. A cancelled dialog gives an empty name and
                // leaves the box as it was.
                const QString chosen = QFileDialog::getOpenFileName(this, "Browse for Background Map", {},
                                                                    "ECW Files (*.ECW *.ecw)");
                if (!chosen.isEmpty())
                    static_cast<QLineEdit*>(controls_["ecwsettings_sURL"])->setText(chosen);
            });
        else
            connect(button, &QPushButton::clicked, this, [this] { ShowFormats(); });
        widget = button;
        break;
    }
    case OptionKind::Heading: {
        auto* label = new QLabel(ToQString(control.caption), page);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        widget = label;
        break;
    }
    }
    widget->setObjectName(name);
    return widget;
}

// A layer table with its four file buttons below it.
QWidget* frmOptionsView::MakeLayerTable(vn::shell::ExportLayerTable& layers, const std::string& name,
                                        QWidget* page) {
    // The handlers below keep a reference to the layer table, which is part of the logic, so the
    // logic must outlive this window.
    auto* holder = new QWidget(page);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* table = new QTableWidget(0, 2, holder);
    table->setObjectName(ToQString(name));
    table->setHorizontalHeaderLabels({"Layer", "Exported As"});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(table);
    connect(table, &QTableWidget::cellChanged, this,
            [this, &layers, table](int row, int c) { LayerEdited(layers, *table, row, c); });
    connect(table, &QTableWidget::customContextMenuRequested, this, [this, &layers, table](const QPoint& at) {
        // The logic counts rows from 1 and columns from 0. With no current cell Qt gives -1 for
        // both, which becomes row 0 and column 0.
        layers.currentRow = table->currentRow() + 1;
        layers.currentColumn = std::max(0, table->currentColumn());
        const std::vector<std::string> entries = layers.RightClickEntries();
        // No entries for this cell means no menu at all.
        if (entries.empty()) return;
        QMenu menu(this);
        for (std::size_t i = 0; i < entries.size(); ++i)
            menu.addAction(ToQString(entries[i]))->setData(static_cast<int>(i + 1));
        // The menu returns null when it is dismissed; otherwise the entry's number, counted from
        // 1, goes to the logic and the table is filled again from the result.
        if (QAction* chosen = menu.exec(table->viewport()->mapToGlobal(at))) {
            layers.MenuChosen(chosen->data().toInt());
            FillLayerTable(*table, layers);
        }
    });
    // Leaving the DWG table tidies it and stores its text (SaveDWGExportGrid).
    if (layers.Kind() == vn::shell::LayerTableKind::Dwg)
        new FocusLeft(*table, [this, &layers, table] {
            // The table is refilled afterwards because the tidying may have changed the rows.
            vn::GuardedEvent("DWGExportOptionsLayerGrid_LostFocus", [&] { layers.SaveDWGExportGrid(); });
            FillLayerTable(*table, layers);
        });
    auto* buttons = new QHBoxLayout;
    // The position of a caption is the number the logic receives: Open is 0 and New is 3. The
    // object names end in the same number, from btnDWG0 to btnDWG3 for the DWG table.
    const char* captions[] = {"Open", "Save", "Save As", "New"};
    const std::string prefix = layers.Kind() == vn::shell::LayerTableKind::Dwg ? "btnDWG" : "btnGENIO";
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(captions[i], holder);
        button->setObjectName(ToQString(prefix + std::to_string(i)));
        connect(button, &QPushButton::clicked, this, [this, &layers, table, i] {
            layers.ButtonClick(i);
            FillLayerTable(*table, layers);
        });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    controls_[name] = table;
    return holder;
}

void frmOptionsView::FillTable(QTableWidget& table, const std::vector<std::vector<std::string>>& rows) {
    // Setting cells fires cellChanged, which the edit handlers would take for typing. The flag is
    // down again on return, so a caller that still needs it must raise it anew.
    filling_ = true;
    const QSignalBlocker block(&table);
    table.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < table.columnCount() && c < static_cast<int>(rows[r].size()); ++c)
            table.setItem(r, c, new QTableWidgetItem(ToQString(rows[r][c])));
    filling_ = false;
}

void frmOptionsView::FillLayerTable(QTableWidget& table, const vn::shell::ExportLayerTable& layers) {
    std::vector<std::vector<std::string>> rows;
    // Only the first two fields of a row have a column on screen.
    for (const auto& row : layers.rows) rows.push_back({row[0], row[1]});
    FillTable(table, rows);
}

void frmOptionsView::FileTypeEdited(const std::string& name, int row, int column) {
    if (filling_) return;
    // Storing everything first puts the edited cell into the logic's rows, where
    // FileTypeCellChanged can work on it. The row is passed counted from 1, so an edit in the
    // third row arrives as 3. The refill then shows whatever the logic made of it.
    ToLogic();
    logic_.FileTypeCellChanged(name, row + 1, column);
    FillFileTypes(name);
}

const std::vector<ModeEntry>& frmOptionsView::ModesOf(const std::string& name) const {
    // Any name but the import table's gets the export modes.
    return name == "ImportSettings_FileTypes" ? logic_.importModes : logic_.exportModes;
}

// The mode cell shows the entry whose value it stores; a value no entry has
// is offered as it is.
void frmOptionsView::FillFileTypes(const std::string& name) {
    auto& table = *static_cast<QTableWidget*>(controls_[name]);
    auto& rows = logic_.controls[name].rows;
    // The plain texts go in first; the lists made below then cover column 1.
    FillTable(table, rows);
    const std::vector<ModeEntry>& modes = ModesOf(name);
    for (int r = 0; r < table.rowCount(); ++r) {
        auto* mode = new QComboBox(&table);
        // The entry's text is what the user sees, while its value travels along as the item's data
        // and is what gets stored.
        for (const ModeEntry& entry : modes) mode->addItem(ToQString(entry.text), ToQString(entry.value));
        const QString stored = ToQString(rows[static_cast<std::size_t>(r)][1]);
        // A value without an entry gives -1. If it is not empty it is added as an entry of its
        // own, so that it is neither lost nor replaced; an empty one leaves the list with nothing
        // chosen.
        int index = mode->findData(stored);
        if (index < 0 && !stored.isEmpty()) {
            mode->addItem(stored, stored);
            index = mode->count() - 1;
        }
        mode->setCurrentIndex(index);
        // Connected only after the stored entry is selected, so the selection above is not written
        // back as an edit.
        connect(mode, &QComboBox::currentIndexChanged, this, [this, name, mode, r] {
            // The rows are looked up by name at each change, since ToLogic rebuilds them; the
            // bound covers a table that has become shorter since the list was made.
            auto& cells = logic_.controls[name].rows;
            if (r < static_cast<int>(cells.size()))
                cells[static_cast<std::size_t>(r)][1] = FromQString(mode->currentData().toString());
        });
        // The table takes ownership of the list and deletes the one that was in this cell before.
        table.setCellWidget(r, 1, mode);
    }
}

void frmOptionsView::LayerEdited(vn::shell::ExportLayerTable& layers, QTableWidget& table, int row,
                                 int column) {
    if (filling_) return;
    // A cell that was never filled has no item, and counts as empty text.
    QTableWidgetItem* item = table.item(row, column);
    if (row < static_cast<int>(layers.rows.size()))
        layers.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
            item ? FromQString(item->text()) : "";
    // The new text is already in the row when the logic is told. An edit in the first row of
    // "Exported As" arrives as row 1, column 1.
    layers.CellChanged(row + 1, column);
    // The logic may have altered the rows in response, so the screen is brought in line with them.
    FillLayerTable(table, layers);
}

void frmOptionsView::ShowFormats() {
    const auto text = vn::files::ReadWholeFile(vn::App().strAppPath + "/formats.txt");
    // If the file cannot be read or is empty, no window opens.
    if (!text || text->empty()) return;
    QDialog viewer(this);
    viewer.setWindowTitle("Formats");
    auto* layout = new QVBoxLayout(&viewer);
    auto* box = new QPlainTextEdit(ToQString(*text), &viewer);
    box->setReadOnly(true);
    layout->addWidget(box);
    viewer.resize(500, 400);
    viewer.exec();
}

// Copies the logic's values to the screen, choosing the way by the widget's type; buttons and
// headings match none of the types and are passed over.
void frmOptionsView::FromLogic() {
    filling_ = true;
    for (auto& [name, widget] : controls_) {
        const OptionValue& value = logic_.controls[name];
        if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            // The third state is offered only where the stored value is greyed; other boxes switch
            // between clear and ticked.
            check->setTristate(value.check == kGreyed);
            check->setCheckState(ToCheckState(value.check));
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // The items are replaced before the index is set, because the index counts within the
            // new list; -1 leaves nothing chosen.
            list->clear();
            for (const auto& item : value.items) list->addItem(ToQString(item.text), item.number);
            list->setCurrentIndex(value.listIndex);
        } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            box->setText(ToQString(value.text));
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            if (IsLayerTable(name))
                FillLayerTable(*table,
                               name == "DWGExportOptionsLayerGrid" ? logic_.dwgLayers : logic_.genioLayers);
            else
                FillFileTypes(name);
        }
    }
    // Raised again because filling a table lowers the flag, and the refilled page list would
    // otherwise act as clicks.
    filling_ = true;
    grdOptions_->clear();
    for (const auto& row : logic_.grdOptions) grdOptions_->addItem(ToQString(row.caption));
    filling_ = false;
    ShowPage();
}

// Copies the screen back into the logic. It runs before OK, before a colour is picked and when a
// file type cell is edited, so the logic then works with current values.
void frmOptionsView::ToLogic() {
    for (auto& [name, widget] : controls_) {
        OptionValue& value = logic_.controls[name];
        if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            value.check = FromCheckState(check->checkState());
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // Only the choice is taken back; the items belong to the logic and cannot be edited
            // here.
            value.listIndex = list->currentIndex();
        } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            value.text = IsPathBox(name) ? vn::ui::PathFromQString(box->text()) : FromQString(box->text());
        } else if (auto* table = qobject_cast<QTableWidget*>(widget); table && !IsLayerTable(name)) {
            // The rows are built anew from the screen: 4 table rows with 3 columns start as 4 rows
            // of 3 empty texts, and a cell with neither list nor item stays empty.
            value.rows.assign(static_cast<std::size_t>(table->rowCount()),
                              std::vector<std::string>(static_cast<std::size_t>(value.columns)));
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < value.columns; ++c) {
                    std::string& cell = value.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                    // The list is asked before the item, because the item beneath it still holds
                    // the value from the last fill.
                    if (auto* mode = qobject_cast<QComboBox*>(table->cellWidget(r, c)))
                        cell = FromQString(mode->currentData().toString());
                    else if (QTableWidgetItem* item = table->item(r, c))
                        cell = FromQString(item->text());
                }
        }
    }
}

void frmOptionsView::ShowPage() {
    grdOptions_->setVisible(logic_.listVisible);
    // At most one page matches the name, so showing it hides the others.
    for (auto& [name, page] : pages_) page->setVisible(name == logic_.shownPage);
    // Selecting the row would otherwise reach the list's handler and call the logic's click again.
    filling_ = true;
    grdOptions_->setCurrentRow(logic_.currentRow);
    filling_ = false;
}

// A refused number keeps the window open on the box's page, the box focused
// with its text selected for retyping.
void frmOptionsView::ClickOK() {
    // The logic checks its own stored values, so the screen is copied over first.
    ToLogic();
    logic_.btnOK_Click();
    // Only a set result closes the window; without one the user carries on where the logic points.
    if (logic_.result) return accept();
    // The page goes up first, since a box on a hidden page cannot take the focus.
    ShowPage();
    const auto refused = controls_.find(logic_.refusedControl);
    // When the logic names no control of this window, it simply stays open.
    if (refused == controls_.end()) return;
    refused->second->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(refused->second)) box->selectAll();
}

QWidget* frmOptionsView::Page(const std::string& frame) const {
    // An unknown name gives null and adds nothing to the map.
    const auto found = pages_.find(frame);
    return found == pages_.end() ? nullptr : found->second;
}
