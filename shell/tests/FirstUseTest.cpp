// What a user meets first, on the offscreen screen with synthetic events: the
// first start on a machine with no feature library, the menus and toolbars
// with their captions and pictures, the coordinate read-out under the drawing,
// the right-drag pan, the keys the main window takes, and the progress bar of
// a long open. Screenshots of the window and its menus are written beside the
// test output.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/ui/CadView.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "platform/ui/gridview/GridView.h"
#include "shell/DrawingToolbar.h"
#include "shell/ToolbarLayout.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmStatusView.h"
#include "survey/frmGrids.h"
#include "survey/ui/OrlithGridView.h"
#include "survey/ui/frmGridsView.h"
#include "survey/ui/usrText.h"

#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

using vn::test::StartedProgram;
using vn::test::TempAppFolder;

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A window shown and exposed, with the general timer's focus given.
frmAlphaView& ShownWindow(StartedProgram& p) {
    frmAlphaView& window = *p.program->Window();
    window.resize(1024, 700);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(p.CommandLineFocused()) << "the start-up's timer did not focus the command line";
    return window;
}

std::string Fixed3(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f,%.3f", x, y);
    return text;
}

TEST(FirstUseTest, FirstStartWithNoLibraryCreatesAndUsesTheDefaultOne) {
    TempAppFolder folder; // no master library named anywhere
    vn::ui::SetHeadless(false);
    vn::ui::InstallMessageRoutine(); // the real message boxes, answered by a "user" below
    std::vector<QString> asked;
    const vn::test::ModalAnswer user = vn::test::AnswerEvery<QMessageBox>([&](QMessageBox& box) {
        asked.push_back(box.text());
        box.button(QMessageBox::Yes)->click();
    });
    VN51Program program(true);
    ASSERT_TRUE(program.Alpha().InitialLoad());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains("create the default feature library")) << asked[0].toStdString();
    const std::string library = folder.dataRoot() + "/STYLES/Default.lib";
    EXPECT_EQ(vn::App().ProjectSettings.strMasterLib, library);
    EXPECT_TRUE(Qivutils::FileHasData(library));
    vn::SetMessageRoutine(nullptr);
}

TEST(FirstUseTest, MenusAndToolbarsShowCaptionsPicturesSeparatorsAndSubmenus) {
    StartedProgram p(true);
    frmAlphaView& window = ShownWindow(p);
    QMenu* file = window.Menu("mnuFile");
    ASSERT_NE(file, nullptr);
    QAction* open = file->findChild<QAction*>("open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "&Open...");
    EXPECT_EQ(open->toolTip(), "Open");
    EXPECT_FALSE(open->icon().isNull()) << "the picture comes from the icon theme";
    int separators = 0;
    for (QAction* action : file->actions()) separators += action->isSeparator();
    EXPECT_GE(separators, 5);
    QMenu* exports = file->findChild<QMenu*>("subExportFile");
    ASSERT_NE(exports, nullptr);
    EXPECT_NE(exports->findChild<QAction*>("exportdwg"), nullptr);
    // The Drawing menu is a short list of groups and submenus, not every keyword.
    QMenu* draw = window.Menu("mnuDraw");
    ASSERT_NE(draw, nullptr);
    EXPECT_LT(draw->actions().size(), 30);
    for (QAction* action : draw->actions())
        if (!action->isSeparator())
            EXPECT_NE(action->text().toStdString(), action->objectName().toStdString())
                << "a raw keyword as a caption";
    // The toolbar shows pictures with the captions as tooltips.
    QAction* save = window.Toolbar("barMain")->findChild<QAction*>("save");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->icon().isNull());
    EXPECT_EQ(save->toolTip(), "Save");
    // The toolbar list is filled as it opens, ticked by visibility.
    QMenu* toolbars = window.Menu("mnuView")->findChild<QMenu*>("toolsmenu");
    ASSERT_NE(toolbars, nullptr);
    toolbars->popup(window.mapToGlobal(QPoint(300, 60)));
    QApplication::processEvents();
    QAction* standard = toolbars->findChild<QAction*>("tb barMain");
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(standard->isCheckable() && standard->isChecked());
    toolbars->hide();
    draw->popup(window.mapToGlobal(QPoint(120, 30)));
    QApplication::processEvents();
    QMenu* shapes = draw->findChild<QMenu*>("subDrawShapes");
    ASSERT_NE(shapes, nullptr);
    shapes->popup(window.mapToGlobal(QPoint(120 + draw->width(), 200)));
    QApplication::processEvents();
    draw->grab().save(VN_TEST_OUTPUT_DIR "/VN51-drawing-menu.png");
    shapes->grab().save(VN_TEST_OUTPUT_DIR "/VN51-draw-submenu.png");
    file->grab().save(VN_TEST_OUTPUT_DIR "/VN51-file-menu.png");
    shapes->hide();
    draw->hide();
}

