/*
 * Checks clsGeodesy without an outside reference. Positions go in earth-centred or geodetic, pass
 * through the datum shift, ellipsoid, projection and site adjustments, and come out as grid
 * coordinates with a status, 0 meaning success. Calibration arrives record by record and the order
 * counts, since an ellipsoid record clears the shifts loaded before it. One fixture uses the class
 * as it is by default, the other hands it a recording national grid component and compares the
 * exact calls made to it.
 */
#include "core/clsGeodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "CalibrationRecords.h"
#include "core/EllipsoidCoordinates.h"
#include "core/NationalGridUnavailable.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/RecordingNationalGrid.h"

using namespace vn::test;

namespace {

// Short of pi by about 3e-15, which moves 180 degrees by some 2e-13, far inside the tolerances
// used here.
constexpr double kPi = 3.14159265358979;
// Marks outputs that no call has written. It is only copied, so comparing it exactly is sound.
constexpr double kUntouched = 12345.678;
// First eccentricity squared from the flattening, e2 = f(2 - f). An inverse flattening of
// 299.3249646 gives about 0.0066705.
const double kAiryE2 = [] {
    const double f = 1 / kAiryInverseFlattening;
    return f * (2 - f);
}();

// Takes the three outputs of a getter, be they easting, northing and height, latitude, longitude
// and height, or x, y and z. A new one starts with the marker in each field.
struct Triple {
    double a = kUntouched, b = kUntouched, c = kUntouched;
};

// A class with the national grid's ellipsoid and projection and no shifts.
class GeodesyTest : public ::testing::Test {
protected:
    // An ellipsoid record keeps the projection but drops the datum shift and horizontal
    // adjustment, so a test must load those after this point.
    GeodesyTest() {
        geo.SetuserDatumFromDCFile(AiryEllipsoidRecord());
        geo.SetuserDatumFromDCFile(NationalGridProjectionRecord());
    }
    // Feeds in a position given in degrees on the Airy ellipsoid. While no datum shift is loaded
    // the GPS and user frames coincide, so the class should give the same latitude and longitude
    // back. A failed ASSERT leaves only this helper; the calling test goes on.
    void SetAiryPosition(double latDegs, double lonDegs, double h) {
        const auto c =
            vn::geodesy::GeodeticToCartesian(kAiryA, kAiryE2, {latDegs * kPi / 180, lonDegs * kPi / 180, h});
        ASSERT_EQ(geo.SetETRS89Cartesian(c.x, c.y, c.z), 0);
    }
    // Leaves the result code in the status member, so read it before the next Grid() overwrites
    // it.
    Triple Grid() {
        Triple t;
        status = geo.GetGrid(t.a, t.b, t.c);
        return t;
    }

