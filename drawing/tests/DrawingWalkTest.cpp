// The survey drawn: point entities, one polyline per string and line row,
// symbols and texts per point, every generated entity tied to its survey row
// in the depends table.
#include "DrawingFixture.h"

#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;

class DrawingWalkTest : public vn::test::DrawingFixture {};

TEST_F(DrawingWalkTest, KerbStringsDrawPointsLinesSymbolsAndTextsTiedToTheirPoints) {
    Kerb();
    Shot("101", "KERB", 10, 20, 12.3456);
    Shot("102", "KERB", 20, 20, 12.5);
    Shot("103", "KERB", 30, 25, 12.0);
    Draw();
    EXPECT_EQ(On("POINTS", EntityKind::Point).size(), 3u);
    ASSERT_EQ(On("KERB", EntityKind::Polyline).size(), 1u);
    EXPECT_EQ(On("KERB", EntityKind::Insert).size(), 3u);
    const auto texts = On("KERB-Text", EntityKind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(static_cast<cadengine::TextEntity*>(texts[0])->text, "101 12.35");

    const std::string p101 = HandleOf("101");
    const std::string string = grids.gridFeat.TextMatrix(FeatRow("101") - 1, FieldOrder.FeatHandle);
    ASSERT_FALSE(p101.empty());
    EXPECT_EQ(Doc().FindByHandle(p101)->Kind(), EntityKind::Point);
    EXPECT_EQ(Doc().FindByHandle(string)->Kind(), EntityKind::Polyline);
    const std::vector<std::string> rows = DependsRows();
    ASSERT_EQ(rows.size(), 9u); // 3 string rows, 3 symbols, 3 texts; no blank rows left
    EXPECT_NE(std::find(rows.begin(), rows.end(), p101 + " " + string + " ,STR,KERB,LINE1,"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        p101 + " " + On("KERB", EntityKind::Insert)[0]->HandleString() + " ,SYM,KERB,LINE2,"),
              rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), p101 + " " + texts[0]->HandleString() + " ,TXT,KERB,LINE3,"),
              rows.end());
    EXPECT_EQ(feedback.front(), "Creating Drawing...");
    EXPECT_TRUE(feedback.back().starts_with("Drawing Completed in ")) << feedback.back();
    EXPECT_TRUE(feedback.back().ends_with("secs !"));
}

} // namespace
