/*
 * Shows the feature library and carries edits between the controls and the data in frmLib. The
 * pane builders register controls in edits_, choices_ or boxes_ beside a pointer to the value each
 * one shows; user input writes through that pointer, and Refresh copies the values back onto the
 * controls. Selecting a tree row goes to LibraryEditor, after which frmLib says which pane to
 * show. Events of the visualisation table go to VisualisationEditor, and both editors call back
 * into the window for prompts and choosers. The panes have to be built before the constructor
 * wires the table and calls Refresh.
 */
#include "frmLibView.h"

#include "StyleChoosers.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/ui/InputBox.h"
#include "core/ui/TwipPlacement.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/ui/CadView.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/OwnedWindowPlacing.h"
#include "platform/ui/gridview/GridView.h"
#include "survey/LibraryChoices.h"
#include "survey/LibraryEditor.h"
#include "survey/LibraryLayout.h"
#include "survey/LibraryStyles.h"
#include "survey/VisualisationEditor.h"
#include "survey/frmLib.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// No index from a choice box equals -2, so a list given this value has no clearing entry and each
// pick is stored as it is.
constexpr int kNoClearing = -2;

template <std::size_t N> std::vector<std::string> Items(const std::array<std::string_view, N>& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// The cast is unchecked: the pane must already have a QFormLayout, which is why the pane builders
// make one before their first edit or choice call.
QFormLayout* Form(QWidget* pane) {
    return static_cast<QFormLayout*>(pane->layout());
}

} // namespace

frmLibView::frmLibView(LibraryEditor& editor, VisualisationEditor& vis, QWidget* parent)
    : QWidget(parent), editor_(editor), visEditor_(vis) {
    setObjectName("frmLib");
    setWindowTitle("Feature Library");
    // Twips at 15 to the pixel, giving 626 by 532 pixels. The window is still hidden, so Qt holds
    // the resize event back until it is shown, and PlaceParts doesn't run before the parts exist.
    resize(9390 / 15, 7980 / 15);
    frmLib& lib = editor_.Library();
    tree_ = new vn::ui::GridView(lib.gridLib);
    // The tree: an outline in column 0 with the full bar, columns after 1 hidden.
    constexpr std::int32_t kOutlineBarComplete = 4;
    lib.gridLib.SetSetting(vn::grid::GridSetting::OutlineCol, 0);
    lib.gridLib.SetSetting(vn::grid::GridSetting::OutlineBar, kOutlineBarComplete);
    for (int col = 2; col < lib.gridLib.Cols(); ++col) lib.gridLib.Columns().SetHidden(col, true);
    tree_->setParent(this);
    tree_->show();
    fra_ = new QGroupBox(vn::ui::ToQString(lib.fraCaption), this);
    panes_ = new QStackedWidget(fra_);
    // The order of these calls fixes the page numbers Refresh uses: 0 globals, 1 field code, 2
    // feature. The feature pane also creates vis_, which wireVisGrid needs below.
    panes_->addWidget(globalsPane());
    panes_->addWidget(fieldCodePane());
    panes_->addWidget(featurePane());
    buttons();
    wireTree();
    wireVisGrid();
    editor_.ask = [](const std::string& prompt, std::string& defaultText) {
        return VN5::myInputBox(prompt, defaultText, false);
    };
    visEditor_.ask = editor_.ask;
    wireChoosers();
    editor_.hide = [this] { hide(); };
    Refresh();
}

// ---- panes ----

QLineEdit* frmLibView::edit(QWidget* pane, const char* label, std::string* value) {
    auto* box = new QLineEdit;
    Form(pane)->addRow(label, box);
    // The pointer leads into the pane data of frmLib, so that data has to stay at the same address
    // while the window uses it. Refresh reads it and the handler below writes it.
    edits_.push_back({box, value});
    // Qt sends textEdited for typing but not for setText, so filling the box in Refresh doesn't
    // write the value back.
    connect(box, &QLineEdit::textEdited, this, [this, box, value] {
        *value = vn::ui::FromQString(box->text());
        pending();
    });
    return box;
}

