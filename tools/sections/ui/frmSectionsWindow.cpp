/*
 * Builds the settings dialog over the state held in frmSections and keeps the two in step. AddBox
 * and AddTick tie each widget to a field by its address: a user's change is stored in the field,
 * the matching handler of the sections runs, and Refresh shows the result. The tables mirror grids
 * whose row 0 is the header, so table row r is grid row r + 1 throughout. Refresh raises
 * refreshing_ while it writes, and the edit handlers return at once while it is up, so values
 * being shown are not stored again as edits.
 */
#include "frmSectionsWindow.h"

#include "platform/grid/Grid.h"
#include "platform/ui/Cp1252.h"
#include "tools/sections/frmSections.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::sections {

namespace {

// Columns of grdXSSource whose cells open a number chooser on a click; they have to match the
// grid's column order.
constexpr int kColourColumn = 4;
constexpr int kLineStyleColumn = 5;

// A grid shown in a table: the header row as the column captions.
void ShowGrid(QTableWidget& table, const vn::grid::Grid& grid) {
    table.setColumnCount(grid.Cols());
    // The header row is not counted: a grid of 3 rows fills 2 table rows, and an empty grid gives
    // 0 rather than -1.
    table.setRowCount(std::max(0, grid.Rows() - 1));
    QStringList headers;
    for (int c = 0; c < grid.Cols(); ++c) headers << vn::ui::ToQString(grid.TextMatrix(0, c));
    table.setHorizontalHeaderLabels(headers);
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c) {
            auto* item = table.item(r - 1, c);
            // Items are made once and then reused. Setting one emits cellChanged, which is why
            // this runs under refreshing_.
            if (!item) table.setItem(r - 1, c, item = new QTableWidgetItem);
            item->setText(vn::ui::ToQString(grid.TextMatrix(r, c)));
            // 1 is ticked and 2 is unticked. Any other value leaves the check state alone, so a
            // new item gets no tick box.
            const double tick = grid.Cell(vn::grid::CellSetting::Checked, r, c).AsNumber();
            if (tick == 1 || tick == 2) item->setCheckState(tick == 1 ? Qt::Checked : Qt::Unchecked);
        }
}

QTableWidget* NewTable(QWidget* parent, const char* name) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

} // namespace

// Keeps a reference to the sections and the addresses of their control fields, so the sections
// must outlive the window.
frmSectionsWindow::frmSectionsWindow(frmSections& sections, QWidget* owner)
    : QDialog(owner), sections_(sections) {
    setWindowTitle("Section Settings");
    // A tool window with a title bar but no close box; the Close button leaves the closing to the
    // sections' own handler.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(467, 400); // 7000 x 6000 twips
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    layout->addWidget(btnClose);
    connect(btnClose, &QPushButton::clicked, this, [this] { sections_.btnClose_Click(); });

    tabs->addTab(SettingsTab(), "Settings");
    tabs->addTab(ChainagesTab(), "Chainages");
    // Connected after the pages are added, because adding the first one emits currentChanged and
    // would overwrite the stored tab.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) { sections_.controls.tab = tab; });
    Refresh();
}

