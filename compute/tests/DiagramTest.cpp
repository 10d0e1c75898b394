// The station symbols and measured legs on the computations diagram.
#include "RawFixture.h"
#include "compute/ComputationsDiagram.h"
#include "compute/ControlExtraction.h"
#include "compute/StationTable.h"
#include "compute/TableCells.h"
#include "core/AppGlobals.h"
#include "core/QivAngles.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace vn::compute {
namespace {

using namespace modVarnelComps;

// An in-memory canvas whose map keys are the handles it gives out. The computation keeps those
// handles in its table cells, so a test reads a handle from a cell and finds here what was drawn
// for it.
struct RecordingDiagram final : DiagramCanvas {
    struct Entity {
        // AddInsert and AddLine fill these fields by position and leave the rest at their
        // defaults, so the order of the members matters: an insert sets only type, block, visible,
        // E1 and N1.
        std::string type, block;
        bool visible = true;
        double E1 = 0, N1 = 0, E2 = 0, N2 = 0, xScale = 1, yScale = 1, rotation = 0;
    };
    std::map<std::string, Entity> entities;
    int zooms = 0;
    // Handles are the entity count plus one: "1", "2" and so on. They stay unique because nothing
    // here erases an entity.
    std::string next() { return std::to_string(entities.size() + 1); }

    bool HasDocument() const override { return true; }
    // An unknown handle gives an empty type. The methods that change an entity use at() instead,
    // so a stale or empty handle throws and fails the test.
    std::string EntityType(const std::string& h) const override {
        auto it = entities.find(h);
        return it == entities.end() ? "" : it->second.type;
    }
    std::string AddInsert(const std::string& block, double E, double N) override {
        std::string h = next();
        entities[h] = {"VDINSERT", block, true, E, N};
        return h;
    }
    std::string AddLine(double E1, double N1, double E2, double N2) override {
        std::string h = next();
        entities[h] = {"VDLINE", "", true, E1, N1, E2, N2};
        return h;
    }
    void SetVisible(const std::string& h, bool v) override { entities.at(h).visible = v; }
    // The unnamed double between N and the scales is not recorded, so no test can check it.
    void PlaceInsert(const std::string& h, double E, double N, double, double xs, double ys,
                     double rot) override {
        Entity& e = entities.at(h);
        e.E1 = E, e.N1 = N, e.xScale = xs, e.yScale = ys, e.rotation = rot;
    }
    void PlaceLine(const std::string& h, double E1, double N1, double E2, double N2) override {
        Entity& e = entities.at(h);
        e.E1 = E1, e.N1 = N1, e.E2 = E2, e.N2 = N2;
    }
    void ZoomExtents() override { ++zooms; }
};

TEST(Diagram, StationsAndLegsAreDrawnAndTheirHandlesReused) {
    vn::test::RecordingProgramLog log;
    CompSettings settings;
    CompModuleState module;
    test::RawBuilder raw;
    raw.Station("A", "1000", "2000", "50");
    raw.Station("B", "1100", "2000", "50");
    raw.Setup("A", "1.5");
    raw.Control("B", "1.5", "000.00'00\"", "090.00'00\"", "100.000");
    raw.Control("C", "1.5", "010.00'00\"", "090.00'00\"", "50.000");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    // kNoValue and the empty status leave the stored coordinates as they are (the symbol is still
    // expected at 1000 below); only the ellipse's 0.02, 0.01 and bearing are set.
    UpdateStation(c, "A", kNoValue, kNoValue, kNoValue, "", 0.02, 0.01, Qivutils::kPi / 2);
    int lineC = -1;
    // The line's node row is wanted, not one of its observation rows, hence the subtotal test. Row
    // 0 is the header.
    for (int r = 1; r < c.tables.VSHDist.Rows(); ++r)
        if (c.tables.VSHDist.TextMatrix(r, LnTo) == "C" && c.tables.VSHDist.Outline().IsSubTotal(r))
            lineC = r;
    SetTicked(c.tables.VSHDist, lineC, false);

    RecordingDiagram diagram;
    AddStnObsToPlan(c, diagram);
    EXPECT_EQ(diagram.zooms, 1);
    const vn::grid::Grid& stations = c.tables.STNGrid;
    int a = StationRow(c, "A");
    auto& symbol = diagram.entities.at(stations.TextMatrix(a, StnHandle));
    EXPECT_EQ(symbol.block, "stn");
    EXPECT_EQ(symbol.E1, 1000);
    auto& ellipse = diagram.entities.at(stations.TextMatrix(a, StnEllHandle));
    EXPECT_EQ(ellipse.block, "err_ellipse");
    // C has no coordinates and counts at -999, so the northings run from -999 to 2000, an extent
    // of 2999 against 2099 in easting. A's ellipse is the only one set, so it gets the full tenth,
    // 299.9.
    EXPECT_NEAR(ellipse.xScale, 0.1 * 2999, 1e-9)
        << "the largest ellipse is a tenth of the extent (C at -999)";
    EXPECT_NEAR(ellipse.rotation, Qivutils::kPi / 2, 1e-6);
    auto& legC = diagram.entities.at(c.tables.VSHDist.TextMatrix(lineC, LnHandle));
    EXPECT_FALSE(legC.visible) << "an unused line is hidden";
    // Row 1 is the node of line A-B, because B has the first measured distance in the raw data.
    auto& legB = diagram.entities.at(c.tables.VSHDist.TextMatrix(1, LnHandle));
    EXPECT_TRUE(legB.visible);
    EXPECT_EQ(std::min(legB.E1, legB.E2), 1000) << "drawn between A and B (from whichever was drawn last)";
    EXPECT_EQ(std::max(legB.E1, legB.E2), 1100);

    std::size_t count = diagram.entities.size();
    // The row already holds handles for its symbol, ellipse and legs, so a second drawing must
    // move those entities. A new entity would raise the count.
    UpdateSTNposition(c, diagram, a);
    EXPECT_EQ(diagram.entities.size(), count) << "handles are reused";
}

// Keeps the last pen and everything drawn, in call order. Polygons and modes are pushed together,
// so equal indexes belong to the same call.
struct RecordingRender final : DiagramRender {
    struct Label {
        std::string text;
        Point at;
        double height;
        int horizontal, vertical;
    };
    double pixel = 0.5;
    int colour = -1;
    double width = 0;
    std::vector<std::vector<Point>> polygons;
    std::vector<int> modes;
    std::vector<Label> labels;