// A choice box; picking the clearing entry leaves it with no choice.
QComboBox* frmLibView::choice(QWidget* pane, const char* label, const std::vector<std::string>& items,
                              int* value, int clearing) {
    auto* box = new QComboBox;
    for (const std::string& item : items) box->addItem(vn::ui::ToQString(item));
    Form(pane)->addRow(label, box);
    choices_.push_back({box, value});
    // With clearing 3, a pick of entry 3 stores -1 and blanks the box, while a pick of entry 1
    // stores 1. Qt sends activated for the user's picks alone, so the setCurrentIndex call inside
    // doesn't start the handler again.
    connect(box, &QComboBox::activated, this, [this, box, value, clearing](int index) {
        *value = index == clearing ? -1 : index;
        box->setCurrentIndex(*value);
        pending();
    });
    return box;
}

// Refresh sets filling_ while it loads the controls, so values coming from the library don't count
// as an edit by the user.
void frmLibView::pending() {
    if (!filling_) editor_.Library().pendingEdit = true;
}

QWidget* frmLibView::globalsPane() {
    frmLib& lib = editor_.Library();
    auto* pane = new QWidget;
    new QFormLayout(pane);
    QLineEdit* separator = edit(pane, "Multiple Field Code Separator", &lib.globals.txtSep);
    // The check runs when the user presses Return or leaves the box. By then edit's handler has
    // already put the typed text into txtSep; a refusal brings the focus back to the box.
    connect(separator, &QLineEdit::editingFinished, this, [this, separator] {
        if (!editor_.txtSep_Validate(vn::ui::FromQString(separator->text()))) separator->setFocus();
    });
    choice(pane, "String Numbering Methodolgy", Items(LibraryChoices::kNumberingStyles),
           &lib.globals.cboStrNumStyle, kNoClearing);
    auto* spaces = new QCheckBox("Spaces between Global Codes");
    Form(pane)->addRow(spaces);
    boxes_.push_back({spaces, &lib.globals.chkGlobalSpaces});
    edit(pane, "Unmatched Point Symbol", &lib.globals.txtUMsym);
    edit(pane, "Unmatched Line Style", &lib.globals.txtUMline);
    QLineEdit* decimals = edit(pane, "Default No of Decimal Places", &lib.globals.txtDefaultDecimalPlaces);
    connect(decimals, &QLineEdit::editingFinished, this, [this, decimals] {
        if (!editor_.txtDefaultDecimalPlaces_Validate(vn::ui::FromQString(decimals->text())))
            decimals->setFocus();
    });
    chkAdvanced_ = new QCheckBox("&Advanced");
    Form(pane)->addRow(chkAdvanced_);
    struct Table {
        vn::grid::Grid* grid;
        const char* defaults;
    };
    // PlaceParts measures this pane's form to find where the style tables start.
    globals_ = pane;
    // The style tables are placed under the boxes by the window's layout.
    for (const Table t : {Table{&lib.grdLineStyles, "0,0,1"}, Table{&lib.grdTextStyles, "Arial,2,-1,1"},
                          Table{&lib.grdMaterials, "1,GRATE,3,LINE"}}) {
        auto* view = new vn::ui::GridView(*t.grid);
        view->setParent(pane);
        // PlaceParts matches views to rectangles by position, so the order has to stay line
        // styles, text styles, materials.
        styleTables_.push_back(view);
        vn::grid::Grid* grid = t.grid;
        // The handlers outlive this pass of the loop, so they copy the grid pointer and the
        // defaults text instead of referring to t.
        const std::string defaults = t.defaults;
        view->events.ValidateEdit = [this, view, grid, defaults](int row, int col, bool& cancel) {
            editor_.ValidateGlobalGridEntry(*grid, row, col, view->EditText(), defaults);
            cancel = true; // stored (or refused) by the rule itself
            view->Refresh();
        };
        // Colours and patterns are chosen, not typed.
        view->events.Click = [this, view, grid, &lib] {
            // The grid pointer tells the three tables apart. A click on the line styles has no
            // handler in the editor, so it gives false and no redraw.
            const bool changed =
                grid == &lib.grdMaterials
                    ? editor_.grdMaterials_Click(grid->Selection().Row(), grid->Selection().Col())
                : grid == &lib.grdTextStyles
                    ? editor_.grdTextStyles_MouseUp(grid->Selection().Row(), grid->Selection().Col())
                    : false;
            if (changed) view->Refresh();
        };
    }
    connect(chkAdvanced_, &QCheckBox::clicked, this, [this](bool on) {
        editor_.advanced = on;
        for (auto* table : styleTables_) table->setVisible(on);
    });
    connect(spaces, &QCheckBox::clicked, this, [this, &lib](bool on) {
        lib.globals.chkGlobalSpaces = on;
        pending();
    });
    return pane;
}

