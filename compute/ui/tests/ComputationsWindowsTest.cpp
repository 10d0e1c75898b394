// The traverse analysis window (Stop pressed by a synthetic click) and the
// computations diagram drawn on a real preview control, both offscreen, each
// leaving a screenshot beside the test output.
#include "cad/ui/CADpreview.h"
#include "compute/Accept.h"
#include "compute/CompSettingsTable.h"
#include "compute/ComputationsRun.h"
#include "compute/ControlExtraction.h"
#include "compute/StationSolving.h"
#include "compute/TableEditing.h"
#include "compute/TraverseAdjustment.h"
#include "compute/tests/TraverseSimulation.h"
#include "compute/ui/ComputationsPreview.h"
#include "compute/ui/frmComputations.h"
#include "compute/ui/frmComputationsProgress.h"
#include "compute/ui/frmComputationsTolFailures.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "platform/ui/gridview/GridView.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/RecordingShellServices.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace vn::compute {
namespace {

using namespace modVarnelComps;

// One second of arc in radians: a half circle has 180 x 3600 = 648000 seconds, so this is about
// 4.848e-6.
constexpr double kSecond = Qivutils::kPi / 648000;

// Common ground of the window tests. The log and message routine record what the program would
// have shown, and take scripted answers, so no real box waits for a user. The raw grid is filled
// anew before each test, so what one test accepts into it does not reach the next.
struct ComputationsWindows : ::testing::Test {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    CompSettings settings;
    CompModuleState module;
    test::RawBuilder raw;
    test::Simulation sim{test::kChain, test::kR, test::kQ, 3 * kSecond, 0.003};

    void SetUp() override { sim.Build(raw, true); }
    static std::string Shot(const char* name) { return std::string(VN_TEST_OUTPUT_DIR) + "/" + name; }
};

// A window that never closes itself fails the test instead of holding it.
void CloseAfterTimeout(QDialog& window) {
    // The window is given as the timer's context, so the call is dropped if the window is
    // destroyed before the 20 s are over. reject() ends exec(), and the test goes on to report its
    // failure.
    QTimer::singleShot(20000, &window, [&window] {
        ADD_FAILURE() << "the window did not close itself";
        window.reject();
    });
}

// Stop is pressed at the first yield, before any route has been found, so the question speaks of 0
// routes in both cases. With No the search ends there with none; with Yes it goes on and finds the
// one route of the simulated traverse.
TEST_F(ComputationsWindows, StopAsksWhetherToGoOnAndNoEndsTheSearch) {
    struct Case {
        int answer;
        std::size_t routes;
        bool cancelled;
    };
    for (const Case& k : {Case{vb::No, 0, true}, Case{vb::Yes, 1, false}}) {
        // Each case gets a new computation, so routes found in one cannot be counted in the other.
        Computation c(raw.grid(), settings, module);
        GetRawData(c);
        QWidget computationsWindow;
        computationsWindow.setGeometry(100, 80, 900, 700);
        computationsWindow.show();
        frmComputationsProgress window(c, &computationsWindow);
        EXPECT_NEAR(window.frameGeometry().center().x(), computationsWindow.frameGeometry().center().x(), 2);
        EXPECT_NEAR(window.frameGeometry().center().y(), computationsWindow.frameGeometry().center().y(), 2);
        messages.messages.clear();
        messages.answers = {k.answer};
        int yields = 0;
        window.onYield = [&] {
            // The search yields again and again; only the first yield acts, or Stop would be
            // pressed and the question asked more than once.
            if (yields++ > 0) return;
            EXPECT_TRUE(window.btnStop->isEnabled()) << "Stop can be pressed while traverses are chained";
            EXPECT_NE(window.txtStatus->toPlainText().indexOf("Checking for routes from station A"), -1);
            if (k.answer == vb::No) {
                window.grab().save(QString::fromStdString(Shot("traverse_analysis.png")));
            }
            // The click runs inside the search, so the question is asked and answered from
            // messages.answers before this call returns.
            QTest::mouseClick(window.btnStop, Qt::LeftButton);
        };
        CloseAfterTimeout(window);
        EXPECT_EQ(window.exec(), QDialog::Accepted);
        // One message only: the rest of the search must not ask again after the answer was Yes.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].prompt,
                  "0 Traverse routes detected.  Continue searching for more routes?");
        EXPECT_EQ(messages.messages[0].title, "Varnel Computations");
        EXPECT_EQ(messages.messages[0].buttons, vb::YesNo);
        const QString status = window.txtStatus->toPlainText();
        EXPECT_EQ(status.contains("TRAVERSE SEARCH CANCELLED"), k.cancelled) << status.toStdString();
        EXPECT_TRUE(status.endsWith("Finishing..."));
        EXPECT_TRUE(status.startsWith("Traverse Analysis started at "));
        EXPECT_EQ(c.routeList.size(), k.routes);
        EXPECT_FALSE(window.btnStop->isEnabled()) << "Stop is pressed only during the search";
        if (k.routes > 0) {
            // Only a search that ran to its end has to leave the bar full, so a cancelled one is
            // not checked.
            EXPECT_EQ(window.ProgressBar1->value(), window.ProgressBar1->maximum());
        }
    }
}

// An exception thrown from the yield hook stands for a failure in the middle of the search. It
// must be logged and shown, must not leave exec(), and must leave the tables, the busy flag and
// the mouse pointer as they were before.
TEST_F(ComputationsWindows, AFailedSearchShowsTheErrorBoxAndTheWindowStaysOpen) {
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    const int stationColumns = c.tables.STNGrid.Cols();
    frmComputationsProgress window(c);
    window.onYield = [] { throw std::runtime_error("no memory left"); };
    bool openAfterTheError = false;
    // The closing is queued and not done at once, so it runs only when control is back in the
    // window's event loop. If the window had closed itself after the error, isVisible() would then
    // be false.
    log.onErrorBox = [&](const std::string&) { // the user closes the window once the box is answered
        QTimer::singleShot(0, &window, [&] {
            openAfterTheError = window.isVisible();
            window.reject();
        });
    };
    CloseAfterTimeout(window);
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    // The hook refers to local variables of this test, while the log is a member that outlives
    // them, so it is taken off here.
    log.onErrorBox = nullptr;
    EXPECT_TRUE(openAfterTheError);
    ASSERT_EQ(log.errorBoxes.size(), 1u);
    // Both names have to be in the log: the error is noted in the search itself and again in the
    // handler that started it.
    std::vector<std::string> names;
    for (const auto& entry : log.entries) names.push_back(entry.text);
    EXPECT_NE(std::find(names.begin(), names.end(), "TravAnalysis"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Form_Activate"), names.end());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is restored";
    // The search adds a column of its own to the station table; the count taken before it shows
    // that the column is removed on the failure path too.
    EXPECT_EQ(c.tables.STNGrid.Cols(), stationColumns) << "the working column is gone";
    EXPECT_FALSE(c.run.bBusy);
}

// The reset has to give the same result with and without a window: one route, and T2 solved from
// it. Only the way the search is shown may differ.
TEST_F(ComputationsWindows, TheResetShowsTheSearchInItsWindowUnlessHeadless) {
    for (bool headless : {false, true}) {
        Computation c(raw.grid(), settings, module);
        GetRawData(c);
        QWidget computationsWindow;
        computationsWindow.show();
        InstallTraverseAnalysisWindow(c, &computationsWindow);
        // The headless switch is global to the program, so it is set just for the reset and put
        // back straight after it.
        vn::ui::SetHeadless(headless);
        QString seen;
        QTimer watch; // notes the modal window while the reset waits for it
        // An interval of 0 fires on each pass of the event loop. The reset blocks this code, but a
        // modal window runs a loop of its own, in which the timer can see it. Without a window the
        // title stays empty.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) seen = modal->windowTitle();
        });
        watch.start(0);
        ResetStations(c, false);
        watch.stop();
        vn::ui::SetHeadless(false);
        EXPECT_EQ(seen, headless ? "" : "Traverse Analysis") << headless;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window closed itself";
        ASSERT_EQ(c.routeList.size(), 1u);
        EXPECT_EQ(GetStnInfo(c, "T2").status, "FLY") << "stations solved from the selected route";
    }
}

