#include "Grid.h"

#include <gtest/gtest.h>

using namespace vn::grid;

TEST(Grid, Placeholder) { Grid g(2, 2); EXPECT_EQ(g.Rows(), 2); }
