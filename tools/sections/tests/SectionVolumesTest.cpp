// The volume report and the text export: the report's text character for
// character over a hand-made chainage list, the end-area volume of two real
// surfaces against their difference (ISO) model's volume, and the exported
// profile lines in both formats.
#include "SectionsFixture.h"

#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "tessel/Tessel.h"
#include "tessel/tests/ModelFixture.h"
#include "testsupport/TempFolder.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace vn::sections::test {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class VolumeReportTest : public SectionsTest {
protected:
    // One area definition and chainage rows with their cut areas.
    void Rows(const std::vector<std::pair<double, std::string>>& rows, double interval) {
        sections.grdAreas.SetRows(3);
        sections.grdAreas.SetTextMatrix(1, 0, "1-2");
        sections.grdXSChainage.SetRows(1);
        for (const auto& [ch, cut] : rows) {
            sections.grdXSChainage.AddItem(Qivutils::Format3DP(ch) + "\t\t" + cut);
            sections.grdXSChainage.SetRowData(sections.grdXSChainage.Rows() - 1, ch);
        }
        sections.settings.dChainageInterval = interval;
    }
};

const std::string kHead =
    "Volume between surfaces 1-2\r\n"
    "----------------------------\r\n"
    "\r\n"
    "Chain     AboveArea BelowArea AboveVol  BelowVol  TotFill   TotCut    TotVol    \r\n"
    "--------------------------------------------------------------------------------\r\n";
const std::string kRule =
    "--------------------------------------------------------------------------------\r\n";

TEST_F(VolumeReportTest, EndAreasOverRegularRowsWithAnIpRowBetween) {
    // The row at 25 (an IP) gives no line, but its area is the one before 30.
    Rows({{0, ""}, {10, "5"}, {20, "5"}, {25, "8"}, {30, "5"}}, 10);
    sections.btnVolumes_Click();
    const std::string expected =
        kHead +
        "10.000    5.000     0.000     25        0         25        0         25        \r\n"
        "20.000    5.000     0.000     50        0         75        0         75        \r\n"
        "30.000    5.000     0.000     65        0         140       0         140       \r\n" +
        kRule + "Total Above:140.000\r\nTotal Below:0.000\r\nTotal Vol  :140.000\r\n\r\n";
    EXPECT_EQ(ReadAll(work / "volume.txt"), expected);
    EXPECT_EQ(sections.grdXSChainage.TextMatrix(1, 3), "0") << "empty areas become 0";
}

TEST_F(VolumeReportTest, CountedRowsLongVolumesAndNoDefinitions) {
    // Interval 12.5: 12.5 rounds to 12 and counts; 25 is not a multiple of 12.
    // A volume of 1234.56789012 is cut to ten characters.
    Rows({{0, ""}, {12.5, "197.530862419"}, {25, "3"}}, 12.5);
    const std::string text = sections.VolumeReportText();
    EXPECT_NE(text.find("12.500    197.531   0.000     1234.56789"), std::string::npos) << text;
    EXPECT_EQ(text.find("25.000"), std::string::npos) << text;

    sections.grdAreas.SetRows(1);
    EXPECT_EQ(sections.VolumeReportText(), "\r\n");
}

TEST_F(VolumeReportTest, AnIntervalRoundingToZeroWritesNothing) {
    Rows({{0, "1"}, {10, "1"}}, 0.4);
    sections.btnVolumes_Click();
    EXPECT_FALSE(std::filesystem::exists(work / "volume.txt"));
}

// Triangulates a grid of points by the surface control, as a project's model
// is made; returns the model file.
std::string TriangulateGrid(TESSELLib::_DTessel& control, const std::string& base, int nx, int ny, double x0,
                            double y0, double step, const std::function<double(double, double)>& level) {
    std::string dump = "T\r\n";
    int number = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const double x = x0 + i * step, y = y0 + j * step;
            char line[96];
            std::snprintf(line, sizeof line, "\"G\",%.6f,%.6f,%.6f,%d,P,0,0\r\n", x, y, level(x, y),
                          ++number);
            dump += line;
        }
    vn::test::WriteFile(base + ".SRT", dump);
    TESSELLib::Variant silent(int32_t{2});
    EXPECT_EQ(control.BatchTriangulate(base + ".SRT", silent), 1);
    return base + ".TRI";
}