// Checks the diagram in two ways: by the drawing's entities, looked up by the handles in the
// station table, and by the pixels of the picture, which show what was really painted.
TEST_F(ComputationsWindows, DiagramShowsStationsLegsAndTheSelectedRoute) {
    const auto textSize = vn::App().UserSettings.iConstructionTextSize;
    // The text size is a program-wide setting, so its value is kept in textSize and put back at
    // the end for the tests that follow.
    vn::App().UserSettings.iConstructionTextSize = 8;
    Computation c(raw.grid(), settings, module);
    cad::CADpreview preview;
    preview.resize(500, 400);
    preview.show();
    PreviewDiagram diagram(preview);
    diagram.SetupCad();
    // The computation gets its diagram before the data is read and the stations are solved, so
    // those steps can draw into it.
    c.diagram = &diagram;
    std::map<std::string, cadengine::PixelPoint> backsights; // R and Q: stations off the route
    // Called after each drawing of the preview, so the pixel positions noted here belong to the
    // last zoom, the same one that the picture is taken with.
    preview.DrawAfter = [&](cadengine::Painter& render) {
        DrawOverDiagram(c, render, *preview.ActiveDocument());
        for (const char* name : {"R", "Q"}) {
            StnInfo s = GetStnInfo(c, name);
            backsights[name] = render.WorldToPixel({s.E, s.N, 0});
        }
    };
    GetRawData(c);
    AddStnObsToPlan(c, diagram);
    ResetStations(c, false);
    // The zoom comes after the reset, when the solved stations have their coordinates; the redraw
    // then gives DrawAfter the final scale.
    diagram.ZoomExtents();
    preview.Redraw();
    QTest::qWait(50);

    const cadengine::Document& drawing = *preview.ActiveDocument();
    for (int r = 1; r < c.tables.STNGrid.Rows(); ++r) {
        // The handle in the station table is the link between a row and its symbol. A row whose
        // handle finds no entity would leave its station without a symbol in the drawing.
        const cadengine::Entity* symbol = drawing.FindByHandle(c.tables.STNGrid.TextMatrix(r, StnHandle));
        ASSERT_NE(symbol, nullptr) << r;
        EXPECT_EQ(std::string(symbol->TypeName()), "VDINSERT");
        EXPECT_EQ(symbol->layer, "$Computations");
    }
    ASSERT_FALSE(c.selectedRoute.empty());
    const QImage shot = preview.grab().toImage();
    shot.save(QString::fromStdString(Shot("computations_diagram.png")));
    // Pixels are counted only when they match the route's palette colour exactly, so blended edge
    // pixels do not count. The bound of 300 is kept well below the whole length, yet a route
    // missing from the picture would fail it.
    const cadengine::Rgb route = cadengine::PaletteRgb(kRouteColourIndex);
    int routePixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QColor p = shot.pixelColor(x, y);
            routePixels += p.red() == route.r && p.green() == route.g && p.blue() == route.b;
        }
    // The comparison yields 0 or 1, so the sum is the number of matching pixels.
    EXPECT_GT(routePixels, 300) << "the route is drawn two pixels wide over the legs";
    // A station's cross shows at the network's scale, not as a single dot.
    const QColor background = shot.pixelColor(2, 2);
    ASSERT_EQ(backsights.size(), 2u);
    for (const auto& [name, at] : backsights) {
        int x = static_cast<int>(std::floor(at.x)), y = static_cast<int>(std::floor(at.y));
        // Looks three pixels left, right, above and below the centre. A symbol shrunk to a dot
        // would leave all four on the background colour, while a cross with arms of that length
        // colours each of them.
        for (auto [dx, dy] : {std::pair{-3, 0}, std::pair{3, 0}, std::pair{0, -3}, std::pair{0, 3}})
            EXPECT_NE(shot.pixelColor(x + dx, y + dy), background)
                << name << " arm " << dx << "," << dy << " at " << at.x << "," << at.y;
    }
    vn::App().UserSettings.iConstructionTextSize = textSize;
}