// The names a user must never read as a caption: every band and tool name of the layout.
std::set<QString> InternalNames(const vn::shell::ToolbarLayout& layout) {
    std::set<QString> names;
    for (const vn::shell::Band& band : layout.bands) {
        names.insert(QString::fromStdString(band.name));
        for (const vn::shell::Tool& tool : band.tools) names.insert(QString::fromStdString(tool.name));
    }
    return names;
}

// Walks a menu and its submenus (each filled as it would be when opened) and
// lists every entry whose caption is empty or an internal name.
void CollectBadCaptions(QMenu& menu, const std::set<QString>& internal, const QString& path, int depth,
                        QStringList& bad) {
    emit menu.aboutToShow();
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const QString caption = QString(action->text()).remove('&');
        if (caption.trimmed().isEmpty() || internal.count(caption))
            bad << path + " > '" + action->text() + "' (" + action->objectName() + ")";
        if (action->menu() && depth < 5)
            CollectBadCaptions(*action->menu(), internal, path + " > " + caption, depth + 1, bad);
    }
}

TEST(FirstUseTest, EveryMenuCaptionIsPlainWordsAndLayoutsAreASubmenuOfPaperSpace) {
    StartedProgram p(true);
    frmAlphaView& window = ShownWindow(p);
    const std::set<QString> internal = InternalNames(p.alpha().Layout);
    QStringList bad;
    QStringList menus;
    for (QAction* top : window.menuBar()->actions()) {
        ASSERT_NE(top->menu(), nullptr) << top->text().toStdString();
        const QString title = QString(top->text()).remove('&');
        menus << top->menu()->objectName();
        if (title.trimmed().isEmpty() || internal.count(title)) bad << "menu bar > '" + top->text() + "'";
        CollectBadCaptions(*top->menu(), internal, title, 0, bad);
    }
    EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();
    EXPECT_TRUE(menus.contains("mnuFile") && menus.contains("mnuView")) << menus.join(",").toStdString();
    EXPECT_FALSE(menus.contains(vn::shell::kPaperSpaceBand)) << "a pop-up band is never a top-level menu";

    // The paper-space layouts drop down from Drawing > Paper Space > Layouts,
    // "New Layout" while the drawing has none.
    QMenu* draw = window.Menu("mnuDraw");
    ASSERT_NE(draw, nullptr);
    QMenu* paper = draw->findChild<QMenu*>("subPaper");
    ASSERT_NE(paper, nullptr);
    // The submenu as the Paper Space menu holds it now (each opening fills it again).
    const auto layoutsMenu = [paper]() -> QMenu* {
        for (QAction* action : paper->actions())
            if (action->menu() && action->menu()->objectName() == vn::shell::kPaperSpaceBand)
                return action->menu();
        return nullptr;
    };
    QMenu* layouts = layoutsMenu();
    ASSERT_NE(layouts, nullptr);
    EXPECT_EQ(layouts->menuAction()->text(), "&Layouts");
    emit layouts->aboutToShow();
    ASSERT_EQ(layouts->actions().size(), 1);
    EXPECT_EQ(layouts->actions()[0]->text(), "New Layout");

    // A screenshot of the window with the menu and its submenus open, painted
    // where they stand (the offscreen screen has no compositor to grab).
    const QPoint drawAt =
        window.menuBar()->mapTo(&window, window.menuBar()->actionGeometry(draw->menuAction()).bottomLeft());
    draw->popup(window.mapToGlobal(drawAt));
    QApplication::processEvents();
    const QPoint paperAt = drawAt + draw->actionGeometry(paper->menuAction()).topRight();
    paper->popup(window.mapToGlobal(paperAt));
    QApplication::processEvents();
    layouts = layoutsMenu(); // the opening filled the Paper Space menu again
    ASSERT_NE(layouts, nullptr);
    const QPoint layoutsAt = paperAt + paper->actionGeometry(layouts->menuAction()).topRight();
    layouts->popup(window.mapToGlobal(layoutsAt));
    QApplication::processEvents();
    QPixmap shot = window.grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(drawAt, draw->grab());
        painter.drawPixmap(paperAt, paper->grab());
        painter.drawPixmap(layoutsAt, layouts->grab());
    }
    shot.save(VN_TEST_OUTPUT_DIR "/VN51-window-paper-space-menu.png");
    layouts->hide();
    paper->hide();
    draw->hide();
}