// The boxes and ticks of the section drawing; each redraws the section.
QWidget* frmSectionsWindow::DrawingBoxes() {
    auto* form = new QWidget;
    // The layout installs itself on the widget; AddBox and AddTick find it there and cast it to
    // QFormLayout, so a page needs one before its first box.
    new QFormLayout(form);
    SectionControls& c = sections_.controls;
    auto redraw = [this] { sections_.SettingChanged(); };
    AddBox(form, "txtScale", "Scale", c.txtScale, redraw);
    AddBox(form, "txtTextSize", "Text Size (mm)", c.txtTextSize, redraw);
    AddBox(form, "txtVertExag", "Vertical Exageration", c.txtVertExag, redraw);
    AddBox(form, "txtDatumHt", "Datum Height", c.txtDatumHt, redraw);
    // Has its own handler instead of the plain redraw; the Refresh that follows enables or greys
    // the "Datum Height" box.
    AddTick(form, "chkAutoDatum", "Auto Datum Height", c.chkAutoDatum,
            [this] { sections_.chkAutoDatum_Click(); });
    AddBox(form, "txtYAxisInterval", "Y-Axis Interval (0=none)", c.txtYAxisInterval, redraw);
    AddBox(form, "txtKinkRowHeight", "Kink Row Height (0=none)", c.txtKinkRowHeight, redraw);
    AddBox(form, "txtTitleBoxWidth", "Title Box Width (0=none)", c.txtTitleBoxWidth, redraw);
    AddBox(form, "txtDropDownInterval", "Dropdown at Regular Interval (0=none)", c.txtDropDownInterval,
           redraw);
    AddTick(form, "chkLblModel", "Dropdown at Triangle Locations", c.chkLblModel, redraw);
    AddTick(form, "chkLblStrings", "Dropdown at Breakline Locations", c.chkLblStrings, redraw);
    AddTick(form, "chkSetChZero", "Set Offset of 1st Pt of X-Section to 0", c.chkSetChZero, redraw);
    AddBox(form, "txtLayer", "Layer", c.txtLayer, redraw);
    AddBox(form, "txtColour", "Colour", c.txtColour, redraw);
    // Left and right share one handler, which is told the side by the field passed to it.
    AddBox(form, "txtMaxOffsetLeft", "Maximum Offset Left", c.txtMaxOffsetLeft,
           [this] { sections_.txtMaxOffset_LostFocus(sections_.controls.txtMaxOffsetLeft); });
    AddBox(form, "txtMaxOffsetRight", "Maximum Offset Right", c.txtMaxOffsetRight,
           [this] { sections_.txtMaxOffset_LostFocus(sections_.controls.txtMaxOffsetRight); });
    // The empty function means the number is stored without a redraw.
    AddBox(form, "txtNumColumns", "Number of Columns (0=Auto)", c.txtNumColumns, {});
    AddCutChoice(form);
    return form;
}

// "Section Generation": the model cut, or only the strings' crossings.
void frmSectionsWindow::AddCutChoice(QWidget* form) {
    auto* cutModel = new QRadioButton("Cut Model", form);
    auto* cutStrings = new QRadioButton("Cut Strings", form);
    cutModel->setChecked(!sections_.controls.optCutStrings);
    cutStrings->setChecked(sections_.controls.optCutStrings);
    auto* formLayout = static_cast<QFormLayout*>(form->layout());
    formLayout->addRow("Section Generation", cutModel);
    formLayout->addRow("", cutStrings);
    // The two buttons share a parent and so exclude each other: this one toggles whichever is
    // picked, and one connection covers both. It is made after the first setChecked, so building
    // the window does not run optCut_Click.
    connect(cutStrings, &QRadioButton::toggled, this, [this](bool on) {
        sections_.controls.optCutStrings = on;
        sections_.optCut_Click();
    });
}

// "Settings": the drawing's boxes (scrolled when the window is small) above
// the source, rows and areas tables.
QWidget* frmSectionsWindow::SettingsTab() {
    auto* settings = new QWidget;
    auto* settingsLayout = new QVBoxLayout(settings);
    auto* scroll = new QScrollArea(settings);
    scroll->setObjectName("fmSettingsBoxes");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The boxes are made without a parent; the scroll area takes ownership of them here.
    scroll->setWidget(DrawingBoxes());
    scroll->setMinimumHeight(220); // eight boxes; the tables below share the rest
    settingsLayout->addWidget(scroll, 3);
    grdXSSource = NewTable(settings, "grdXSSource");
    grdRows = NewTable(settings, "grdRows");
    grdAreas = NewTable(settings, "grdAreas");
    settingsLayout->addWidget(grdXSSource);
    settingsLayout->addWidget(grdRows, 2);
    settingsLayout->addWidget(grdAreas, 2);
    // Needs the three tables above to exist already.
    ConnectTables();
    return settings;
}

