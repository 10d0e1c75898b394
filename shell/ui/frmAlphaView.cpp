#include "frmAlphaView.h"

#include "FileDialogView.h"

#include "core/AppGlobals.h"
#include "core/ui/InputBox.h"
#include "frmStatusView.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/FormSettings.h"
#include "shell/MenuValueQuestions.h"
#include "shell/frmAlpha.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

std::string ChooseFile(QWidget* parent, const std::string& question, const std::string& filter,
                       const std::string& startFolder, bool open) {
    if (vn::ui::IsHeadless()) return HeadlessFileAnswer(question);
    const QString folder = vn::ui::ToQString(startFolder);
    const QString chosen =
        open ? QFileDialog::getOpenFileName(parent, vn::ui::ToQString(question), folder, QtFilter(filter))
             : QFileDialog::getSaveFileName(parent, vn::ui::ToQString(question), folder, QtFilter(filter));
    return vn::ui::PathFromQString(chosen);
}

// The least drawing, in pixels: its buttons ("Z", "EN") end 275 pixels in.
constexpr int kDrawingMinimumWidth = 320;
constexpr int kDrawingMinimumHeight = 200;

// The freedesktop icon theme from the system's data folders.
static void UseFreedesktopIconTheme() {
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << folder + "/icons";
    paths << "/usr/share/icons";
    paths.removeDuplicates();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName("Adwaita");
}

frmAlphaView::frmAlphaView(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmAlpha");
    setStyleSheet("QMainWindow { background: #EEEEEE; }");
    timerGeneral_.setSingleShot(true);
    timerGeneral_.setInterval(500);
    // One tick a minute: [Autosave] Interval counts minutes.
    timerAutoSave_.setInterval(60 * 1000);
    resize(1024, 768);
    // Tool pictures come from the desktop's icon theme; without one (a bare
    // window manager, the offscreen screen) from the freedesktop theme that
    // the program's dependencies install.
    if (!QIcon::hasThemeIcon("document-open")) UseFreedesktopIconTheme();
    // The status line under the drawing: the caption of a long operation, its
    // progress bar and the live coordinate read-out.
    stage_ = new QLabel(this);
    stage_->setObjectName("stage");
    stage_->setVisible(false);
    statusBar()->addWidget(stage_, 1);
    coordinates_ = new QLabel(this);
    coordinates_->setObjectName("coordinates");
    coordinates_->setMinimumWidth(260);
    coordinates_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    progress_ = new QProgressBar(this);
    progress_->setObjectName("progress");
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setMaximumWidth(240);
    progress_->setVisible(false);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(coordinates_);
}

frmAlphaView::~frmAlphaView() = default;

void frmAlphaView::Attach(frmAlpha& logic, QWidget& drawing, frmStatusView& statusPane) {
    logic_ = &logic;
    // The drawing keeps room for itself and its "Z" and "EN" buttons however
    // wide the panes beside it are dragged: the panes give way, not the drawing.
    drawing.setMinimumSize(kDrawingMinimumWidth, kDrawingMinimumHeight);
    setCentralWidget(&drawing);
    // The command pane keeps room for a line of feedback and a typed command
    // when other panes (roads, sections) are docked beside it.
    constexpr int kCommandPaneMinimumCharacters = 36;
    statusPane.setMinimumWidth(statusPane.fontMetrics().averageCharWidth() * kCommandPaneMinimumCharacters);
    resizeDocks({AddPane("barStatus", "Command", statusPane, Qt::BottomDockWidgetArea)}, {160}, Qt::Vertical);
    QObject::connect(&timerGeneral_, &QTimer::timeout, this, [this] { logic_->TimerGeneral_Timer(); });
    QObject::connect(&timerAutoSave_, &QTimer::timeout, this, [this] { logic_->timerAutoSave_Timer(); });
    timerAutoSave_.start();
    qApp->installEventFilter(this); // the window sees keys before its controls
    logic.layoutChanged = [this] { ScheduleRebuild(); };
    logic.toolStatesChanged = [this] { ScheduleRebuild(); };
    logic.clipboardText = [] { return vn::ui::FromQString(QGuiApplication::clipboard()->text()); };
    RebuildBars();
}