// The last argument of a choice call is the position of the entry that clears the value, so it has
// to be kept in step with its list in LibraryChoices: 0 for Curving, 3 for Modelling, 20 for
// Generation Method, 6 for Calculated Levels. The controls are tied to frmLib's one field code
// pane, so the same widgets serve whichever field code is loaded there.
QWidget* frmLibView::fieldCodePane() {
    LibFieldCodePane& p = editor_.Library().fieldCode;
    auto* pane = new QWidget;
    new QFormLayout(pane);
    edit(pane, "Description", &p.txtFieldDesc);
    choice(pane, "Curving", Items(LibraryChoices::kCurving), &p.cboFieldCurve, 0);
    choice(pane, "Start/End ", Items(LibraryChoices::kStartEnd), &p.cboFieldStart, 0);
    choice(pane, "Modelling", Items(LibraryChoices::kModelling), &p.cboFieldDTM, 3);
    choice(pane, "Generation Method", Items(LibraryChoices::kMethods), &p.cboFieldFeatGen, 20);
    edit(pane, "Default Dims", &p.txtD1);
    edit(pane, "", &p.txtD2);
    edit(pane, "", &p.txtD3);
    choice(pane, "Annotation Control", Items(LibraryChoices::kAnnotation), &p.cboFieldAnno, 0);
    choice(pane, "Calculated Levels", Items(LibraryChoices::kCalcLevels), &p.cboCalcLevels, 6);
    return pane;
}

QWidget* frmLibView::featurePane() {
    frmLib& lib = editor_.Library();
    LibFeaturePane& p = lib.feature;
    tabFeat_ = new QTabWidget;
    auto* page = new QWidget;
    new QFormLayout(page);
    edit(page, "Description", &p.txtFeatDesc);
    choice(page, "Feature Type", Items(LibraryChoices::kFeatureTypes), &p.cboFeatType, kNoClearing);
    auto* dtm = new QCheckBox("DTM");
    auto* brk = new QCheckBox("Break Line");
    Form(page)->addRow(dtm, brk);
    for (auto [box, value] : {std::pair{dtm, &p.chkDTM}, std::pair{brk, &p.chkBRK}}) {
        boxes_.push_back({box, value});
        // These two flags go through ApplyNewDTMStatus instead of pending. The capture value =
        // value makes a plain copy of the pointer, since not every C++ standard lets a lambda
        // capture a structured binding directly.
        connect(box, &QCheckBox::clicked, this, [this, value = value](bool on) {
            *value = on;
            editor_.ApplyNewDTMStatus();
        });
    }
    vis_ = new vn::ui::GridView(lib.gridVis);
    vis_->setMinimumHeight(90);
    Form(page)->addRow("Visualisation", vis_);
    btnPreview_ = new QPushButton("Preview");
    sample_ = new cadengine::CadView;
    // The view gets the address of the editor's own preview document, so that document has to
    // outlive the view.
    sample_->SetDocument(&editor_.Preview());
    sample_->setMinimumSize(120, 90);
    Form(page)->addRow(btnPreview_, sample_);
    connect(btnPreview_, &QPushButton::clicked, this, [this] {
        // The editor's handler comes before the zoom, so that the view is fitted to the document
        // as the handler leaves it.
        visEditor_.btnPreview_Click();
        sample_->ZoomExtents();
        sample_->Regen();
        Refresh();
    });
    tabFeat_->addTab(page, "Feature");
    auto* layers = new QWidget;
    new QFormLayout(layers);
    edit(layers, "Feature Layer", &p.txtFeatLayer);
    edit(layers, "Symbol Layer", &p.txtSymbolLayer);
    edit(layers, "Feature Text Layer", &p.txtFeatAnnoLayer);
    edit(layers, "Level Text Layer", &p.txtLevelAnnoLayer);
    edit(layers, "Fluff Layer", &p.txtFeatFluffLayer);
    edit(layers, "VRML Model", &p.txtFeatVRML);
    tabFeat_->addTab(layers, "Alternative Layering");
    return tabFeat_;
}

