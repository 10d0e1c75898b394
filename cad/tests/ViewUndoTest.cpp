// Views and drawing undo: the visible window, extents text, zoom factors, the
// 3D modes and standard views, and undo groups keyed by the application's id.
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "testsupport/PickAnswers.h"
#include "testsupport/RecordingFakes.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace cad;

namespace {

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        cad.resize(800, 600);
        cad.show(); // offscreen: the view takes its size
    }
    cadengine::Handle AddLine(double x1, double y1, double x2, double y2) {
        auto line = cad.Control().Drawing().NewEntity<cadengine::LineEntity>();
        line->start = {x1, y1, 0}, line->end = {x2, y2, 0};
        return cad.Control().Drawing().Add(std::move(line))->GetHandle();
    }
    Window2D Screen() {
        Window2D w;
        cad.Control().Views().GetScreenExtents(w.llx, w.lly, w.urx, w.ury);
        return w;
    }
    CADctrlWidget cad;
};

TEST_F(ViewTest, ScreenExtentsSetAndReadBack) {
    cad.Control().Views().SetScreenExtents(0, 0, 10, 10);
    EXPECT_EQ(cad.View().ViewCentre(), (cadengine::Point3{5, 5, 0}));
    EXPECT_DOUBLE_EQ(cad.View().ViewSize(), 10.0);
    const Window2D w = Screen();
    EXPECT_NEAR(w.lly, 0.0, 1e-9);
    EXPECT_NEAR(w.ury, 10.0, 1e-9);
    EXPECT_NEAR(w.urx - w.llx, cad.View().Transform().ViewWidth(), 1e-9);
    cad.Control().Views().SetScreenExtents(0, 5, 0, 9); // both x 0: nothing
    cad.Control().Views().SetScreenExtents(2, 5, 8, 5); // no height: refused, nothing divides by zero
    EXPECT_DOUBLE_EQ(cad.View().ViewSize(), 10.0);
    EXPECT_EQ(cad.View().ViewCentre(), (cadengine::Point3{5, 5, 0}));
}

TEST_F(ViewTest, ExtentsTextAndZoomFactors) {
    AddLine(1000, 2000, 1100.5, 2050.25);
    EXPECT_EQ(cad.Control().Views().GetExtentsString(), "1000.000,2000.000,1100.500,2050.250");
    cad.Control().Views().ZoomFactor(-1);
    EXPECT_NEAR(cad.View().ViewCentre().x, 1050.25, 1e-9);
    const double extentsHeight = cad.View().ViewSize();
    cad.Control().Views().ZoomFactor(2);
    EXPECT_NEAR(cad.View().ViewSize(), extentsHeight / 2, 1e-9);
    cad.Control().Views().ZoomFactor(-500);
    EXPECT_NEAR(cad.View().ViewSize(), cad.View().width() / double(cad.View().logicalDpiX()) / 39.37 * 500,
                1e-9);
    EXPECT_TRUE(cad.Control().UndoGroupOpen());
    cad.Control().Views().ZoomFactor(0); // refused with a log line; the view stays
    EXPECT_GT(cad.View().ViewSize(), 0.0);
}

