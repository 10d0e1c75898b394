// The drawing view on screen (offscreen, synthetic events): the drag and corner
// gestures, picks with typed coordinates, swallowed picks, zooms and right
// clicks during a pick, and the interactive polyline with its rubber band.
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "testsupport/PickAnswers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <numbers>

using namespace cad;
using cadengine::Point3;

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers keys = {}) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, keys);
    QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonPress, at, button, button);
    Mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

class PickingTest : public ::testing::Test {
protected:
    void SetUp() override {
        vn::ResetAppState();
        cad.resize(800, 600);
        cad.show();
        cad.Control().feedback = [this](const std::string& line) { fed.push_back(line); };
        view = &cad.View();
    }
    void TearDown() override { vn::ResetAppState(); }
    QPoint PixelOf(Point3 p) const {
        const auto px = view->WorldToPixel(p);
        return {int(std::lround(px.x)), int(std::lround(px.y))};
    }
    bool Fed(const std::string& line) const { return std::find(fed.begin(), fed.end(), line) != fed.end(); }
    void AddLine(Point3 a, Point3 b) {
        auto line = cad.Control().Drawing().NewEntity<cadengine::LineEntity>();
        line->start = a, line->end = b;
        cad.Control().Drawing().Add(std::move(line));
    }
    CADctrlWidget cad;
    CadInputPort& input = cad.Control(); // the picks and drawing commands, as callers reach them
    cadengine::CadView* view = nullptr;
    std::vector<std::string> fed;
};

