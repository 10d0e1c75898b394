/*
 * Shows the road editor's state in a pane of four tabs and passes the user's actions back to the
 * editor. The editor holds the grids and the values; the widgets are copies that Refresh fills
 * again whenever the editor reports a change. Buttons either call the editor directly or, when
 * runCommand is set, run the same action as a typed "roads" command. The tabs must be built before
 * the first Refresh, which writes to the widgets they create.
 */
#include "frmRoadsView.h"

#include "core/VnError.h"
#include "platform/ui/gridview/GridView.h"
#include "tools/roads/frmRoads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::roads {

namespace {

// The editor's strings hold one Latin-1 byte for each character. Q and S must use the same
// encoding, or text would change on its way through a box and back.
QString Q(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}
std::string S(const QString& text) {
    return text.toLatin1().toStdString();
}

// A column of buttons beside a grid.
QVBoxLayout* ButtonColumn(QHBoxLayout* row) {
    auto* column = new QVBoxLayout;
    row->addLayout(column);
    return column;
}

} // namespace

// The order matters: the tabs come first, then the signal, then the editor's callbacks, and last
// the Refresh that needs all the widgets.
frmRoadsView::frmRoadsView(frmRoads& roads, QWidget* parent) : QWidget(parent), roads_(roads) {
    setObjectName("frmRoads");
    SSTab1_ = new QTabWidget(this);
    SSTab1_->setObjectName("SSTab1");
    SSTab1_->addTab(HorizontalTab(), "Horizontal");
    SSTab1_->addTab(VerticalTab(), "Vertical");
    SSTab1_->addTab(TemplatesTab(), "Templates");
    SSTab1_->addTab(ExportTab(), "Export and settings");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(SSTab1_);
    // Connected after the tabs are added, because adding the first tab already makes it current
    // and sends this signal.
    connect(SSTab1_, &QTabWidget::currentChanged, this, [this](int tab) {
        // When Refresh moves the pane to the editor's own tab the two numbers agree, so the editor
        // is not told of a click that it made itself.
        if (tab != roads_.SSTab1) roads_.SSTab1_Click(tab);
    });
    roads_.hosts.gridsChanged = [this] { Refresh(); };
    roads_.hosts.showRow = [this](vn::grid::Grid& grid, int row) {
        // A grid without a view in this pane is passed over.
        if (auto* view = ViewOf(grid)) view->ShowCell(row, 1), view->Refresh();
    };
    roads_.hosts.doEvents = [] { QCoreApplication::processEvents(); };
    Refresh();
}

// The editor outlives its pane (the main window closes first): it calls the pane no more.
frmRoadsView::~frmRoadsView() {
    roads_.hosts.gridsChanged = nullptr;
    roads_.hosts.showRow = nullptr;
    roads_.hosts.doEvents = nullptr;
}

// Grids are matched by address, not by content, since each view works straight on one of the
// editor's grids. Null when no view shows the grid.
vn::ui::GridView* frmRoadsView::ViewOf(const vn::grid::Grid& grid) const {
    for (auto* view : grids_)
        if (&view->grid() == &grid) return view;
    return nullptr;
}

QPushButton* frmRoadsView::Button(const QString& caption) const {
    // Captions repeat across tabs ("Calc Next Start"): the one on screen first.
    QPushButton* found = nullptr;
    for (auto* button : findChildren<QPushButton*>()) {
        // A disabled button is never the answer, so a caption found only on such a button gives
        // null.
        if (button->text() != caption || !button->isEnabled()) continue;
        if (button->isVisible()) return button;
        if (!found) found = button;
    }
    return found;
}

// Copies the editor's values into the widgets, never the other way. Text typed into a box but not
// yet finished is replaced.
void frmRoadsView::Refresh() {
    for (auto* view : grids_) view->Refresh();
    lblChn_->setText(Q(roads_.lblChn));
    txtLimit_->setText(Q(roads_.txtLimit));
    txtTemplateFolder_->setText(Q(roads_.txtTemplateFolder));
    txtExportSectionInterval_->setText(Q(roads_.txtExportSectionInterval));
    chkAutoCalc_->setChecked(roads_.chkAutoCalc);
    // The name typed into the box stays until the editor loads or saves another.
    const QString chosen =
        roads_.cnoTmpDefText != shownTemplate_ ? Q(roads_.cnoTmpDefText) : cnoTmpDefList_->currentText();
    shownTemplate_ = roads_.cnoTmpDefText;
    // Clearing and filling the list changes the box's current entry several times; its signals are
    // held back until the chosen text is in again.
    const QSignalBlocker quiet(cnoTmpDefList_);
    cnoTmpDefList_->clear();
    for (const std::string& name : roads_.cnoTmpDefList) cnoTmpDefList_->addItem(Q(name));
    cnoTmpDefList_->setCurrentText(chosen);
    if (SSTab1_->currentIndex() != roads_.SSTab1) SSTab1_->setCurrentIndex(roads_.SSTab1);
}