// The entries of a menu of the menu bar, by tool name.
QStringList EntriesOf(QMenu& menu) {
    QStringList names;
    for (QAction* action : menu.actions())
        if (!action->isSeparator()) names << action->objectName();
    return names;
}

// View > Sections View shows its docked pane and keeps it shown through the
// rebuild of the bars that follows every command; the help tools sit in a
// Help menu at the end of the menu bar.
TEST(FirstUseTest, SectionsViewShowsItsPaneAndTheHelpToolsHaveAHelpMenu) {
    StartedProgram p(true);
    frmAlphaView& window = ShownWindow(p);
    QMenu* view = window.Menu("mnuView");
    ASSERT_NE(view, nullptr);
    QAction* sections = view->findChild<QAction*>("toolsectionsfly");
    ASSERT_NE(sections, nullptr);
    sections->trigger();
    QTest::qWait(100); // the bars are rebuilt after the command
    QDockWidget* pane = window.Pane("barSections");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(pane->widget()->isVisible());
    EXPECT_EQ(pane->windowTitle(), "Sections View");
    EXPECT_NE(p.alpha().Status().FeedBack().find("Sections view shown"), std::string::npos);
    // With the roads pane docked beside it too, the command pane keeps room
    // for a line of feedback.
    QDockWidget* roads = window.Pane("bandRoads");
    ASSERT_NE(roads, nullptr);
    roads->setVisible(true);
    QTest::qWait(100);
    QDockWidget* command = window.Pane("barStatus");
    EXPECT_GE(command->width(), command->widget()->fontMetrics().averageCharWidth() * 36);
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-sections-view.png");
    roads->setVisible(false);
    window.Menu("mnuView")->findChild<QAction*>("toolsectionsfly")->trigger();
    QTest::qWait(100);
    EXPECT_FALSE(pane->isVisible());

    // The menu bar's last menu (menus of earlier rebuilds may linger unshown).
    QMenu* help = window.menuBar()->actions().back()->menu();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->objectName(), "mnuHelp") << "the Help menu comes last";
    EXPECT_EQ(help->title(), "&Help");
    EXPECT_EQ(EntriesOf(*help), QStringList({"helphelp", "helponline", "emailsupport", "about"}));
    for (const QString& tool : EntriesOf(*help))
        EXPECT_FALSE(EntriesOf(*window.Menu("mnuView")).contains(tool)) << tool.toStdString();
    const QPoint helpAt =
        window.menuBar()->mapTo(&window, window.menuBar()->actionGeometry(help->menuAction()).bottomLeft());
    help->popup(window.mapToGlobal(helpAt));
    QApplication::processEvents();
    QPixmap shot = window.grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(helpAt, help->grab());
    }
    shot.save(VN_TEST_OUTPUT_DIR "/VN51-window-help-menu.png");
    help->hide();
}

// The sections view takes two thirds of the bottom band beside the command
// pane and a third of the window's height; closed by its own button, or by
// View > Sections View, the command pane and the drawing have their room back.
TEST(FirstUseTest, ClosingTheSectionsViewGivesTheCommandPaneItsRoomBack) {
    StartedProgram p(true);
    frmAlphaView& window = ShownWindow(p);
    std::filesystem::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/surface/ground.csv",
                               p.folder.root() + "/ground.csv");
    vn::ui::SetHeadless(true);
    p.run("import " + p.folder.root() + "/ground.csv");
    p.run("tri");
    QTest::qWait(100);
    QDockWidget* command = window.Pane("barStatus");
    ASSERT_NE(command, nullptr);
    const QRect before = command->geometry();
    vn::ui::PickQueue::Instance().Set({{20, 50}, {180, 50}});
    p.run("xsect");
    vn::ui::SetHeadless(false);
    vn::ui::PickQueue::Instance().Clear();
    QTest::qWait(100);
    QDockWidget* pane = window.Pane("barSections");
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());
    EXPECT_NE(command->geometry(), before); // the view took its room
    const auto buttons = pane->findChildren<QPushButton*>();
    const auto close =
        std::find_if(buttons.begin(), buttons.end(), [](auto* b) { return b->text() == "Close"; });
    ASSERT_NE(close, buttons.end());
    QTest::mouseClick(*close, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(command->geometry(), before);
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-sections-view-closed.png");

    QAction* menuItem = window.Menu("mnuView")->findChild<QAction*>("toolsectionsfly");
    menuItem->trigger();
    QTest::qWait(100);
    ASSERT_TRUE(pane->isVisible());
    EXPECT_NE(command->geometry(), before);
    window.Menu("mnuView")->findChild<QAction*>("toolsectionsfly")->trigger(); // the bars are new
    QTest::qWait(100);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(command->geometry(), before);
}

