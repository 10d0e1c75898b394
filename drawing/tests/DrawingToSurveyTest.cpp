// The drawing turned into survey data: raw rows and features per layer, the
// round trip back through "rebuild", the selection limit and the refusal that
// keeps the project; level texts made points, arcs approximated, placeholders.
#include "DrawingFixture.h"
#include "platform/profile/FileContents.h"
#include "survey/ModelPointNumbers.h"
#include "testsupport/RecordingFakes.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;
using cadengine::PolylineEntity;

// Entities are drawn into the CAD control, the answers to the coming message boxes are queued in
// messages, and only then is loadCADasFeatures called. A load returns the number of raw rows,
// heading included, or 0 when the user declines.
class DrawingToSurveyTest : public vn::test::DrawingFixture {
protected:
    drawing::DrawingToSurvey& toSurvey() { return drawing.ToSurvey(); }
    // Returns the new polyline's handle. Closing is a second step, an edit of the finished entity,
    // which keeps that handle.
    std::string Poly(const std::vector<std::vector<double>>& points, const std::string& layer,
                     bool close = false) {
        bool closed = close;
        const std::string h = cad.Control().CREATEpoly(points, layer, 1, "", closed, "");
        if (close)
            Doc().EditAs<PolylineEntity>(As<PolylineEntity>(h),
                                         [](PolylineEntity& pl) { pl.SetClosed(true); });
        return h;
    }
    // Layer "Kerb": three polylines (the last closed); layer "Trees": two points.
    std::vector<std::string> TwoLayers() {
        // Two, three and three vertices make eight shots, and the two points below bring them to
        // ten; the row counts expected in the tests rest on these numbers.
        std::vector<std::string> kerbs{Poly({{0, 0, 1}, {10, 0, 2}}, "Kerb"),
                                       Poly({{0, 5, 1}, {10, 5, 2}, {20, 8, 3}}, "Kerb"),
                                       Poly({{30, 0, 0}, {40, 0, 0}, {35, 9, 0}}, "Kerb", true)};
        cad.Control().CREATEpoint({1, 1, 7}, "Trees", 0);
        cad.Control().CREATEpoint({2, 2, 8}, "Trees", 0);
        return kerbs;
    }
    std::string RawCell(int row, const std::string& key) {
        return grids.gridRAW.TextMatrix(row, grids.rcol(key, false));
    }
    // Answers are used up in the order the questions come, and the prompts are kept in that order
    // too, so at(0) is the first question and back() the last.
    vn::test::RecordingMessageRoutine messages;
};

// The raw rows the surface model's numbers name are replaced: the model holds
// none of the new shots, and a later edit of one switches none of its points.
TEST_F(DrawingToSurveyTest, TheModelsNumbersNameNoneOfTheShotsThatReplaceTheSurvey) {
    Raw("", {{"373839", "1,2,3"}});
    Raw("", {{"373839", "4,5,6"}});
    vn::App().strSurfaceFile = folder.root() + "/SURFACE1.TRI";
    std::string reason;
    // The file must hold numbers before the load; only then does the bare heading found at the end
    // show that they were taken out.
    ASSERT_TRUE(ModelPointNumbers::Write(vn::App().strSurfaceFile, {{1, 1}, {2, 2}}, &reason)) << reason;
    TwoLayers();
    messages.answers = {vb::Yes, vb::No}; // replace the survey data; no redraw
    ASSERT_GT(toSurvey().loadCADasFeatures(true), 2);
    EXPECT_EQ(vn::files::ReadWholeFile(ModelPointNumbers::FileOf(vn::App().strSurfaceFile)),
              "VN5 Point Numbers\r\n");
}