// Routes table signals to the handlers. Typed text, picked list entries and chosen numbers all end
// in cellChanged, so each table has a single path for storing an edit.
void frmSectionsWindow::ConnectTables() {
    connect(grdXSSource, &QTableWidget::cellChanged, this,
            [this](int r, int col) { SourceCellEdited(r, col); });
    connect(grdRows, &QTableWidget::cellChanged, this, [this](int r, int col) { RowsCellEdited(r, col); });
    connect(grdAreas, &QTableWidget::cellChanged, this, [this](int r, int col) { AreasCellEdited(r, col); });
    grdRows->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdRows, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { RowsMenu(at); });
    connect(grdRows, &QTableWidget::cellClicked, this, [this](int r, int col) {
        // Only the first two columns offer a list; the others are left to typing.
        if (col != 0 && col != 1) return;
        // The sections hear of the click first and the table is refreshed; only then is the
        // column's list read, so it reflects what the click changed.
        sections_.tableEdits.grdRows_MouseDown(r + 1, col, false);
        Refresh();
        // Column 1 has choices only once column 0 of the same row is filled in.
        if (col == 1 && !sections_.grdRows.TextView(r + 1, 0).empty())
            OfferChoices(*grdRows, r, col, sections_.grdRows.Columns().ComboList(1));
        if (col == 0) OfferChoices(*grdRows, r, col, sections_.grdRows.Columns().ComboList(0));
    });
    connect(grdAreas, &QTableWidget::cellClicked, this, [this](int r, int col) {
        if (col != 0) return;
        sections_.tableEdits.grdAreas_MouseDown(r + 1, col);
        Refresh();
        OfferChoices(*grdAreas, r, col, sections_.grdAreas.Columns().ComboList(0));
    });
    connect(grdXSSource, &QTableWidget::cellClicked, this, [this](int r, int col) {
        // The last argument is the highest number accepted: 0 to 255 for the colour, 0 to 999 for
        // the line weight.
        if (col == kColourColumn) ChooseNumber(r, col, "Colour", 255);
        if (col == kLineStyleColumn) ChooseNumber(r, col, "Line Weight", 999);
    });
}

// "Chainages": the chainage boxes, "Add Chainage" and the chainage list.
QWidget* frmSectionsWindow::ChainagesTab() {
    SectionControls& c = sections_.controls;
    auto* chainages = new QWidget;
    auto* chainagesLayout = new QVBoxLayout(chainages);
    auto* boxes = new QWidget;
    new QFormLayout(boxes);
    chainagesLayout->addWidget(boxes);
    // Start and end are only stored when the box is left; no handler follows.
    AddBox(boxes, "txtStartChainage", "Start Chainage", c.txtStartChainage, {});
    AddBox(boxes, "txtEndChainage", "End Chainage", c.txtEndChainage, {});
    AddBox(boxes, "txtChainageInterval", "Chainage Interval (0=none)", c.txtChainageInterval,
           [this] { sections_.txtChainageInterval_LostFocus(); });
    AddBox(boxes, "txtFalseCh", "Chainage at Start of Section", c.txtFalseCh,
           [this] { sections_.txtFalseCh_LostFocus(); });
    AddTick(boxes, "chkIPSections", "Sections at IPs", c.chkIPSections,
            [this] { sections_.chkIPSections_MouseUp(); });
    // Hidden from the user but still registered, so it follows its field, and that field decides
    // in Refresh whether the Chainages tab can be opened.
    AddTick(boxes, "chkShowChainages", "Create Cross Sections", c.chkShowChainages, [this] {
        sections_.chkShowChainages_Click();
    })->hide();
    AddBox(boxes, "txtAddCh", "Add Chainage at", c.txtAddCh, {});
    btnAddXSCh = new QPushButton("Add Chainage", boxes);
    btnAddXSCh->setObjectName("btnAddXSCh");
    static_cast<QFormLayout*>(boxes->layout())->addRow("", btnAddXSCh);
    connect(btnAddXSCh, &QPushButton::clicked, this, [this] {
        sections_.btnAddXSCh_Click();
        Refresh();
    });
    grdXSChainage = NewTable(chainages, "grdXSChainage");
    grdXSChainage->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells cannot be typed in, but their tick boxes still work.
    grdXSChainage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chainagesLayout->addWidget(grdXSChainage);
    // Follows the current cell, so arrow keys pick a chainage as well as the mouse.
    connect(grdXSChainage, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { PickChainageRow(row); });
    // A "Show" tick chooses the cross sections that go into the plan.
    connect(grdXSChainage, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also comes for text and for the items Refresh fills in; just a user's change
        // in column 1 goes on.
        if (refreshing_ || item->column() != 1) return;
        const int row = item->row() + 1;
        // Written with the same codes ShowGrid reads: unticking table row 0 puts 2 in grid row 1.
        sections_.grdXSChainage.SetCell(vn::grid::CellSetting::Checked, row, 1, row, 1,
                                        vn::grid::GridValue(item->checkState() == Qt::Checked ? 1 : 2));
    });
    return chainages;
}

