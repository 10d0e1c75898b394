#include "mensor/CMensorCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "SurveyFixture.h"

using namespace mensor::test;

namespace {

constexpr double kUntouched = 12345.678;

struct Outputs {
    double x = kUntouched, y = kUntouched, z = kUntouched, herr = kUntouched, verr = kUntouched;
};

class ResectionTest : public ::testing::Test {
protected:
    void Add(int i, const Observation& o) { ctrl.varnelAddObs(i, o.x, o.y, o.Z, o.Ha, o.Va, o.Sd, o.Th); }
    void AddAll(const std::vector<Observation>& obs) {
        ctrl.resectReset();
        for (size_t i = 0; i < obs.size(); ++i) Add(static_cast<int>(i), obs[i]);
    }
    std::int32_t Resect(int cnt) { return ctrl.varnelResect(cnt, out.x, out.y, out.z, out.herr, out.verr); }
    void ExpectUntouched() const {
        EXPECT_EQ(out.x, kUntouched);
        EXPECT_EQ(out.y, kUntouched);
        EXPECT_EQ(out.z, kUntouched);
    }

    CMensorCtrl ctrl;
    Outputs out;
    // A station in grid coordinates of realistic size, and targets all round it.
    KnownStation station{512345.678, 234567.891, 101.234, 1.234};
    std::vector<Target> targets{{512445.678, 234617.891, 98.5},
                                {512395.678, 234467.891, 104.2},
                                {512245.678, 234537.891, 100.0},
                                {512310.000, 234690.000, 110.7},
                                {512500.000, 234560.000, 95.3}};

