// The coordinate transformation and COGO windows offscreen (synthetic clicks
// and typing, a screenshot of each beside the test output), Apply on a drawing,
// and the commands run headless end to end.
#include "cad/ClickRouting.h"
#include "cad/ui/CADctrlWidget.h"
#include "compute/SurveyPointWriteBack.h"
#include "compute/tests/RawFixture.h"
#include "compute/ui/CoordTransApply.h"
#include "compute/ui/CoordinateCommands.h"
#include "compute/ui/DrawingToSymbol.h"
#include "compute/ui/frmCoGoWindow.h"
#include "compute/ui/frmCoordTransWindow.h"
#include "core/ProjectArchive.h"
#include "core/QivAngles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/WindowPlacing.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vn::compute {
namespace {

// Showing the window and running the event loop first lets Qt lay it out and deliver its pending
// events, so the grab has the window's real size and state. The window stays visible afterwards.
// Files go under VN_TEST_OUTPUT_DIR by name, so a second call with the same name replaces the
// first picture.
void Screenshot(QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    w.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/" + name);
}

// Matches the whole caption exactly, including any "&" that marks a mnemonic, and returns the
// first hit in findChildren order. A caption changed in the window yields nullptr here, and the
// callers hand the result straight to QTest::mouseClick.
QPushButton* Button(QWidget& w, const QString& text) {
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// A drawing of one survey point and one line.
struct SmallDrawing {
    // The document takes over both entities through Add, so the two pointers below are good only
    // while this struct lives. They are taken from Add's return value because the local handles
    // have been moved from by then.
    cadengine::Document doc;
    cadengine::PointEntity* point;
    cadengine::LineEntity* line;
    SmallDrawing() {
        auto p = doc.NewEntity<cadengine::PointEntity>();
        p->position = {1000, 2000, 50};
        point = doc.Add(std::move(p));
        auto l = doc.NewEntity<cadengine::LineEntity>();
        l->start = {0, 0, 0};
        l->end = {100, 0, 10};
        line = doc.Add(std::move(l));
    }
};

// Picks alternate between a source point and its target, so six picks make three pairs: (0,0) to
// (1000,2000), (100,0) to (1000,1900) and (0,100) to (1100,2000). A step of 100 north in the
// source becomes 100 east in the target, a clockwise quarter turn at scale 1, which is why Theta
// is plus half pi and the residuals are zero.
TEST(CoordTransWindow, PicksComputeAndScreenshot) {
    frmCoordTransWindow w;
    const std::pair<double, double> picks[] = {{0, 0},       {1000, 2000}, {100, 0},
                                               {1000, 1900}, {0, 100},     {1100, 2000}};
    for (const auto& [x, y] : picks) w.NewPick(x, y, 0);
    auto* grd = w.findChild<QTableWidget*>();
    ASSERT_TRUE(grd);
    // Three pairs fill rows 0 to 2, and the grid shows one row beyond them.
    EXPECT_EQ(grd->rowCount(), 4);
    EXPECT_EQ(grd->item(0, 0)->checkState(), Qt::Checked);
    // Row 2 is the third pair: column 3 holds its target as picked and column 4 its residual.
    EXPECT_EQ(grd->item(2, 3)->text(), "1100.000,2000.000,0.000");
    EXPECT_EQ(grd->item(2, 4)->text(), "0.000,0.000,0.000");
    EXPECT_NEAR(w.Logic().Params().Theta, Qivutils::kHalfPi, 1e-9);
    Screenshot(w, "frmCoordTrans.png");
}

TEST(CoordTransWindow, AllFixedScaleAppliesAboutTheOrigin) {
    SmallDrawing drawing;
    frmCoordTransWindow w;
    // With every "Fix" box ticked no parameter is left to be solved from picks, so Apply can work
    // from the typed values alone, without a single pair.
    for (auto* box : w.findChildren<QCheckBox*>())
        if (box->text() == "Fix") box->setChecked(true);
    // The scale box is found by position, as the third line edit in findChildren order. Adding or
    // reordering line edits in the window would send the typing to another box.
    auto* scale = w.findChildren<QLineEdit*>()[2];
    // Selecting first makes the typed text replace what the box holds instead of being added to
    // it.
    scale->selectAll();
    QTest::keyClicks(scale, "0.001");
    // The window only reports Apply through this callback and hands over its logic; the drawing is
    // changed here. It has to be set before the click below.
    w.applied = [&](const frmCoordTrans& logic) {
        ApplyTransformation(drawing.doc, logic.Params(), logic.chk2D, TransformFilter{});
    };
    QTest::mouseClick(Button(w, "Apply"), Qt::LeftButton);
    // With 0.001 about the origin, 1000 becomes 1, 2000 becomes 2 and the line's end at 100
    // becomes 0.1.
    EXPECT_NEAR(drawing.point->position.x, 1.0, 1e-12);
    EXPECT_NEAR(drawing.point->position.y, 2.0, 1e-12);
    EXPECT_NEAR(drawing.point->position.z, 50.0, 1e-12); // heights are not scaled
    EXPECT_NEAR(drawing.line->end.x, 0.1, 1e-12);
}

// The shift is 10 east and 5 up, so a moved point goes from 1000 to 1010 and a raised line end
// from 10 to 15. In two dimensions the end keeps its height of 10 while the point still moves and
// is still reported once.
TEST(CoordTransApply, FilterAndTwoDimensions) {
    CoordTransParams shift;
    shift.X0 = 10, shift.Z0 = 5;
    struct Case {
        const char* filter;
        bool twoD;
        double pointE, lineEndZ;
        int surveyWrites;
    };
    // The two NOT filters differ on the point. "NOT VDPOINT" leaves it at 1000 and reports
    // nothing, while the line still rises to 15; "NOT SURVEY" moves the point as well but holds
    // back the report to the survey callback.
    for (const Case& c : {Case{"", false, 1010, 15, 1}, Case{"", true, 1010, 10, 1},
                          Case{"NOT VDPOINT", false, 1000, 15, 0}, Case{"NOT SURVEY", false, 1010, 15, 0}}) {
        SmallDrawing drawing;
        int writes = 0;
        // The callback only counts. It is called once for the survey point and not for the line,
        // so the expected count is 1 or 0.
        ApplyTransformation(drawing.doc, shift, c.twoD, TransformFilter{c.filter},
                            [&](const std::string&, double, double, double) { ++writes; });
        EXPECT_EQ(drawing.point->position.x, c.pointE) << c.filter;
        EXPECT_EQ(drawing.line->end.z, c.lineEndZ) << c.filter;
        EXPECT_EQ(writes, c.surveyWrites) << c.filter;
    }
}

// A station STN2 observed from two set-ups and listed once, a shot and another
// station's control row: the point entity's raw row is row 2.
constexpr const char* kStationRows =
    "keys\t5\t373839\t@data:373839\tHA+\n"
    "SETUP\tSTN1\t\t\t\n"
    "CONTROL\tSTN2\t1000.000,2000.000,50.000\t1000,2000,50,0.01,0.005,45,FIX\t000.00'10\"\n"
    "SETUP\tSTN3\t\t\t\n"
    "CONTROL\tSTN2\t1000.000,2000.000,50.000\t1000,2000,50\t359.59'50\"\n"
    "STNINFO\tSTN2\t1000.000,2000.000,50.000\t1000,2000,50\t\n"
    "SHOT\tSTN2\t7.000,7.000,7.000\t\t\n"
    "CONTROL\tSTN4\t1.000,2.000,3.000\t1,2,3\t010.00'00\"\n";

// The first text line becomes row 0, the headings, so the data rows run from 1 to 7. The control
// rows 2, 4 and 7 are put one outline level down, under the set-ups in rows 1 and 3; the STNINFO
// and SHOT rows keep the level they were given on loading.
vn::grid::Grid StationRows() {
    vn::grid::Grid raw = test::RawGridFromText(kStationRows);
    for (int row : {2, 4}) raw.Outline().SetLevel(row, 1);
    raw.Outline().SetLevel(7, 1);
    return raw;
}

// Writes each data row as shown coordinates, stored cell data and HA+, parted by bars. Comparing
// this text for the whole grid catches a change to a row that should have been left alone as well
// as a missing one. Row 0 is skipped as the headings.
std::string RawRows(const vn::grid::Grid& raw) {
    std::string rows;
    const int xyz = raw.Columns().Index("373839"), ha = raw.Columns().Index("HA+");
    for (int r = 1; r < raw.Rows(); ++r)
        rows += raw.TextMatrix(r, xyz) + "|" + raw.Cell(vn::grid::CellSetting::Data, r, xyz).Text() + "|" +
                raw.TextMatrix(r, ha) + "\n";
    return rows;
}

TEST(CoordTransApply, MovedSurveyPointsReachTheRawGridUnlessFilteredOut) {
    CoordTransParams turn; // a quarter turn about (1000, 2000), then 10 east and 5 up
    // The point stands on the centre of the turn, so the rotation leaves it in place and only the
    // shift shows: 1000,2000,50 becomes 1010,2000,55. The turn shows in the HA+ column instead.
    turn.Theta = Qivutils::kHalfPi, turn.cE = 1000, turn.cN = 2000, turn.X0 = 10, turn.Z0 = 5;
    const std::string untouched = RawRows(StationRows());
    // Both control rows and the STNINFO row of STN2 take the new position, and all three end with
    // the full data of row 2, including its trailing 0.01,0.005,45,FIX. HA+ gains 90 degrees and
    // wraps at 360: 000.00'10" becomes 090.00'10" and 359.59'50" becomes 089.59'50"; an empty
    // angle stays empty. The SHOT row keeps its values although it is also named STN2, and so does
    // STN4.
    const std::string moved = "||\n"
                              "1010.000,2000.000,55.000|1010,2000,55,0.01,0.005,45,FIX|090.00'10\"\n"
                              "||\n"
                              "1010.000,2000.000,55.000|1010,2000,55,0.01,0.005,45,FIX|089.59'50\"\n"
                              "1010.000,2000.000,55.000|1010,2000,55,0.01,0.005,45,FIX|\n"
                              "7.000,7.000,7.000||\n"
                              "1.000,2.000,3.000|1,2,3|010.00'00\"\n";
    struct Case {
        const char* filter;
        double pointE;
        bool written;
    };
    for (const Case& c :
         {Case{"", 1010, true}, Case{"NOT VDPOINT", 1000, false}, Case{"NOT SURVEY", 1010, false}}) {
        SmallDrawing drawing;
        // A fresh drawing and grid for each case, since a write from one case would otherwise show
        // in the next.
        vn::grid::Grid raw = StationRows();
        const std::string pointHandle = drawing.point->HandleString();
        // The callback gets the entity's handle, not a grid row, so the caller has to find the
        // row. Here the point's handle stands for row 2, and any other handle would give row 0.
        ApplyTransformation(drawing.doc, turn, false, TransformFilter{c.filter},
                            [&](const std::string& handle, double e, double n, double z) {
                                WriteMovedSurveyPoint(raw, handle == pointHandle ? 2 : 0, e, n, z,
                                                      turn.Theta);
                            });
        EXPECT_NEAR(drawing.point->position.x, c.pointE, 1e-9) << c.filter;
        EXPECT_EQ(RawRows(raw), c.written ? moved : untouched) << c.filter;
    }
}

// A view on a sheet must keep showing the same piece of drawing after that drawing has moved. The
// centre (50,0) turned clockwise goes to (0,-50) and doubled to (0,-100); the height doubles from
// 100 to 200. The view's own rotation reads -90 because it counts anticlockwise in degrees, while
// Theta counts clockwise in radians.
TEST(CoordTransApply, PaperViewsFollowTheDrawingTheyShow) {
    CoordTransParams p; // a quarter turn and twice the size about the origin
    p.Theta = Qivutils::kHalfPi, p.s = 2;
    for (const char* filter : {"", "NOT VDLINE"}) {
        SmallDrawing drawing;
        cadengine::Layout& sheet = drawing.doc.Tables().AddLayout("Sheet 1");
        auto v = drawing.doc.NewEntity<cadengine::ViewportEntity>();
        v->width = 200, v->height = 100, v->viewCentre = {50, 0, 0}, v->viewHeight = 100;
        // The stored handle ties the view to the line. When the filter keeps the line from moving,
        // the view must stay as it was too.
        v->SetXData("POLYHANDLE", cadengine::kXDataHandle, drawing.line->HandleString());
        // The viewport goes into the sheet's entity list, not into the model with the point and
        // the line.
        auto* viewport = drawing.doc.Add(std::move(v), &sheet.entities);
        ApplyTransformation(drawing.doc, p, false, TransformFilter{filter});
        const bool follows = *filter == '\0';
        EXPECT_NEAR(viewport->viewCentre.x, follows ? 0 : 50, 1e-9) << filter;
        EXPECT_NEAR(viewport->viewCentre.y, follows ? -100 : 0, 1e-9) << filter;
        EXPECT_NEAR(viewport->viewRotation.z, follows ? -90 : 0, 1e-9) << filter;
        EXPECT_NEAR(viewport->viewHeight, follows ? 200 : 100, 1e-9) << filter;
    }
}

TEST(CoGoWindow, DoSendsTypedCoordinatesAndScreenshot) {
    frmCoGoWindow w;
    std::vector<std::string> sent;
    // Commands are caught in a list instead of being run, so both their number and their exact
    // text can be checked.
    w.Logic().sendCommand = [&](const std::string& line) { sent.push_back(line); };
    w.Logic().tabMethod_Click(4);
    // The two picks set a direction due north, from 2000 to 2100. Going 10 further forward from
    // the second gives 2110 with the easting unchanged.
    w.NewPick(1000, 2000, 0);
    w.NewPick(1000, 2100, 0);
    w.Logic().txtFor = "10";
    w.Logic().DoitFunc(6);
    // The steps above work on the logic object directly, so the widgets are brought in line with
    // it before a real button is clicked.
    w.ShowState();
    QTest::mouseClick(Button(w, "Continue Forward"), Qt::LeftButton);
    // Exactly one command comes out of the whole sequence; the picks send none of their own.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "XYZ:1000.000,2110.000,0.000");
    Screenshot(w, "frmCoGo.png");
}

// The COGO and Coordinate Transformations windows open centred over the main
// window, on its screen, wherever the main window stands (their saved
// placement is never read back).
TEST(CoordinateCommands, WindowsOpenOverTheMainWindowWhollyOnItsScreen) {
    // The available area leaves out what the desktop reserves, such as a task bar, so "wholly on
    // its screen" means inside this rectangle.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // Two commands at two places each. The first place is a large window off to the right; the
    // second is 300 by 120 at the bottom left, where a taller window centred over it would run off
    // the lower edge and has to be moved up.
    for (const char* command : {"cogo", "transform"})
        for (const QRect& at : {room.adjusted(room.width() / 3, 60, -60, -60),
                                QRect(room.left() + 20, room.bottom() - 120, 300, 120)}) {
            SCOPED_TRACE(command);
            cad::CADctrlWidget cad;
            // Declared after the widget so that it is destroyed first. The windows opened by the
            // commands are its children, and closing one changes the widget's pick routing, so the
            // widget must still exist then.
            QWidget owner;
            owner.setGeometry(at);
            owner.show();
            // Frame geometry is only meaningful once the window system has put the window up,
            // hence the wait here and again for the opened window.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
            CommandKeywordTable table;
            RegisterCoordinateCommands(
                table, cad, [](const std::string&) {}, &owner);
            table.Find(command)->run("");
            // Either command's window is a child of the owner, so trying both types lets one loop
            // body serve both.
            QWidget* window = owner.findChild<frmCoGoWindow*>();
            if (!window) window = owner.findChild<frmCoordTransWindow*>();
            ASSERT_TRUE(window);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_EQ(vn::test::WrongPlacement(window->frameGeometry(), owner.frameGeometry(), room), "");
            owner.screen()->grabWindow(0).save(QString(VN_TEST_OUTPUT_DIR) + "/" + command +
                                               "-window-placed.png"); // the last: low
            delete window;
        }
}

// One drawing widget serves both windows in turn. Opening a window makes it the receiver of the
// picks, doSendtoSwallower reports whether a window took the pick, and deleting the window frees
// the widget for the next.
TEST(CoordinateCommands, OnScreenTheDrawingsPicksGoToTheOpenWindow) {
    cad::CADctrlWidget cad;
    QWidget owner;
    CommandKeywordTable table;
    RegisterCoordinateCommands(
        table, cad, [](const std::string&) {}, &owner);

    table.Find("cogo")->run("");
    auto* cogo = owner.findChild<frmCoGoWindow*>();
    ASSERT_TRUE(cogo);
    EXPECT_EQ(cad.SwallowMethod(), cad::kSwallowCoGo);
    EXPECT_TRUE(cad.doSendtoSwallower({1000, 2000, 5}));
    EXPECT_EQ(cogo->Logic().txtRef1, "1000.000,2000.000,5.000");
    // On the radius tab the picks are analysed and drawn: the points' labels,
    // the centre and the best-fit circle (radius 50 about 1000,2000).
    cogo->Logic().tabFunc_Click(2);
    for (const auto& [x, y] :
         {std::pair{1050.0, 2000.0}, std::pair{1000.0, 2050.0}, std::pair{950.0, 2000.0}})
        cad.doSendtoSwallower({x, y, 0});
    std::vector<std::string> texts;
    double circleRadius = 0;
    // The texts are compared as a full ordered list, so labels left over from an earlier pick's
    // drawing would fail the test just as missing ones would. The pick made on the first tab is
    // not among them.
    for (const auto& e : cad.Control().Drawing().ActiveLayout().entities) {
        if (auto* text = cadengine::As<cadengine::TextEntity>(e.get())) texts.push_back(text->text);
        if (auto* circle = cadengine::As<cadengine::CircleEntity>(e.get())) circleRadius = circle->radius;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"P1", "P2", "P3", "CEN"}));
    EXPECT_NEAR(circleRadius, 50, 1e-3);
    delete cogo; // closing ends the routing
    EXPECT_EQ(cad.SwallowMethod(), cad::kSwallowNone);
    EXPECT_FALSE(cad.doSendtoSwallower({1, 2, 3}));

