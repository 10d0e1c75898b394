#include "OrlithGrid.h"
#include <gtest/gtest.h>
TEST(OrlithGrid, Placeholder) { OrlithGrid g; EXPECT_EQ(g.UndoTable().Rows(), 100); }
