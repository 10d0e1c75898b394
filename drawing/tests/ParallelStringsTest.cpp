// Parallel strings made survey data, step lines in a steps symbol and the
// offset lists of formula offsets.
#include "drawing/ParallelStrings.h"
#include "DrawingFixture.h"
#include "core/VnError.h"
#include "drawing/ReprocessStages.h"
#include "platform/profile/FileContents.h"
#include "survey/ModelPointNumbers.h"

#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;

class ParallelStringsTest : public vn::test::DrawingFixture {
protected:
    void KerbWithRequests(std::initializer_list<std::pair<std::string, std::string>> requests) {
        Kerb();
        Visualised("EDGE", "1", {"/|1||||"});
        Shot("101", "KERB", 0, 0, 10);
        Shot("102", "KERB", 10, 0, 10);
        Shot("103", "KERB", 20, 0, 10);
        Draw();
        for (const auto& [id, attributes] : requests) {
            grids.gridFeat.SetTextMatrix(FeatRow(id), FieldOrder.FeatMethod, "1");
            grids.gridFeat.SetTextMatrix(FeatRow(id), FieldOrder.FeatAttribute, attributes);
        }
    }
    int Generated() {
        int n = 0;
        for (int r = 1; r < grids.gridFeat.Rows(); ++r)
            n += grids.gridFeat.TextMatrix(r, FieldOrder.FeatAttribute).find("$GENERATED ") !=
                 std::string::npos;
        return n;
    }
};

TEST_F(ParallelStringsTest, RepeatedRequestMakesOneParallelAndRunsAgainTheSame) {
    KerbWithRequests({{"101", "PCODE:EDGE HOR:2 VER:0.5"}, {"102", "PCODE:EDGE HOR:2 VER:0.5"}});
    drawing.Parallels().AppendParStrs(true);
    EXPECT_EQ(Generated(), 3);
    EXPECT_EQ(grids.gridFeat.TextMatrix(FeatRow("102"), FieldOrder.FeatMethod), "0");
    ASSERT_EQ(On("EDGE", EntityKind::Polyline).size(), 1u);
    const auto& edge = *static_cast<cadengine::PolylineEntity*>(On("EDGE", EntityKind::Polyline)[0]);
    EXPECT_NEAR(std::abs(edge.vertices[0].point.y), 2, 1e-9);
    EXPECT_NEAR(edge.vertices[0].point.z, 10.5, 1e-9);
    const int rawRows = grids.gridRAW.Rows();

    drawing.Parallels().AppendParStrs(true); // the old parallel goes before the new one is made
    EXPECT_EQ(Generated(), 3);
    EXPECT_EQ(grids.gridRAW.Rows(), rawRows);
    EXPECT_EQ(On("EDGE", EntityKind::Polyline).size(), 1u);

    drawing.Parallels().RemoveAllGeneratedFeatures();
    EXPECT_EQ(Generated(), 0);
    EXPECT_TRUE(On("EDGE", EntityKind::Polyline).empty());
    EXPECT_EQ(grids.gridRAW.Rows(), 4);
}

// The parallel made again removes the old one's raw rows: a shot after them,
// held by the surface model, keeps the number the model knows it by.
TEST_F(ParallelStringsTest, TheModelsNumbersFollowTheShotsAfterTheRemovedParallel) {
    KerbWithRequests({{"101", "PCODE:EDGE HOR:2 VER:0.5"}});
    drawing.Parallels().AppendParStrs(true);
    ASSERT_EQ(grids.gridRAW.Rows(), 7) << "the parallel's points are raw rows 4 to 6";
    Shot("104", "KERB", 30, 0, 10); // raw row 7
    vn::App().strSurfaceFile = vn::App().strWorkFolder + "/SURFACE1.TRI";
    std::string reason;
    ASSERT_TRUE(ModelPointNumbers::Write(vn::App().strSurfaceFile,
                                         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}, &reason))
        << reason;

    drawing.Parallels().AppendParStrs(true);
    ASSERT_EQ(grids.gridRAW.TextMatrix(4, grids.rcol("5", false)), "104");
    EXPECT_EQ(vn::files::ReadWholeFile(ModelPointNumbers::FileOf(vn::App().strSurfaceFile)),
              "VN5 Point Numbers\r\n1,1\r\n2,2\r\n3,3\r\n7,4\r\n")
        << "the old parallel's points are the model's no more; 104 is raw row 4 now";
}