// The window over a solved traverse: its tabs and diagram shown, its close box
// refused saying why (busy or not), Ctrl+V refused, the report printed to PDF.
TEST_F(ComputationsWindows, WindowShowsTheRunAndClosesOnlyThroughItsButtons) {
    // Reports are written to a temporary folder that is removed with this object. It is declared
    // first, so it is still there when the window is destroyed.
    QTemporaryDir work;
    auto& user = vn::App().UserSettings;
    const auto textSize = user.iConstructionTextSize;
    const auto colour = user.iConstructionColour;
    user.iConstructionTextSize = 8, user.iConstructionColour = 12; // the labels' defaults
    Computation c(raw.grid(), settings, module);
    c.workFolder = work.path().toStdString();
    c.strTempReport = c.workFolder + "/TempReport.html";
    frmComputations window(c);
    GetRawData(c);
    btnReset_Click_Handler(c);
    // The tables were filled after the window was built, so its views are brought up to date
    // before it is shown.
    window.RefreshViews();
    window.show();
    for (auto [tab, name] :
         {std::pair{1, "computations_raw_data.png"}, std::pair{4, "computations_horiz_ang.png"},
          std::pair{7, "computations_coords.png"}, std::pair{8, "computations_window_diagram.png"}}) {
        window.SSTab1->setCurrentIndex(tab);
        QTest::qWait(50);
        window.grab().save(QString::fromStdString(Shot(name)));
    }
    EXPECT_EQ(window.windowTitle(), "Varnel Computations v5.1.116");
    // The page exists in the tab widget but is hidden from the user, so page numbers run to 11
    // while the last page that can be picked lies below it.
    EXPECT_FALSE(window.SSTab1->isTabVisible(11));
    EXPECT_GT(c.tables.STNGrid.Rows(), 2);
    for (bool busy : {false, true}) {
        c.run.bBusy = busy;
        messages.messages.clear();
        // The event is sent directly, so its accepted flag can be read afterwards. A refused close
        // has to leave the window open and explain itself with one message that names the two
        // buttons that do close it.
        QCloseEvent close;
        QApplication::sendEvent(&window, &close);
        EXPECT_FALSE(close.isAccepted()) << busy;
        EXPECT_TRUE(window.isVisible()) << busy;
        ASSERT_EQ(messages.messages.size(), 1u) << "the close box refused without a word";
        EXPECT_NE(messages.messages[0].prompt.find("Accept"), std::string::npos);
        EXPECT_NE(messages.messages[0].prompt.find("Cancel"), std::string::npos);
    }
    // The loop left the run marked busy; it is cleared before the window is used further and
    // closed with Cancel.
    c.run.bBusy = false;
    // Ctrl+V in the control table changes nothing.
    QApplication::clipboard()->setText("XX");
    // A full copy of the table, so the comparison after the key finds a change in any cell and not
    // only in the selected one.
    const vn::grid::Grid before = c.tables.gridCONTROL;
    window.SSTab1->setCurrentIndex(1);
    c.tables.gridCONTROL.Selection().Select(2, CtlFrom);
    QTest::keyClick(window.gridCONTROL->viewport(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(c.tables.gridCONTROL == before);
    window.wwwReport->setHtml("<h1>Report</h1><p>Stations</p>");
    EXPECT_TRUE(window.PrintReportToPdf(work.path() + "/Report.pdf"));
    // The size check rules out a file that was created but left empty; the content is not read.
    EXPECT_GT(QFile(work.path() + "/Report.pdf").size(), 100);
    window.btnCancel->click();
    EXPECT_FALSE(window.isVisible());
    // Cancel both hides the window and marks the run as done, which is how the caller learns that
    // the user has finished.
    EXPECT_TRUE(c.run.bDone);
    user.iConstructionTextSize = textSize, user.iConstructionColour = colour;
}

// The raw grid's accepted positions (text and cell data), row by row.
std::vector<std::string> AcceptedPositions(const vn::grid::Grid& raw) {
    std::vector<std::string> rows;
    const int xyz = raw.Columns().Index("373839");
    // A grid without the position column gives Index -1, and the loop then ends at once with an
    // empty list. A row with no position gives just "|", one character long, which callers use to
    // tell it from an accepted one.
    for (int r = 1; xyz >= 0 && r < raw.Rows(); ++r)
        rows.push_back(raw.TextMatrix(r, xyz) + "|" + raw.Cell(vn::grid::CellSetting::Data, r, xyz).Text());
    return rows;
}

// The same traverse through the window (Adjust, then Accept, clicked) and through
// the automatic run's steps accepts the same coordinates into the raw grid.
TEST_F(ComputationsWindows, TheWindowsAdjustAndAcceptGiveTheAutomaticRunsCoordinates) {
    // The automatic run works on a copy, so the window's run below starts from the same untouched
    // observations and any difference comes from the path taken.
    vn::grid::Grid automaticRaw = raw.grid(); // the same observations, noise included
    {
        Computation c(automaticRaw, settings, module);
        GetSettings(c, true);
        GetRawData(c);
        ResetStations(c, false);
        btnAdjust_Click_Handler(c);
        btnAccept_Click_Handler(c);
    }
    Computation c(raw.grid(), settings, module);
    // The run is marked interactive, as it is when the user opens the window.
    c.run.bInteract = true;
    // The showing of the window blocks the test, so the clicks are handed over beforehand and
    // carried out once the window is up. The object has to live until the call returns.
    const vn::test::ModalAnswer drive = vn::test::AnswerEvery<frmComputations>([](frmComputations& window) {
        window.btnAdjust->click();
        window.btnAccept->click();
        // A refused Accept leaves the window open and the test would wait for ever, so it is
        // cancelled; the comparison of coordinates then reports the failure.
        if (window.isVisible()) window.btnCancel->click(); // refused: the test fails below
    });
    messages.answers.clear();
    EXPECT_TRUE(StartComputationsOnScreen(c, nullptr));
    EXPECT_EQ(drive.Answers(), 1);
    const std::vector<std::string> expected = AcceptedPositions(automaticRaw);
    // Two grids without accepted positions would also be equal, so more than three real ones are
    // asked for first. Texts longer than one character are rows with something beside the
    // separator.
    ASSERT_GT(
        std::count_if(expected.begin(), expected.end(), [](const std::string& r) { return r.size() > 1; }),
        3);
    EXPECT_EQ(AcceptedPositions(raw.grid()), expected);
}

// The observation numbers of every failure list of a warning text, one list a
// line after its "The following Observations failed" line (lines ending in CR LF
// or LF).
std::vector<std::vector<std::string>> FailureLists(const std::string& text) {
    std::vector<std::vector<std::string>> lists;
    const std::string mark = "The following Observations failed";
    // Looks for the next heading from one place after the last, so each is found once. "No
    // Observations failed" does not contain the mark and adds no list.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        // The list is the line after the heading. For "... (1mm) :-\r\n3,7\r\n" the part taken is
        // "3,7", which gives "3" and "7"; stopping at either line end character keeps a CR out of
        // the last number.
        const std::size_t from = text.find('\n', at) + 1, to = text.find_first_of("\r\n", from);
        std::vector<std::string> list;
        std::stringstream numbers(text.substr(from, to - from));
        for (std::string n; std::getline(numbers, n, ',');) list.push_back(n);
        lists.push_back(list);
    }
    return lists;
}

// Answers each "Computations Warning" box once it shows, in its own event
// loop: answer(box, n) for the n-th box (0 the first), which presses one of
// its buttons.
class WarningAnswers {
public:
    explicit WarningAnswers(std::function<void(frmComputationsTolFailures&, int)> answer)
        : answer_(std::move(answer)) {}
    // A box's text is added before the answer is called, so its number is the size less one and
    // the answer can already read it here.
    std::vector<std::string> texts; // each box's text, in order
    // Needed when one test uses two of these in turn: both would otherwise watch for the same kind
    // of box.
    void Stop() { each_.reset(); }  // the boxes after it are left to other answers

private:
    std::function<void(frmComputationsTolFailures&, int)> answer_;
    // Declared after the texts and the answer, which its function uses, so it starts last and
    // stops first. The function holds this object's address, so the object must not be copied or
    // moved.
    std::optional<vn::test::ModalAnswer> each_ =
        vn::test::AnswerEvery<frmComputationsTolFailures>([this](frmComputationsTolFailures& box) {
            // The box has zero-width spaces in its text; they are taken out here so that searches
            // and number lists see the plain text.
            texts.push_back(box.txtMessage->toPlainText().remove(QChar(0x200B)).toStdString());
            answer_(box, static_cast<int>(texts.size()) - 1);
        });
};

// Cancel accepts nothing wherever it is pressed: "Return to Computations" at an
// import's warning box (the run goes on in the window), at the box again after
// Accept in the window, and the window's own Cancel, on a new project and on
// one already accepted.
// The run then says it was cancelled (no "Control OK", no reprocess after it).
TEST_F(ComputationsWindows, CancelAcceptsNothingWhereverItIsPressed) {
    QTemporaryDir work;
    vn::App().strWorkFolder = vn::App().strMyData = work.path().toStdString();
    // The grid is handed over as a function, so the run looks it up when it needs it.
    ComputationsRun run([this]() -> vn::grid::Grid& { return raw.grid(); }, "", VN_NETADJ_LIBRARY);
    InstallComputationsWindow(run, nullptr);
    InstallTolFailuresDialog(run, nullptr);
    enum class Press { Cancel, AcceptThenCancel, Accept };
    enum class Answer { Return, AcceptAll }; // at the warning box
    struct Case {
        const char* what;
        bool interact; // false: as an import asks
        std::vector<Answer> answers;
        Press press;
        bool accepts;
    };
    // The answers are listed in the order in which the warnings come. In the second case the first
    // is given before the window opens and the second after Accept inside it; a list with no
    // answers means that no warning may show at all.
    const Case cases[] = {
        {"import, Return at the warning, then the window's Cancel",
         false,
         {Answer::Return},
         Press::Cancel,
         false},
        {"import, Return at the warning, Accept, Return at the warning again, the window's Cancel",
         false,
         {Answer::Return, Answer::Return},
         Press::AcceptThenCancel,
         false},
        {"comps, the window's Cancel", true, {}, Press::Cancel, false},
        {"comps, Accept All", true, {Answer::AcceptAll}, Press::Accept, true},
        {"comps on the accepted project, Return at the warning, the window's Cancel",
         true,
         {Answer::Return},
         Press::AcceptThenCancel,
         false},
    };
    bool failuresListed = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Taken at the start of each case, because a case before it may have changed the grid.
        const std::vector<std::string> before = AcceptedPositions(raw.grid());
        int passes = 0;
        const vn::test::ModalAnswer drive =
            vn::test::AnswerEvery<frmComputations>([&](frmComputations& window) {
                ++passes;
                EXPECT_EQ(window.SSTab1->currentIndex(), 8) << "the pass starts on the diagram";
                if (passes == 1 && !k.interact)
                    window.grab().save(QString::fromStdString(Shot("computations_returned_from_import.png")));
                // Accept brings up the warning, and this call returns only after that has been
                // answered. With Return the window is still open and Cancel then ends it; with
                // Accept All it is closed by now.
                if (k.press != Press::Cancel) window.btnAccept->click();
                if (k.press != Press::Accept) {
                    EXPECT_TRUE(window.isVisible()) << "a return at the warning keeps the window open";
                    window.btnCancel->click();
                }
                EXPECT_FALSE(window.isVisible());
            });
        WarningAnswers warnings([&](frmComputationsTolFailures& box, int n) {
            // A warning beyond those listed is recorded as a failure and cancelled, since a box
            // left without an answer would hold up the test.
            if (n >= static_cast<int>(k.answers.size())) {
                ADD_FAILURE() << "a warning more than expected";
                return box.CancelButton->click();
            }
            if (k.answers[n] == Answer::AcceptAll) {
                // Ticked with a real click and then confirmed: the tick alone does not answer the
                // box.
                QTest::mouseClick(box.chkAcceptAll, Qt::LeftButton);
                return box.OKButton->click();
            }
            box.CancelButton->click();
        });
        messages.messages.clear();
        messages.answers.clear();
        bool interact = k.interact;
        // The return value tells the caller whether anything was accepted, so it has to agree with
        // the comparison of the grid further down.
        EXPECT_EQ(run.StartComputations(interact), k.accepts);
        EXPECT_EQ(passes, 1) << "the window opened once";
        EXPECT_EQ(warnings.texts.size(), k.answers.size()) << "every warning expected was shown";
        // The answers all go through the warning box, so any ordinary message box is unexpected
        // and is reported with its text.
        for (const auto& m : messages.messages) ADD_FAILURE() << "a message box: " << m.prompt;
        for (const std::string& text : warnings.texts) {
            for (std::vector<std::string> list : FailureLists(text)) {
                failuresListed = true;
                // Sorting brings equal numbers side by side, which is where adjacent_find looks.
                // The order as text is good enough for that, even though "10" comes before "2".
                std::sort(list.begin(), list.end());
                EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end())
                    << "an observation listed twice:\n"
                    << text;
            }
        }
        if (k.accepts)
            EXPECT_NE(AcceptedPositions(raw.grid()), before) << "the coordinates accepted";
        else
            EXPECT_EQ(AcceptedPositions(raw.grid()), before) << "nothing accepted";
    }
    // Without a single list the check for duplicates would have passed without looking at
    // anything.
    EXPECT_TRUE(failuresListed) << "the fixture fails its tolerances";
}

// A picture the page shows, as its browser loads it.
QImage PictureOf(const QTextDocument& page, const QString& name) {
    // The document may hold the picture as a finished image or as the bytes of its file. The first
    // is used if it is not null; otherwise the bytes are decoded, and a null image comes back when
    // there are none.
    const QVariant picture = page.resource(QTextDocument::ImageResource, QUrl(name));
    return picture.canConvert<QImage>() && !picture.value<QImage>().isNull()
               ? picture.value<QImage>()
               : QImage::fromData(picture.toByteArray());
}

