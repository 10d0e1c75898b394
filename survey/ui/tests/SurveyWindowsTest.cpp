// The survey windows on screen: the raw grid in its three views, the survey
// properties pane, the library editor and its visualisation editor, driven by
// synthetic clicks and written as screenshots beside the test output.
#include "survey/ui/SurveyWindows.h"
#include "core/AppGlobals.h"
#include "core/QivPoints.h"
#include "core/VnError.h"
#include "core/hosts/ShellServices.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/ui/gridview/GridView.h"
#include "survey/LibraryEditor.h"
#include "survey/SurveyEdits.h"
#include "survey/VisualisationEditor.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "survey/frmSurveyProp.h"
#include "survey/ui/OrlithGridView.h"
#include "survey/ui/frmGridsView.h"
#include "survey/ui/frmLibView.h"
#include "survey/ui/frmSurveyPropView.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/RecordingShellServices.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/WindowPlacing.h"

#include "core/NumberLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <gtest/gtest.h>
#include <tuple>

namespace {

int windowsArgc = 1;
char windowsProgram[] = "vn_survey_ui_tests";
char* windowsArgv[] = {windowsProgram, nullptr};

std::string ScreenshotPath(const char* name) {
    return std::string(VN_TEST_OUTPUT_DIR) + "/" + name;
}

// A project with a default library, two stations and coded shots, built into features.
class SurveyWindows : public ::testing::Test {
protected:
    SurveyWindows() {
        vn::App().strWorkFolder = folder.root() + "/work";
        std::filesystem::create_directories(vn::App().strWorkFolder);
        vn::App().strLocalLib = vn::App().strWorkFolder + "/LOCALCOPY.LIB";
        vn::App().strSystemIni = folder.root() + "/system.ini";
        vn::App().strUserIni = folder.root() + "/user.ini";
        vn::App().pShell = &shell;
        lib.CreateNewLibrary();
        for (auto [feature, code, type] :
             {std::tuple{"KERB", "KB", "1"}, std::tuple{"CL", "CL", "1"}, std::tuple{"TREE", "TR", "0"}}) {
            const int section = lib.FindSection(feature).Row();
            lib.gridLib.SetTextMatrix(section, 2, type);
            lib.AddToSection(lib.FindSection(feature), code);
        }
        grids.NewGrids();
        station("S1", "1000.000,2000.000,50.000");
        shot("1", "KB", 1005, 2001);
        shot("2", "KB", 1010, 2002);
        shot("3", "TR", 1012, 2008);
        station("S2", "1020.000,2000.000,50.500");
        shot("4", "KB", 1015, 2003);
        shot("5", "CL", 1016, 1995);
        grids.CreateFeatureGrid(true);
        grids.SetFieldorder();
    }
    ~SurveyWindows() override { vn::App().pShell = nullptr; }

    void station(const std::string& id, const std::string& xyz) {
        OrlithGrid& raw = grids.gridRAW;
        const int row = raw.Rows();
        raw.AddItem("");
        raw.SetTextMatrix(row, 0, "SETUP");
        raw.SetRowOutlineLevel(row, 2);
        raw.SetIsSubTotal(row, true);
        raw.SetTextMatrix(row, grids.rcol("5", true), id);
        raw.SetTextMatrix(row, grids.rcol("373839", true), xyz);
        raw.SetTextMatrix(row, grids.rcol("6", true), "1.600");
    }
    void shot(const std::string& id, const std::string& code, double x, double y) {
        OrlithGrid& raw = grids.gridRAW;
        const int row = raw.Rows();
        raw.AddItem("");
        raw.SetTextMatrix(row, grids.rcol("5", true), id);
        raw.SetTextMatrix(row, grids.rcol("4", true), code);
        raw.SetTextMatrix(row, grids.rcol("373839", true), Qivutils::Pt3DToCSV({x, y, 50}));
    }
    int featureRow(const std::string& id) {
        for (int row = 1; row < grids.gridFeat.Rows(); ++row)
            if (grids.gridFeat.RowOutlineLevel(row) == 3 && grids.gridFeat.TextMatrix(row, 0) == id)
                return row;
        return -1;
    }