TEST_F(ViewTest, ThreeDModesAndStandardViews) {
    auto text = cad.Control().Drawing().NewEntity<cadengine::TextEntity>();
    text->text = "A";
    auto* t = cad.Control().Drawing().Add(std::move(text));
    const Window2D before = Screen();
    // Each change into 3D ends in the interactive rotation; Escape ends it here.
    vn::test::PickAnswers escape(cad.View().Input(), [&] {
        EXPECT_TRUE(cad.Control().Views().Rotate3DActive);
        QTest::keyClick(&cad.View(), Qt::Key_Escape);
    });
    cad.Control().Views().Go3D(0); // no 3D entry yet: the window stays
    EXPECT_NEAR(Screen().llx, before.llx, 1e-9);
    cad.Control().Views().Go3D(1);
    EXPECT_EQ(cad.Control().Drawing().settings.renderMode, 32);
    EXPECT_EQ(cad.Control().Drawing().Model().clipPlanes.size(), 4u);
    EXPECT_EQ(cad.Control().Drawing().Model().clipPlanes[0].name, "Clip1");
    cad.Control().Views().Go3D(2);
    EXPECT_EQ(cad.Control().Drawing().settings.renderMode, 40);
    const Window2D in3D = Screen();
    cad.Control().Views().Go3D(1); // already in 3D: nothing is captured or clipped again
    EXPECT_NEAR(Screen().llx, in3D.llx, 1e-9);
    cad.Control().Views().Go3D(0);
    EXPECT_EQ(cad.Control().Drawing().settings.renderMode, 4);
    EXPECT_TRUE(cad.Control().Drawing().Model().clipPlanes.empty());
    EXPECT_NEAR(Screen().lly, before.lly, 1e-9);
    cad.Control().Views().GoView(7);
    EXPECT_EQ(t->extrusion, (cadengine::Point3{-0.5, -0.5, 0.5}));
    cad.Control().Views().GoView(8);
    EXPECT_EQ(t->extrusion, (cadengine::Point3{0.5, -0.5, 0.5}));
    cad.Control().Views().GoView(11); // only redraws
    EXPECT_EQ(t->extrusion, (cadengine::Point3{0.5, -0.5, 0.5}));
}

// A pan step is an eighth of the view rounded to whole pixels, so the picture
// moves without resampling: 806 x 604 pixels step 101 across and 76 up and down
// (an eighth is 100.75 and 75.5).
TEST_F(ViewTest, PanMovesAnEighthOfTheViewInWholePixels) {
    // The widget's frame around the view stays as it is.
    cad.resize(cad.width() + 806 - cad.Control().Views().ViewWidthPixels(),
               cad.height() + 604 - cad.Control().Views().ViewHeightPixels());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return cad.Control().Views().ViewWidthPixels() == 806 &&
               cad.Control().Views().ViewHeightPixels() == 604;
    })) << cad.Control().Views().ViewWidthPixels()
        << " x " << cad.Control().Views().ViewHeightPixels() << " in " << cad.width() << " x "
        << cad.height();
    cad.Control().Views().SetScreenExtents(0, 0, 80.6, 60.4);
    struct Case {
        std::int16_t direction;
        double dxPixels, dyPixels;
    };
    for (const Case c : {Case{1, 0, 76}, Case{2, 0, -76}, Case{3, -101, 0}, Case{4, 101, 0}, Case{9, 0, 0}}) {
        const cadengine::Point3 before = cad.View().ViewCentre();
        const double pixel = cad.View().PixelSize();
        cad.Control().Views().Pan(c.direction);
        EXPECT_NEAR((cad.View().ViewCentre().x - before.x) / pixel, c.dxPixels, 1e-6) << c.direction;
        EXPECT_NEAR((cad.View().ViewCentre().y - before.y) / pixel, c.dyPixels, 1e-6) << c.direction;
    }
}

TEST_F(ViewTest, UndoOfACommandWithTwoZoomsAndRedoOfAllOfThem) {
    std::int32_t id = 7;
    cad.Control().StartUndoGroup(id);
    const cadengine::ViewState view0 = cad.View().Transform().View();
    const cadengine::Handle line = AddLine(0, 0, 100, 50); // the command
    cad.Control().Views().ZoomFactor(-1);                  // two zooms, under the same id
    cad.Control().Views().ZoomFactor(2);
    const cadengine::ViewState zoomed = cad.View().Transform().View();
    EXPECT_EQ(cad.Control().UndoStack().Rows(), 4u); // base row, command, two zooms

    cad.Control().Undo(7);
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(line), nullptr);
    EXPECT_EQ(cad.Control().UndoStack().LastEngineSteps(), 1); // only the command changed the drawing
    EXPECT_EQ(cad.View().Transform().View(), view0);

    cad.Control().Redo(7);
    EXPECT_NE(cad.Control().Drawing().FindByHandle(line), nullptr);
    EXPECT_EQ(cad.View().Transform().View(), zoomed); // every row of the id, zooms included
    EXPECT_FALSE(cad.Control().CannotUndo());
}