// The report tab: its text zoom held within its five levels, Print opening the
// print preview, Save writing the combined report where the user says.
TEST_F(ComputationsWindows, ReportZoomsPreviewsAndSaves) {
    QTemporaryDir work;
    Computation c(raw.grid(), settings, module);
    c.workFolder = work.path().toStdString();
    c.strTempReport = c.workFolder + "/TempReport.html";
    frmComputations window(c);
    GetRawData(c);
    window.show();
    window.SSTab1->setCurrentIndex(10);
    window.wwwReport->setHtml("<h1>Report</h1><p>Stations</p>");
    // The size before any press, against which the smallest level is compared.
    const qreal medium = window.wwwReport->font().pointSizeF();
    struct Case {
        QPushButton* button;
        int clicks, level;
    };
    // The second case starts where the first ended: from level 4, five presses of Smaller would
    // lead to -1, so ending at 0 shows that the lower end holds. Level 4 is the upper end of the
    // five.
    for (const Case& k : {Case{window.btnBigger, 3, 4}, Case{window.btnSmaller, 5, 0}}) {
        for (int i = 0; i < k.clicks; ++i) k.button->click();
        EXPECT_EQ(window.ReportZoom(), k.level);
    }
    EXPECT_LT(window.wwwReport->font().pointSizeF(), medium);

    bool previewed = false;
    // The preview is modal and btnPrint returns only when it is closed, so its answer is set up
    // first. The class is checked by its name, and any other modal window is closed as well but
    // leaves previewed false.
    const vn::test::ModalAnswer preview = vn::test::AnswerNext<QWidget>([&](QWidget& modal) {
        previewed = modal.inherits("QPrintPreviewDialog");
        modal.grab().save(QString::fromStdString(Shot("computations_print_preview.png")));
        modal.close();
    });
    window.btnPrint->click();
    EXPECT_TRUE(previewed);

    vn::test::RecordingShellServices shell;
    ShellServices* before = vn::App().pShell;
    // The file dialog is reached through this program-wide pointer. The fake is a local object, so
    // the old pointer is put back right after the two presses.
    vn::App().pShell = &shell;
    QDir(work.path()).mkdir("elsewhere");
    const QString folder = work.path() + "/elsewhere";
    // The report is saved under the name "Saved". A diagram written as Saved.jpg would overwrite
    // this file, so it goes to Saved.html.jpg, named after the whole report file.
    QFile photo(folder + "/Saved.jpg"); // a picture of the user's that happens to share the name
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("not the diagram");
    photo.close();
    // Each press takes the next answer: the empty one is a cancelled dialog, the second is a name
    // without an ending, to which the save adds ".html".
    shell.fileAnswers = {"", folder.toStdString() + "/Saved"}; // cancelled first: nothing written
    window.btnSave->click();
    EXPECT_FALSE(QFile::exists(folder + "/Saved.html"));
    window.btnSave->click();
    vn::App().pShell = before;
    EXPECT_TRUE(QFile::exists(folder + "/Saved.html"));
    EXPECT_TRUE(QFile::exists(folder + "/Saved.html.jpg")) << "the diagram beside it";
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), "not the diagram") << "the user's picture is left alone";
    // The saved report names its picture as written beside it and shows it
    // opened from there, as the window's report page does.
    QFile page(folder + "/Saved.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<IMG SRC=\"Saved.html.jpg\""));
    QTextBrowser opened;
    // The page is opened from its own folder, so the plain file name in its IMG tag is resolved
    // against that folder, as it is in a browser.
    opened.setSource(QUrl::fromLocalFile(folder + "/Saved.html"));
    // Checked in a new browser and in the window's own page, because the name in the tag has to
    // work in both.
    for (QTextBrowser* browser : {&opened, window.wwwReport})
        EXPECT_FALSE(PictureOf(*browser->document(), "Saved.html.jpg").isNull());
    EXPECT_TRUE(window.wwwReport->toPlainText().contains("Varnel Computations"));
    window.btnCancel->click();
}

// The row of the settings table that holds a setting's key.
int SettingsRow(const vn::grid::Grid& table, const std::string& key) {
    for (int r = 1; r < table.Rows(); ++r)
        if (table.RowData(r).Text() == key) return r;
    return -1;
}

// The settings table opens folded to its group headings; a double click on a
// heading opens its group, Left or "-" folds it, Right or "+" opens it again,
// and then its values take an edit.
TEST_F(ComputationsWindows, SettingsGroupsOpenByDoubleClickAndKeys) {
    QTemporaryDir work;
    Computation c(raw.grid(), settings, module);
    c.workFolder = work.path().toStdString();
    // The settings are given a tolerance file in the temporary folder, so no edit here can touch a
    // real one.
    c.localTolPath = c.workFolder + "/LOCALCOPY.tol";
    frmComputations window(c);
    GetSettings(c, true);
    window.RefreshViews();
    window.resize(1149, 644);
    window.show();
    window.SSTab1->setCurrentIndex(0);
    vn::grid::Grid& table = c.tables.VSSettings;
    ASSERT_GT(SettingsRow(table, "O-CHA"), 0);
    // The group is found from one of its settings through the outline, so the test does not depend
    // on where the group stands in the table.
    const int group = table.Outline().GetNodeRow(SettingsRow(table, "O-CHA"), vn::grid::NodeParent);
    ASSERT_GT(group, 0);
    ASSERT_TRUE(table.Outline().IsCollapsed(group));
    QWidget* cells = window.VSSettings->viewport();
    // The click goes to the viewport, which receives the table's mouse events, at the middle of
    // the heading's caption cell.
    QTest::mouseDClick(cells, Qt::LeftButton, {}, window.VSSettings->CellRect(group, 1).center());
    EXPECT_FALSE(table.Outline().IsCollapsed(group));
    // The row of a folded group has no area on screen, so a cell rectangle that is not empty shows
    // that the setting can now be seen.
    EXPECT_FALSE(window.VSSettings->CellRect(SettingsRow(table, "O-CHA"), 2).isEmpty());
    window.grab().save(QString::fromStdString(Shot("computations_settings_open.png")));
    // The keys act on the selected row, so the heading is selected first.
    table.Selection().Select(group, 1);
    // The keys alternate between folding and opening, so each one has to change the state. A key
    // that did nothing would leave the result of the one before it and fail.
    for (const auto& [key, folded] : {std::pair{Qt::Key_Left, true}, std::pair{Qt::Key_Plus, false},
                                      std::pair{Qt::Key_Minus, true}, std::pair{Qt::Key_Right, false}}) {
        QTest::keyClick(cells, key);
        EXPECT_EQ(table.Outline().IsCollapsed(group), folded) << key;
    }
    // None of the four keys may have opened an editor, as typing on a value cell does.
    EXPECT_FALSE(window.VSSettings->IsEditing());
    table.Selection().Select(SettingsRow(table, "O-CHA"), 2);
    QTest::keyClick(cells, Qt::Key_9);
    EXPECT_TRUE(window.VSSettings->IsEditing());
    window.VSSettings->CancelEdit();
}