// A reprocess that fails puts the raw grid back as it was, the parallel's rows
// with it: the model's numbers come back with them.
TEST_F(ParallelStringsTest, AFailedReprocessPutsTheModelsNumbersBackWithTheRawRows) {
    KerbWithRequests({{"101", "PCODE:EDGE HOR:2 VER:0.5"}});
    drawing.Parallels().AppendParStrs(true);
    Shot("104", "KERB", 30, 0, 10); // raw row 7, after the parallel's
    vn::App().strSurfaceFile = vn::App().strWorkFolder + "/SURFACE1.TRI";
    const std::string numbers = ModelPointNumbers::FileOf(vn::App().strSurfaceFile);
    std::string reason;
    ASSERT_TRUE(ModelPointNumbers::Write(vn::App().strSurfaceFile,
                                         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}, &reason))
        << reason;
    const std::optional<std::string> before = vn::files::ReadWholeFile(numbers);
    drawing.Walk().SetFeedback([](const std::string& line) {
        if (line.starts_with("Drawing Completed")) throw std::runtime_error("disk full");
    });
    ReprocessStage stage;
    EXPECT_THROW(drawing.Reprocess(drawing::RebuildFeatures + drawing::RedrawAll, stage), vn::VnError);
    ASSERT_EQ(grids.gridRAW.TextMatrix(7, grids.rcol("5", false)), "104");
    EXPECT_EQ(vn::files::ReadWholeFile(numbers), before);
}