void frmLibView::buttons() {
    frmLib& lib = editor_.Library();
    auto button = [&](const char* caption, std::function<void()> act) {
        auto* b = new QPushButton(caption, this);
        // A button's file dialog or question belongs to the main window, which
        // the window manager activates when it closes: the library window,
        // still open, takes the focus back.
        connect(b, &QPushButton::clicked, this, [this, act] {
            act();
            Refresh();
            // The action may have hidden the window through editor_.hide; in that case it is not
            // raised and takes no focus.
            if (!isVisible()) return;
            raise();
            activateWindow();
        });
        return b;
    };
    btnLoad_ = button("&Load", [&lib] { vn::GuardedEvent("btnLoad_Click", [&] { lib.btnLoad_Click(); }); });
    btnSaveas_ = button("&Save as", [this] { editor_.btnSaveas_Click(); });
    btnNew_ = button("&New", [&lib] { vn::GuardedEvent("btnNew_Click", [&] { lib.btnNew_Click(); }); });
    btnExportReport_ = button("Export Report", [&lib] { lib.btnExportReport_Click(); });
    btnExportTsc_ = button("Export TSC", [&lib] { lib.btnExportACU_Click(); });
    btnExportTsc_->setVisible(lib.exportTscVisible);
    chkHideUnused_ = new QCheckBox("Hide Unused", this);
    connect(chkHideUnused_, &QCheckBox::clicked, this, [this](bool on) {
        editor_.hideUnused = on;
        editor_.chkHideUnused_Click();
        tree_->Refresh();
    });
    btnAccept_ = button("&Accept", [this] { editor_.btnAccept_Click(); });
    btnCancel_ = button("&Cancel", [this] { editor_.btnCancel_Click(); });
    // A plain QWidget, unlike a QDialog, does nothing with Escape by itself, so the key is tied to
    // the button.
    btnCancel_->setShortcut(Qt::Key_Escape);
}

// ---- layout ----

using vn::ui::PlaceInTwips;
using vn::ui::TwipsToPixels;

// The parts where LayOutLibrary puts them for the window's size (its height
// counting the title bar, as the layout expects); the style tables start under
// the globals' own boxes.
void frmLibView::PlaceParts() {
    // Frame height less inner height is what the title bar and borders take. With 532 pixels
    // inside and 30 of decoration, the layout is given 562 pixels' worth of twips.
    const int decoration = frameGeometry().height() - height();
    const int stylesTop = Form(globals_)->sizeHint().height() * vn::kTwipsPerPixel;
    const survey::LibraryLayout l = survey::LayOutLibrary(
        width() * vn::kTwipsPerPixel, (height() + decoration) * vn::kTwipsPerPixel, stylesTop);
    PlaceInTwips(tree_, l.tree);
    // The tree's names take half its width (grid widths are in pixels).
    editor_.Library().gridLib.Columns().SetWidth(0, TwipsToPixels(l.tree.width) / 2);
    tree_->Refresh();
    PlaceInTwips(fra_, l.frame);
    PlaceInTwips(panes_, l.pane);
    const vn::TwipRect* tables[] = {&l.lineStyles, &l.textStyles, &l.materials};
    // The order of the rectangles above has to match the order in which globalsPane filled
    // styleTables_.
    for (std::size_t i = 0; i < styleTables_.size() && i < 3; ++i) PlaceInTwips(styleTables_[i], *tables[i]);
    PlaceInTwips(btnExportReport_, l.exportReport);
    PlaceInTwips(btnExportTsc_, l.exportTsc);
    PlaceInTwips(chkHideUnused_, l.hideUnused);
    PlaceInTwips(btnAccept_, l.accept);
    PlaceInTwips(btnLoad_, l.load);
    PlaceInTwips(btnSaveas_, l.saveAs);
    PlaceInTwips(btnNew_, l.newLibrary);
    PlaceInTwips(btnCancel_, l.cancel);
}