TEST_F(DrawingToSurveyTest, TwoLayersBecomeALineFeatureAndAPointFeature) {
    TwoLayers();
    // The survey is empty, so nothing is asked about replacing it and the one queued answer goes
    // to the redraw question.
    messages.answers = {vb::No};                                      // no redraw afterwards
    EXPECT_EQ(toSurvey().loadCADasFeatures(true), 2 + 2 + 3 + 3 + 2); // header, CADLOAD, 10 points
    EXPECT_EQ(grids.gridRAW.TextMatrix(1, 0), "CADLOAD");
    // Ids are the raw row numbers. Rows 0 and 1 are the heading and CADLOAD, so the first shot is
    // 2 and the last 11.
    for (int row = 2; row < grids.gridRAW.Rows(); ++row) EXPECT_EQ(RawCell(row, "5"), std::to_string(row));
    EXPECT_EQ(RawCell(2, "4"), "KERB"); // layers in the drawing's order
    EXPECT_EQ(RawCell(2, "373839"), "0.000,0.000,1.000");
    // Eight kerb vertices fill rows 2 to 9, which puts the first tree at row 10. Loose points get
    // a code of the layer name in capitals with "-PTS" added.
    EXPECT_EQ(RawCell(10, "4"), "TREES-PTS");
    EXPECT_EQ(RawCell(10, "373839"), "1.000,1.000,7.000");
    const int kerb = FeatRow("KERB Features"), trees = FeatRow("TREES-PTS Features");
    ASSERT_GT(kerb, 0);
    ASSERT_GT(trees, 0);
    std::vector<std::string> marks;
    // Strings stand at outline level 2 with their points deeper; a row at level 1 or less ends the
    // feature. Marks are therefore read from string rows alone.
    for (int row = kerb + 1; row < grids.gridFeat.Rows() && grids.gridFeat.RowOutlineLevel(row) > 1; ++row)
        if (grids.gridFeat.RowOutlineLevel(row) == 2)
            marks.push_back(grids.gridFeat.TextMatrix(row, FieldOrder.FeatModel2));
    // The mark is the string's number within the feature, followed by "*" when open and "}" when
    // closed, as the third polyline is.
    EXPECT_EQ(marks, (std::vector<std::string>{"1*", "2*", "3}"}));
    EXPECT_EQ(grids.gridFeat.TextMatrix(trees + 1, FieldOrder.FeatModel2), "P");
    EXPECT_EQ(grids.gridFeat.TextMatrix(trees + 2, FieldOrder.FeatModel), "1");
    EXPECT_EQ(grids.gridFeat.TextMatrix(trees + 2, FieldOrder.FeatRaw), "10");
    EXPECT_GE(lib.Table().Find("KERB"), 0);
    EXPECT_GE(lib.Table().Find("TREES-PTS"), 0);
    EXPECT_EQ(messages.messages.back().prompt, "Append new 'Survey' points to drawing");
}

// Loaded (the survey not drawn: each polyline stands as its string's
// drawing), then drawn again from the features: each string's polyline takes
// the place of the polyline it came from, with its coordinates.
TEST_F(DrawingToSurveyTest, RoundTripThroughRebuildKeepsEachStringsCoordinates) {
    const std::vector<std::string> kerbHandles = TwoLayers();
    // Vertices are copied now because the rebuild deletes the polylines they belong to.
    std::vector<cadengine::VertexList> kerbs;
    for (const std::string& handle : kerbHandles) kerbs.push_back(As<PolylineEntity>(handle).vertices);
    messages.answers = {vb::No};
    toSurvey().loadCADasFeatures(true);
    EXPECT_FALSE(toSurvey().SurveyDrawn());
    drawing.Rebuild();
    for (const std::string& handle : kerbHandles)
        EXPECT_EQ(Doc().FindByHandle(handle), nullptr) << "drawn in place of " << handle;
    const int kerb = FeatRow("KERB Features");
    std::size_t n = 0;
    for (int row = kerb + 1; row < grids.gridFeat.Rows() && grids.gridFeat.RowOutlineLevel(row) > 1; ++row) {
        if (grids.gridFeat.RowOutlineLevel(row) != 2) continue;
        const auto& drawn =
            As<PolylineEntity>(grids.gridFeat.TextMatrix(row, FieldOrder.FeatHandle)).vertices;
        // Strings come in the order the polylines were drawn. at() throws if there are more
        // strings than polylines, and the count after the loop catches too few.
        const auto& original = kerbs.at(n++);
        ASSERT_GE(drawn.size(), original.size());
        for (std::size_t v = 0; v < original.size(); ++v) {
            // Coordinates pass through the raw grid as text with three decimals, so each may move
            // by up to 0.0005.
            EXPECT_NEAR(drawn[v].point.x, original[v].point.x, 5e-4);
            EXPECT_NEAR(drawn[v].point.y, original[v].point.y, 5e-4);
            EXPECT_NEAR(drawn[v].point.z, original[v].point.z, 5e-4);
        }
    }
    EXPECT_EQ(n, kerbs.size());
}

// Drawn at once ("Append new 'Survey' points to drawing" answered Yes), the
// survey stands beside the polylines it was made from, which stay.
TEST_F(DrawingToSurveyTest, TheSurveyDrawnAtOnceStandsBesideItsPolylines) {
    const std::vector<std::string> kerbs = TwoLayers();
    messages.answers = {vb::Yes};
    // False limits the load to a selection, but none has been made here and all three kerbs still
    // turn up as strings below.
    toSurvey().loadCADasFeatures(false);
    EXPECT_TRUE(toSurvey().SurveyDrawn());
    const int kerb = FeatRow("KERB Features");
    std::size_t strings = 0;
    for (int row = kerb + 1; row < grids.gridFeat.Rows() && grids.gridFeat.RowOutlineLevel(row) > 1; ++row) {
        if (grids.gridFeat.RowOutlineLevel(row) != 2) continue;
        ++strings;
        const std::string drawn = grids.gridFeat.TextMatrix(row, FieldOrder.FeatHandle);
        EXPECT_NE(Doc().FindByHandle(drawn), nullptr) << "the string is drawn";
        EXPECT_EQ(std::find(kerbs.begin(), kerbs.end(), drawn), kerbs.end()) << "by a polyline of its own";
    }
    EXPECT_EQ(strings, kerbs.size());
    for (const std::string& handle : kerbs) EXPECT_NE(Doc().FindByHandle(handle), nullptr) << handle;
}