TEST_F(PickingTest, ALeftDragOfTenPixelsStartsNoZoomWindowElevenDoes) {
    const double height = view->ViewSize();
    Mouse(view, QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, {310, 340}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(cad.ZoomDragActive()) << "10 pixels across (and 40 down) is still a click";
    Mouse(view, QEvent::MouseButtonRelease, {310, 340}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(view->ViewSize(), height);

    Mouse(view, QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, {311, 340}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(cad.ZoomDragActive());
    Mouse(view, QEvent::MouseMove, {400, 360}, Qt::NoButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, {400, 360}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(cad.ZoomDragActive());
    EXPECT_LT(view->ViewSize(), height / 5) << "zoomed to the 100 x 60 pixel window";
}

TEST_F(PickingTest, BottomRightCornerClickZoomsToExtentsAndSelectsNothing) {
    const Point3 corner = view->PixelToWorld(785, 585);
    auto point = cad.Control().Drawing().NewEntity<cadengine::PointEntity>();
    point->position = corner;
    cad.Control().Drawing().Add(std::move(point));
    AddLine({0, 0, 0}, {10, 10, 0});
    std::string selected = "none raised";
    cad.Control().selectionChnage = [&](std::string& h) { selected = h; };
    Click(view, {785, 585});
    EXPECT_EQ(selected, "none raised");
    const cadengine::SelectionSet* click = cad.Control().Drawing().SelectionSets().Find("Click");
    EXPECT_TRUE(!click || click->Count() == 0);
    double llx, lly, urx, ury;
    cad.Control().Views().GetScreenExtents(llx, lly, urx, ury);
    EXPECT_LE(llx, 0.0);
    EXPECT_GE(urx, corner.x);
    EXPECT_LE(lly, 0.0);
    EXPECT_GE(ury, corner.y);

    Click(view, {400, 300}); // the middle selects (nothing here) and raises the event
    EXPECT_EQ(selected, "");
}

TEST_F(PickingTest, TypedCoordinatesAfterAPickAtOneHundredTwoHundred) {
    struct Case {
        const char* typed;
        Point3 expected;
    };
    const Case cases[] = {{"R10", {110, 200, 0}},
                          {"d2.5", {100, 197.5, 0}},
                          {"100,200,5", {100, 200, 5}},
                          {"L", {100, 200, 0}}};
    input.SetActiveZ("12.5"); // a typed third field decides the level, an empty one gives 0
    for (const Case& c : cases) {
        vn::test::PickAnswers driver(cad.View().Input());
        driver.Then([&] { input.commandline("100,200"); });
        driver.Then([&] { input.commandline(c.typed); });
        std::vector<double> first{0, 0, 0}, second{0, 0, 0};
        ASSERT_TRUE(input.getPoint(first, "first"));
        EXPECT_EQ(first, (std::vector<double>{100, 200, 0}));
        ASSERT_TRUE(input.getPoint(second, "then")) << c.typed;
        EXPECT_EQ(second, (std::vector<double>{c.expected.x, c.expected.y, c.expected.z})) << c.typed;
        EXPECT_TRUE(Fed("Point Got"));
    }
    input.commandline("1,2"); // no pick waits: ignored
    EXPECT_TRUE(input.OKtoQuit());
}

// A letter move ("R10") starts at the last point taken: before any point is
// taken or a reference point is set there is none, and the move would start at
// 0,0, kilometres from the site. It is refused, said, and the pick waits on.
TEST_F(PickingTest, ALetterMoveBeforeAnyPointIsTakenIsRefused) {
    vn::test::PickAnswers driver(cad.View().Input());
    driver.Then([&] { input.commandline("R10"); }, false);
    driver.Then([&] { input.commandline("5000,8000"); });
    driver.Then([&] { input.commandline("U5"); });
    std::vector<double> first, second;
    ASSERT_TRUE(input.getPoint(first, "first"));
    EXPECT_EQ(first, (std::vector<double>{5000, 8000, 0})) << "the move was refused, the typed point taken";
    EXPECT_TRUE(Fed("Typed point refused: \"R10\" moves the last point taken, and no point was taken yet "
                    "(type easting,northing[,level])"));
    ASSERT_TRUE(input.getPoint(second, "second"));
    EXPECT_EQ(second, (std::vector<double>{5000, 8005, 0}));

    CADctrlWidget fresh; // a reference point set by the caller starts the moves too
    CadInputPort& freshInput = fresh.Control();
    freshInput.SetInitialReferencePoint("5050,8050,43");
    vn::test::PickAnswers freshDriver(fresh.View().Input());
    freshDriver.Then([&] { freshInput.commandline("L10"); });
    std::vector<double> moved;
    ASSERT_TRUE(freshInput.getPoint(moved, "moved"));
    EXPECT_EQ(moved, (std::vector<double>{5040, 8050, 43}));
}

// Every pick takes typed coordinates, the control's own and those the tools ask
// through the engine's utility object (a section line, a fence, a move): "XYZ:"
// stands in the command line while it waits. A field read only in part
// ("5010x") is refused, named in the feedback, and the pick waits on.
TEST_F(PickingTest, EveryPickTakesTypedCoordinatesAndRefusesAFieldReadInPart) {
    std::vector<std::string> lines;
    cad.setCommandLine = [&lines](const std::string& text) { lines.push_back(text); };
    CADUtility& utility = *input.GetVDUtility();
    struct Case {
        const char* pick; // its prompt
        std::function<bool(std::vector<double>&)> run;
        const char* typed;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"getPoint",
         [&](std::vector<double>& p) { return input.getPoint(p, "getPoint"); },
         "5010,8015",
         {5010, 8015, 0}},
        {"utility GetPoint",
         [&](std::vector<double>& p) { return utility.GetPoint("utility GetPoint", p); },
         "5010,8015",
         {5010, 8015, 0}},
        {"utility GetPointFrom",
         [&](std::vector<double>& p) {
             return utility.GetPointFrom({5000, 8000, 0}, "utility GetPointFrom", p);
         },
         "R10",
         {5020, 8015, 0}}, // from the last point taken
        {"utility GetCorner",
         [&](std::vector<double>& p) {
             return utility.GetCorner({5000, 8000, 0}, "utility GetCorner", p);
         },
         "5030,8040",
         {5030, 8040, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        lines.clear();
        fed.clear();
        vn::test::PickAnswers driver(cad.View().Input());
        driver.Then([&] { input.commandline("5010x,8015"); }, false);
        driver.Then([&] { input.commandline(c.typed); });
        std::vector<double> p;
        ASSERT_TRUE(c.run(p));
        EXPECT_EQ(p, c.expected);
        EXPECT_TRUE(Fed(c.pick)) << "the prompt is shown";
        EXPECT_TRUE(Fed(
            "Typed point refused: the easting \"5010x\" is not a number (type easting,northing[,level])"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "XYZ:");
        EXPECT_EQ(lines.back(), "") << "the line is emptied when the pick ends";
        EXPECT_FALSE(cad.PickActive());
    }
    const std::vector<double> base{5000, 8000, 0};
    double distance = 0;
    vn::test::PickAnswers driver(cad.View().Input());
    driver.Then([&] { input.commandline("5003,8004"); });
    ASSERT_TRUE(utility.GetDistance(base, "Distance", distance));
    EXPECT_DOUBLE_EQ(distance, 5.0) << "a typed point gives its distance from the base";
}

// A pick or typed point beyond what the program holds (1e9 m), or not wholly a
// number, is refused, named in the feedback, and the pick waits on: one rule for
// the control's picks and the utility's, typed or picked (here from the
// headless queue, as a script's picks come). A word is no point (never the
// origin or the caller's point), nor is a level that is no number or active Z
// word, nor a level written with a decimal comma.
TEST_F(PickingTest, APointBeyondWhatTheProgramHoldsIsRefusedNamedAndThePickWaitsOn) {
    CADUtility& utility = *input.GetVDUtility();
    const std::function<bool(std::vector<double>&)> picks[] = {
        [&](std::vector<double>& p) { return input.getPoint(p, "getPoint"); },
        [&](std::vector<double>& p) { return utility.GetPoint("utility GetPoint", p); },
    };
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {
        {"nan,8015",
         "Typed point refused: the easting \"nan\" is not a number (type easting,northing[,level])"},
        {"inf,8015",
         "Typed point refused: the easting \"inf\" is not a number (type easting,northing[,level])"},
        {"1e15,8015",
         "Typed point refused: the easting \"1e15\" is out of range (coordinates reach 100000000 m) (type "
         "easting,northing[,level])"},
        {"999000000,8015",
         "Typed point refused: the easting \"999000000\" is out of range (coordinates reach 100000000 m) "
         "(type easting,northing[,level])"},
        {"5010,1e308",
         "Typed point refused: the northing \"1e308\" is out of range (coordinates reach 100000000 m) (type "
         "easting,northing[,level])"},
        {"abc",
         "Typed point refused: \"abc\" is no point (type easting,northing[,level], or U, D, L or R and a "
         "distance)"},
        {"1x",
         "Typed point refused: \"1x\" is no point (type easting,northing[,level], or U, D, L or R and a "
         "distance)"},
        {"5050,8050,zz",
         "Typed point refused: the level \"zz\" is not a number (type easting,northing[,level])"},
        {"5050,8050,43,5", "Typed point refused: \"5050,8050,43,5\" holds 4 fields, more than a point's "
                           "three (decimal commas?) "
                           "(type easting,northing[,level], or U, D, L or R and a distance)"},
        {"Rx", "Typed point refused: the distance \"x\" is not a number (type easting,northing[,level])"},
    };
    for (const auto& pick : picks)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            fed.clear();
            vn::test::PickAnswers driver(cad.View().Input());
            driver.Then([&] { input.commandline(c.typed); }, false);
            driver.Then([&] { input.commandline("5010,8015"); });
            std::vector<double> p;
            ASSERT_TRUE(pick(p));
            EXPECT_EQ(p, (std::vector<double>{5010, 8015, 0}));
            EXPECT_TRUE(Fed(c.told));
        }
    vn::ui::SetHeadless(true);
    for (const auto& pick : picks)
        for (const vn::ui::Pick far : {vn::ui::Pick{1e15, 8015, 0}, vn::ui::Pick{5010, 8015, 1e12}}) {
            fed.clear();
            vn::ui::PickQueue::Instance().Set({far, {5010, 8015, 0}});
            std::vector<double> p;
            ASSERT_TRUE(pick(p));
            EXPECT_EQ(p, (std::vector<double>{5010, 8015, 0}));
            EXPECT_TRUE(Fed(far.x > 1e9
                                ? "Pick refused: the easting 1E+15 is out of range (coordinates reach "
                                  "100000000 m)"
                                : "Pick refused: the level 1000000000000 is out of range (coordinates "
                                  "reach 100000000 m)"));
        }
    vn::ui::SetHeadless(false);
}

TEST_F(PickingTest, SwallowMethodOneFeedsTheReceiverAndThePickKeepsWaiting) {
    std::vector<std::pair<int, Point3>> received;
    cad.pickReceiver = [&](int method, Point3 p) { received.push_back({method, p}); };
    input.setSwallowMethod(kSwallowCoGo);
    vn::test::PickAnswers driver(cad.View().Input());
    driver.Then([&] { Click(view, {400, 300}); });
    driver.Then([&] { Click(view, {420, 300}); });
    driver.Then([&] { input.InteruptGetPoint("CANCEL"); });
    std::vector<double> p{0, 0, 0};
    EXPECT_FALSE(input.getPoint(p, "Pick"));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].first, 1);
    EXPECT_NEAR(received[1].second.x - received[0].second.x, 20 * view->PixelSize(), 1e-6);

    // Method 4: the elevation window is told and the point is the pick's too.
    input.setSwallowMethod(kSwallowElevation);
    vn::test::PickAnswers again(cad.View().Input());
    again.Then([&] { Click(view, {400, 300}); });
    EXPECT_TRUE(input.getPoint(p, "Pick"));
    EXPECT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].first, 4);
}

TEST_F(PickingTest, CornerZoomDuringAPickSkipsAndRightClickEndsItWithRclick) {
    int rclicks = 0;
    cad.Control().Rclick = [&] { ++rclicks; };
    const double height = view->ViewSize();
    vn::test::PickAnswers driver(cad.View().Input());
    driver.Then([&] { Click(view, {10, 10}); }); // top left: zoom in, the pick goes on
    driver.Then(
        [&] {
            std::vector<double> other{0, 0, 0};
            EXPECT_FALSE(input.getPoint(other, "another")); // only one pick waits
        },
        false);
    driver.Then([&] { input.commandline("1,2"); });
    std::vector<double> p{0, 0, 0};
    ASSERT_TRUE(input.getPoint(p, "Pick"));
    EXPECT_EQ(p, (std::vector<double>{1, 2, 0}));
    EXPECT_TRUE(Fed("skip"));
    EXPECT_TRUE(Fed("command still active!"));
    EXPECT_DOUBLE_EQ(view->ViewSize(), height / 2);
    EXPECT_EQ(rclicks, 0);

    vn::test::PickAnswers right(cad.View().Input());
    right.Then([&] { Click(view, {400, 300}, Qt::RightButton); });
    EXPECT_FALSE(input.getPoint(p, "Pick"));
    EXPECT_EQ(rclicks, 1);
}

TEST_F(PickingTest, InterruptsAndKeysTellWhyThePickEnded) {
    vn::test::PickAnswers driver(cad.View().Input());
    driver.Then([&] { input.InteruptGetPoint("SCALE,500"); }, false);
    driver.Then([&] { input.InteruptGetPoint("RELOADTB"); });
    driver.Then([&] { QTest::keyClick(view, Qt::Key_A); });
    std::vector<double> p{0, 0, 0};
    EXPECT_FALSE(input.getPoint(p, "Pick"));
    EXPECT_EQ(input.getLastExitReason(), kExitReloadTitle);
    EXPECT_DOUBLE_EQ(cad.Shape().scale, 500);
    EXPECT_FALSE(input.getPoint(p, "Pick"));
    EXPECT_EQ(input.getLastExitReason(), kExitAlign);
}

TEST_F(PickingTest, RubberBandPolylineInProgressThenClosePoly) {
    const Point3 a = view->PixelToWorld(150, 450), b = view->PixelToWorld(400, 150);
    vn::test::PickAnswers driver(cad.View().Input());
    driver.Then([&] { Click(view, PixelOf(a)); });
    driver.Then([&] { Click(view, PixelOf(b)); });
    driver.Then([&] { Mouse(view, QEvent::MouseMove, {650, 430}, Qt::NoButton, Qt::NoButton); }, false);
    QImage shot;
    driver.Then([&] { shot = cad.grab().toImage(); }, false);
    driver.Then([&] { input.USERpolylineForce(1); }, false); // the shell's "&Close Poly"
    driver.Then([&] { QTest::keyClick(view, Qt::Key_Escape); });
    const std::string handle = input.USERpolyline("WALLS", 2, "", false, false);
    ASSERT_FALSE(handle.empty());
    auto* pl = cadengine::As<cadengine::PolylineEntity>(cad.Control().Drawing().FindByHandle(handle));
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->vertices.size(), 2u);
    EXPECT_TRUE(pl->IsClosed());
    EXPECT_EQ(pl->layer, "WALLS");
    EXPECT_TRUE(Fed("poly start"));
    EXPECT_TRUE(Fed("poly fin"));
    ASSERT_FALSE(shot.isNull());
    shot.save(QString(VN_TEST_OUTPUT_DIR) + "/rubber_band_polyline.png");
    // The rubber line runs from the last point towards the cursor: its pixels
    // differ from the background half way along.
    const QColor background = shot.pixelColor(700, 100);
    const QPoint from = PixelOf(b) + QPoint(3, 3), to = QPoint(653, 433); // widget frame of 3 pixels
    const QPoint mid = (from + to) / 2;
    bool drawn = false;
    for (int dy = -2; dy <= 2; ++dy) drawn = drawn || shot.pixelColor(mid.x(), mid.y() + dy) != background;
    EXPECT_TRUE(drawn);
}

} // namespace