void frmLibView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isMinimized()) PlaceParts();
}

// ---- choosers ----

namespace {

// The project drawing's hatch patterns by name, with the current one.
std::vector<std::string> HatchNames(const std::string& current) {
    // Without a host, document or engine the drawing gives no names, and at most the current one
    // is returned. A current name the drawing doesn't have goes in front: patterns A and B with
    // current C give C, A, B. A name already in the list is not added twice.
    std::vector<std::string> names;
    CADctrl* cad = vn::App().pCAD;
    CADDocument* document = cad ? cad->GetVD() : nullptr;
    if (const cadengine::Document* drawing = document ? document->Engine() : nullptr)
        for (const auto& pattern : drawing->Tables().HatchPatterns()) names.push_back(pattern->name);
    if (!current.empty() && std::find(names.begin(), names.end(), current) == names.end())
        names.insert(names.begin(), current);
    return names;
}

} // namespace

void frmLibView::wireChoosers() {
    editor_.chooseColour = [this](int current, const std::string& byLayer) {
        return survey::ui::ChoosePaletteColour(this, current, byLayer);
    };
    editor_.choosePattern = [this](const std::string& current) {
        return survey::ui::ChooseName(this, "Hatch Pattern", HatchNames(current), current);
    };
    // This hook returns a plain number, so a chooser that gives no colour is reported as -1.
    visEditor_.chooseColour = [this](int current) {
        return survey::ui::ChoosePaletteColour(this, current, "").value_or(-1);
    };
    // The chooser is looked up at each call, so SetSymbolPage may come after construction. While
    // none is set, the empty name returned stands for no choice.
    visEditor_.chooseStyle = [this](const std::string& kind, const std::string& current) {
        return symbolPage_ ? symbolPage_(this, kind, current) : std::string();
    };
    visEditor_.hatchNames = [] { return HatchNames(""); };
}

// ---- tree and visualisation grid ----

void frmLibView::wireTree() {
    tree_->events.SelChange = [this] { SelectRow(editor_.Library().gridLib.Selection().Row()); };
    tree_->events.MouseDown = [this](std::int16_t& button, std::int16_t&, float&, float&) {
        editor_.Preview().New();
        if (button != 2 || tree_->MouseRow() < 0) return;
        // The row under the mouse is selected before the menu is built, because TreeMenu asks
        // RemoveEnabled once, while building, and the answer has to fit the row that was clicked.
        SelectRow(tree_->MouseRow());
        QMenu* menu = TreeMenu();
        menu->exec(QCursor::pos());
        menu->deleteLater();
    };
}

// The editor goes first: Refresh asks frmLib for the pane to show, and the answer has to belong to
// the new row.
void frmLibView::SelectRow(int row) {
    editor_.SelectRow(row);
    Refresh();
}

QMenu* frmLibView::TreeMenu() {
    auto* menu = new QMenu("&Opts", this);
    // The handlers capture the editor that e names, not the local name, so they are still valid
    // when an entry is chosen after this method has returned.
    LibraryEditor& e = editor_;
    auto add = [this, menu](const char* caption, std::function<void()> handler) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, [this, handler] {
            handler();
            tree_->Refresh();
            Refresh();
        });
        return action;
    };
    add("Add &Feature", [&e] { e.mnuAddFeature_Click(); });
    add("Add Field &Code", [&e] { e.mnuAddFieldCode_Click(); });
    menu->addSeparator();
    add("Re&name", [&e] { e.mnuRename_Click(); });
    add("&Remove", [&e] { e.mnuRemove_Click(); })->setEnabled(editor_.RemoveEnabled());
    return menu;
}

