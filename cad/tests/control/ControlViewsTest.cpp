// The control's views with no window: zooms to the extents of tiny and empty
// drawings, refused screen windows, pans in whole-pixel eighths of the view,
// view steps undone and redone with their command, and the plot grid and
// screen grid switches, and the set-up of an opened drawing. The screen is
// 800 x 600 pixels.
#include "HeadlessControl.h"
#include "RecordedLog.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using cad::test::HeadlessControl;
using cad::test::RecordedLog;
using cadengine::Point3;

namespace {

template <class T> T* Add(HeadlessControl& cad, std::unique_ptr<T> e) {
    return cad.Drawing().Add(std::move(e));
}

cadengine::Entity* AddLine(HeadlessControl& cad, Point3 a, Point3 b) {
    auto line = cad.Drawing().NewEntity<cadengine::LineEntity>();
    line->start = a, line->end = b;
    return Add(cad, std::move(line));
}

cadengine::PolylineEntity* AddOutline(HeadlessControl& cad, double x0, double y0, double w, double h) {
    auto p = std::make_unique<cadengine::PolylineEntity>();
    for (Point3 q :
         {Point3{x0, y0, 0}, Point3{x0 + w, y0, 0}, Point3{x0 + w, y0 + h, 0}, Point3{x0, y0 + h, 0}})
        p->vertices.push_back({q, 0.0});
    p->SetClosed(true);
    p->layer = "$TBOUTLINE-Site 01";
    return Add(cad, std::move(p));
}

const cadengine::ViewState& ViewOf(const HeadlessControl& cad) {
    return cad.screen.Transform().View();
}

TEST(ControlViewsTest, ExtentsOfAnEmptyDrawingAreTheDefaultWindowAndZoomLeavesTheView) {
    HeadlessControl cad;
    EXPECT_EQ(cad.Views().GetExtentsString(), "0.000,0.000,12.000,9.000");
    const cadengine::ViewState before = ViewOf(cad);
    cad.Views().ZoomFactor(-1);
    EXPECT_EQ(ViewOf(cad), before);
    EXPECT_EQ(cad.UndoStack().UndoStepCount(), 0); // nothing changed, no view step
}

TEST(ControlViewsTest, ZoomToExtentsOfASinglePointKeepsTheHeightAroundIt) {
    HeadlessControl cad;
    cad.Views().SetScreenExtents(0, 0, 40, 30);
    auto point = cad.Drawing().NewEntity<cadengine::PointEntity>();
    point->position = {451000.25, 300000.75, 12.5};
    Add(cad, std::move(point));
    EXPECT_EQ(cad.Views().GetExtentsString(), "451000.250,300000.750,451000.250,300000.750");
    double zLow = 0, zHigh = 0;
    cad.Views().GetExtentsZ(zLow, zHigh);
    EXPECT_EQ(zLow, 12.5);
    EXPECT_EQ(zHigh, 12.5);
    cad.Views().ZoomFactor(-1);
    EXPECT_NEAR(cad.screen.ViewCentre().x, 451000.25, 1e-6);
    EXPECT_NEAR(cad.screen.ViewCentre().y, 300000.75, 1e-6);
    EXPECT_DOUBLE_EQ(cad.screen.ViewSize(), 30.0);
    EXPECT_EQ(cad.UndoStack().UndoStepCount(), 1);
}

TEST(ControlViewsTest, ScreenWindowsOfNoHeightAreRefusedAndNamed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double llx, lly, urx, ury;
        bool logged;
    };
    for (const Case& c :
         {Case{"no height", 2, 5, 8, 5, true}, Case{"upside down", 2, 9, 8, 5, true},
          Case{"not a number", 2, nan, 8, 5, true}, Case{"both x zero: ignored", 0, 5, 0, 9, false}}) {
        HeadlessControl cad;
        cad.Views().SetScreenExtents(0, 0, 40, 30);
        const cadengine::ViewState before = ViewOf(cad);
        RecordedLog log;
        cad.Views().SetScreenExtents(c.llx, c.lly, c.urx, c.ury);
        EXPECT_EQ(ViewOf(cad), before) << c.what;
        if (c.logged) {
            ASSERT_EQ(log.lines.size(), 1u) << c.what;
            EXPECT_EQ(log.lines[0], "SetScreenExtents: a window of no height is refused");
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.what;
        }
    }
}

TEST(ControlViewsTest, PanStepsAnEighthOfTheViewInWholePixels) {
    struct Case {
        std::int16_t direction;
        double dx, dy;
    };
    // 80.6 x 60.4 units on 806 x 604 pixels: 0.1 a pixel; an eighth of the view
    // is 100.75 and 75.5 pixels, a step 101 and 76 whole pixels.
    for (const Case& c :
         {Case{1, 0, 7.6}, Case{2, 0, -7.6}, Case{3, -10.1, 0}, Case{4, 10.1, 0}, Case{0, 0, 0}}) {
        HeadlessControl cad(806, 604);
        cad.Views().SetScreenExtents(0, 0, 80.6, 60.4);
        const int regens = cad.screen.regens;
        cad.Views().Pan(c.direction);
        EXPECT_NEAR(cad.screen.ViewCentre().x, 40.3 + c.dx, 1e-9) << c.direction;
        EXPECT_NEAR(cad.screen.ViewCentre().y, 30.2 + c.dy, 1e-9) << c.direction;
        EXPECT_NEAR(cad.screen.ViewSize(), 60.4, 1e-9);
        EXPECT_EQ(cad.screen.regens, regens + 1) << c.direction; // another number only redraws
    }
}

