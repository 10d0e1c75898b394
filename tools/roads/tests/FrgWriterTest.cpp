// The FRG file written from the grids, and the grids it refuses to write.
#include "tools/roads/FrgWriter.h"
#include "RoadFixture.h"
#include "testsupport/TempFolder.h"
#include "tools/roads/GridChecks.h"
#include "tools/roads/GridGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace vn::roads {
namespace {

using test::Degrees;
using test::HorizontalBuilder;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FrgWriter, WritesBothSectionsAsTheControlReadsThem) {
    RoadGrids grids;
    grids.gridHRZ.SetRows(1);
    AppendGridRow(grids.gridHRZ, {"9", "Straight", "0", "1000", "2000", "045.30'15\"", "", "", "100"});
    grids.gridVRT.SetRows(1);
    AppendGridRow(grids.gridVRT, {"", "Straight", "0", "100", "2.5", "", "", "40"});
    AppendGridRow(grids.gridVRT, {"", "Arc", "40", "101", "2.5", "1500", "", "30"});
    AppendGridRow(grids.gridVRT, {"", "Parabolic", "70", "101.2", "-1", "", "-0.0001", "30"});
    EXPECT_EQ(FrgText(grids), "[Horizontal]\r\n"
                              "1,STR,0,1000,2000,045.3015,100,,\r\n"
                              "2,END,100.001,-1,-1,0\r\n"
                              "[Vertical Alignment]\r\n"
                              "1,STR,0,100,0.025,99999,99,\r\n"
                              "2,ARC,40,101,0.025,99999,99,-1500\r\n" // a crest: the next gradient is lower
                              "3,PAR,70,101.2,-0.01,99999,99,-0.0001\r\n"
                              "4,END,100.001,-1,-1,0\r\n");
    EXPECT_EQ(grids.gridHRZ.TextMatrix(1, kHrzSeg), "1"); // renumbered
    // A grid that ends with its "End" row gets no END line of the writer's.
    AppendGridRow(grids.gridVRT, {"", "End", "100", "100.9", "-1"});
    EXPECT_NE(FrgText(grids).find("4,END,100,100.9,-0.01,99999,99,\r\n"), std::string::npos);
}

TEST(FrgWriter, PackedBearings) {
    EXPECT_EQ(PackedBearing("045.30'15\""), "045.3015");
    EXPECT_EQ(PackedBearing("5.03'07\"2500"), "005.03072500");
    EXPECT_EQ(PackedBearing("5.03'07\"25"), "005.03072500"); // decimals of seconds, not ten-thousandths
    EXPECT_EQ(PackedBearing("045.30'15"), std::nullopt);
    EXPECT_EQ(PackedBearing("04530'15\""), std::nullopt);
}

// Each bad grid is refused naming its row, and the FRG already there stays whole.
TEST(FrgWriter, RefusesBadRowsBeforeWritingAndKeepsTheOldFrg) {
    struct Case {
        const char* what;
        int row, col;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"arc radius 0", 2, kHrzRadius, "0", "Horizontal alignment row 2: the arc has a radius of 0"},
        {"negative length", 1, kHrzLength, "-5", "Horizontal alignment row 1: a negative length (-5)"},
        {"chainages do not meet", 1, kHrzLength, "99",
         "Horizontal alignment row 1: the element ends at chainage "
         "99.000 but row 2 starts at 100.000"},
        {"points do not meet", 2, kHrzEasting, "1000.5", "Horizontal alignment row 1: the element ends at "},
        {"bearing turned", 1, kHrzStartBrg, "090.01'00\"",
         "Horizontal alignment row 1: the element ends at "},
        {"transition RL 0", 2, kHrzType, "Transition",
         "Horizontal alignment row 2: the transition has an RL of 0"},
        {"unknown type", 3, kHrzType, "Spiral", "Horizontal alignment row 3: the type \"Spiral\" is not"},
        {"bearing without marks", 1, kHrzStartBrg, "90",
         "Horizontal alignment row 1: Ang Err D: the bearing \"90\""},
        {"bearing without minutes mark", 1, kHrzStartBrg, "090.00",
         "Horizontal alignment row 1: Ang Err M: the bearing \"090.00\""},
        {"bearing without seconds mark", 1, kHrzStartBrg, "090.00'00",
         "Horizontal alignment row 1: Ang Err DS: the bearing \"090.00'00\""},
        {"bearing marks out of order", 1, kHrzStartBrg, "090'00.00\"",
         "Horizontal alignment row 1: the bearing \"090'00.00\"\""},
        // The control would drop the road applied before over a field it cannot read.
        {"radius no number", 2, kHrzRadius, "3OO",
         "Horizontal alignment row 2: Radius/RL \"3OO\" is not a number"},
        {"origin no number", 1, kHrzOrigin, "x", "Horizontal alignment row 1: Origin \"x\" is not a number"},
    };
    vn::test::TempFolder folder;
    const std::string frg = folder / "MANUAL.FRG";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoadGrids grids;
        HorizontalBuilder(grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(100).Arc(300, 50).End();
        ASSERT_EQ(WriteFrg(grids, frg).status, FrgWriteStatus::Written);
        const std::string good = ReadAll(frg);
        if (std::string(c.what) == "transition RL 0") grids.gridHRZ.SetTextMatrix(2, kHrzRadius, "0");
        grids.gridHRZ.SetTextMatrix(c.row, c.col, c.text);
        const FrgWriteResult result = WriteFrg(grids, frg);
        EXPECT_EQ(result.status, FrgWriteStatus::Refused);
        EXPECT_EQ(result.message.rfind(c.expected, 0), 0u) << result.message;
        EXPECT_EQ(ReadAll(frg), good);
    }
}