// The settings table as a user edits it: each value checked as it is typed
// (seconds written as an angle, a bad angle refused), the traverse method
// chosen from its list, the group's tooltip shown; on leaving the tab the
// values are saved to the tolerance file and the run uses them.
TEST_F(ComputationsWindows, SettingsEditsAreCheckedSavedAndUsedByTheRun) {
    QTemporaryDir work;
    Computation c(raw.grid(), settings, module);
    c.workFolder = work.path().toStdString();
    c.localTolPath = c.workFolder + "/LOCALCOPY.tol";
    frmComputations window(c);
    GetSettings(c, true);
    GetRawData(c);
    btnReset_Click_Handler(c);
    window.RefreshViews();
    window.resize(1149, 644);
    window.show();
    // The tab widget reports a change only when the index really differs. Going to page 1 and back
    // makes sure that page 0 is entered and the settings marked as active.
    window.SSTab1->setCurrentIndex(1);
    window.SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(c.run.bSettingsTabActive);
    vn::grid::Grid& table = c.tables.VSSettings;
    table.Outline().CollapseToLevel(2); // every group open
    // The outline was changed through the table and not through the view, so the view is refreshed
    // before cells are looked up in it.
    window.VSSettings->Refresh();
    // A key typed on a group heading or a caption opens no editor; on a value it does.
    int heading = -1;
    // The first subtotal row is a group heading; the loop ends as soon as one is found.
    for (int r = 1; r < table.Rows() && heading < 0; ++r)
        if (table.Outline().IsSubTotal(r)) heading = r;
    ASSERT_GT(heading, 0);
    struct Typed {
        int row, col;
        bool edits;
    };
    messages.messages.clear();
    // Of the four places only the value column of a setting may open an editor. Both columns of a
    // heading and the caption column of a setting have to ignore the key.
    for (const Typed& k :
         {Typed{heading, 1, false}, Typed{heading, 2, false}, Typed{SettingsRow(table, "O-CHA"), 1, false},
          Typed{SettingsRow(table, "O-CHA"), 2, true}}) {
        table.Selection().Select(k.row, k.col);
        QTest::keyClick(window.VSSettings->viewport(), Qt::Key_9);
        EXPECT_EQ(window.VSSettings->IsEditing(), k.edits) << "row " << k.row << ", column " << k.col;
        window.VSSettings->CancelEdit();
    }
    EXPECT_TRUE(messages.messages.empty()) << "a heading refuses quietly, with no \"Invalid Entry\"";
    // Types a value as a user would and returns what the table then shows, or "refused" if the
    // commit did not store it. After a refusal the editor is still open, so the caller has to
    // cancel it before the next edit.
    auto type = [&](const std::string& key, const char* typed) {
        const int row = SettingsRow(table, key);
        table.Selection().Select(row, 2);
        const QString text(typed);
        EXPECT_TRUE(window.VSSettings->StartEditing(&text)) << key;
        const bool stored = window.VSSettings->CommitEdit();
        // Gives the event loop a moment, so that work queued by the commit is done before the cell
        // is read.
        QTest::qWait(10);
        return stored ? table.TextMatrix(row, 2) : std::string("refused");
    };
    messages.messages.clear();
    // A bare number is taken as seconds: 5 becomes 0 degrees, 0 minutes and 5 seconds.
    EXPECT_EQ(type("O-CHA", "5"), "000.00'05\"") << "seconds";
    EXPECT_EQ(type("StartBrg", "north"), "refused");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "Invalid Entry");
    window.VSSettings->CancelEdit();
    EXPECT_EQ(type("O-CHDist", "0.5"), "0.5");
    EXPECT_DOUBLE_EQ(settings.OCHDist, 0.5) << "a stored change is taken at once";
    // A number setting takes a whole number or nothing: the message names the
    // setting, and the earlier value stays in the table and the run.
    struct NotANumber {
        const char* key;
        const char* typed;
        const char* message;
    };
    // A decimal comma, a unit after the number and an empty text are each refused. The expected
    // message quotes the text typed and the value kept, which for the first is the 0.5 stored just
    // above.
    for (const NotANumber& k :
         {NotANumber{"O-CHDist", "1,5", "O-C HDist (mm): \"1,5\" is not a number; the setting keeps 0.5"},
          NotANumber{"RedVDist", "2mm",
                     "Reduction Ranges VDist (mm): \"2mm\" is not a number; the setting keeps 1"},
          NotANumber{"StartE", "", "Start Conditions E (m): \"\" is not a number; the setting keeps 1000"}}) {
        messages.messages.clear();
        EXPECT_EQ(type(k.key, k.typed), "refused") << k.key;
        window.VSSettings->CancelEdit();
        ASSERT_EQ(messages.messages.size(), 1u) << k.key;
        EXPECT_EQ(messages.messages[0].prompt, k.message);
    }
    // Both places are checked after the refusals, since the table and the run's settings each hold
    // a copy of the value.
    EXPECT_EQ(table.TextMatrix(SettingsRow(table, "O-CHDist"), 2), "0.5");
    EXPECT_DOUBLE_EQ(settings.OCHDist, 0.5);

    const int method = SettingsRow(table, "CompTravMethod");
    // Started without a text, so the editor opens on the present value; for this setting it is a
    // combo box and not a line to type in.
    table.Selection().Select(method, 2);
    ASSERT_TRUE(window.VSSettings->StartEditing());
    auto* list = qobject_cast<QComboBox*>(window.VSSettings->Editor());
    ASSERT_NE(list, nullptr) << "the traverse method is chosen from a list";
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "None");
    list->setCurrentIndex(1);
    ASSERT_TRUE(window.VSSettings->CommitEdit());
    QTest::qWait(10);
    EXPECT_EQ(settings.CompTravMethod, "Bowditch");

    const QRect caption = window.VSSettings->CellRect(SettingsRow(table, "O-CHA"), 1);
    // The tooltip belongs to the view and is set according to the cell under the mouse, so the
    // mouse is moved onto the caption first.
    QTest::mouseMove(window.VSSettings->viewport(), caption.center());
    EXPECT_EQ(window.VSSettings->toolTip(), "Tolerances for testing the Observed values against the "
                                            "equivalent value Computed from the current coordinates");
    window.grab().save(QString::fromStdString(Shot("computations_settings_edit.png")));

    // Typed straight into the table behind the window's back: taken when the tab is left.
    table.SetTextMatrix(SettingsRow(table, "O-CVDist"), 2, "7");
    window.SSTab1->setCurrentIndex(8);
    EXPECT_FALSE(c.run.bSettingsTabActive);
    EXPECT_DOUBLE_EQ(settings.OCVDist, 7);
    // The file is loaded into a separate table, so the values come from the disk: one typed, one
    // written directly and one chosen from the list.
    vn::grid::Grid saved;
    saved.LoadGrid(c.localTolPath);
    EXPECT_EQ(saved.TextMatrix(SettingsRow(saved, "O-CHDist"), 2), "0.5");
    EXPECT_EQ(saved.TextMatrix(SettingsRow(saved, "O-CVDist"), 2), "7");
    EXPECT_EQ(saved.TextMatrix(SettingsRow(saved, "CompTravMethod"), 2), "Bowditch");

    std::string summary;
    // Takes the place of the warning box: it keeps the text and sets the three flags that send the
    // run back to the window, so that nothing is accepted.
    c.tolFailuresDialog = [&](Computation& run, const std::string& text, bool, bool) {
        summary = text;
        run.run.bAccepted = false; // "Return to Computations"
        run.run.bInteract = true;
        run.run.bDone = false;
    };
    window.btnAccept->click();
    // The summary names the tolerance that was checked against, so the 0.5 in it proves that the
    // accept step used the edited setting.
    EXPECT_NE(summary.find("O-C Tolerance Setting (0.5mm)"), std::string::npos) << summary;
    EXPECT_TRUE(window.isVisible());
    window.btnCancel->click();
}

const QTextTable* FirstTable(const QTextDocument& page) {
    // Looks only at the frames directly under the root, so a table inside another frame is not
    // found; the result is null if there is none.
    for (QTextFrame* frame : page.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) return table;
    return nullptr;
}

QString CellText(const QTextTable& table, int row, int col) {
    const QTextTableCell cell = table.cellAt(row, col);
    // A cell can hold several blocks, so everything between its first and last cursor position is
    // selected and read as one text.
    QTextCursor text = cell.firstCursorPosition();
    text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return text.selectedText().trimmed();
}

