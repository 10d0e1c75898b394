// The survey points the construction display labels, read from the grids: a
// paint's window hands out only the points inside it, with their texts and
// stations; the coordinates are parsed from the grids' text once and again only
// after the raw grid or the feature tree's layout changed, not after the
// drawing walk's handle writes.
#include "drawing/ConstructionPoints.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

namespace {

class ConstructionPointsTest : public vn::test::DrawingFixture {
protected:
    // "id feature code x,y [station x,y]" of each point handed out.
    std::vector<std::string> In(drawing::ConstructionPoints& points, const cadengine::Box* window) {
        std::vector<std::string> seen;
        auto note = [&](const cad::ConstructionPoint& p) {
            std::string line = p.id + " " + p.feature + " " + p.code + " " + std::to_string(int(p.at.x)) +
                               "," + std::to_string(int(p.at.y));
            if (p.hasStation)
                line +=
                    " station " + std::to_string(int(p.station.x)) + "," + std::to_string(int(p.station.y));
            seen.push_back(line);
            return true;
        };
        if (window)
            points.ForEachPointIn(*window, note);
        else
            points.ForEachPoint(note);
        return seen;
    }
};

TEST_F(ConstructionPointsTest, AWindowHandsOutOnlyItsPointsParsedOnceUntilTheGridsChange) {
    Kerb();
    Raw(kKindSetup, {{"5", "S1"}, {"373839", "0,0,10"}});
    Shot("101", "KERB", 10, 20, 12.3);
    Shot("102", "KERB", 20, 20, 12.5);
    const int far = Shot("103", "KERB", 300, 25, 12.0);
    Draw();
    drawing::ConstructionPoints points(grids);
    const cadengine::Box window = cadengine::Box::Of({0, 0, 0}, {100, 100, 0});

    EXPECT_EQ(In(points, &window), (std::vector<std::string>{"101 KERB KERB 10,20 station 0,0",
                                                             "102 KERB KERB 20,20 station 0,0"}));
    EXPECT_EQ(In(points, nullptr).size(), 4u) << "a capture has every point, the set-up's too";
    EXPECT_EQ(points.Parses(), 1);

    // The drawing walk writes each point's handle into the tree: no layout change.
    Draw();
    EXPECT_EQ(In(points, &window).size(), 2u);
    const int parsesAfterDraw = points.Parses();
    grids.gridFeat.VSFlexgrid().SetTextMatrix(FeatRow("101"), FieldOrder.FeatHandle, "ABC");
    In(points, &window);
    EXPECT_EQ(points.Parses(), parsesAfterDraw) << "a handle written keeps the parsed points";

    // A point moved into the window in the raw grid is parsed again and shown.
    grids.gridRAW.SetTextMatrix(far, grids.rcol("373839", false), "30,25,12");
    EXPECT_EQ(In(points, &window).back(), "103 KERB KERB 30,25 station 0,0");
    EXPECT_EQ(points.Parses(), parsesAfterDraw + 1);
}

} // namespace