// A GSI-16 file of a set-up with its station's coordinates, two stations and shots.
constexpr const char* kSetupGsi =
    "11....+00000000000000S1 84...0+0000000001040000 85...0+0000000002030000 86...0+0000000000050000 "
    "88...0+0000000000001500\r\n"
    "*11....+00000000000000S0 71....+0000000000000STN 87...0+0000000000001500 21...4+0000000000000000 "
    "22...4+0000000009000000 31...0+0000000000100000\r\n"
    "*11....+00000000000000S2 71....+0000000000000STN 87...0+0000000000001500 21...4+0000000009000000 "
    "22...4+0000000009000000 31...0+0000000000050000\r\n"
    "*11....+0000000000000101 71....+0000000000000KB1 87...0+0000000000000000 21...4+0000000004500000 "
    "22...4+0000000009000000 31...0+0000000000010000\r\n"
    "*11....+0000000000000102 71....+000000000000TREE 87...0+0000000000000000 21...4+0000000012000000 "
    "22...4+0000000009000000 31...0+0000000000008000\r\n";

// Right after an import into a new project, before any save: the kind column
// is narrow, the point, code and height columns are on screen, and no shown
// column is captioned with its bare key.
TEST(FirstUseTest, RawGridIsReadableRightAfterAnImport) {
    StartedProgram p(true);
    frmAlphaView& window = ShownWindow(p);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    p.messages.answers = {vb::Yes, vb::Yes, vb::Yes, vb::Yes};
    p.run("import " +
          p.write("data/setup.gsi", kSetupGsi)); // a modal window left open fails it (WatchModalWindows)
    QTest::qWait(100);
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    frmGridsView& grids = *p.program->GridsView();
    vn::ui::GridView& view = grids.RawView().view();
    const vn::grid::Grid& raw = view.grid();
    ASSERT_GT(raw.Rows(), 3);
    EXPECT_LT(raw.Columns().Width(0), view.viewport()->width() / 2)
        << "the kind column leaves room for the data";
    for (const char* key : {"5", "4", "6"}) { // point, code, instrument and target height
        const int col = raw.Columns().Index(key);
        ASSERT_GT(col, 0) << key;
        const QRect cell = view.CellRect(1, col);
        EXPECT_FALSE(cell.isEmpty()) << "column " << key << " is off screen";
        EXPECT_LE(cell.left(), view.viewport()->width()) << key;
    }
    for (int col = 1; col < raw.Cols(); ++col) {
        if (raw.Columns().Hidden(col)) continue;
        const std::string caption = raw.TextMatrix(0, col);
        EXPECT_FALSE(caption.empty()) << "column " << raw.Columns().Key(col);
        // The bearings the computations write back keep their label number as
        // caption, as a label column without a title setting does.
        if (raw.Columns().Key(col) == "21") continue;
        EXPECT_FALSE(!caption.empty() && std::all_of(caption.begin(), caption.end(), ::isdigit))
            << "column captioned with its key " << caption;
    }
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-raw-grid-after-import.png");
}