TEST(ControlViewsTest, ZoomCentreTakesTheLevelOnlyInA3DView) {
    HeadlessControl cad;
    cad.Views().ZoomCentre(5, 6, 7);
    EXPECT_EQ(cad.screen.ViewCentre(), (Point3{5, 6, 0}));
    cad.Views().Go3D(3);
    cad.Views().ZoomCentre(8, 9, 10);
    EXPECT_EQ(cad.screen.ViewCentre(), (Point3{8, 9, 10}));
}

// Going into 3D is a view step of the command's group: undo restores the plan
// view and its render mode with the drawing, redo the shaded view.
TEST(ControlViewsTest, ViewStepIsUndoneAndRedoneWithItsCommand) {
    HeadlessControl cad;
    std::int32_t id = 3;
    cad.StartUndoGroup(id);
    const cadengine::Entity* line = AddLine(cad, {0, 0, 0}, {100, 50, 0});
    const cadengine::Handle handle = line->GetHandle();
    cad.Views().SetScreenExtents(0, 0, 100, 50);
    const cadengine::ViewState plan = ViewOf(cad);
    cad.Views().Go3D(1);
    const cadengine::ViewState shaded = ViewOf(cad);
    ASSERT_EQ(cad.Drawing().settings.renderMode, cadengine::kRenderShaded);
    ASSERT_NE(shaded, plan);
    cad.Views().GoView(7); // a standard view is no step of its own
    const Point3 isoDirection = ViewOf(cad).direction;

    cad.Undo(3);
    EXPECT_EQ(cad.Drawing().FindByHandle(handle), nullptr);
    EXPECT_EQ(cad.Drawing().settings.renderMode, cadengine::kRenderWire2D);
    EXPECT_EQ(ViewOf(cad), plan);

    cad.Redo(3);
    EXPECT_NE(cad.Drawing().FindByHandle(handle), nullptr);
    EXPECT_EQ(cad.Drawing().settings.renderMode, cadengine::kRenderShaded);
    EXPECT_EQ(ViewOf(cad), shaded);
    EXPECT_NE(ViewOf(cad).direction, isoDirection);

    ASSERT_EQ(cad.inputsEnded, 0);
    cad.Views().Go3D(0); // back to plan: a pick waiting in the 3D view ends
    EXPECT_EQ(cad.inputsEnded, 1);
    EXPECT_EQ(cad.Drawing().settings.renderMode, cadengine::kRenderWire2D);
}

TEST(ControlViewsTest, PlotGridTogglesOnTheSelectedOutlineOnly) {
    HeadlessControl cad;
    cadengine::PolylineEntity* outline = AddOutline(cad, 451050, 300030, 600, 400);
    RecordedLog log;
    EXPECT_EQ(cad.PlotGrid().lines, 0u); // nothing selected and no layout shown
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "PlotGrid: select a sheet outline first");
    cad.Click().Add(AddLine(cad, {0, 0, 0}, {1, 1, 0}));
    EXPECT_EQ(cad.PlotGrid().lines, 0u); // not an outline
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 2u);

    cad.Click().Clear();
    cad.Click().Add(outline);
    EXPECT_EQ(cad.PlotGridCaption(), "200x200 Full Plot Grid");
    const int regens = cad.screen.regens;
    const cad::PlotGridResult drawn = cad.PlotGrid();
    EXPECT_FALSE(drawn.removed);
    EXPECT_EQ(drawn.lines, 5u); // eastings 451200, 451400, 451600; northings 300200, 300400
    EXPECT_EQ(cad.screen.regens, regens + 1);
    EXPECT_TRUE(cad.PlotGrid().removed);
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 2u); // the outline and the line
}

TEST(ControlViewsTest, ScreenGridSwitchesLinesAndLabelsTogether) {
    vn::GridSettings& settings = vn::App().UserSettings.ScreenGrid;
    const vn::GridSettings kept = settings;
    settings.bDoGrid = true, settings.bDoText = false;
    HeadlessControl cad;
    cad.ToggleScreenGrid();
    EXPECT_TRUE(cad.ScreenGridOn);
    EXPECT_TRUE(settings.bDoGrid && settings.bDoText);
    EXPECT_EQ(cad.gridHooks, 1) << "the grid is drawn over every draw pass from now on";
    cad.ToggleScreenGrid();
    EXPECT_FALSE(cad.ScreenGridOn);
    EXPECT_FALSE(settings.bDoGrid || settings.bDoText);
    settings = kept;
}

// An opened drawing with content keeps the view it is shown in (only an empty
// one moves to the default window) and its layers fill the layer box.
TEST(ControlViewsTest, ReInitOfAnOpenedDrawingKeepsItsViewAndFillsTheLayerBox) {
    vn::ResetAppState();
    HeadlessControl cad;
    cad.Drawing().EnsureLayer("KERB");
    auto line = cad.Drawing().NewEntity<cadengine::LineEntity>();
    line->layer = "KERB", line->end = {10, 10, 0};
    Add(cad, std::move(line));
    cad.Views().SetScreenExtents(0, 0, 40, 30);
    const cadengine::ViewState opened = ViewOf(cad);
    std::vector<std::string> shown;
    cad.Layers().layerBoxChanged = [&](const std::vector<std::string>& names, const std::string&) {
        shown = names;
    };
    cad.AfterOpenReInit();
    EXPECT_EQ(ViewOf(cad), opened);
    EXPECT_EQ(cad.iDrawingType, 0); // no project folder: a project drawing
    EXPECT_TRUE(cad.Drawing().Layers().Find("POINTS"));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "KERB"), shown.end());
}

} // namespace