// Adjust and LSq fill the results and least-squares pages; selecting "Report"
// builds the report of the sections whose "Include In Report" box is ticked.
TEST_F(ComputationsWindows, AdjustAndLsqFillTheirPagesAndTheReportTabBuildsTheReport) {
    QTemporaryDir work;
    Computation c(raw.grid(), settings, module);
    c.workFolder = c.dataRoot = work.path().toStdString();
    c.strTempReport = c.workFolder + "/TempReport.html";
    c.strTempTrav = c.workFolder + "/TempTrav.html";
    c.strTempLSQ = c.workFolder + "/TempLSQ.html";
    c.netadjPath = VN_NETADJ_LIBRARY;
    frmComputations window(c);
    GetSettings(c, false);
    GetRawData(c);
    LoadReports(c);
    btnReset_Click_Handler(c);
    window.RefreshViews();
    window.show();
    window.btnAdjust->click();
    EXPECT_FALSE(window.wwwTravResults->toPlainText().trimmed().isEmpty()) << "the traverse results";
    window.SSTab1->setCurrentIndex(6);
    QTest::qWait(50);
    window.grab().save(QString::fromStdString(Shot("computations_results.png")));
    // The results table's heading row at its top and, as a footer, at its end: never twice at the top.
    const QTextTable* results = FirstTable(*window.wwwTravResults->document());
    // The heading is expected in the first row and again in the last. With more than three rows,
    // row 1 is neither of these and has to be a station.
    ASSERT_NE(results, nullptr);
    ASSERT_GT(results->rows(), 3);
    EXPECT_EQ(CellText(*results, 0, 0), "Station");
    EXPECT_NE(CellText(*results, 1, 0), "Station") << "the heading row repeated under itself";
    EXPECT_EQ(CellText(*results, results->rows() - 1, 0), "Station");
    window.btnLsq->click();
    // Neither step may have put up a message, so each one recorded is reported with its text.
    for (const auto& m : messages.messages) ADD_FAILURE() << "message: " << m.prompt;
    EXPECT_TRUE(window.wwwLSQ->toPlainText().contains("Computed Coordinates and Error Ellipses"));
    window.SSTab1->setCurrentIndex(9);
    QTest::qWait(50);
    window.grab().save(QString::fromStdString(Shot("computations_lsq.png")));

    const QString report = work.path() + "/Report.html";
    auto reportText = [&] {
        // Read from the disk at each call, so it shows the report as last built; a file that
        // cannot be opened gives an empty text.
        QFile file(report);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    window.SSTab1->setCurrentIndex(10);
    EXPECT_TRUE(window.wwwReport->toPlainText().contains("SETTINGS"));
    EXPECT_TRUE(reportText().contains("<A NAME=\"Settings\">"));
    for (int tab = 0; tab < 10; ++tab) {
        QCheckBox* box = window.chkInclude[tab];
        EXPECT_EQ(box->text(), "Include In Report");
        EXPECT_EQ(box->parentWidget(), window.SSTab1->widget(tab));
        EXPECT_TRUE(box->isChecked());
    }
    // The box lies on its own page and takes a real click only while that page is shown, so the
    // settings page is selected first.
    window.SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(window.chkInclude[0]->isVisible());
    QTest::mouseClick(window.chkInclude[0], Qt::LeftButton);
    window.SSTab1->setCurrentIndex(10);
    QTest::qWait(50);
    window.grab().save(QString::fromStdString(Shot("computations_report.png")));
    const QString left = reportText();
    EXPECT_FALSE(left.contains("<A NAME=\"Settings\">")) << "the settings left out";
    EXPECT_TRUE(left.contains("<A NAME=\"Raw Data\">"));
    EXPECT_TRUE(left.contains("<A NAME=\"Least Squares\">"));
    EXPECT_FALSE(window.wwwReport->toPlainText().contains("SETTINGS"));
    // Ticked again, so that the comparisons below start with all ten sections included.
    window.chkInclude[0]->setChecked(true);

    // Each page's box, alone unticked, leaves out its own section of the
    // report and no other.
    const char* const sectionOfPage[] = {
        "Settings",         "Raw Data",         "Horizontal Distances", "Trig Heights", "Horizontal Angles",
        "Spirit Levelling", "Traverse Results", "Final Coordinates",    "Diagram",      "Least Squares"};
    const auto sectionsInReport = [&] {
        const QString text = reportText();
        // A section counts as present if its anchor is in the file; its title alone could also
        // turn up in the text of another section.
        QStringList shown;
        for (const char* section : sectionOfPage)
            if (text.contains(QString("<A NAME=\"%1\">").arg(section))) shown << section;
        return shown;
    };
    const auto rebuild = [&] {
        // The report is built when its tab is entered. Selecting a tab that is already current has
        // no effect, so another one is visited in between.
        window.SSTab1->setCurrentIndex(0);
        window.SSTab1->setCurrentIndex(10);
    };
    // The job has no spirit levelling: its page is given one row.
    ASSERT_EQ(c.tables.VSLevel.Rows(), 1);
    ASSERT_GT(c.tables.VSLevel.Cols(), 1);
    c.tables.VSLevel.SetRows(2);
    c.tables.VSLevel.SetTextMatrix(1, 1, "BM1");
    rebuild();
    // The full report is the measure for each case that follows: from it only the section of the
    // unticked page may be missing.
    const QStringList all = sectionsInReport();
    for (int tab = 0; tab < 10; ++tab) {
        SCOPED_TRACE(window.SSTab1->tabText(tab).toStdString());
        window.chkInclude[tab]->setChecked(false);
        rebuild();
        QStringList expected = all;
        expected.removeAll(sectionOfPage[tab]);
        EXPECT_EQ(sectionsInReport().join(", ").toStdString(), expected.join(", ").toStdString());
        // Ticked again before the next page, so just one box is off at a time.
        window.chkInclude[tab]->setChecked(true);
    }
    EXPECT_EQ(all.size(), 10) << "every section in the whole report: " << all.join(", ").toStdString();
    window.btnCancel->click();
}

// The station table: an edited easting moves the station on the diagram; a
// status chosen with rows below selected is filled down into them.
TEST_F(ComputationsWindows, AStationEditMovesItsSymbolAndAStatusFillsDown) {
    Computation c(raw.grid(), settings, module);
    frmComputations window(c);
    GetRawData(c);
    btnReset_Click_Handler(c);
    window.RefreshViews();
    window.show();
    window.SSTab1->setCurrentIndex(7);
    vn::grid::Grid& stations = c.tables.STNGrid;
    ASSERT_GT(stations.Rows(), 4);
    const int row = 2;
    const std::string handle = stations.TextMatrix(row, StnHandle);
    const auto* symbol =
        dynamic_cast<const cadengine::InsertEntity*>(window.CAD->ActiveDocument()->FindByHandle(handle));
    ASSERT_NE(symbol, nullptr);
    stations.Selection().Select(row, StnE);
    const QString east("1234.5");
    ASSERT_TRUE(window.STNGrid->StartEditing(&east));
    ASSERT_TRUE(window.STNGrid->CommitEdit());
    QTest::qWait(10);
    // The symbol is looked up again with the handle the table holds now, so the check is right
    // whether the edit moved the entity or replaced it, and no old pointer is used.
    symbol = dynamic_cast<const cadengine::InsertEntity*>(
        window.CAD->ActiveDocument()->FindByHandle(stations.TextMatrix(row, StnHandle)));
    ASSERT_NE(symbol, nullptr);
    EXPECT_NEAR(symbol->insertion.x, 1234.5, 1e-6);

    // Selects the status cells of rows 1 to 3, with the editor opening in row 1.
    stations.Selection().Select(1, StnStatus, 3, StnStatus);
    ASSERT_TRUE(window.STNGrid->StartEditing());
    auto* list = qobject_cast<QComboBox*>(window.STNGrid->Editor());
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(list->findText("FIX-Z"));
    // Rows 2 and 3 take the status as soon as it is chosen, while the editor is still open. Row 1,
    // where the editor stands, has it only after the commit, so it is checked later.
    EXPECT_EQ(stations.TextMatrix(2, StnStatus), "FIX-Z");
    EXPECT_EQ(stations.TextMatrix(3, StnStatus), "FIX-Z");
    ASSERT_TRUE(window.STNGrid->CommitEdit());
    EXPECT_EQ(stations.TextMatrix(1, StnStatus), "FIX-Z");
    EXPECT_NE(stations.TextMatrix(4, StnStatus), "FIX-Z") << "an unselected row keeps its status";
    window.btnCancel->click();
}
} // namespace
} // namespace vn::compute

namespace vn::compute {
namespace {

// The settings tab's "Import" and "Export" exchange the table with a master
// tolerance file through the file dialog: a cancelled dialog changes nothing,
// an exported file imported again brings the exported values back, a file that
// is no settings table shows the error box and leaves the table as it was.
// The window keeps its placement from one opening to the next.
TEST_F(ComputationsWindows, SettingsImportExportRoundTripAndPlacementIsKept) {
    QTemporaryDir work;
    std::string& defaultIni = vn::Core().strDefaultIni;
    // The window's placement goes to the default INI file, so a temporary one is used, and the old
    // path is put back at the end. The master file's path and the shell pointer are kept in the
    // same way.
    const std::string iniBefore = std::exchange(defaultIni, work.path().toStdString() + "/varnel.ini");
    const std::string masterBefore = vn::App().ProjectSettings.strMasterTol;
    Computation c(raw.grid(), settings, module);
    c.workFolder = work.path().toStdString();
    c.localTolPath = c.workFolder + "/LOCALCOPY.tol";
    vn::test::RecordingShellServices shell;
    ShellServices* shellBefore = vn::App().pShell;
    vn::App().pShell = &shell;
    const std::string exported = c.workFolder + "/Master.tol", broken = c.workFolder + "/Broken.tol";
    QFile bad(QString::fromStdString(broken));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a settings table\r\n");
    bad.close();
    QPoint placedAt;
    {
        frmComputations window(c);
        GetSettings(c, true);
        window.RefreshViews();
        window.show();
        window.SSTab1->setCurrentIndex(0);
        window.setGeometry(40, 60, 900, 600);
        ASSERT_TRUE(window.btnImport->isVisible() && window.btnExport->isVisible());
        const vn::grid::Grid& table = c.tables.VSSettings;
        // The last row is used as the probe: its value is noted, overwritten with "999" and
        // expected back after the import.
        const int row = table.Rows() - 1;
        const std::string value = table.TextMatrix(row, 2);

        shell.fileAnswers = {"", exported};
        // A cancelled dialog answers with an empty name, and no file may be written for it. The
        // second press gets the real name.
        window.btnExport->click(); // cancelled
        EXPECT_FALSE(QFile::exists(QString::fromStdString(exported)));
        window.btnExport->click();
        EXPECT_TRUE(QFile::exists(QString::fromStdString(exported)));
        // Exporting also makes the chosen file the project's master file, which is why the later
        // import opens in its folder.
        EXPECT_EQ(vn::App().ProjectSettings.strMasterTol, exported);
        ASSERT_EQ(shell.fileCalls.size(), 2u);
        EXPECT_EQ(shell.fileCalls[1].kindOrFilter, "Tolerance Files (*.tol)|*.tol");
        EXPECT_FALSE(shell.fileCalls[1].open);
        EXPECT_EQ(shell.fileCalls[1].title, "Save Settings");

        c.tables.VSSettings.SetTextMatrix(row, 2, "999");
        // The broken file comes while the table holds "999". If any part of it were taken over, or
        // the table emptied before the load failed, that value would be lost.
        shell.fileAnswers = {broken};
        messages.messages.clear();
        window.btnImport->click();
        EXPECT_FALSE(messages.messages.empty()) << "the error box";
        EXPECT_EQ(table.TextMatrix(row, 2), "999");
        // A failed import must not make the broken file the master.
        EXPECT_EQ(vn::App().ProjectSettings.strMasterTol, exported);

        shell.fileAnswers = {exported};
        window.btnImport->click();
        EXPECT_EQ(table.TextMatrix(row, 2), value);
        EXPECT_EQ(shell.fileCalls.back().folderKey, c.workFolder) << "the master file's folder";
        EXPECT_TRUE(shell.fileCalls.back().open);
        EXPECT_EQ(shell.fileCalls.back().title, "Load Settings");
        QTest::qWait(50);
        window.grab().save(QString::fromStdString(Shot("computations_settings_import_export.png")));
        // Noted while the window is still open, so it is the place that the closing has to save.
        placedAt = window.pos();
        window.btnCancel->click();
    }
    frmComputations again(c);
    EXPECT_EQ(again.pos(), placedAt);
    // The size given to setGeometry above, so the size is kept together with the position.
    EXPECT_EQ(again.size(), QSize(900, 600));
    vn::App().pShell = shellBefore;
    vn::App().ProjectSettings.strMasterTol = masterBefore;
    defaultIni = iniBefore;
}

} // namespace
} // namespace vn::compute

