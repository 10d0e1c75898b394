// Weak but sound resections (long sights, targets in a narrow sector) against an
// independent least-squares resection of the same directions, and the danger
// circle still refused whatever the distances.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <vector>

#include "SurveyFixture.h"
#include "mensor/CMensorCtrl.h"

using namespace mensor::test;

namespace {

constexpr double kSecond = kPi / 180 / 3600;

// The least-squares station from directions alone (unknowns E, N and the circle's
// orientation, all directions of equal weight), started at a given point, and its
// predicted horizontal standard error for readings of standard error sigma.
struct Adjusted {
    double x = 0, y = 0, herr = 0;
    bool converged = false;
};

double Wrapped(double a) {
    return std::remainder(a, 2 * kPi);
}

Adjusted IndependentResection(const std::vector<Observation>& obs, double x, double y, double sigma) {
    Eigen::Vector3d u(x, y, 0);
    // The orientation to start from: the first direction's bearing less its reading.
    u[2] = std::atan2(obs[0].x - x, obs[0].y - y) - obs[0].Ha;
    Adjusted result;
    Eigen::MatrixXd A(obs.size(), 3);
    for (int iteration = 0; iteration < 20; ++iteration) {
        Eigen::VectorXd misclosure(obs.size());
        for (size_t i = 0; i < obs.size(); ++i) {
            const double dx = obs[i].x - u[0], dy = obs[i].y - u[1], d2 = dx * dx + dy * dy;
            A.row(i) << -dy / d2, dx / d2, -1;
            misclosure[i] = Wrapped(obs[i].Ha - (std::atan2(dx, dy) - u[2]));
        }
        const Eigen::Vector3d step = (A.transpose() * A).ldlt().solve(A.transpose() * misclosure);
        u += step;
        if (std::hypot(step[0], step[1]) < 1e-9) {
            result.converged = true;
            break;
        }
    }
    const Eigen::Matrix3d Q = (A.transpose() * A).inverse();
    result.x = u[0];
    result.y = u[1];
    result.herr = sigma * std::sqrt(Q(0, 0) + Q(1, 1));
    return result;
}

struct Outcome {
    std::int32_t result = 0;
    double x = 0, y = 0, z = 0, herr = 0, verr = 0;
};

Outcome Resect(const std::vector<Observation>& obs) {
    CMensorCtrl ctrl;
    for (size_t i = 0; i < obs.size(); ++i) {
        const Observation& o = obs[i];
        ctrl.varnelAddObs(static_cast<int>(i), o.x, o.y, o.Z, o.Ha, o.Va, o.Sd, o.Th);
    }
    Outcome out;
    out.result = ctrl.varnelResect(static_cast<int>(obs.size()), out.x, out.y, out.z, out.herr, out.verr);
    return out;
}

Target At(const KnownStation& station, double distance, double degrees, double z) {
    const double b = degrees * kPi / 180;
    return {station.x + distance * std::sin(b), station.y + distance * std::cos(b), z};
}

std::vector<Observation> Observe(const KnownStation& station, const std::vector<Target>& targets,
                                 bool roundToSecond) {
    std::vector<Observation> obs;
    for (const Target& t : targets) {
        Observation o = station.Observe(t);
        if (roundToSecond) {
            o.Ha = std::round(o.Ha / kSecond) * kSecond;
            o.Va = std::round(o.Va / kSecond) * kSecond;
        }
        obs.push_back(o);
    }
    return obs;
}

// Solved, and where the independent least squares puts the station, within the
// predicted error; the predicted errors agree too.
void ExpectAgreesWithLeastSquares(const Outcome& out, const KnownStation& station,
                                  const std::vector<Observation>& obs) {
    const Adjusted lsq = IndependentResection(obs, station.x, station.y, kSecond);
    ASSERT_TRUE(lsq.converged);
    ASSERT_NE(out.result, 0) << "refused; independent predicted error " << lsq.herr << " m";
    EXPECT_EQ(out.result, out.herr > 0.1 ? 2 : 1) << "weak exactly when the predicted error passes 0.1 m";
    EXPECT_LE(std::hypot(out.x - lsq.x, out.y - lsq.y), std::max(out.herr, 1e-6));
    EXPECT_NEAR(out.herr, lsq.herr, 0.02 * lsq.herr);
    EXPECT_LE(std::hypot(out.x - station.x, out.y - station.y), std::max(4 * out.herr, 1e-4));
}

TEST(WeakResection, SoundGeometriesAreSolvedAndWeakOnesMarked) {
    const KnownStation station{612345.678, 6123456.789, 35.0, 0.4};
    struct Case {
        const char* what;
        std::vector<Target> targets;
        bool roundToSecond;
        std::int32_t result;
    };
    const Case cases[] = {
        {"three targets 20 km away, 120 degrees apart",
         {At(station, 20000, 10, 40), At(station, 20000, 130, 120), At(station, 20000, 250, 80)},
         false,
         2},
        {"the same with readings rounded to 1\"",
         {At(station, 20000, 10, 40), At(station, 20000, 130, 120), At(station, 20000, 250, 80)},
         true,
         2},
        {"four targets 20 to 30 km away",
         {At(station, 20000, 5, 40), At(station, 30000, 95, 20), At(station, 25000, 190, 90),
          At(station, 28000, 280, 60)},
         true,
         2},
        {"three targets within 20 degrees, 200 to 400 m away",
         {At(station, 200, 40, 30), At(station, 300, 50, 31), At(station, 400, 60, 32)},
         true,
         2},
        {"three targets 120 degrees apart, 200 m away",
         {At(station, 200, 10, 30), At(station, 200, 130, 31), At(station, 200, 250, 32)},
         true,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Observation> obs = Observe(station, c.targets, c.roundToSecond);
        const Outcome out = Resect(obs);
        EXPECT_EQ(out.result, c.result) << "predicted error " << out.herr << " m";
        ExpectAgreesWithLeastSquares(out, station, obs);
        EXPECT_NEAR(out.z, station.H, std::max(4 * out.verr, 1e-4));
    }
}

// Targets in a 20 degree sector 200 to 400 m away, readings rounded to 1": every
// resection taken agrees with the least squares, every one refused stands so near
// the danger circle that its predicted error passes a thousandth of the distances,
// and the weak ones are taken, not refused.
TEST(WeakResection, NarrowSectorsAgainstLeastSquares) {
    std::mt19937 random(64);
    std::uniform_real_distribution<double> unit(0, 1);
    int weak = 0, refused = 0;
    constexpr int kCases = 400;
    for (int i = 0; i < kCases; ++i) {
        const KnownStation station{500000 + 1000 * unit(random), 200000 + 1000 * unit(random), 20,
                                   2 * kPi * unit(random)};
        const double sector = 360 * unit(random);
        std::vector<Target> targets;
        double distances = 0;
        for (int t = 0; t < 3; ++t) {
            const double distance = 200 + 200 * unit(random);
            distances += distance;
            targets.push_back(At(station, distance, sector + 20 * unit(random), 20 + 5 * unit(random)));
        }
        const std::vector<Observation> obs = Observe(station, targets, true);
        const Outcome out = Resect(obs);
        SCOPED_TRACE(testing::Message() << "case " << i);
        if (out.result == 0) {
            ++refused;
            const Adjusted truth =
                IndependentResection(Observe(station, targets, false), station.x, station.y, kSecond);
            EXPECT_GT(truth.herr, 0.5e-3 * distances / 3) << "a sound geometry refused";
            continue;
        }
        if (out.result == 2) ++weak;
        ExpectAgreesWithLeastSquares(out, station, obs);
    }
    EXPECT_GT(weak, 0) << refused << " refused";
    EXPECT_LT(refused, kCases / 10) << weak << " weak";
}

// On the danger circle the directions fix nothing, at any scale.
TEST(WeakResection, DangerCircleRefusedAtAnyScale) {
    for (double radius : {50.0, 1000.0, 20000.0}) {
        const KnownStation station{700000, 6100000, 12, 1.1};
        const double angles[] = {0, 75, 200}; // the station's place on the circle through the targets
        const double centreX = station.x - radius * std::sin(1.0),
                     centreY = station.y - radius * std::cos(1.0);
        std::vector<Target> targets;
        for (double a : angles) {
            const double b = 1.0 + (a + 40) * kPi / 180;
            targets.push_back({centreX + radius * std::sin(b), centreY + radius * std::cos(b), 15});
        }
        for (bool rounded : {false, true}) {
            const Outcome out = Resect(Observe(station, targets, rounded));
            EXPECT_EQ(out.result, 0) << "radius " << radius << (rounded ? ", rounded" : ", exact");
        }
    }
}

} // namespace
