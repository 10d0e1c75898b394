#include <gtest/gtest.h>
#include "RawHelpers.h"
TEST(RawHelpers, Placeholder) { EXPECT_EQ(rawconv::DegreesToDms("12.5"), "012.3000"); }