    table.Find("transform")->run("");
    auto* transform = owner.findChild<frmCoordTransWindow*>();
    ASSERT_TRUE(transform);
    // The first pick is the source and the second its target. A single pair is met exactly by a
    // shift of 10 and 20, so its residual is zero, and the pair is in use without being ticked by
    // hand.
    cad.doSendtoSwallower({0, 0, 0});
    cad.doSendtoSwallower({10, 20, 0});
    ASSERT_FALSE(transform->Logic().rows.empty());
    EXPECT_TRUE(transform->Logic().rows[0].use);
    EXPECT_EQ(transform->Logic().rows[0].residual, "0.000,0.000,0.000");
    delete transform;
    EXPECT_EQ(cad.SwallowMethod(), cad::kSwallowNone);
}

// The radius analysis's "String": a pick adds every point of the string under
// the feature table's cursor, once for each string; off a string it adds none.
TEST(CoordinateCommands, CogoRadiusStringAddsThePointsOfTheCurrentString) {
    cad::CADctrlWidget cad;
    QWidget owner;
    CommandKeywordTable table;
    // The callback holds this by reference, so changing it between picks plays the cursor moving
    // to another string.
    int stringRow = 7;
    SurveyPointRows survey;
    // Stands in for the feature table: it appends the string's points and returns the row that
    // identifies the string, or -1 with nothing appended when the cursor is on none. The four
    // points all lie 50 from (1000,2000); the first is 30 east and 40 north of it, and the root of
    // 900 + 1600 is 50.
    survey.currentString = [&stringRow](std::vector<Qivutils::pt2d>& points) {
        if (stringRow < 0) return -1;
        for (const auto& [x, y] :
             {std::pair{1030.0, 2040.0}, {1050.0, 2000.0}, {1000.0, 1950.0}, {950.0, 2000.0}})
            points.push_back({x, y});
        return stringRow;
    };
    RegisterCoordinateCommands(
        table, cad, [](const std::string&) {}, &owner, survey);
    table.Find("cogo")->run("");
    auto* cogo = owner.findChild<frmCoGoWindow*>();
    ASSERT_TRUE(cogo);
    cogo->ShowModeFrame(false);
    cogo->findChild<QTabWidget*>()->setCurrentIndex(2);
    QRadioButton* string = nullptr;
    QLabel* analysed = nullptr;
    for (auto* radio : cogo->findChildren<QRadioButton*>())
        if (radio->text() == "String") string = radio;
    // The count has no caption of its own to search for, so it is reached as the buddy of the
    // label beside it.
    for (auto* label : cogo->findChildren<QLabel*>())
        if (label->text() == "Number Analysed") analysed = qobject_cast<QLabel*>(label->buddy());
    ASSERT_TRUE(string && analysed);
    QApplication::processEvents(); // the radius tab laid out
    // On the button's mark: the button is wider than its mark and caption.
    QTest::mouseClick(string, Qt::LeftButton, {}, QPoint(8, string->height() / 2));
    ASSERT_TRUE(string->isChecked());

    // A string is recognised by its row, not by its points. Row 7 adds four, row 7 again adds
    // none, -1 adds none, and row 9 brings the same four coordinates but counts as a new string,
    // giving 4 + 4 = 8.
    struct Step {
        int row;
        const char* analysed;
    } steps[] = {{7, "4"}, {7, "4"}, {-1, "4"}, {9, "8"}};
    for (const Step& step : steps) {
        stringRow = step.row;
        // The pick counts as taken even when it adds no points, so it does not fall through to
        // other uses of a click. Its own position (0,0) is not analysed.
        EXPECT_TRUE(cad.doSendtoSwallower({0, 0, 0}));
        EXPECT_EQ(analysed->text().toStdString(), step.analysed) << "string row " << step.row;
        if (step.row != 7) continue;
        EXPECT_EQ(cogo->Logic().lstCoords.front(), "1030,2040") << "as the string gives them";
        EXPECT_EQ(cogo->Logic().lblRad, "50.000");
        Screenshot(*cogo, "cogo_radius_string.png");
    }
    delete cogo;
}