// Ties a text box to control, whose address is kept for Refresh, so the string must stay where it
// is as long as the window lives. The page must already have its form layout.
QLineEdit* frmSectionsWindow::AddBox(QWidget* page, const char* name, const char* caption,
                                     std::string& control, std::function<void()> lostFocus) {
    auto* box = new QLineEdit(vn::ui::ToQString(control), page);
    box->setObjectName(name);
    boxes_.emplace_back(box, &control);
    static_cast<QFormLayout*>(page->layout())->addRow(caption, box);
    // editingFinished comes with Enter as well as with the loss of focus, so lostFocus runs on
    // either.
    connect(box, &QLineEdit::editingFinished, this, [this, box, &control, lostFocus] {
        if (refreshing_) return;
        // Stored before the handler runs, so the handler sees the new text. An empty lostFocus is
        // skipped, since calling an empty std::function throws.
        control = vn::ui::FromQString(box->text());
        if (lostFocus) lostFocus();
        Refresh();
    });
    return box;
}

// The counterpart of AddBox for a bool, under the same rule for the field's address.
QCheckBox* frmSectionsWindow::AddTick(QWidget* page, const char* name, const char* caption, bool& control,
                                      std::function<void()> click) {
    auto* tick = new QCheckBox(caption, page);
    tick->setObjectName(name);
    tick->setChecked(control);
    ticks_.emplace_back(tick, &control);
    static_cast<QFormLayout*>(page->layout())->addRow("", tick);
    // clicked comes from the user only, not from setChecked, so this needs no refreshing_ test.
    connect(tick, &QCheckBox::clicked, this, [this, &control, click](bool on) {
        control = on;
        if (click) click();
        Refresh();
    });
    return tick;
}

