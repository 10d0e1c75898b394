// Contour label lines and their labels on a plane whose contours are known:
// z = 10.5 + 0.05 x along y = 25, so the 1 m contours cross at x = 10, 30, ... 90.
#include "SurfaceFixture.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"

#include <map>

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

} // namespace
} // namespace vn::surface::test