TEST_F(ViewTest, GroupThatRecordedNothingNeverUndoesAnOlderChange) {
    std::int32_t first = 1, second = 2;
    cad.Control().StartUndoGroup(first);
    const cadengine::Handle line = AddLine(0, 0, 1, 1);
    cad.Control().StartUndoGroup(second); // a command that changes nothing in the drawing
    cad.Control().Undo(2);
    EXPECT_NE(cad.Control().Drawing().FindByHandle(line), nullptr);
    EXPECT_EQ(cad.Control().UndoStack().LastEngineSteps(), 0);
    cad.Control().Undo(1);
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(line), nullptr);
    cad.Control().Undo(42); // no row: only closes the open group
    EXPECT_FALSE(cad.Control().UndoGroupOpen());
}

TEST_F(ViewTest, CannotUndoTellsWhenTheHistoryNoLongerMatches) {
    vn::test::RecordingProgramLog log;
    std::int32_t id = 0;
    cad.Control().StartUndoGroup(id); // before any id: records 0 and writes 0 back
    EXPECT_EQ(id, 0);
    id = 5;
    cad.Control().StartUndoGroup(id);
    const cadengine::Handle mine = AddLine(0, 0, 1, 1);
    cad.Control().Undo(5);
    const cadengine::Handle outside = AddLine(5, 5, 6, 6); // a change made under no group
    cad.Control().Redo(5);
    EXPECT_TRUE(cad.Control().CannotUndo());
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(mine), nullptr);
    EXPECT_NE(cad.Control().Drawing().FindByHandle(outside), nullptr);
    cad.Control().ResetUndo();
    EXPECT_FALSE(cad.Control().CannotUndo());
}

// A new drawing is set up by the control and again by the shell that asked for
// it; the set-up opens a view group each time. Every command after it is still
// its own step of undo.
TEST_F(ViewTest, CommandsAfterANewDrawingSetUpTwiceAreUndoneOneByOne) {
    struct ControlShown {
        explicit ControlShown(CADctrl* cad) { vn::App().pCAD = cad; }
        ~ControlShown() { vn::App().pCAD = nullptr; }
    } const shown(&cad.Control());
    cad.Control().Files().newDWG();
    cad.Control().AfterOpenReInit();
    std::int32_t first = 1, second = 2;
    cad.Control().StartUndoGroup(first);
    const cadengine::Handle one = AddLine(0, 0, 1, 1);
    cad.Control().StartUndoGroup(second);
    const cadengine::Handle two = AddLine(2, 2, 3, 3);
    cad.Control().Undo(2);
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(two), nullptr);
    EXPECT_NE(cad.Control().Drawing().FindByHandle(one), nullptr);
    cad.Control().Redo(2);
    EXPECT_NE(cad.Control().Drawing().FindByHandle(two), nullptr);
    EXPECT_FALSE(cad.Control().CannotUndo());
}

} // namespace

// An undo takes the handle counter back with the entities the command made, so
// the drawing saved after it is the one before the command; the redo brings the
// entities back under their own handles, and a handle still held is never given
// out again.
TEST_F(ViewTest, UndoTakesTheHandleCounterBackUnlessAHandleIssuedSinceIsHeld) {
    cadengine::Document& doc = cad.Control().Drawing();
    std::int32_t id = 3;
    cad.Control().StartUndoGroup(id);
    const cadengine::Handle before = doc.HandleSeed();
    const cadengine::Handle a = AddLine(0, 0, 1, 1), b = AddLine(1, 1, 2, 2);
    const cadengine::Handle after = doc.HandleSeed();
    cad.Control().Undo(3);
    EXPECT_EQ(doc.HandleSeed(), before);
    cad.Control().Redo(3);
    EXPECT_NE(doc.FindByHandle(a), nullptr);
    EXPECT_NE(doc.FindByHandle(b), nullptr);
    EXPECT_EQ(doc.HandleSeed(), after);

    // While the redo waits, a new entity never takes a handle the undo took
    // back; a change made under no group keeps its handle past later undos.
    cad.Control().Undo(3);
    const cadengine::Handle outside = AddLine(5, 5, 6, 6);
    EXPECT_GE(outside, after);
    id = 4;
    cad.Control().StartUndoGroup(id);
    AddLine(7, 7, 8, 8);
    cad.Control().Undo(4);
    EXPECT_GT(doc.HandleSeed(), outside);
}