namespace {

TEST_F(PickingTest, RightClickRaisesRclickARightDragPansInstead) {
    int rclicks = 0;
    cad.Control().Rclick = [&] { ++rclicks; };
    Click(view, {400, 300}, Qt::RightButton);
    EXPECT_EQ(rclicks, 1);
    const Point3 centre = view->ViewCentre();
    Mouse(view, QEvent::MouseButtonPress, {400, 300}, Qt::RightButton, Qt::RightButton);
    Mouse(view, QEvent::MouseMove, {420, 290}, Qt::NoButton, Qt::RightButton);
    EXPECT_TRUE(cad.PanActive());
    Mouse(view, QEvent::MouseButtonRelease, {420, 290}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(rclicks, 1) << "a pan raises no Rclick";
    EXPECT_NEAR(view->ViewCentre().x, centre.x - 20 * view->PixelSize(), 1e-6);
    EXPECT_NEAR(view->ViewCentre().y, centre.y - 10 * view->PixelSize(), 1e-6);
}

TEST_F(PickingTest, KeysZoomAndPanWithoutFloodingTheFeedback) {
    const double height = view->ViewSize();
    const Point3 centre = view->ViewCentre();
    QTest::keyClick(view, Qt::Key_Equal, {}, -1);
    EXPECT_DOUBLE_EQ(view->ViewSize(), height / 2);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_GT(view->ViewCentre().y, centre.y);
    EXPECT_FALSE(Fed("press61"));
    EXPECT_FALSE(Fed("PLankeydown" + std::to_string(int(Qt::Key_Up))));
    int mode = 0;
    cad.setClickMode = [&](int m) { mode = m; };
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(mode, 99);
}

TEST_F(PickingTest, DtmActiveZWithoutAModelWarnsAndSwitchesItOff) {
    vn::ui::SetHeadless(true);
    vn::ui::AnswerQueue::Instance().Clear();
    vn::ui::PickQueue::Instance().Set({{5, 6, 0}});
    input.SetActiveZ("DTM");
    std::vector<double> p{0, 0, 0};
    EXPECT_TRUE(input.getPoint(p, "Pick"));
    EXPECT_DOUBLE_EQ(p[2], -9999.9);
    EXPECT_EQ(input.SetActiveZ(""), "") << "the active Z was switched off";
    vn::ui::SetHeadless(false);
}

// An active Z of "PROMPT" asks "Enter Level" at each pick: an answer that is
// not wholly a number (a word, a decimal comma, nothing) is refused, said, and
// the pick waits on for the next; a number is the level.
TEST_F(PickingTest, PromptedLevelsThatAreNoNumberAreRefusedAndThePickWaitsOn) {
    vn::ui::SetHeadless(true);
    vn::ui::AnswerQueue::Instance().Set({"abc", "43,5", "", "1x", "43.5"});
    vn::ui::PickQueue::Instance().Set({{1, 2, 0}, {3, 4, 0}, {5, 6, 0}, {7, 8, 0}, {9, 10, 0}});
    input.SetActiveZ("PROMPT");
    std::vector<double> p{0, 0, 0};
    EXPECT_TRUE(input.getPoint(p, "Pick"));
    EXPECT_EQ(p, (std::vector<double>{9, 10, 43.5}));
    for (const char* fault : {"the level \"abc\" is not a number", "the level \"43,5\" has a decimal comma",
                              "the level \"\" is empty", "the level \"1x\" is not a number"})
        EXPECT_TRUE(Fed(std::string("Level refused: ") + fault)) << fault;
    vn::ui::AnswerQueue::Instance().Set({"zz"});
    vn::ui::PickQueue::Instance().Set({{1, 2, 0}});
    EXPECT_FALSE(input.getPoint(p, "Pick")) << "no pick left after the refused level";
    input.SetActiveZ("");
    vn::ui::SetHeadless(false);
}

TEST_F(PickingTest, RightButtonHeldOpensTheZoomMenu) {
    Mouse(view, QEvent::MouseButtonPress, {400, 300}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(cad.findChild<QMenu*>("zoomMenu"), nullptr) << "shown before the button was held";
    QMenu* menu = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (menu = cad.findChild<QMenu*>("zoomMenu")) != nullptr; }, 10000));
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text(), "Zoom &In");
    EXPECT_EQ(menu->actions()[3]->text(), "Zoom &Extents");
    menu->close();
    Mouse(view, QEvent::MouseButtonRelease, {400, 300}, Qt::RightButton, Qt::NoButton);
}

