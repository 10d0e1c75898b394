// The construction display: its flags and their toggle commands, the stacking
// of point labels, the window they are drawn in, capture onto the
// "$CONSTRUCTION_" layers, shot lines, and Escape during a long pass.
#include "cad/ConstructionDisplay.h"
#include "cad/SurfaceDisplayCommands.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/CommandKeywordTable.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/Painter.h"

#include <gtest/gtest.h>

#include <map>

using cad::ConstructionPoint;

namespace {

// Points given by the test; all on feature "KERB" unless said.
class FixedPoints final : public cad::ConstructionSource {
public:
    bool HasPoints() override { return true; }
    bool HasRemarks() override { return true; }
    // The count goes up before the first point is handed out, so a walk over no points, or one the
    // callback ends early by returning false, still counts as one walk.
    void ForEachPoint(const std::function<bool(const ConstructionPoint&)>& each) override {
        ++walks;
        for (const ConstructionPoint& p : points)
            if (!each(p)) return;
    }
    std::vector<ConstructionPoint> points;
    int walks = 0; // walks over the points
};

// Neither isShot nor hasStation is set here, so a test that wants a shot line sets them itself,
// with a station. The level 12.345 is what the level label prints in full, with three decimals.
ConstructionPoint PointAt(double x, double y, const std::string& id, const std::string& feature = "KERB") {
    ConstructionPoint p;
    p.feature = feature;
    p.at = {x, y, 12.345};
    p.id = id;
    p.code = "KB";
    p.remark = "fence";
    return p;
}

class ConstructionDisplayTest : public ::testing::Test {
protected:
    // The widget gets its size and window first because label heights depend on the pixel size of
    // the view. The KERB layer has to exist before any capture or paint, since points of a feature
    // without a layer get no labels.
    void SetUp() override {
        cad.resize(800, 600);
        cad.Control().Views().ZoomWindow(0, 0, 100, 100);
        cad.Control().Layers().SafeLayer("KERB");
        // The display keeps pointers to the fixture's own members, so a test can fill or change
        // the points after this and the next display call sees them.
        display.source = &points;
        display.user = &user;
        user.iConstructionTextSize = 8;
        user.iConstructionColour = 12;
        user.iSurveyPointStyle = 34;
    }
    // Sets the flags to exactly these bits, whatever was on before: the added 256 asks for
    // replacement, so 256 + 12 = 268 leaves 12. Without it the bits would only be switched on over
    // the old ones. The sum needs a named variable because SetConstruction can write its answer
    // back into the argument.
    void Flags(std::int16_t flags) {
        std::int16_t replace = static_cast<std::int16_t>(cad::kConstructionReplace + flags);
        display.SetConstruction(replace, true);
    }
    // The texts captured per layer, by their text.
    std::map<std::string, const cadengine::TextEntity*> Captured() {
        cadengine::CountingPainter render(cad.View().Transform());
        display.DisplayConstructionInfo(render, true);
        // The key is "layer:text", so two labels with the same text on one layer count once. The
        // pointers belong to the drawing's model and are good only until its entities are cleared.
        std::map<std::string, const cadengine::TextEntity*> texts;
        for (const auto& e : cad.Control().Drawing().Model().entities)
            if (const auto* t = cadengine::As<cadengine::TextEntity>(e.get()))
                texts[t->layer + ":" + t->text] = t;
        return texts;
    }
    // Counts the labels of an ordinary paint, with no capture asked for, from what the painter was
    // told to draw and not from the model.
    size_t TextsDrawn() {
        cadengine::CountingPainter render(cad.View().Transform());
        display.DisplayConstructionInfo(render);
        return render.texts;
    }