// The view is made without a parent and gets one when the caller adds it to a tab's layout. The
// callbacks keep a reference to the grid, which belongs to the editor and outlives the pane.
vn::ui::GridView* frmRoadsView::AddGrid(vn::grid::Grid& grid, bool templateGrid) {
    auto* view = new vn::ui::GridView(grid);
    grids_.push_back(view);
    view->events.MouseDown = [this, &grid, templateGrid](std::int16_t& button, std::int16_t&, float&,
                                                         float&) {
        if (button == 2) RightClick(grid, templateGrid);
    };
    view->events.ValidateEdit = [this, view, &grid, templateGrid](int row, int col, bool&) {
        // Template grids are checked by row, since filling the last row adds a new one.
        if (templateGrid) return roads_.TemplateGrid_ValidateEdit(grid, row);
        // Of the other grids only the plan has a check on typing; the level grid takes the text as
        // typed.
        if (&grid != &roads_.grids.gridHRZ) return;
        std::string text = view->EditText();
        const std::string typed = text;
        // The check may rewrite the text, for example 45.3015 to 045.30'15".
        roads_.gridHRZ_ValidateEdit(row, col, text);
        // The editor writes the typed text as it closes; the checked text replaces it after.
        if (text != typed)
            QTimer::singleShot(0, view, [view, row, col, text] {
                view->grid().SetTextMatrix(row, col, text);
                view->Refresh();
            });
    };
    return view;
}

void frmRoadsView::RightClick(vn::grid::Grid& grid, bool templateGrid) {
    auto* view = ViewOf(grid);
    const int row = view ? view->MouseRow() : -1;
    // Row 0 is the heading and -1 stands for a grid without a view; neither can be deleted.
    if (row < 1) return;
    // The plan and level grids go straight to the editor, which asks before it deletes; template
    // rows are handled from the menu without that question.
    if (!templateGrid) return roads_.AskDeleteRow(grid, row);
    QMenu menu(this);
    QAction* remove = menu.addAction(QString("Delete Row %1").arg(row));
    QAction* insert = menu.addAction(QString("Insert Before Row %1").arg(row));
    // Closing the menu without a choice gives null, which matches neither action.
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == remove) roads_.DeleteTemplateRow(grid, row);
    if (chosen == insert) roads_.InsertTemplateRowBefore(grid, row);
}

// runCommand is looked at when the button is clicked and not when it is made: the tabs are built
// in the constructor, before the owner can set it. "reload" then runs as "roads reload"; without
// runCommand the direct call is made.
std::function<void()> frmRoadsView::Typed(std::string words, std::function<void()> direct) {
    return [this, words = std::move(words), direct = std::move(direct)] {
        if (runCommand) return runCommand("roads " + words);
        direct();
    };
}

// Like Typed, with the selected row added. The row is read at the click, so with row 3 selected
// "nextstart" runs as "roads nextstart 3".
std::function<void()> frmRoadsView::OnRow(const char* words, vn::grid::Grid& grid,
                                          std::function<void()> direct) {
    return [this, words = std::string(words), &grid, direct = std::move(direct)] {
        if (runCommand) return runCommand("roads " + words + " " + std::to_string(grid.Selection().Row()));
        direct();
    };
}

QPushButton* frmRoadsView::AddButton(QWidget* owner, const QString& caption, std::function<void()> onClick) {
    auto* button = new QPushButton(caption, owner);
    // A button made without an action is shown but disabled.
    if (onClick)
        // A reply the editor refuses (a number that is not wholly one) has
        // been told to the user; a fault of the program's own gets its box.
        connect(button, &QPushButton::clicked, this,
                [onClick = std::move(onClick), handler = caption.trimmed().toStdString()] {
                    // The guard keeps an exception from leaving the slot and passing into Qt's
                    // event loop. The trimmed caption names the handler to it.
                    vn::GuardedEvent(handler.c_str(), onClick);
                });
    else
        button->setEnabled(false);
    return button;
}