// Counts clearly red pixels in a square of 2 * half + 1 a side, 25 by 25 for a half of 12. Pixels
// outside the picture are skipped, so a mark near the edge is still counted as far as it shows.
// The thresholds leave out pale, blended edge pixels.
int RedNear(const QImage& shot, cadengine::PixelPoint at, int half) {
    int red = 0;
    for (int y = int(at.y) - half; y <= int(at.y) + half; ++y)
        for (int x = int(at.x) - half; x <= int(at.x) + half; ++x)
            if (shot.valid(x, y)) {
                const QRgb p = shot.pixel(x, y);
                red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
            }
    return red;
}

// While the COGO window takes the picks, its references are marked "Pt1" and
// "Pt2" over the drawing, as the tab shown lists them; closing the window
// takes the marks away.
TEST(CoordinateCommands, CogoReferencesAreMarkedOverTheDrawing) {
    cad::CADctrlWidget cad;
    cad.resize(500, 360);
    cad.show();
    cad.Control().Drawing().Model().backgroundColour = 7;
    bool closed = false;
    // The line gives the view something to fit and keeps clear of the marks: at x = 20 it is at y
    // = 12, and at x = 80 at y = 48, each 28 units from the reference there.
    cad.Control().CREATEpoly({{0, 0, 0}, {100, 60, 0}}, "LINES", 3, "", closed, "");
    cad.Control().Views().ZoomFactor(-1);
    QWidget owner;
    CommandKeywordTable table;
    RegisterCoordinateCommands(
        table, cad, [](const std::string&) {}, &owner);
    table.Find("toolruler")->run("");
    auto* cogo = owner.findChild<frmCoGoWindow*>();
    ASSERT_TRUE(cogo);
    cad.doSendtoSwallower({20, 40, 0});
    cad.doSendtoSwallower({80, 20, 0});
    EXPECT_EQ(cogo->Logic().txtRef2b, "80.000,20.000,0.000");
    // The pixel places are worked out once and used for all the pictures, so nothing after this
    // may zoom, pan or resize the view.
    const cadengine::PixelPoint pt1 = cad.View().WorldToPixel({20, 40, 0});
    const cadengine::PixelPoint pt2 = cad.View().WorldToPixel({80, 20, 0});
    QImage shot = cad.View().Grab();
    shot.save(QString(VN_TEST_OUTPUT_DIR) + "/cogo_reference_marks.png");
    EXPECT_GT(RedNear(shot, pt1, 12), 5);
    EXPECT_GT(RedNear(shot, pt2, 12), 5);

    cogo->Logic().tabFunc_Click(2); // the radius tab marks nothing
    cad.Control().Redraw();
    shot = cad.View().Grab();
    EXPECT_EQ(RedNear(shot, pt1, 12), 0);
    // Back on a tab that marks its references before closing; otherwise the last check would pass
    // only because the radius tab shows no marks.
    cogo->Logic().tabFunc_Click(1);
    delete cogo;
    shot = cad.View().Grab();
    EXPECT_EQ(RedNear(shot, pt2, 12), 0);
}