    QApplication app{windowsArgc, windowsArgv};
    bool cNumbers_ = (vn::KeepNumbersInCForm(), true); // as the program does: numbers in the C form
    vn::test::TempAppFolder folder;
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingShellServices shell;
    frmLib lib;
    frmGrids grids{lib};
};

TEST_F(SurveyWindows, RawGridInItsThreeViews) {
    frmGridsView view(grids);
    view.Form_Start();
    view.resize(620, 300);
    view.show();
    view.grab().save(QString::fromStdString(ScreenshotPath("raw-grid-grouped.png")));

    QTest::mouseClick(&view.XyzView(), Qt::LeftButton);
    EXPECT_TRUE(view.RawScreen().chkXYZ);
    EXPECT_TRUE(grids.gridRAW.Columns().Hidden(grids.gridRAW.Columns().Index("6")));
    view.grab().save(QString::fromStdString(ScreenshotPath("raw-grid-xyz.png")));
    QTest::mouseClick(&view.XyzView(), Qt::LeftButton);
    EXPECT_FALSE(grids.gridRAW.Columns().Hidden(grids.gridRAW.Columns().Index("6")));

    QTest::mouseClick(&view.StnView(), Qt::LeftButton);
    EXPECT_TRUE(view.XyzView().isChecked()) << "the station view ticks XYZ View";
    EXPECT_FALSE(view.Grouped().isEnabled());
    int shown = 0;
    for (int row = 1; row < grids.gridRAW.Rows(); ++row) shown += !grids.gridRAW.RowHidden(row);
    EXPECT_EQ(shown, 2);
    view.grab().save(QString::fromStdString(ScreenshotPath("raw-grid-stn.png")));
    QTest::mouseClick(&view.StnView(), Qt::LeftButton);
    EXPECT_TRUE(view.Grouped().isEnabled());

    // The kind column's menu: master edit shows the row entries.
    QMenu* menu = view.KindMenu();
    ASSERT_EQ(menu->actions().size(), 7);
    EXPECT_FALSE(menu->actions()[5]->isVisible());
    menu->actions()[4]->trigger();
    delete menu;
    menu = view.KindMenu();
    EXPECT_TRUE(menu->actions()[5]->isVisible());
    delete menu;
}

TEST_F(SurveyWindows, SurveyPropertiesPaneShowsAndWritesThePoint) {
    survey::SurveyEdits edits(grids);
    frmSurveyProp pane(grids, edits);
    frmSurveyPropView view(pane);
    grids.gridFeat.SetRow(featureRow("2"));
    grids.gridFeat.SetTextMatrix(featureRow("2"), FieldOrder.FeatAttribute, "DIM1:0.5");
    view.init();
    view.resize(300, 330);
    view.show();
    EXPECT_EQ(view.txtID().text(), "2");
    EXPECT_EQ(view.cboFeats().currentText(), "KERB");
    EXPECT_EQ(pane.RawRow(), 3);
    EXPECT_EQ(pane.txtXYZ.text, "1010.000,2002.000,50.000");
    view.grab().save(QString::fromStdString(ScreenshotPath("survey-properties.png")));

    ASSERT_TRUE(view.chkSuppSym().isEnabled());
    QTest::mouseClick(&view.chkSuppSym(), Qt::LeftButton, {}, QPoint(6, view.chkSuppSym().height() / 2));
    EXPECT_EQ(grids.gridFeat.TextMatrix(featureRow("2"), FieldOrder.FeatAttribute), "DIM1:0.5 SYM:NO");
    EXPECT_EQ(view.txtATTR().text(), "DIM1:0.5 SYM:NO");
}

// A point of a national grid (seven-digit easting and northing) is shown
// whole in the XYZ box, however narrow the pane was made.
TEST_F(SurveyWindows, SurveyPropertiesShowsASevenDigitCoordinateWhole) {
    survey::SurveyEdits edits(grids);
    frmSurveyProp pane(grids, edits);
    frmSurveyPropView view(pane);
    grids.gridFeat.SetRow(featureRow("2"));
    view.init();
    const std::string wide = "6543210.987,5432109.876,1234.567";
    grids.gridRAW.SetTextMatrix(pane.RawRow(), grids.rcol("373839", true), wide);
    view.init();
    view.resize(150, 330);
    view.show();
    ASSERT_EQ(view.txtXYZ().text().toStdString(), wide);
    QLineEdit& box = view.txtXYZ();
    EXPECT_GE(box.width(), box.fontMetrics().horizontalAdvance(box.text()) + 8)
        << "the box is " << box.width() << " pixels wide";
    view.grab().save(QString::fromStdString(ScreenshotPath("survey-properties-national-grid.png")));
}

// A coordinate typed in the XYZ box that is not two or three numbers is
// refused, and the box shows the point's coordinates again, as they stayed.
TEST_F(SurveyWindows, SurveyPropertiesXYZRefusedShowsThePointAsItStayed) {
    survey::SurveyEdits edits(grids);
    frmSurveyProp pane(grids, edits);
    frmSurveyPropView view(pane);
    grids.gridFeat.SetRow(featureRow("2"));
    view.init();
    view.resize(300, 330);
    view.show();
    const std::string before = "1010.000,2002.000,50.000";
    ASSERT_EQ(view.txtXYZ().text().toStdString(), before);
    view.txtXYZ().setFocus();
    view.txtXYZ().selectAll();
    QTest::keyClicks(&view.txtXYZ(), "1010.5;2002");
    QTest::keyClick(&view.txtXYZ(), Qt::Key_Return);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("\"1010.5;2002\"; nothing changed"), std::string::npos);
    EXPECT_EQ(grids.gridRAW.TextMatrix(pane.RawRow(), grids.rcol("373839", true)), before);
    EXPECT_EQ(view.txtXYZ().text().toStdString(), before) << "the box shows a coordinate the point has not";
    view.grab().save(QString::fromStdString(ScreenshotPath("survey-properties-xyz-refused.png")));
}