QWidget* frmRoadsView::HorizontalTab() {
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    row->addWidget(AddGrid(roads_.grids.gridHRZ, false), 1);
    QVBoxLayout* buttons = ButtonColumn(row);
    // This button and the import call the editor directly and run no typed command.
    buttons->addWidget(AddButton(tab, "Select String", [this] { roads_.btnSelect_Click(); }));
    buttons->addWidget(AddButton(tab, "Import Alignment...", [this] { roads_.btnImport_Click(); }));
    buttons->addWidget(AddButton(tab, "Calc Next Start", OnRow("nextstart", roads_.grids.gridHRZ, [this] {
                                     roads_.btnCalcNextStart_Click();
                                 })));
    // Pairs a command word with the edit it stands for, so that the typed and the direct way act
    // alike. The two must be kept in step.
    auto edit = [this](const char* words, frmRoads::RowEdit command) {
        return OnRow(words, roads_.grids.gridHRZ, [this, command] { roads_.EditPlanRow(command); });
    };
    buttons->addWidget(AddButton(tab, "Insert Transistion", edit("instrans", InsertTransition)));
    buttons->addWidget(AddButton(tab, "Edit Segment Chn", edit("editchn", EditChainage)));
    buttons->addWidget(AddButton(tab, "Edit Segment Length", edit("editlength", EditLength)));
    buttons->addWidget(AddButton(tab, "Edit Segment Brg", edit("editbrg", EditBearing)));
    buttons->addWidget(AddButton(tab, "Re-Calc From Geometry", edit("recalc", RecalcFromGeometryEdit)));
    // The prompt is passed on at the click, so the checks use whatever hosts.ask holds at that
    // time.
    buttons->addWidget(AddButton(tab, "Chn:Off Check", [this] { ChnOffCheck(roads_, roads_.hosts.ask); }));
    buttons->addWidget(AddButton(tab, "E,N Check", [this] { ENCheck(roads_, roads_.hosts.ask); }));
    chkAutoCalc_ = new QCheckBox("Auto Calc Next Element", tab);
    connect(chkAutoCalc_, &QCheckBox::toggled, this, [this](bool on) { roads_.chkAutoCalc = on; });
    buttons->addWidget(chkAutoCalc_);
    buttons->addWidget(AddButton(tab, "Reload Display", Typed("reload", [this] { roads_.ReloadDisplay(); })));
    auto* chn = new QHBoxLayout;
    chn->addWidget(new QLabel("Current Chn:Off ", tab));
    lblChn_ = new QLabel(tab);
    lblChn_->setObjectName("lblChn");
    chn->addWidget(lblChn_);
    buttons->addLayout(chn);
    buttons->addStretch();
    return tab;
}

QWidget* frmRoadsView::VerticalTab() {
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    row->addWidget(AddGrid(roads_.grids.gridVRT, false), 1);
    QVBoxLayout* buttons = ButtonColumn(row);
    // A short name for the editor's own grid; the buttons keep a reference to that grid and not to
    // this local name.
    vn::grid::Grid& levels = roads_.grids.gridVRT;
    buttons->addWidget(AddButton(tab, "Calc Next Start",
                                 OnRow("vrtnextstart", levels, [this] { roads_.btnVrtNextStart_Click(); })));
    buttons->addWidget(AddButton(tab, "Re-Calc Chainages",
                                 OnRow("vrtchains", levels, [this] { roads_.EditLevelRow(VrtChains); })));
    buttons->addWidget(
        AddButton(tab, "Re-Calc Levels", OnRow("vrtlevs", levels, [this] { roads_.EditLevelRow(VrtLevs); })));
    buttons->addWidget(AddButton(tab, "Check Level", [this] { LevChk(roads_, roads_.hosts.ask); }));
    buttons->addWidget(AddButton(tab, "Reload Display", Typed("reload", [this] { roads_.ReloadDisplay(); })));
    buttons->addStretch();
    return tab;
}