// The run itself succeeds with status 0: a project without control gives a message, not a failed
// command. The message is looked for after the echoed "comps" line, while the two texts that must
// not appear are looked for in the whole output, the import included.
TEST(ComputationsCommand, ProjectWithoutControlSaysSoAndComputesNothing) {
    vn::test::TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("compute/shots.job"), folder.root() + "/shots.job");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "compute/nocontrol");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    const std::size_t comps = run.output.find("\ncomps\n"); // the import says so too: after the command
    ASSERT_NE(comps, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("No Control...", comps), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Processing Control..."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Computations report"), std::string::npos) << run.output;
}

// The raw grid's coordinates ("373839") of a saved project, by row: kind, point, XYZ.
std::vector<std::string> SavedPositions(const std::string& root, const std::string& project) {
    // Unpacks the saved project into a folder beside it and reads the raw grid from there, so what
    // is checked is what was really saved.
    VN5::RestoreFolder(root + "/" + project + ".VN5", root + "/" + project);
    vn::grid::Grid raw;
    raw.LoadGrid(root + "/" + project + "/RAW.GRD");
    // A grid without the coordinate column gives a negative index. Each row then still ends in the
    // blank after the point name, just like a row whose coordinate is empty, and the cancel test
    // relies on that blank to recognise a row with no position.
    const int id = raw.Columns().Index("5"), xyz = raw.Columns().Index("373839");
    std::vector<std::string> rows;
    for (int r = 1; r < raw.Rows(); ++r)
        rows.push_back(raw.TextMatrix(r, 0) + " " + raw.TextMatrix(r, id) + " " +
                       (xyz < 0 ? std::string() : raw.TextMatrix(r, xyz)));
    return rows;
}

