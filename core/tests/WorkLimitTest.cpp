// The work a command would do against its limit: a count at the limit is
// allowed, one past it refused naming the count and the limit as the user
// reads them.
#include "core/WorkLimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(WorkLimit, ACountAtItsLimitIsAllowedAndOnePastItRefused) {
    const struct {
        double count, limit;
        const char* said;
    } cases[] = {
        {100000, 100000, ""},
        {99999.5, 100000, ""},
        {100000.5, 100000, "the road would make 100,001 points, more than the 100,000 allowed"},
        {100001, 100000, "the road would make 100,001 points, more than the 100,000 allowed"},
        {0, 0, ""},
        {std::numeric_limits<double>::infinity(), 1e6,
         "the road would make no end of points, more than the 1,000,000 allowed"},
        {std::nan(""), 1e6, "the road would make no end of points, more than the 1,000,000 allowed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vn::OverLimit("the road", c.count, c.limit, "points"), c.said)
            << c.count << " of " << c.limit;
}

TEST(WorkLimit, CountsAreWholeAndGroupedByThousands) {
    const struct {
        double count;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567.2, "1,234,568"},
        {1e15, "1,000,000,000,000,000"},
        {1e300, "about 1.0e+300"},
    };
    for (const auto& c : cases) EXPECT_EQ(vn::CountText(c.count), c.text) << c.count;
}

} // namespace