    std::vector<Observation> ObserveTargets(size_t count) const {
        std::vector<Observation> obs;
        for (size_t i = 0; i < count; ++i) obs.push_back(station.Observe(targets[i]));
        return obs;
    }
};

// Three exact observations give the station by the three-point solution, more
// after the least-squares iteration, with the station's predicted errors at 1":
// targets 50 to 150 m off give fractions of a millimetre.
TEST_F(ResectionTest, ExactObservationsGiveTheStation) {
    for (int count : {3, 4, 5}) {
        AddAll(ObserveTargets(count));
        out = {};
        ASSERT_EQ(Resect(count), 1) << count;
        EXPECT_NEAR(out.x, station.x, 1e-4) << count;
        EXPECT_NEAR(out.y, station.y, 1e-4) << count;
        EXPECT_NEAR(out.z, station.H, 1e-4) << count;
        EXPECT_GT(out.herr, 0) << count;
        EXPECT_LT(out.herr, 0.001) << count;
        EXPECT_GT(out.verr, 0) << count;
        EXPECT_LT(out.verr, 0.001) << count;
    }
}

// With noisy readings the iteration ends where the distance-weighted direction
// residuals have no gradient left: the least-squares station.
TEST_F(ResectionTest, NoisyObservationsConvergeToTheLeastSquaresStation) {
    std::vector<Observation> obs = ObserveTargets(4);
    const double noise[] = {8e-5, -5e-5, 6e-5, -9e-5}; // radians, some 10 to 20 seconds
    for (size_t i = 0; i < obs.size(); ++i) obs[i].Ha += noise[i];
    AddAll(obs);
    ASSERT_EQ(Resect(4), 1);
    EXPECT_NEAR(out.x, station.x, 0.02);
    EXPECT_NEAR(out.y, station.y, 0.02);

    // Sum of squared (distance x direction residual), with the orientation
    // chosen best for each trial position, sampled around the result.
    auto misfit = [&](double x, double y) {
        std::vector<double> r, w;
        double sw = 0, swr = 0;
        for (const Observation& o : obs) {
            const double d2 = (o.x - x) * (o.x - x) + (o.y - y) * (o.y - y);
            double diff = std::atan2(o.x - x, o.y - y) - o.Ha;
            diff = std::remainder(diff, 2 * kPi);
            r.push_back(diff);
            w.push_back(d2);
            sw += d2;
            swr += d2 * diff;
        }
        const double theta = swr / sw;
        double f = 0;
        for (size_t i = 0; i < r.size(); ++i) f += w[i] * (r[i] - theta) * (r[i] - theta);
        return f;
    };
    const double best = misfit(out.x, out.y);
    for (double dx : {-0.002, 0.0, 0.002})
        for (double dy : {-0.002, 0.0, 0.002})
            if (dx != 0 || dy != 0) {
                EXPECT_GT(misfit(out.x + dx, out.y + dy), best) << dx << "," << dy;
            }
}

TEST_F(ResectionTest, TooFewObservationsFail) {
    AddAll(ObserveTargets(3));
    EXPECT_EQ(Resect(0), 0);
    EXPECT_EQ(Resect(1), 0);
    ExpectUntouched();
}

// Only the observations named by the count take part, whatever else the table holds.
TEST_F(ResectionTest, CountLimitsTheObservationsUsed) {
    std::vector<Observation> obs = ObserveTargets(3);
    AddAll(obs);
    Observation wild = obs[0];
    wild.Ha += 1.0;
    Add(4, wild);
    ASSERT_EQ(Resect(3), 1);
    EXPECT_NEAR(out.x, station.x, 1e-4);
    EXPECT_NEAR(out.y, station.y, 1e-4);
}

// Heights of -999.99 and below are missing; -999 is a height.
TEST_F(ResectionTest, MissingHeightsStayOutOfTheStationHeight) {
    std::vector<Observation> obs = ObserveTargets(4);
    obs[3].Z = -999.99;
    AddAll(obs);
    ASSERT_EQ(Resect(4), 1);
    EXPECT_NEAR(out.z, station.H, 1e-4);

    obs[3].Z = -999;
    AddAll(obs);
    ASSERT_EQ(Resect(4), 1);
    EXPECT_GT(std::abs(out.z - station.H), 1);

    for (Observation& o : obs) o.Z = -1000;
    AddAll(obs);
    out = {};
    EXPECT_EQ(Resect(4), 0);
    ExpectUntouched();
}

// The similarity fit takes out a common scale error of the distances.
TEST_F(ResectionTest, TwoObservationsFitWithAScaleError) {
    std::vector<Observation> obs = ObserveTargets(2);
    for (Observation& o : obs) o.Sd *= 1.001;
    AddAll(obs);
    ASSERT_EQ(Resect(2), 1);
    EXPECT_NEAR(out.x, station.x, 1e-4);
    EXPECT_NEAR(out.y, station.y, 1e-4);
    // Each target's height less the vertical component, and less the (1 - k) D^2 / 2R
    // by which curvature and refraction make the target look lower than it stands.
    auto height = [](const Observation& o) {
        const double hd = o.Sd * std::sin(o.Va);
        return o.Z + o.Th - o.Sd * std::cos(o.Va) - kCurvatureRefraction * hd * hd;
    };
    const double h1 = height(obs[0]), h2 = height(obs[1]);
    EXPECT_NEAR(out.z, (h1 + h2) / 2, 1e-5); // the correction is 0.85 mm here
    EXPECT_EQ(out.herr, 0);
    EXPECT_NEAR(out.verr, std::abs(h1 - h2), 1e-5);
}

// Cases with no solution return 0 and leave the outputs alone rather than
// giving a station anywhere.
TEST_F(ResectionTest, DegenerateGeometryFails) {
    // Station and targets on one circle (radius 100 m).
    auto onCircle = [](double deg) {
        const double b = deg * kPi / 180;
        return Target{512400 + 100 * std::sin(b), 234500 + 100 * std::cos(b), 10};
    };
    const KnownStation onDangerCircle{512400 + 100 * std::sin(3.0), 234500 + 100 * std::cos(3.0), 11, 0.3};
    const Target circle[] = {onCircle(10), onCircle(100), onCircle(170), onCircle(290)};

    const Target dup{512445.678, 234617.891, 98.5};
    struct Case {
        const char* name;
        std::vector<Observation> obs;
    };
    std::vector<Observation> coincident = {station.Observe(dup), station.Observe(targets[1]),
                                           station.Observe(dup)};
    coincident[2].Ha += 0.5; // the same point read in another direction
    std::vector<Observation> twoCoincident = {station.Observe(dup), station.Observe(dup)};
    twoCoincident[1].Ha += 0.5;
    std::vector<Observation> twoNoDistance = ObserveTargets(2);
    twoNoDistance[1].Sd = 0;

    const Case cases[] = {
        {"three on the danger circle",
         {onDangerCircle.Observe(circle[0]), onDangerCircle.Observe(circle[1]),
          onDangerCircle.Observe(circle[2])}},
        {"four on the danger circle",
         {onDangerCircle.Observe(circle[0]), onDangerCircle.Observe(circle[1]),
          onDangerCircle.Observe(circle[2]), onDangerCircle.Observe(circle[3])}},
        {"coincident targets", coincident},
        {"two coincident targets", twoCoincident},
        {"two without a distance", twoNoDistance},
    };
    for (const Case& c : cases) {
        AddAll(c.obs);
        out = {};
        EXPECT_EQ(Resect(static_cast<int>(c.obs.size())), 0) << c.name;
        ExpectUntouched();
    }
}

// A reading two radians out sends the least-squares refinement kilometres away:
// the resection fails rather than give that station.
TEST_F(ResectionTest, DivergingRefinementFails) {
    std::vector<Observation> obs = ObserveTargets(4);
    obs[0].Ha += 2;
    AddAll(obs);
    EXPECT_EQ(Resect(4), 0);
    ExpectUntouched();
}

TEST_F(ResectionTest, ObservationTableRefusesIndexesBeyondIt) {
    const Observation o = station.Observe(targets[0]);
    EXPECT_EQ(ctrl.varnelAddObs(98, o.x, o.y, o.Z, o.Ha, o.Va, o.Sd, o.Th), 1);
    EXPECT_EQ(ctrl.varnelAddObs(99, o.x, o.y, o.Z, o.Ha, o.Va, o.Sd, o.Th), 0);
    EXPECT_EQ(ctrl.varnelAddObs(-1, o.x, o.y, o.Z, o.Ha, o.Va, o.Sd, o.Th), 0);
    EXPECT_EQ(Resect(100), 0);
    EXPECT_EQ(Resect(-5), 0);
}

class IntersectionTest : public ::testing::Test {
protected:
    std::int32_t Intersect() { return ctrl.resectCalcIntersectionPt(x, y, 0); }
    void AddRayTowards(double fromX, double fromY, double offset = 0) {
        double b = std::atan2(point.x - fromX, point.y - fromY);
        if (b < 0) b += 2 * kPi;
        ctrl.resectAddObs(fromX, fromY, b + offset, 0);
    }