// Cancel at the computations' warning, headless: during an import and on an
// accepted project nothing is accepted and the run says it was cancelled; the
// cancelled "comps" fails (the run exits 1), changes nothing and keeps the undo
// list, so that the target height edited before it is undone.
TEST(ComputationsCommand, CancelAtTheWarningAcceptsNothing) {
    vn::test::TempAppFolder folder;
    for (const char* file : {"site.gsi", "control.stn"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("day/") + file),
                                   folder.root() + "/" + file);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "compute/cancel");
    // Status 1 is the expected result here, because the cancelled "comps" counts as a failed
    // command.
    ASSERT_EQ(run.status, 1) << run.output << run.errors;
    const std::size_t import = run.output.find("\nimport site.gsi\n");
    // The output is cut at the echoed commands into the import, the first "comps" and the second.
    // Checking the second is enough for both: were the first not found, npos + 1 wraps to 0 and
    // the search from there finds nothing either.
    const std::size_t comps = run.output.find("\ncomps\n"), again = run.output.find("\ncomps\n", comps + 1);
    ASSERT_NE(again, std::string::npos) << run.output;
    const std::string imported = run.output.substr(import, comps - import);
    EXPECT_NE(imported.find("Computations cancelled: no coordinates were accepted"), std::string::npos)
        << imported;
    EXPECT_NE(imported.find("Import stopped: the computations were cancelled"), std::string::npos)
        << imported;
    for (const char* never : {"Control OK", "Import Complete!", "Coordinating Shots"})
        EXPECT_EQ(imported.find(never), std::string::npos) << never << "\n" << imported;
    // The first "comps" is let through. It shows that "Control OK" does appear when the
    // computations are accepted, so its absence from the other two parts means something.
    EXPECT_NE(run.output.substr(comps, again - comps).find("Control OK"), std::string::npos) << run.output;
    const std::string cancelled = run.output.substr(again);
    EXPECT_NE(cancelled.find("Computations cancelled"), std::string::npos) << cancelled;
    EXPECT_NE(cancelled.find("comps failed: the computations were cancelled"), std::string::npos)
        << cancelled;
    EXPECT_EQ(cancelled.find("Control OK"), std::string::npos) << cancelled;
    EXPECT_EQ(cancelled.find("\"comps\" emptied the undo list"), std::string::npos) << cancelled;
    EXPECT_EQ(run.output.find("undo failed"), std::string::npos) << run.output;

    // Only the station file's control has coordinates until the computations are accepted.
    for (const std::string& row : SavedPositions(folder.root(), "Cancelled")) {
        const bool held =
            row == "CONTROL S1 5014.895,8035.583,42.980" || row == "CONTROL S2 5030.872,8086.992,42.170";
        EXPECT_TRUE(held || row.back() == ' ') << row;
    }
    // Accepted must differ from the cancelled import, or the comparison after it would hold even
    // if no computation had ever written a coordinate.
    const std::vector<std::string> accepted = SavedPositions(folder.root(), "Accepted");
    EXPECT_NE(accepted, SavedPositions(folder.root(), "Cancelled")) << "the first comps accepts";
    EXPECT_EQ(SavedPositions(folder.root(), "After"), accepted)
        << "the cancelled comps changes nothing, and the edit before it is undone";
}

