// The drawing-input commands with no screen: rectangles of two corners and of
// a side and an offset to either side, drawn in the current style; construction
// points where picked lines cross and beyond a line's end; and the cancelled
// picks and bad replies that draw nothing.
#include "cad/DrawingInput.h"
#include "HeadlessControl.h"

#include "core/VnError.h"
#include "platform/cadengine/Entities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>

using cad::test::HeadlessControl;
using cadengine::As;

namespace {

// The picks a test gives: line pairs, single points (the offset) and picked
// entities by handle.
class ScriptedInput final : public CadInputPort, public CADUtility {
public:
    bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string&, long,
                 bool) override {
        if (lines.empty()) return false;
        first = lines.front().first, second = lines.front().second;
        lines.pop_front();
        return true;
    }
    CADUtility* GetVDUtility() override { return this; }
    std::string gethandleFromPick(const std::string&, std::vector<double>& at) override {
        if (entityPicks.empty()) return "";
        auto [handle, point] = entityPicks.front();
        entityPicks.pop_front();
        at = point;
        return handle;
    }
    bool GetPoint(const std::string&, std::vector<double>& p) override { return Take(p); }
    bool GetPointFrom(const std::vector<double>&, const std::string&, std::vector<double>& p) override {
        return Take(p);
    }
    bool GetCorner(const std::vector<double>&, const std::string&, std::vector<double>& p) override {
        return Take(p);
    }
    bool GetDistance(const std::vector<double>&, const std::string&, double&) override { return false; }

    std::deque<std::pair<std::vector<double>, std::vector<double>>> lines;
    std::deque<std::vector<double>> points;
    std::deque<std::pair<std::string, std::vector<double>>> entityPicks;

private:
    bool Take(std::vector<double>& p) {
        if (points.empty()) return false;
        p = points.front();
        points.pop_front();
        return true;
    }
};

struct DrawingInputTest : ::testing::Test {
    HeadlessControl cad;
    ScriptedInput input;
    std::vector<std::string> told;
    std::deque<std::string> typed;
    cad::DrawingInput commands{{input, cad, [this](const std::string& line) { told.push_back(line); },
                                [] {
                                    return cad::DrawingStyle{"WALLS", 3, "", ""};
                                },
                                [this](const std::string&) {
                                    if (typed.empty()) return std::string();
                                    std::string reply = typed.front();
                                    typed.pop_front();
                                    return reply;
                                }}};

    // Every entity of the model as "<kind> <layer> <colour>: x,y,z ..." (rounded to mm).
    std::string Entities() { return EntitiesOf(cad); }
    static std::string EntitiesOf(HeadlessControl& control) {
        std::string out;
        auto xyz = [](const cadengine::Point3& p) {
            auto mm = [](double v) { return std::round(v * 1000) / 1000 + 0.0; }; // no "-0"
            char text[80];
            std::snprintf(text, sizeof text, "%g,%g,%g ", mm(p.x), mm(p.y), mm(p.z));
            return std::string(text);
        };
        for (const auto& e : control.Drawing().Model().entities) {
            if (!e) continue;
            out += e->layer + " " + std::to_string(e->colour) + ":";
            if (const auto* poly = As<cadengine::PolylineEntity>(e.get()))
                for (const auto& v : poly->vertices) out += " " + xyz(v.point);
            if (const auto* point = As<cadengine::PointEntity>(e.get())) out += " " + xyz(point->position);
            out += "|";
        }
        return out;
    }
    std::string Line(std::vector<std::vector<double>> ends) {
        bool closed = false;
        return cad.CREATEpoly(ends, "0", 1, "", closed, "");
    }
};

TEST_F(DrawingInputTest, RectanglesFromTwoCornersOrASideAndAnOffset) {
    struct Case {
        const char* name;
        int kind;
        std::vector<double> a, b;
        std::vector<std::vector<double>> offset;
        const char* drawn;
    } cases[] = {
        {"corners, square to the grid", 2, {0, 0, 1}, {4, 3, 3}, {}, "WALLS 3: 0,0,2  0,3,2  4,3,2  4,0,2 |"},
        {"side north, offset right",
         3,
         {0, 0, 0},
         {0, 10, 0},
         {{3, 5, 3}},
         "WALLS 3: 0,0,1  0,10,1  3,10,1  3,0,1 |"},
        {"side north, offset left",
         3,
         {0, 0, 0},
         {0, 10, 0},
         {{-2, 7, 0}},
         "WALLS 3: 0,0,0  0,10,0  -2,10,0  -2,0,0 |"},
        {"side east, offset right is south",
         3,
         {0, 0, 0},
         {10, 0, 0},
         {{4, -3, 3}},
         "WALLS 3: 0,0,1  10,0,1  10,-3,1  0,-3,1 |"},
    };
    for (const Case& c : cases) {
        HeadlessControl fresh;
        input.lines = {{c.a, c.b}};
        input.points.assign(c.offset.begin(), c.offset.end());
        cad::DrawingInput drawing({input,
                                   fresh,
                                   {},
                                   [] {
                                       return cad::DrawingStyle{"WALLS", 3, "", ""};
                                   },
                                   {}});
        drawing.GetRectPoints(c.kind);
        EXPECT_EQ(EntitiesOf(fresh), c.drawn) << c.name;
    }
}