TEST_F(PickingTest, ReadOutCarriesTheActiveLevel) {
    EXPECT_EQ(cad.Coordinates().CoordinateReadOut({1, 2, 0}), std::string(65, ' '));
    EXPECT_EQ(cad.Coordinates().CoordinateReadOut({1, 2, 0}), "1.000,2.000");
    input.SetActiveZ("12.5");
    EXPECT_EQ(cad.Coordinates().CoordinateReadOut({1, 2, 0}), "1.000,2.000,12.500");
    input.SetActiveZ("DTM");
    EXPECT_EQ(cad.Coordinates().CoordinateReadOut({1, 2, 0}), "1.000,2.000") << "no model: no level";
    cad.Coordinates().modelLevel = [](double x, double y) { return x + y; };
    EXPECT_EQ(cad.Coordinates().CoordinateReadOut({1, 2, 0}), "1.000,2.000,3.000");
}

// The "Z" button under the view asks for the active level (headless: the
// answer queue); an answer that is no level, DTM or PROMPT keeps the last one.
TEST_F(PickingTest, TheZButtonSetsTheActiveLevelTheReadOutCarries) {
    auto* z = cad.findChild<QPushButton*>("btnNewZ");
    ASSERT_NE(z, nullptr);
    vn::ui::SetHeadless(true);
    vn::ui::AnswerQueue::Instance().Set({"7.25", "abc", "dtm"});
    cad.Coordinates().modelLevel = [](double x, double y) { return x * y; };
    cad.Coordinates().CoordinateReadOut({0, 0, 0}); // the sizing answer
    z->click();
    EXPECT_EQ(cad.Coordinates().ReadOutAt({2, 3, 0}), "2.000,3.000,7.250");
    z->click();
    EXPECT_EQ(cad.Coordinates().ReadOutAt({2, 3, 0}), "2.000,3.000,7.250") << "\"abc\" is refused";
    z->click();
    EXPECT_EQ(cad.Coordinates().ReadOutAt({2, 3, 0}), "2.000,3.000,6.000") << "dtm: the model's level";
    vn::ui::SetHeadless(false);
}

