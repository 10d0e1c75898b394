// The control network on "$Computations" and the duplicate and crossing marks
// of a triangulation's check file.
#include <fstream>

#include "DrawingFixture.h"
#include "drawing/ControlShots.h"

#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;

class ControlShotsTest : public vn::test::DrawingFixture {
protected:
    // A raw row of the kind whose "373839" cell data is the station record.
    int Station(const char* kind, const std::string& id, const std::string& record) {
        const int row = Raw(kind, {{"5", id}});
        const int col = grids.gridRAW.Columns().Index("373839");
        grids.gridRAW.VSFlexgrid().SetCell(vn::grid::CellSetting::Data, row, col, row, col, record);
        return row;
    }
};

TEST_F(ControlShotsTest, EachStationGetsOneEllipseAndEachLegOneLineEachWay) {
    Raw(kKindData);
    Station(kKindSetup, "S1", "0,0,10,0.005,0.003,0.5,FIX");
    Station(kKindControl, "S2", "100,0,11,0.004,0.002,0,ADJ");
    Station(kKindControl, "S3", "0,100,12,0,0,0,FIX"); // no ellipse: all three fields 0
    Station(kKindSetup, "S1", "0,0,10,0.005,0.003,0.5,FIX");
    Station(kKindControl, "S2", "100,0,11,0.004,0.002,0,ADJ"); // the same leg again
    Station(kKindSetup, "S2", "100,0,11,0.004,0.002,0,ADJ");
    Station(kKindControl, "S1", "0,0,10,0.005,0.003,0.5,FIX"); // the reverse leg
    drawing.Control().AddControlShots();
    const auto ellipses = On(drawing::kComputationsLayer, EntityKind::Insert);
    ASSERT_EQ(ellipses.size(), 2u);
    const auto& first = *static_cast<cadengine::InsertEntity*>(ellipses[0]);
    EXPECT_EQ(first.blockName, "Err_Ellipse");
    EXPECT_DOUBLE_EQ(first.xScale, 5);
    EXPECT_DOUBLE_EQ(first.yScale, 3);
    EXPECT_EQ(On(drawing::kComputationsLayer, EntityKind::Line).size(), 3u); // S1-S2, S1-S3, S2-S1

    // Drawn again, the layer is emptied first; as an elevation nothing is drawn.
    drawing.Control().AddControlShots();
    EXPECT_EQ(On(drawing::kComputationsLayer, EntityKind::Insert).size(), 2u);
    drawing.Walk().State().asElevation = true;
    cad.Control().Layers().EraseLayer(drawing::kComputationsLayer);
    drawing.Control().AddControlShots();
    EXPECT_TRUE(On(drawing::kComputationsLayer, EntityKind::Insert).empty());
}

TEST_F(ControlShotsTest, CheckFileLinesBecomeDuplicateAndCrossingMarks) {
    const std::string file = folder.root() + "/SURFACE1.DUP";
    std::ofstream(file, std::ios::binary) << "DUP 10,20,5\r\nXBL 30,40\r\nOTHER 1,2\r\nDUP 1\r\n";
    EXPECT_EQ(drawing.Control().AddDUPandXBL(file), 3);
    const auto duplicates = On(drawing::kDuplicatesLayer, EntityKind::Insert);
    ASSERT_EQ(duplicates.size(), 2u);
    EXPECT_EQ(static_cast<cadengine::InsertEntity*>(duplicates[0])->blockName, "duppt");
    EXPECT_EQ(static_cast<cadengine::InsertEntity*>(duplicates[1])->insertion.x, 1);
    EXPECT_EQ(duplicates[0]->colour, 1);
    ASSERT_EQ(On(drawing::kCrossingsLayer, EntityKind::Insert).size(), 1u);
    // Marked again: the old marks go; a missing file leaves the layers empty.
    EXPECT_EQ(drawing.Control().AddDUPandXBL(folder.root() + "/none.DUP"), 0);
    EXPECT_TRUE(On(drawing::kDuplicatesLayer, EntityKind::Insert).empty());
}

} // namespace