// Edit > Cut with a raw-grid row picked: survey points are not cut out of the
// drawing (their rows would keep no drawing for a selection or Erase to
// reach), so the cut is refused with a message and changes nothing; a window
// selection and Erase (the Delete key) then work on every point. A cut with
// nothing selected is refused too.
TEST(FirstUseTest, CutOnARawGridRowIsRefusedAndSelectionAndEraseStillWork) {
    StartedProgram p(true);
    frmAlphaView& window = ShownWindow(p);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    p.messages.answers = {vb::Yes, vb::Yes, vb::Yes, vb::Yes};
    p.run("import " + p.write("data/setup.gsi", kSetupGsi));
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    frmGridsView& gridsView = *p.program->GridsView();
    gridsView.usrTab_Click(0);
    QApplication::processEvents();
    OrlithGrid& raw = p.program->Grids().gridRAW;
    const int point = raw.Columns().Index("5");
    int row = 1;
    while (row < raw.Rows() && raw.TextMatrix(row, point) != "101") ++row;
    ASSERT_LT(row, raw.Rows());
    vn::ui::GridView& rawView = gridsView.RawView().view();
    QTest::mouseClick(rawView.viewport(), Qt::LeftButton, Qt::NoModifier,
                      rawView.CellRect(row, point).center());
    QApplication::processEvents();
    cadengine::Document& drawing = p.program->CAD().Drawing();
    const size_t entities = drawing.Model().entities.Count();
    QAction* cut = nullptr;
    for (QAction* action : window.Menu("mnuEdit")->actions())
        if (action->objectName() == "cut") cut = action;
    ASSERT_NE(cut, nullptr);
    p.messages.messages.clear();
    cut->trigger();
    QApplication::processEvents();
    ASSERT_EQ(p.messages.messages.size(), 1u) << p.alpha().Status().FeedBack();
    EXPECT_TRUE(p.messages.messages[0].prompt.starts_with("Survey points are not cut from the drawing"))
        << p.messages.messages[0].prompt;
    EXPECT_EQ(drawing.Model().entities.Count(), entities) << "a refused cut changes nothing";

    // A window over the screen selects every survey point, and Erase erases them.
    p.run("sels");
    EXPECT_NE(p.alpha().Status().FeedBack().find("5 points selected"), std::string::npos)
        << p.alpha().Status().FeedBack();
    EXPECT_TRUE(p.alpha().Form_KeyDown(46, 0)) << "Delete (46) erases";
    QApplication::processEvents();
    OrlithGrid& feat = p.program->Grids().gridFeat;
    std::string erased;
    for (int r = 1; r < feat.Rows(); ++r) {
        const vn::grid::CellProps* props = feat.VSFlexgrid().CellPropsAt(r, 0);
        if (props && props->italic) erased += feat.TextMatrix(r, 0) + " ";
    }
    EXPECT_EQ(erased, "S1 S0 S2 101 102 ");
    EXPECT_LT(drawing.Model().entities.Count(), entities);
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-erase-after-refused-cut.png");

    p.messages.messages.clear();
    p.run("cut");
    ASSERT_EQ(p.messages.messages.size(), 1u);
    EXPECT_EQ(p.messages.messages[0].prompt, "Nothing is selected in the drawing to cut");
}

// The main window opens where and as large as it was when the program last closed.
TEST(FirstUseTest, MainWindowPlacementSurvivesARestart) {
    StartedProgram p(true);
    frmAlphaView& first = ShownWindow(p);
    first.move(130, 70);
    first.resize(880, 610);
    QApplication::processEvents();
    const QRect placed = first.geometry();
    ASSERT_TRUE(first.close());
    p.unansweredPicks.reset(); // they watch the first program's drawing and status line
    p.unansweredPrompts.reset();
    p.program.reset();

    p.program = std::make_unique<VN51Program>(true);
    ASSERT_TRUE(p.program->Alpha().InitialLoad());
    frmAlphaView& second = *p.program->Window();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_EQ(second.geometry(), placed);
}

