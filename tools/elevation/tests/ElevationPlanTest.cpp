// The elevation of a small plan: a reference line due east from (100, 200)
// and a notched square fence around it; the copies in the elevation document sit at
// hand-computed (along, height, across) positions, what lies outside the
// fence is dropped (texts excepted), the plan itself is untouched. Then the
// elevation goes into the plan as a block, and the pane shows it (screenshot).
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/CADpreview.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "platform/headless/AnswerQueue.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "testsupport/TempFolder.h"
#include "tools/elevation/ElevationCommands.h"
#include "tools/elevation/ui/frmElevationView.h"

#include <QMainWindow>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;
using cadengine::Point3;

// Builds one plan for all its tests, with an entity for each way the fence can treat a copy.
// Entities are remembered by handle, and Click plays a whole pick: it arms the button, fills the
// set "Click" and calls the handler.
class ElevationPlan : public ::testing::Test {
protected:
    void SetUp() override {
        vn::ui::SetHeadless(true); // picks end at once
        cad.resize(800, 600);
        // Keeps the definition file in the temporary folder instead of the work folder.
        pane.definitionFile = folder / "Elvation.ELD";
        // Due east makes the frame easy to work by hand: the direction is (1, 0) and the bearing a
        // quarter turn.
        line = Poly({{100, 200, 0}, {110, 200, 0}});
        // A square with a notch at its north-east corner.
        fence = Poly({{90, 190, 0}, {120, 190, 0}, {120, 205, 0}, {115, 205, 0}, {115, 210, 0}, {90, 210, 0}},
                     true);
        point = Add<cadengine::PointEntity>([](auto& e) { e.position = {105, 197, 12}; });
        // Its y of 215 is above the fence's top at 210, so it lies outside the fence's box as
        // well.
        outsidePoint = Add<cadengine::PointEntity>([](auto& e) { e.position = {119, 215, 1}; });
        // The middle vertex at x = 125 is past the fence's edge at 120; removing it leaves two,
        // which is still kept.
        threeVertices = Poly({{101, 201, 1}, {125, 201, 2}, {103, 199, 3}});
        // The second vertex is outside and just two exist, so FramePolyline gives the whole
        // polyline up.
        twoVertices = Poly({{101, 201, 1}, {119, 211, 2}});
        // It starts inside and ends outside, so the box selection can take it but FrameEntity
        // deletes it.
        halfLine = Add<cadengine::LineEntity>([](auto& e) {
            e.start = {101, 201, 1}, e.end = {119, 211, 2};
        });
        wholeLine = Add<cadengine::LineEntity>([](auto& e) {
            e.start = {101, 201, 1}, e.end = {104, 196, 2};
        });
        // This stands in the notch: inside the fence's box, so it is selected, but outside the
        // fence itself.
        outsideText = Add<cadengine::TextEntity>([](auto& e) { e.insertion = {118, 208, 4}, e.text = "T"; });
    }
    // The headless switch is shared by the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { vn::ui::SetHeadless(false); }

    // The entity is filled before it is added, and the handle is returned because the pane's picks
    // work by handle.
    template <class T, class F> std::string Add(F fill) {
        auto e = cad.Drawing().NewEntity<T>();
        fill(*e);
        return cad.Drawing().Add(std::move(e))->HandleString();
    }
    std::string Poly(std::vector<Point3> points, bool closed = false) {
        return Add<cadengine::PolylineEntity>([&](auto& e) {
            for (Point3 p : points) e.vertices.push_back({p, 0});
            e.SetClosed(closed);
        });
    }
    // The plan click that picks an entity for the pane.
    void Click(const std::string& handle, int target) {
        (target == 1 ? pane.btnSelectBaseline_Click() : pane.btnSelectFence_Click());
        cadengine::SelectionSet& click = cad.Drawing().SelectionSets().Add("Click");
        // ClickHandler looks at the first item alone, so a pick left from before would hide the
        // new one.
        click.Clear();
        click.Add(cad.Drawing().FindByHandle(handle));
        pane.ClickHandler();
    }
    // The elevation copies by kind, in the plan's order.
    template <class T> std::vector<const T*> Copies() {
        std::vector<const T*> found;
        for (const auto& e : pane.elevation.Model().entities)
            if (const T* t = cadengine::As<T>(e.get())) found.push_back(t);
        return found;
    }
    // The parts are along, height and across in that order, so y holds the height and not a plan
    // coordinate.
    static void ExpectAt(Point3 p, Point3 expected, const char* what) {
        EXPECT_NEAR(p.x, expected.x, 1e-9) << what;
        EXPECT_NEAR(p.y, expected.y, 1e-9) << what;
        EXPECT_NEAR(p.z, expected.z, 1e-9) << what;
    }