QDockWidget* frmAlphaView::AddPane(const std::string& band, const std::string& caption, QWidget& window,
                                   Qt::DockWidgetArea area) {
    auto* dock = new QDockWidget(vn::ui::ToQString(caption), this);
    dock->setObjectName(vn::ui::ToQString(band));
    dock->setWidget(&window);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(area, dock);
    panes_.push_back(dock);
    // The pane starts as its band in the layout says.
    if (const vn::shell::Band* found = logic_ ? logic_->Layout.findband(band) : nullptr) {
        dock->setVisible(found->visible);
        paneBandShown_[band] = found->visible;
    }
    return dock;
}

QDockWidget* frmAlphaView::Pane(const std::string& band) const {
    for (QDockWidget* dock : panes_)
        if (dock->objectName() == vn::ui::ToQString(band)) return dock;
    return nullptr;
}

void frmAlphaView::ScheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] { RebuildBars(); });
}

static QString ToolTipOf(const vn::shell::Tool& tool) {
    return vn::ui::ToQString(vn::shell::CaptionWords(tool.caption));
}

QAction* frmAlphaView::MakeAction(QWidget* owner, const vn::shell::Tool& tool) {
    auto* action = new QAction(vn::ui::ToQString(tool.caption), owner);
    action->setObjectName(vn::ui::ToQString(tool.name));
    action->setVisible(tool.visible);
    action->setEnabled(tool.enabled);
    action->setToolTip(ToolTipOf(tool));
    action->setStatusTip(ToolTipOf(tool));
    if (!tool.picture.empty()) action->setIcon(QIcon::fromTheme(vn::ui::ToQString(tool.picture)));
    if (tool.ticked || tool.checkItem) {
        action->setCheckable(true);
        action->setChecked(tool.ticked);
    }
    QObject::connect(action, &QAction::triggered, this, [this, tool] { RunToolClick(tool); });
    return action;
}

// A menu item whose keyword needs a value asks for it first; no value given
// (cancelled or empty), nothing runs.
void frmAlphaView::RunToolClick(const vn::shell::Tool& clicked) {
    vn::shell::Tool tool = clicked;
    if (const auto question = vn::shell::MenuValueQuestionOf(tool.name)) {
        std::string value(question->defaultValue);
        const std::optional<std::string> line = vn::shell::MenuLineWithValue(
            tool.name, VN5::myInputBox(std::string(question->prompt), value, false));
        if (!line) return;
        tool.name = *line;
    }
    ++barHandlers_;
    logic_->activebar_ToolClick(tool); // its errors are caught and shown inside
    --barHandlers_;
    // The rebuild asked for meanwhile runs once the bar's handler has returned.
    if (!BarsInUse() && rebuildWaiting_) {
        rebuildWaiting_ = false;
        ScheduleRebuild();
    }
}

bool frmAlphaView::BarsInUse() const {
    return barHandlers_ > 0;
}

// The tools of a band into a menu: separators before a group, pop-up bands as
// submenus (filled again each time they open, as the toolbar list must be).
void frmAlphaView::FillMenu(QMenu& menu, const vn::shell::Band& band, int depth) {
    for (const vn::shell::Tool& tool : band.tools) {
        if (tool.beginGroup && !menu.isEmpty()) menu.addSeparator();
        const vn::shell::Band* sub = tool.subBand.empty() ? nullptr : logic_->Layout.findband(tool.subBand);
        if (!sub) {
            if (tool.subBand.empty()) menu.addAction(MakeAction(&menu, tool));
            continue;
        }
        if (depth > 4) continue; // a layout whose submenus open each other
        QMenu* child = menu.addMenu(vn::ui::ToQString(tool.caption));
        child->setObjectName(vn::ui::ToQString(sub->name));
        child->menuAction()->setObjectName(vn::ui::ToQString(tool.name));
        child->menuAction()->setVisible(tool.visible);
        if (!tool.picture.empty()) child->setIcon(QIcon::fromTheme(vn::ui::ToQString(tool.picture)));
        const std::string subName = sub->name;
        QObject::connect(child, &QMenu::aboutToShow, this, [this, child, subName, depth] {
            logic_->activebar_BandOpen(subName);
            child->clear();
            if (const vn::shell::Band* opened = logic_->Layout.findband(subName))
                FillMenu(*child, *opened, depth + 1);
        });
        FillMenu(*child, *sub, depth + 1);
    }
}