namespace vn::compute {
namespace {

// At its size on opening the window fits a 1024 x 700 screen, and every button
// of the Report tab, the Settings tab and the frame below lies inside it.
TEST_F(ComputationsWindows, EveryButtonIsInsideTheWindowAtItsOpeningSize) {
    QTemporaryDir work;
    Computation c(raw.grid(), settings, module);
    c.workFolder = work.path().toStdString();
    c.strTempReport = c.workFolder + "/TempReport.html";
    frmComputations window(c);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LE(window.frameGeometry().width(), 1024);
    EXPECT_LE(window.frameGeometry().height(), 700);
    for (int tab : {0, 10}) {
        window.SSTab1->setCurrentIndex(tab);
        QTest::qWait(20);
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            // The search finds the buttons of all the pages, so those of pages not shown now are
            // passed over; they have no laid-out place to check.
            if (!button->isVisible()) continue;
            // A button's own position is relative to its parent, so its corner is mapped to the
            // window before the two rectangles are compared.
            const QRect inWindow(button->mapTo(&window, QPoint()), button->size());
            EXPECT_TRUE(window.rect().contains(inWindow))
                << button->text().toStdString() << " on tab " << tab;
            if (!window.SSTab1->isAncestorOf(button)) continue; // the frame below the tabs
            const QRect inTab(button->mapTo(window.SSTab1, QPoint()), button->size());
            // A button on a page must also lie inside the tab widget: it could be within the
            // window and still be clipped by the tabs' own edge.
            EXPECT_TRUE(window.SSTab1->rect().contains(inTab))
                << button->text().toStdString() << " at " << inTab.x() << "," << inTab.y() << " in "
                << window.SSTab1->width() << "x" << window.SSTab1->height();
        }
    }
    // Each page's "Include In Report" box whole on its page, below its table.
    for (int tab = 0; tab < static_cast<int>(window.chkInclude.size()); ++tab) {
        window.SSTab1->setCurrentIndex(tab);
        QTest::qWait(20);
        const QCheckBox* box = window.chkInclude[tab];
        const QWidget* page = window.SSTab1->widget(tab);
        // The settings page has its own table; for the other pages the lower edge of the control
        // table is the measure.
        const QWidget* table = tab == 0 ? static_cast<QWidget*>(window.VSSettings) : window.gridCONTROL;
        EXPECT_TRUE(page->rect().contains(box->geometry()))
            << "tab " << tab << ": the box at " << box->y() << "+" << box->height() << " on a page "
            << page->height() << " high";
        EXPECT_GE(box->y(), table->geometry().bottom()) << "tab " << tab;
        // A box narrower than its size hint would cut off its caption.
        EXPECT_GE(box->width(), box->sizeHint().width()) << "tab " << tab;
    }
    window.SSTab1->setCurrentIndex(8);
    window.grab().save(QString::fromStdString(Shot("computations_include_box.png")));
    window.SSTab1->setCurrentIndex(10);
    window.grab().save(QString::fromStdString(Shot("computations_report_buttons.png")));
}

// The "Computations Warning" on screen with a long failure list: the box stays
// on the screen, lists and buttons and all.
TEST_F(ComputationsWindows, ALongFailureListKeepsTheWarningOnTheScreen) {
    Computation c(raw.grid(), settings, module);
    std::string list;
    // Joins the numbers 1 to 300 with commas and no space, so the list is one long run of text on
    // a single line.
    for (int obs = 1; obs <= 300; ++obs) list += (obs > 1 ? "," : "") + std::to_string(obs);
    const std::string text = "HORIZONTAL DISTANCES\r\nThe following Observations failed the O-C Tolerance "
                             "Setting (1mm) :-\r\n" +
                             list + "\r\nNo Observations failed the Dev Tolerance Setting (1mm) :-\r\n";
    // The real message routine is installed for this one call, because the recording one shows
    // nothing on screen. The fake is put back right after it.
    vn::ui::InstallMessageRoutine();
    QRect shown;
    const vn::test::ModalAnswer warning = vn::test::AnswerNext<QWidget>([&](QWidget& box) {
        // The frame is noted while the box is open, as it is gone when the call returns. If no box
        // appears, the rectangle stays empty and the check below says so.
        shown = box.frameGeometry();
        box.grab().save(QString::fromStdString(Shot("computations_warning_long_list.png")));
        box.close();
    });
    AskTolFailuresHeadless(c, text, false, false);
    vn::SetMessageRoutine(&messages);
    ASSERT_FALSE(shown.isEmpty()) << "the warning did not show";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(shown)) << "warning " << shown.width() << "x" << shown.height()
                                        << " on a screen of " << screen.width() << "x" << screen.height();
}

// The circle corrections of the control table, row by row.
std::vector<std::string> CircleCorrections(const vn::grid::Grid& control) {
    std::vector<std::string> column;
    // The list starts with row 1 of the table, so index 0 stands for row 1.
    for (int r = 1; r < control.Rows(); ++r) column.push_back(control.TextMatrix(r, CtlCircleCorrection));
    return column;
}