TEST_F(DrawingToSurveyTest, DecliningTheWarningKeepsTheProject) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    Shot("2", "KERB", 5, 0, 0);
    Draw();
    TwoLayers();
    const int raw = grids.gridRAW.Rows(), feat = grids.gridFeat.Rows();
    messages.answers = {vb::No};
    EXPECT_EQ(toSurvey().loadCADasFeatures(true), 0);
    // With a survey present the replace question is the first one, so No ends the load with both
    // grids as they were.
    EXPECT_EQ(messages.messages.at(0).prompt,
              "Warning This will replace any Survey Infomation in this Project");
    EXPECT_EQ(grids.gridRAW.Rows(), raw);
    EXPECT_EQ(grids.gridFeat.Rows(), feat);
}

// Raw rows without a feature tree are asked about too, before they go.
TEST_F(DrawingToSurveyTest, RawRowsWithoutFeaturesAreAskedAboutFirst) {
    Shot("1", "GND", 0, 0, 0);
    TwoLayers();
    ASSERT_EQ(grids.gridFeat.Rows(), 1);
    const vn::grid::Grid raw = grids.gridRAW.VSFlexgrid();
    messages.answers = {vb::No};
    EXPECT_EQ(toSurvey().loadCADasFeatures(true), 0);
    EXPECT_EQ(messages.messages.at(0).prompt,
              "Warning This will replace any Survey Infomation in this Project");
    EXPECT_EQ(grids.gridRAW.VSFlexgrid(), raw);
}

TEST_F(DrawingToSurveyTest, OnlyTheSelectedEntitiesLoad) {
    const std::vector<std::string> kerbs = TwoLayers();
    // Only the kerbs go into the "Click" set; the trees stay out, leaving eight shots plus the
    // heading and CADLOAD rows.
    cadengine::SelectionSet& click = Doc().SelectionSets().Add("Click");
    for (const std::string& h : kerbs) click.Add(Doc().FindByHandle(h));
    messages.answers = {vb::No};
    EXPECT_EQ(toSurvey().loadCADasFeatures(false), 2 + 2 + 3 + 3);
    EXPECT_EQ(FeatRow("TREES-PTS Features"), -1);
}

TEST_F(DrawingToSurveyTest, NumericTextsBecomePointsAtTheirLevel) {
    // Each text and whether it makes a point: an empty text counts as level 0, while a comma or a
    // letter rules the text out.
    struct Case {
        const char* text;
        bool point;
        double z;
    } cases[] = {{"12.5", true, 12.5}, {"1,2", false, 0}, {"A1", false, 0}, {"", true, 0}, {"-3", true, -3}};
    for (const Case& c : cases) {
        // An empty drawing per case keeps the count returned by textto3D to this one text.
        Doc().New();
        double height = 1;
        std::string position = "A";
        cad.Control().CREATEtext({4, 5, 0}, c.text, height, 0, position, "", "T", 0, "", false, "");
        EXPECT_EQ(toSurvey().textto3D(), c.point ? 1 : 0) << c.text;
        const auto points = On("0", EntityKind::Point);
        if (c.point && points.size() == 1) {
            EXPECT_DOUBLE_EQ(cadengine::As<cadengine::PointEntity>(points[0])->position.z, c.z) << c.text;
        }
    }
}

TEST_F(DrawingToSurveyTest, ArcsAreApproximatedByUpToTwentySegments) {
    // Pieces are 0.25 long: an arc of length 1 gives 4 of them and 5 vertices. One of length 100
    // would need 400, so the limit of 20 holds and 21 vertices result.
    struct Case {
        double radius, sweep;
        std::size_t vertices;
    } cases[] = {{1.0, 1.0, 5}, {100.0, 1.0, 21}};
    for (const Case& c : cases) {
        auto arc = Doc().NewEntity<cadengine::ArcEntity>();
        arc->radius = c.radius;
        arc->endAngle = c.sweep; // an arc c.radius * c.sweep long
        arc->layer = "Arcs";
        const std::string h = Doc().Add(std::move(arc))->HandleString();
        const std::string poly = toSurvey().ExplodeFig(h, false, "0.25");
        ASSERT_FALSE(poly.empty());
        EXPECT_EQ(As<PolylineEntity>(poly).vertices.size(), c.vertices);
        EXPECT_EQ(As<PolylineEntity>(poly).layer, "Arcs");
        EXPECT_EQ(Doc().FindByHandle(h), nullptr);
    }
}

TEST_F(DrawingToSurveyTest, DollarPlaceholders) {
    using drawing::DrawingToSurvey;
    // A placeholder comes back with its digits and closing "$". The name is matched in either
    // case, without a closing "$" the rest of the text is returned, and an absent one gives an
    // empty string.
    EXPECT_EQ(DrawingToSurvey::GetDollarValue("Level $Z3$ m", "$Z"), "$Z3$");
    EXPECT_EQ(DrawingToSurvey::GetDollarValue("level $z,2", "$Z"), "$z,2");
    EXPECT_EQ(DrawingToSurvey::GetDollarValue("no level", "$Z"), "");
}

} // namespace