    vn::test::TempFolder folder;
    cad::CADctrlWidget cad;
    // The widget serves as both the entities and the input port. The pane holds references to it,
    // so it is declared after the widget and destroyed before it.
    vn::elevation::frmElevation pane{cad, cad};
    std::string line, fence, point, outsidePoint, threeVertices, twoVertices, halfLine, wholeLine,
        outsideText;
};

TEST_F(ElevationPlan, CopiesInsideTheFenceMoveIntoTheFrame) {
    // After this pick the fence handle is still empty, so ClickHandler stores the line and draws
    // nothing.
    Click(line, 1);
    EXPECT_EQ(pane.btnSelectBaselineCaption, "Elevation Ref Line: " + line);
    EXPECT_EQ(pane.elevation.Model().entities.Count(), 0u) << "nothing drawn before both are picked";
    Click(fence, 2);
    EXPECT_EQ(pane.btnSelectFenceCaption, "Elevation Boundary: " + fence);

    // Along = x - 100, height = z, across = 200 - y (right of an eastward line is south).
    const auto points = Copies<cadengine::PointEntity>();
    ASSERT_EQ(points.size(), 1u) << "the point outside is dropped";
    ExpectAt(points[0]->position, {5, 12, 3}, "the point (105, 197, 12)");
    const auto polylines = Copies<cadengine::PolylineEntity>();
    ASSERT_EQ(polylines.size(), 1u) << "the fence and the line are not copied; the two-vertex one goes";
    ASSERT_EQ(polylines[0]->vertices.size(), 2u) << "the vertex outside is removed";
    ExpectAt(polylines[0]->vertices[0].point, {1, 1, -1}, "first vertex");
    // The vertex (103, 199, 3) gives along 3, height 3 and across 200 - 199 = 1; it moved up to
    // index 1 when the middle one was erased.
    ExpectAt(polylines[0]->vertices[1].point, {3, 3, 1}, "third vertex");
    const auto lines = Copies<cadengine::LineEntity>();
    ASSERT_EQ(lines.size(), 1u) << "the line with an end outside is deleted";
    ExpectAt(lines[0]->start, {1, 1, -1}, "line start");
    // The end (104, 196, 2) gives along 4, height 2 and across 4, on the right because it lies
    // south of the line.
    ExpectAt(lines[0]->end, {4, 2, 4}, "line end");
    const auto texts = Copies<cadengine::TextEntity>();
    ASSERT_EQ(texts.size(), 1u) << "a text outside stays";
    // From (118, 208, 4): along 18, height 4, across -8. FrameEntity moves a text without asking
    // the fence.
    ExpectAt(texts[0]->insertion, {18, 4, -8}, "text in the notch");

    EXPECT_EQ(INIutils::ReadINI("ELEVDEF", "BRG", pane.definitionFile), "1.570796");
    EXPECT_EQ(INIutils::ReadINI("ELEVDEF", "OX", pane.definitionFile), "100.000");
    // The plan keeps its own entities where they were.
    const auto* planPoint = cadengine::As<cadengine::PointEntity>(cad.Drawing().FindByHandle(point));
    // Had the originals been moved instead of copies, this point would now be at (5, 12, 3).
    ExpectAt(planPoint->position, {105, 197, 12}, "the plan's point");
    EXPECT_NE(cad.Drawing().SelectionSets().Find("Elevation"), nullptr);
}

