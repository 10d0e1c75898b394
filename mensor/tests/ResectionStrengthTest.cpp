// Resections judged by their geometry's strength (the danger circle with real
// readings), refusals of values that are not finite numbers, and station heights
// over long sights against an independent computation on a sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "SurveyFixture.h"
#include "mensor/CMensorCtrl.h"

using namespace mensor::test;

namespace {

constexpr double kUntouchedOutput = 12345.678;
constexpr double kArcSecond = kPi / 180 / 3600;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct StrengthOutputs {
    double x = kUntouchedOutput, y = kUntouchedOutput, z = kUntouchedOutput, herr = kUntouchedOutput,
           verr = kUntouchedOutput;
};

std::int32_t ResectInto(CMensorCtrl& ctrl, const std::vector<Observation>& obs, StrengthOutputs& out) {
    ctrl.resectReset();
    for (size_t i = 0; i < obs.size(); ++i) {
        const Observation& o = obs[i];
        ctrl.varnelAddObs(static_cast<int>(i), o.x, o.y, o.Z, o.Ha, o.Va, o.Sd, o.Th);
    }
    return ctrl.varnelResect(static_cast<int>(obs.size()), out.x, out.y, out.z, out.herr, out.verr);
}

// A circle of 100 m round (500000, 200000) with three targets on it; stations at a
// radius and an angle from its centre observe them with readings rounded to 1".
constexpr double kCentreX = 500000, kCentreY = 200000, kRadius = 100;
const double kTargetAngles[] = {13.71234, 101.33771, 287.90113}; // degrees

Target OnCircle(double radius, double degrees, double z) {
    const double b = degrees * kPi / 180;
    return {kCentreX + radius * std::sin(b), kCentreY + radius * std::cos(b), z};
}

std::vector<Observation> RoundedObservations(const KnownStation& station,
                                             const std::vector<Target>& targets) {
    std::vector<Observation> obs;
    for (const Target& t : targets) {
        Observation o = station.Observe(t);
        o.Ha = std::round(o.Ha / kArcSecond) * kArcSecond;
        o.Va = std::round(o.Va / kArcSecond) * kArcSecond;
        obs.push_back(o);
    }
    return obs;
}

TEST(ResectionStrength, DangerCircleWithReadingsRoundedToOneSecond) {
    struct Case {
        double radius, degrees; // the station, from the circle's centre
        bool fourthTarget;      // a fourth target off the circle
        bool solved;
    };
    const Case cases[] = {
        {kRadius, 171.887, false, false}, // on the circle
        {kRadius, 60.0, false, false},
        {kRadius, 230.0, false, false},
        {kRadius, 330.0, false, false},
        {kRadius + 0.5, 171.887, false, false}, // half a metre off: still no fix at 1"
        {40, 171.887, false, true},             // well inside
        {250, 171.887, false, true},            // well outside
        {0, 0, false, true},                    // at the centre
        {kRadius, 171.887, true, true},         // on the circle, but a fourth target fixes it
    };
    for (const Case& c : cases) {
        std::vector<Target> targets;
        for (double a : kTargetAngles) targets.push_back(OnCircle(kRadius, a, 10));
        if (c.fourthTarget) targets.push_back(OnCircle(300, 200, 12));
        const Target place = OnCircle(c.radius, c.degrees, 0);
        const KnownStation station{place.x, place.y, 11.5, 0.7};
        CMensorCtrl ctrl;
        StrengthOutputs out;
        const std::int32_t result = ResectInto(ctrl, RoundedObservations(station, targets), out);
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " at " << c.degrees << " degrees");
        if (!c.solved) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(out.x, kUntouchedOutput);
            EXPECT_EQ(out.herr, kUntouchedOutput);
            continue;
        }
        ASSERT_EQ(result, 1);
        // Within a few predicted errors of the true station, the errors themselves small.
        EXPECT_GT(out.herr, 0);
        EXPECT_LT(out.herr, 0.1);
        EXPECT_LT(std::hypot(out.x - station.x, out.y - station.y), std::max(4 * out.herr, 1e-4));
        EXPECT_GT(out.verr, 0);
        EXPECT_NEAR(out.z, station.H, std::max(4 * out.verr, 1e-4));
    }
}