    // Declared before geo, so it is built first and destroyed after it, and can record for the
    // whole life of the instance.
    RecordingProgramLog log;
    clsGeodesy geo;
    // Not 0, so a test that forgets to call Grid() does not read success.
    int status = -99;
};

// Geodetic from cartesian takes the longitude in its own quadrant all round the
// earth; a plain arc tangent puts half the world 180 degrees out.
TEST_F(GeodesyTest, LongitudeInEveryQuadrant) {
    // For 135 degrees y/x is -1, and a plain arc tangent would answer -45. At 90 and -90 x is
    // nearly 0, so the quotient is huge or undefined.
    for (double lon : {-179.5, -135.0, -100.0, -90.0, -2.0, 0.0, 45.0, 90.0, 135.0, 179.5}) {
        SetAiryPosition(52.25, lon, 85.5);
        Triple g;
        ASSERT_EQ(geo.GetUserDatumGeodetic(g.a, g.b, g.c), 0) << lon;
        // 1e-10 degrees is about a hundredth of a millimetre on the ground.
        EXPECT_NEAR(g.a, 52.25, 1e-10) << lon;
        EXPECT_NEAR(g.b, lon, 1e-10) << lon;
        EXPECT_NEAR(g.c, 85.5, 1e-6) << lon;
    }
}

// Conversions that cannot be made report failure and leave the outputs alone.
TEST_F(GeodesyTest, ImpossibleConversionsFail) {
    struct Case {
        const char* name;
        double x, y, z;
        int expected;
    };
    const Case cases[] = {
        {"centre of the earth", 0, 0, 0, clsGeodesy::kOnPolarAxis},
    };
    for (const Case& c : cases) {
        // The setter's status is not looked at: the failure is expected from the two conversions,
        // since the centre has no latitude or longitude. The poles, where only x and y are 0, do
        // have a grid position.
        geo.SetETRS89Cartesian(c.x, c.y, c.z);
        Triple g = Grid();
        EXPECT_EQ(status, c.expected) << c.name;
        EXPECT_EQ(g.a, kUntouched) << c.name;
        Triple l;
        EXPECT_EQ(geo.GetUserDatumGeodetic(l.a, l.b, l.c), c.expected) << c.name;
        EXPECT_EQ(l.a, kUntouched) << c.name;
    }

    clsGeodesy noEllipsoid;
    noEllipsoid.SetuserDatumFromDCFile(NationalGridProjectionRecord());
    noEllipsoid.SetETRS89Geodetic(52, -1, 50);
    Triple g;
    EXPECT_EQ(noEllipsoid.GetGrid(g.a, g.b, g.c), clsGeodesy::kNoEllipsoid);
    EXPECT_EQ(g.a, kUntouched);

    clsGeodesy noProjection;
    noProjection.SetuserDatumFromDCFile(AiryEllipsoidRecord());
    noProjection.SetETRS89Geodetic(52, -1, 50);
    // g still holds its markers because the failed call above wrote nothing. The geodetic call has
    // to come last, as it succeeds and overwrites them.
    EXPECT_EQ(noProjection.GetGrid(g.a, g.b, g.c), clsGeodesy::kNoProjection);
    EXPECT_EQ(g.a, kUntouched);
    EXPECT_EQ(noProjection.GetUserDatumGeodetic(g.a, g.b, g.c), 0); // the ellipsoid alone serves this
}

// The national grid and the geoid are not available here: a record that asks
// for either makes GetGrid fail with the component's status and a log line,
// instead of giving a position.
TEST_F(GeodesyTest, NationalGridRecordsFailClearly) {
    // Four kinds of record can ask for the component, told apart by their first two characters.
    // CalibrationRecord takes that kind and pairs of field position and value.
    const std::string records[] = {
        "C8  4United Kingdom                  OS National Grid (OSTN02)       Ordnance Survey\r\n",
        "74  OSi-OSNI (Ireland)",
        CalibrationRecord("D0", {{6, 49.0},
                                 {22, -2.0},
                                 {54, -100000.0},
                                 {70, 400000.0},
                                 {102, 0.9996012717},
                                 {154, "OSTN02 Northing Shifts"},
                                 {186, "OSTN02 Easting Shifts"}}),
        CalibrationRecord("81", {{38, 0.5}, {86, "OSGM02 (United Kingdom)"}}),
    };
    for (const std::string& record : records) {
        // A new instance for each record, so that one record's flag cannot make the next one pass.
        clsGeodesy g;
        g.SetuserDatumFromDCFile(AiryEllipsoidRecord());
        g.SetuserDatumFromDCFile(NationalGridProjectionRecord());
        g.SetuserDatumFromDCFile(record);
        EXPECT_TRUE(g.NationalGridFlag() || g.GeoidFlag()) << record;
        g.SetETRS89Geodetic(52, -1, 50);
        Triple t;
        EXPECT_EQ(g.GetGrid(t.a, t.b, t.c), vn::kNationalGridNotAvailable) << record;
        EXPECT_EQ(t.a, kUntouched);
        int code = 1;
        EXPECT_EQ(g.GetOSGB36(t.a, t.b, t.c, code), vn::kNationalGridNotAvailable);
        EXPECT_EQ(g.GetIrish(t.a, t.b, t.c, 13), vn::kNationalGridNotAvailable);
    }
    // Each instance is refused three times, by GetGrid, GetOSGB36 and GetIrish, but logs only the
    // first refusal.
    ASSERT_EQ(log.entries.size(), 4u); // one line for each instance that was refused a grid
    EXPECT_NE(log.entries[0].text.find("National grid transformation is not available"), std::string::npos);

    // The same GPS position reaches the grid through the site calibration alone.
    SetAiryPosition(52, -1, 50);
    Grid();
    EXPECT_EQ(status, 0);
}

// An ellipsoid record resets the datum shift, the horizontal adjustment and
// both flags, and keeps the projection and the vertical adjustment.
TEST_F(GeodesyTest, EllipsoidRecordResetsTheShifts) {
    SetAiryPosition(52.5, -1.5, 100);
    const Triple plain = Grid();
    ASSERT_EQ(status, 0);

    // Rotations are in degrees, so 0.001 is 3.6 seconds; the translations are in metres and the
    // last field is the scale in parts per million. Left in place, any of these shifts would far
    // exceed the tolerance of 1e-6 below.
    geo.SetuserDatumFromDCFile(CalibrationRecord("49", {{38, 0.001},
                                                        {54, -0.002},
                                                        {70, 0.0005},
                                                        {86, -446.448},
                                                        {102, 125.157},
                                                        {118, -542.06},
                                                        {134, 20.4894}}));
    geo.SetuserDatumFromDCFile(CalibrationRecord(
        "50", {{5, 290000.0}, {21, 440000.0}, {37, 12.5}, {53, -7.25}, {69, 0.01}, {85, 1.00002}}));
    geo.SetuserDatumFromDCFile(
        CalibrationRecord("81", {{6, 290000.0}, {22, 440000.0}, {38, 0.75}, {54, 1e-5}, {70, -2e-5}}));
    geo.SetuserDatumFromDCFile(
        "C8  4United Kingdom                  OS National Grid (OSTN02)       Ordnance Survey");
    // Without this check, finding the flag false after the reset would prove nothing.
    ASSERT_TRUE(geo.NationalGridFlag());

    geo.SetuserDatumFromDCFile(AiryEllipsoidRecord());
    EXPECT_FALSE(geo.NationalGridFlag());
    EXPECT_FALSE(geo.GeoidFlag());
    Triple xyz, etrs;
    geo.GetUserDatumCartesian(xyz.a, xyz.b, xyz.c);
    geo.GetGPSXYZ(etrs.a, etrs.b, etrs.c);
    // With the shift gone no arithmetic should touch the coordinates, hence equality to the last
    // bit.
    EXPECT_EQ(xyz.a, etrs.a);
    EXPECT_EQ(xyz.c, etrs.c);
    const Triple after = Grid();
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(after.a, plain.a, 1e-6); // projection kept, horizontal adjustment gone
    EXPECT_NEAR(after.b, plain.b, 1e-6);
    // A tilted plane: 0.75 at the origin (northing 290000, easting 440000), falling 2e-5 for each
    // metre east and rising 1e-5 for each metre north. One kilometre east and north of the origin
    // it is 0.75 - 0.02 + 0.01 = 0.74.
    const double vertical = 0.75 + (after.a - 440000) * -2e-5 + (after.b - 290000) * 1e-5;
    EXPECT_NEAR(after.c, plain.c + vertical, 1e-6); // vertical adjustment kept
}

TEST_F(GeodesyTest, SphereAndUnitScaleDefaults) {
    clsGeodesy sphere;
    // An inverse flattening of 0 stands for a sphere, not for a division by zero.
    sphere.SetUserDatumEllipsoid(6371000, 0);
    // The distance from the axis is 5000000, equal to z, so the latitude is 45 degrees. The
    // distance from the centre is about 7071067.8, which leaves a height of about 700067.8.
    sphere.SetETRS89Cartesian(3000000, 4000000, 5000000);
    Triple g;
    ASSERT_EQ(sphere.GetUserDatumGeodetic(g.a, g.b, g.c), 0);
    EXPECT_NEAR(g.a, std::atan2(5000000, 5000000) * 180 / kPi, 1e-9); // geocentric latitude on a sphere
    EXPECT_NEAR(g.c, std::sqrt(50e12) - 6371000, 1e-6);

    SetAiryPosition(53, -2.5, 0);
    const Triple plain = Grid();
    // Taken literally, a scale of 0 would pull each position onto the adjustment's origin.
    geo.SetUserDatumGridTrans(300000, 360000, 0, 0, 0, 0); // scale 0 counts as 1
    const Triple same = Grid();
    EXPECT_NEAR(same.a, plain.a, 1e-9);
    EXPECT_NEAR(same.b, plain.b, 1e-9);
}

TEST_F(GeodesyTest, GeoidNamesSetClearOrLeaveTheFlag) {
    struct Case {
        const char* name;
        bool before, after;
    };
    // A geoid name the class knows sets the flag. One it does not know leaves the flag as it was:
    // still true after NIOSGM02, still false on a new instance.
    const Case cases[] = {
        {"OSGM02 (Northern Ireland)", false, true},
        {"RIOSGM02", false, true},
        {"Some local geoid", true, true},
        {"Some local geoid", false, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        clsGeodesy g;
        if (c.before) g.SetuserDatumFromDCFile(CalibrationRecord("81", {{86, "NIOSGM02"}}));
        ASSERT_EQ(g.GeoidFlag(), c.before);
        g.SetuserDatumFromDCFile(CalibrationRecord("81", {{38, 2.5}, {86, c.name}}));
        EXPECT_EQ(g.GeoidFlag(), c.after) << c.name;
    }
}

// The scale factor is F0 on the central meridian, F0 as stored without an
// ellipsoid, and the position comes back with the horizontal adjustment removed.
TEST_F(GeodesyTest, ScaleFactor) {
    double e = 400000, n = 500000;
    EXPECT_NEAR(geo.GetScale(e, n), 0.9996012717, 1e-15);

    clsGeodesy bare;
    // GetScale writes the position back through its arguments, so the easting is set afresh before
    // it is used again.
    e = 400000;
    // With no projection loaded there is no stored factor, and the answer is 0.
    EXPECT_EQ(bare.GetScale(e, n), 0);
    bare.SetuserDatumFromDCFile(NationalGridProjectionRecord());
    EXPECT_EQ(bare.GetScale(e, n), 0.9996012717);

    SetAiryPosition(55.5, -4.2, 30);
    const Triple plain = Grid();
    geo.SetuserDatumFromDCFile(CalibrationRecord(
        "50", {{5, 600000.0}, {21, 250000.0}, {37, 100.0}, {53, -50.0}, {69, 1.5}, {85, 1.0001}}));
    const Triple adjusted = Grid();
    e = adjusted.a;
    n = adjusted.b;
    // Goes in as the adjusted position and comes out as the projected one, which is why e and n
    // are compared with plain afterwards.
    const double k = geo.GetScale(e, n);
    EXPECT_NEAR(e, plain.a, 1e-6);
    EXPECT_NEAR(n, plain.b, 1e-6);
    // The scale grows away from the central meridian, and longitude -4.2 lies 2.2 degrees west of
    // it.
    EXPECT_GT(k, 0.9996012717);
}

// With a component that has the national grid: the retries over areas, and the
// grids and geoid height it gives taken with the site's adjustments.
class GeodesyComponentTest : public ::testing::Test {
protected:
    // The pointer is taken before ownership moves into geo. Creating the class and loading its
    // records already calls the component, so the list is emptied for the tests to see just their
    // own calls.
    GeodesyComponentTest() {
        auto fake = std::make_unique<RecordingNationalGrid>();
        component = fake.get();
        geo = std::make_unique<clsGeodesy>(std::move(fake));
        geo->SetuserDatumFromDCFile(AiryEllipsoidRecord());
        geo->SetuserDatumFromDCFile(NationalGridProjectionRecord());
        component->calls.clear();
    }
    // Not owned: the object belongs to geo, and the pointer is valid only as long as geo lives.
    RecordingNationalGrid* component;
    std::unique_ptr<clsGeodesy> geo;
};

TEST(GeodesyCreation, LoadsTheComponentData) {
    auto fake = std::make_unique<RecordingNationalGrid>();
    auto* component = fake.get();
    clsGeodesy geo(std::move(fake));
    // The area is chosen before the data is loaded, and the comparison holds the class to that
    // order.
    const std::vector<std::string> expected = {"SetArea 0", "LoadDataFromFolder", "LoadDataSet GIQ.6.0"};
    EXPECT_EQ(component->calls, expected);
}

TEST_F(GeodesyComponentTest, PositionsAreRetriedOverTheAreas) {
    // One status for each attempt. The first is made in the current area, the retries in areas 0,
    // 2 and 1; here the last one succeeds, and the area in use before it, 2, is set again.
    component->setPositionStatuses = {5, 5, 5, 0};
    EXPECT_EQ(geo->SetETRS89Cartesian(1, 2, 3), 0);
    const std::vector<std::string> cartesian = {
        "SetETRS89Cartesian", "GetArea", "SetArea 0", "SetETRS89Cartesian", "GetArea",  "SetArea 2",
        "SetETRS89Cartesian", "GetArea", "SetArea 1", "SetETRS89Cartesian", "SetArea 2"};
    EXPECT_EQ(component->calls, cartesian);

    component->calls.clear();
    component->setPositionStatuses = {5, 5, 5, 5};
    EXPECT_EQ(geo->SetETRS89Geodetic(52, -1, 40), 5); // no area took it: reported, not hidden
    // The geodetic setter walks the same areas without asking for the current one. When all four
    // attempts fail it sets -1, then 0, and returns the component's status.
    const std::vector<std::string> geodetic = {"SetETRS89Geodetic", "SetArea 0",         "SetETRS89Geodetic",
                                               "SetArea 2",         "SetETRS89Geodetic", "SetArea 1",
                                               "SetETRS89Geodetic", "SetArea -1",        "SetArea 0"};
    EXPECT_EQ(component->calls, geodetic);
}

TEST_F(GeodesyComponentTest, NationalGridAndGeoidFromTheComponent) {
    geo->SetuserDatumFromDCFile("74  OSi-OSNI (Ireland)");
    geo->SetuserDatumFromDCFile(CalibrationRecord("50", {{5, 0.0}, {21, 0.0}, {37, 10.0}, {53, 20.0}}));
    // Only this grid is given a result, its first value being the status. The British grid and
    // Irish grid 13 are therefore tried first and refused.
    component->irish[14] = {0, 300000, 400000, 55.5};
    component->area = 3;
    double e = 0, n = 0, h = 0;
    ASSERT_EQ(geo->GetGrid(e, n, h), 0);
    // The component's 300000 and 400000 plus the site's shifts, 20 east and 10 north; the height
    // is passed on as it is.
    EXPECT_DOUBLE_EQ(e, 300020);
    EXPECT_DOUBLE_EQ(n, 400010);
    EXPECT_DOUBLE_EQ(h, 55.5);
    // Each grid is asked for in its own area, and the area 3 found at the start is restored at the
    // end.
    const std::vector<std::string> asked = {"GetArea",         "SetArea 0", "GetBritishGrid 1", "SetArea 2",
                                            "GetIrishGrid 13", "SetArea 1", "GetIrishGrid 14",  "SetArea 3"};
    EXPECT_EQ(component->calls, asked);

    // The geoid flag alone: the site's projection with the component's height.
    auto fake = std::make_unique<RecordingNationalGrid>();
    // The grid values 1 and 2 are far from any projected result here, so they would show at once
    // if they were used. Only the height, 48.25, should come through, in place of the 95 put in.
    fake->british = {0, 1, 2, 48.25};
    auto* geoidOnly = fake.get();
    clsGeodesy g(std::move(fake));
    g.SetuserDatumFromDCFile(AiryEllipsoidRecord());
    g.SetuserDatumFromDCFile(NationalGridProjectionRecord());
    g.SetuserDatumFromDCFile(CalibrationRecord("81", {{86, "OSGM02 (United Kingdom)"}}));
    const auto c = vn::geodesy::GeodeticToCartesian(kAiryA, kAiryE2, {52 * kPi / 180, -1 * kPi / 180, 95});
    g.SetETRS89Cartesian(c.x, c.y, c.z);
    ASSERT_EQ(g.GetGrid(e, n, h), 0);
    EXPECT_DOUBLE_EQ(h, 48.25);
    EXPECT_GT(e, 400000); // projected, not the component's grid
    EXPECT_EQ(geoidOnly->calls.back(), "SetArea 0");
}

// Values that are not finite numbers, latitudes beyond the poles and calibration
// values with no geometry are refused with their own status; nothing changes.
TEST_F(GeodesyTest, InvalidPositionsAndCalibrationsAreRefused) {
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    SetAiryPosition(52, -1, 50);
    const Triple before = Grid();
    ASSERT_EQ(status, 0);
    struct Case {
        const char* name;
        std::function<int(clsGeodesy&)> apply;
        int expected;
    };
    // All cases act on the same geo. A refused call that stored even one of its values would upset
    // the comparison with before, in its own case or a later one.
    const Case cases[] = {
        {"infinite cartesian X", [&](clsGeodesy& g) { return g.SetETRS89Cartesian(inf, 0, 0); },
         clsGeodesy::kNotFinite},
        {"NaN cartesian Z", [&](clsGeodesy& g) { return g.SetETRS89Cartesian(3e6, 1e5, nan); },
         clsGeodesy::kNotFinite},
        {"NaN latitude", [&](clsGeodesy& g) { return g.SetETRS89Geodetic(nan, 0, 0); },
         clsGeodesy::kNotFinite},
        {"latitude 180", [&](clsGeodesy& g) { return g.SetETRS89Geodetic(180, 0, 0); },
         clsGeodesy::kOutOfRange},
        {"latitude -90.5", [&](clsGeodesy& g) { return g.SetETRS89Geodetic(-90.5, 0, 0); },
         clsGeodesy::kOutOfRange},
        {"semi-major axis 1e999",
         [&](clsGeodesy& g) {
             // The text 1e999 reads as infinity, so it is refused as not finite rather than as out
             // of range.
             return g.SetuserDatumFromDCFile(
                 CalibrationRecord("65", {{5, "1e999"}, {21, kAiryInverseFlattening}}));
         },
         clsGeodesy::kNotFinite},
        {"NaN inverse flattening", [&](clsGeodesy& g) { return g.SetUserDatumEllipsoid(kAiryA, nan); },
         clsGeodesy::kNotFinite},
        {"unit inverse flattening",
         [&](clsGeodesy& g) {
             // An inverse flattening of 1 makes the flattening 1 and the polar axis a(1 - 1) = 0,
             // a flat disc with no usable geometry.
             return g.SetuserDatumFromDCFile(CalibrationRecord("65", {{5, kAiryA}, {21, 1.0}}));
         },
         clsGeodesy::kOutOfRange},
        {"NaN scale factor", [&](clsGeodesy& g) { return g.SetUserDatumProj(49, -2, 0, -1e5, 4e5, 0, nan); },
         clsGeodesy::kNotFinite},
        {"NaN origin latitude",
         [&](clsGeodesy& g) { return g.SetUserDatumProj(nan, -2, 0, -1e5, 4e5, 0, 0.9996); },
         clsGeodesy::kNotFinite},
        {"infinite shift", [&](clsGeodesy& g) { return g.SetUserDatum(0, 0, 0, inf, 0, 0, 0); },
         clsGeodesy::kNotFinite},
        {"infinite grid rotation",
         [&](clsGeodesy& g) {
             // Two good fields come with the bad one; they must not be kept either.
             return g.SetuserDatumFromDCFile(CalibrationRecord("50", {{5, 1.0}, {21, 2.0}, {69, "1e999"}}));
         },
         clsGeodesy::kNotFinite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.apply(geo), c.expected) << c.name;
        // Uses the position set before the loop, which the refused setters must have left in
        // place. The same input gives the same bits, so the comparison is exact.
        const Triple after = Grid();
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(after.a, before.a) << c.name;
        EXPECT_EQ(after.b, before.b) << c.name;
        EXPECT_EQ(after.c, before.c) << c.name;
    }
}

// A position that becomes no finite number on the way (a datum scale that
// overflows) has its own status, not the polar axis's.
TEST_F(GeodesyTest, PositionThatIsNotFiniteHasItsOwnStatus) {
    ASSERT_EQ(geo.SetUserDatum(0, 0, 0, 0, 0, 0, 1e308), 0); // finite, but 4e308 m from the centre
    // 1e308 parts per million is a factor of 1e302. Times an x of about 3.9 million metres that
    // passes the largest double, about 1.8e308, and becomes infinite. The position itself is
    // accepted; the failure appears only when it is converted.
    SetAiryPosition(52, -1, 50);
    const Triple g = Grid();
    EXPECT_EQ(status, clsGeodesy::kNotFinite);
    EXPECT_EQ(g.a, kUntouched);
    Triple l;
    EXPECT_EQ(geo.GetUserDatumGeodetic(l.a, l.b, l.c), clsGeodesy::kNotFinite);
    EXPECT_EQ(l.a, kUntouched);
}

} // namespace