// The whole path for survey points: import the job, apply a shift of 10 east by command, save,
// then read the raw grid back from the saved project.
TEST(CoordinateCommands, HeadlessApplyWritesTheMovedShotsIntoTheRawGrid) {
    vn::test::TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("compute/shots.job"), folder.root() + "/shots.job");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "compute/transform-survey");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Translation 10.000 , 0.000 , 0.000"), std::string::npos) << run.output;
    VN5::RestoreFolder(folder.root() + "/Moved.VN5", folder.root() + "/Moved");
    vn::grid::Grid raw;
    raw.LoadGrid(folder.root() + "/Moved/RAW.GRD");
    const int id = raw.Columns().Index("5"), xyz = raw.Columns().Index("373839");
    // The column has to exist before its index is used to read cells below.
    ASSERT_GE(xyz, 0);
    std::map<std::string, std::string> moved;
    // Only rows with a position are kept, by point name. Comparing the whole map therefore also
    // fails if a point other than 1 and 2 holds coordinates.
    for (int r = 1; r < raw.Rows(); ++r)
        if (!raw.TextMatrix(r, xyz).empty()) moved[raw.TextMatrix(r, id)] = raw.TextMatrix(r, xyz);
    EXPECT_EQ(moved, (std::map<std::string, std::string>{{"1", "1010.000,2000.000,10.000"},
                                                         {"2", "1060.000,2000.000,11.000"}}));
}

