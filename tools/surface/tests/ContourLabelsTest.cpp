// Contour label lines and their labels on a plane whose contours are known:
// z = 10.5 + 0.05 x along y = 25, so the 1 m contours cross at x = 10, 30, ... 90.
#include "SurfaceFixture.h"

#include "core/VnError.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>

namespace vn::surface::test {
namespace {

class ContourLabelsTest : public SurfaceTest {
protected:
    void SetUp() override {
        Triangulate(GridPoints(11, 6, 10.0, [](double x, double y) { return 10 + 0.05 * x + 0.02 * y; }));
        App().ProjectSettings.ModelSettings.dMinContour = 1.0;
    }
    // The labels in the drawing: text -> easting.
    std::map<std::string, double> Labels() {
        std::map<std::string, double> labels;
        for (const auto& entity : cad.Control().Drawing().Model().entities) {
            const auto* text = entity ? cadengine::As<cadengine::TextEntity>(entity.get()) : nullptr;
            if (text && text->layer == "$DTM-CONTOUR-LABEL") labels[text->text] = text->insertion.x;
        }
        return labels;
    }
};

TEST_F(ContourLabelsTest, ALabelLineLabelsEveryContourItCrossesAndIsKept) {
    cad.Control().Views().ZoomWindow(0, 0, 100, 50);
    Pick({{5, 25}, {95, 25}});
    tools->doContourAnno();
    const std::map<std::string, double> labels = Labels();
    ASSERT_EQ(labels.size(), 5u);
    const std::pair<const char*, double> expected[] = {
        {"11.00", 10}, {"12.00", 30}, {"13.00", 50}, {"14.00", 70}, {"15.00", 90}};
    for (const auto& [text, x] : expected) {
        ASSERT_TRUE(labels.count(text)) << text;
        EXPECT_NEAR(labels.at(text), x, 1e-3) << text;
    }
    EXPECT_TRUE(cad.Control().GetVD()->HasLayer("$DTM-CONTOURANNOLINE-OFF"));

    // Redone from the kept line after the labels were lost.
    cad.Control().Layers().EraseLayer("$DTM-CONTOUR-LABEL");
    tools->redoContourLabels();
    EXPECT_EQ(Labels().size(), 5u);
}

TEST_F(ContourLabelsTest, RedoWithoutLabelLinesOnlyEmptiesTheLabelLayer) {
    double height = 1;
    std::string position = "E";
    cad.Control().CREATEtext({1, 1, 0}, "old", height, 0, position, "", "$DTM-CONTOUR-LABEL", 256, "", false,
                             "");
    tools->redoContourLabels();
    EXPECT_TRUE(Labels().empty());
}

// The tadpoles of the drawing.
std::vector<const cadengine::InsertEntity*> Tadpoles(const cadengine::Document& drawing) {
    std::vector<const cadengine::InsertEntity*> found;
    for (const auto& entity : drawing.Model().entities)
        if (const auto* insert = entity ? cadengine::As<cadengine::InsertEntity>(entity.get()) : nullptr;
            insert && insert->layer == "$DTM-TADPOLES")
            found.push_back(insert);
    return found;
}

// A tadpole is the TADPOLE symbol between two picks on the model, pointing up
// the slope. With no drawing of it in the user's symbol folder the one the
// program ships is taken: its tail's tip lies at the lower pick and its head,
// the end furthest from the tip, at the higher one, whichever way the line
// was drawn.
TEST_F(ContourLabelsTest, TheShippedTadpoleHasItsHeadUphill) {
    const std::string folder = Work("Symbols");
    std::filesystem::create_directories(folder);
    App().UserSettings.strSymbolsFolder = folder;
    for (const auto& [from, to] : {std::pair<cadengine::Point3, cadengine::Point3>{{60, 25, 0}, {40, 25, 0}},
                                   {{40, 25, 0}, {60, 25, 0}}}) {
        Pick({{from.x, from.y}, {to.x, to.y}});
        tools->GetTadpolePoints();
    }
    const cadengine::Document& drawing = cad.Control().Drawing();
    ASSERT_EQ(Tadpoles(drawing).size(), 2u);
    for (const cadengine::InsertEntity* tadpole : Tadpoles(drawing)) {
        const auto parts = tadpole->Explode(&drawing);
        ASSERT_EQ(parts.size(), 1u);
        const auto* outline = cadengine::As<cadengine::PolylineEntity>(parts[0].get());
        ASSERT_NE(outline, nullptr);
        EXPECT_TRUE(outline->IsClosed());
        const cadengine::Point3 tip = outline->vertices.front().point;
        double head = tip.x;
        for (const auto& v : outline->vertices)
            if (std::fabs(v.point.x - tip.x) > std::fabs(head - tip.x)) head = v.point.x;
        EXPECT_NEAR(tip.x, 40, 1e-6); // the plane rises to the east
        EXPECT_NEAR(head, 60, 1e-6);
    }
}

// A TADPOLE drawing of the user's own replaces the shipped one.
TEST_F(ContourLabelsTest, TheUsersTadpoleSymbolReplacesTheShippedOne) {
    const std::string folder = Work("Symbols");
    std::filesystem::create_directories(folder);
    App().UserSettings.strSymbolsFolder = folder;
    cadengine::Document symbol;
    auto line = symbol.NewEntity<cadengine::PolylineEntity>();
    line->vertices = {{{0, -0.5, 0}}, {{0, 0.5, 0}}};
    symbol.Add(std::move(line));
    cadengine::SaveDrawing(symbol, folder + "/TADPOLE.VDF");
    Pick({{60, 25}, {40, 25}}); // drawn downhill: the symbol still points east, uphill
    tools->GetTadpolePoints();
    const cadengine::Document& drawing = cad.Control().Drawing();
    ASSERT_EQ(Tadpoles(drawing).size(), 1u);
    const cadengine::InsertEntity& tadpole = *Tadpoles(drawing)[0];
    EXPECT_NEAR(tadpole.insertion.x, 50, 1e-9);
    EXPECT_NEAR(tadpole.xScale, 20, 1e-9);
    EXPECT_NEAR(std::fabs(tadpole.rotation), std::numbers::pi / 2, 1e-9);
    const auto parts = tadpole.Explode(&drawing);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(cadengine::As<cadengine::PolylineEntity>(parts[0].get())->vertices.size(), 2u);
}

} // namespace
} // namespace vn::surface::test