    double PixelSize() const override { return pixel; }
    void SetPen(int c, double w) override { colour = c, width = w; }
    void Polygon(const std::vector<Point>& p, int mode) override {
        polygons.push_back(p), modes.push_back(mode);
    }
    void Text(const std::string& t, Point at, double h, double, int hj, int vj) override {
        labels.push_back({t, at, h, hj, vj});
    }
};

// The route comes from the selected route or from the text passed in. The names before the colon
// give the polygon's corners and the first label; each figure between semicolons becomes a label
// of its own below it.
TEST(Diagram, RouteIsDrawnThroughItsStationsWithItsFiguresBelowTheList) {
    vn::test::RecordingProgramLog log;
    CompSettings settings;
    CompModuleState module;
    test::RawBuilder raw;
    Computation c(raw.grid(), settings, module);
    UpdateStation(c, "A", 1000, 2000, 50, "FIX");
    UpdateStation(c, "B", 1100, 2000, 50, "TRV");
    UpdateStation(c, "C", 1100, 2300, 50, "FIX");
    // The settings object is global to the program, so the old size is kept here and put back at
    // the end for the tests that follow.
    const auto textSize = vn::App().UserSettings.iConstructionTextSize;
    vn::App().UserSettings.iConstructionTextSize = 8;
    struct Case {
        std::string selected, text;
        std::vector<std::string> labels; // empty: nothing drawn
    };
    const std::vector<Case> cases = {
        {"",
         "A,B,C: Length 400.000; Accuracy  1:5000; Ang Misc 3.0",
         {"A,B,C", "Length 400.000", "Accuracy  1:5000", "Ang Misc 3.0"}},
        {"A,B,C: Length 400.000", "", {"A,B,C", "Length 400.000"}}, // the selected route
        {"", "A,'B',C", {"A,B,C"}},                                 // quotes dropped, no figures
        {"", "", {}},                                               // nothing selected
    };
    for (const Case& k : cases) {
        c.selectedRoute = k.selected;
        RecordingRender render;
        RedrawTraverse(c, render, k.text);
        std::vector<std::string> texts;
        for (const auto& l : render.labels) texts.push_back(l.text);
        EXPECT_EQ(texts, k.labels) << k.text;
        if (k.labels.empty()) {
            EXPECT_TRUE(render.polygons.empty());
            continue;
        }
        // These two stop the test on a wrong count, since the checks below index into the lists.
        ASSERT_EQ(render.polygons.size(), 1u);
        ASSERT_EQ(render.polygons[0].size(), 3u);
        EXPECT_EQ(render.polygons[0][2].N, 2300);
        EXPECT_EQ(render.modes[0], kRouteDrawMode);
        EXPECT_EQ(render.colour, kRouteColourIndex);
        EXPECT_EQ(render.width, 1.0) << "two pixels wide";
        // The text size is in pixels: 8 pixels at 0.5 units each make a height of 4.
        const double h = 8 * 0.5;
        for (std::size_t i = 0; i < render.labels.size(); ++i) {
            const auto& l = render.labels[i];
            // The list is centred on the mean of the three stations: E (1000 + 1100 + 1100) / 3
            // and N (2000 + 2000 + 2300) / 3 = 2100. Each label lies one and a half heights below
            // the last: 2100, 2094, 2088, 2082.
            EXPECT_NEAR(l.at.E, 3200.0 / 3, 1e-9);
            EXPECT_NEAR(l.at.N, 2100 - 1.5 * h * i, 1e-9) << l.text;
            EXPECT_EQ(l.height, h);
            EXPECT_EQ(l.horizontal, 0);
            EXPECT_EQ(l.vertical, 8);
        }
    }
    vn::App().UserSettings.iConstructionTextSize = textSize;
}

TEST(Diagram, StationNamesKeepALegibleScreenSizeAtEveryZoom) {
    vn::test::RecordingProgramLog log;
    CompSettings settings;
    CompModuleState module;
    test::RawBuilder raw;
    Computation c(raw.grid(), settings, module);
    UpdateStation(c, "A", 1000, 2000, 50, "FIX");
    UpdateStation(c, "B", 1100, 2000, 50, "TRV");
    auto& user = vn::App().UserSettings;
    const auto textSize = user.iConstructionTextSize;
    const auto colour = user.iConstructionColour;
    user.iConstructionColour = 12;
    struct Case {
        int setting;
        double pixel, height; // drawing units per pixel; the names' height
    };
    // A setting of 8 gives 6 units at 0.5 per pixel and 24 at 2 per pixel, which is 12 pixels both
    // times, while 20 gives 10 units, its full 20 pixels. Small settings are therefore raised to
    // 12 pixels and larger ones kept.
    for (const Case& k : {Case{8, 0.5, 6}, Case{8, 2, 24}, Case{20, 0.5, 10}}) {
        user.iConstructionTextSize = static_cast<std::int16_t>(k.setting);
        RecordingRender render;
        render.pixel = k.pixel;
        LabelStns(c, render);
        ASSERT_EQ(render.labels.size(), 2u);
        EXPECT_EQ(render.colour, 12);
        EXPECT_EQ(render.labels[1].text, "B");
        EXPECT_EQ(render.labels[1].at.E, 1100);
        for (const auto& l : render.labels)
            EXPECT_DOUBLE_EQ(l.height, k.height) << k.setting << " " << k.pixel;
    }
    user.iConstructionTextSize = textSize, user.iConstructionColour = colour;
}

} // namespace
} // namespace vn::compute