// The script needs no input file. Each line is looked for anywhere in the output, so the order is
// not checked, and the scale is matched only up to its decimal point. The first COGO line is the
// same answer the window test gets.
TEST(CoordinateCommands, HeadlessScript) {
    vn::test::TempAppFolder folder;
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "compute/coordinates");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* line : {"COGO XYZ:1000.000,2110.000,0.000", "COGO XYZ:1005.000,2100.000,0.000",
                             "COGO XYZ:1234.500,678.000,0.000", "rotation 090.00'00\", scale 1."})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

} // namespace
} // namespace vn::compute

namespace vn::compute {
namespace {

// Each symbol starts from its own drawing because the transformation changes it in place. The
// one-point case divides by the larger side: the box of 1000 by 2000 becomes 0.5 by 1, centred on
// y = 0.
TEST(DrawingToSymbol, OneTwoAndThreePointSymbols) {
    SmallDrawing one; // point (1000, 2000), line (0, 0)-(100, 0)
    ASSERT_TRUE(TransformToOnePointSymbol(one.doc));
    const cadengine::Box box = one.doc.Extents();
    EXPECT_NEAR(box.hi.y - box.lo.y, 1.0, 1e-12); // the larger side (2000 high) becomes 1
    EXPECT_NEAR((box.lo.y + box.hi.y) / 2, 0.0, 1e-12);

    SmallDrawing two;
    // The two points become (0,-0.5) and (0,0.5): the line of 100 shrinks to 1, turns from east to
    // north and is centred on the origin.
    ASSERT_TRUE(TransformToTwoPointSymbol(two.doc, {0, 0, 0}, {100, 0, 0}));
    EXPECT_NEAR(two.line->start.x, 0.0, 1e-12);
    EXPECT_NEAR(two.line->start.y, -0.5, 1e-12);
    EXPECT_NEAR(two.line->end.y, 0.5, 1e-12);
    // Two equal points give neither a length to scale by nor a direction, so the call is refused.
    EXPECT_FALSE(TransformToTwoPointSymbol(two.doc, {5, 5, 0}, {5, 5, 0}));

    // The rectangle of (0,0), (100,0) and 20 to the right of that line becomes
    // the unit square about the origin: the line is its left side.
    SmallDrawing three;
    // The two directions are scaled apart: 100 along the line and 20 across it both become 1. The
    // line heads east, so its right side is south, and the third point lies at y = -20.
    ASSERT_TRUE(TransformToThreePointSymbol(three.doc, {0, 0, 0}, {100, 0, 0}, {50, -20, 0}));
    EXPECT_NEAR(three.line->start.x, -0.5, 1e-12);
    EXPECT_NEAR(three.line->start.y, -0.5, 1e-12);
    EXPECT_NEAR(three.line->end.x, -0.5, 1e-12);
    EXPECT_NEAR(three.line->end.y, 0.5, 1e-12);
    // Three points on one line leave a rectangle with no width, which cannot be stretched to 1.
    EXPECT_FALSE(TransformToThreePointSymbol(three.doc, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
}

} // namespace
} // namespace vn::compute