// A run over the selection makes the parallels of the selected requests only:
// a selection without a request makes none, one with a request its parallel.
TEST_F(ParallelStringsTest, ARunOverTheSelectionMakesTheParallelsOfTheSelectedRequests) {
    const struct {
        const char* selected;
        int generated;
    } cases[] = {{"", 0}, {"102", 0}, {"101", 3}}; // the last one makes what it makes
    KerbWithRequests({{"101", "PCODE:EDGE HOR:2 VER:0.5"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        for (int r = 1; r < grids.gridFeat.Rows(); ++r) grids.gridFeat.SetIsSelected(r, false);
        if (*c.selected) grids.gridFeat.SetIsSelected(FeatRow(c.selected), true);
        drawing.Parallels().AppendParStrs(false);
        EXPECT_EQ(Generated(), c.generated);
        EXPECT_EQ(grids.gridRAW.Rows(), 4 + c.generated);
    }
}

TEST_F(ParallelStringsTest, NoHorizontalOffsetMakesNothing) {
    KerbWithRequests({{"101", "PCODE:EDGE HOR:0 VER:0.5"}});
    drawing.Parallels().AppendParStrs(true);
    EXPECT_EQ(Generated(), 0);
}

// A look that found no generated point is not taken for the next after the
// tree changed: a generated mark written since (as an undo brings one back) is
// found, its undrawn point selected and drawn, then removed with its source.
TEST_F(ParallelStringsTest, AGeneratedMarkWrittenAfterALookThatFoundNoneIsFound) {
    KerbWithRequests({});
    drawing.Parallels().AppendParStrs(false);
    drawing.Parallels().RemoveGeneratedFeaturesOf("S9");
    const int rawRows = grids.gridRAW.Rows();
    grids.gridFeat.SetTextMatrix(FeatRow("103"), FieldOrder.FeatAttribute, "$GENERATED S9$");
    grids.gridFeat.SetTextMatrix(FeatRow("103"), FieldOrder.FeatHandle, "");
    drawing.Parallels().AppendParStrs(false);
    EXPECT_FALSE(HandleOf("103").empty()) << "the undrawn generated point is drawn";
    drawing.Parallels().RemoveGeneratedFeaturesOf("S9");
    EXPECT_EQ(FeatRow("103"), -1);
    EXPECT_EQ(grids.gridRAW.Rows(), rawRows - 1);
    EXPECT_EQ(Generated(), 0);
}

TEST_F(ParallelStringsTest, StepLinesDivideTheLengthIntoEqualTreads) {
    KerbWithRequests({});
    drawing.Parallels().AppendStepLines({0, 0, 5}, 2, 2, 0, 4, FeatRow("101"), false);
    const auto lines = On("CAD", EntityKind::Polyline);
    ASSERT_EQ(lines.size(), 3u);
    const double at[] = {-0.5, 0, 0.5};
    for (int i = 0; i < 3; ++i) {
        const auto& v = static_cast<cadengine::PolylineEntity*>(lines[i])->vertices;
        EXPECT_NEAR(v[0].point.y, at[i], 1e-9);
        EXPECT_NEAR(v[0].point.x, -1, 1e-9);
        EXPECT_NEAR(v[1].point.x, 1, 1e-9);
    }
    drawing.Parallels().AppendStepLines({0, 0, 5}, 2, 2, 0, 2, FeatRow("101"), true);
    EXPECT_EQ(On("CAD", EntityKind::Polyline).size(), 1u);
}

TEST(OffsetLists, EmptyLeadingFieldsTakeTheFirstValueAndClosedListsRepeatIt) {
    const struct {
        const char* list;
        bool closed;
        const char* fixed;
    } cases[] = {
        {",,1.5,2,", false, "1.5,1.5,1.5,2,"},
        {"1,,2,", true, "1,,2,1,"},
        {",,,", false, ",,,"},
        {"", true, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(drawing::FixFullOffsetString(c.list, c.closed), c.fixed) << c.list;
}

} // namespace

namespace {

// "parstr": the current row's string copied at the answered offsets under the
// answered feature and drawn; its points are the user's (not marked generated,
// so a run of the requests leaves them). Without a current string and a
// drawing selection, or with no feature answered, it is refused naming what is
// missing.
TEST_F(ParallelStringsTest, AddPStrCopiesTheCurrentStringUnderTheAnsweredFeature) {
    KerbWithRequests({});
    Visualised("TREE", "0", {"+|3|TREE|1m|0"});
    Shot("201", "TREE", 5, 5, 9);
    Draw();
    int asked = 0;
    std::string answer;
    const auto ask = [&](const std::string&) {
        ++asked;
        return answer;
    };
    const struct {
        std::string row;
        bool selection;
        const char* message;
    } refusals[] = {
        {"101", false, "No Valid Selection"},
        {"KERB Features", true, "No Feature Selected"},
        {"201", true, "Not a String Feature"},
    };
    for (const auto& r : refusals) {
        cad.Control().Selection().ClearSelection(false);
        if (r.selection) cad.Control().Click().Add(Doc().FindByHandle(HandleOf("101")));
        grids.gridFeat.SetRow(FeatRow(r.row));
        EXPECT_THROW(drawing.Parallels().AddPStr(ask), vn::CommandRefused) << r.row;
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages.back().prompt, r.message) << r.row;
    }
    EXPECT_EQ(asked, 0);

    const int rawRows = grids.gridRAW.Rows();
    grids.gridFeat.SetRow(FeatRow("102"));
    answer = ""; // cancelled
    EXPECT_THROW(drawing.Parallels().AddPStr(ask), vn::CommandRefused);
    EXPECT_EQ(grids.gridRAW.Rows(), rawRows);
    answer = "EDGE,-3,1";
    drawing.Parallels().AddPStr(ask);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(grids.gridRAW.Rows(), rawRows + 3);
    ASSERT_EQ(On("EDGE", EntityKind::Polyline).size(), 1u);
    const auto& edge = *static_cast<cadengine::PolylineEntity*>(On("EDGE", EntityKind::Polyline)[0]);
    EXPECT_NEAR(std::abs(edge.vertices[0].point.y), 3, 1e-9);
    EXPECT_NEAR(edge.vertices[0].point.z, 11, 1e-9);
    EXPECT_EQ(Generated(), 0);
    drawing.Parallels().AppendParStrs(true);
    EXPECT_EQ(On("EDGE", EntityKind::Polyline).size(), 1u);
}

} // namespace
