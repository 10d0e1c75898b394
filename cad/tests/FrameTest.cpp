// The control frame: the drawing kind from the file's folder, the progress
// bar's one-per-cent rule, the colour index, freezing and the headless inputs.
#include "cad/DrawingKind.h"
#include "cad/ProgressRelay.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "testsupport/RecordingFakes.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

using namespace cad;

namespace {

TEST(DrawingKindTest, FolderDecidesTheKind) {
    const KindFolders folders{"/data/Symbols", "/data/LStyles", "/data/TitleBlocks"};
    struct Case {
        const char* folder;
        std::int16_t type;
        double grid, snap;
    };
    // The kind follows from the leading part of the path: subfolders inherit it, and neither
    // letter case nor backslashes matter. Only the symbol folder gets the fine grid of 0.1 with a
    // snap of 0.025; a folder outside all three, or an empty one, is an ordinary drawing of type
    // 0.
    const Case cases[] = {
        {"/data/Symbols/Trees", 3, 0.1, 0.025},
        {"/DATA/symbols/trees", 3, 0.1, 0.025},
        {"\\data\\Symbols", 3, 0.1, 0.025},
        {"/data/LStyles/Fences", 4, 1, 0.5},
        {"/data/TitleBlocks", 2, 1, 0.5},
        {"/data/Projects/Job1", 0, 1, 0.5},
        {"", 0, 1, 0.5},
    };
    for (const Case& c : cases) {
        const DrawingKind kind = KindOfFolder(c.folder, folders);
        EXPECT_EQ(kind.type, c.type) << c.folder;
        EXPECT_EQ(kind.gridX, c.grid) << c.folder;
        EXPECT_EQ(kind.snapY, c.snap) << c.folder;
    }
    EXPECT_EQ(KindOfFolder("/data/Symbols", folders).limitsHigh, (std::pair{2.0, 2.0}));
    EXPECT_EQ(KindOfFolder("/data/LStyles", folders).extraLayers.size(), 7u);
    EXPECT_EQ(KindOfFolder("/anything", {"", "", ""}).type, 0); // an unset folder matches nothing
}

TEST(DrawingKindTest, ReinitialisationGivesASymbolDrawingItsGridAndLimits) {
    // The application state is global, so it is reset before and after. The two paths must be set
    // before the control is built, because the control works out its drawing kind during
    // construction. They differ in letter case on purpose, and the project path is a file, so its
    // folder has to be taken first.
    vn::ResetAppState();
    vn::App().UserSettings.strSymbolsFolder = "/data/Symbols";
    vn::App().strProjectFile = "/data/SYMBOLS/Trees/oak.vdf";
    CADctrlWidget cad;
    EXPECT_EQ(cad.Control().iDrawingType, 3);
    EXPECT_DOUBLE_EQ(cad.Control().Drawing().settings.gridX, 0.1);
    EXPECT_DOUBLE_EQ(cad.Control().Drawing().settings.snapX, 0.025);
    EXPECT_EQ(cad.Control().Drawing().settings.limitsLow, (cadengine::Point3{-2, -2, 0}));
    EXPECT_EQ(cad.Control().Drawing().Model().backgroundColour, 255);
    vn::ResetAppState();
}

TEST(DrawingKindTest, EmptyDrawingIsShownAroundTheDefaultWindow) {
    CADctrlWidget cad;
    cad.resize(800, 600);
    double llx, lly, urx, ury;
    // Only the centre of the window is compared, by averaging opposite edges; its width and height
    // are left open.
    cad.Control().Views().GetScreenExtents(llx, lly, urx, ury);
    EXPECT_NEAR((llx + urx) / 2, 1050, 1e-9);
    EXPECT_NEAR((lly + ury) / 2, 1050, 1e-9);
    EXPECT_EQ(cad.Control().iDrawingType, 0);
    EXPECT_TRUE(cad.Control().Drawing().Layers().Find("POINTS"));
}

TEST(ProgressTest, EngineHearsOnlyMovesOfMoreThanOnePerCentAndTheLastItem) {
    std::vector<double> told;
    ProgressRelay relay([&](double p) { told.push_back(p); });
    // Setting the maximum reports 0 at once, which is the first entry in the list. One per cent of
    // 1000 is 10 and a move must exceed that, so the first step passed on is 11.
    relay.SetMax(1000);
    ASSERT_EQ(told, std::vector<double>{0.0});
    for (int i = 1; i <= 1000; ++i) relay.SetStep(i);
    // Told at 11, 22, 33, ... 990: each more than 10 past the last; then the last
    // item, so that the bar reaches its end.
    ASSERT_EQ(told.size(), 1u + 90u + 1u);
    EXPECT_DOUBLE_EQ(told[1], 0.011);
    EXPECT_DOUBLE_EQ(told[2], 0.022);
    EXPECT_DOUBLE_EQ(told[90], 0.990);
    EXPECT_DOUBLE_EQ(told[91], 1.0);
    // Zero is the other end of the bar and is passed on like the last item.
    relay.SetStep(0); // the end always reaches the engine
    EXPECT_DOUBLE_EQ(told.back(), 0.0);

    told.clear();
    // With a maximum of zero there is nothing to take a percentage of. Each value is then passed
    // on as it stands, even a move as small as 0.25 to 0.26, and 7.0 is not cut down to 1.
    relay.SetMax(0);
    for (double v : {0.25, 0.26, 7.0}) relay.SetStep(v);
    EXPECT_EQ(told, (std::vector<double>{0.0, 0.25, 0.26, 7.0}));
}

TEST(FrameTest, ColourIndexFreezeAndInvisibleLines) {
    CADctrlWidget cad;
    CadEntitiesPort& entities = cad.Control();
    // Red sits in the lowest byte and blue in the highest, the reverse of the usual RRGGBB
    // notation, so the blue of index 5 reads 0xFF0000.
    EXPECT_EQ(entities.VdColorIndexToRGB(1), 0x0000FF); // red as blue-green-red
    EXPECT_EQ(entities.VdColorIndexToRGB(5), 0xFF0000);
    EXPECT_EQ(cad.Control().SETREDRAW(false), 0);
    EXPECT_TRUE(cad.View().Frozen());
    cad.Control().SETREDRAW(true);
    EXPECT_FALSE(cad.View().Frozen());

    cadengine::Document& doc = cad.Control().Drawing();
    auto hidden = doc.NewEntity<cadengine::LineEntity>();
    // This line type is what makes SetInvisibleLines pick the line out. Its argument chooses the
    // treatment: 1 sets the plot state to 2, 0 puts it back to 0, and -1 deletes the line, after
    // which its handle finds nothing.
    hidden->lineType = 120;
    const cadengine::Handle h = doc.Add(std::move(hidden))->GetHandle();
    doc.Add(doc.NewEntity<cadengine::PolylineEntity>());
    cad.Control().Views().SetInvisibleLines(1);
    EXPECT_EQ(doc.FindByHandle(h)->plotState, 2);
    cad.Control().Views().SetInvisibleLines(0);
    EXPECT_EQ(doc.FindByHandle(h)->plotState, 0);
    cad.Control().Views().SetInvisibleLines(-1);
    EXPECT_EQ(doc.FindByHandle(h), nullptr);
    // The polyline survives the deletion and must carry the continuous-pattern flag once the three
    // calls are through.
    for (const auto& e : doc.Model().entities) {
        if (auto* pl = cadengine::As<cadengine::PolylineEntity>(e.get())) {
            EXPECT_TRUE(pl->flags & cadengine::kPolylineContinuousPattern);
        }
    }
}

TEST(FrameTest, HeadlessLineTakesTwoPicksAndAnEmptyQueueIsNoLine) {
    vn::test::RecordingProgramLog log;
    CADctrlWidget cad;
    CadInputPort& input = cad.Control();
    // In headless mode points come from the pick queue and not from the mouse. The switch is
    // process-wide, so it is turned off again at the end.
    vn::ui::SetHeadless(true);
    // The first line uses two of the three picks and its points come back with z set to 0,
    // whatever the pick held. That leaves one pick, too few for another line, so both later calls
    // must report that none was drawn.
    vn::ui::PickQueue::Instance().Set({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    std::vector<double> a, b;
    EXPECT_TRUE(input.getLine(a, b, "Line", 1, true));
    EXPECT_EQ(a, (std::vector<double>{1, 2, 0}));
    EXPECT_EQ(b, (std::vector<double>{4, 5, 0}));
    EXPECT_FALSE(input.getLine(a, b, "Line", 1, false)); // one pick left: no second point
    EXPECT_FALSE(input.getLine(a, b, "Line", 1, false));
    vn::ui::SetHeadless(false);
}

} // namespace

namespace {

TEST(FrameTest, CoordinateReadOutStartsWith65Blanks) {
    cad::CADctrlWidget cad;
    cad.resize(400, 300);
    cad.show();
    cad.Control().Views().SetScreenExtents(0, 0, 40, 30);
    // Two moves are needed. After the first the status text is still its 65 blanks; the second
    // brings up the coordinates. The expected text is computed with the view's own pixel
    // conversion, so the check covers the format and the pixel used, not the conversion itself.
    QTest::mouseMove(&cad.View(), QPoint(10, 10));
    EXPECT_EQ(cad.View().StatusText(), std::string(65, ' '));
    QTest::mouseMove(&cad.View(), QPoint(200, 150));
    const cadengine::Point3 centre = cad.View().PixelToWorld(200, 150);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.3f,%.3f", centre.x, centre.y);
    EXPECT_EQ(cad.View().StatusText(), expected);
}

} // namespace

namespace {

// The control as a user sees it, kept as a picture beside the test output.
TEST(FrameTest, ScreenshotOfTheControlWithASurveyDrawing) {
    cad::CADctrlWidget cad;
    cad.resize(640, 480);
    cad.show();
    // Colour 7 gives a white background here, and the count below relies on it: any pixel that is
    // not pure white counts as drawn.
    cad.Control().Drawing().Model().backgroundColour = 7;
    bool closed = false;
    cad.Control().CREATEpoly({{0, 0, 0}, {40, 5, 0}, {60, 30, 0}, {20, 40, 0}}, "KERB", 1, "", closed, "");
    for (int i = 0; i < 4; ++i) {
        const double x = i * 15.0 + 5, y = i * 8.0 + 5;
        cad.Control().CREATEpoint({x, y, 10.0 + i}, "POINTS", 7);
        // Height and code are declared inside the loop because CREATEtext may write to both;
        // shared variables would carry one label's result into the next.
        double height = 1.5;
        std::string code = "C";
        cad.Control().CREATEtext({x, y}, "P" + std::to_string(i + 1), height, 0, code, "", "POINTS-Text", 5,
                                 "", false, "");
    }
    cad.Control().CREATEcircle({30, 20}, 3, "TREES", 3);
    cad.Control().Views().ZoomFactor(-1);
    // The layer name is enclosed in commas, the form in which this filter takes its list.
    cad.Control().Selection().doSelect("LAYER", ",TREES,");
    const QImage shot = cad.grab().toImage();
    shot.save(QString(VN_TEST_OUTPUT_DIR) + "/cad_control.png");
    // Only every second pixel in each direction is looked at, which is plenty for so low a
    // threshold. The mask drops the alpha byte, so only the colour decides.
    int inked = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) inked += (shot.pixel(x, y) & 0xffffff) != 0xffffff;
    EXPECT_GT(inked, 100);
}

// An empty drawing shows the program's name and build in the middle of the
// view; the first entity drawn takes them away.
TEST(FrameTest, EmptyDrawingShowsTheProgramNameUntilItHoldsAnEntity) {
    cad::CADctrlWidget cad;
    cad.resize(640, 480);
    cad.show();
    cad.Control().Drawing().Model().backgroundColour = 7;
    cad.Control().Views().ZoomFactor(-1);
    // Saves a picture of the control under the given name and counts the non-white pixels in the
    // middle third of its height and the middle half of its width. In a 640 by 480 picture that is
    // rows 160 to 319 and columns 160 to 479.
    auto inkedInMiddle = [&](const char* name) {
        const QImage shot = cad.grab().toImage();
        shot.save(QString(VN_TEST_OUTPUT_DIR) + "/" + name);
        int inked = 0;
        for (int y = shot.height() / 3; y < 2 * shot.height() / 3; ++y)
            for (int x = shot.width() / 4; x < 3 * shot.width() / 4; ++x)
                inked += (shot.pixel(x, y) & 0xffffff) != 0xffffff;
        return inked;
    };
    EXPECT_GT(inkedInMiddle("cad_empty_drawing.png"), 200);
    // The count must drop to exactly zero, so the point itself may not land in the counted area
    // either. Moving it, or changing the zoom before it, can break the check although the name has
    // gone.
    cad.Control().CREATEpoint({1000, 1000, 0}, "POINTS", 7);
    cad.Control().Redraw();
    EXPECT_EQ(inkedInMiddle("cad_drawing_with_a_point.png"), 0);
}

} // namespace