// The menu item "Survey Properties" ("toolsurveyprop") shows the docked pane for
// the current row (and with none says how to choose one), and only while the
// pane is shown does a refresh fill it again.
TEST_F(SurveyWindows, SurveyPropertiesMenuShowsThePaneAndRefreshFollowsTheCurrentRow) {
    QMainWindow main;
    ::SurveyWindows windows(grids, &main);
    frmGridsView gridsView(grids);
    QDockWidget* band = nullptr;
    windows.Dock(
        gridsView,
        [&](QWidget& pane) {
            band = new QDockWidget("Survey Properties", &main);
            band->setWidget(&pane);
            main.addDockWidget(Qt::RightDockWidgetArea, band);
            return band;
        },
        nullptr);
    main.show();
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->isVisible());
    vn::CommandKeywordTable table;
    RegisterSurveyWindowCommands(table, windows);
    const vn::CommandEntry* menu = table.Find("toolsurveyprop");
    ASSERT_NE(menu, nullptr);

    grids.gridFeat.SetRow(0); // no current row: the pane stays closed, and the command says why
    try {
        menu->run("");
        ADD_FAILURE() << "the command was not refused";
    } catch (const vn::CommandRefused& refused) {
        EXPECT_EQ(std::string(refused.what()).rfind("No survey point is current: click a point", 0), 0u)
            << refused.what();
    }
    EXPECT_FALSE(band->isVisible());
    EXPECT_FALSE(windows.Properties().Visible);

    grids.gridFeat.SetRow(featureRow("2"));
    menu->run("");
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(windows.Properties().txtID.text, "2");

    grids.gridFeat.SetRow(featureRow("4"));
    windows.RefreshSurveyProperties();
    EXPECT_EQ(windows.Properties().txtID.text, "4");
    band->hide(); // closed by the user: a selection leaves it alone
    grids.gridFeat.SetRow(featureRow("5"));
    windows.RefreshSurveyProperties();
    EXPECT_EQ(windows.Properties().txtID.text, "4");
}