// The limits are the control's settings, reached through its interface: a tighter
// weak limit makes a sound resection weak, a tighter relative limit refuses it.
TEST(ResectionStrength, TheLimitsAreSettings) {
    std::vector<Target> targets;
    for (double a : kTargetAngles) targets.push_back(OnCircle(kRadius, a, 10));
    const Target place = OnCircle(90, 171.887, 0); // 10 m inside the circle
    const KnownStation station{place.x, place.y, 11.5, 0.7};
    CMensorCtrl ctrl;
    DMensor& control = ctrl;
    StrengthOutputs out;
    ASSERT_EQ(ResectInto(ctrl, RoundedObservations(station, targets), out), 1);
    const mensor::ResectionPrecision defaults;
    const double relative = out.herr / 100; // the targets stand about 100 m away

    ASSERT_EQ(control.varnelSetPrecision(defaults.direction, defaults.zenith, out.herr / 2,
                                         defaults.largestRelativeError),
              1);
    StrengthOutputs weak;
    EXPECT_EQ(ResectInto(ctrl, RoundedObservations(station, targets), weak), 2);
    EXPECT_EQ(weak.x, out.x);

    ASSERT_EQ(
        control.varnelSetPrecision(defaults.direction, defaults.zenith, defaults.weakError, relative / 2), 1);
    StrengthOutputs refused;
    EXPECT_EQ(ResectInto(ctrl, RoundedObservations(station, targets), refused), 0);
    EXPECT_EQ(refused.x, kUntouchedOutput);

    // Coarser readings predict a larger error from the same geometry.
    ASSERT_EQ(
        control.varnelSetPrecision(defaults.direction * 4, defaults.zenith, defaults.weakError, relative * 2),
        1);
    EXPECT_EQ(ResectInto(ctrl, RoundedObservations(station, targets), refused), 0);

    for (double bad : {0.0, -1.0, kNaN, kInf}) {
        EXPECT_EQ(control.varnelSetPrecision(bad, defaults.zenith, defaults.weakError, 1e-3), 0) << bad;
        EXPECT_EQ(control.varnelSetPrecision(defaults.direction, defaults.zenith, bad, 1e-3), 0) << bad;
        EXPECT_EQ(control.varnelSetPrecision(defaults.direction, defaults.zenith, 0.1, bad), 0) << bad;
    }
}

