// The cells of the survey points that picks look in: after every change of
// either grid (a shot moved, a point given another shot or level, rows added,
// removed and moved, an undo), every point and segment within reach of a pick
// is among the rows the cells name, as a walk over the tree finds them.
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

    // Every point row and segment within reach, by a walk over the tree.
    std::vector<int> Within(double x, double y, double reach, bool segments) const {
        std::vector<int> rows;
        for (int row = 1; row < feat.Rows(); ++row) {
            if (feat.RowOutlineLevel(row) != 3) continue;
            const Qivutils::pt3d a = PointOfFeatureRow(feat, raw, row);
            if (!segments) {
                if (std::hypot(a.x - x, a.y - y) <= reach) rows.push_back(row);
                continue;
            }
            if (row + 1 >= feat.Rows() || feat.RowOutlineLevel(row + 1) != 3) continue;
            const Qivutils::pt3d b = PointOfFeatureRow(feat, raw, row + 1);
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
            if (std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)) <= reach) rows.push_back(row);
        }
        return rows;
    }
    // After rows came, left or moved the first picks may walk the tree (no
    // answer), and then the cells answer every pick.
    void ExpectFound(const char* what) {
        SCOPED_TRACE(what);
        int walked = 0;
        for (double x = -5; x <= 60; x += 2.5)
            for (double y = -5; y <= 50; y += 2.5)
                for (double reach : {0.1, 1.6, 7.0}) {
                    const auto near = SurveyPointPlaces::Around(feat, raw, x, y, reach);
                    if (!near) {
                        ASSERT_LT(++walked, 3) << "the cells are never read";
                        continue;
                    }
                    for (int row : Within(x, y, reach, false))
                        EXPECT_TRUE(std::count(near->points.begin(), near->points.end(), row))
                            << "point row " << row << " at " << x << "," << y << " reach " << reach;
                    for (int row : Within(x, y, reach, true))
                        EXPECT_TRUE(std::count(near->segments.begin(), near->segments.end(), row))
                            << "segment row " << row << " at " << x << "," << y << " reach " << reach;
                    EXPECT_TRUE(std::is_sorted(near->points.begin(), near->points.end()));
                }
    }

    FieldOrderRecord saved_;
    OrlithGrid raw, feat;
};

TEST_F(SurveyPointPlacesTest, EveryPointAndSegmentWithinReachIsNamedAfterEveryChange) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a shot moved far out of the points' extent", [&] { raw.SetTextMatrix(4, 1, Xyz(55, 45)); }},
        {"a shot moved within", [&] { raw.SetTextMatrix(12, 1, Xyz(7.5, 20)); }},
        {"a point given another shot", [&] { feat.SetTextMatrix(5, 1, "15"); }},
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

// A reach over every cell names every point; a pick with no place leaves the
// walk to the caller.
TEST_F(SurveyPointPlacesTest, AWideReachNamesEveryPointAndAPickWithoutAPlaceNone) {
    std::optional<SurveyPointPlaces::Near> all;
    for (int pick = 0; pick < 3 && !all; ++pick) all = SurveyPointPlaces::Around(feat, raw, 10, 10, 1e4);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->points.size(), 20u);
    EXPECT_FALSE(SurveyPointPlaces::Around(feat, raw, NAN, 10, 1).has_value());
}

} // namespace
} // namespace vn::shell