    CMensorCtrl ctrl;
    double x = kUntouched, y = kUntouched;
    struct {
        double x = 612345.25, y = 321987.75;
    } point;
};

TEST_F(IntersectionTest, TwoRaysMeetAtThePoint) {
    AddRayTowards(point.x - 300, point.y + 40);
    AddRayTowards(point.x + 120, point.y - 250);
    ASSERT_EQ(Intersect(), 1);
    EXPECT_NEAR(x, point.x, 1e-6);
    EXPECT_NEAR(y, point.y, 1e-6);
}

// Each ray's bearing is its own bearing plus its offset plus the turn given to
// the solution; the turn reaches every ray, and a second solution does not add
// the offsets twice.
TEST_F(IntersectionTest, OffsetAndAngleArgumentTurnEveryRay) {
    const double turn = 0.25;
    AddRayTowards(point.x - 300, point.y + 40, -turn);
    const double b = std::atan2(-120.0, 250.0) + 2 * kPi; // from the second station towards the point
    ctrl.resectAddObs(point.x + 120, point.y - 250, b - turn - 0.1, 0.1);
    for (int solution = 0; solution < 2; ++solution) {
        ASSERT_EQ(ctrl.resectCalcIntersectionPt(x, y, turn), 1);
        EXPECT_NEAR(x, point.x, 1e-6);
        EXPECT_NEAR(y, point.y, 1e-6);
    }
}

TEST_F(IntersectionTest, RaysAddedAfterASolutionJoinTheTable) {
    AddRayTowards(point.x - 300, point.y + 40);
    AddRayTowards(point.x + 120, point.y - 250);
    ASSERT_EQ(Intersect(), 1);
    AddRayTowards(point.x + 200, point.y + 200, 0.001); // slightly off: pulls the point
    ASSERT_EQ(Intersect(), 1);
    EXPECT_GT(std::hypot(x - point.x, y - point.y), 0.01);
    ctrl.resectReset();
    EXPECT_EQ(Intersect(), 0);
}

TEST_F(IntersectionTest, DegenerateRaysFail) {
    struct Case {
        const char* name;
        double x1, y1, a1, x2, y2, a2;
    };
    const Case cases[] = {
        {"parallel", 0, 0, 0.5, 100, 0, 0.5},
        {"opposite", 0, 0, 0.5, 100, 0, 0.5 + kPi},
        {"one line", 0, 0, kPi / 2, 100, 0, kPi / 2},
        {"from one point", 50, 50, 0.2, 50, 50, 1.4}, // they meet at their own point
    };
    for (const Case& c : cases) {
        ctrl.resectReset();
        ctrl.resectAddObs(c.x1, c.y1, c.a1, 0);
        EXPECT_EQ(Intersect(), 0) << c.name << ": one ray";
        ctrl.resectAddObs(c.x2, c.y2, c.a2, 0);
        EXPECT_EQ(Intersect(), 0) << c.name;
        EXPECT_EQ(x, kUntouched);
        EXPECT_EQ(y, kUntouched);
    }
}

// The first and last rays meet 10 km away and the middle one points far from
// there: the iteration runs away and the intersection fails.
TEST_F(IntersectionTest, DivergingIterationFails) {
    ctrl.resectAddObs(0, 0, 0, 0);
    ctrl.resectAddObs(50, 0, 0.5, 0);
    ctrl.resectAddObs(100, 0, 2 * kPi - 0.01, 0);
    EXPECT_EQ(Intersect(), 0);
    EXPECT_EQ(x, kUntouched);
}

// A full ray table refuses the 101st ray; the 100 it holds still intersect
// (each copied into the point table, which has room for them).
TEST_F(IntersectionTest, FullRayTableRefusesTheNextRay) {
    for (int i = 0; i < CMensorCtrl::kMostRays; ++i) {
        const double b = 2 * kPi * i / CMensorCtrl::kMostRays + 0.01;
        ASSERT_EQ(ctrl.resectAddObs(point.x - 200 * std::sin(b), point.y - 200 * std::cos(b), b, 0), 1);
    }
    EXPECT_EQ(ctrl.resectAddObs(0, 0, 1, 0), 0);
    ASSERT_EQ(Intersect(), 1);
    EXPECT_NEAR(x, point.x, 1e-6);
    EXPECT_NEAR(y, point.y, 1e-6);
}

} // namespace