QToolBar* frmAlphaView::Toolbar(const std::string& band) const {
    for (QToolBar* bar : toolbars_)
        if (bar->objectName() == vn::ui::ToQString(band)) return bar;
    return nullptr;
}

QMenu* frmAlphaView::Menu(const std::string& band) const {
    return menuBar()->findChild<QMenu*>(vn::ui::ToQString(band));
}

void frmAlphaView::RebuildBars() {
    rebuildPending_ = false;
    if (!logic_) return;
    if (BarsInUse()) {
        rebuildWaiting_ = true;
        return;
    }
    // The old menus go with their entries: cleared only, they would stay behind
    // as hidden children of the menu bar, one set more at every rebuild.
    for (QMenu* old : menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->setParent(nullptr);
        old->deleteLater();
    }
    menuBar()->clear();
    for (QToolBar* bar : toolbars_) {
        removeToolBar(bar);
        bar->deleteLater();
    }
    toolbars_.clear();
    for (const vn::shell::Band& band : logic_->Layout.bands) {
        if (band.type == vn::shell::kPane) {
            // Only a change of the band shows or hides its pane: a pane its own
            // command showed (the sections view, the elevation pane) stays shown.
            QDockWidget* dock = Pane(band.name);
            const auto applied = paneBandShown_.find(band.name);
            if (dock && (applied == paneBandShown_.end() || applied->second != band.visible))
                dock->setVisible(band.visible);
            paneBandShown_[band.name] = band.visible;
            continue;
        }
        if (band.type == vn::shell::kToolbar) {
            auto* bar = new QToolBar(vn::ui::ToQString(band.caption), this);
            bar->setObjectName(vn::ui::ToQString(band.name));
            bar->setToolButtonStyle(Qt::ToolButtonFollowStyle);
            for (const vn::shell::Tool& tool : band.tools) {
                if (!tool.subBand.empty()) continue;
                if (tool.beginGroup) bar->addSeparator();
                QAction* action = MakeAction(bar, tool);
                // A tool without a picture shows its caption instead.
                if (tool.picture.empty()) action->setIconText(ToolTipOf(tool));
                bar->addAction(action);
                if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                    button->setToolButtonStyle(tool.picture.empty() ? Qt::ToolButtonTextOnly
                                                                    : Qt::ToolButtonIconOnly);
            }
            addToolBar(band.dock == 1 ? Qt::BottomToolBarArea : Qt::TopToolBarArea, bar);
            bar->setVisible(band.visible);
            toolbars_.push_back(bar);
            continue;
        }
        if (band.type != vn::shell::kMenu) continue; // pop-ups open from the tools that name them
        QMenu* menu = menuBar()->addMenu(vn::ui::ToQString(band.caption));
        menu->setObjectName(vn::ui::ToQString(band.name));
        FillMenu(*menu, band, 0);
    }
}

void frmAlphaView::ShowCoordinates(const std::string& text) {
    coordinates_->setText(vn::ui::ToQString(text));
}

void frmAlphaView::ShowStage(const std::string& caption) {
    // Work that starts many short operations of one caption paints it once.
    const QString text = vn::ui::ToQString(caption);
    if (text == stage_->text() && stage_->isVisible() == !caption.empty()) return;
    stage_->setText(text);
    stage_->setVisible(!caption.empty());
    // The work runs on this thread: the caption is painted now, not when it has ended.
    if (!caption.empty() && isVisible()) stage_->repaint();
}

void frmAlphaView::ShowProgress(bool visible, double position) {
    const bool shown = progress_->isVisible() != visible;
    progress_->setVisible(visible);
    if (!visible) return;
    const int value = static_cast<int>(std::clamp(position, 0.0, 1.0) * 1000.0);
    progress_->setValue(value);
    // Long operations run on this thread: the bar is painted while they run, not
    // when the operation has ended and the event loop runs again. Its first
    // showing and its end are painted at once.
    if (shown || value == progress_->maximum()) {
        paintPacer_.Painted();
        TakeTurn();
    } else {
        KeepAlive();
    }
}