QWidget* frmRoadsView::TemplatesTab() {
    auto* tab = new QWidget;
    auto* layout = new QGridLayout(tab);
    auto* usage = new QGroupBox("Template Usage", tab);
    auto* usageLayout = new QVBoxLayout(usage);
    // The true marks a template grid, which gives it the row check and the right-click menu of its
    // kind.
    usageLayout->addWidget(AddGrid(roads_.grids.gridTMP, true));
    chkExtendBatter_ = new QCheckBox("Extend outer String To Model Intercept", usage);
    connect(chkExtendBatter_, &QCheckBox::toggled, this, [this](bool on) { roads_.chkExtendBatter = on; });
    usageLayout->addWidget(chkExtendBatter_);
    auto* editor = new QGroupBox("Template Editor", tab);
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->addWidget(AddGrid(roads_.grids.gridTMPdef, true));
    auto* save = new QHBoxLayout;
    cnoTmpDefList_ = new QComboBox(editor);
    cnoTmpDefList_->setObjectName("cnoTmpDefList");
    // Editable, so that a template can be saved under a name not yet in the list.
    cnoTmpDefList_->setEditable(true);
    save->addWidget(cnoTmpDefList_, 1);
    // textActivated is sent for the user's choice and not when Refresh sets the text, so a redraw
    // of the pane does not load a template again.
    connect(cnoTmpDefList_, &QComboBox::textActivated, this,
            [this](const QString& name) { roads_.cnoTmpDefList_Click(S(name)); });
    // The name is taken from the box at the click, whether it was picked or typed.
    save->addWidget(AddButton(editor, "Save Template",
                              [this] { roads_.btnSaveTmp_Click(S(cnoTmpDefList_->currentText())); }));
    editorLayout->addLayout(save);
    layout->addWidget(usage, 0, 0);
    layout->addWidget(editor, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        AddButton(tab, "Build Road Preview", Typed("build", [this] { roads_.btnBuildRoad_Click(); })));
    buttons->addWidget(
        AddButton(tab, "Erase Road Preview", Typed("erase", [this] { roads_.btnEraseRoad_Click(); })));
    buttons->addWidget(AddButton(tab, "Commit Road For Modelling",
                                 Typed("commit", [this] { roads_.btnPrepareForModelling_Click(); })));
    layout->addLayout(buttons, 1, 0, 1, 2);
    return tab;
}

QWidget* frmRoadsView::ExportTab() {
    auto* tab = new QWidget;
    auto* layout = new QGridLayout(tab);
    layout->addWidget(AddButton(tab, "Export Road To TrimLink", [this] { roads_.btnExportTrimLink_Click(); }),
                      0, 0);
    layout->addWidget(new QLabel("Limit Chainage Export Range ", tab), 1, 0);
    txtLimit_ = new QLineEdit(tab);
    // The value reaches the editor when Enter is pressed or the box loses the focus, not at each
    // key.
    connect(txtLimit_, &QLineEdit::editingFinished, this, [this] { roads_.txtLimit = S(txtLimit_->text()); });
    layout->addWidget(txtLimit_, 1, 1);
    layout->addWidget(new QLabel("Section Interval", tab), 2, 0);
    txtExportSectionInterval_ = new QLineEdit(tab);
    connect(txtExportSectionInterval_, &QLineEdit::editingFinished, this,
            [this] { roads_.txtExportSectionInterval = S(txtExportSectionInterval_->text()); });
    layout->addWidget(txtExportSectionInterval_, 2, 1);
    layout->addWidget(AddButton(tab, "Remove Section Lines",
                                Typed("removesections", [this] { roads_.btnRemoveSecLines_Click(); })),
                      3, 0);
    auto* config = new QGroupBox("Roads Config", tab);
    auto* configLayout = new QGridLayout(config);
    configLayout->addWidget(new QLabel("Template Folder", config), 0, 0);
    txtTemplateFolder_ = new QLineEdit(config);
    connect(txtTemplateFolder_, &QLineEdit::editingFinished, this, [this] {
        roads_.txtTemplateFolder = S(txtTemplateFolder_->text());
        // The editor has to hold the new folder before it is told that the box was left. The
        // Refresh after it shows what the editor then holds.
        roads_.txtTemplateFolder_LostFocus();
        Refresh();
    });
    configLayout->addWidget(txtTemplateFolder_, 0, 1);
    // No action is given, so AddButton leaves this one disabled.
    configLayout->addWidget(AddButton(config, "..", nullptr), 0, 2);
    // Nothing is asked here: the question before the reset comes from the editor.
    configLayout->addWidget(AddButton(config, "Complete Road Reset ", [this] { roads_.CompleteRoadReset(); }),
                            1, 0);
    layout->addWidget(config, 4, 0, 1, 2);
    // The empty row below takes the spare height and keeps the controls together at the top.
    layout->setRowStretch(5, 1);
    return tab;
}

} // namespace vn::roads