TEST_F(PickingTest, ASlowClickIsTakenADragIsNot) {
    const QPoint at{400, 300};
    vn::test::PickAnswers driver(cad.View().Input());
    driver.Then([&] {
        Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        QTimer::singleShot(
            500, [&] { Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); });
    });
    std::vector<double> p{0, 0, 0};
    ASSERT_TRUE(input.getPoint(p, "Pick"));
    EXPECT_NEAR(p[0], view->PixelToWorld(at.x(), at.y()).x, 1e-6);
    EXPECT_FALSE(Fed("drag"));

    // Pressed and dragged 100 pixels: a drag, not a pick; released on the pick
    // that follows: a zoom window, and the pick goes on to take a typed point.
    const double height = view->ViewSize();
    vn::test::PickAnswers drag(cad.View().Input());
    drag.Then([&] {
        Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, {500, 360}, Qt::NoButton, Qt::LeftButton);
    });
    drag.Then(
        [&] {
            Mouse(view, QEvent::MouseButtonRelease, {500, 360}, Qt::LeftButton, Qt::NoButton);
        },
        false);
    drag.Then([&] { input.commandline("1,2"); });
    ASSERT_TRUE(input.getPoint(p, "Pick"));
    EXPECT_EQ(p, (std::vector<double>{1, 2, 0}));
    EXPECT_TRUE(Fed("drag"));
    EXPECT_LT(view->ViewSize(), height / 4);
}

