/*
 * Runs whole control methods on small grid models and checks what each leaves behind besides its
 * return value: the report, the progress events, the messages shown and the surfaces' bytes.
 * Models go in by path and results are read back from disk, while the fixture's recorder,
 * subscribed before each test, collects the events.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "QueryFixture.h"
#include "RecordingEvents.h"
#include "tessel/FailureCodes.h"

using namespace TESSELLib;
using tessel_test::GridModel;

namespace {

class MethodFramesTest : public tessel_test::QueryTest {
protected:
    void SetUp() override {
        QueryTest::SetUp();
        control.Advise(&events);
    }
    tessel_test::RecordingEvents events;
};

TEST_F(MethodFramesTest, ExportTrianglesAppendsNoSummary) {
    std::string tri = Write("EXPORT", GridModel(3, 3, 0, 0, 1, [](double, double) { return 1.0; }));
    control.ExportTriangles(tri, 1, "0,0,0,10,10,0");
    EXPECT_EQ(tessel_test::ReadBytes(PathOf("EXPORT.RPT")), "");
    // The whole list is compared, so a second progress event would fail the test as well.
    EXPECT_EQ(events.progress, std::vector<std::string>{"#CC"});
    EXPECT_FALSE(Model().reportsSuppressed);
}

TEST_F(MethodFramesTest, BatterInterceptsOpenTheModelAfterDeletingItsReport) {
    std::string tri = Write("BATTER", GridModel(3, 3, 0, 0, 1, [](double, double) { return 1.0; }));
    // Old lines are put in the report first: finding the summary at its front shows that they were
    // deleted, not appended to.
    tessel_test::WriteBytes(PathOf("BATTER.RPT"), "old lines\r\n");
    EXPECT_EQ(control.doCalcBatterIntercept(tri, PathOf("B.BDF"), 0.5, -0.5, 3), 0);
    EXPECT_EQ(Report("BATTER").front(), "Model Summary");
    // Both calls return 0, so only the report and the message tell an opened model from one that
    // is not there.
    EXPECT_EQ(control.doCalcBatterIntercept(PathOf("NONE.TRI"), PathOf("B.BDF"), 0.5, -0.5, 3), 0);
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
}

TEST_F(MethodFramesTest, RetriangulationOfAMissingModelShowsItsCode) {
    Variant mode(int32_t{0});
    EXPECT_EQ(control.BatchTriangulate(PathOf("NONE.SRT"), mode), 0);
    EXPECT_EQ(messages.back(), FailureText(kRetriangulationFilesFailed));
}

// The difference model's boundary strings are marked on working copies: both
// surfaces, one with a hidden triangle whose border would be marked, stay as they
// were, whether the call succeeds or fails.
TEST_F(MethodFramesTest, DifferenceModelLeavesTheSurfaces) {
    tessel_test::FixtureModel m = GridModel(3, 3, 0, 0, 1, [](double, double) { return 1.0; });
    m.triangles[0].Set(kFlax, true);
    std::string tri = Write("ONE", m);
    std::string other = Write("TWO", m);
    auto files = [&] {
        std::string bytes;
        for (const char* name : {"ONE.BXY", "ONE.FTR", "ONE.TRI", "TWO.BXY", "TWO.FTR", "TWO.TRI"})
            bytes += tessel_test::ReadBytes(PathOf(name));
        return bytes;
    };
    const std::string before = files();
    Variant none;
    EXPECT_EQ(control.GenISOModel(tri, other, PathOf("ISO"), none), 1);
    EXPECT_EQ(files(), before);
    // The number in the message tells which surface failed to open, the second here and the first
    // below.
    EXPECT_EQ(control.GenISOModel(tri, PathOf("NONE.TRI"), PathOf("ISO"), none), -1);
    EXPECT_EQ(messages.back(), "#Bounty 2 err");
    EXPECT_EQ(control.GenISOModel(PathOf("NONE.TRI"), tri, PathOf("ISO"), none), -1);
    EXPECT_EQ(messages.back(), "#Bounty 1 err");
    EXPECT_EQ(files(), before);
}

} // namespace