TEST(FrgWriter, RefusesVerticalRowsThatDoNotMeet) {
    RoadGrids grids;
    HorizontalBuilder(grids.gridHRZ, 0, 0, 0, 0).Straight(200).End();
    grids.gridVRT.SetRows(1);
    AppendGridRow(grids.gridVRT, {"", "Straight", "0", "100", "2", "", "", "100"});
    AppendGridRow(grids.gridVRT, {"", "Arc", "100", "102", "2", "0", "", "100"});
    AppendGridRow(grids.gridVRT, {"", "End", "200", "103"});
    EXPECT_EQ(CheckRoadGrids(grids)->Message(),
              "Vertical alignment row 2: the vertical curve has a radius of 0. The road was not applied.");
    grids.gridVRT.SetTextMatrix(2, kVrtType, "Straight");
    EXPECT_EQ(CheckRoadGrids(grids)->reason, "the element ends at level 104.000 but row 3 starts at 103.000");
    grids.gridVRT.SetTextMatrix(3, kVrtLevel, "104");
    EXPECT_FALSE(CheckRoadGrids(grids));
}

// The editor draws, builds and sends the road along its whole length: an
// alignment typed a hundred thousand kilometres long is refused before any of
// that starts, saying how many centre-line points it would make; one just
// within the limit is taken. A point far along an element is found at once
// (the straight and the arc in closed form, the transition in a bounded
// number of panels), never counted out metre by metre.
TEST(FrgWriter, AnAlignmentTooLongToDrawIsRefusedBeforeAnyWork) {
    RoadGrids grids;
    HorizontalBuilder(grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(1e8).Arc(500, 100).End();
    const auto fault = CheckHorizontalGrid(grids.gridHRZ);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->Message(),
              "Horizontal alignment row 3: the alignment from chainage 0.000 to 100000100.000 would make "
              "10,000,010 centre-line points (one every 10 m), more than the 100,000 allowed. The road was "
              "not applied.");
    RoadGrids within;
    HorizontalBuilder(within.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(999000).Arc(500, 100).End();
    EXPECT_FALSE(CheckHorizontalGrid(within.gridHRZ));

    const struct {
        char type;
        double radius, origin;
    } kinds[] = {{'S', 0, 0}, {'A', 500, 0}, {'T', 60 * 450, 0}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(std::string(1, kind.type));
        HorizontalElement element;
        element.type = kind.type, element.radius = kind.radius, element.origin = kind.origin;
        element.easting = 1000, element.northing = 2000, element.bearing = Degrees(90);
        const PlanPoint far = PointOnElement(element, 1e12);
        EXPECT_TRUE(std::isfinite(far.easting) && std::isfinite(far.northing)) << far.easting;
        if (kind.type == 'S') EXPECT_DOUBLE_EQ(far.easting, 1000 + 1e12);
        if (kind.type == 'A') EXPECT_LE(std::hypot(far.easting - 1000, far.northing - 2000), 1000 + 1e-6);
    }
}

TEST(FrgWriter, AnFrgThatCannotBeWrittenIsReported) {
    RoadGrids grids;
    HorizontalBuilder(grids.gridHRZ, 0, 0, 0, 0).Straight(10).End();
    const FrgWriteResult result = WriteFrg(grids, "/nonexistent-folder/MANUAL.FRG");
    EXPECT_EQ(result.status, FrgWriteStatus::CannotWrite);
    EXPECT_NE(result.message.find("/nonexistent-folder/MANUAL.FRG"), std::string::npos);
}

} // namespace
} // namespace vn::roads