// The interactive 3D rotation that ends the way into 3D: while it runs the
// control refuses to quit; a drag turns the view (half a degree a pixel), a
// left click does not end it, Enter does; one previous-view step goes back to
// the view before the turn.
TEST_F(PickingTest, ThreeDRotationTurnsWithTheDragUntilEnter) {
    AddLine({0, 0, 0}, {10, 10, 5});
    cad.Control().Views().ZoomFactor(-1);
    bool activeDuring = false, quitRefused = false;
    cadengine::ViewState before;
    vn::test::PickAnswers turn(cad.View().Input());
    turn.Then([&] {
        activeDuring = cad.Control().Views().Rotate3DActive;
        quitRefused = !input.OKtoQuit();
        before = view->Transform().View();
        Mouse(view, QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, {460, 260}, Qt::NoButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, {460, 260}, Qt::LeftButton, Qt::NoButton);
        QTest::keyClick(view, Qt::Key_Return);
    });
    cad.Control().Views().Go3D(1); // returns when the rotation ends
    EXPECT_TRUE(activeDuring);
    EXPECT_TRUE(quitRefused);
    EXPECT_FALSE(cad.Control().Views().Rotate3DActive);
    EXPECT_TRUE(input.OKtoQuit());
    EXPECT_EQ(cad.Control().Drawing().settings.renderMode, cadengine::kRenderShaded);
    // From plan (azimuth 0, elevation clamped from 90): 60 px right turns -30
    // degrees, 40 px up tilts -20 degrees.
    const double deg = std::numbers::pi / 180.0;
    const Point3 expected = cadengine::OrbitDirection(before.direction, -30 * deg, -20 * deg);
    const Point3 turned = view->Transform().View().direction;
    EXPECT_NEAR(turned.x, expected.x, 1e-9);
    EXPECT_NEAR(turned.y, expected.y, 1e-9);
    EXPECT_NEAR(turned.z, expected.z, 1e-9);
    EXPECT_LT(turned.z, 0.95); // no longer looking straight down
    QTest::qWait(20);
    cad.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/rotation_3d.png");
    ASSERT_TRUE(view->ZoomPrevious());
    EXPECT_EQ(view->Transform().View().direction, before.direction);
}

} // namespace