    cad::CADctrlWidget cad;
    CadEntitiesPort& entities = cad.Control(); // the port the drawing side calls
    cad::ConstructionDisplay& display = cad.Control().Construction();
    vn::UserSettings user;
    FixedPoints points;
};

TEST_F(ConstructionDisplayTest, SetConstructionReadsReplacesAndSwitchesBits) {
    Flags(4 | 8 | 32);
    std::int16_t query = -1;
    display.SetConstruction(query, false);
    EXPECT_EQ(query, 4 | 8 | 32) << "-1 reads the flags";
    EXPECT_EQ(display.ConstructionFlags, 4 | 8 | 32) << "and changes nothing";
    Flags(12);
    EXPECT_EQ(display.ConstructionFlags, 12) << "256 + 12 leaves exactly ids and levels";
    // This local hides the fixture's points. Without 256 only bit 2 changes: 12 becomes 14 when
    // switched on and goes back to 12 when switched off, and the drawing's point style follows it
    // between 34 and 1.
    std::int16_t points = 2;
    display.SetConstruction(points, true);
    EXPECT_EQ(display.ConstructionFlags, 14);
    EXPECT_EQ(cad.Control().Drawing().settings.pointDisplayMode, 34) << "the survey point style";
    display.SetConstruction(points, false);
    EXPECT_EQ(display.ConstructionFlags, 12);
    EXPECT_EQ(cad.Control().Drawing().settings.pointDisplayMode, 1);

    // Hiding clears the flags but remembers them, so restoring brings back the same 12.
    entities.TempHideConstruction();
    EXPECT_EQ(display.ConstructionFlags, 0);
    entities.TempRestoreConstruction();
    EXPECT_EQ(display.ConstructionFlags, 12);
}

TEST_F(ConstructionDisplayTest, ToggleCommandsInvertTheirFlag) {
    vn::CommandKeywordTable table;
    cad::RegisterSurfaceDisplayCommands(table, cad.Control());
    // Each command runs twice and so leaves the flags at 0 for the next one, which is why the
    // flags can be compared with the single bit after the first run.
    for (const cad::ConstructionToggle& toggle : cad::kConstructionToggles) {
        const vn::CommandEntry* entry = table.Find(toggle.keyword);
        ASSERT_NE(entry, nullptr) << toggle.keyword;
        entry->run("");
        EXPECT_EQ(display.ConstructionFlags, toggle.bit) << toggle.keyword;
        entry->run("");
        EXPECT_EQ(display.ConstructionFlags, 0) << toggle.keyword;
    }
    // The control shots flag switches the computation graphics layer.
    cad.Control().Layers().SafeLayer(cad::kLayerComputations);
    table.Find("togglecontrolshots")->run("");
    EXPECT_TRUE(cad.Control().Drawing().Layers().Find(cad::kLayerComputations)->on);
    table.Find("togglecontrolshots")->run("");
    EXPECT_FALSE(cad.Control().Drawing().Layers().Find(cad::kLayerComputations)->on);
}

TEST_F(ConstructionDisplayTest, LabelsStackOnTheRightOfThePoint) {
    points.points = {PointAt(50, 50, "P7")};
    // Text size 8 is in pixels, so the height in drawing units is 8 times the size of a pixel.
    // Labels are spaced ten sevenths of that height apart: a height of 7 would give a spacing of
    // 10.
    const double h = 8 * cad.View().PixelSize(), s = h * 10 / 7;
    struct Case {
        std::int16_t flags;
        std::vector<std::pair<std::string, double>> offsets; // layer:text and its offset in y
    };
    // The stack is centred on the point: one label sits at 0, two at half a spacing either side,
    // three at -s, 0 and s. With the remark there are four, and the middle place stays empty: -2s,
    // -s, s, 2s.
    const Case cases[] = {
        {4, {{"$CONSTRUCTION_KERB_ID:P7", 0}}},
        {4 | 8, {{"$CONSTRUCTION_KERB_ID:P7", -s / 2}, {"$CONSTRUCTION_KERB_Z:12.345", s / 2}}},
        {4 | 8 | 16,
         {{"$CONSTRUCTION_KERB_ID:P7", -s},
          {"$CONSTRUCTION_KERB_Z:12.345", 0},
          {"$CONSTRUCTION_KERB_CODE:KB", s}}},
        {4 | 8 | 16 | 64,
         {{"$CONSTRUCTION_KERB_ID:P7", -2 * s},
          {"$CONSTRUCTION_KERB_Z:12.345", -s},
          {"$CONSTRUCTION_KERB_CODE:KB", s},
          {"$CONSTRUCTION_KERB_REM:fence", 2 * s}}},
    };
    for (const Case& c : cases) {
        // Captured reads every text in the model, so each case starts from an empty drawing, and
        // the feature's layer is asked for again.
        cad.Control().Drawing().New();
        cad.Control().Layers().SafeLayer("KERB");
        Flags(c.flags);
        const auto texts = Captured();
        ASSERT_EQ(texts.size(), c.offsets.size()) << c.flags;
        const cadengine::TextEntity* first = texts.at(c.offsets[0].first);
        for (const auto& [name, offset] : c.offsets) {
            const cadengine::TextEntity* t = texts.at(name);
            // The same position code moves every label alike: compare with the first.
            EXPECT_NEAR(t->insertion.y - first->insertion.y, offset - c.offsets[0].second, 1e-9) << name;
            EXPECT_NEAR(t->insertion.x, first->insertion.x, 1e-9) << name;
            // Captured labels have colour 255, not the user's construction colour of 12 set in
            // SetUp.
            EXPECT_EQ(t->colour, 255);
            EXPECT_NEAR(t->height, h, 1e-9);
        }
    }
}

// A point without a level (the survey's mark -999) has an empty level label:
// nothing is drawn or captured for it, and its other labels keep their places.
TEST_F(ConstructionDisplayTest, APointWithoutALevelHasNoLevelLabel) {
    ConstructionPoint none = PointAt(50, 50, "P8");
    none.at.z = -999;
    points.points = {PointAt(20, 20, "P7"), none};
    Flags(4 | 8);
    const auto texts = Captured();
    EXPECT_EQ(texts.count("$CONSTRUCTION_KERB_Z:12.345"), 1u);
    EXPECT_EQ(texts.count("$CONSTRUCTION_KERB_Z:-999.000"), 0u);
    EXPECT_EQ(texts.size(), 3u) << "two ids, one level";
    EXPECT_EQ(TextsDrawn(), 3u);
}

TEST_F(ConstructionDisplayTest, OnlyPointsAroundTheViewAndOnShownFeaturesAreLabelled) {
    cad.Control().Layers().SafeLayer("WALL");
    cad.Control().Drawing().Layers().Find("WALL")->on = false;
    const cadengine::Box view = cad.View().Transform().VisibleBox();
    // A paint takes in points up to a tenth of the view's width outside it. For a view 100 wide
    // that is 10: "near" lies 5 beyond the edge and is labelled, "far" lies 15 beyond and is not.
    const double widen = (view.hi.x - view.lo.x) / 10;
    points.points = {PointAt(view.hi.x + widen * 0.5, 50, "near"),
                     PointAt(view.hi.x + widen * 1.5, 50, "far"), PointAt(50, 50, "wall", "WALL"),
                     PointAt(50, 50, "gone", "NOLAYER")};
    Flags(4);
    EXPECT_EQ(TextsDrawn(), 1u) << "the point within the widened window only";
    const auto captured = Captured();
    // The two are "near" and "far". The window no longer matters, but the layer still does: "wall"
    // is on a layer that is off and "gone" has none.
    EXPECT_EQ(captured.size(), 2u) << "a capture takes every point of a shown feature";
    EXPECT_TRUE(captured.count("$CONSTRUCTION_KERB_ID:far"));
}

// A paint walks the survey points only for what it draws of them, labels or
// shot lines: the points' own style (the display's default) is the drawing's,
// and a walk over a million points cost a large survey's repaints most of
// their time.
TEST_F(ConstructionDisplayTest, APaintWalksThePointsOnlyForLabelsOrShotLines) {
    ConstructionPoint shot = PointAt(50, 50, "7");
    shot.isShot = shot.hasStation = true;
    shot.station = {40, 40, 0};
    points.points = {shot};
    struct Case {
        std::int16_t flags;
        int walks;
        size_t texts, lines;
    } const cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {2 | 8, 1, 1, 0}, {2 | 32, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Flags(c.flags);
        // Cleared after the flags are set, so that only the paint's own walk is counted.
        points.walks = 0;
        cadengine::CountingPainter render(cad.View().Transform());
        display.DisplayConstructionInfo(render);
        EXPECT_EQ(points.walks, c.walks);
        EXPECT_EQ(render.texts, c.texts);
        EXPECT_EQ(render.polylines, c.lines);
    }
}

TEST_F(ConstructionDisplayTest, ShotLinesAndEscapeAtTheNextCheck) {
    for (int i = 0; i < 2000; ++i) {
        // The points spread over x 10 to 89 and y 10 to 59, inside the zoomed window, so none is
        // dropped for its position and the full pass must give 2000 labels.
        ConstructionPoint p = PointAt(10 + i % 80, 10 + i / 40, std::to_string(i));
        p.isShot = p.hasStation = true;
        p.station = {50, 50, 0};
        p.stationRow = 7;
        points.points.push_back(p);
    }
    Flags(4 | 32);
    cadengine::CountingPainter whole(cad.View().Transform());
    display.DisplayConstructionInfo(whole);
    EXPECT_EQ(whole.texts, 2000u);
    EXPECT_GE(whole.polylines, 2000u) << "a line from each shot to its station";

    std::string said;
    cad.Control().feedback = [&](const std::string& line) { said = line; };
    // The display asks this during the pass, and false ends it. It does not have to ask at every
    // point, so some labels may be drawn first, but no more than 500 of the 2000.
    display.keepGoing = [] { return false; }; // Escape pressed
    cadengine::CountingPainter stopped(cad.View().Transform());
    display.DisplayConstructionInfo(stopped);
    EXPECT_EQ(said, "Draw Aborted");
    EXPECT_LE(stopped.texts, 500u) << "stopped at the first check";
    // The running mark has to be cleared on the aborted way out too, not just after a full pass.
    EXPECT_FALSE(display.Running());
}

} // namespace