TEST(FirstUseTest, ReadOutShowsTheCursorAndARightDragPansByTheDraggedDistance) {
    StartedProgram p(true);
    frmAlphaView& window = ShownWindow(p);
    cadengine::CadView& view = p.program->CadWidget().View();
    const QPoint at(300, 200);
    Mouse(&view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); // the first answer only sizes the field
    Mouse(&view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    const cadengine::Point3 world = view.PixelToWorld(at.x(), at.y());
    EXPECT_EQ(window.Coordinates()->text().toStdString(), Fixed3(world.x, world.y));
    EXPECT_TRUE(window.Coordinates()->isVisible());

    const cadengine::Point3 centre = view.ViewCentre();
    const double pixel = view.PixelSize();
    Mouse(&view, QEvent::MouseButtonPress, {400, 300}, Qt::RightButton, Qt::RightButton);
    Mouse(&view, QEvent::MouseMove, {450, 330}, Qt::NoButton, Qt::RightButton);
    Mouse(&view, QEvent::MouseButtonRelease, {450, 330}, Qt::RightButton, Qt::NoButton);
    EXPECT_NEAR(view.ViewCentre().x, centre.x - 50 * pixel, 1e-6);
    EXPECT_NEAR(view.ViewCentre().y, centre.y + 30 * pixel, 1e-6);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a pan opens no right-click menu";
}

// Delete erases where it edits no text; the arrow keys pan the drawing that
// has the focus.
TEST(FirstUseTest, DeleteErasesAndArrowKeysPanTheDrawing) {
    StartedProgram p(true);
    frmAlphaView& window = ShownWindow(p);
    int erased = 0;
    p.alpha().mnuErase_Click = [&] { ++erased; };
    QLineEdit* line = p.program->StatusPane()->utxtStatus().txtbox();
    cadengine::CadView& view = p.program->CadWidget().View();
    line->setFocus();
    line->setText("zi 2");
    line->setCursorPosition(0);
    QTest::keyClick(line, Qt::Key_Delete);
    EXPECT_EQ(erased, 0);
    EXPECT_EQ(line->text(), "i 2") << "Delete edits the typed command";
    line->clear();
    QTest::keyClick(line, Qt::Key_Delete);
    EXPECT_EQ(erased, 1);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(erased, 2);
    const double before = view.ViewCentre().x;
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_LT(view.ViewCentre().x, before) << "the view pans left";
    (void)window;
}

// While a pick waits the user types in the command line; Escape there ends
// the pick, as Escape in the drawing does, and so does Escape on a pane's
// button (the keys went there with a click on it).
TEST(FirstUseTest, EscapeInTheCommandLineOrOnAPaneButtonEndsAWaitingPick) {
    for (const bool onPaneButton : {false, true}) {
        SCOPED_TRACE(onPaneButton ? "a pane's button" : "the command line");
        StartedProgram p(true);
        frmAlphaView& window = ShownWindow(p);
        QWidget* line = p.program->StatusPane()->utxtStatus().txtbox();
        if (onPaneButton) {
            line = nullptr;
            for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
                if (button->isVisible() && !window.centralWidget()->isAncestorOf(button) &&
                    qobject_cast<QDockWidget*>(button->parentWidget()) == nullptr &&
                    button->window() == &window) {
                    line = button;
                    break;
                }
            ASSERT_NE(line, nullptr);
        }
        // Escape once the pick waits; a pick it left waiting fails the test
        // and is ended once out of patience.
        bool waited = false;
        vn::test::PickAnswers escape(p.program->CadWidget().View().Input());
        escape.Then([&] {
            waited = p.alpha().drawingCommandActive();
            line->setFocus();
            QTest::keyClick(line, Qt::Key_Escape);
        });
        p.run("line"); // waits for its first point
        EXPECT_TRUE(waited);
        EXPECT_TRUE(escape.Done());
        EXPECT_FALSE(p.alpha().drawingCommandActive());
    }
}

// A drawing of many lines, opened as a project: the status line's bar moves
// while it is read and goes when the drawing is in.
TEST(FirstUseTest, ProgressBarMovesDuringALongOpenAndTheWindowShowsTheDrawing) {
    StartedProgram p(true);
    frmAlphaView& window = ShownWindow(p);
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 20000; ++i) {
        const double x = (i % 200) * 5.0, y = (i / 200) * 5.0;
        char line[200];
        std::snprintf(line, sizeof line, "0\nLINE\n8\nL%d\n10\n%.1f\n20\n%.1f\n11\n%.1f\n21\n%.1f\n", i % 7,
                      x, y, x + 4.0 + (i % 3), y + 3.0);
        dxf += line;
    }
    dxf += "0\nENDSEC\n0\nEOF\n";
    const std::string path = p.write("data/Site lines.dxf", dxf);
    std::vector<int> shown;
    std::vector<bool> visible;
    QObject::connect(window.ProgressBar(), &QProgressBar::valueChanged, [&](int value) {
        shown.push_back(value);
        visible.push_back(window.ProgressBar()->isVisible());
    });
    p.run("open " + path);
    ASSERT_GE(shown.size(), 4u) << "the bar moved while the file was read";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown.back(), 500);
    EXPECT_TRUE(visible.front());
    EXPECT_FALSE(window.ProgressBar()->isVisible()) << "the bar goes at the end";
    EXPECT_NE(p.alpha().Status().FeedBack().find("Opened OK"), std::string::npos);
    cadengine::CadView& view = p.program->CadWidget().View();
    Mouse(&view, QEvent::MouseMove, {500, 250}, Qt::NoButton, Qt::NoButton);
    Mouse(&view, QEvent::MouseMove, {520, 260}, Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-window-with-drawing.png");
}

} // namespace
