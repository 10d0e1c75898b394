// The shots' places kept before a step that may move many: afterwards the
// rows whose place changed, from the raw grid's first row to its last, and a
// row added since, are those given to the surface model.
#include <gtest/gtest.h>

#include "RawGridFixture.h"
#include "survey/ShotPlaces.h"

namespace vn::test {
namespace {

class ShotPlacesTest : public RawGridFixture {};

TEST_F(ShotPlacesTest, TheRowsWhosePlacesChangedFromTheFirstRowOnAndThoseAddedSince) {
    const int first = Raw("", {{"5", "1"}, {"373839", "10.000,20.000,1.000"}});
    Raw("", {{"5", "2"}, {"373839", "11.000,21.000,1.000"}});
    const int last = Raw("", {{"5", "3"}, {"373839", "12.000,22.000,1.000"}});
    ASSERT_EQ(first, 1) << "the raw grid's first row below its header";
    const ShotPlaces kept(grids.gridRAW, true);
    EXPECT_TRUE(kept.Changed(grids.gridRAW).empty());
    grids.gridRAW.SetTextMatrix(first, grids.rcol("373839", false), "10.500,20.000,1.000");
    grids.gridRAW.SetTextMatrix(last, grids.rcol("373839", false), "12.000,22.000,");
    const int added = Raw("", {{"5", "4"}, {"373839", "13.000,23.000,1.000"}});
    EXPECT_EQ(kept.Changed(grids.gridRAW), (std::vector<int>{first, last, added}));
    // A project without a surface model keeps nothing and gives nothing.
    EXPECT_TRUE(ShotPlaces(grids.gridRAW, false).Changed(grids.gridRAW).empty());
}

} // namespace
} // namespace vn::test
