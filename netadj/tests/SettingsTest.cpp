/*
 * Feeds settings lines one at a time to ApplySetting and checks both the scope it returns and the
 * value it leaves in Settings, including values that depend on the lines applied before.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "netadj/LsqSettings.h"

namespace Netadj {
namespace {

TEST(LsqSettings, GridCodeFromCoordinateSystem) {
    struct Case {
        const char* line;
        int code;
    };
    for (Case c : {Case{"Coordinate System: LOCAL", -1}, Case{"Coordinate System: utm32 euref89", 3},
                   Case{"Coordinate System: S34S", 1}, Case{"Coordinate System: S34J", 2},
                   Case{"Coordinate System: S45B", -1}}) {
        // A new Settings for each case keeps a code set by the case before from passing as this
        // one's, which matters for the cases that expect -1.
        Settings s;
        EXPECT_EQ(ApplySetting(s, c.line), SettingScope::Both);
        EXPECT_EQ(s.gridCode, c.code) << c.line;
    }
}

TEST(LsqSettings, StandardErrorsAreStoredAsVariancesAndOriginsRestoreThem) {
    Settings s;
    EXPECT_EQ(ApplySetting(s, "SE Horizontal Angle (secs): 3.6"), SettingScope::Plan);
    // 3.6 seconds are 0.001 degree or 0.00111 gon, about 1.745e-5 radian.
    const double radians = 3.6 / 3600 * 10 / 9 * 3.14159265358979323846 / 200;
    EXPECT_NEAR(s.apriori.horizontalAngle, radians * radians, 1e-24);
    EXPECT_EQ(ApplySetting(s, "SE Slope Distance (mm):   2"), SettingScope::Plan);
    EXPECT_DOUBLE_EQ(s.apriori.slopeDistance, 4e-6);
    // The first origin after a coordinate system saves the set; later ones restore it.
    ApplySetting(s, "Coordinate System: LOCAL");
    ApplySetting(s, "Oprindelse: first");
    // 5 mm would be stored as 2.5e-5, so the 4e-6 found after the second origin can only come from
    // the saved set.
    ApplySetting(s, "SE Slope Distance (mm): 5");
    ApplySetting(s, "Oprindelse: second");
    EXPECT_DOUBLE_EQ(s.apriori.slopeDistance, 4e-6);
    EXPECT_EQ(ApplySetting(s, "Bruger: someone"), SettingScope::Both);
    EXPECT_EQ(ApplySetting(s, "Decimals E,N 3"), SettingScope::Unknown); // colon is part of the key
    EXPECT_EQ(ApplySetting(s, "Konfidensgr\xe6nse: 2.5"), SettingScope::Both);
    EXPECT_DOUBLE_EQ(s.confidenceLimit, 2.5);
    ResetPassSettings(s);
    EXPECT_DOUBLE_EQ(s.confidenceLimit, 3.0);
    EXPECT_DOUBLE_EQ(s.apriori.spiritLevelling, 1.0);
}

} // namespace
} // namespace Netadj