// Every solving member refuses values that are not finite numbers and leaves its
// outputs alone; the adds report them (and store them, so no stale record is used).
TEST(ResectionStrength, ValuesThatAreNotFiniteAreRefused) {
    const KnownStation station{512345.678, 234567.891, 101.234, 1.234};
    const std::vector<Target> targets = {
        {512445.678, 234617.891, 98.5}, {512395.678, 234467.891, 104.2}, {512245.678, 234537.891, 100.0}};
    struct Case {
        const char* what;
        int count;
        int observation;
        double Observation::*field;
        double value;
    };
    const Case cases[] = {
        {"two-point easting NaN", 2, 0, &Observation::x, kNaN},
        {"two-point reading infinite", 2, 1, &Observation::Ha, kInf},
        {"two-point slope distance NaN", 2, 1, &Observation::Sd, kNaN},
        {"two-point height infinite", 2, 0, &Observation::Z, -kInf},
        {"three-point northing NaN", 3, 2, &Observation::y, kNaN},
        {"three-point zenith infinite", 3, 0, &Observation::Va, kInf},
        {"three-point target height NaN", 3, 1, &Observation::Th, kNaN},
    };
    for (const Case& c : cases) {
        std::vector<Observation> obs;
        for (int i = 0; i < c.count; ++i) obs.push_back(station.Observe(targets[i]));
        obs[c.observation].*c.field = c.value;
        CMensorCtrl ctrl;
        StrengthOutputs out;
        EXPECT_EQ(ResectInto(ctrl, obs, out), 0) << c.what;
        EXPECT_EQ(out.x, kUntouchedOutput) << c.what;
        EXPECT_EQ(out.z, kUntouchedOutput) << c.what;
        EXPECT_EQ(out.verr, kUntouchedOutput) << c.what;
        const Observation& o = obs[c.observation];
        EXPECT_EQ(ctrl.varnelAddObs(c.observation, o.x, o.y, o.Z, o.Ha, o.Va, o.Sd, o.Th), 0) << c.what;
    }

    CMensorCtrl ctrl;
    double x = kUntouchedOutput, y = kUntouchedOutput;
    EXPECT_EQ(ctrl.resectAddObs(0, 0, 0.5, 0), 1);
    EXPECT_EQ(ctrl.resectAddObs(100, kNaN, 5.5, 0), 0);
    EXPECT_EQ(ctrl.resectCalcIntersectionPt(x, y, 0), 0) << "a ray with a NaN";
    ctrl.resectReset();
    ctrl.resectAddObs(0, 0, 0.5, 0);
    ctrl.resectAddObs(100, 0, 5.5, 0);
    EXPECT_EQ(ctrl.resectCalcIntersectionPt(x, y, kInf), 0) << "an infinite turn";
    EXPECT_EQ(x, kUntouchedOutput);
    EXPECT_EQ(y, kUntouchedOutput);
}

// The station's height from zenith angles over 1 km and 2 km sights, against the
// same sights computed on a sphere: the earth's radius R, and the refraction
// coefficient k for which the control's correction (1 - k) / 2R is exact at that R.
TEST(ResectionStrength, HeightsOverLongSightsAgreeWithASphere) {
    constexpr double kEarthRadius = 6371000;
    const double k = 1 - 2 * kCurvatureRefraction * kEarthRadius; // 0.1401
    for (double distance : {1000.0, 2000.0}) {
        const double stationX = 700000, stationY = 6100000, stationH = 12.0, theta = 0.3, th = 1.5;
        std::vector<Observation> obs;
        const double bearings[] = {10, 130, 250, 310}; // degrees
        const double heights[] = {10.0, 14.0, 8.0, 12.5};
        for (int i = 0; i < 4; ++i) {
            const double b = bearings[i] * kPi / 180;
            // On the sphere: the instrument's axis at radius R + H, the target at
            // R + Z + Th, the central angle between them distance / R.
            const double phi = distance / kEarthRadius;
            const double rs = kEarthRadius + stationH, rt = kEarthRadius + heights[i] + th;
            const double across = rt * std::sin(phi), up = rt * std::cos(phi) - rs;
            const double chord = std::hypot(across, up);
            // Refraction bends the sight along a circle of radius R / k, concave to the
            // earth: the target is seen higher by half the angle that arc subtends.
            const double zenith = std::atan2(across, up) - k * chord / (2 * kEarthRadius);
            double reading = b - theta;
            if (reading < 0) reading += 2 * kPi;
            obs.push_back({stationX + distance * std::sin(b), stationY + distance * std::cos(b), heights[i],
                           reading, zenith, chord, th});
        }
        // Two observations by the closed form, three and more by least squares: the
        // same curvature and refraction in both.
        for (int count : {2, 3, 4}) {
            CMensorCtrl ctrl;
            StrengthOutputs out;
            ASSERT_EQ(ResectInto(ctrl, std::vector<Observation>(obs.begin(), obs.begin() + count), out), 1);
            // The closed form fits the distances, which the sphere shortens unevenly.
            const double plan = count == 2 ? 1e-3 : 1e-4;
            EXPECT_NEAR(out.x, stationX, plan);
            EXPECT_NEAR(out.y, stationY, plan);
            EXPECT_NEAR(out.z, stationH, 0.001) << distance << " m, " << count << " observations";
        }
    }
}

} // namespace