TEST_F(ElevationPlan, APickThatIsNoPolylineIsIgnored) {
    // Point entities fail the polyline cast in ClickHandler, which returns before it touches a
    // handle or caption.
    Click(point, 1);
    EXPECT_TRUE(pane.strRefLineHandle.empty());
    EXPECT_EQ(pane.btnSelectBaselineCaption, "Elevation Ref Line: NONE");
    // The handles are set directly, so that DrawElev meets a fence handle that no entity has.
    pane.strRefLineHandle = line;
    pane.strFenceHandle = "FFFF"; // missing: nothing drawn, no message
    EXPECT_FALSE(pane.DrawElev());
}

TEST_F(ElevationPlan, AddToPlanRefillsOneBlockOfTheElevation) {
    Click(line, 1);
    Click(fence, 2);
    const std::string name = pane.btnAddAsBlock_Click(10, 5);
    EXPECT_EQ(name, "Elevation_" + line + fence);
    pane.btnAddAsBlock_Click(10, 5); // again: refilled, not doubled
    const cadengine::Block* block = cad.Drawing().FindBlock(name);
    ASSERT_NE(block, nullptr);
    // Equal counts after two calls show that the first filling was removed before the second was
    // copied in.
    EXPECT_EQ(block->entities.Count(), pane.elevation.Model().entities.Count());
    EXPECT_EQ(block->basePoint.x, 10);
}

TEST_F(ElevationPlan, PaneShowsTheElevationAndItsPicks) {
    vn::CommandKeywordTable table;
    frmLib library;
    frmGrids grids(library);
    // SetUp turned headless mode on, but this test shows a real window.
    vn::ui::SetHeadless(false);
    QMainWindow main;
    main.resize(900, 700);
    QDockWidget* dock = nullptr;
    auto logic = vn::elevation::RegisterElevationCommands(
        table, cad, grids, {},
        [&](QWidget& widget) {
            dock = new QDockWidget("Elevations", &main);
            dock->setWidget(&widget);
            main.addDockWidget(Qt::BottomDockWidgetArea, dock);
            dock->hide();
            return dock;
        },
        &main);
    main.show();
    // This pane's logic is not the fixture's, so it needs its own path before the picks below draw
    // and write the file.
    logic->definitionFile = folder / "Elvation.ELD";
    // The same keyword shows the dock here and hides it at the end of the test.
    table.Find("toolelevationfly")->run("");
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    table.Find("elevbaseline")->run(line);
    table.Find("elevfence")->run(fence);
    auto* view = static_cast<vn::elevation::frmElevationView*>(dock->widget());
    EXPECT_EQ(view->btnSelectFence()->text().toStdString(), "Elevation Boundary: " + fence);
    // Four copies are left: the point, the shortened polyline, the whole line and the text.
    EXPECT_EQ(view->cadElev()->ActiveDocument()->Model().entities.Count(), 4u);
    view->resize(700, 400);
    view->grab().save(QString(VN_TEST_OUTPUT_DIR) + "/elevation-pane.png");
    // A click routed to the elevation reaches the pane's logic.
    view->btnSelectBaseline()->click();
    // The button arms the routing, and 4 is the value that sends the next click to this pane.
    EXPECT_EQ(cad.SwallowMethod(), 4);
    // Adding a set under a name already in use gives the existing set, so clearing and filling it
    // can be two separate calls.
    cad.Drawing().SelectionSets().Add("Click").Clear();
    cad.Drawing().SelectionSets().Add("Click").Add(cad.Drawing().FindByHandle(threeVertices));
    cad.pickReceiver(4, {0, 0, 0});
    EXPECT_EQ(logic->strRefLineHandle, threeVertices);
    // ClickHandler switched the routing off, so further clicks no longer reach the pane.
    EXPECT_EQ(cad.SwallowMethod(), 0);
    table.Find("toolelevationfly")->run("");
    EXPECT_FALSE(dock->isVisible());
}

} // namespace
