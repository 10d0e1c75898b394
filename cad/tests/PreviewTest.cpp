// The preview control: corner clicks, the right-button timer that must stop on
// release, the zoom menu of a held button, and DrawAfter after each redraw.
#include "cad/ui/CADpreview.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace cad;

namespace {

// Sends synthetic mouse events to a real preview widget and reads back its view size, menu count
// and callbacks. The fixture puts one line in the control's own document, then keeps a plain
// pointer to the view that receives the events. Waiting runs the Qt event loop, so timers and
// repaints are handled while a test pauses.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        preview.resize(400, 300);
        preview.show(); // offscreen: the view takes its size
        auto line = preview.ActiveDocument()->NewEntity<cadengine::LineEntity>();
        line->start = {100, 100, 0}, line->end = {300, 200, 0};
        preview.ActiveDocument()->Add(std::move(line));
        view = preview.GetVDProControl();
    }
    void Wait(int ms) { QTest::qWait(ms); }
    CADpreview preview;
    cadengine::CadView* view = nullptr;
};

TEST_F(PreviewTest, ShortRightClickOpensNoMenuButAHeldButtonDoes) {
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(200, 150));
    Wait(100);
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(200, 150));
    EXPECT_FALSE(preview.TapHoldPending());
    // The 100 ms press and this 600 ms wait make 700 ms, longer than the 650 ms hold that opens a
    // menu below, so a timer that outlived the release would show up in the count.
    Wait(600);
    EXPECT_EQ(preview.ZoomMenuCount(), 0);

    QTest::mousePress(view, Qt::RightButton, {}, QPoint(200, 150));
    Wait(650);
    EXPECT_EQ(preview.ZoomMenuCount(), 1);
    // Stops the test here on null, because the next two checks dereference the menu.
    ASSERT_NE(preview.ZoomMenu(), nullptr);
    EXPECT_EQ(preview.ZoomMenu()->actions().size(), 4);
    EXPECT_EQ(preview.ZoomMenu()->actions()[3]->text(), "Zoom &Extents");
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(200, 150));
}

TEST_F(PreviewTest, CornerClicksZoomAndTheMiddleDoesNothing) {
    const double height = view->ViewSize();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_DOUBLE_EQ(view->ViewSize(), height);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10)); // top left: in
    EXPECT_DOUBLE_EQ(view->ViewSize(), height / 2);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(390, 290)); // bottom right: extents, then 0.9
    double llx, lly, urx, ury;
    preview.GetScreenExtents(llx, lly, urx, ury);
    EXPECT_LT(llx, 100);
    EXPECT_GT(urx, 300);
    EXPECT_LT(lly, 100);
    EXPECT_GT(ury, 200);
    // The line spans x from 100 to 300, so a centred view has its middle at 200 whatever margin
    // the zoom leaves.
    EXPECT_NEAR((llx + urx) / 2, 200, 1e-9);
}

TEST_F(PreviewTest, DrawAfterRunsAfterEachRedrawAndTheDocumentStaysItsOwn) {
    int draws = 0;
    double pixel = 0;
    preview.DrawAfter = [&](cadengine::Painter& render) {
        ++draws;
        pixel = render.PixelSize();
    };
    std::string changed;
    preview.propertyChanged = [&](const std::string& p) { changed = p; };
    cadengine::Document other;
    cadengine::Document* own = preview.ActiveDocument();
    preview.SetActiveDocument(&other);
    EXPECT_EQ(preview.ActiveDocument(), own);
    EXPECT_EQ(changed, "ActiveDocument");
    preview.ZoomFactor(-1);
    view->Grab();
    // A lower bound, since a widget may repaint more than once.
    EXPECT_GE(draws, 1);
    EXPECT_DOUBLE_EQ(pixel, view->PixelSize());
}

} // namespace
