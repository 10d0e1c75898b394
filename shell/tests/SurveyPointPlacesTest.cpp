// The cells of the survey points that picks look in: after every change of
// either grid (a shot moved, a point given another shot or level, rows added,
// removed and moved, an undo), a pick finds among the rows the cells name the
// point or segment a walk over the tree finds, whatever the reach.
#include "shell/SurveyPointPlaces.h"
#include "survey/FieldOrder.h"
#include "survey/OrlithGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vn::shell {
namespace {

class SurveyPointPlacesTest : public ::testing::Test {
protected:
    SurveyPointPlacesTest() : saved_(FieldOrder) {
        FieldOrder.FeatRaw = 1;
        FieldOrder.RawXYZ = 1;
        raw.SetCols(2);
        feat.SetCols(2);
        raw.SetRows(1);
        feat.SetRows(1);
        // Two strings of ten points, 3 m apart along x, the second 40 m north.
        for (int string = 0; string < 2; ++string) {
            feat.VSFlexgrid().AddItem("S" + std::to_string(string));
            feat.VSFlexgrid().Outline().SetLevel(feat.Rows() - 1, 2);
            for (int i = 0; i < 10; ++i) AddPoint(3.0 * i, 40.0 * string);
        }
    }
    ~SurveyPointPlacesTest() override { FieldOrder = saved_; }

    void AddPoint(double x, double y) {
        raw.VSFlexgrid().AddItem("\t" + Xyz(x, y));
        feat.VSFlexgrid().AddItem("p\t" + std::to_string(raw.Rows() - 1));
        feat.VSFlexgrid().Outline().SetLevel(feat.Rows() - 1, 3);
    }
    static std::string Xyz(double x, double y) { return std::to_string(x) + "," + std::to_string(y) + ",0"; }

    // What a pick finds among the rows named, as the drawing's pick chooses:
    // the nearest point row within reach (the last of equally near ones), else
    // the nearest segment's first row (likewise); {0, -1} for nothing.
    struct Found {
        int kind = 0, row = -1; // 1 a point, 2 a segment
        bool operator==(const Found&) const = default;
    };
    Found Choose(const std::vector<int>& points, const std::vector<int>& segments, double x, double y,
                 double reach) const {
        Found found;
        double best = reach;
        for (int row : points) {
            if (feat.RowOutlineLevel(row) != 3) continue;
            const Qivutils::pt3d a = PointOfFeatureRow(feat, raw, row);
            if (const double d = std::hypot(a.x - x, a.y - y); d <= best) found = {1, row}, best = d;
        }
        if (found.kind) return found;
        best = reach;
        for (int row : segments) {
            if (row + 1 >= feat.Rows() || feat.RowOutlineLevel(row) != 3 ||
                feat.RowOutlineLevel(row + 1) != 3)
                continue;
            const Qivutils::pt3d a = PointOfFeatureRow(feat, raw, row);
            const Qivutils::pt3d b = PointOfFeatureRow(feat, raw, row + 1);
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
            if (const double d = std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)); d <= best)
                found = {2, row}, best = d;
        }
        return found;
    }
    // After rows came, left or moved the first picks may walk the tree (no
    // answer), and then the cells answer every pick as the walk over every
    // row does, for reaches from a fraction of a point's spacing to the whole
    // survey.
    void ExpectFound(const char* what, double from = -5, double to = 60, double step = 3.5) {
        SCOPED_TRACE(what);
        std::vector<int> every;
        for (int row = 1; row < feat.Rows(); ++row) every.push_back(row);
        int walked = 0;
        for (double x = from; x <= to; x += step)
            for (double y = from; y <= to; y += step)
                for (double reach : {0.1, 1.6, 7.0, 1e4}) {
                    const auto near = SurveyPointPlaces::Around(feat, raw, x, y, reach);
                    if (!near) {
                        ASSERT_LT(++walked, 3) << "the cells are never read";
                        continue;
                    }
                    EXPECT_EQ(Choose(near->points, near->segments, x, y, reach),
                              Choose(every, every, x, y, reach))
                        << "at " << x << "," << y << " reach " << reach;
                    EXPECT_TRUE(std::is_sorted(near->points.begin(), near->points.end()));
                    EXPECT_TRUE(std::is_sorted(near->segments.begin(), near->segments.end()));
                }
    }

    FieldOrderRecord saved_;
    OrlithGrid raw, feat;
};