TEST_F(SurveyWindows, LibraryEditorAndItsVisualisationEditor) {
    cadengine::Document drawing;
    LibraryEditor editor(lib, grids);
    VisualisationEditor vis(editor);
    frmLibView view(editor, vis);
    view.resize(760, 560);
    view.Open();
    EXPECT_TRUE(lib.Visible);
    view.Advanced().click();
    view.grab().save(QString::fromStdString(ScreenshotPath("library-editor.png")));

    view.SelectRow(lib.Table().Find("KERB"));
    EXPECT_EQ(lib.ShownPane(), LibPane::Feature);
    QMenu* menu = view.VisMenu();
    menu->actions()[0]->trigger(); // Add Symbol
    delete menu;
    EXPECT_EQ(lib.gridVis.TextMatrix(lib.gridVis.Rows() - 1, 0), "+");
    view.Refresh();
    view.grab().save(QString::fromStdString(ScreenshotPath("visualisation-editor.png")));

    QMenu* tree = view.TreeMenu();
    EXPECT_EQ(tree->actions().size(), 5);
    delete tree;
}

// The program's file dialog: modal, owned by the main window; closed at once
// (cancelled) as the user would.
class MainWindowFileDialog final : public ShellServices {
public:
    explicit MainWindowFileDialog(QWidget& main) : main_(main) {}
    std::string SelectFile(const std::string&, bool, const std::string&) override {
        QDialog dialog(&main_);
        dialog.setWindowTitle("Select File");
        QTimer::singleShot(0, &dialog, [&dialog] { // once the dialog's loop runs
            activeDuring =
                QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, 5000);
            dialog.reject();
        });
        dialog.exec();
        ++dialogs;
        return {};
    }
    void SetCommonDialogTag(const std::string&) override {}
    void AddFeedBack(const std::string&) override {}
    void DisableAllUndo() override {}
    void EnableAllUndo() override {}
    void SetCommandLine(const std::string&) override {}
    static inline bool activeDuring = false;
    int dialogs = 0;

private:
    QWidget& main_;
};

// The library window is a child window of the main window, which the window
// manager keeps above it; after the main window's file dialog of its Load
// button closes, the library window is the active one again, not left behind
// the main window.
TEST_F(SurveyWindows, LibraryWindowStaysAboveTheMainWindowAndActiveAfterItsLoadDialog) {
    QMainWindow main;
    main.resize(900, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    MainWindowFileDialog files(main);
    vn::App().pShell = &files;
    ::SurveyWindows windows(grids, &main);
    ASSERT_TRUE(windows.ShowLibrary());
    auto* view = main.findChild<frmLibView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    ASSERT_NE(view->windowHandle(), nullptr);
    // A tool window linked to the main window: the window manager keeps it above.
    EXPECT_EQ(view->windowHandle()->type(), Qt::Tool);
    EXPECT_EQ(view->windowHandle()->transientParent(), main.windowHandle());

    QPushButton* load = nullptr;
    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (button->text() == "&Load") load = button;
    ASSERT_NE(load, nullptr);
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(files.dialogs, 1);
    EXPECT_TRUE(MainWindowFileDialog::activeDuring);
    EXPECT_TRUE(QTest::qWaitForWindowActive(view));
    EXPECT_EQ(QApplication::activeWindow(), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_GE(lib.Table().Find("KERB"), 0) << "a cancelled Load keeps the library";
    vn::App().pShell = &shell;
}

// The library window opens centred over the main window the first time, wholly
// on its screen; closed and opened again it comes back where the user left it.
TEST_F(SurveyWindows, LibraryWindowOpensOverTheMainWindowThenWhereItWasLeft) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow main;
    main.setGeometry(room.adjusted(room.width() / 3, room.height() / 4, -40, -40));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ::SurveyWindows windows(grids, &main);
    ASSERT_TRUE(windows.ShowLibrary());
    auto* view = main.findChild<frmLibView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(vn::test::WrongPlacement(view->frameGeometry(), main.frameGeometry(), room), "");
    main.screen()->grabWindow(0).save(QString(VN_TEST_OUTPUT_DIR) + "/library-window-placed.png");
    const QPoint moved = room.topLeft() + QPoint(30, 30);
    view->move(moved);
    view->hide();
    ASSERT_TRUE(windows.ShowLibrary());
    EXPECT_EQ(view->pos(), moved);
}

} // namespace
