// The duplicate-and-crossing list read from a triangulation report.
#include "tools/surface/BreaklineReport.h"
#include "SurfaceFixture.h"

#include <fstream>

namespace vn::surface::test {
namespace {

using BreaklineReportTest = SurfaceTest;

TEST_F(BreaklineReportTest, DuplicateGroupsAndCrossingsBecomeDupLines) {
    struct Case {
        const char* name;
        std::string report;
        std::string dup;
        std::string summary;
    };
    const std::string group = "   67 is used as agent for duplicate points in the triangulation:\r\n";
    const Case cases[] = {
        {"a duplicate of two features",
         group + "   67 <KERB> 1.000 2.000 3.000\r\n    1 <KERB> 1.000 2.000 3.500\r\n\r\n",
         "DUP 1.000,2.000,3.500\r\n", "1 Duplicate Points, 0 Crossing Breaklines"},
        {"a point of no feature first", group + "   67 <!!!!> 1.000 2.000 3.000\r\n    1 <KERB> 1 2 3\r\n",
         "", "0 Duplicate Points, 0 Crossing Breaklines"},
        {"a point of no feature second", group + "   67 <KERB> 1 2 3\r\n    1 <!!!!> 1 2 3\r\n", "",
         "0 Duplicate Points, 0 Crossing Breaklines"},
        {"crossings, any case",
         "Model Summary\r\ncrossing 10.500 20.250 at levels 1.000 and 2.000\r\nCROSSING 5.000 6.000 at "
         "levels "
         "1 and 2\r\n",
         "XBL 10.500,20.250\r\nXBL 5.000,6.000\r\n", "0 Duplicate Points, 2 Crossing Breaklines"},
    };
    for (const Case& c : cases) {
        const std::string report = Work("SURFACE1.RPT");
        std::ofstream(report, std::ios::binary) << c.report;
        EXPECT_EQ(UpdateBrkLineReport(report), c.summary) << c.name;
        EXPECT_EQ(ReadFile(Work("SURFACE1.DUP")), c.dup) << c.name;
    }
}

TEST_F(BreaklineReportTest, AMissingReportGivesNoSummaryAndSaysSo) {
    EXPECT_EQ(UpdateBrkLineReport(Work("NONE.RPT")), "");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("Error Opening"), std::string::npos) << messages.shown[0];
}

} // namespace
} // namespace vn::surface::test