// Ground z = 20 + 0.1x + 0.05y + 0.005x^2 over 0..40 square and a design level
// of 22 over the strip 4..36 x 0..40; cross sections every 4 along x = 20
// across the strip, from chainage 4 to 36 (sections on the models' edges
// would cut along a boundary). Both models are flat along y between grid
// lines, so a section's net area A(y) = a + b y exactly and the end areas are
// exact between sections. The report starts at the list's second row (8) with
// half a slice, 2 A(8), and ends at 36, so the difference model's volume,
// the integral of A over 0..40, exceeds the report by
//     int_0^8 A + int_36^40 A - 2 A(8) = 10 a + 168 b,
// a and b read from the listed areas at 4 and 36.
TEST_F(SectionsTest, EndAreaVolumeAgreesWithTheDifferenceModel) {
    auto ground = [](double x, double y) { return 20.0 + 0.1 * x + 0.05 * y + 0.005 * x * x; };
    std::unique_ptr<TESSELLib::_DTessel, void (*)(TESSELLib::_DTessel*)> control(CreateTesselCtrl(),
                                                                                 DestroyTesselCtrl);
    TriangulateGrid(*control, work / "SURFACE1", 21, 21, 0.0, 0.0, 2.0, ground);
    TriangulateGrid(*control, work / "Surface2", 17, 21, 4.0, 0.0, 2.0, [](double, double) { return 22.0; });
    surface.real = &control->Host();
    sections.controls.txtMaxOffsetLeft = "16";
    sections.controls.txtMaxOffsetRight = "16";
    sections.controls.txtChainageInterval = "4";
    sections.controls.chkIPSections = false;
    SetUpOn({{20, 0}, {20, 40}}, 1);
    sections.controls.txtEndChainage = "39";
    sections.Start();
    ASSERT_EQ(sections.grdXSSource.Rows(), 3);
    ASSERT_EQ(sections.grdXSChainage.Rows(), 10); // 4, 8, ..., 36
    for (int r = 1; r < sections.grdXSChainage.Rows(); ++r) sections.navigation.grdXSChainage_RowColChange(r);
    const std::string report = sections.VolumeReportText();
    const size_t at = report.find("Total Vol  :");
    ASSERT_NE(at, std::string::npos) << report;
    const double reported = vb::Val(report.substr(at + 12));

    TESSELLib::Variant none;
    const std::string iso = work / "ISO";
    ASSERT_EQ(control->GenISOModel(App().strSurfaceFile, work / "Surface2.TRI", iso, none), 1);
    TESSELLib::Variant difference(int32_t{3});
    ASSERT_EQ(control->BatchTriangulate(iso + ".TRI", difference), 1);
    ASSERT_EQ(control->CleanISOModel(iso + ".TRI"), 1);
    const double isoVolume = control->doCalcVolToDatum2(iso + ".TRI", 0.0);

    auto netArea = [&](int row) {
        return vb::Val(sections.grdXSChainage.TextView(row, 2)) -
               vb::Val(sections.grdXSChainage.TextView(row, 3));
    };
    const double b = (netArea(9) - netArea(1)) / 32.0;
    const double a = netArea(1) - 4.0 * b;
    // Areas are kept with three decimals (cut and fill each within 0.0005):
    // at most 0.004 per slice of 4, over nine sections.
    EXPECT_NEAR(reported + 10.0 * a + 168.0 * b, isoVolume, 0.05) << report;
    // The difference model against the analytic volume: the ground is linear in
    // x between grid lines, so its integral over 4..36 is the trapezoid sum.
    double trapezoid = 0;
    for (int x = 4; x <= 36; x += 2) trapezoid += (x == 4 || x == 36 ? 1.0 : 2.0) * (0.1 * x + 0.005 * x * x);
    const double analytic = 40.0 * (trapezoid + 32.0 * (20.0 - 22.0)) + 32.0 * 0.05 * 40.0 * 40.0 / 2;
    EXPECT_NEAR(isoVolume, analytic, 1e-6);
}

// ---- text export ----

class ExportTest : public TwoSourcesTest {
protected:
    std::string Export(int format) {
        const std::string path = work / ("profiles" + std::to_string(format) + ".txt");
        sections.Services().exportFileDialog = [path, format](const std::string& filter, int& index) {
            EXPECT_EQ(filter, kExportFilter);
            index = format;
            return path;
        };
        sections.btnExport_Click();
        return ReadAll(path);
    }
};

TEST_F(ExportTest, BothFormatsSourceBySourceNumberedPerPolyline) {
    Draw({"100.000,200.000,-5.000,10.000,", "100.000,205.000,0.000,11.500,", "100.000,210.000,5.000,11.000,"},
         {"100.000,200.000,-5.000,12.000,", "100.000,210.000,5.000,12.000,"});
    EXPECT_EQ(Export(kExportChainageLevel), "1,-5.000,10.000\r\n2,0.000,11.500\r\n3,5.000,11.000\r\n"
                                            "1,-5.000,12.000\r\n2,5.000,12.000\r\n");
    EXPECT_EQ(Export(kExportPlanChainageLevel),
              "1,100.000,200.000,-5.000,10.000\r\n2,100.000,205.000,0.000,11.500\r\n"
              "3,100.000,210.000,5.000,11.000\r\n"
              "1,100.000,200.000,-5.000,12.000\r\n2,100.000,210.000,5.000,12.000\r\n");

    sections.grdXSSource.SetTextMatrix(1, 6, "0"); // the ground no longer used
    EXPECT_EQ(Export(kExportChainageLevel), "1,-5.000,12.000\r\n2,5.000,12.000\r\n");
}

} // namespace
} // namespace vn::sections::test