// Finds a box by its object name; null when there is none, which the caller has to test.
QLineEdit* frmSectionsWindow::Box(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

void frmSectionsWindow::SourceCellEdited(int row, int col) {
    if (refreshing_) return;
    // The grid takes the text before the sections are told which column changed.
    sections_.grdXSSource.SetTextMatrix(row + 1, col,
                                        vn::ui::FromQString(grdXSSource->item(row, col)->text()));
    sections_.grdXSSource_CellChanged(col);
}

// Our own colour and line-weight choosers: a number, starting from the cell's (1 when empty).
void frmSectionsWindow::ChooseNumber(int row, int col, const char* title, int highest) {
    const std::string cell = sections_.grdXSSource.TextMatrix(row + 1, col);
    // atoi gives 0 for text that is not a number, and the dialog keeps its start value between 0
    // and highest.
    const int current = cell.empty() ? 1 : std::atoi(cell.c_str());
    bool chosen = false;
    const int value = QInputDialog::getInt(this, title, title, current, 0, highest, 1, &chosen);
    if (!chosen) return;
    // Setting the item emits cellChanged, so SourceCellEdited stores the number just as if it had
    // been typed.
    grdXSSource->item(row, col)->setText(QString::number(value));
}

void frmSectionsWindow::RowsCellEdited(int row, int col) {
    if (refreshing_) return;
    const std::string text = vn::ui::FromQString(grdRows->item(row, col)->text());
    // The text is handed over first, then the change is reported, then the drawing is redone. The
    // closing Refresh shows whatever these calls altered in other cells.
    sections_.tableEdits.grdRows_ChangeEdit(row + 1, col, text);
    sections_.tableEdits.grdRows_CellChanged(row + 1, col);
    sections_.SettingChanged();
    Refresh();
}

void frmSectionsWindow::AreasCellEdited(int row, int col) {
    if (refreshing_) return;
    // Unlike a row edit, this asks for no redraw itself.
    sections_.tableEdits.grdAreas_ChangeEdit(row + 1, col,
                                             vn::ui::FromQString(grdAreas->item(row, col)->text()));
    Refresh();
}

void frmSectionsWindow::RowsMenu(const QPoint& at) {
    // Below the last row rowAt gives -1, which becomes grid row 0, the header. The menu opens only
    // if grdRows_MouseDown returns true.
    const int row = grdRows->rowAt(at.y());
    if (!sections_.tableEdits.grdRows_MouseDown(row + 1, grdRows->columnAt(at.x()), true)) return;
    QMenu menu(this);
    QAction* remove = menu.addAction("Delete Row");
    // A dismissed menu returns null, which is not remove, so nothing is deleted.
    if (menu.exec(grdRows->viewport()->mapToGlobal(at)) != remove) return;
    // Is given no row; the row was handed over by grdRows_MouseDown above.
    sections_.tableEdits.mnuDeleteRow_Click();
    Refresh();
}

// A list entry "#n;shown" stores n; any other entry stores itself.
void frmSectionsWindow::OfferChoices(QTableWidget& table, int row, int col, const std::string& list) {
    if (list.empty()) return;
    QMenu menu(this);
    std::vector<std::pair<QAction*, std::string>> stored;
    size_t from = 0;
    // Splits the list at the bars. "A|#2;B" gives "A", shown and stored as it is, then "#2;B",
    // shown as "B" and stored as "2". After the last entry find fails, bar becomes the list's size
    // and from passes it, ending the loop. Empty entries, such as after a closing bar, are
    // skipped.
    while (from <= list.size()) {
        const size_t bar = std::min(list.find('|', from), list.size());
        const std::string entry = list.substr(from, bar - from);
        from = bar + 1;
        if (entry.empty()) continue;
        const size_t semicolon = entry.find(';');
        const bool numbered = entry[0] == '#' && semicolon != std::string::npos;
        QAction* action = menu.addAction(vn::ui::ToQString(numbered ? entry.substr(semicolon + 1) : entry));
        stored.emplace_back(action, numbered ? entry.substr(1, semicolon - 1) : entry);
    }
    const QRect cell = table.visualItemRect(table.item(row, col));
    QAction* chosen = menu.exec(table.viewport()->mapToGlobal(cell.bottomLeft()));
    // A dismissed menu matches no entry and leaves the cell alone. A match sets the item, whose
    // cellChanged runs the table's edit handler.
    for (auto& [action, value] : stored)
        if (action == chosen) table.item(row, col)->setText(vn::ui::ToQString(value));
}

void frmSectionsWindow::PickChainageRow(int row) {
    // Qt reports row -1 when no cell is current. Without the refreshing_ test, Refresh's own
    // selection of a row would count as a pick.
    if (refreshing_ || row < 0) return;
    sections_.navigation.grdXSChainage_RowColChange(row + 1);
}

void frmSectionsWindow::Refresh() {
    // Raised before the first widget is written and lowered after the last one.
    refreshing_ = true;
    for (auto& [box, control] : boxes_)
        if (!box->hasFocus()) box->setText(vn::ui::ToQString(*control));
    for (auto& [tick, control] : ticks_) tick->setChecked(*control);
    ShowGrid(*grdXSSource, sections_.grdXSSource);
    ShowGrid(*grdRows, sections_.grdRows);
    ShowGrid(*grdAreas, sections_.grdAreas);
    ShowGrid(*grdXSChainage, sections_.grdXSChainage);
    // The areas table needs at least two sources, that is three grid rows with the header.
    grdAreas->setVisible(sections_.grdXSSource.Rows() - 1 >= 2);
    // 22 pixels a row with one row to spare: two sources make 3 grid rows and 22 * 4 + 4 = 92
    // pixels.
    grdXSSource->setMaximumHeight(22 * (sections_.grdXSSource.Rows() + 1) + 4);
    const int current = sections_.navigation.chainageRow;
    // chainageRow counts from 1, so 3 selects table row 2. At 0 or past the end of the list the
    // selection stays as it is.
    if (current >= 1 && current < sections_.grdXSChainage.Rows())
        grdXSChainage->setCurrentCell(current - 1, 0);
    // Tab 1 is "Chainages", from the order of the addTab calls.
    tabs->setTabEnabled(1, sections_.controls.chkShowChainages);
    if (QLineEdit* datum = Box("txtDatumHt")) datum->setEnabled(!sections_.controls.chkAutoDatum);
    refreshing_ = false;
}

} // namespace vn::sections
