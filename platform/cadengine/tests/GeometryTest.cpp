/*
 * Checks plan transformations and the rules that turn stored display properties into the ones
 * actually drawn. The expected values are short hand calculations or table entries, and no
 * document is needed.
 */
#include "platform/cadengine/Colours.h"
#include "platform/cadengine/EngineMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cadengine;

TEST(EngineMatrix, ComposesInCallOrder) {
    EngineMatrix m;
    m.Scale(2, 3, 1);
    m.RotateZ(kPi / 2);
    m.Translate(10, 20, 5);
    const Point3 p = m.Transform({1, 1, 1});
    // (1,1) scaled to (2,3), turned a quarter anticlockwise to (-3,2), then moved.
    EXPECT_NEAR(p.x, 7.0, 1e-12);
    EXPECT_NEAR(p.y, 22.0, 1e-12);
    EXPECT_NEAR(p.z, 6.0, 1e-12);
    m.Identity();
    EXPECT_EQ(m.Transform({4, 5, 6}), (Point3{4, 5, 6}));
}

TEST(EngineMatrix, MirrorAboutALineKeepsPointsOnIt) {
    // The coordinates are as large as real survey grids, where doubles near 6,000,000 are about
    // 1e-9 apart, hence the tolerance of 1e-7.
    const EngineMatrix m = EngineMatrix::MirrorAbout({500000, 6000000, 0}, {500010, 6000010, 0});
    const Point3 on = m.Transform({500005, 6000005, 7});
    EXPECT_NEAR(on.x, 500005, 1e-7);
    EXPECT_NEAR(on.y, 6000005, 1e-7);
    // The mirror works in plan: a height of 7 survives although the axis is given at 0.
    EXPECT_DOUBLE_EQ(on.z, 7);
    // About a 45 degree axis the offsets from its first point swap, so (10, 0) becomes (0, 10).
    const Point3 off = m.Transform({500010, 6000000, 0});
    EXPECT_NEAR(off.x, 500000, 1e-7);
    EXPECT_NEAR(off.y, 6000010, 1e-7);
    // A mirror reverses the sense of rotation, which shows as a negative determinant.
    EXPECT_LT(m.PlanDeterminant(), 0);
}

TEST(Colours, PaletteAndNearestIndex) {
    EXPECT_EQ(PaletteRgb(1), (Rgb{255, 0, 0}));
    EXPECT_EQ(PaletteRgb(7), (Rgb{255, 255, 255}));
    for (int i : {1, 3, 8, 12, 126, 249, 250}) EXPECT_EQ(NearestPaletteIndex(PaletteRgb(i)), i) << i;
    EXPECT_EQ(NearestPaletteIndex({250, 5, 5}), 1);
}

TEST(Colours, ByLayerAndByBlockRule) {
    struct Case {
        int own;
        bool insideBlock;
        int expected;
    };
    // layer colour 3, insert colour 5
    const Case cases[] = {{kColourByLayer, false, 3},
                          {kColourByLayer, true, 3},
                          {kColourByBlock, false, 3},
                          {kColourByBlock, true, 5},
                          {12, true, 12},
                          {1, false, 1}};
    for (const auto& c : cases) EXPECT_EQ(ResolveColour(c.own, 3, c.insideBlock, 5), c.expected) << c.own;
    EXPECT_EQ(ResolveLineType(kLineTypeByLayer, 102, true, 2), 102);
    EXPECT_EQ(ResolveLineType(kLineTypeByBlock, 102, true, 2), 2);
    // The layer's weight is itself only the default marker, so it has to be resolved once more to
    // a real weight.
    EXPECT_EQ(ResolveWeight(kWeightByLayer, kWeightDefault, false, 30), kDefaultWeight);
    EXPECT_EQ(ResolveWeight(kWeightByBlock, 0, true, 30), 30);
}