QMenu* frmLibView::VisMenu() {
    auto* menu = new QMenu(this);
    VisualisationEditor& v = visEditor_;
    auto add = [this, menu](const char* caption, std::function<void()> handler) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, [this, handler] {
            handler();
            vis_->Refresh();
        });
        return action;
    };
    add("Add &Symbol", [&v] { v.mnuAddSym_Click(); });
    add("Add &Line", [&v] { v.mnuAddLine_Click(); });
    add("Add &Text", [&v] { v.mnuAddText_Click(); });
    add("Add &Hatch", [&v] { v.mnuAddFill_Click(); })->setVisible(false);
    menu->addSeparator();
    add("&Remove", [&v] { v.mnuVisDel_Click(); });
    return menu;
}

void frmLibView::wireVisGrid() {
    vn::ui::GridViewEvents& e = vis_->events;
    e.SelChange = [this] { visEditor_.gridVis_SelChange(); };
    e.MouseDown = [this](std::int16_t& button, std::int16_t& shift, float&, float&) {
        const int row = vis_->MouseRow(), col = vis_->MouseCol();
        // Button 1 with no modifier key held goes to the editor's left click. With a modifier it
        // falls through to the next test and is ignored.
        if (button == 1 && shift == 0) return visEditor_.gridVis_LeftClick(row, col);
        if (button != 2) return;
        int list = 0;
        // The call can set list, which is used only when the answer is TokenList. Menu opens the
        // pop-up menu instead, and other answers end the handler without a redraw.
        const auto opens = visEditor_.gridVis_RightClick(row, col, list);
        if (opens == VisualisationEditor::RightClick::Menu) {
            QMenu* menu = VisMenu();
            menu->exec(QCursor::pos());
            return menu->deleteLater();
        }
        if (opens != VisualisationEditor::RightClick::TokenList) return;
        QMenu tokens;
        const auto& entries = VisualisationEditor::TokenList(list);
        for (const auto& token : entries) tokens.addAction(token.caption);
        // Qt's exec returns null when the menu is dismissed, and then ShowList is not called.
        // Otherwise the action's position equals that of its entry, as they were added in order:
        // picking the third caption passes 2.
        if (QAction* chosen = tokens.exec(QCursor::pos()))
            visEditor_.ShowList(list, row, col, static_cast<int>(tokens.actions().indexOf(chosen)));
        vis_->Refresh();
    };
    e.ValidateEdit = [this](int row, int col, bool& cancel) {
        visEditor_.gridVis_ValidateEdit(row, col, vis_->EditText(), cancel);
        cancel = true; // written (or refused) by the editor itself
        vis_->Refresh();
    };
    // Hands over the text while the cell is still being edited, for the selected cell; the
    // finished text goes through ValidateEdit.
    e.ChangeEdit = [this] {
        visEditor_.gridVis_ChangeEdit(vis_->grid().Selection().Row(), vis_->grid().Selection().Col(),
                                      vis_->EditText());
    };
}

// ---- showing ----

void frmLibView::Open() {
    // StartShow comes before the refresh, so that the controls show the state it leaves behind.
    editor_.StartShow();
    Refresh();
    if (placed_) return show();
    placed_ = true;
    vn::ui::ShowOnOwnersScreen(*this, parentWidget());
}

// The values are read afresh from frmLib, so this can be called after any change to it. With no
// pane to show, panes_ is hidden and its page number left alone, yet the controls behind it are
// still filled. A choice value of -1 leaves its box blank.
void frmLibView::Refresh() {
    filling_ = true;
    frmLib& lib = editor_.Library();
    fra_->setTitle(vn::ui::ToQString(lib.fraCaption));
    const LibPane pane = lib.ShownPane();
    panes_->setVisible(pane != LibPane::None);
    if (pane != LibPane::None)
        panes_->setCurrentIndex(pane == LibPane::Globals ? 0 : pane == LibPane::FieldCode ? 1 : 2);
    for (auto [box, value] : edits_) box->setText(vn::ui::ToQString(*value));
    for (auto [box, value] : choices_) box->setCurrentIndex(*value);
    for (auto [box, value] : boxes_) box->setChecked(*value);
    for (auto* table : styleTables_) {
        table->setVisible(editor_.advanced);
        table->Refresh();
    }
    vis_->Refresh();
    tree_->Refresh();
    filling_ = false;
}