TEST_F(SurveyPointPlacesTest, APickFindsWhatTheWalkFindsAfterEveryChange) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a shot moved far out of the points' extent", [&] { raw.SetTextMatrix(4, 1, Xyz(55, 45)); }},
        {"a shot moved within", [&] { raw.SetTextMatrix(12, 1, Xyz(7.5, 20)); }},
        {"a point given another shot (two points at one place)", [&] { feat.SetTextMatrix(5, 1, "15"); }},
        {"a point made a string row", [&] { feat.VSFlexgrid().Outline().SetLevel(7, 2); }},
        {"a string row made a point", [&] { feat.VSFlexgrid().Outline().SetLevel(12, 3); }},
        {"a point's shot cleared", [&] { raw.SetTextMatrix(3, 1, ""); }},
        {"a point added", [&] { AddPoint(20, 20); }},
        {"a point row removed", [&] { feat.VSFlexgrid().RemoveItem(3); }},
        {"rows moved",
         [&] {
             std::vector<int> order = {5, 4, 3, 2};
             for (int row = 6; row < feat.Rows(); ++row) order.push_back(row);
             feat.VSFlexgrid().PermuteRows(2, order);
         }},
        {"rows moved and removed by a recorded change, undone and redone",
         [&] {
             GridUndoHistory& history = feat.History();
             history.SetIsUndoEnabled(true);
             history.StartUndoGroup(4);
             {
                 WholeGridChange whole(feat);
                 std::vector<int> order = {14, 15, 16, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
                 for (int row = 17; row < feat.Rows(); ++row) order.push_back(row);
                 feat.VSFlexgrid().PermuteRows(2, order);
                 feat.VSFlexgrid().RemoveItem(9);
                 feat.SetTextMatrix(18, 1, "3");
             }
             ExpectFound("the change made");
             history.Undo(4);
             ExpectFound("the change undone");
             history.Redo(4);
         }},
        {"a change undone",
         [&] {
             GridUndoHistory& history = raw.History();
             history.SetIsUndoEnabled(true);
             history.StartUndoGroup(3);
             raw.SetTextMatrix(6, 1, Xyz(40, 0));
             ExpectFound("the change made");
             history.Undo(3);
         }},
    };
    ExpectFound("as read");
    for (const Case& c : cases) {
        c.change();
        ExpectFound(c.name);
    }
}

// Many cells, most of them empty (a far point stretches the extent): a reach
// over the whole survey, picks between the strings, on a point shared by two
// rows and far outside find what the walk finds; a pick with no place leaves
// the walk to the caller.
TEST_F(SurveyPointPlacesTest, AWideReachFindsTheNearestAmongManyCells) {
    for (int string = 0; string < 12; ++string) {
        feat.VSFlexgrid().AddItem("T" + std::to_string(string));
        feat.VSFlexgrid().Outline().SetLevel(feat.Rows() - 1, 2);
        for (int i = 0; i < 20; ++i) AddPoint(2.0 * i + 0.3 * string, 60.0 + 7.0 * string);
    }
    AddPoint(900, -700);
    feat.SetTextMatrix(8, 1, "30"); // row 8 and the row of raw row 30 share a place
    ExpectFound("many cells", -40, 160, 11.3);
    const Qivutils::pt3d shared = PointOfFeatureRow(feat, raw, 8);
    const auto near = SurveyPointPlaces::Around(feat, raw, shared.x, shared.y, 1e4);
    ASSERT_TRUE(near.has_value());
    EXPECT_EQ(Choose(near->points, {}, shared.x, shared.y, 1e4).row,
              feat.FindRow(vn::grid::GridValue("30"), 9, 1))
        << "the last of two points at one place";
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{5000, 5000}, {-3000, 40}, {900, -699}})
        EXPECT_FALSE(SurveyPointPlaces::Around(feat, raw, x, y, 1e4)->points.empty());
    EXPECT_FALSE(SurveyPointPlaces::Around(feat, raw, NAN, 10, 1).has_value());
}

} // namespace
} // namespace vn::shell