void frmAlphaView::KeepAlive() {
    if (paintPacer_.Due()) TakeTurn();
}

void frmAlphaView::TakeTurn() {
    if (inTurn_) return; // a paint or a timer of this turn reported progress
    inTurn_ = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    inTurn_ = false;
    if (progress_->isVisible()) progress_->repaint();
}

void frmAlphaView::RepaintUnder(const QWidget& dialog) {
    if (!logic_ || logic_->CommandDepth <= 0 || !isVisible() || &dialog == this) return;
    repaint();
    paintPacer_.Painted();
}

void frmAlphaView::SetCaption(const std::string& caption) {
    setWindowTitle(vn::ui::ToQString(caption));
}

void frmAlphaView::SavePlacement() {
    INIutils::SaveFormPosition(*this, "frmAlpha", vn::Core().strDefaultIni);
}

void frmAlphaView::LoadPlacement() {
    INIutils::LoadFormPosition(*this, vn::Core().strDefaultIni);
}

std::string frmAlphaView::SelectFile(const std::string& question, const std::string& filter,
                                     const std::string& startFolder, bool open) {
    return ChooseFile(this, question, filter, startFolder, open);
}

std::string frmAlphaView::ShowFileDialog(const FileDialogRequest& request, int& filterIndex) {
    return RunFileDialog(this, request, filterIndex);
}

void frmAlphaView::Beep() {
    QApplication::beep();
}

void frmAlphaView::StartGeneralTimer() {
    timerGeneral_.start();
}

void frmAlphaView::UnloadAllForms() {
    unloading_ = true;
    QApplication::closeAllWindows();
    QApplication::quit();
}

// Keys for this window pass the main window's key handler first. Delete is
// taken only where it edits nothing: the drawing has the focus, or the
// command line is empty (there it would delete typed text).
bool frmAlphaView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->windowType() == Qt::Dialog) RepaintUnder(*widget);
        return false;
    }
    if (event->type() != QEvent::KeyPress || !logic_ || !isActiveWindow()) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape while a pick waits ends it wherever the keys are (a pane's
    // button); the command line and the drawing end it themselves.
    if (key->key() == Qt::Key_Escape) {
        const bool ownsEscape = qobject_cast<QLineEdit*>(widget) != nullptr || widget == centralWidget() ||
                                centralWidget()->isAncestorOf(widget);
        if (ownsEscape || !logic_->drawingCommandActive || !logic_->drawingCommandActive()) return false;
        logic_->Status().utxtStatus_escHit();
        return true;
    }
    const bool control = key->modifiers() & Qt::ControlModifier;
    // Delete, and Ctrl+Z / Ctrl+Y (Ctrl+Shift+Z) as the Edit menu's Undo and Redo.
    const bool undoKey = control && (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y);
    if (key->key() != Qt::Key_Delete && !undoKey) return false;
    // A line edit keeps the keys while it holds text being typed: the undo keys
    // then undo the typing. Text it shows wholly selected (a tool's keyword left
    // for the next command) is not being typed.
    if (const auto* line = qobject_cast<QLineEdit*>(widget);
        line && !line->text().isEmpty() && !(undoKey && line->selectedText() == line->text()))
        return false;
    if (qobject_cast<QLineEdit*>(widget) == nullptr && widget != centralWidget() &&
        !centralWidget()->isAncestorOf(widget))
        return false;
    const int shift = (key->modifiers() & Qt::ShiftModifier ? 1 : 0) | (control ? 2 : 0);
    return logic_->Form_KeyDown(undoKey ? key->key() : 46, shift);
}

void frmAlphaView::closeEvent(QCloseEvent* event) {
    if (unloading_ || !logic_) return event->accept();
    if (inTurn_) { // the close box was pressed while long work runs
        event->ignore();
        Beep();
        logic_->Status().AddFeedBack("command still active!");
        return;
    }
    if (logic_->activebar_QueryUnload())
        event->ignore();
    else
        event->accept();
}