// The accept step of a run whose every control observation fails, answered
// through the warning box with synthetic clicks: the summary (no "Reset
// Circle"), then the failures one by one: the first whose angle failed has its
// circle reset, the next is accepted with "Accept All", and no box follows.
// Returning at a failure accepts nothing and sends the run back to the window.
TEST_F(ComputationsWindows, TheWarningBoxTakesTheAnswersOfTheAcceptStep) {
    QTemporaryDir work;
    std::string& ini = vn::Core().strDefaultIni;
    const std::string iniBefore = ini;
    // The reference points at the program-wide INI path, so this sends the box's placement to a
    // temporary file; the old path is put back in the last line.
    ini = work.filePath("varnel.ini").toStdString();
    const QRect saved(60, 40, 520, 300); // a place the user left the box at
    // The file keeps the placement in units of 15 to a pixel, so the left edge of 60 is written as
    // 900.
    for (auto [key, pixels] : {std::pair{"LEFT", saved.left()}, std::pair{"TOP", saved.top()},
                               std::pair{"WIDTH", saved.width()}, std::pair{"HEIGHT", saved.height()}})
        INIutils::WriteINIValue("frmComputationsTolFailures", key, std::to_string(pixels * 15), ini);
    // Solved and adjusted, then checked against tolerances nothing meets.
    auto failingRun = [&](vn::grid::Grid& grid) {
        auto c = std::make_unique<Computation>(grid, settings, module);
        GetRawData(*c);
        ResetStations(*c, false);
        btnAdjust_Click_Handler(*c);
        // With these limits, a hundredth of a second of arc and 0.01 for the distances, the noise
        // of the observations is enough to fail.
        settings.OCHA = 0.01 * kSecond, settings.OCHDist = 0.01, settings.OCVDist = 0.01;
        // Every circle turned by 10 seconds: each set-up's angles fail and a reset shows.
        vn::grid::Grid& control = c->tables.gridCONTROL;
        // Rows without a circle correction are left alone. The others are converted to radians,
        // turned by 10 seconds and written back as an angle, so a reset later shows as a changed
        // text.
        for (int r = 1; r < control.Rows(); ++r)
            if (const std::string cc = control.TextMatrix(r, CtlCircleCorrection); !cc.empty())
                control.SetTextMatrix(r, CtlCircleCorrection,
                                      Qivutils::RadToDMS(Qivutils::DMSToRad(cc) + 10 * kSecond));
        c->tolFailuresDialog = [](Computation& run, const std::string& text, bool resetVisible,
                                  bool resetEnabled) {
            frmComputationsTolFailures::Ask(run, text, resetVisible, resetEnabled, nullptr);
        };
        return c;
    };
    // How many failures the run has: every one accepted as it comes.
    int failures = 0;
    {
        // Counting the failures accepts them, which writes to the grid, so it is done on a copy.
        // The block also ends this answering object before the next one starts.
        vn::grid::Grid copy = raw.grid();
        auto c = failingRun(copy);
        WarningAnswers all([](frmComputationsTolFailures& box, int) { box.OKButton->click(); });
        btnAccept_Click_Handler(*c);
        // The first box is the summary, so it is not counted as a failure.
        failures = static_cast<int>(all.texts.size()) - 1;
        EXPECT_TRUE(c->run.bWrittenBack);
    }
    // The steps below use up three: one to reset the circle, one to accept all, and one left over
    // to show that no further box comes.
    ASSERT_GE(failures, 3) << "the fixture fails its control checks";

    // What is seen at each box is only noted while it is open and checked after the run, when the
    // number and order of the boxes are known.
    struct Seen {
        bool resetShown = false, resetEnabled = false, focusOnAccept = false, closeRefused = false;
        QRect place;
    };
    std::vector<Seen> seen;
    int resetAt = -1, acceptAllAt = -1;
    const QRect moved(90, 70, 560, 320);
    auto c = failingRun(raw.grid());
    const std::vector<std::string> circlesBefore = CircleCorrections(c->tables.gridCONTROL);
    WarningAnswers driver([&](frmComputationsTolFailures& box, int n) {
        QTest::qWait(20); // shown and laid out
        Seen s;
        s.resetShown = box.chkResetCircle->isVisible();
        s.resetEnabled = box.chkResetCircle->isEnabled();
        s.place = QRect(box.pos(), box.size());
        // Emptied for each box, so the one message counted below belongs to this attempt to close
        // it.
        messages.messages.clear();
        QCloseEvent close;
        // The box is asked to close in two ways, by a close event and by Escape. It has to stay
        // open through both, with one message that names the button to use.
        QApplication::sendEvent(&box, &close);
        QTest::keyClick(&box, Qt::Key_Escape);
        s.closeRefused = !close.isAccepted() && box.isVisible() && messages.messages.size() == 1 &&
                         messages.messages[0].prompt.find("Return to Computations") != std::string::npos;
        if (n == 0) {
            box.grab().save(QString::fromStdString(Shot("computations_warning_summary.png")));
            box.move(moved.topLeft()); // kept for the next box
            box.resize(moved.size());
        } else if (resetAt < 0 && s.resetEnabled) {
            resetAt = n;
            QTest::mouseClick(box.chkResetCircle, Qt::LeftButton);
            // Ticking has to move the focus to the accept button, so that Enter would then
            // confirm. It is read before the button is clicked.
            s.focusOnAccept = box.focusWidget() == box.OKButton;
            box.grab().save(QString::fromStdString(Shot("computations_warning_failure.png")));
        } else if (resetAt >= 0 && acceptAllAt < 0) {
            acceptAllAt = n;
            QTest::mouseClick(box.chkAcceptAll, Qt::LeftButton);
            s.focusOnAccept = box.focusWidget() == box.OKButton;
        }
        seen.push_back(s);
        // Each box is confirmed with the accept button whatever was ticked in it, so the run
        // always goes on to the next.
        QTest::mouseClick(box.OKButton, Qt::LeftButton);
    });
    btnAccept_Click_Handler(*c);
    // The answers for the rest of the test are given by another object, so this one must stop
    // watching for boxes.
    driver.Stop();
    ASSERT_GE(resetAt, 1) << "a failure whose angle failed";
    ASSERT_GT(acceptAllAt, resetAt);
    // The failures are the boxes from 1 to failures, so a smaller number leaves at least one. With
    // three failures and Accept All at box 2, box 3 is the one that must not show.
    ASSERT_LT(acceptAllAt, failures) << "a failure left for Accept All";
    EXPECT_EQ(static_cast<int>(driver.texts.size()), acceptAllAt + 1) << "no box after Accept All";
    EXPECT_TRUE(c->run.bWrittenBack);
    EXPECT_TRUE(c->run.bAcceptAll);
    // The reset flag belongs to the last box answered, so the tick in an earlier one must not
    // remain.
    EXPECT_FALSE(c->run.bResetCircle) << "Accept All's box left Reset Circle unticked";
    EXPECT_NE(driver.texts[0].find("HORIZONTAL DISTANCES"), std::string::npos);
    EXPECT_FALSE(seen[0].resetShown) << "no Reset Circle on the summary";
    EXPECT_EQ(seen[0].place, saved) << "the box opens where it was left";
    EXPECT_EQ(seen[1].place, moved) << "the place the summary was left at";
    for (int n = 1; n < static_cast<int>(seen.size()); ++n) {
        EXPECT_TRUE(driver.texts[n].starts_with("RO Check Failure\nFrom ")) << driver.texts[n];
        EXPECT_TRUE(seen[n].resetShown) << n;
        const std::string& text = driver.texts[n];
        // Takes only the line of the angle, from its label to the end of that line, so that a
        // failed distance elsewhere in the text is not mistaken for a failed angle.
        const std::size_t angle = text.find("HA Difference");
        const bool angleFailed = angle != std::string::npos &&
                                 text.substr(angle, text.find('\n', angle) - angle).ends_with(" FAILED");
        EXPECT_EQ(seen[n].resetEnabled, angleFailed) << driver.texts[n];
    }
    for (const Seen& s : seen) EXPECT_TRUE(s.closeRefused);
    EXPECT_TRUE(seen[resetAt].focusOnAccept && seen[acceptAllAt].focusOnAccept) << "ticking moves to Accept";
    // The circle of the failure answered with Reset Circle, and only it, is reset.
    const std::vector<std::string> circlesAfter = CircleCorrections(c->tables.gridCONTROL);
    // Collects the table rows whose correction changed; the index is one less than the row, so 1
    // is added.
    std::vector<int> reset;
    for (std::size_t r = 0; r < circlesAfter.size(); ++r)
        if (circlesAfter[r] != circlesBefore[r]) reset.push_back(static_cast<int>(r) + 1);
    ASSERT_EQ(reset.size(), 1u);
    const vn::grid::Grid& control = c->tables.gridCONTROL;
    // The row that changed has to be the line of sight named in the box that was answered with the
    // reset, not merely any one row.
    EXPECT_NE(driver.texts[resetAt].find("From " + control.TextMatrix(reset[0], CtlFrom) + " to " +
                                         control.TextMatrix(reset[0], CtlTo)),
              std::string::npos);
    // In the file's units the left edge of 90 has to be 90 x 15 = 1350.
    EXPECT_EQ(INIutils::ReadINIValue("frmComputationsTolFailures", "LEFT", ini),
              std::to_string(moved.left() * 15))
        << "the place saved when the box closed";

    // "Return to Computations" at a failure: nothing written, the run goes back to the window.
    vn::grid::Grid copy = raw.grid();
    // Taken from this copy, as the run before has already written accepted positions to the raw
    // grid.
    const std::vector<std::string> before = AcceptedPositions(copy);
    auto back = failingRun(copy);
    // Confirms the summary and then returns at the first failure, so two boxes are all there can
    // be.
    WarningAnswers returning(
        [](frmComputationsTolFailures& box, int n) { (n == 0 ? box.OKButton : box.CancelButton)->click(); });
    btnAccept_Click_Handler(*back);
    EXPECT_EQ(returning.texts.size(), 2u);
    // The run is neither accepted nor done and is interactive again, which together send it back
    // to the window; the grid below shows that nothing was written on the way.
    EXPECT_FALSE(back->run.bAccepted);
    EXPECT_FALSE(back->run.bDone);
    EXPECT_TRUE(back->run.bInteract);
    EXPECT_FALSE(back->run.bWrittenBack);
    EXPECT_EQ(AcceptedPositions(copy), before);
    ini = iniBefore;
}

// A failure list of hundreds of observations wraps inside the box's text,
// which scrolls; the box keeps its size on the screen.
TEST_F(ComputationsWindows, ALongFailureListWrapsAndScrollsInTheWarningBox) {
    std::string list;
    for (int obs = 1; obs <= 600; ++obs) list += (obs > 1 ? "," : "") + std::to_string(obs);
    // The box needs only the run's flags and not a whole computation, so this test can open it
    // without any data.
    CompRunState run;
    frmComputationsTolFailures box(run,
                                   "HORIZONTAL DISTANCES\r\nThe following Observations failed the O-C "
                                   "Tolerance Setting (1mm) :-\r\n" +
                                       list + "\r\n",
                                   false, false);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.grab().save(QString::fromStdString(Shot("computations_warning_box_long_list.png")));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box.frameGeometry()));
    EXPECT_EQ(box.txtMessage->horizontalScrollBar()->maximum(), 0) << "the list wraps";
    // ... after a comma: no number is broken over two lines.
    const QTextBlock listed = box.txtMessage->document()->findBlockByNumber(2);
    const QTextLayout* layout = listed.layout();
    // With only a line or two there would be little or no break to look at, so more than three are
    // asked for.
    ASSERT_GT(layout->lineCount(), 3);
    // The last line is left out because the list ends there with a number and not with a comma.
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // A break may fall at a zero-width space, which would stand after the comma, so it is
        // removed before the end of the line is compared.
        const QString shown = listed.text().mid(line.textStart(), line.textLength()).remove(QChar(0x200B));
        EXPECT_TRUE(shown.trimmed().endsWith(',')) << shown.toStdString();
    }
    EXPECT_GT(box.txtMessage->verticalScrollBar()->maximum(), 0) << "and scrolls";
    // The buttons and the check box have different pointer types, so the list names their common
    // base class.
    for (QWidget* part : std::initializer_list<QWidget*>{box.OKButton, box.CancelButton, box.chkAcceptAll})
        EXPECT_TRUE(box.rect().contains(part->geometry())) << part->objectName().toStdString();
    // The buttons have to start at or below the lower edge of the text, so a long list cannot push
    // into them.
    EXPECT_GE(box.OKButton->geometry().top(), box.txtMessage->geometry().bottom());
    EXPECT_FALSE(box.chkAcceptAll->geometry().intersects(box.CancelButton->geometry()));
    box.OKButton->click();
    // The accept button sets the flag in the run that was given to the box, and this is how the
    // answer gets back to the caller.
    EXPECT_TRUE(run.bAccepted);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace vn::compute
