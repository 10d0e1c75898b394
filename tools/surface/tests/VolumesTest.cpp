// Volumes of generated surfaces whose volumes are known exactly: planes over
// a 100 m by 50 m rectangle, triangulated by the real control. A plane is
// reproduced exactly by any triangulation, so the control's prism sums must
// agree with the integrals to rounding (1e-6 relative).
#include "SurfaceFixture.h"

#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "tessel/Tessel.h"

#include <cmath>

namespace vn::surface::test {
namespace {

// z = 10 + 0.05 x + 0.02 y: mean level 13 over the rectangle, 10 to 16.
double VolumeGround(double x, double y) {
    return 10 + 0.05 * x + 0.02 * y;
}
constexpr double kArea = 100.0 * 50.0;
constexpr double kMeanLevel = 13.0;

class VolumesTest : public SurfaceTest {
protected:
    void SetUp() override { Triangulate(GridPoints(11, 6, 10.0, VolumeGround)); }
    double Volume(const std::string& model, double datum) { return control->doCalcVolToDatum2(model, datum); }
};

TEST_F(VolumesTest, VolumeToADatumAgreesWithTheIntegral) {
    // The datum 11 cuts the plane: the part below it is the triangle
    // (0,0)-(20,0)-(0,50) with a depth of 1 m at its corner: 500 / 3 m³.
    const double datum = 11.0;
    const double net = kArea * (kMeanLevel - datum);
    EXPECT_NEAR(Volume(App().strSurfaceFile, datum), net, 1e-6 * net);
    replies = {"11"};
    tools->VolumToDatum();
    ASSERT_EQ(prompts, std::vector<std::string>{"Datum Level"});
    const std::string report = ReadFile(Work("SURFACE1.RPT"));
    EXPECT_NE(report.find("Below Volume: 167m\xB3"), std::string::npos) << report;
    EXPECT_NE(report.find("Above Volume: 10167m\xB3"), std::string::npos) << report;
    EXPECT_NE(report.find("Plan Area   : 5000.000"), std::string::npos) << report;
    const ModelSettings& model = App().ProjectSettings.ModelSettings;
    EXPECT_EQ(model.iSurface, 0);
    EXPECT_TRUE(model.bBanding && model.bSingleDatum);
    EXPECT_EQ(model.dSingleDatum, 11.0);
    EXPECT_NE(Feedback().find("Report \"Job - Volume To 11.000m\""), std::string::npos) << Feedback();
}

// The prompt's default (the model's extents, which the control writes as the
// report) leaves the last volume's report as it was when the reply is then
// refused; a datum typed after "vol" answers the prompt, which is not asked.
TEST_F(VolumesTest, ARefusedDatumKeepsTheReportAndATypedOneAnswersThePrompt) {
    replies = {"11"};
    tools->VolumToDatum();
    const std::string report = ReadFile(Work("SURFACE1.RPT"));
    ASSERT_NE(report.find("Below Volume: 167m\xB3"), std::string::npos) << report;
    replies = {"4x3.5"};
    EXPECT_THROW(tools->VolumToDatum(), vn::CommandRefused);
    EXPECT_EQ(ReadFile(Work("SURFACE1.RPT")), report);
    prompts.clear();
    Qivutils::DeleteFiles(Work("SURFACE1.RPT"));
    tools->VolumToDatum(11.0);
    EXPECT_TRUE(prompts.empty());
    const std::string typed = ReadFile(Work("SURFACE1.RPT"));
    EXPECT_NE(typed.find("Below Volume: 167m\xB3"), std::string::npos) << typed;
}

TEST_F(VolumesTest, TheDatumPromptDefaultsToTheLowestLevelAndCancelChangesNothing) {
    replies = {""};
    EXPECT_THROW(tools->VolumToDatum(), vn::CommandRefused);
    EXPECT_EQ(defaults, std::vector<std::string>{"10.000"});
    EXPECT_EQ(tools->GetModelExtents(App().strSurfaceFile), "0.000,0.000,10.000,100.000,50.000,16.000");
    EXPECT_FALSE(App().ProjectSettings.ModelSettings.bSingleDatum);
}

// A typed reply that is not wholly a number is refused with the field and the
// reply named, and nothing changes; blanks around a number and exponents read.
TEST_F(VolumesTest, APromptReplyThatIsNotWhollyANumberIsRefused) {
    struct Prompt {
        const char* field;
        void (SurfaceModelTools::*command)(std::optional<double>);
    };
    const Prompt prompts[] = {{"Datum Level", &SurfaceModelTools::VolumToDatum},
                              {"Bulk Factor", &SurfaceModelTools::SetBulkFactor}};
    const double bulkBefore = App().ProjectSettings.ModelSettings.dBulk;
    for (const Prompt& prompt : prompts)
        for (const std::string reply : {"43,5", "abc", "12m", "NaN"}) {
            SCOPED_TRACE(std::string(prompt.field) + " " + reply);
            messages.shown.clear();
            replies = {reply};
            EXPECT_THROW((tools.get()->*prompt.command)(std::nullopt), vn::CommandRefused);
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown.front(),
                      std::string(prompt.field) + ": \"" + reply + "\" is not a number");
            const ModelSettings& model = App().ProjectSettings.ModelSettings;
            EXPECT_FALSE(model.bSingleDatum);
            EXPECT_EQ(model.dBulk, bulkBefore);
        }
    EXPECT_THROW((replies = {"1,5"}, tools->NeutralDatum()), vn::CommandRefused);
    for (const auto& [reply, bulk] : {std::pair{" 1.2 ", 1.2}, std::pair{"1e0", 1.0}}) {
        replies = {reply};
        tools->SetBulkFactor();
        EXPECT_EQ(App().ProjectSettings.ModelSettings.dBulk, bulk) << reply;
    }
}

TEST_F(VolumesTest, NeutralDatumBisectsToTheMeanLevel) {
    replies = {"0.01"};
    tools->NeutralDatum();
    const double datum = App().ProjectSettings.ModelSettings.dSingleDatum;
    EXPECT_LE(std::fabs(control->doCalcVolToDatum2(App().strSurfaceFile, datum)), 0.01);
    EXPECT_NEAR(datum, kMeanLevel, 0.01 / kArea);
    EXPECT_NE(Feedback().find("Attempt 1 : Volume at 10.000=15000"), std::string::npos) << Feedback();
}

// The datum kept is the one whose volume met the tolerance (the lowest level
// here), not the next level the bisection would have tried.
TEST_F(VolumesTest, NeutralDatumWithAHugeToleranceStopsAfterOneAttempt) {
    replies = {"1e9"};
    tools->NeutralDatum();
    EXPECT_EQ(App().ProjectSettings.ModelSettings.dSingleDatum, 10.0);
    EXPECT_NE(Feedback().find("Attempt 1 "), std::string::npos);
    EXPECT_EQ(Feedback().find("Attempt 2 "), std::string::npos) << Feedback();
}

TEST_F(VolumesTest, VolumeBetweenTheSurfacesWithAndWithoutBulking) {
    // A level second surface at 12 over the same rectangle: 5000 m³ between them.
    WriteDump(Work("SURFACE2"), GridPoints(11, 6, 10.0, [](double, double) { return 12.0; }));
    TESSELLib::Variant silent(int32_t{2});
    control->BatchTriangulate(Work("SURFACE2.SRT"), silent);
    App().ProjectSettings.ModelSettings.strBoundary = "Boundary";
    tools->ISOVolume();
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
    const double between = Volume(Work("SURFACEISO.TRI"), 0.0);
    EXPECT_NEAR(std::fabs(between), kArea * (kMeanLevel - 12.0), 1e-6 * kArea);
    EXPECT_EQ(ReadFile(Work("SURFACEISO.RPT")).find("Bulk Factor"), std::string::npos);
    EXPECT_EQ(App().ProjectSettings.ModelSettings.iSurface, 3);

    replies = {"1.2"};
    tools->SetBulkFactor();
    tools->ISOVolume();
    const std::string report = ReadFile(Work("SURFACEISO.RPT"));
    EXPECT_NE(
        report.find("Bulk Factor : 1.200\r\nAdjusted Vol: " + vb::FormatFixed(between * 1.2, 0) + "m\xB3"),
        std::string::npos)
        << report;
}

TEST_F(VolumesTest, TwoSpoilHeapsGiveTwoBlocksWithARunningTotal) {
    // Square heaps on a level base at 10: the ground above it is the heap.
    // Heap 1 over 10..30 x 10..30: 400 m² at a mean height of 1.4 m = 560 m³;
    // heap 2 over 60..80 x 20..40: 400 m² at 3.5 + 0.6 = 4.1 m = 1640 m³.
    const std::string heap1 = AddPolyline({{10, 10, 10}, {30, 10, 10}, {30, 30, 10}, {10, 30, 10}}, true);
    const std::string heap2 = AddPolyline({{60, 20, 10}, {80, 20, 10}, {80, 40, 10}, {60, 40, 10}}, true);
    tools->AppendSpoilHeapInfo(Work("SURFACEISO.SMY"), "", true);
    tools->SpoilHeapVolume(heap1);
    tools->SpoilHeapVolume(heap2);
    const std::string summary = ReadFile(Work("SURFACEISO.SMY"));
    const size_t first = summary.find("Summary For Heap 1()\r\n" + std::string(35, '-'));
    const size_t second = summary.find("Summary For Heap 2()\r\n");
    ASSERT_NE(first, std::string::npos) << summary;
    ASSERT_NE(second, std::string::npos) << summary;
    EXPECT_NE(summary.find("Running Tot.: 560m\xB3"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Running Tot.: 2200m\xB3", second), std::string::npos) << summary;
    EXPECT_EQ(tools->heapCounter, 2);
    EXPECT_EQ(App().ProjectSettings.ModelSettings.iSurface, -1);
    EXPECT_NEAR(std::fabs(Volume(Work("SURFACEISO.TRI"), 0.0)), 1640.0, 1e-6 * 1640.0);
}

TEST_F(VolumesTest, NeutralDatumThatNeverMeetsItsToleranceStopsAfterAThousandAttempts) {
    replies = {"-1"};
    tools->NeutralDatum();
    EXPECT_NE(Feedback().find("Attempt 1000 "), std::string::npos);
    EXPECT_EQ(Feedback().find("Attempt 1001 "), std::string::npos);
}

} // namespace
} // namespace vn::surface::test