// What a refused command gave as its reason; "" when it was not refused.
std::string Refusal(const std::function<void()>& command) {
    try {
        command();
    } catch (const vn::CommandRefused& refused) {
        return refused.description();
    }
    return "";
}

TEST_F(DrawingInputTest, CancelledPicksDrawNothingAndRefuseTheCommand) {
    EXPECT_EQ(Refusal([&] { commands.GetRectPoints(2); }),
              "The rectangle's corners were not picked; nothing was drawn");
    input.lines = {{{0, 0, 0}, {10, 0, 0}}};
    EXPECT_EQ(Refusal([&] { commands.GetRectPoints(3); }),
              "The offset point was not picked; nothing was drawn");
    EXPECT_EQ(Entities(), "");

    input.lines = {{{1, 2, 3}, {4, 5, 6}}};
    EXPECT_EQ(commands.GetLinePoints().size(), 2u);
    EXPECT_EQ(told.back(), "1.000,2.000,3.000 to 4.000,5.000,6.000");
    EXPECT_TRUE(commands.GetLinePoints().empty());
}

TEST_F(DrawingInputTest, ConstructionPointsWhereLinesCrossAndBeyondAnEnd) {
    const std::string across = Line({{0, 0, 5}, {10, 0, 5}});
    const std::string up = Line({{4, -5, 0}, {4, 5, 0}});
    const std::string parallel = Line({{0, 2, 0}, {10, 2, 0}});
    const std::string before = Entities();

    input.entityPicks = {{across, {1, 0, 0}}, {up, {4, 1, 0}}};
    commands.doIntersectionConstructionPoint();
    EXPECT_EQ(Entities(), before + "$CONSTRUCTION 0: 4,0,5 |");
    EXPECT_EQ(told.back(), "Construction point 4.000,0.000,5.000");

    input.entityPicks = {{across, {1, 0, 0}}, {parallel, {1, 2, 0}}};
    EXPECT_EQ(Refusal([&] { commands.doIntersectionConstructionPoint(); }),
              "The picked lines do not cross; no point added");
    EXPECT_EQ(Refusal([&] { commands.doIntersectionConstructionPoint(); }),
              "Two lines were not picked; no point added");

    // A closed polyline's closing side is one of its segments: the square's
    // west side (from its last vertex back to its first) meets the line at x = 20.
    bool closed = true;
    const std::string square =
        cad.CREATEpoly({{20, 10, 0}, {30, 10, 0}, {30, 20, 0}, {20, 20, 0}}, "0", 1, "", closed, "");
    input.entityPicks = {{square, {20, 15, 0}}, {across, {1, 0, 0}}};
    commands.doIntersectionConstructionPoint();
    EXPECT_EQ(told.back(), "Construction point 20.000,0.000,0.000");
    // The same for the fewest sides a closed shape has, and for more than four.
    const struct {
        const char* shape;
        std::vector<std::vector<double>> corners;
        std::vector<double> pick; // on the closing side
        const char* told;
    } closings[] = {
        {"triangle",
         {{20, 10, 0}, {30, 10, 0}, {25, 20, 0}},
         {22.5, 15, 0},
         "Construction point 15.000,0.000,0.000"},
        {"pentagon",
         {{20, 10, 0}, {30, 10, 0}, {34, 16, 0}, {26, 22, 0}, {18, 16, 0}},
         {19, 13, 0},
         "Construction point 23.333,0.000,0.000"},
    };
    for (const auto& c : closings) {
        closed = true;
        const std::string shape = cad.CREATEpoly(c.corners, "0", 1, "", closed, "");
        input.entityPicks = {{shape, c.pick}, {across, {1, 0, 0}}};
        commands.doIntersectionConstructionPoint();
        EXPECT_EQ(told.back(), c.told) << c.shape;
    }

    // Beyond the end nearer the pick; a reply that is no number, or none, adds
    // nothing and refuses the command.
    const struct {
        const char* reply;
        const char* added;   // "" for nothing
        const char* refused; // "" when it was not
    } extend[] = {{"2.5", "$CONSTRUCTION 0: 12.5,0,5 |", ""},
                  {"2,5", "", "The distance is not a number: \"2,5\"; no point added"},
                  {"", "", "No distance was given; no point added"}};
    for (const auto& c : extend) {
        const std::string now = Entities();
        typed = {c.reply};
        input.entityPicks = {{across, {9, 0, 0}}};
        EXPECT_EQ(Refusal([&] { commands.doExtendConstructionPoint(); }), c.refused) << c.reply;
        EXPECT_EQ(Entities(), now + c.added) << c.reply;
    }
}

} // namespace
